#pragma once

// The base class of every data object the engine loads, saves, shares and
// duplicates, and the process-wide cache that makes one path mean one live
// object.
//
// A resource registered under a path (set_path) is found again through
// ResourceCache; the cache holds plain pointers and never keeps a resource
// alive. "changed" tells dependants that the resource's data moved; a burst
// of changes can be folded into one notification by blocking emission.

#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/rid.h"
#include "core/templates/self_list.h"

class Resource;

// Resources as hash keys by identity (the duplication and scene remap maps).
struct ResourceRefHasher {
	template <typename T>
	static _FORCE_INLINE_ uint32_t hash(const T &p_ref) {
		return hash_one_uint64(uint64_t(reinterpret_cast<uintptr_t>(p_ref.ptr())));
	}
};

// What the resource loader supplies to resources. The loader sits beside
// this file and installs its functions at start-up; until then each slot is
// null and the behaviour is that of a process without a loader (no load is
// running on any thread, nothing can be reloaded).
struct ResourceLoaderHooks {
	// True when the calling thread is inside a resource load.
	static inline bool (*is_thread_loading)() = nullptr;
	// Routes "changed" work of a loader thread to the running load task.
	static inline void (*emit_changed_during_load)(Resource *p_resource) = nullptr;
	static inline void (*connect_changed_during_load)(Resource *p_resource, const Callable &p_callable, uint32_t p_flags) = nullptr;
	static inline void (*disconnect_changed_during_load)(Resource *p_resource, const Callable &p_callable) = nullptr;
	// The loader's path remapping, then a load with the given type hint and
	// cache mode; used by reload_from_path.
	static inline String (*remap_path)(const String &p_path) = nullptr;
	static inline Ref<Resource> (*load)(const String &p_path, const String &p_type_hint, int p_cache_mode) = nullptr;
};

class Resource : public RefCounted {
	VXCLASS(Resource, RefCounted);

public:
	enum DeepDuplicateMode {
		DEEP_DUPLICATE_NONE = 0,
		DEEP_DUPLICATE_INTERNAL = 1,
		DEEP_DUPLICATE_ALL = 2,
		// Not a script constant: bounds the argument and marks a copy made
		// for a scene instance.
		RESOURCE_DEEP_DUPLICATE_MAX = 3,
	};

	// One duplication: how deep, which sub-resources, and the scene instance
	// a local copy is made for (the scene layer's Node, kept as an Object
	// because scenes sit above core).
	struct DuplicateRequest {
		bool deep = false;
		int subres_mode = DEEP_DUPLICATE_INTERNAL;
		Object *local_scene = nullptr;
	};

	typedef HashMap<Ref<Resource>, Ref<Resource>, ResourceRefHasher> DuplicateRemap;

private:
	enum ChangedEmission : uint32_t {
		EMISSION_UNBLOCKED = 0,
		EMISSION_BLOCKED = 1,
		EMISSION_PENDING = 2,
	};

	String name;
	String path_cache;
	String scene_unique_id;
	ChangedEmission emission_state = EMISSION_UNBLOCKED;
	bool local_to_scene = false;
	Object *local_scene = nullptr;
	SelfList<Resource> remapped_list;

	friend class ResourceCache;

	// Runs a hook a script may implement; false when nothing answered.
	bool _call_hook(const StringName &p_name, const Variant **p_args, int p_argcount, Variant *r_ret);

	void _set_path_bind(const String &p_path) { set_path(p_path, false); }
	void _take_over_path(const String &p_path) { set_path(p_path, true); }
	Object *_get_local_scene_bind() const { return local_scene; }
	Ref<Resource> _duplicate_bind(bool p_deep) const { return duplicate(p_deep); }
	Ref<Resource> _duplicate_deep_bind(int p_mode) const { return duplicate_deep(DeepDuplicateMode(p_mode)); }
	Error _copy_from_bind(const Ref<Resource> &p_resource) { return copy_from(p_resource); }

	// Duplication internals (resource_duplicate.cpp).
	static Variant _duplicate_value(const Variant &p_value, const DuplicateRequest &p_request, uint32_t p_usage, int p_depth);
	static void _collect_sub_resources(const Variant &p_value, HashMap<Resource *, bool> &r_found, int p_depth);

protected:
	static void _bind_methods();

public:
	// The text form: "<name> (<path>):" before the default object form.
	String to_string_default() const override;

	virtual String base_extension() const { return "res"; }
	virtual void notify_path_changed() {}
	virtual void reset_for_local_scene() {}
	virtual Ref<Resource> _duplicate(const DuplicateRequest &p_request) const;
	virtual bool editor_can_reload_from_file() { return true; }
	virtual void reset_state();
	virtual Error copy_from(const Ref<Resource> &p_resource);
	virtual void reload_from_path();
	virtual void set_path(const String &p_path, bool p_take_over = false);
	virtual void set_path_cache(const String &p_path);
	virtual void setup_local_to_scene();
	virtual RID get_rid() const;

	void emit_changed();
	void connect_changed(const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect_changed(const Callable &p_callable);
	void block_changed_emission();
	void unblock_changed_emission();

	void set_name(const String &p_name);
	String get_name() const { return name; }

	String get_path() const { return path_cache; }
	void take_over_path(const String &p_path) { set_path(p_path, true); }
	bool is_built_in() const;

	void set_scene_unique_id(const String &p_id);
	String get_scene_unique_id() const { return scene_unique_id; }
	// Five characters from 'a'-'y' and '0'-'8', from a per-thread generator.
	static String generate_scene_unique_id();
	// Makes the ids generated next on this thread reproducible; 0 re-seeds
	// from the clock on the next generation.
	static void seed_scene_unique_id_generator(uint32_t p_seed);

	void set_local_to_scene(bool p_enable) { local_to_scene = p_enable; }
	bool is_local_to_scene() const { return local_to_scene; }
	Object *get_local_scene() const { return local_scene; }

	// Membership in the list of resources reloaded when the locale changes.
	void set_translation_remapped(bool p_remapped);
	bool is_translation_remapped() const { return remapped_list.in_list(); }
	// The translation-remapped resources; read and change only while holding
	// ResourceCache's lock.
	static SelfList<Resource>::List &get_translation_remapped_list();

	void request_configuration_warning_update();

	void set_id_for_path(const String &, const String &) {}
	String get_id_for_path(const String &) const { return String(); }

	// Copies (resource_duplicate.cpp).
	Ref<Resource> duplicate(bool p_deep = false) const;
	Ref<Resource> duplicate_deep(DeepDuplicateMode p_deep_subresources_mode = DEEP_DUPLICATE_INTERNAL) const;
	Ref<Resource> duplicate_for_scene_instance(Object *p_scene, DuplicateRemap &r_remap) const;
	void attach_to_scene_instance(Object *p_scene, DuplicateRemap &r_remap);
	// The entries used by Variant duplication for a value holding a resource.
	Ref<Resource> duplicate_for_variant(bool p_deep, int p_mode, int p_depth) const;
	static void end_variant_duplication();

	Resource();
	~Resource() override;
};

// The process-wide map from path to the live resource registered under it.
// Every operation takes one recursive lock, which also guards the list of
// translation-remapped resources; the loader takes it around its own
// check-then-register sequences.
class ResourceCache {
	friend class Resource;

	static Mutex &_lock();
	static HashMap<String, Resource *> &_map();
	// Drops an entry whose resource is being destroyed (count already zero).
	static void _purge_dying(const String &p_path, Resource *p_resource);

public:
	static Mutex &get_lock() { return _lock(); }

	static bool has(const String &p_path);
	static Ref<Resource> get_ref(const String &p_path);
	static void get_cached_list(List<Ref<Resource>> &r_list);
	static int get_cached_count();
	// Reports the resources still registered (leaks) and empties the map;
	// called once at exit.
	static void clear();
};
