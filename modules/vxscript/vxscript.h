#pragma once

// A compiled script class as a resource. One file gives one root class;
// every inner class it declares is a further VXScript, owned by its enclosing
// class through `subclasses` and pointing back through the non-owning
// `outer`. The compiler fills the tables; instances read them. The part the
// virtual machine reads (the function table, static values, the base chain)
// lives in VXScriptClassRuntime, which this class keeps in step.

#include "core/object/script.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/self_list.h"
#include "modules/vxscript/vxscript_function.h"
#include "modules/vxscript/vxscript_native_class.h"

class VXScriptInstance;
class VXScriptCompiler;
class VXScriptLanguage;

class VXScript : public Script, public VXScriptClassRuntime {
	VXCLASS(VXScript, Script);

public:
	// One member variable or static variable: its slot and how it is read,
	// written and described.
	struct MemberInfo {
		int32_t index = 0;
		StringName setter;
		StringName getter;
		VXScriptDataType data_type;
		PropertyInfo property_info;
	};

	struct LambdaInfo {
		int32_t capture_count = 0;
		bool use_self = false;
	};

	// A pointer to a compiled function that survives a recompile of its
	// class: the class keeps every registered pointer and retargets it to the
	// function's new version (or to null when there is none), so a lambda
	// callable made before a reload never calls freed code.
	class UpdatableFuncPtr {
		friend class VXScript;

		VXScriptFunction *ptr = nullptr;
		VXScript *script = nullptr;
		List<UpdatableFuncPtr *>::Element *list_element = nullptr;

	public:
		_FORCE_INLINE_ VXScriptFunction *operator->() const { return ptr; }
		_FORCE_INLINE_ operator VXScriptFunction *() const { return ptr; }
		VXScriptFunction *get() const { return ptr; }
		VXScript *get_script() const { return script; }

		explicit UpdatableFuncPtr(VXScriptFunction *p_function);
		~UpdatableFuncPtr();
		UpdatableFuncPtr(const UpdatableFuncPtr &) = delete;
		UpdatableFuncPtr &operator=(const UpdatableFuncPtr &) = delete;
	};

private:
	friend class VXScriptCompiler;
	friend class VXScriptInstance;
	friend class VXScriptLanguage;

	bool tool = false;
	bool valid = false;
	bool reloading = false;
	bool abstract = false;

	Ref<VXScriptNativeClass> native;
	Ref<VXScript> base;
	VXScript *outer = nullptr;

	// Every member variable of the class and its whole base chain, with the
	// slot each has in an instance; a derived class keeps its bases' slots.
	HashMap<StringName, MemberInfo> member_indices;
	HashSet<StringName> own_members;
	HashMap<StringName, MemberInfo> static_variable_indices;
	// (static_variables and member_functions live in VXScriptClassRuntime.)
	HashMap<StringName, Variant> constants;
	HashMap<StringName, Ref<VXScript>> subclasses;
	HashMap<StringName, MethodInfo> signals;
	Dictionary rpc_config;
	HashMap<VXScriptFunction *, LambdaInfo> lambda_info;

	List<UpdatableFuncPtr *> updatable_function_pointers;
	Mutex function_pointers_mutex;

	VXScriptFunction *initializer = nullptr; // "_init" of member_functions; owns nothing.
	VXScriptFunction *implicit_initializer = nullptr;
	VXScriptFunction *implicit_ready = nullptr;
	VXScriptFunction *static_initializer = nullptr;

	SelfList<VXScriptInstance>::List instances;

	bool destructing = false;
	bool clearing = false;

	String source;
	Vector<uint8_t> binary_tokens;
	String path;
	bool path_valid = false;
	StringName local_name;
	StringName global_name;
	String fully_qualified_name;
	String icon_path;

	SelfList<VXScript> script_list_element{ this };
	// The suspended calls of this class's functions are VXScriptClassRuntime's
	// pending_states.

	// Keeps the run-time view (base_class, native_base, class_object) in
	// step with `base` and `native`, and tells call caches that the
	// function table changed.
	void _sync_runtime_view();
	void _function_table_changed() { reload_epoch++; }

	void save_orphaned_subclasses();

	// Instantiation.
	static void _super_implicit_constructor(VXScript *p_script, VXScriptInstance *p_instance, Callable::CallError &r_error);
	VXScriptInstance *_create_instance(const Variant **p_args, int p_argcount, Object *p_owner, Callable::CallError &r_error);

	// Reload stages; each reports its own errors.
	Error _reload_body(bool p_keep_state);
	void _report_reload_error(const String &p_message, int p_line) const;

protected:
	static void _bind_methods();

	Variant call_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;
	bool get_by_name(const StringName &p_name, Variant &r_ret) const override;
	bool set_by_name(const StringName &p_name, const Variant &p_value) override;
	void get_property_list_by_name(List<PropertyInfo> *p_list, bool p_reversed) const override;

public:
	// --- Script ---
	bool can_instantiate() const override { return valid; }
	Ref<Script> get_base_script() const override;
	StringName get_global_name() const override { return global_name; }
	bool inherits_script(const Ref<Script> &p_script) const override;
	StringName get_instance_base_type() const override;
	ScriptInstance *instance_create(Object *p_this) override;
	bool has_source_code() const override { return !source.is_empty(); }
	String get_source_code() const override { return source; }
	void set_source_code(const String &p_code) override;
	Error reload(bool p_keep_state = false) override;
	bool has_method(const StringName &p_method) const override;
	bool has_static_method(const StringName &p_method) const override;
	int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override;
	MethodInfo get_method_info(const StringName &p_method) const override;
	bool is_tool() const override { return tool; }
	bool is_valid() const override { return valid; }
	bool is_abstract() const override { return abstract; }
	ScriptLanguage *get_language() const override;
	bool has_script_signal(const StringName &p_signal) const override;
	void get_script_signal_list(List<MethodInfo> *r_signals) const override;
	bool get_property_default_value(const StringName &p_property, Variant &r_value) const override { return false; }
	void update_exports() override {}
	void get_script_method_list(List<MethodInfo> *p_list) const override;
	void get_script_property_list(List<PropertyInfo> *p_list) const override;
	int get_member_line(const StringName &p_member) const override { return -1; }
	void get_constants(HashMap<StringName, Variant> *p_constants) override;
	void get_members(HashSet<StringName> *p_members) override;
	bool is_placeholder_fallback_enabled() const override { return false; }
	Variant get_rpc_config() const override { return rpc_config; }

	// --- Resource ---
	bool editor_can_reload_from_file() override { return false; }
	void set_path(const String &p_path, bool p_take_over = false) override;
	void set_path_cache(const String &p_path) override;

	// --- The class object ---
	VXScript *get_root_script();
	Ref<VXScript> get_base() const { return base; }
	VXScript *get_outer() const { return outer; }
	const Ref<VXScriptNativeClass> &get_native() const { return native; }
	// The file the class was read from; a script made at run time has a
	// "vxscript://" pseudo path until a resource path is given.
	String get_script_path() const override;
	String get_debug_path() const;
	StringName debug_get_member_by_index(int p_index) const;
	StringName debug_get_static_var_by_index(int p_index) const;

	const HashMap<StringName, VXScriptFunction *> &get_member_functions() const { return member_functions; }
	const HashMap<StringName, MemberInfo> &get_member_indices() const { return member_indices; }
	const HashSet<StringName> &get_own_members() const { return own_members; }
	const HashMap<StringName, MemberInfo> &get_static_variable_indices() const { return static_variable_indices; }
	const Vector<Variant> &get_static_variables() const { return static_variables; }
	const HashMap<StringName, Variant> &get_constants_map() const { return constants; }
	const HashMap<StringName, Ref<VXScript>> &get_subclasses() const { return subclasses; }
	const HashMap<StringName, MethodInfo> &get_signals() const { return signals; }
	const HashMap<VXScriptFunction *, LambdaInfo> &get_lambda_info() const { return lambda_info; }
	VXScriptFunction *get_initializer() const { return initializer; }
	VXScriptFunction *get_implicit_initializer() const { return implicit_initializer; }
	VXScriptFunction *get_implicit_ready() const { return implicit_ready; }
	VXScriptFunction *get_static_initializer() const { return static_initializer; }
	SelfList<VXScriptInstance>::List &get_instances() { return instances; }
	bool has_instances() const;
	const StringName &get_local_name() const { return local_name; }
	const String &get_fully_qualified_name() const { return fully_qualified_name; }
	const String &get_icon_path() const { return icon_path; }
	bool is_clearing() const { return clearing; }
	const Vector<uint8_t> &get_binary_tokens_source() const { return binary_tokens; }
	void set_binary_tokens_source(const Vector<uint8_t> &p_binary_tokens);

	VXScript *find_class(const String &p_qualified_name);
	bool has_class(const VXScript *p_script);
	// A function of this class as a value bound to p_owner: through the
	// remote-call callable when the function has a remote-call configuration.
	Callable make_method_callable(Object *p_owner, const StringName &p_name) const;
	static String canonicalize_path(const String &p_path);
	Error load_source_code(const String &p_path);
	// Runs the static initializers of this class and its inner classes.
	Error _static_init();
	// Gives every built-in typed static variable its type's empty value.
	void init_static_defaults();

	// --- Instantiation ---
	static VXScriptFunction *super_constructor(VXScript *p_script);
	Variant _new(const Variant **p_args, int p_argcount, Callable::CallError &r_error);

	// --- Tear-down and retargeting ---
	void recurse_replace_function_ptrs(const HashMap<VXScriptFunction *, VXScriptFunction *> &p_replacements) const;
	void clear();
	void clear_pending_function_states();
	// The number of registered function pointers (for the orphaned-lambda
	// report and for tests).
	int get_updatable_function_pointer_count();

	// Checks the table invariants (member slots dense and inherited slots
	// kept, static slots in range, inner classes pointing back); false with
	// an engine error report.
	bool _validate() const;

	VXScript();
	~VXScript() override;
};
