// Method side of the class registry: binding, lookup along the class chain
// by name or by signature hash, listings, and what is kept about virtuals.

#include "core/object/class_db.h"

#include "core/variant/array.h"

MethodBind *ClassDB::bind_methodfi(uint32_t p_flags, MethodBind *p_bind, bool p_compatibility, const char *p_name, const Variant **p_defs, int p_defcount) {
	const StringName method_name = p_name;
	Locker::Lock lock(Locker::WRITE);
	ERR_FAIL_NULL_V(p_bind, nullptr);
	p_bind->set_name(method_name);

	const StringName instance_type = p_bind->get_owner_class();
	ClassEntry *type = _classes().getptr(instance_type);
	if (type == nullptr) {
		_destroy_bind(p_bind);
		ERR_FAIL_V_MSG(nullptr, vformat("Couldn't bind method '%s' for instance '%s'.", String(method_name), String(instance_type)));
	}
	if (p_compatibility) {
		add_compatibility_bind(type, p_bind);
	} else {
		if (type->method_map.has(method_name)) {
			_destroy_bind(p_bind);
			ERR_FAIL_V_MSG(nullptr, vformat("Method already bound '%s::%s'.", String(instance_type), String(method_name)));
		}
		type->method_map[method_name] = p_bind;
	}

	Vector<Variant> defvals;
	if (p_defcount < 0) {
		ERR_PRINT("Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	} else {
		defvals.resize(p_defcount);
		for (int i = 0; i < p_defcount; i++) {
			defvals.write[i] = *p_defs[i];
		}
	}
	p_bind->set_default_arguments(defvals);
	p_bind->set_hint_flags(p_flags);
	return p_bind;
}

MethodBind *ClassDB::_bind_vararg_method(MethodBind *p_bind, const StringName &p_name, const Vector<Variant> &p_default_args, bool p_compatibility) {
	p_bind->set_name(p_name);
	p_bind->set_default_arguments(p_default_args);
	const StringName instance_type = p_bind->get_owner_class();
	ClassEntry *type = _classes().getptr(instance_type);
	if (type == nullptr) {
		_destroy_bind(p_bind);
		ERR_FAIL_NULL_V(type, nullptr);
	}
	if (p_compatibility) {
		add_compatibility_bind(type, p_bind);
		return p_bind;
	}
	if (type->method_map.has(p_name)) {
		_destroy_bind(p_bind);
		ERR_FAIL_V_MSG(nullptr, vformat("Method already bound: '%s::%s'.", String(instance_type), String(p_name)));
	}
	type->method_map[p_name] = p_bind;
	return p_bind;
}

void ClassDB::_bind_method_custom(const StringName &p_class, MethodBind *p_method, bool p_compatibility) {
	Locker::Lock lock(Locker::WRITE);
	const StringName method_name = p_method->get_name();
	ClassEntry *type = _classes().getptr(p_class);
	if (type == nullptr) {
		_destroy_bind(p_method);
		ERR_FAIL_MSG(vformat("Couldn't bind custom method '%s' for instance '%s'.", String(method_name), String(p_class)));
	}
	if (p_compatibility) {
		add_compatibility_bind(type, p_method);
		return;
	}
	if (type->method_map.has(method_name)) {
		_destroy_bind(p_method);
		ERR_FAIL_MSG(vformat("Method already bound '%s::%s'.", String(p_class), String(method_name)));
	}
	type->method_map[method_name] = p_method;
}

void ClassDB::bind_method_custom(const StringName &p_class, MethodBind *p_method) {
	_bind_method_custom(p_class, p_method, false);
}

void ClassDB::bind_compatibility_method_custom(const StringName &p_class, MethodBind *p_method) {
	_bind_method_custom(p_class, p_method, true);
}

void ClassDB::add_compatibility_bind(ClassEntry *p_entry, MethodBind *p_bind) {
	const StringName &name = p_bind->get_name();
	if (!p_entry->compatibility_method_map.has(name)) {
		p_entry->compatibility_method_map.insert(name, LocalVector<MethodBind *>());
	}
	p_entry->compatibility_method_map[name].push_back(p_bind);
}

void ClassDB::set_method_flags(const StringName &p_class, const StringName &p_method, int p_flags) {
	Locker::Lock lock(Locker::WRITE);
	ClassEntry *check = _classes().getptr(p_class);
	ERR_FAIL_NULL(check);
	ERR_FAIL_COND(!check->method_map.has(p_method));
	check->method_map[p_method]->set_hint_flags(uint32_t(p_flags));
}

MethodBind *ClassDB::get_method(const StringName &p_class, const StringName &p_name) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	while (type) {
		MethodBind *const *method = type->method_map.getptr(p_name);
		if (method && *method) {
			return *method;
		}
		type = type->parent_entry;
	}
	return nullptr;
}

MethodBind *ClassDB::get_method_by_hash(const StringName &p_class, const StringName &p_name, uint32_t p_hash, bool *r_method_exists, bool *r_is_deprecated) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	while (type) {
		MethodBind *const *method = type->method_map.getptr(p_name);
		if (method && *method) {
			if (r_method_exists) {
				*r_method_exists = true;
			}
			if ((*method)->get_hash() == p_hash) {
				return *method;
			}
		}
		const LocalVector<MethodBind *> *compat = type->compatibility_method_map.getptr(p_name);
		if (compat) {
			if (r_method_exists) {
				*r_method_exists = true;
			}
			for (MethodBind *bind : *compat) {
				if (bind->get_hash() == p_hash) {
					if (r_is_deprecated) {
						*r_is_deprecated = true;
					}
					return bind;
				}
			}
		}
		type = type->parent_entry;
	}
	return nullptr;
}

bool ClassDB::has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance) {
	const ClassEntry *type = _classes().getptr(p_class);
	while (type) {
		if (type->method_map.has(p_method)) {
			return true;
		}
		if (p_no_inheritance) {
			return false;
		}
		type = type->parent_entry;
	}
	return false;
}

int ClassDB::get_method_argument_count(const StringName &p_class, const StringName &p_method, bool *r_is_valid, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	while (type) {
		MethodBind *const *method = type->method_map.getptr(p_method);
		if (method && *method) {
			if (r_is_valid) {
				*r_is_valid = true;
			}
			return (*method)->get_argument_count();
		}
		if (p_no_inheritance) {
			break;
		}
		type = type->parent_entry;
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

MethodInfo ClassDB::method_info_from_bind(const MethodBind *p_bind) {
	MethodInfo info;
	info.name = p_bind->get_name();
	info.id = p_bind->get_method_id();
	for (int i = 0; i < p_bind->get_argument_count(); i++) {
		info.arguments.push_back(p_bind->get_argument_info(i));
	}
	info.return_val = p_bind->get_return_info();
	info.flags = p_bind->get_method_flags();
	for (int i = 0; i < p_bind->get_argument_count(); i++) {
		if (p_bind->has_default_argument(i)) {
			info.default_arguments.push_back(p_bind->get_default_argument(i));
		}
	}
	return info;
}

// The classes a listing visits: the named one (or, when it is disabled,
// none with no-inheritance), then its enabled ancestors.
template <typename F>
static void _visit_enabled_chain(const ClassDB::ClassEntry *p_type, bool p_no_inheritance, F p_visit) {
	while (p_type) {
		if (p_type->disabled) {
			if (p_no_inheritance) {
				return;
			}
			p_type = p_type->parent_entry;
			continue;
		}
		if (p_visit(p_type)) {
			return;
		}
		if (p_no_inheritance) {
			return;
		}
		p_type = p_type->parent_entry;
	}
}

bool ClassDB::get_method_info(const StringName &p_class, const StringName &p_method, MethodInfo *r_info, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	bool found = false;
	_visit_enabled_chain(_classes().getptr(p_class), p_no_inheritance, [&](const ClassEntry *p_type) {
		MethodBind *const *method = p_type->method_map.getptr(p_method);
		if (method && *method) {
			if (r_info) {
				*r_info = method_info_from_bind(*method);
			}
			found = true;
		}
		return found;
	});
	return found;
}

void ClassDB::get_method_list(const StringName &p_class, List<MethodInfo> *p_methods, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	_visit_enabled_chain(_classes().getptr(p_class), p_no_inheritance, [&](const ClassEntry *p_type) {
		for (const KeyValue<StringName, MethodBind *> &kv : p_type->method_map) {
			p_methods->push_back(method_info_from_bind(kv.value));
		}
		return false;
	});
}

void ClassDB::get_method_list_with_hashes(const StringName &p_class, List<Pair<MethodInfo, uint32_t>> *p_methods, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	_visit_enabled_chain(_classes().getptr(p_class), p_no_inheritance, [&](const ClassEntry *p_type) {
		for (const KeyValue<StringName, MethodBind *> &kv : p_type->method_map) {
			p_methods->push_back(Pair<MethodInfo, uint32_t>(method_info_from_bind(kv.value), kv.value->get_hash()));
		}
		for (const KeyValue<StringName, LocalVector<MethodBind *>> &kv : p_type->compatibility_method_map) {
			for (const MethodBind *bind : kv.value) {
				p_methods->push_back(Pair<MethodInfo, uint32_t>(method_info_from_bind(bind), bind->get_hash()));
			}
		}
		return false;
	});
}

Vector<uint32_t> ClassDB::get_compatibility_bind_hashes(const StringName &p_class, const StringName &p_name) {
	Locker::Lock lock(Locker::READ);
	Vector<uint32_t> hashes;
	const ClassEntry *type = _classes().getptr(p_class);
	while (type) {
		const LocalVector<MethodBind *> *compat = type->compatibility_method_map.getptr(p_name);
		if (compat) {
			for (const MethodBind *bind : *compat) {
				hashes.push_back(bind->get_hash());
			}
			break;
		}
		type = type->parent_entry;
	}
	return hashes;
}

const Array &ClassDB::get_default_array_argument() {
	static const Array default_array;
	return default_array;
}

bool ClassDB::is_default_array_argument(const Array &p_array) {
	return p_array.is_same_instance(get_default_array_argument());
}

void ClassDB::add_virtual_method(const StringName &p_class, const MethodInfo &, bool) {
	const HashMap<StringName, ClassEntry> &classes = _classes();
	ERR_FAIL_COND_MSG(!classes.has(p_class), vformat("Request for nonexistent class '%s'.", String(p_class)));
	// The registry keeps no record of virtual methods, only of their older
	// signatures' hashes.
	Locker::Lock lock(Locker::WRITE);
}

void ClassDB::get_virtual_methods(const StringName &p_class, List<MethodInfo> *, bool) {
	const HashMap<StringName, ClassEntry> &classes = _classes();
	ERR_FAIL_COND_MSG(!classes.has(p_class), vformat("Request for nonexistent class '%s'.", String(p_class)));
}

void ClassDB::add_virtual_compatibility_method(const StringName &p_class, const MethodInfo &p_method, bool) {
	const HashMap<StringName, ClassEntry> &classes = _classes();
	ERR_FAIL_COND_MSG(!classes.has(p_class), vformat("Request for nonexistent class '%s'.", String(p_class)));
	Locker::Lock lock(Locker::WRITE);
	ClassEntry *type = _classes().getptr(p_class);
	const StringName name = p_method.name;
	if (!type->virtual_compatibility_hashes.has(name)) {
		type->virtual_compatibility_hashes.insert(name, Vector<uint32_t>());
	}
	type->virtual_compatibility_hashes[name].push_back(p_method.get_compatibility_hash());
}

Vector<uint32_t> ClassDB::get_virtual_compatibility_hashes(const StringName &p_class, const StringName &p_name) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	while (type) {
		const Vector<uint32_t> *hashes = type->virtual_compatibility_hashes.getptr(p_name);
		if (hashes) {
			return *hashes;
		}
		type = type->parent_entry;
	}
	return Vector<uint32_t>();
}
