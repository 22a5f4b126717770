#include "core/object/class_db.h"

#include "core/object/ref_counted.h"

ClassDB::APIType ClassDB::registration_api = ClassDB::API_CORE;

// Which lock the calling thread holds: 0 none, 1 read, 2 write.
static thread_local uint32_t class_db_lock_state = 0;

// The table lives until the process ends: bound methods are released by
// ClassDB::cleanup, never by an exit-time destructor, so programs that never
// reach the engine's shutdown (tests, tools) keep them reachable instead of
// leaking them, and no destructor runs after the interned names are gone.
HashMap<StringName, ClassDB::ClassEntry> &ClassDB::_classes() {
	static HashMap<StringName, ClassEntry> *classes = memnew((HashMap<StringName, ClassEntry>));
	return *classes;
}

void ClassDB::_release_method_binds(HashMap<StringName, ClassEntry> &p_classes) {
	for (KeyValue<StringName, ClassEntry> &kv : p_classes) {
		for (KeyValue<StringName, MethodBind *> &m : kv.value.method_map) {
			_destroy_bind(m.value);
		}
		kv.value.method_map.clear();
		for (KeyValue<StringName, LocalVector<MethodBind *>> &c : kv.value.compatibility_method_map) {
			for (MethodBind *bind : c.value) {
				_destroy_bind(bind);
			}
		}
		kv.value.compatibility_method_map.clear();
	}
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

bool ClassDB::_can_instantiate_entry(const ClassEntry *p_entry, bool p_exposed_only) {
	if (p_entry == nullptr) {
		return false;
	}
	if (p_exposed_only && !p_entry->exposed) {
		return false;
	}
	if (p_entry->disabled || p_entry->creation_func == nullptr) {
		return false;
	}
	// Extension classes answer through their creation callbacks, which the
	// extension interface fills; none is registered here.
	return p_entry->vxextension == nullptr;
}

const ClassDB::ClassEntry *ClassDB::_entry_or_fallback(const StringName &p_class) {
	const ClassEntry *ti = _classes().getptr(p_class);
	if (!_can_instantiate_entry(ti, true)) {
		const StringName *fallback = _class_fallbacks().getptr(p_class);
		if (fallback) {
			ti = _classes().getptr(*fallback);
		}
	}
	return ti;
}

bool ClassDB::can_instantiate(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	// Global script classes are answered once scripts can be loaded by path.
	ERR_FAIL_NULL_V_MSG(ti, false, vformat("Cannot get class '%s'.", String(p_class)));
	return _can_instantiate_entry(ti, true);
}

bool ClassDB::is_abstract(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	ERR_FAIL_NULL_V_MSG(ti, false, vformat("Cannot get class '%s'.", String(p_class)));
	return ti->creation_func == nullptr;
}

bool ClassDB::is_virtual(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	ERR_FAIL_NULL_V_MSG(ti, false, vformat("Cannot get class '%s'.", String(p_class)));
	return _can_instantiate_entry(ti, true) && ti->is_virtual;
}

bool ClassDB::is_class_reloadable(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	ERR_FAIL_NULL_V_MSG(ti, false, vformat("Cannot get class '%s'.", String(p_class)));
	return ti->reloadable;
}

bool ClassDB::is_class_runtime(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	ERR_FAIL_NULL_V_MSG(ti, false, vformat("Cannot get class '%s'.", String(p_class)));
	return ti->is_runtime;
}

bool ClassDB::is_class_enabled(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	if (ti == nullptr || ti->creation_func == nullptr) {
		const StringName *fallback = _class_fallbacks().getptr(p_class);
		if (fallback) {
			ti = _classes().getptr(*fallback);
		}
	}
	ERR_FAIL_NULL_V_MSG(ti, false, vformat("Cannot get class '%s'.", String(p_class)));
	return !ti->disabled;
}

void ClassDB::set_class_enabled(const StringName &p_class, bool p_enable) {
	Locker::Lock lock(Locker::WRITE);
	HashMap<StringName, ClassEntry> &classes = _classes();
	ERR_FAIL_COND_MSG(!classes.has(p_class), vformat("Request for nonexistent class '%s'.", String(p_class)));
	classes.getptr(p_class)->disabled = !p_enable;
}

bool ClassDB::class_has_extension(const StringName &p_class) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	return ti && ti->vxextension;
}

void ClassDB::get_class_list(LocalVector<StringName> &r_classes) {
	Locker::Lock lock(Locker::READ);
	const uint32_t first = r_classes.size();
	r_classes.reserve(first + _classes().size());
	for (const KeyValue<StringName, ClassEntry> &kv : _classes()) {
		r_classes.push_back(kv.key);
	}
	// Only the appended range is sorted, by code point.
	LocalVector<StringName> appended;
	for (uint32_t i = first; i < r_classes.size(); i++) {
		appended.push_back(r_classes[i]);
	}
	appended.sort_custom<StringName::AlphCompare>();
	for (uint32_t i = 0; i < appended.size(); i++) {
		r_classes[first + i] = appended[i];
	}
}

void ClassDB::get_inheriters_from_class(const StringName &p_class, LocalVector<StringName> &r_classes) {
	Locker::Lock lock(Locker::READ);
	for (const KeyValue<StringName, ClassEntry> &kv : _classes()) {
		if (kv.key != p_class && _is_parent_class(kv.key, p_class)) {
			r_classes.push_back(kv.key);
		}
	}
}

void ClassDB::list_direct_subclasses(const StringName &p_class, LocalVector<StringName> &r_classes) {
	Locker::Lock lock(Locker::READ);
	for (const KeyValue<StringName, ClassEntry> &kv : _classes()) {
		if (kv.value.vxtype->get_super_type_name() == p_class) {
			r_classes.push_back(kv.key);
		}
	}
}

bool ClassDB::append_name_chain(const StringName &p_class, LocalVector<StringName> &r_chain) {
	Locker::Lock lock(Locker::READ);
	const ClassEntry *ti = _classes().getptr(p_class);
	if (ti == nullptr) {
		return false;
	}
	const Vector<StringName> &chain = ti->vxtype->get_name_chain();
	for (int64_t i = 0; i < chain.size(); i++) {
		r_chain.push_back(chain[i]);
	}
	return true;
}

Object *ClassDB::_instantiate_internal(const StringName &p_class, bool, bool p_notify_postinitialize, bool p_exposed_only, bool p_take_first_reference) {
	Object *(*creation_func)(bool) = nullptr;
	{
		Locker::Lock lock(Locker::READ);
		const ClassEntry *ti = _classes().getptr(p_class);
		if (!_can_instantiate_entry(ti, p_exposed_only)) {
			const StringName *fallback = _class_fallbacks().getptr(p_class);
			if (fallback) {
				ti = _classes().getptr(*fallback);
			}
		}
		ERR_FAIL_NULL_V_MSG(ti, nullptr, vformat("Cannot get class '%s'.", String(p_class)));
		ERR_FAIL_COND_V_MSG(ti->disabled, nullptr, vformat("Class '%s' is disabled.", String(p_class)));
		ERR_FAIL_COND_V_MSG(p_exposed_only && !ti->exposed, nullptr, vformat("Class '%s' isn't exposed.", String(p_class)));
		ERR_FAIL_NULL_V_MSG(ti->creation_func, nullptr, vformat("Class '%s' or its base class cannot be instantiated.", String(p_class)));
		creation_func = ti->creation_func;
	}
	// Creators may register or look up classes themselves: no lock here.
	Object *object = creation_func(p_notify_postinitialize);
	if (object && p_take_first_reference && object->is_ref_counted()) {
		static_cast<RefCounted *>(object)->init_ref();
	}
	return object;
}

Object *ClassDB::instantiate(const StringName &p_class) {
	return _instantiate_internal(p_class, false, true, true, false);
}

Object *ClassDB::instantiate_real_class(const StringName &p_class) {
	return _instantiate_internal(p_class, true, true, true, false);
}

Object *ClassDB::instantiate_real_class_without_postinitialization(const StringName &p_class) {
	return _instantiate_internal(p_class, true, false, true, false);
}

Object *ClassDB::instantiate_real_class_referenced(const StringName &p_class) {
	return _instantiate_internal(p_class, true, false, true, true);
}

Object *ClassDB::instantiate_unexposed(const StringName &p_class) {
	return _instantiate_internal(p_class, false, true, false, false);
}

// Side tables.

HashMap<StringName, StringName> &ClassDB::_class_fallbacks() {
	static HashMap<StringName, StringName> table;
	return table;
}

HashMap<StringName, StringName> &ClassDB::_resource_extension_classes() {
	static HashMap<StringName, StringName> table;
	return table;
}

HashMap<StringName, ClassDB::NativeStructInfo> &ClassDB::_native_structs() {
	static HashMap<StringName, NativeStructInfo> table;
	return table;
}

void ClassDB::add_class_fallback(const StringName &p_class, const StringName &p_fallback) {
	Locker::Lock lock(Locker::WRITE);
	_class_fallbacks()[p_class] = p_fallback;
}

StringName ClassDB::get_class_fallback(const StringName &p_class) {
	const StringName *fallback = _class_fallbacks().getptr(p_class);
	return fallback ? *fallback : StringName();
}

StringName ClassDB::resolve_class_name(const StringName &p_class) {
	if (class_exists(p_class)) {
		return p_class;
	}
	const StringName *fallback = _class_fallbacks().getptr(p_class);
	return fallback ? *fallback : p_class;
}

void ClassDB::add_resource_extension(const StringName &p_extension, const StringName &p_class) {
	if (_resource_extension_classes().has(p_extension)) {
		return; // The first registration wins.
	}
	_resource_extension_classes().insert(p_extension, p_class);
}

bool ClassDB::has_resource_extension(const StringName &p_extension) {
	return _resource_extension_classes().has(p_extension);
}

void ClassDB::list_resource_extensions(List<String> *p_extensions) {
	for (const KeyValue<StringName, StringName> &kv : _resource_extension_classes()) {
		p_extensions->push_back(kv.key);
	}
}

void ClassDB::list_resource_extensions_for_class(const StringName &p_class, List<String> *p_extensions) {
	for (const KeyValue<StringName, StringName> &kv : _resource_extension_classes()) {
		if (is_parent_class(kv.value, p_class) || is_parent_class(p_class, kv.value)) {
			p_extensions->push_back(kv.key);
		}
	}
}

void ClassDB::add_native_struct(const StringName &p_name, const String &p_code, uint64_t p_current_size) {
	NativeStructInfo info;
	info.code = p_code;
	info.size = p_current_size;
	_native_structs()[p_name] = info;
}

void ClassDB::list_native_structs(LocalVector<StringName> &r_names) {
	for (const KeyValue<StringName, NativeStructInfo> &kv : _native_structs()) {
		r_names.push_back(kv.key);
	}
}

String ClassDB::get_native_struct_code(const StringName &p_name) {
	HashMap<StringName, NativeStructInfo> &native_structs = _native_structs();
	ERR_FAIL_COND_V(!native_structs.has(p_name), String());
	return native_structs[p_name].code;
}

uint64_t ClassDB::get_native_struct_size(const StringName &p_name) {
	HashMap<StringName, NativeStructInfo> &native_structs = _native_structs();
	ERR_FAIL_COND_V(!native_structs.has(p_name), 0);
	return native_structs[p_name].size;
}

uint32_t ClassDB::get_api_hash(APIType) {
	// No digest of the registered classes is kept: every level answers 0.
	return 0;
}

void ClassDB::_destroy_bind(MethodBind *p_bind) {
	memdelete(p_bind);
}

void ClassDB::cleanup() {
	HashMap<StringName, ClassEntry> &classes = _classes();
	_release_method_binds(classes);
	classes.clear();
	_resource_extension_classes().clear();
	_class_fallbacks().clear();
	_native_structs().clear();
	VXType::release_cleanup_list();
}

void object_register_class(VXType &p_type, const VXType *p_super_type) {
	ClassDB::_add_class(p_type, p_super_type);
}
