#pragma once

// The root of every script-visible class: identity in the object database,
// construction and deletion steps, notification dispatch and class queries.
// Properties, signals, method binding and script attachment grow on top of
// this kernel.

#include "core/object/object_id.h"
#include "core/object/vxtype.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <atomic>
#include <mutex>

// Class boilerplate: type record, one-time registration and the notification
// chains. Every class derived from Object declares it first.
#define VXCLASS(m_class, m_inherits)                                                                           \
public:                                                                                                        \
	typedef m_class self_type;                                                                                 \
	typedef m_inherits super_type;                                                                             \
	static VXType &get_static_vxtype() {                                                                       \
		static VXType *record = nullptr;                                                                       \
		static std::atomic<bool> created = false;                                                              \
		static std::mutex lock;                                                                                \
		if (likely(created.load(std::memory_order_acquire))) {                                                 \
			return *record;                                                                                    \
		}                                                                                                      \
		std::lock_guard<std::mutex> guard(lock);                                                               \
		if (!created.load(std::memory_order_relaxed)) {                                                        \
			record = memnew(VXType(&m_inherits::get_static_vxtype(), StringName(#m_class)));                   \
			VXType::add_to_cleanup_list(&record);                                                              \
			created.store(true, std::memory_order_release);                                                    \
		}                                                                                                      \
		return *record;                                                                                        \
	}                                                                                                          \
	virtual const VXType &get_vxtype() const override { return get_static_vxtype(); }                         \
	static const StringName &get_class_static() { return get_static_vxtype().get_name(); }                    \
	static const void *get_class_ptr_static() {                                                                \
		static int ptr;                                                                                        \
		return &ptr;                                                                                           \
	}                                                                                                          \
	virtual bool matches_class_tag(const void *p_tag) const override { return p_tag == get_class_ptr_static(); } \
	static void initialize_class() {                                                                           \
		static std::atomic<bool> initialized = false;                                                          \
		static std::recursive_mutex lock;                                                                      \
		if (likely(initialized.load(std::memory_order_acquire))) {                                             \
			return;                                                                                            \
		}                                                                                                      \
		std::lock_guard<std::recursive_mutex> guard(lock);                                                     \
		if (initialized.load(std::memory_order_relaxed)) {                                                     \
			return;                                                                                            \
		}                                                                                                      \
		m_inherits::initialize_class();                                                                        \
		object_register_class(get_static_vxtype(), &m_inherits::get_static_vxtype());                          \
		get_static_vxtype().initialize();                                                                      \
		if (m_class::_get_bind_methods() != m_inherits::_get_bind_methods()) {                                 \
			_bind_methods();                                                                                   \
		}                                                                                                      \
		initialized.store(true, std::memory_order_release);                                                    \
	}                                                                                                          \
                                                                                                               \
protected:                                                                                                     \
	virtual void initialize_class_chain() override { initialize_class(); }                                     \
	static void (*_get_bind_methods())() { return &m_class::_bind_methods; }                                   \
	static void (m_class::*_get_notification())(int) { return &m_class::_notification; }                       \
	virtual void notification_chain_forward(int p_what) override {                                            \
		m_inherits::notification_chain_forward(p_what);                                                        \
		if (m_class::_get_notification() != m_inherits::_get_notification()) {                                 \
			_notification(p_what);                                                                             \
		}                                                                                                      \
	}                                                                                                          \
	virtual void notification_chain_backward(int p_what) override {                                           \
		if (m_class::_get_notification() != m_inherits::_get_notification()) {                                 \
			_notification(p_what);                                                                             \
		}                                                                                                      \
		m_inherits::notification_chain_backward(p_what);                                                       \
	}                                                                                                          \
                                                                                                               \
private:

class ClassDB;

// Enters a class into the registry (ClassDB::_add_class).
void object_register_class(VXType &p_type, const VXType *p_super_type);

class Object {
	friend class ClassDB;
	friend class ObjectDB;

public:
	enum {
		NOTIFICATION_POSTINITIALIZE = 0,
		NOTIFICATION_PREDELETE = 1,
		NOTIFICATION_EXTENSION_RELOADED = 2,
		NOTIFICATION_PREDELETE_FINAL = 3,
	};

	// Ancestry bits: common base classes answer type tests without the registry.
	enum AncestralClass : uint32_t {
		CLASS_REF_COUNTED = 1 << 0,
		CLASS_NODE = 1 << 1,
		CLASS_RESOURCE = 1 << 2,
		CLASS_SCRIPT = 1 << 3,
		CLASS_CANVAS_ITEM = 1 << 4,
		CLASS_CONTROL = 1 << 5,
		CLASS_NODE_2D = 1 << 6,
		CLASS_COLLISION_OBJECT_2D = 1 << 7,
		CLASS_AREA_2D = 1 << 8,
		CLASS_NODE_3D = 1 << 9,
		CLASS_VISUAL_INSTANCE_3D = 1 << 10,
		CLASS_GEOMETRY_INSTANCE_3D = 1 << 11,
		CLASS_COLLISION_OBJECT_3D = 1 << 12,
		CLASS_PHYSICS_BODY_3D = 1 << 13,
		CLASS_MESH_INSTANCE_3D = 1 << 14,
	};

private:
	ObjectID object_id;
	uint32_t ancestry : 15;
	uint32_t signals_blocked : 1;
	uint32_t deletion_allowed : 1;
	uint32_t deletion_queued : 1;
	mutable const VXType *vxtype_cache = nullptr;
	// The attached script, held as a value until script attachment is built.
	Variant script;

	void _construct_object(bool p_reference);

protected:
	// Set by the constructors of the classes that own an ancestry bit.
	_FORCE_INLINE_ void _define_ancestry(AncestralClass p_class) { ancestry |= p_class; }

	static void _bind_methods() {}
	static void (*_get_bind_methods())() { return &Object::_bind_methods; }
	void _notification(int) {}
	static void (Object::*_get_notification())(int) { return &Object::_notification; }

	virtual void initialize_class_chain() { initialize_class(); }
	virtual void notification_chain_forward(int) {}
	virtual void notification_chain_backward(int) {}

	explicit Object(bool p_reference);

public:
	typedef Object self_type;

	static VXType &get_static_vxtype();
	virtual const VXType &get_vxtype() const { return get_static_vxtype(); }
	static const StringName &get_class_static() { return get_static_vxtype().get_name(); }
	static const void *get_class_ptr_static() {
		static int ptr;
		return &ptr;
	}
	virtual bool matches_class_tag(const void *p_tag) const { return p_tag == get_class_ptr_static(); }
	static void initialize_class();

	// Life cycle.
	void postinitialize();
	void bind_class_record();
	void send_postinitialize();
	bool predelete();
	void cancel_free() { deletion_allowed = false; }
	bool is_queued_for_deletion() const { return deletion_queued; }
	void set_queued_for_deletion(bool p_queued) { deletion_queued = p_queued; }
	void leave_object_db();

	_FORCE_INLINE_ ObjectID get_instance_id() const { return object_id; }
	_FORCE_INLINE_ bool is_ref_counted() const { return ancestry & CLASS_REF_COUNTED; }
	_FORCE_INLINE_ bool has_ancestry(AncestralClass p_class) const { return ancestry & p_class; }

	void set_block_signals(bool p_block) { signals_blocked = p_block; }
	bool is_blocking_signals() const { return signals_blocked; }

	void notification(int p_what, bool p_reversed = false);

	// Class identity.
	const StringName &get_class_name() const;
	String get_class() const;
	bool is_class(const StringName &p_class) const;
	bool is_class(const String &p_class) const;

	// Text form; classes may override the default "<Class#id>".
	String to_string();
	virtual String to_string_default() const;

	// Script attachment (held as a value for now).
	void set_script(const Variant &p_script) { script = p_script; }
	Variant get_script() const { return script; }

	// Calls by name. Method binding is not part of the kernel: classes answer
	// through call_by_name and has_method_by_name until it is.
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	bool has_method(const StringName &p_method) const;
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const;
	Variant get(const StringName &p_name, bool *r_valid = nullptr) const;

	// Signals (the connection machinery grows in its own unit).
	Error connect(const StringName &p_signal, const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect(const StringName &p_signal, const Callable &p_callable);
	bool is_connected(const StringName &p_signal, const Callable &p_callable) const;
	bool has_connections(const StringName &p_signal) const;
	Error emit_signalp(const StringName &p_name, const Variant **p_args, int p_argcount);

	Object();
	virtual ~Object();

protected:
	virtual Variant call_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	virtual bool has_method_by_name(const StringName &p_method) const;
	virtual int get_method_argument_count_by_name(const StringName &p_method, bool *r_is_valid) const;
	virtual bool get_by_name(const StringName &p_name, Variant &r_ret) const;
	virtual bool has_signal_by_name(const StringName &p_signal) const;
};

// memnew/memdelete hooks for objects: the post-initialisation step right
// after construction, the pre-delete phase (which may veto) before deletion.
_ALWAYS_INLINE_ void postinitialize_handler(Object *p_object) {
	p_object->postinitialize();
}
_ALWAYS_INLINE_ bool predelete_handler(Object *p_object) {
	return p_object->predelete();
}

// Deletes an object through its pre-delete phase; used wherever the last
// reference or an explicit free ends an object.
void object_delete(Object *p_object);

// The process-wide table of live objects.
class ObjectDB {
	friend class Object;

	struct ObjectSlot {
		uint64_t check_value : 39;
		uint64_t free_index : 24;
		uint64_t reference_counted : 1;
		Object *object;
	};

	static ObjectSlot *object_slots;
	// Read without the lock by get_instance's bound check and the counters.
	static std::atomic<uint32_t> slot_max;
	static std::atomic<uint32_t> slot_count;
	static uint64_t check_counter;
	static std::atomic<uint8_t> object_db_lock;

	static void _lock();
	static void _unlock();

	static ObjectID add_instance(Object *p_object);
	static void release_instance(Object *p_object);

public:
	static constexpr uint32_t SLOT_LIMIT = uint32_t(1) << 24;

	static Object *get_instance(ObjectID p_instance_id);
	template <typename T>
	static T *get_instance(ObjectID p_instance_id) {
		return dynamic_cast<T *>(get_instance(p_instance_id));
	}

	typedef void (*DebugFunc)(Object *p_obj, void *p_user_data);
	static void visit_objects(DebugFunc p_func, void *p_user_data);
	static int32_t live_object_count();

	static void prepare();
	static void cleanup();
};

// Casts that lean on the class tags rather than RTTI name lookups.
template <typename T>
T *Object_cast(Object *p_object) {
	return dynamic_cast<T *>(p_object);
}
