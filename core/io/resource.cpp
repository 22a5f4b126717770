#include "core/io/resource.h"

#include "core/error/error_macros.h"
#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/local_vector.h"

namespace {

const StringName &changed_signal() {
	static const StringName name("changed", true);
	return name;
}

// Whether "changed" work on this thread belongs to a running load task: a
// loader thread must not touch the object's connections, the main thread
// makes them when the load is collected.
bool routed_to_load_task() {
	return ResourceLoaderHooks::is_thread_loading && ResourceLoaderHooks::is_thread_loading() && !Thread::is_main_thread();
}

bool is_scene_unique_id_char(char32_t p_c) {
	return (p_c >= 'a' && p_c <= 'z') || (p_c >= 'A' && p_c <= 'Z') || (p_c >= '0' && p_c <= '9') || p_c == '_';
}

// Per-thread, so ids need no lock and a saver's seeding stays on its thread.
thread_local RandomPCG unique_id_generator(0);

// A clock-derived seed, for a generator nobody seeded: MurmurHash3 block
// steps over the tick counter, the local date and time, and one random draw.
uint32_t clock_seed() {
	uint32_t hash = 0x7F07C65;
	const OS *os = OS::get_singleton();
	if (os) {
		hash = hash_murmur3_one_32(uint32_t(os->get_ticks_usec()), hash);
		const OS::DateTimeRecord dt = os->get_datetime(false);
		hash = hash_murmur3_one_32(uint32_t(dt.year), hash);
		hash = hash_murmur3_one_32(uint32_t(dt.month), hash);
		hash = hash_murmur3_one_32(uint32_t(dt.day), hash);
		hash = hash_murmur3_one_32(uint32_t(dt.hour), hash);
		hash = hash_murmur3_one_32(uint32_t(dt.minute), hash);
		hash = hash_murmur3_one_32(uint32_t(dt.second), hash);
	}
	return hash_murmur3_one_32(Math::rand(), hash);
}

} // namespace

// ---------------------------------------------------------------------------
// Resource

Resource::Resource() :
		remapped_list(this) {
	_define_ancestry(CLASS_RESOURCE);
}

Resource::~Resource() {
	if (!path_cache.is_empty()) {
		MutexLock lock(ResourceCache::_lock());
		HashMap<String, Resource *> &map = ResourceCache::_map();
		// Another resource may carry the same path without owning the entry.
		Resource **entry = map.getptr(path_cache);
		if (entry && *entry == this) {
			map.erase(path_cache);
		}
	}
	if (remapped_list.in_list()) {
		MutexLock lock(ResourceCache::_lock());
		get_translation_remapped_list().remove(&remapped_list);
	}
}

bool Resource::_call_hook(const StringName &p_name, const Variant **p_args, int p_argcount, Variant *r_ret) {
	ScriptInstance *instance = get_script_instance();
	if (instance == nullptr || !instance->has_method(p_name)) {
		return false;
	}
	Callable::CallError ce;
	Variant ret = instance->call_method(p_name, p_args, p_argcount, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		return false;
	}
	if (r_ret) {
		*r_ret = ret;
	}
	return true;
}

String Resource::to_string_default() const {
	String text;
	if (!name.is_empty()) {
		text = name + " ";
	}
	return text + "(" + path_cache + "):" + RefCounted::to_string_default();
}

void Resource::emit_changed() {
	if (emission_state != EMISSION_UNBLOCKED) {
		emission_state = EMISSION_PENDING;
		return;
	}
	if (routed_to_load_task()) {
		ResourceLoaderHooks::emit_changed_during_load(this);
		return;
	}
	emit_signalp(changed_signal(), nullptr, 0);
}

void Resource::connect_changed(const Callable &p_callable, uint32_t p_flags) {
	if (routed_to_load_task()) {
		ResourceLoaderHooks::connect_changed_during_load(this, p_callable, p_flags);
		return;
	}
	// A counted connection is always asked for: the object model counts it.
	if (!is_connected(changed_signal(), p_callable) || (p_flags & CONNECT_REFERENCE_COUNTED)) {
		connect(changed_signal(), p_callable, p_flags);
	}
}

void Resource::disconnect_changed(const Callable &p_callable) {
	if (routed_to_load_task()) {
		ResourceLoaderHooks::disconnect_changed_during_load(this, p_callable);
		return;
	}
	if (is_connected(changed_signal(), p_callable)) {
		disconnect(changed_signal(), p_callable);
	}
}

void Resource::block_changed_emission() {
	if (emission_state == EMISSION_UNBLOCKED) {
		emission_state = EMISSION_BLOCKED;
	}
}

void Resource::unblock_changed_emission() {
	const ChangedEmission previous = emission_state;
	emission_state = EMISSION_UNBLOCKED;
	if (previous == EMISSION_PENDING) {
		emit_changed();
	}
}

void Resource::set_name(const String &p_name) {
	name = p_name;
	emit_changed();
}

bool Resource::is_built_in() const {
	return path_cache.is_empty() || path_cache.contains("::") || path_cache.begins_with("local://");
}

void Resource::set_path(const String &p_path, bool p_take_over) {
	if (path_cache == p_path) {
		return;
	}
	if (p_path.is_empty()) {
		p_take_over = false;
	}
	{
		MutexLock lock(ResourceCache::_lock());
		HashMap<String, Resource *> &map = ResourceCache::_map();
		if (!path_cache.is_empty()) {
			map.erase(path_cache);
		}
		path_cache = String();

		Ref<Resource> existing = ResourceCache::get_ref(p_path);
		if (existing.is_valid()) {
			if (p_take_over) {
				existing->path_cache = String();
				map.erase(p_path);
			} else {
				ERR_FAIL_MSG(vformat("Another resource is loaded from path '%s' (possible cyclic resource inclusion).", p_path));
			}
		}
		path_cache = p_path;
		if (!path_cache.is_empty()) {
			map.insert(path_cache, this);
		}
	}
	notify_path_changed();
}

void Resource::set_path_cache(const String &p_path) {
	static const StringName hook("_set_path_cache", true);
	path_cache = p_path;
	const Variant arg = p_path;
	const Variant *args[1] = { &arg };
	_call_hook(hook, args, 1, nullptr);
}

void Resource::set_scene_unique_id(const String &p_id) {
	bool is_valid = true;
	for (int i = 0; i < p_id.length(); i++) {
		if (!is_scene_unique_id_char(p_id[i])) {
			is_valid = false;
			break;
		}
	}
	if (!is_valid) {
		// Never keep the rejected text: a fresh id keeps the resource nameable.
		scene_unique_id = generate_scene_unique_id();
		ERR_FAIL_COND_MSG(!is_valid, "The scene unique ID must contain only letters, numbers, and underscores.");
	}
	scene_unique_id = p_id;
}

String Resource::generate_scene_unique_id() {
	if (unique_id_generator.get_seed() == 0) {
		unique_id_generator.seed(clock_seed());
	}
	uint32_t r = unique_id_generator.rand();
	static constexpr uint32_t characters = 5;
	static constexpr uint32_t letters = 25; // 'a'-'y'; then '0'-'8'.
	static constexpr uint32_t base = letters + 9;
	char32_t id[characters + 1] = {};
	for (uint32_t i = 0; i < characters; i++) {
		const uint32_t c = r % base;
		id[i] = c < letters ? char32_t('a' + c) : char32_t('0' + (c - letters));
		r /= base;
	}
	return String(id);
}

void Resource::seed_scene_unique_id_generator(uint32_t p_seed) {
	unique_id_generator.seed(p_seed);
}

Error Resource::copy_from(const Ref<Resource> &p_resource) {
	ERR_FAIL_COND_V(p_resource.is_null(), ERR_INVALID_PARAMETER);
	if (get_class_name() != p_resource->get_class_name()) {
		return ERR_INVALID_PARAMETER;
	}
	block_changed_emission();
	reset_state();
	List<PropertyInfo> properties;
	p_resource->get_property_list(&properties);
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE) || property.name == "resource_path") {
			continue;
		}
		set(property.name, p_resource->get(property.name));
	}
	unblock_changed_emission();
	return OK;
}

void Resource::reset_state() {
	static const StringName hook("_reset_state", true);
	_call_hook(hook, nullptr, 0, nullptr);
}

void Resource::reload_from_path() {
	const String path = get_path();
	if (!path.is_resource_file()) {
		return;
	}
	if (ResourceLoaderHooks::load == nullptr) {
		return; // No loader in this process: nothing can be reloaded.
	}
	const String remapped = ResourceLoaderHooks::remap_path ? ResourceLoaderHooks::remap_path(path) : path;
	// Cache mode "ignore": a fresh copy, never the cached object itself.
	Ref<Resource> fresh = ResourceLoaderHooks::load(remapped, get_class(), 0);
	if (fresh.is_valid()) {
		copy_from(fresh);
	}
}

void Resource::setup_local_to_scene() {
	static const StringName requested("setup_local_to_scene_requested", true);
	static const StringName hook("_setup_local_to_scene", true);
	emit_signalp(requested, nullptr, 0);
	_call_hook(hook, nullptr, 0, nullptr);
}

RID Resource::get_rid() const {
	static const StringName hook("_get_rid", true);
	Variant ret;
	if (const_cast<Resource *>(this)->_call_hook(hook, nullptr, 0, &ret) && ret.get_type() == Variant::RID) {
		return ret;
	}
	return RID();
}

SelfList<Resource>::List &Resource::get_translation_remapped_list() {
	static SelfList<Resource>::List list;
	return list;
}

void Resource::set_translation_remapped(bool p_remapped) {
	if (remapped_list.in_list() == p_remapped) {
		return;
	}
	MutexLock lock(ResourceCache::_lock());
	if (p_remapped) {
		get_translation_remapped_list().add(&remapped_list);
	} else {
		get_translation_remapped_list().remove(&remapped_list);
	}
}

void Resource::request_configuration_warning_update() {
	// No configuration-warning listener exists in the runtime.
}

void Resource::_bind_methods() {
	ClassDB::bind_method("set_path", &Resource::_set_path_bind);
	ClassDB::bind_method("take_over_path", &Resource::_take_over_path);
	ClassDB::bind_method("get_path", &Resource::get_path);
	ClassDB::bind_method("set_path_cache", &Resource::set_path_cache);
	ClassDB::bind_method("set_name", &Resource::set_name);
	ClassDB::bind_method("get_name", &Resource::get_name);
	ClassDB::bind_method("get_rid", &Resource::get_rid);
	ClassDB::bind_method("set_local_to_scene", &Resource::set_local_to_scene);
	ClassDB::bind_method("is_local_to_scene", &Resource::is_local_to_scene);
	ClassDB::bind_method("get_local_scene", &Resource::_get_local_scene_bind);
	ClassDB::bind_method("setup_local_to_scene", &Resource::setup_local_to_scene);
	ClassDB::bind_method("reset_state", &Resource::reset_state);
	ClassDB::bind_method("set_id_for_path", &Resource::set_id_for_path);
	ClassDB::bind_method("get_id_for_path", &Resource::get_id_for_path);
	ClassDB::bind_method("is_built_in", &Resource::is_built_in);
	ClassDB::bind_static_method("Resource", "generate_scene_unique_id", &Resource::generate_scene_unique_id);
	ClassDB::bind_method("set_scene_unique_id", &Resource::set_scene_unique_id);
	ClassDB::bind_method("get_scene_unique_id", &Resource::get_scene_unique_id);
	ClassDB::bind_method("emit_changed", &Resource::emit_changed);
	ClassDB::bind_method("duplicate", &Resource::_duplicate_bind, false);
	ClassDB::bind_method("duplicate_deep", &Resource::_duplicate_deep_bind, int64_t(DEEP_DUPLICATE_INTERNAL));
	ClassDB::bind_method("copy_from_resource", &Resource::_copy_from_bind);

	ADD_SIGNAL(MethodInfo("changed"));
	ADD_SIGNAL(MethodInfo("setup_local_to_scene_requested"));

	ADD_GROUP("Resource", "resource_");
	PropertyInfo local_to_scene_info(Variant::BOOL, "resource_local_to_scene");
	local_to_scene_info.usage = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR;
	ADD_PROPERTY(local_to_scene_info, "set_local_to_scene", "is_local_to_scene");
	PropertyInfo path_info(Variant::STRING, "resource_path");
	path_info.usage = PROPERTY_USAGE_EDITOR;
	ADD_PROPERTY(path_info, "set_path", "get_path");
	PropertyInfo name_info(Variant::STRING, "resource_name");
	name_info.usage = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR;
	ADD_PROPERTY(name_info, "set_name", "get_name");
	PropertyInfo unique_id_info(Variant::STRING, "resource_scene_unique_id");
	unique_id_info.usage = PROPERTY_USAGE_NONE;
	ADD_PROPERTY(unique_id_info, "set_scene_unique_id", "get_scene_unique_id");

	BIND_ENUM_CONSTANT(DeepDuplicateMode, DEEP_DUPLICATE_NONE);
	BIND_ENUM_CONSTANT(DeepDuplicateMode, DEEP_DUPLICATE_INTERNAL);
	BIND_ENUM_CONSTANT(DeepDuplicateMode, DEEP_DUPLICATE_ALL);

	ClassDB::add_virtual_method(get_class_static(), MethodInfo("_setup_local_to_scene"));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo(PropertyInfo(Variant::RID, ""), "_get_rid"));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo("_reset_state"));
	ClassDB::add_virtual_method(get_class_static(), MethodInfo("_set_path_cache", PropertyInfo(Variant::STRING, "path")));

	ClassDB::add_resource_extension("res", get_class_static());
}

// ---------------------------------------------------------------------------
// ResourceCache

Mutex &ResourceCache::_lock() {
	static Mutex lock;
	return lock;
}

HashMap<String, Resource *> &ResourceCache::_map() {
	static HashMap<String, Resource *> map;
	return map;
}

void ResourceCache::_purge_dying(const String &p_path, Resource *p_resource) {
	// Its destructor must not look for the entry again.
	p_resource->path_cache = String();
	_map().erase(p_path);
}

bool ResourceCache::has(const String &p_path) {
	MutexLock lock(_lock());
	Resource **entry = _map().getptr(p_path);
	if (entry == nullptr) {
		return false;
	}
	if ((*entry)->get_reference_count() == 0) {
		_purge_dying(p_path, *entry);
		return false;
	}
	return true;
}

Ref<Resource> ResourceCache::get_ref(const String &p_path) {
	MutexLock lock(_lock());
	Resource **entry = _map().getptr(p_path);
	if (entry == nullptr) {
		return Ref<Resource>();
	}
	Resource *resource = *entry;
	Ref<Resource> ref;
	// Fails once the count reached zero: the object is on its way out.
	ref.reset_from_pointer(resource);
	if (ref.is_null()) {
		_purge_dying(p_path, resource);
	}
	return ref;
}

void ResourceCache::get_cached_list(List<Ref<Resource>> &r_list) {
	MutexLock lock(_lock());
	LocalVector<String> dying;
	for (const KeyValue<String, Resource *> &E : _map()) {
		Ref<Resource> ref;
		ref.reset_from_pointer(E.value);
		if (ref.is_valid()) {
			r_list.push_back(ref);
		} else {
			E.value->path_cache = String();
			dying.push_back(E.key);
		}
	}
	for (const String &path : dying) {
		_map().erase(path);
	}
}

int ResourceCache::get_cached_count() {
	MutexLock lock(_lock());
	return int(_map().size());
}

void ResourceCache::clear() {
	MutexLock lock(_lock());
	HashMap<String, Resource *> &map = _map();
	if (map.is_empty()) {
		return;
	}
	const OS *os = OS::get_singleton();
	if (os && os->is_stdout_verbose()) {
		ERR_PRINT(vformat("%d resources still in use at exit.", int(map.size())));
		for (const KeyValue<String, Resource *> &E : map) {
			print_line(vformat("Resource still in use: %s (%s)", E.key, String(E.value->get_class_name())));
		}
	} else {
		ERR_PRINT(vformat("%d resources still in use at exit (run with --verbose for details).", int(map.size())));
	}
	// Assigning an empty map also gives the storage back.
	map = HashMap<String, Resource *>();
}
