// Property side of the class registry: registration of properties and of the
// group and array markers, listings, access through setters and getters,
// and the cached default values of each class's stored properties.

#include "core/object/class_db.h"

#include "core/config/engine.h"

void ClassDB::add_property_group(const StringName &p_class, const String &p_name, const String &p_prefix, int p_indent_depth) {
	Locker::Lock lock(Locker::WRITE);
	ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	const String hint = p_indent_depth > 0 ? vformat("%s,%d", p_prefix, p_indent_depth) : p_prefix;
	type->property_list.push_back(PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, hint, PROPERTY_USAGE_GROUP));
}

void ClassDB::add_property_subgroup(const StringName &p_class, const String &p_name, const String &p_prefix, int p_indent_depth) {
	Locker::Lock lock(Locker::WRITE);
	ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	const String hint = p_indent_depth > 0 ? vformat("%s,%d", p_prefix, p_indent_depth) : p_prefix;
	type->property_list.push_back(PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, hint, PROPERTY_USAGE_SUBGROUP));
}

void ClassDB::add_property_array_count(const StringName &p_class, const String &p_label, const StringName &p_count_property, const StringName &p_count_setter, const StringName &p_count_getter, const String &p_array_element_prefix, uint32_t p_count_usage) {
	add_property(p_class, PropertyInfo(Variant::INT, p_count_property, PROPERTY_HINT_NONE, "", p_count_usage | PROPERTY_USAGE_ARRAY, vformat("%s,%s", p_label, p_array_element_prefix)), p_count_setter, p_count_getter);
}

void ClassDB::add_property_array(const StringName &p_class, const StringName &p_path, const String &p_array_element_prefix) {
	Locker::Lock lock(Locker::WRITE);
	ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	type->property_list.push_back(PropertyInfo(Variant::NIL, p_path, PROPERTY_HINT_NONE, "", PROPERTY_USAGE_EDITOR | PROPERTY_USAGE_ARRAY, p_array_element_prefix));
}

void ClassDB::add_property(const StringName &p_class, const PropertyInfo &p_pinfo, const StringName &p_setter, const StringName &p_getter, int p_index) {
	Locker::Lock lock(Locker::WRITE);
	ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));

	// Found once here so that access by name needs no second lookup; a name
	// that names no method is only noticed when the property is used.
	MethodBind *mb_set = p_setter != StringName() ? get_method(p_class, p_setter) : nullptr;
	MethodBind *mb_get = p_getter != StringName() ? get_method(p_class, p_getter) : nullptr;

	type->property_list.push_back(p_pinfo);
	const StringName name = p_pinfo.name;
	type->property_map[name] = p_pinfo;

	PropertyAccessor psg;
	psg.setter = p_setter;
	psg.getter = p_getter;
	psg.setter_bind = mb_set;
	psg.getter_bind = mb_get;
	psg.index = p_index;
	psg.type = p_pinfo.type;
	type->property_accessors[name] = psg;
}

void ClassDB::get_property_list(const StringName &p_class, List<PropertyInfo> *p_list, bool p_no_inheritance, const Object *p_validator) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	while (type) {
		for (const PropertyInfo &pi : type->property_list) {
			if (p_validator) {
				PropertyInfo info = pi;
				p_validator->validate_property(info);
				p_list->push_back(info);
			} else {
				p_list->push_back(pi);
			}
		}
		if (p_no_inheritance) {
			return;
		}
		type = type->parent_entry;
	}
}

bool ClassDB::get_property_info(const StringName &p_class, const StringName &p_property, PropertyInfo *r_info, bool p_no_inheritance, const Object *p_validator) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	while (type) {
		const PropertyInfo *found = type->property_map.getptr(p_property);
		if (found) {
			PropertyInfo info = *found;
			if (p_validator) {
				p_validator->validate_property(info);
			}
			if (r_info) {
				*r_info = info;
			}
			return true;
		}
		if (p_no_inheritance) {
			break;
		}
		type = type->parent_entry;
	}
	return false;
}

// The first accessor of the property along the class chain.
static const ClassDB::PropertyAccessor *_find_accessor(const ClassDB::ClassEntry *p_type, const StringName &p_property) {
	while (p_type) {
		const ClassDB::PropertyAccessor *psg = p_type->property_accessors.getptr(p_property);
		if (psg) {
			return psg;
		}
		p_type = p_type->parent_entry;
	}
	return nullptr;
}

bool ClassDB::has_property(const StringName &p_class, const StringName &p_property, bool p_no_inheritance) {
	const ClassEntry *type = _classes().getptr(p_class);
	if (p_no_inheritance) {
		return type && type->property_accessors.has(p_property);
	}
	return _find_accessor(type, p_property) != nullptr;
}

int ClassDB::get_property_index(const StringName &p_class, const StringName &p_property, bool *r_is_valid) {
	const PropertyAccessor *psg = _find_accessor(_classes().getptr(p_class), p_property);
	if (r_is_valid) {
		*r_is_valid = psg != nullptr;
	}
	return psg ? psg->index : -1;
}

Variant::Type ClassDB::get_property_type(const StringName &p_class, const StringName &p_property, bool *r_is_valid) {
	const PropertyAccessor *psg = _find_accessor(_classes().getptr(p_class), p_property);
	if (r_is_valid) {
		*r_is_valid = psg != nullptr;
	}
	return psg ? psg->type : Variant::NIL;
}

StringName ClassDB::get_property_setter(const StringName &p_class, const StringName &p_property) {
	const PropertyAccessor *psg = _find_accessor(_classes().getptr(p_class), p_property);
	return psg ? psg->setter : StringName();
}

StringName ClassDB::get_property_getter(const StringName &p_class, const StringName &p_property) {
	const PropertyAccessor *psg = _find_accessor(_classes().getptr(p_class), p_property);
	return psg ? psg->getter : StringName();
}

bool ClassDB::set_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool *r_valid) {
	ERR_FAIL_NULL_V(p_object, false);
	const PropertyAccessor *psg = _find_accessor(_classes().getptr(p_object->get_class_name()), p_property);
	if (psg == nullptr) {
		return false;
	}
	if (psg->setter == StringName()) {
		if (r_valid) {
			*r_valid = false; // Read-only: the property exists, nothing is called.
		}
		return true;
	}
	Callable::CallError ce;
	if (psg->index >= 0) {
		const Variant index = psg->index;
		const Variant *arg[2] = { &index, &p_value };
		if (psg->setter_bind) {
			psg->setter_bind->call(p_object, arg, 2, ce);
		} else {
			p_object->call_by_name(psg->setter, arg, 2, ce);
		}
	} else {
		const Variant *arg[1] = { &p_value };
		if (psg->setter_bind) {
			psg->setter_bind->call(p_object, arg, 1, ce);
		} else {
			p_object->call_by_name(psg->setter, arg, 1, ce);
		}
	}
	if (r_valid) {
		*r_valid = ce.error == Callable::CallError::CALL_OK;
	}
	return true;
}

bool ClassDB::get_property(Object *p_object, const StringName &p_property, Variant &r_value) {
	ERR_FAIL_NULL_V(p_object, false);
	const ClassEntry *type = _classes().getptr(p_object->get_class_name());
	while (type) {
		const PropertyAccessor *psg = type->property_accessors.getptr(p_property);
		if (psg) {
			if (psg->getter == StringName()) {
				return true; // Write-only: the value is left as it was.
			}
			Callable::CallError ce;
			if (psg->index >= 0) {
				const Variant index = psg->index;
				const Variant *arg[1] = { &index };
				r_value = p_object->call_by_name(psg->getter, arg, 1, ce);
				if (ce.error != Callable::CallError::CALL_OK) {
					r_value = Variant();
				}
			} else if (psg->getter_bind) {
				r_value = psg->getter_bind->call(p_object, nullptr, 0, ce);
			} else {
				r_value = p_object->call_by_name(psg->getter, nullptr, 0, ce);
				if (ce.error != Callable::CallError::CALL_OK) {
					r_value = Variant();
				}
			}
			return true;
		}
		const int64_t *constant = type->vxtype->get_constant_map(true).getptr(p_property);
		if (constant) {
			r_value = *constant;
			return true;
		}
		if (type->method_map.has(p_property)) {
			r_value = Callable(p_object, p_property);
			return true;
		}
		if (type->vxtype->get_signal_map(true).has(p_property)) {
			r_value = Signal(p_object, p_property);
			return true;
		}
		type = type->parent_entry;
	}
	static const StringName free_name("free");
	if (p_property == free_name) {
		r_value = Callable(p_object, p_property);
		return true;
	}
	return false;
}

HashMap<StringName, HashMap<StringName, Variant>> &ClassDB::_default_values() {
	static HashMap<StringName, HashMap<StringName, Variant>> table;
	return table;
}

HashSet<StringName> &ClassDB::_default_values_cached() {
	static HashSet<StringName> set;
	return set;
}

std::recursive_mutex &ClassDB::_default_values_lock() {
	static std::recursive_mutex lock;
	return lock;
}

void ClassDB::set_property_default_value(const StringName &p_class, const StringName &p_name, const Variant &p_default) {
	std::lock_guard<std::recursive_mutex> guard(_default_values_lock());
	if (!_default_values().has(p_class)) {
		_default_values().insert(p_class, HashMap<StringName, Variant>());
	}
	_default_values()[p_class][p_name] = p_default;
}

// Several threads may ask at once (resource savers, the editor, loaders):
// the table and the cached-class set are guarded by one lock. The lock is
// not held while a temporary instance is made and read: that takes the class
// table's and the object's own locks, which other paths hold while they ask
// for a default, so holding it there would take the locks in both orders.
Variant ClassDB::get_property_default_value(const StringName &p_class, const StringName &p_property, bool *r_valid) {
	// Looked up in the same hold of the lock that found or filled the class:
	// a concurrent cleanup may empty the table as soon as it is released.
	auto lookup = [&]() {
		HashMap<StringName, HashMap<StringName, Variant>>::Iterator table = _default_values().find(p_class);
		const Variant *value = table ? table->value.getptr(p_property) : nullptr;
		if (r_valid) {
			*r_valid = value != nullptr;
		}
		return value ? *value : Variant();
	};
	{
		std::lock_guard<std::recursive_mutex> guard(_default_values_lock());
		if (_default_values_cached().has(p_class)) {
			return lookup();
		}
	}

	HashMap<StringName, Variant> read;
	Object *c = nullptr;
	bool temporary = false;
	// A class the engine keeps a singleton of answers through it: a
	// temporary instance of such a class would take the singleton's place
	// while it lived, and leave none behind when deleted.
	Engine *engine = Engine::get_singleton();
	if (engine && engine->has_singleton(p_class)) {
		c = engine->get_singleton_object(p_class);
	} else if (can_instantiate(p_class) && !is_virtual(p_class)) {
		c = instantiate_real_class(p_class);
		temporary = true;
	}
	if (c) {
		List<PropertyInfo> plist;
		c->get_property_list(&plist);
		for (const PropertyInfo &e : plist) {
			if (e.usage & (PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR)) {
				const StringName name = e.name;
				if (!read.has(name)) {
					read[name] = c->get(name);
				}
			}
		}
		if (temporary) {
			object_delete(c);
		}
	}

	std::lock_guard<std::recursive_mutex> guard(_default_values_lock());
	// Another thread may have filled the class meanwhile; values set
	// explicitly win over read ones either way.
	if (!_default_values_cached().has(p_class)) {
		if (!_default_values().has(p_class)) {
			_default_values().insert(p_class, HashMap<StringName, Variant>());
		}
		HashMap<StringName, Variant> &values = _default_values()[p_class];
		for (const KeyValue<StringName, Variant> &e : read) {
			if (!values.has(e.key)) {
				values[e.key] = e.value;
			}
		}
		_default_values_cached().insert(p_class);
	}
	return lookup();
}

void ClassDB::cleanup_defaults() {
	std::lock_guard<std::recursive_mutex> guard(_default_values_lock());
	_default_values().clear();
	_default_values_cached().clear();
}
