#pragma once

// The class registry: one entry per registered class, keyed by its name,
// linked to its parent and to its type record. Queries share a reader lock;
// registration takes the writer lock. A thread that holds the lock passes
// through nested requests.

#include "core/object/object.h"
#include "core/templates/hash_map.h"

#include <shared_mutex>

class ClassDB {
public:
	enum APIType {
		API_CORE,
		API_EDITOR,
		API_EXTENSION,
		API_EDITOR_EXTENSION,
		API_NONE,
	};

	struct ClassEntry {
		APIType api = API_NONE;
		ClassEntry *parent_entry = nullptr;
		const void *class_tag = nullptr;
		VXType *vxtype = nullptr;
		bool disabled = false;
		bool exposed = false;
		bool reloadable = false;
		bool is_virtual = false;
		bool is_runtime = false;
		Object *(*creation_func)(bool p_notify_postinitialize) = nullptr;
	};

	class Locker {
	public:
		enum State {
			NONE,
			READ,
			WRITE,
		};

		class Lock {
			State state = NONE;

		public:
			explicit Lock(State p_state);
			~Lock();
			void release();
			Lock(const Lock &) = delete;
			Lock &operator=(const Lock &) = delete;
		};
	};

private:
	static HashMap<StringName, ClassEntry> &_classes();
	static std::shared_mutex &_lock();
	static APIType registration_api;

	template <typename T>
	static Object *_create_standard(bool p_notify_postinitialize) {
		T *obj = ::new (MemnewTag{}) T;
		if (p_notify_postinitialize) {
			obj->postinitialize();
		} else {
			obj->bind_class_record();
		}
		return obj;
	}

	template <typename T>
	static void _register(bool p_creatable, bool p_exposed) {
		Locker::Lock lock(Locker::WRITE);
		T::initialize_class();
		ClassEntry *t = _classes().getptr(T::get_class_static());
		ERR_FAIL_NULL(t);
		t->class_tag = T::get_class_ptr_static();
		t->api = registration_api;
		t->exposed = p_exposed;
		if (p_creatable) {
			t->creation_func = &_create_standard<T>;
			t->is_virtual = false;
		}
	}

	static Object *_instantiate_internal(const StringName &p_class, bool p_notify_postinitialize, bool p_exposed_only);

public:
	static void _add_class(VXType &p_type, const VXType *p_super_type);

	template <typename T>
	static void register_class() { _register<T>(true, true); }
	template <typename T>
	static void register_abstract_class() { _register<T>(false, true); }
	template <typename T>
	static void register_internal_class() { _register<T>(true, false); }

	static void set_registration_api(APIType p_api) { registration_api = p_api; }
	static APIType get_registration_api() { return registration_api; }

	static bool class_exists(const StringName &p_class);
	static StringName get_parent_class(const StringName &p_class);
	static StringName get_parent_class_quiet(const StringName &p_class);
	static bool is_parent_class(const StringName &p_class, const StringName &p_inherits);
	static const VXType *get_vxtype(const StringName &p_class);
	static APIType get_api_type(const StringName &p_class);
	static bool is_class_exposed(const StringName &p_class);
	static bool can_instantiate(const StringName &p_class);

	static Object *instantiate(const StringName &p_class);
	static Object *instantiate_unexposed(const StringName &p_class);

	// Unlocked forms for callers that already hold the lock.
	static bool _is_parent_class(const StringName &p_class, const StringName &p_inherits);
	static StringName _get_parent_class(const StringName &p_class);

	static void cleanup();
};
