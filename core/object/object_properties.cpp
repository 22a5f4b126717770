// Properties and metadata of an object: the order in which the sources are
// asked (script, class registry, "script", metadata, the class's own
// hooks), property paths, the property list, revert queries, metadata.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/templates/hash_set.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

static const StringName &_script_name() {
	static const StringName name("script");
	return name;
}

static const String metadata_prefix = "metadata/";

// One step of a property path into a value.
static Variant _get_member(const Variant &p_base, const StringName &p_name, bool *r_valid) {
	return p_base.get_named(p_name, *r_valid);
}

static void _set_member(Variant &p_base, const StringName &p_name, const Variant &p_value, bool *r_valid) {
	p_base.set_named(p_name, p_value, *r_valid);
}

void Object::set(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	bool valid = false;
	if (script_instance && script_instance->set_property(p_name, p_value)) {
		valid = true;
	} else if (ClassDB::set_property(this, p_name, p_value, &valid)) {
		// The registry decided; valid says whether its setter accepted.
	} else if (p_name == _script_name()) {
		set_script(p_value);
		valid = true;
	} else if (Variant **meta = meta_property_index.getptr(p_name)) {
		// In place and without a notification, even for NIL.
		**meta = p_value;
		valid = true;
	} else if (String(p_name).begins_with(metadata_prefix)) {
		set_meta(StringName(String(p_name).substr(metadata_prefix.length())), p_value);
		valid = true;
	} else {
		valid = set_by_name(p_name, p_value);
	}
	if (r_valid) {
		*r_valid = valid;
	}
}

Variant Object::get(const StringName &p_name, bool *r_valid) const {
	Variant ret;
	bool valid = true;
	if (script_instance && script_instance->get_property(p_name, ret)) {
	} else if (ClassDB::get_property(const_cast<Object *>(this), p_name, ret)) {
	} else if (p_name == _script_name()) {
		ret = get_script();
	} else if (Variant *const *meta = meta_property_index.getptr(p_name)) {
		ret = **meta;
	} else if (get_by_name(p_name, ret)) {
	} else {
		valid = false;
		ret = Variant();
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return ret;
}

bool Object::set_by_name(const StringName &, const Variant &) {
	return false;
}

bool Object::get_by_name(const StringName &, Variant &) const {
	return false;
}

void Object::set_by_key(const Variant &p_key, const Variant &p_value, bool *r_valid) {
	if (p_key.get_type() == Variant::STRING || p_key.get_type() == Variant::STRING_NAME) {
		set(p_key.operator StringName(), p_value, r_valid);
		return;
	}
	if (r_valid) {
		*r_valid = false;
	}
}

Variant Object::get_by_key(const Variant &p_key, bool *r_valid) const {
	if (p_key.get_type() == Variant::STRING || p_key.get_type() == Variant::STRING_NAME) {
		return get(p_key.operator StringName(), r_valid);
	}
	if (r_valid) {
		*r_valid = false;
	}
	return Variant();
}

Variant Object::get_indexed(const Vector<StringName> &p_names, bool *r_valid) const {
	bool valid = false;
	if (p_names.is_empty()) {
		if (r_valid) {
			*r_valid = false;
		}
		return Variant();
	}
	Variant current = get(p_names[0], &valid);
	for (int64_t i = 1; i < p_names.size() && valid; i++) {
		current = _get_member(current, p_names[i], &valid);
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return current;
}

void Object::set_indexed(const Vector<StringName> &p_names, const Variant &p_value, bool *r_valid) {
	if (p_names.is_empty()) {
		if (r_valid) {
			*r_valid = false;
		}
		return;
	}
	if (p_names.size() == 1) {
		set(p_names[0], p_value, r_valid);
		return;
	}
	bool valid = false;
	bool dummy = false;
	bool *validp = r_valid ? r_valid : &dummy;
	// Read down the path, change the last member, then write every level back.
	List<Variant> value_stack;
	value_stack.push_back(get(p_names[0], &valid));
	if (!valid) {
		*validp = false;
		return;
	}
	for (int64_t i = 1; i < p_names.size() - 1; i++) {
		value_stack.push_back(_get_member(value_stack.back()->get(), p_names[i], &valid));
		if (!valid) {
			*validp = false;
			return;
		}
	}
	value_stack.push_back(p_value);
	for (int64_t i = p_names.size() - 1; i > 0; i--) {
		const Variant top = value_stack.back()->get();
		value_stack.pop_back();
		_set_member(value_stack.back()->get(), p_names[i], top, &valid);
		if (!valid) {
			*validp = false;
			return;
		}
	}
	set(p_names[0], value_stack.back()->get(), &valid);
	value_stack.pop_back();
	*validp = valid;
	ERR_FAIL_COND(!value_stack.is_empty());
}

void Object::get_property_list(List<PropertyInfo> *p_list, bool p_reversed) const {
	if (script_instance && p_reversed) {
		script_instance->list_properties(p_list);
	}
	ClassDB::get_property_list(get_class_name(), p_list, false, this);
	get_property_list_by_name(p_list, p_reversed);

	const bool is_script = has_ancestry(CLASS_SCRIPT);
	p_list->push_back(PropertyInfo(Variant::OBJECT, "script", PROPERTY_HINT_RESOURCE_TYPE, "Script", is_script ? (PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL | PROPERTY_USAGE_NEVER_DUPLICATE) : (PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_INTERNAL | PROPERTY_USAGE_NEVER_DUPLICATE)));

	if (script_instance && !p_reversed) {
		script_instance->list_properties(p_list);
	}
	for (const KeyValue<StringName, Variant> &kv : meta_values) {
		PropertyInfo pi(kv.value.get_type(), metadata_prefix + String(kv.key));
		if (kv.value.get_type() == Variant::OBJECT) {
			Object *object = kv.value.get_validated_object();
			pi.hint = PROPERTY_HINT_RESOURCE_TYPE;
			if (object && object->has_ancestry(CLASS_SCRIPT)) {
				pi.hint_string = "Script";
				pi.usage |= PROPERTY_USAGE_NEVER_DUPLICATE;
			} else {
				pi.hint_string = "Resource";
			}
		}
		p_list->push_back(pi);
	}
}

void Object::validate_property(PropertyInfo &p_property) const {
	validate_property_by_name(p_property);
	if (script_instance) {
		script_instance->validate_property(p_property);
	}
}

bool Object::property_can_revert(const StringName &p_name) const {
	if (script_instance && script_instance->can_revert(p_name)) {
		return true;
	}
	return property_can_revert_by_name(p_name);
}

Variant Object::property_get_revert(const StringName &p_name) const {
	Variant ret;
	if (script_instance && script_instance->revert_value(p_name, ret)) {
		return ret;
	}
	if (property_get_revert_by_name(p_name, ret)) {
		return ret;
	}
	return Variant();
}

Variant::Type Object::static_property_type(const StringName &p_name, bool *r_valid) const {
	bool valid = false;
	Variant::Type t = ClassDB::get_property_type(get_class_name(), p_name, &valid);
	if (!valid && script_instance) {
		t = script_instance->property_type(p_name, &valid);
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return valid ? t : Variant::NIL;
}

Variant::Type Object::static_property_type_of_path(const Vector<StringName> &p_names, bool *r_valid) const {
	bool valid = false;
	if (r_valid) {
		*r_valid = false;
	}
	if (p_names.is_empty()) {
		return Variant::NIL;
	}
	const Variant::Type t = static_property_type(p_names[0], &valid);
	if (!valid) {
		return Variant::NIL;
	}
	Variant current;
	Callable::CallError ce;
	Variant::construct(t, current, nullptr, 0, ce);
	for (int64_t i = 1; i < p_names.size(); i++) {
		const Variant::Type ct = current.get_type();
		if (ct == Variant::OBJECT || ct == Variant::DICTIONARY || ct == Variant::ARRAY) {
			return Variant::NIL; // Their members are not known statically.
		}
		current = _get_member(current, p_names[i], &valid);
		if (!valid) {
			return Variant::NIL;
		}
	}
	if (r_valid) {
		*r_valid = true;
	}
	return current.get_type();
}

void Object::notify_property_list_changed() {
	emit_signal(StringName("property_list_changed"));
}

// Built-in resources are those without a file of their own.
static bool _is_builtin_path(const String &p_path) {
	return p_path.is_empty() || p_path.contains("::") || p_path.begins_with("local://");
}

// Walks a value; every container and object is visited once, so values that
// hold themselves (an Array inside itself, two resources naming each other)
// end instead of recursing forever.
struct BuiltinPathClearer {
	HashSet<const void *> visited_containers;
	HashSet<ObjectID> visited_objects;

	void clear_value(const Variant &p_value) {
		switch (p_value.get_type()) {
			case Variant::DICTIONARY: {
				const Dictionary d = p_value;
				if (visited_containers.has(d.id())) {
					return;
				}
				visited_containers.insert(d.id());
				const Array keys = d.keys();
				for (int i = 0; i < keys.size(); i++) {
					clear_value(keys[i]);
					clear_value(d[keys[i]]);
				}
			} break;
			case Variant::ARRAY: {
				const Array a = p_value;
				if (visited_containers.has(a.id())) {
					return;
				}
				visited_containers.insert(a.id());
				for (int i = 0; i < a.size(); i++) {
					clear_value(a[i]);
				}
			} break;
			case Variant::OBJECT: {
				Object *object = p_value.get_validated_object();
				if (object && object->has_ancestry(Object::CLASS_RESOURCE)) {
					const Variant keep = p_value; // Holds the resource during the work.
					const String path = object->call(StringName("get_path"));
					if (_is_builtin_path(path)) {
						object->call(StringName("set_path"), String(), false);
						clear_object(object);
					}
				}
			} break;
			default:
				break;
		}
	}

	void clear_object(Object *p_object) {
		if (visited_objects.has(p_object->get_instance_id())) {
			return;
		}
		visited_objects.insert(p_object->get_instance_id());
		List<PropertyInfo> props;
		p_object->get_property_list(&props);
		for (const PropertyInfo &pi : props) {
			clear_value(p_object->get(pi.name));
		}
	}
};

void Object::clear_builtin_resource_paths() {
	BuiltinPathClearer clearer;
	clearer.clear_object(this);
}

// Metadata.

void Object::set_meta(const StringName &p_name, const Variant &p_value) {
	if (p_value.get_type() == Variant::NIL) {
		if (meta_values.has(p_name)) {
			meta_values.erase(p_name);
			meta_property_index.erase(StringName(metadata_prefix + String(p_name)));
			if (!String(p_name).begins_with("_")) {
				notify_property_list_changed();
			}
		}
		return;
	}
	Variant *existing = meta_values.getptr(p_name);
	if (existing) {
		*existing = p_value;
		return;
	}
	ERR_FAIL_COND_MSG(!String(p_name).is_valid_ascii_identifier(), vformat("Invalid metadata identifier: '%s'.", String(p_name)));
	meta_values.insert(p_name, p_value);
	meta_property_index.insert(StringName(metadata_prefix + String(p_name)), meta_values.getptr(p_name));
	if (!String(p_name).begins_with("_")) {
		notify_property_list_changed();
	}
}

void Object::remove_meta(const StringName &p_name) {
	set_meta(p_name, Variant());
}

Variant Object::get_meta(const StringName &p_name, const Variant &p_default) const {
	const Variant *value = meta_values.getptr(p_name);
	if (value) {
		return *value;
	}
	if (p_default == Variant()) {
		ERR_FAIL_V_MSG(Variant(), vformat("The object does not have any 'meta' values with the key '%s'.", String(p_name)));
	}
	return p_default;
}

bool Object::has_meta(const StringName &p_name) const {
	return meta_values.has(p_name);
}

Array Object::get_meta_list() const {
	Array list;
	list.set_typed(Variant::STRING_NAME, StringName(), Variant());
	for (const KeyValue<StringName, Variant> &kv : meta_values) {
		list.push_back(kv.key);
	}
	return list;
}

void Object::collect_meta_names(List<StringName> *p_list) const {
	for (const KeyValue<StringName, Variant> &kv : meta_values) {
		p_list->push_back(kv.key);
	}
}

void Object::copy_metadata_from(const Object *p_source) {
	ERR_FAIL_NULL(p_source);
	List<StringName> names;
	p_source->collect_meta_names(&names);
	for (const StringName &name : names) {
		set_meta(name, p_source->get_meta(name));
	}
}
