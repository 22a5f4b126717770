#include "core/io/resource_loader.h"

#include "core/io/resource_loader_uid.h"
#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/object/worker_thread_pool.h"
#include "core/object/message_queue.h"
#include "core/object/script_instance.h"
#include "core/string/print_string.h"

Ref<ResourceFormatLoader> ResourceLoader::loaders[ResourceLoader::MAX_LOADERS];
int32_t ResourceLoader::loader_count = 0;
bool ResourceLoader::abort_on_missing_resources = true;
bool ResourceLoader::create_missing_when_class_absent = false;
ResourceLoader::LoadedCallback ResourceLoader::loaded_callback = nullptr;
ResourceLoader::DependencyErrorHook ResourceLoader::dependency_error_hook = nullptr;
ResourceLoader::LoadErrorHook ResourceLoader::load_error_hook = nullptr;

thread_local int32_t ResourceLoader::load_nesting = 0;
thread_local HashMap<int32_t, HashMap<String, Ref<Resource>>> *ResourceLoader::ref_overrides = nullptr;

namespace {
// The per-thread override maps live as long as their thread; a plain
// thread_local map would be destroyed after the engine's allocator checks
// on the main thread, so it is made on first use and freed at thread exit.
struct RefOverridesOwner {
	HashMap<int32_t, HashMap<String, Ref<Resource>>> *maps = nullptr;
	~RefOverridesOwner() {
		if (maps) {
			memdelete(maps);
		}
	}
};
thread_local RefOverridesOwner ref_overrides_owner;
} // namespace

// Registry.

void ResourceLoader::add_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader, bool p_at_front) {
	ERR_FAIL_COND(p_format_loader.is_null());
	ERR_FAIL_COND(loader_count >= MAX_LOADERS);
	if (p_at_front) {
		for (int i = loader_count; i > 0; i--) {
			loaders[i] = loaders[i - 1];
		}
		loaders[0] = p_format_loader;
	} else {
		loaders[loader_count] = p_format_loader;
	}
	loader_count++;
}

void ResourceLoader::remove_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader) {
	ERR_FAIL_COND(p_format_loader.is_null());
	int i = 0;
	for (; i < loader_count; i++) {
		if (loaders[i] == p_format_loader) {
			break;
		}
	}
	ERR_FAIL_COND(i >= loader_count);
	for (; i < loader_count - 1; i++) {
		loaders[i] = loaders[i + 1];
	}
	loaders[loader_count - 1].unref();
	loader_count--;
}

Ref<ResourceFormatLoader> ResourceLoader::get_loader(int p_index) {
	ERR_FAIL_INDEX_V(p_index, loader_count, Ref<ResourceFormatLoader>());
	return loaders[p_index];
}

void ResourceLoader::unregister_script_class_loaders() {
	// Collected first: removing closes up the table under the walk.
	LocalVector<Ref<ResourceFormatLoader>> scripted;
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->get_script_instance()) {
			scripted.push_back(loaders[i]);
		}
	}
	for (const Ref<ResourceFormatLoader> &loader : scripted) {
		remove_resource_format_loader(loader);
	}
}

// Paths.

String ResourceLoader::_localize_load_path(const String &p_path) {
	String uid_path;
	if (resource_loader_uid_text_to_path(p_path, uid_path)) {
		return uid_path;
	}
	if (p_path.find("://") == -1 && p_path.is_relative_path()) {
		return "res://" + p_path;
	}
	// Without a project folder an absolute path keeps its simplified form.
	return p_path.simplify_path();
}

// One pass over the format loaders for a path already localised and
// remapped.
Ref<Resource> ResourceLoader::_load(const String &p_path, const String &p_original_path, const String &p_type_hint, CacheMode p_cache_mode, Error *r_error, bool p_use_sub_threads, float *r_progress) {
	const String original_path = p_original_path.is_empty() ? p_path : p_original_path;
	// Import and remap files may name each other in a circle; each step
	// nests one level, so the depth bounds the circle.
	if (load_nesting >= MAX_LOAD_NESTING) {
		if (r_error) {
			*r_error = ERR_CYCLIC_LINK;
		}
		ERR_FAIL_V_MSG(Ref<Resource>(), vformat("Resource loads nested more than %d levels deep at '%s'.", MAX_LOAD_NESTING, p_path));
	}
	load_nesting++;
	if (is_print_verbose_enabled()) {
		print_line(vformat("Loading resource: %s remapped: %s", p_path, _path_remap(p_path)));
	}

	bool found = false;
	Ref<Resource> res;
	for (int i = 0; i < loader_count; i++) {
		if (!loaders[i]->recognize_path(p_path, p_type_hint)) {
			continue;
		}
		found = true;
		res = loaders[i]->load(p_path, original_path, r_error, p_use_sub_threads, r_progress, p_cache_mode);
		if (res.is_valid()) {
			break;
		}
	}

	if (ref_overrides) {
		ref_overrides->erase(load_nesting);
	}
	load_nesting--;

	if (res.is_valid()) {
		return res;
	}
	if (is_print_verbose_enabled()) {
		print_line(vformat("Failed loading resource: %s", p_path));
	}
	ERR_FAIL_COND_V_MSG(found, Ref<Resource>(), vformat("Failed loading resource: %s.", p_path));
	if (r_error) {
		*r_error = ERR_FILE_UNRECOGNIZED;
	}
	ERR_FAIL_V_MSG(Ref<Resource>(), vformat("No loader found for resource: %s (expected type: %s)", p_path, p_type_hint.is_empty() ? String("unknown") : p_type_hint));
}

Ref<Resource> ResourceLoader::load(const String &p_path, const String &p_type_hint, CacheMode p_cache_mode, Error *r_error) {
	if (r_error) {
		*r_error = OK;
	}
	const WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	const LoadThreadMode mode = (pool && pool->get_caller_task_id() != WorkerThreadPool::INVALID_TASK_ID) ? LOAD_ON_POOL_TASK : LOAD_ON_CALLER_THREAD;
	Ref<LoadToken> token = _load_start(p_path, p_type_hint, mode, p_cache_mode);
	if (token.is_null()) {
		if (r_error) {
			*r_error = FAILED;
		}
		return Ref<Resource>();
	}
	return _load_complete_locking(*token.ptr(), r_error);
}

// Queries.

bool ResourceLoader::exists(const String &p_path, const String &p_type_hint) {
	const String local_path = _localize_load_path(p_path);
	if (ResourceCache::has(local_path)) {
		return true;
	}
	const String path = _path_remap(local_path);
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(path, p_type_hint) && loaders[i]->exists(path)) {
			return true;
		}
	}
	return false;
}

String ResourceLoader::get_resource_type(const String &p_path) {
	const String local_path = _localize_load_path(p_path);
	for (int i = 0; i < loader_count; i++) {
		const String type = loaders[i]->get_resource_type(local_path);
		if (!type.is_empty()) {
			return type;
		}
	}
	return String();
}

String ResourceLoader::get_resource_script_class(const String &p_path) {
	const String local_path = _localize_load_path(p_path);
	for (int i = 0; i < loader_count; i++) {
		const String script_class = loaders[i]->get_resource_script_class(local_path);
		if (!script_class.is_empty()) {
			return script_class;
		}
	}
	return String();
}

int64_t ResourceLoader::get_resource_uid(const String &p_path) {
	return resource_loader_uid_for_path(_localize_load_path(p_path));
}

void ResourceLoader::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	const String local_path = _localize_load_path(p_path);
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(local_path)) {
			loaders[i]->get_classes_used(p_path, r_classes);
			return;
		}
	}
}

void ResourceLoader::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	const String path = _path_remap(_localize_load_path(p_path));
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(path)) {
			loaders[i]->get_dependencies(path, p_dependencies, p_add_types);
		}
	}
}

Error ResourceLoader::rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) {
	const String path = _path_remap(_localize_load_path(p_path));
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(path)) {
			return loaders[i]->rename_dependencies(path, p_map);
		}
	}
	return OK;
}

void ResourceLoader::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) {
	for (int i = 0; i < loader_count; i++) {
		loaders[i]->get_recognized_extensions_for_type(p_type, p_extensions);
	}
}

bool ResourceLoader::is_import_current(const String &p_path) {
	const String path = _path_remap(_localize_load_path(p_path));
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(path)) {
			return loaders[i]->is_import_current(p_path);
		}
	}
	return false;
}

bool ResourceLoader::is_imported(const String &p_path) {
	const String path = _path_remap(_localize_load_path(p_path));
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(path)) {
			return loaders[i]->is_imported(p_path);
		}
	}
	return false;
}

String ResourceLoader::get_import_group_path(const String &p_path) {
	const String path = _path_remap(_localize_load_path(p_path));
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(path)) {
			return loaders[i]->get_import_group_path(p_path);
		}
	}
	return String();
}

// Reference overrides.

Ref<Resource> ResourceLoader::get_ref_override(const String &p_path) {
	if (!ref_overrides) {
		return Ref<Resource>();
	}
	HashMap<int32_t, HashMap<String, Ref<Resource>>>::Iterator depth = ref_overrides->find(load_nesting);
	if (!depth) {
		return Ref<Resource>();
	}
	HashMap<String, Ref<Resource>>::Iterator entry = depth->value.find(p_path);
	return entry ? entry->value : Ref<Resource>();
}

Ref<Resource> ResourceLoader::ensure_resource_ref_override_for_outer_load(const String &p_path, const String &p_res_type) {
	ERR_FAIL_COND_V(load_nesting == 0, Ref<Resource>());
	const String local_path = _localize_load_path(p_path);
	if (!ref_overrides) {
		ref_overrides = memnew((HashMap<int32_t, HashMap<String, Ref<Resource>>>));
		ref_overrides_owner.maps = ref_overrides;
	}
	HashMap<String, Ref<Resource>> &overrides = (*ref_overrides)[load_nesting - 1];
	HashMap<String, Ref<Resource>>::Iterator entry = overrides.find(local_path);
	if (entry) {
		return entry->value;
	}
	Object *obj = ClassDB::instantiate(p_res_type);
	ERR_FAIL_NULL_V(obj, Ref<Resource>());
	Resource *res = Object_cast<Resource>(obj);
	if (!res) {
		memdelete(obj);
		ERR_FAIL_V(Ref<Resource>());
	}
	Ref<Resource> ref(res);
	overrides[local_path] = ref;
	return ref;
}

// Hooks.

void ResourceLoader::_dependency_error_trampoline(const String &p_path, const String &p_dependency, const String &p_type) {
	if (dependency_error_hook) {
		dependency_error_hook(p_path, p_dependency, p_type);
	}
}

void ResourceLoader::_load_error_trampoline(const String &p_message) {
	if (load_error_hook) {
		load_error_hook(p_message);
	}
}

void ResourceLoader::report_dependency_error(const String &p_path, const String &p_dependency, const String &p_type) {
	if (!dependency_error_hook) {
		return;
	}
	if (Thread::is_main_thread()) {
		dependency_error_hook(p_path, p_dependency, p_type);
		return;
	}
	CallQueue *queue = MessageQueue::get_main_queue();
	ERR_FAIL_NULL(queue);
	queue->push_callable(callable_mp_static(&ResourceLoader::_dependency_error_trampoline), p_path, p_dependency, p_type);
}

void ResourceLoader::report_load_error(const String &p_message) {
	if (!load_error_hook) {
		return;
	}
	// Always deferred: the hook runs on the main thread, after the load.
	CallQueue *queue = MessageQueue::get_main_queue();
	ERR_FAIL_NULL(queue);
	queue->push_callable(callable_mp_static(&ResourceLoader::_load_error_trampoline), p_message);
}
