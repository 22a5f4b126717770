#pragma once

// The one object through which the engine sees the script language: its
// identity, the global table compiled code addresses by index, the named
// globals, start-up and shut-down, and the per-thread call stack the virtual
// machine keeps while call stacks are tracked.

#include "core/object/object_id.h"
#include "core/object/script_language.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/templates/self_list.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

class VXScript;
class VXScriptClassRuntime;
class VXScriptFunction;
class VXScriptInstance;
class VXScriptInstanceRuntime;

class VXScriptLanguage : public ScriptLanguage {
	VXCLASS(VXScriptLanguage, ScriptLanguage);

public:
	// One tracked call; lives in the running function's frame. Level 0 is
	// the innermost call, level n is reached by following `previous` n times.
	struct CallStackLevel {
		Variant *stack = nullptr;
		VXScriptFunction *function = nullptr;
		VXScriptInstanceRuntime *instance = nullptr;
		int *ip = nullptr;
		int *line = nullptr;
		CallStackLevel *previous = nullptr;
	};

	// The debugger core's break loop for scripts: returns when the user
	// resumes.
	typedef void (*DebugBreakFunc)(ScriptLanguage *p_language, bool p_can_continue, bool p_is_error_breakpoint);

	// Defaults of the settings read at start-up (effective after a restart).
	static constexpr int MAX_CALL_STACK_DEFAULT = 1024;
	static constexpr int MAX_CALL_STACK_MIN = 512;
	static constexpr int MAX_CALL_STACK_MAX = 2047;

	enum HookName {
		HOOK_INIT,
		HOOK_STATIC_INIT,
		HOOK_NOTIFICATION,
		HOOK_SET,
		HOOK_GET,
		HOOK_GET_PROPERTY_LIST,
		HOOK_VALIDATE_PROPERTY,
		HOOK_PROPERTY_CAN_REVERT,
		HOOK_PROPERTY_GET_REVERT,
		HOOK_SCRIPT_SOURCE,
		HOOK_MAX,
	};

private:
	static VXScriptLanguage *singleton;
	static DebugBreakFunc debug_break_func;

	bool is_finishing = false;
	Variant *global_values_data = nullptr;
	Vector<Variant> global_values;
	HashMap<StringName, int> global_indices;
	HashMap<StringName, Variant> named_globals;
	Vector<int> free_global_slots;

	uint32_t max_call_stack = MAX_CALL_STACK_DEFAULT;
	bool track_call_stacks = false;
	bool track_local_variables = false;

	HashMap<String, ObjectID> orphaned_subclasses;
	StringName hook_names[HOOK_MAX];

	static thread_local CallStackLevel *_call_stack;
	static thread_local uint32_t _call_stack_size;
	// Entries refused at the depth limit whose exits have not come yet.
	static thread_local uint32_t _call_stack_refused;
	static thread_local int debug_parse_error_line;
	// The texts of the calling thread's break: the file of a load error and
	// the error (or "Breakpoint"). Kept by thread id, not as thread_local
	// String members: built with the MinGW runtime, every thread that had
	// touched those crashed when it ended. An entry goes when both texts are
	// empty again, or at thread_exit().
	struct DebugTexts {
		String file;
		String error;
	};
	mutable Mutex debug_texts_mutex;
	HashMap<Thread::ID, DebugTexts> debug_texts;
	String _get_debug_text(bool p_file) const;
	void _set_debug_text(bool p_file, const String &p_text);

	void _refresh_global_values_data() { global_values_data = global_values.ptrw(); }
	String _get_global_class_name(const String &p_path, String *r_base_type, String *r_icon_path, bool *r_is_abstract, bool *r_is_tool, Vector<String> &r_visited) const;

public:
	// Guards the lists of scripts, functions, instances and suspended calls;
	// held only to link and unlink, never across a script call.
	Mutex mutex;
	// Every live compiled function that links itself in; emptied by finish().
	SelfList<VXScriptFunction>::List functions;
	// Every live script class, newest first; finish() clears them all.
	SelfList<VXScript>::List scripts;

	static VXScriptLanguage *get_singleton() { return singleton; }

	// The owning script's path as the functions of that script carry it.
	static StringName get_script_path_name(const VXScriptClassRuntime *p_script);

	// --- ScriptLanguage ---
	String get_name() const override;
	void init() override;
	String get_type() const override;
	String get_extension() const override;
	void finish() override;
	void add_global_constant(const StringName &p_variable, const Variant &p_value) override;
	void add_named_global_constant(const StringName &p_name, const Variant &p_value) override;
	void remove_named_global_constant(const StringName &p_name) override;
	void thread_enter() override {}
	// Drops the ending thread's break texts.
	void thread_exit() override;
	void reload_all_scripts() override {}
	void frame() override {}
	bool handles_global_class_type(const String &p_type) const override;
	// The class name a file declares (empty: none) and, on request, the
	// engine class its extends chain ends at, its icon, and whether it is
	// abstract or a tool; read from the class header only.
	String get_global_class_name(const String &p_path, String *r_base_type = nullptr, String *r_icon_path = nullptr, bool *r_is_abstract = nullptr, bool *r_is_tool = nullptr) const override;

	void reload_scripts(const Array &p_scripts, bool p_soft_reload) override {}
	void reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) override;
	void profiling_start() override {}
	void profiling_stop() override {}
	void profiling_set_save_native_calls(bool p_enable) override {}
	int profiling_get_accumulated_data(ProfilingInfo *p_info_arr, int p_info_max) override { return 0; }
	int profiling_get_frame_data(ProfilingInfo *p_info_arr, int p_info_max) override { return 0; }

	// --- Editing services: they work on the text or values given, never on
	// loaded scripts or running state ---
	Vector<String> get_reserved_words() const override;
	bool is_control_flow_keyword(const String &p_keyword) const override;
	Vector<String> get_comment_delimiters() const override;
	Vector<String> get_doc_comment_delimiters() const override;
	Vector<String> get_string_delimiters() const override;
	Ref<Script> make_template(const String &p_template, const String &p_class_name, const String &p_base_class_name) const override;
	Vector<ScriptTemplate> get_built_in_templates(const StringName &p_object) override { return Vector<ScriptTemplate>(); }
	bool is_using_templates() override { return true; }
	bool validate(const String &p_script, const String &p_path = "", List<String> *r_functions = nullptr, List<ScriptError> *r_errors = nullptr, List<Warning> *r_warnings = nullptr, HashSet<int> *r_safe_lines = nullptr) const override;
	String validate_path(const String &p_path) const override { return String(); }
	bool supports_builtin_mode() const override { return true; }
	bool supports_documentation() const override { return true; }
	bool can_inherit_from_file() const override { return true; }
	int find_function(const String &p_function, const String &p_code) const override;
	String make_function(const String &p_class, const String &p_name, const PackedStringArray &p_args) const override;
	bool can_make_function() const override { return true; }
	Error open_in_external_editor(Object *p_object, int p_line, int p_column) override { return ERR_UNAVAILABLE; }
	bool overrides_external_editor() override { return false; }
	ScriptNameCasing preferred_file_name_casing() const override { return SCRIPT_NAME_CASING_SNAKE_CASE; }
	// The runtime carries no completion or symbol lookup.
	Error complete_code(const String &p_code, const String &p_path, Object *p_owner, List<CodeCompletionOption> *r_options, bool &r_force, String &r_call_hint) override { return OK; }
	Error lookup_code(const String &p_code, const String &p_symbol, const String &p_path, Object *p_owner, LookupResult &r_result) override { return ERR_UNAVAILABLE; }
	void auto_indent_code(String &p_code, int p_from_line, int p_to_line) const override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	void get_public_functions(List<MethodInfo> *p_functions) const override;
	void get_public_constants(List<Pair<String, Variant>> *p_constants) const override;
	void get_public_annotations(List<MethodInfo> *p_annotations) const override;
	// One level of indentation; templates, function stubs and re-indentation
	// all take it from here, so a derived language changes all three.
	virtual String get_indent_text() const { return "\t"; }

	// --- The debugger's view of the stopped thread (its own call stack) ---
	String debug_get_error() const override;
	int debug_get_stack_level_count() const override;
	int debug_get_stack_level_line(int p_level) const override;
	String debug_get_stack_level_function(int p_level) const override;
	String debug_get_stack_level_source(int p_level) const override;
	void debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) override;
	void debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) override;
	ScriptInstance *debug_get_stack_level_instance(int p_level) override;
	void debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) override;
	String debug_parse_stack_level_expression(int p_level, const String &p_expression, int p_max_subitems = -1, int p_max_depth = -1) override;

	// Installed by the debugger core while it is active, null otherwise.
	static void set_debug_break_func(DebugBreakFunc p_func) { debug_break_func = p_func; }
	static DebugBreakFunc get_debug_break_func() { return debug_break_func; }
	// Stops in the debugger at a running script (a breakpoint, an error);
	// false when no debugger is active.
	bool enter_debugger(const String &p_error, bool p_allow_continue = true);
	bool _break_into_debugger(bool p_allow_continue, bool p_is_error);
	// Shows a script that could not be loaded; main thread only, false when
	// no debugger is active.
	bool enter_debugger_for_load_error(const String &p_file, int p_line, const String &p_error);

	// --- The indexed global table ---
	// Indices never move once given, so compiled code keeps them; a removed
	// global's slot holds the integer 0 until a new global reuses it.
	void add_global(const StringName &p_name, const Variant &p_value);
	void remove_global(const StringName &p_name);
	const HashMap<StringName, int> &get_global_map() const { return global_indices; }
	const Variant *get_global_array() const { return global_values_data; }
	int get_global_array_size() const { return global_values.size(); }
	// The value registered under a name in the indexed table; nil when none.
	Variant get_global_by_name(const StringName &p_name) const;
	const HashMap<StringName, Variant> &get_named_globals_map() const { return named_globals; }
	// The global index of an engine class's handle. A class registered after
	// init() gets its handle now, so compiled code never indexes past the
	// table; -1 for a name the class database does not know.
	int ensure_native_class_global(const StringName &p_class);
	bool has_any_global_constant(const StringName &p_name) const;
	Variant get_any_global_constant(const StringName &p_name);

	// --- Orphaned inner classes ---
	void add_orphan_subclass(const String &p_qualified_name, const ObjectID &p_subclass);
	Object *get_orphan_subclass(const String &p_qualified_name);

	// --- Settings ---
	// Read from the project settings at start-up by whoever owns them; the
	// call-stack limit is kept within its allowed range.
	void set_settings(int p_max_call_stack, bool p_track_call_stacks, bool p_track_local_variables);
	bool should_track_call_stack() const { return track_call_stacks; }
	bool should_track_locals() const { return track_local_variables; }
	uint32_t get_max_call_stack() const { return max_call_stack; }
	const StringName &get_hook_name(HookName p_hook) const { return hook_names[p_hook]; }

	// --- The per-thread call stack ---
	void enter_function(CallStackLevel *p_level, VXScriptInstanceRuntime *p_instance, VXScriptFunction *p_function, Variant *p_stack, int *p_ip, int *p_line);
	void exit_function();
	CallStackLevel *_get_stack_level(int p_level);
	uint32_t get_call_stack_size() const { return _call_stack_size; }
	String get_debug_error_text() const { return _get_debug_text(false); }
	void set_debug_error_text(const String &p_text) { _set_debug_text(false, p_text); }
	int get_debug_parse_error_line() const { return debug_parse_error_line; }
	String get_debug_parse_error_file() const { return _get_debug_text(true); }

	VXScriptLanguage();
	~VXScriptLanguage() override;
};
