// Integer constants, enums and signals of the registered classes: writes go
// to the class's type record under the write lock, queries read it under
// the read lock.

#include "core/object/class_db.h"

void ClassDB::bind_integer_constant(const StringName &p_class, const StringName &p_enum, const StringName &p_name, int64_t p_constant, bool p_is_bitfield) {
	Locker::Lock lock(Locker::WRITE);
	ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	type->vxtype->bind_integer_constant(p_enum, p_name, p_constant, p_is_bitfield);
}

void ClassDB::get_integer_constant_list(const StringName &p_class, List<String> *p_constants, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	for (const KeyValue<StringName, int64_t> &kv : type->vxtype->get_constant_map(p_no_inheritance)) {
		p_constants->push_back(kv.key);
	}
}

int64_t ClassDB::get_integer_constant(const StringName &p_class, const StringName &p_name, bool *p_success) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	const int64_t *value = type ? type->vxtype->get_constant_map(false).getptr(p_name) : nullptr;
	if (p_success) {
		*p_success = value != nullptr;
	}
	return value ? *value : 0;
}

bool ClassDB::has_integer_constant(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_V(type, false);
	return type->vxtype->get_constant_map(p_no_inheritance).has(p_name);
}

StringName ClassDB::get_integer_constant_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_V(type, StringName());
	const VXType::Enum *e = type->vxtype->find_constant_enum(p_name, p_no_inheritance);
	return e ? e->name : StringName();
}

void ClassDB::get_enum_list(const StringName &p_class, List<StringName> *p_enums, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	if (type == nullptr) {
		return;
	}
	for (const KeyValue<StringName, VXType::Enum *> &kv : type->vxtype->get_enum_map(p_no_inheritance)) {
		p_enums->push_back(kv.key);
	}
}

void ClassDB::get_enum_constants(const StringName &p_class, const StringName &p_enum, List<StringName> *p_constants, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	VXType::Enum *const *enum_info = type->vxtype->get_enum_map(p_no_inheritance).getptr(p_enum);
	ERR_FAIL_NULL(enum_info);
	for (const KeyValue<StringName, int64_t> &kv : (*enum_info)->values) {
		p_constants->push_back(kv.key);
	}
}

bool ClassDB::has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_V(type, false);
	return type->vxtype->get_enum_map(p_no_inheritance).has(p_name);
}

bool ClassDB::is_enum_bitfield(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_V(type, false);
	VXType::Enum *const *e = type->vxtype->get_enum_map(p_no_inheritance).getptr(p_name);
	return e && (*e)->is_bitfield;
}

void ClassDB::add_signal(const StringName &p_class, const MethodInfo &p_signal) {
	Locker::Lock lock(Locker::WRITE);
	ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	MethodInfo copy = p_signal;
	type->vxtype->add_signal(std::move(copy));
}

void ClassDB::get_signal_list(const StringName &p_class, List<MethodInfo> *p_signals, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	for (const KeyValue<StringName, MethodInfo *> &kv : type->vxtype->get_signal_map(p_no_inheritance)) {
		p_signals->push_back(*kv.value);
	}
}

bool ClassDB::has_signal(const StringName &p_class, const StringName &p_signal, bool p_no_inheritance) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	return type && type->vxtype->get_signal_map(p_no_inheritance).has(p_signal);
}

bool ClassDB::get_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	if (type == nullptr) {
		return false;
	}
	MethodInfo *const *signal = type->vxtype->get_signal_map(false).getptr(p_signal);
	if (signal == nullptr) {
		return false;
	}
	*r_signal = **signal;
	return true;
}
