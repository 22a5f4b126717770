#pragma once

// Turning a path into a live Resource. Format plug-ins (ResourceFormatLoader)
// say which paths they read; the static front end (ResourceLoader) localises
// and remaps the path, runs every load as a task (on the calling thread or on
// the worker pool), shares concurrent loads of one file, and settles the
// result with the resource cache.
//
// Lock order: the loader's task lock before the resource cache lock, never the
// reverse.

#include "core/io/resource.h"
#include "core/object/ref_counted.h"
#include "core/os/thread.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/variant/callable.h"

#include <condition_variable>

namespace ResourceLoaderConstants {
// How a load uses the resource cache; plain values, not flags.
enum CacheMode {
	CACHE_MODE_IGNORE = 0, // read anew, never cached; dependencies reuse
	CACHE_MODE_REUSE = 1, // join a running load, else take the cached object
	CACHE_MODE_REPLACE = 2, // read anew; the cached object takes the new contents
	CACHE_MODE_IGNORE_DEEP = 3, // as IGNORE, and the dependencies too
	CACHE_MODE_REPLACE_DEEP = 4, // as REPLACE, and the dependencies too
};
} // namespace ResourceLoaderConstants

// A file format the loader can read. Keeps no state between calls: every
// call builds what it needs, so one object serves all loading threads.
// Each overridable operation is first offered to an attached script as a
// method named after it with a leading underscore ("_load",
// "_recognize_path" ...); without one the built-in default runs.
class ResourceFormatLoader : public RefCounted {
	VXCLASS(ResourceFormatLoader, RefCounted);

protected:
	static void _bind_methods();

	// Calls the script method p_hook; false (r_ret untouched) when no
	// script instance answers it.
	bool _call_hook(const StringName &p_hook, const Variant **p_args, int p_argcount, Variant &r_ret) const;

public:
	typedef ResourceLoaderConstants::CacheMode CacheMode;

	virtual Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE);
	virtual bool exists(const String &p_path) const;
	virtual void get_recognized_extensions(List<String> *p_extensions) const;
	virtual void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const;
	virtual bool recognize_path(const String &p_path, const String &p_for_type = String()) const;
	virtual bool handles_type(const String &p_type) const;
	virtual void get_classes_used(const String &p_path, HashSet<StringName> *r_classes);
	virtual String get_resource_type(const String &p_path) const;
	virtual String get_resource_script_class(const String &p_path) const;
	virtual int64_t get_resource_uid(const String &p_path) const;
	virtual bool keeps_uid_in_file() const;
	virtual void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false);
	virtual Error rename_dependencies(const String &p_path, const HashMap<String, String> &p_map);
	virtual bool is_import_current(const String &) const { return true; }
	virtual bool is_imported(const String &) const { return false; }
	virtual int get_import_order(const String &) const { return 0; }
	virtual String get_import_group_path(const String &) const { return String(); }

	// Tests: the once-per-process report of a missing "_load" is re-armed.
	static void rearm_missing_load_report();
};

class ResourceLoader {
public:
	typedef ResourceLoaderConstants::CacheMode CacheMode;
	static constexpr int MAX_LOADERS = 64;
	// Deepest nesting of loads on one thread.
	static constexpr int MAX_LOAD_NESTING = 128;

	enum ThreadLoadStatus {
		THREAD_LOAD_INVALID_RESOURCE = 0,
		THREAD_LOAD_IN_PROGRESS = 1,
		THREAD_LOAD_FAILED = 2,
		THREAD_LOAD_LOADED = 3,
	};

	enum LoadThreadMode {
		LOAD_ON_CALLER_THREAD = 0,
		LOAD_ON_POOL_TASK = 1,
		LOAD_ON_POOL_SUBTASKS = 2,
	};

	struct LoadTaskRecord;

	// Keeps one load task alive; the task record goes with the last
	// reference.
	class LoadToken : public RefCounted {
		VXCLASS(LoadToken, RefCounted);

	public:
		String local_path;
		String user_path;
		int32_t user_count = 0;
		LoadTaskRecord *unregistered_task = nullptr;

		void release_task();
		~LoadToken() override;
	};

	struct ChangedConnection {
		Resource *source = nullptr;
		Callable callable;
		uint32_t flags = 0;
	};

	struct LoadTaskRecord {
		int64_t pool_task_id = 0;
		Thread::ID owner_thread_id = 0;
		int32_t claimed_thread_index = -1;
		// The thread whose stack runs the load (0 before the first claim):
		// pool indices are shared by every thread outside the pool, so the
		// wait-for chain follows threads by id.
		Thread::ID claimed_thread_id = 0;
		std::condition_variable *completion_condition = nullptr;
		uint32_t waiter_count = 0;
		// Runs promised (a token reference taken for each) and not ended.
		uint32_t pending_runs = 0;
		LoadToken *token = nullptr;
		String local_path;
		String type_hint;
		float progress = 0.0f;
		float max_reported_progress = 0.0f;
		uint64_t last_poll_frame = UINT64_MAX;
		ThreadLoadStatus status = THREAD_LOAD_IN_PROGRESS;
		CacheMode cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE;
		Error error = OK;
		Ref<Resource> resource;
		Vector<Ref<Resource>> retained_sources;
		LoadTaskRecord *outer_task = nullptr;
		HashSet<String> sub_tasks;
		bool awaited = false;
		bool needs_wait = true;
		bool progress_busy = false;
		bool use_sub_threads = false;
		bool claimed = false;
		bool result_seen = false;
		bool connections_forwarded = false;
		Vector<ChangedConnection> changed_connections;
	};

	typedef void (*LoadedCallback)(const Ref<Resource> &p_resource, const String &p_path);
	typedef void (*DependencyErrorHook)(const String &p_path, const String &p_dependency, const String &p_type);
	typedef void (*LoadErrorHook)(const String &p_message);

private:
	static Ref<ResourceFormatLoader> loaders[MAX_LOADERS];
	static int32_t loader_count;
	static bool abort_on_missing_resources;
	static bool create_missing_when_class_absent;
	static LoadedCallback loaded_callback;
	static DependencyErrorHook dependency_error_hook;
	static LoadErrorHook load_error_hook;

	static thread_local int32_t load_nesting;
	static thread_local HashMap<int32_t, HashMap<String, Ref<Resource>>> *ref_overrides;
	static thread_local LoadTaskRecord *current_task;
	static thread_local bool skip_connect_wait;

	static HashMap<String, LoadTaskRecord> thread_load_tasks;
	static HashMap<String, LoadToken *> user_tokens;
	// What each thread's innermost frame waits for. A thread that runs a
	// load, even one it took up while a wait further down its stack yielded,
	// has no entry: it is making progress, and no circle passes through it.
	struct ThreadWait {
		LoadTaskRecord *task = nullptr;
		int32_t pool_index = -1;
	};
	static HashMap<Thread::ID, ThreadWait> waiting_threads;
	static Vector<int64_t> yielded_task_ids;
	static bool clearing_tasks;

	friend class LoadToken;
	friend class ResourceLoaderTaskLock;

	static void _run_load_task(void *p_record);
	static void _apply_cache_policy(LoadTaskRecord &p_task, Ref<Resource> p_resource, bool p_translation_remapped, bool p_result_seen, bool p_delivered_before);
	enum WaitChain {
		WAIT_CHAIN_OPEN, // the awaited load's thread runs, or its wait is over
		WAIT_CHAIN_BLOCKED, // it waits, but not in a circle through the caller
		WAIT_CHAIN_CYCLE, // the chain comes back to the caller
	};
	static WaitChain _walk_wait_chain(const LoadTaskRecord &p_task, Thread::ID p_me, LocalVector<int32_t> &r_chain, int32_t &r_last_claimer);
	static void _notify_yielded_tasks();
	static void _make_changed_connections(LoadTaskRecord &p_task);
	static float _task_progress(const String &p_local_path);
	static bool _resolve_uid_text(const String &p_text, String &r_path);

public:
	// Registry.
	static void add_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader, bool p_at_front = false);
	static void remove_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader);
	static int get_loader_count() { return loader_count; }
	static Ref<ResourceFormatLoader> get_loader(int p_index);
	static bool add_custom_resource_format_loader(const String &p_script_path);
	static void add_script_loader_if_missing(const String &p_script_path);
	static void register_script_class_loaders();
	static void unregister_script_class_loaders();
	static void on_core_init() {}
	static void on_core_shutdown() {}

	// Loading.
	static Ref<Resource> load(const String &p_path, const String &p_type_hint = String(), CacheMode p_cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE, Error *r_error = nullptr);
	static Ref<Resource> _load(const String &p_path, const String &p_original_path, const String &p_type_hint, CacheMode p_cache_mode, Error *r_error, bool p_use_sub_threads, float *r_progress);

	// Load tasks.
	static Ref<LoadToken> _load_start(const String &p_path, const String &p_type_hint, LoadThreadMode p_thread_mode, CacheMode p_cache_mode, bool p_for_user = false);
	static Ref<Resource> _load_complete_inner(LoadToken &p_token, Error *r_error);
	static Ref<Resource> _load_complete_locking(LoadToken &p_token, Error *r_error);
	static void clear_load_tasks();
	static bool is_clearing_tasks();

	// Script-facing threaded requests.
	static Error load_threaded_request(const String &p_path, const String &p_type_hint = String(), bool p_use_sub_threads = false, CacheMode p_cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE);
	static ThreadLoadStatus load_threaded_get_status(const String &p_path, float *r_progress = nullptr);
	static Ref<Resource> load_threaded_get(const String &p_path, Error *r_error = nullptr);

	// "changed" connections made while a load runs off the main thread.
	static bool is_within_load();
	static void connect_changed_during_load(Resource *p_source, const Callable &p_callable, uint32_t p_flags);
	static void disconnect_changed_during_load(Resource *p_source, const Callable &p_callable);
	static void emit_changed_during_load(Resource *p_source);
	static void set_skip_connect_wait(bool p_skip) { skip_connect_wait = p_skip; }

	// Queries.
	static bool exists(const String &p_path, const String &p_type_hint = String());
	static String get_resource_type(const String &p_path);
	static String get_resource_script_class(const String &p_path);
	static int64_t get_resource_uid(const String &p_path);
	static void get_classes_used(const String &p_path, HashSet<StringName> *r_classes);
	static void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false);
	static Error rename_dependencies(const String &p_path, const HashMap<String, String> &p_map);
	static void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions);
	static bool is_import_current(const String &p_path);
	static bool is_imported(const String &p_path);
	static String get_import_group_path(const String &p_path);

	// Paths.
	static String _localize_load_path(const String &p_path);
	static String _path_remap(const String &p_path, bool *r_translation_remapped = nullptr);
	static String remap_path(const String &p_path) { return _path_remap(p_path); }
	static String import_remap_path(const String &p_path);
	static PackedStringArray list_directory(const String &p_directory);
	static bool needs_uid_file(const String &p_path);

	// Translation remaps: path -> "replacement:locale" entries. The locale
	// source and the locale score come from the translation layer through
	// the two hooks; while no locale hook is installed the table is not
	// consulted.
	static String (*translation_locale_func)();
	static int (*translation_locale_score_func)(const String &p_locale_a, const String &p_locale_b);
	static void set_translation_remaps(const Dictionary &p_remaps);
	static void clear_translation_remap_table();
	static void reload_translation_remapped_resources();

	// Reference overrides between nested loads on one thread.
	static Ref<Resource> get_ref_override(const String &p_path);
	static Ref<Resource> ensure_resource_ref_override_for_outer_load(const String &p_path, const String &p_res_type);

	// Switches and hooks.
	static void set_abort_on_missing_resources(bool p_abort) { abort_on_missing_resources = p_abort; }
	static bool get_abort_on_missing_resources() { return abort_on_missing_resources; }
	static void set_create_missing_when_class_absent(bool p_create) { create_missing_when_class_absent = p_create; }
	static bool is_creating_missing_when_class_absent() { return create_missing_when_class_absent; }
	static void set_loaded_callback(LoadedCallback p_callback) { loaded_callback = p_callback; }
	static void set_dependency_error_hook(DependencyErrorHook p_hook) { dependency_error_hook = p_hook; }
	static void set_load_error_hook(LoadErrorHook p_hook) { load_error_hook = p_hook; }
	static void report_dependency_error(const String &p_path, const String &p_dependency, const String &p_type);
	static void report_load_error(const String &p_message);
	static void _dependency_error_trampoline(const String &p_path, const String &p_dependency, const String &p_type);
	static void _load_error_trampoline(const String &p_message);

	static int32_t get_load_nesting() { return load_nesting; }
};

