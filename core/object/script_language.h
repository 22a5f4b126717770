#pragma once

// What the engine needs of a script language, and the server that keeps the
// registered languages and the project's global script classes.
//
// A language implements ScriptLanguage (identity, start and finish, per-thread
// and per-frame hooks, the debugger's view of its stack); ScriptServer keeps
// at most MAX_LANGUAGES of them, tells them when threads start or stop running
// script code, and captures one backtrace per language for error reports.

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/object/script.h"
#include "core/os/mutex.h"
#include "core/os/rw_lock.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/templates/pair.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

class ScriptBacktrace;
class ScriptInstance;

enum CodeCompletionKind {
	CODE_COMPLETION_KIND_CLASS,
	CODE_COMPLETION_KIND_FUNCTION,
	CODE_COMPLETION_KIND_SIGNAL,
	CODE_COMPLETION_KIND_VARIABLE,
	CODE_COMPLETION_KIND_MEMBER,
	CODE_COMPLETION_KIND_ENUM,
	CODE_COMPLETION_KIND_CONSTANT,
	CODE_COMPLETION_KIND_NODE_PATH,
	CODE_COMPLETION_KIND_FILE_PATH,
	CODE_COMPLETION_KIND_PLAIN_TEXT,
	CODE_COMPLETION_KIND_KEYWORD,
	CODE_COMPLETION_KIND_MAX,
};

enum CodeCompletionLocation {
	LOCATION_LOCAL = 0,
	LOCATION_PARENT_MASK = 1 << 8,
	LOCATION_OTHER_USER_CODE = 1 << 9,
	LOCATION_OTHER = 1 << 10,
};

// One completion candidate, ranked by its characteristics array: callers
// compare the arrays element by element, smaller first.
struct CodeCompletionOption {
	CodeCompletionKind kind = CODE_COMPLETION_KIND_PLAIN_TEXT;
	String display;
	String insert_text;
	Color font_color;
	Ref<Resource> icon;
	Variant default_value;
	// Runs (start, length) of `display` that matched the typed text.
	Vector<Pair<int, int>> matches;
	// Whoever changes `matches` sets this.
	bool matches_dirty = true;
	int location = LOCATION_OTHER;

	Array get_option_characteristics(const String &p_base);
	Array get_option_cached_characteristics() const;
	void clear_characteristics();

private:
	Array charac;
};

class ScriptLanguage : public Object {
	VXCLASS(ScriptLanguage, Object);

public:
	enum ScriptNameCasing {
		SCRIPT_NAME_CASING_AUTO,
		SCRIPT_NAME_CASING_PASCAL_CASE,
		SCRIPT_NAME_CASING_SNAKE_CASE,
		SCRIPT_NAME_CASING_KEBAB_CASE,
		SCRIPT_NAME_CASING_CAMEL_CASE,
	};

	struct StackInfo {
		String file;
		String func;
		int line = 0;
	};

	enum TemplateLocation {
		TEMPLATE_BUILT_IN,
		TEMPLATE_EDITOR,
		TEMPLATE_PROJECT,
	};

	struct ScriptTemplate {
		String inherit = "Object";
		String name;
		String description;
		String content;
		int id = 0;
		TemplateLocation origin = TEMPLATE_BUILT_IN;
	};

	struct ScriptError {
		String path;
		int line = -1;
		int column = -1;
		String message;
	};

	struct Warning {
		int start_line = -1;
		int end_line = -1;
		int code = 0;
		String string_code;
		String message;
	};

	enum LookupResultType {
		LOOKUP_RESULT_SCRIPT_LOCATION,
		LOOKUP_RESULT_CLASS,
		LOOKUP_RESULT_CLASS_CONSTANT,
		LOOKUP_RESULT_CLASS_PROPERTY,
		LOOKUP_RESULT_CLASS_METHOD,
		LOOKUP_RESULT_CLASS_SIGNAL,
		LOOKUP_RESULT_CLASS_ENUM,
		LOOKUP_RESULT_CLASS_TBD_GLOBALSCOPE,
		LOOKUP_RESULT_CLASS_ANNOTATION,
		LOOKUP_RESULT_LOCAL_CONSTANT,
		LOOKUP_RESULT_LOCAL_VARIABLE,
		LOOKUP_RESULT_MAX,
	};

	struct LookupResult {
		LookupResultType type = LOOKUP_RESULT_SCRIPT_LOCATION;
		String class_name;
		String class_member;
		String description;
		bool is_deprecated = false;
		String deprecated_message;
		bool is_experimental = false;
		String experimental_message;
		int doc_type = 0;
		String enumeration;
		bool is_bitfield = false;
		String value;
		Ref<Script> script;
		String script_path;
		int location = -1;
	};

	// One profiled function; written by the language, read by the
	// debugger's script profiler.
	struct ProfilingInfo {
		StringName signature;
		uint64_t call_count = 0;
		uint64_t total_time = 0;
		uint64_t self_time = 0;
		uint64_t internal_time = 0;
	};

	virtual String get_name() const = 0;
	virtual void init() = 0;
	virtual String get_type() const = 0;
	virtual String get_extension() const = 0;
	virtual void finish() = 0;

	// Editing help. A language without an editor integration keeps these
	// defaults (empty answers).
	virtual Vector<String> get_reserved_words() const { return Vector<String>(); }
	virtual bool is_control_flow_keyword(const String &) const { return false; }
	virtual Vector<String> get_comment_delimiters() const { return Vector<String>(); }
	virtual Vector<String> get_doc_comment_delimiters() const { return Vector<String>(); }
	virtual Vector<String> get_string_delimiters() const { return Vector<String>(); }
	virtual Ref<Script> make_template(const String &, const String &, const String &) const { return Ref<Script>(); }
	virtual Vector<ScriptTemplate> get_built_in_templates(const StringName &) { return Vector<ScriptTemplate>(); }
	virtual bool is_using_templates() { return false; }
	virtual bool validate(const String &p_script, const String &p_path = "", List<String> *r_functions = nullptr, List<ScriptError> *r_errors = nullptr, List<Warning> *r_warnings = nullptr, HashSet<int> *r_safe_lines = nullptr) const { return false; }
	virtual bool supports_builtin_mode() const { return false; }
	virtual int find_function(const String &, const String &) const { return -1; }
	virtual String make_function(const String &, const String &, const PackedStringArray &) const { return String(); }
	virtual Error complete_code(const String &p_code, const String &p_path, Object *p_owner, List<CodeCompletionOption> *r_options, bool &r_force, String &r_call_hint) { return ERR_UNAVAILABLE; }
	virtual Error lookup_code(const String &p_code, const String &p_symbol, const String &p_path, Object *p_owner, LookupResult &r_result) { return ERR_UNAVAILABLE; }
	virtual void auto_indent_code(String &p_code, int p_from_line, int p_to_line) const {}
	virtual String validate_path(const String &) const { return String(); }
	virtual bool supports_documentation() const { return false; }
	virtual bool can_inherit_from_file() const { return false; }
	virtual bool can_make_function() const { return true; }
	virtual Error open_in_external_editor(Object *, int, int) { return ERR_UNAVAILABLE; }
	virtual bool overrides_external_editor() { return false; }
	virtual ScriptNameCasing preferred_file_name_casing() const { return SCRIPT_NAME_CASING_SNAKE_CASE; }

	virtual void add_global_constant(const StringName &p_variable, const Variant &p_value) = 0;
	virtual void add_named_global_constant(const StringName &, const Variant &) {}
	virtual void remove_named_global_constant(const StringName &) {}

	// Per-thread set-up and tear-down, called by ScriptServer.
	virtual void thread_enter() {}
	virtual void thread_exit() {}

	// The debugger's view of the running stack, innermost level first. Each
	// variable query fills a names list and a values list of equal length.
	virtual String debug_get_error() const { return String(); }
	virtual int debug_get_stack_level_count() const { return 0; }
	virtual int debug_get_stack_level_line(int) const { return -1; }
	virtual String debug_get_stack_level_function(int) const { return String(); }
	virtual String debug_get_stack_level_source(int) const { return String(); }
	virtual void debug_get_stack_level_locals(int, List<String> *, List<Variant> *, int = -1, int = -1) {}
	virtual void debug_get_stack_level_members(int, List<String> *, List<Variant> *, int = -1, int = -1) {}
	virtual ScriptInstance *debug_get_stack_level_instance(int) { return nullptr; }
	virtual void debug_get_globals(List<String> *, List<Variant> *, int = -1, int = -1) {}
	virtual String debug_parse_stack_level_expression(int, const String &, int = -1, int = -1) { return String(); }
	virtual Vector<StackInfo> debug_get_current_stack_info() { return Vector<StackInfo>(); }

	virtual void reload_scripts(const Array &p_scripts, bool p_soft_reload) {}
	virtual void reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) {}
	virtual void get_public_functions(List<MethodInfo> *p_functions) const {}
	virtual void get_public_constants(List<Pair<String, Variant>> *p_constants) const {}
	virtual void get_public_annotations(List<MethodInfo> *p_annotations) const {}

	virtual void profiling_start() {}
	virtual void profiling_stop() {}
	virtual void profiling_set_save_native_calls(bool p_enable) {}
	// Fill at most p_info_max records; the number written.
	virtual int profiling_get_accumulated_data(ProfilingInfo *p_info_arr, int p_info_max) { return 0; }
	virtual int profiling_get_frame_data(ProfilingInfo *p_info_arr, int p_info_max) { return 0; }

	// The class name a script file declares (empty when none).
	virtual String get_global_class_name(const String &p_path, String *r_base_type = nullptr, String *r_icon_path = nullptr, bool *r_is_abstract = nullptr, bool *r_is_tool = nullptr) const { return String(); }

	virtual void reload_all_scripts() {}
	virtual void get_recognized_extensions(List<String> *p_extensions) const { p_extensions->push_back(get_extension()); }
	virtual void frame() {}
	virtual bool handles_global_class_type(const String &) const { return false; }

	// The built-in value types by name, for editors and completion.
	static void list_core_type_names(List<String> *p_core_type_names);

protected:
	static void _bind_methods();
};

class ScriptServer {
public:
	static constexpr int MAX_LANGUAGES = 16;

	struct GlobalScriptClass {
		StringName language;
		String path;
		StringName base;
		bool is_abstract = false;
		bool is_tool = false;
	};

private:
	static ScriptLanguage *_languages[MAX_LANGUAGES];
	static int _language_count;
	static bool languages_ready;
	static Mutex languages_mutex;
	static thread_local bool thread_entered;
	static bool scripting_enabled;
	static bool reload_scripts_on_save;
	static std::atomic<bool> program_exiting;

	// Read by loader threads while the main thread registers classes.
	static RWLock global_classes_lock;
	static HashMap<StringName, GlobalScriptClass> global_classes;
	static HashMap<StringName, LocalVector<StringName>> inheriters_cache;
	static bool inheriters_cache_dirty;

	static StringName _native_base_locked(const StringName &p_class);
	static bool _chain_reaches_locked(const StringName &p_from, const StringName &p_target);
	static void _rebuild_inheriters_locked();
	static void _indirect_inheriters_locked(const StringName &p_base, List<StringName> *r_classes, HashMap<StringName, bool> &r_visited);

public:
	static Error register_language(ScriptLanguage *p_language);
	static Error unregister_language(const ScriptLanguage *p_language);
	static int get_language_count() { return _language_count; }
	static ScriptLanguage *get_language(int p_idx);
	static ScriptLanguage *get_language_for_extension(const String &p_extension);
	static bool are_languages_initialized();

	static void init_languages();
	static void finish_languages();

	static void thread_enter();
	static void thread_exit();
	static bool thread_is_entered() { return thread_entered; }

	static void set_scripting_enabled(bool p_enabled) { scripting_enabled = p_enabled; }
	static bool is_scripting_enabled() { return scripting_enabled; }
	static void set_reload_scripts_on_save(bool p_enable) { reload_scripts_on_save = p_enable; }
	static bool is_reload_scripts_on_save_enabled() { return reload_scripts_on_save; }
	static void set_program_exiting() { program_exiting = true; }

	static Vector<Ref<ScriptBacktrace>> capture_script_backtraces(bool p_include_variables = false);

	static void add_global_class(const StringName &p_class, const StringName &p_base, const StringName &p_language, const String &p_path, bool p_is_abstract, bool p_is_tool);
	static void remove_global_class(const StringName &p_class);
	static void remove_global_class_by_path(const String &p_path);
	static void global_classes_clear();
	static bool is_global_class(const StringName &p_class);
	static String get_global_class_path(const String &p_class);
	static StringName get_global_class_base(const String &p_class);
	static StringName get_global_class_native_base(const String &p_class);
	static StringName get_global_class_language(const StringName &p_class);
	static bool is_global_class_abstract(const String &p_class);
	static bool is_global_class_tool(const String &p_class);
	static void get_global_class_list(List<StringName> *r_global_classes);
	static void get_inheriters_list(const StringName &p_base_type, List<StringName> *r_classes);
	static void get_indirect_inheriters_list(const StringName &p_base_type, List<StringName> *r_classes);
};


