#include "core/object/class_db.h"

ClassDB::APIType ClassDB::registration_api = ClassDB::API_CORE;

// Which lock the calling thread holds: 0 none, 1 read, 2 write.
static thread_local uint32_t class_db_lock_state = 0;

HashMap<StringName, ClassDB::ClassEntry> &ClassDB::_classes() {
	static HashMap<StringName, ClassEntry> classes;
	return classes;
}

std::shared_mutex &ClassDB::_lock() {
	static std::shared_mutex lock;
	return lock;
}

ClassDB::Locker::Lock::Lock(State p_state) {
	if (p_state == READ) {
		if (class_db_lock_state != 0) {
			return; // Already held by this thread, in either mode.
		}
		state = READ;
		class_db_lock_state = 1;
		_lock().lock_shared();
	} else if (p_state == WRITE) {
		if (class_db_lock_state == 2) {
			return;
		}
		if (class_db_lock_state == 1) {
			CRASH_NOW_MSG("Lock can't be upgraded from read to write.");
		}
		state = WRITE;
		class_db_lock_state = 2;
		_lock().lock();
	}
}

void ClassDB::Locker::Lock::release() {
	if (state == READ) {
		_lock().unlock_shared();
		class_db_lock_state = 0;
	} else if (state == WRITE) {
		_lock().unlock();
		class_db_lock_state = 0;
	}
	state = NONE;
}

ClassDB::Locker::Lock::~Lock() {
	release();
}

void ClassDB::_add_class(VXType &p_type, const VXType *p_super_type) {
	Locker::Lock lock(Locker::WRITE);
	HashMap<StringName, ClassEntry> &classes = _classes();
	const StringName &name = p_type.get_name();
	ERR_FAIL_COND_MSG(classes.has(name), vformat("Class '%s' already exists.", String(name)));

	ClassEntry entry;
	entry.vxtype = &p_type;
	entry.api = registration_api;
	classes.insert(name, entry);
	ClassEntry &ti = *classes.getptr(name);
	if (p_super_type) {
		// The entry stays even when its parent is missing.
		ERR_FAIL_COND(!classes.has(ti.vxtype->get_super_type_name()));
		ti.parent_entry = classes.getptr(ti.vxtype->get_super_type_name());
	}
}

bool ClassDB::class_exists(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	return _classes().has(p_class);
}

StringName ClassDB::_get_parent_class(const StringName &p_class) {
	const ClassEntry *ti = _classes().getptr(p_class);
	ERR_FAIL_NULL_V_MSG(ti, StringName(), vformat("Cannot get class '%s'.", String(p_class)));
	return ti->vxtype->get_super_type_name();
}

StringName ClassDB::get_parent_class(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	return _get_parent_class(p_class);
}

StringName ClassDB::get_parent_class_quiet(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	return ti ? ti->vxtype->get_super_type_name() : StringName();
}

bool ClassDB::_is_parent_class(const StringName &p_class, const StringName &p_inherits) {
	const ClassEntry *ti = _classes().getptr(p_class);
	if (ti == nullptr) {
		return false;
	}
	const Vector<StringName> &chain = ti->vxtype->get_name_chain();
	for (int64_t i = 0; i < chain.size(); i++) {
		if (chain[i] == p_inherits) {
			return true;
		}
	}
	return false;
}

bool ClassDB::is_parent_class(const StringName &p_class, const StringName &p_inherits) {
	Locker::Lock lock(Locker::READ);
	return _is_parent_class(p_class, p_inherits);
}

const VXType *ClassDB::get_vxtype(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *type = _classes().getptr(p_class);
	ERR_FAIL_NULL_V(type, nullptr);
	return type->vxtype;
}

ClassDB::APIType ClassDB::get_api_type(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	ERR_FAIL_NULL_V_MSG(ti, API_NONE, vformat("Cannot get class '%s'.", String(p_class)));
	return ti->api;
}

bool ClassDB::is_class_exposed(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	ERR_FAIL_NULL_V_MSG(ti, false, vformat("Cannot get class '%s'.", String(p_class)));
	return ti->exposed;
}

bool ClassDB::can_instantiate(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	ERR_FAIL_NULL_V_MSG(ti, false, vformat("Cannot get class '%s'.", String(p_class)));
	return ti->exposed && !ti->disabled && ti->creation_func != nullptr;
}

Object *ClassDB::_instantiate_internal(const StringName &p_class, bool p_notify_postinitialize, bool p_exposed_only) {
	Object *(*creation_func)(bool) = nullptr;
	{
		Locker::Lock lock(Locker::READ);
		const ClassEntry *ti = _classes().getptr(p_class);
		ERR_FAIL_NULL_V_MSG(ti, nullptr, vformat("Cannot get class '%s'.", String(p_class)));
		ERR_FAIL_COND_V_MSG(ti->disabled, nullptr, vformat("Class '%s' is disabled.", String(p_class)));
		ERR_FAIL_COND_V_MSG(p_exposed_only && !ti->exposed, nullptr, vformat("Class '%s' isn't exposed.", String(p_class)));
		ERR_FAIL_NULL_V_MSG(ti->creation_func, nullptr, vformat("Class '%s' or its base class cannot be instantiated.", String(p_class)));
		creation_func = ti->creation_func;
	}
	// Creators may register or look up classes themselves: no lock here.
	return creation_func(p_notify_postinitialize);
}

Object *ClassDB::instantiate(const StringName &p_class) {
	return _instantiate_internal(p_class, true, true);
}

Object *ClassDB::instantiate_unexposed(const StringName &p_class) {
	return _instantiate_internal(p_class, true, false);
}

void ClassDB::cleanup() {
	Locker::Lock lock(Locker::WRITE);
	_classes().clear();
	VXType::release_cleanup_list();
}

void object_register_class(VXType &p_type, const VXType *p_super_type) {
	ClassDB::_add_class(p_type, p_super_type);
}
