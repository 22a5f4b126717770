#pragma once

// The root of every script-visible class: identity in the object database,
// construction and deletion steps, notification dispatch, class queries,
// properties and metadata, calls by name, signals and connections, and the
// attached script instance.

#include "core/object/method_info.h"
#include "core/object/object_id.h"
#include "core/object/vxtype.h"
#include "core/os/mutex.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/variant/callable.h"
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
class ScriptInstance;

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

	enum ConnectFlags {
		CONNECT_DEFERRED = 1,
		CONNECT_PERSIST = 2,
		CONNECT_ONE_SHOT = 4,
		CONNECT_REFERENCE_COUNTED = 8,
		CONNECT_APPEND_SOURCE_OBJECT = 16,
	};

	struct Connection {
		::Signal signal;
		Callable callable;
		uint32_t flags = 0;

		bool operator<(const Connection &p_conn) const;
		operator Variant() const;
		Connection() {}
		Connection(const Variant &p_variant);
	};

	// What a native extension library passes to wrap an object: how to make,
	// free and reference-count its binding.
	struct InstanceBindingCallbacks {
		void *(*create_callback)(void *p_token, void *p_instance) = nullptr;
		void (*free_callback)(void *p_token, void *p_instance, void *p_binding) = nullptr;
		bool (*reference_callback)(void *p_token, void *p_binding, bool p_reference) = nullptr;
	};

private:
	struct InstanceBinding {
		void *binding = nullptr;
		void *token = nullptr;
		void (*free_callback)(void *p_token, void *p_instance, void *p_binding) = nullptr;
		bool (*reference_callback)(void *p_token, void *p_binding, bool p_reference) = nullptr;
	};

	struct SignalSlot {
		int32_t reference_count = 0;
		Connection conn;
		List<Connection>::Element *cE = nullptr;
	};

	// The emissions running on this thread, innermost first. An object that
	// is destroyed marks its own frames, so an emission never writes an
	// emitter that one of its connections freed.
	struct EmissionFrame {
		static thread_local EmissionFrame *top;
		EmissionFrame *previous;
		const Object *emitter;
		bool emitter_freed = false;
		explicit EmissionFrame(const Object *p_emitter) :
				previous(top), emitter(p_emitter) { top = this; }
		~EmissionFrame() { top = previous; }
		static void mark_freed(const Object *p_object);
	};

	struct SignalEntry {
		MethodInfo user;
		HashMap<Callable, SignalSlot> slot_map;
		bool removable = false;
		// A class signal's entry goes with its last connection. Kept here so
		// that unlinking never needs the (virtual) class record.
		bool class_signal = false;
	};

	Mutex *signal_lock = nullptr;
	HashMap<StringName, SignalEntry> signal_map;
	List<Connection> *incoming_connections = nullptr;
	ObjectID object_id;
	uint32_t ancestry : 15;
	uint32_t signals_blocked : 1;
	uint32_t translation_enabled : 1;
	uint32_t deletion_allowed : 1;
	uint32_t deletion_queued : 1;
	// How many direct connection calls of this object's signals are running:
	// a counter, so a nested emission does not end the outer one's mark.
	std::atomic<uint32_t> emission_depth = 0;
	ScriptInstance *script_instance = nullptr;
	HashMap<StringName, Variant> meta_values;
	// "metadata/<name>" to the value inside meta_values.
	HashMap<StringName, Variant *> meta_property_index;
	mutable const VXType *vxtype_cache = nullptr;
	StringName translation_domain_name;
	mutable BinaryMutex binding_lock;
	InstanceBinding *_instance_bindings = nullptr;
	uint32_t binding_count = 0;

	void _construct_object(bool p_reference);

	// Signal machinery (object_signals.cpp).
	bool _is_signal_declared(const StringName &p_signal) const;
	void _remove_incoming(Object *p_target, List<Connection>::Element *p_element);
	void _disconnect_all_on_destruction();
	Error _emit_signal(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	void _add_user_signal(const String &p_name, const Array &p_args);
	Array _get_signal_list() const;
	Array _get_signal_connection_list(const StringName &p_signal) const;
	Array _get_incoming_connections() const;

	// Script-facing forms (object_bind.cpp).
	Variant _call_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant _call_deferred_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	void _set_bind(const StringName &p_name, const Variant &p_value);
	Variant _get_bind(const StringName &p_name) const;
	void _set_indexed_bind(const NodePath &p_name, const Variant &p_value);
	Variant _get_indexed_bind(const NodePath &p_name) const;
	Array _get_property_list_bind() const;
	Array _get_method_list_bind() const;
	int64_t _get_instance_id_bind() const;
	bool _has_method_bind(const StringName &p_method) const;
	int _get_method_argument_count_bind(const StringName &p_method) const;
	bool _is_class_compat(const String &p_class) const { return is_class(p_class); }
	bool _is_class_bind(const StringName &p_class) const { return is_class(p_class); }
	String _get_class_bind() const { return get_class(); }
	String _to_string_bind() { return to_string(); }
	void _notification_bind(int p_what, bool p_reversed) { notification(p_what, p_reversed); }
	Error _connect_bind(const StringName &p_signal, const Callable &p_callable, uint32_t p_flags) { return connect(p_signal, p_callable, p_flags); }
	void _set_deferred(const StringName &p_property, const Variant &p_value);
	String _tr_bind(const StringName &p_message, const StringName &p_context) const { return tr(p_message, p_context); }
	String _tr_n_bind(const StringName &p_message, const StringName &p_plural, int p_n, const StringName &p_context) const { return tr_n(p_message, p_plural, p_n, p_context); }

protected:
	// Set by the constructors of the classes that own an ancestry bit.
	_FORCE_INLINE_ void _define_ancestry(AncestralClass p_class) { ancestry |= p_class; }

	static void _bind_methods();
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
	// Whether one of this object's signals is calling a connection right now.
	bool is_emitting() const { return emission_depth.load(std::memory_order_acquire) != 0; }
	// Classes whose objects are used from one thread only may go without.
	virtual bool uses_signal_lock() const { return true; }
	bool has_signal_lock() const { return signal_lock != nullptr; }

	void notification(int p_what, bool p_reversed = false);

	// Class identity.
	const StringName &get_class_name() const;
	String get_class() const;
	// The class a saver records for this object; a stand-in for a class
	// this program lacks answers with the class it stands for.
	virtual String get_save_class() const { return get_class(); }
	bool is_class(const StringName &p_class) const;
	bool is_class(const String &p_class) const;

	// Text form; classes may override the default "<Class#id>".
	String to_string();
	virtual String to_string_default() const;

	// Translation: answers the message itself until a translation server
	// exists.
	void set_message_translation(bool p_enable) { translation_enabled = p_enable; }
	bool can_translate_messages() const { return translation_enabled; }
	String tr(const StringName &p_message, const StringName &p_context = StringName()) const;
	String tr_n(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context = StringName()) const;
	virtual StringName get_translation_domain() const { return translation_domain_name; }
	virtual void set_translation_domain(const StringName &p_domain) { translation_domain_name = p_domain; }

	// Instance bindings of native extension libraries, one per library token.
	void set_instance_binding(void *p_token, void *p_binding, const InstanceBindingCallbacks *p_callbacks);
	void *fetch_instance_binding(void *p_token, const InstanceBindingCallbacks *p_callbacks);
	bool holds_instance_binding(void *p_token) const;
	void drop_instance_binding(void *p_token);
	// Tells every binding that a reference was taken or dropped; false when
	// one of them wants the object kept alive.
	bool notify_instance_bindings_of_reference(bool p_reference);

	// Script attachment.
	void set_script(const Variant &p_script);
	Variant get_script() const;
	ScriptInstance *get_script_instance() const { return script_instance; }
	void replace_script_instance(ScriptInstance *p_instance);

	// Calls by name.
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant call_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	template <typename... VarArgs>
	Variant call(const StringName &p_method, VarArgs... p_args) {
		const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		Callable::CallError ce;
		return callp(p_method, sizeof...(p_args) ? argptrs : nullptr, int(sizeof...(p_args)), ce);
	}
	Variant callv(const StringName &p_method, const Array &p_args);
	bool has_method(const StringName &p_method) const;
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const;
	void get_method_list(List<MethodInfo> *p_list) const;

	// Properties (object_properties.cpp).
	void set(const StringName &p_name, const Variant &p_value, bool *r_valid = nullptr);
	Variant get(const StringName &p_name, bool *r_valid = nullptr) const;
	virtual void set_by_key(const Variant &p_key, const Variant &p_value, bool *r_valid = nullptr);
	virtual Variant get_by_key(const Variant &p_key, bool *r_valid = nullptr) const;
	void set_indexed(const Vector<StringName> &p_names, const Variant &p_value, bool *r_valid = nullptr);
	Variant get_indexed(const Vector<StringName> &p_names, bool *r_valid = nullptr) const;
	void get_property_list(List<PropertyInfo> *p_list, bool p_reversed = false) const;
	void validate_property(PropertyInfo &p_property) const;
	bool property_can_revert(const StringName &p_name) const;
	Variant property_get_revert(const StringName &p_name) const;
	Variant::Type static_property_type(const StringName &p_name, bool *r_valid = nullptr) const;
	Variant::Type static_property_type_of_path(const Vector<StringName> &p_names, bool *r_valid = nullptr) const;
	void notify_property_list_changed();
	void clear_builtin_resource_paths();

	// Metadata.
	void set_meta(const StringName &p_name, const Variant &p_value);
	void remove_meta(const StringName &p_name);
	Variant get_meta(const StringName &p_name, const Variant &p_default = Variant()) const;
	bool has_meta(const StringName &p_name) const;
	Array get_meta_list() const;
	void collect_meta_names(List<StringName> *p_list) const;
	void copy_metadata_from(const Object *p_source);

	// Signals (object_signals.cpp).
	Error connect(const StringName &p_signal, const Callable &p_callable, uint32_t p_flags = 0);
	bool _disconnect(const StringName &p_signal, const Callable &p_callable, bool p_force = false);
	void disconnect(const StringName &p_signal, const Callable &p_callable);
	bool is_connected(const StringName &p_signal, const Callable &p_callable) const;
	bool has_connections(const StringName &p_signal) const;
	Error emit_signalp(const StringName &p_name, const Variant **p_args, int p_argcount);
	template <typename... VarArgs>
	Error emit_signal(const StringName &p_name, VarArgs... p_args) {
		const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		return emit_signalp(p_name, sizeof...(p_args) ? argptrs : nullptr, int(sizeof...(p_args)));
	}
	void add_user_signal(const MethodInfo &p_signal);
	void _remove_user_signal(const StringName &p_name);
	bool has_signal(const StringName &p_name) const;
	bool has_user_signal(const StringName &p_name) const;
	void get_signal_list(List<MethodInfo> *p_signals) const;
	void get_all_signal_connections(List<Connection> *p_connections) const;
	void get_signal_connection_list(const StringName &p_signal, List<Connection> *p_connections) const;
	void get_incoming_connection_list(List<Connection> *p_connections) const;
	uint32_t get_signal_connection_flags(const StringName &p_signal, const Callable &p_callable) const;
	int get_persistent_connection_count() const;

	Object();
	virtual ~Object();

protected:
	// The generic call: "free", the script instance, then the bound methods.
	// Classes that answer calls themselves override it and fall back to it.
	virtual Variant call_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	virtual Variant call_const_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	// The class chain's own hooks, asked after the registry.
	virtual bool has_method_by_name(const StringName &p_method) const;
	virtual int get_method_argument_count_by_name(const StringName &p_method, bool *r_is_valid) const;
	virtual bool set_by_name(const StringName &p_name, const Variant &p_value);
	virtual bool get_by_name(const StringName &p_name, Variant &r_ret) const;
	virtual void get_property_list_by_name(List<PropertyInfo> *, bool) const {}
	virtual void validate_property_by_name(PropertyInfo &) const {}
	virtual bool property_can_revert_by_name(const StringName &) const { return false; }
	virtual bool property_get_revert_by_name(const StringName &, Variant &) const { return false; }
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
	static std::atomic<uint64_t> release_count;

	static void _lock();
	static void _unlock();

	static ObjectID add_instance(Object *p_object);
	static void release_instance(Object *p_object);

public:
	static constexpr uint32_t SLOT_LIMIT = uint32_t(1) << 24;

	static Object *get_instance(ObjectID p_instance_id);
	// How many objects have been released so far. Code that found an object
	// alive and later reads the same count knows that no object, so not
	// that one either, was freed in between, without asking the table again.
	_FORCE_INLINE_ static uint64_t get_release_count() { return release_count.load(std::memory_order_acquire); }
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
