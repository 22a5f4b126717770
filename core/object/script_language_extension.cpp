#include "core/object/script_language_extension.h"

#include "core/object/class_db.h"
#include "core/object/script_instance.h"

namespace {

// A missing answer is the empty text, not the text form of nil.
String _text(const Variant &p_value) {
	return p_value.get_type() == Variant::NIL ? String() : String(p_value);
}

} // namespace

// Each slot's hook, interned once on first use.
#define SLE_HOOK(m_name)               \
	static Hook hook_storage(#m_name); \
	Hook &hook = hook_storage

bool ScriptLanguageExtension::_call_hook(Hook &p_hook, bool p_required, Variant &r_ret, const Variant **p_args, int p_argcount) const {
	ScriptInstance *instance = get_script_instance();
	if (instance) {
		Callable::CallError ce;
		Variant ret = instance->call_method(p_hook.name, p_args, p_argcount, ce);
		if (ce.error == Callable::CallError::CALL_OK) {
			r_ret = ret;
			return true;
		}
	}
	// Native extension classes are not loaded by this runtime, so a script
	// is the only implementer.
	if (p_required && !p_hook.reported.exchange(true)) {
		ERR_PRINT("Required virtual method " + String(get_class_name()) + "::" + String(p_hook.name) + " must be overridden before calling.");
	}
	return false;
}

// ---------------------------------------------------------------------------
// Identity and life cycle

String ScriptLanguageExtension::get_name() const {
	SLE_HOOK(_get_name);
	return _text(_answer(hook));
}

void ScriptLanguageExtension::init() {
	SLE_HOOK(_init);
	_answer(hook);
}

String ScriptLanguageExtension::get_type() const {
	SLE_HOOK(_get_type);
	return _text(_answer(hook));
}

String ScriptLanguageExtension::get_extension() const {
	SLE_HOOK(_get_extension);
	return _text(_answer(hook));
}

void ScriptLanguageExtension::finish() {
	SLE_HOOK(_finish);
	_answer(hook);
}

// ---------------------------------------------------------------------------
// Editing help

Vector<String> ScriptLanguageExtension::get_reserved_words() const {
	SLE_HOOK(_get_reserved_words);
	return PackedStringArray(_answer(hook));
}

bool ScriptLanguageExtension::is_control_flow_keyword(const String &p_keyword) const {
	SLE_HOOK(_is_control_flow_keyword);
	return _answer(hook, p_keyword);
}

Vector<String> ScriptLanguageExtension::get_comment_delimiters() const {
	SLE_HOOK(_get_comment_delimiters);
	return PackedStringArray(_answer(hook));
}

Vector<String> ScriptLanguageExtension::get_doc_comment_delimiters() const {
	SLE_HOOK(_get_doc_comment_delimiters);
	Variant ret;
	if (!_call_hook(hook, false, ret, nullptr, 0)) {
		return Vector<String>();
	}
	return PackedStringArray(ret);
}

Vector<String> ScriptLanguageExtension::get_string_delimiters() const {
	SLE_HOOK(_get_string_delimiters);
	return PackedStringArray(_answer(hook));
}

Ref<Script> ScriptLanguageExtension::make_template(const String &p_template, const String &p_class_name, const String &p_base_class_name) const {
	SLE_HOOK(_make_template);
	return Ref<Script>(_answer(hook, p_template, p_class_name, p_base_class_name));
}

Vector<ScriptLanguage::ScriptTemplate> ScriptLanguageExtension::get_built_in_templates(const StringName &p_object) {
	SLE_HOOK(_get_built_in_templates);
	const Array answer = _answer(hook, p_object);
	Vector<ScriptTemplate> templates;
	for (int i = 0; i < answer.size(); i++) {
		const Dictionary d = answer[i];
		ERR_CONTINUE(!d.has("inherit"));
		ERR_CONTINUE(!d.has("name"));
		ERR_CONTINUE(!d.has("description"));
		ERR_CONTINUE(!d.has("content"));
		ERR_CONTINUE(!d.has("id"));
		ERR_CONTINUE(!d.has("origin"));
		ScriptTemplate st;
		st.inherit = d["inherit"];
		st.name = d["name"];
		st.description = d["description"];
		st.content = d["content"];
		st.id = d["id"];
		st.origin = TemplateLocation(int(d["origin"]));
		templates.push_back(st);
	}
	return templates;
}

bool ScriptLanguageExtension::is_using_templates() {
	SLE_HOOK(_is_using_templates);
	return _answer(hook);
}

bool ScriptLanguageExtension::validate(const String &p_script, const String &p_path, List<String> *r_functions, List<ScriptError> *r_errors, List<Warning> *r_warnings, HashSet<int> *r_safe_lines) const {
	SLE_HOOK(_validate);
	const Dictionary ret = _answer(hook, p_script, p_path, r_functions != nullptr, r_errors != nullptr, r_warnings != nullptr, r_safe_lines != nullptr);
	if (!ret.has("valid")) {
		return false;
	}
	if (r_functions && ret.has("functions")) {
		const PackedStringArray functions = ret["functions"];
		for (const String &name : functions) {
			r_functions->push_back(name);
		}
	}
	if (r_errors && ret.has("errors")) {
		const Array errors = ret["errors"];
		for (int i = 0; i < errors.size(); i++) {
			const Dictionary err = errors[i];
			ERR_CONTINUE(!err.has("line"));
			ERR_CONTINUE(!err.has("column"));
			ERR_CONTINUE(!err.has("message"));
			ScriptError se;
			if (err.has("path")) {
				se.path = err["path"];
			}
			se.line = err["line"];
			se.column = err["column"];
			se.message = err["message"];
			r_errors->push_back(se);
		}
	}
	if (r_warnings) {
		ERR_FAIL_COND_V(!ret.has("warnings"), false);
		const Array warnings = ret["warnings"];
		for (int i = 0; i < warnings.size(); i++) {
			const Dictionary war = warnings[i];
			ERR_CONTINUE(!war.has("start_line"));
			ERR_CONTINUE(!war.has("end_line"));
			ERR_CONTINUE(!war.has("code"));
			ERR_CONTINUE(!war.has("string_code"));
			ERR_CONTINUE(!war.has("message"));
			Warning w;
			w.start_line = war["start_line"];
			w.end_line = war["end_line"];
			w.code = war["code"];
			w.string_code = war["string_code"];
			w.message = war["message"];
			r_warnings->push_back(w);
		}
	}
	if (r_safe_lines && ret.has("safe_lines")) {
		const PackedInt32Array lines = ret["safe_lines"];
		for (int32_t line : lines) {
			r_safe_lines->insert(line);
		}
	}
	return ret["valid"];
}

String ScriptLanguageExtension::validate_path(const String &p_path) const {
	SLE_HOOK(_validate_path);
	return _text(_answer(hook, p_path));
}

bool ScriptLanguageExtension::supports_builtin_mode() const {
	SLE_HOOK(_supports_builtin_mode);
	return _answer(hook);
}

bool ScriptLanguageExtension::supports_documentation() const {
	SLE_HOOK(_supports_documentation);
	return _answer(hook);
}

bool ScriptLanguageExtension::can_inherit_from_file() const {
	SLE_HOOK(_can_inherit_from_file);
	return _answer(hook);
}

int ScriptLanguageExtension::find_function(const String &p_function, const String &p_code) const {
	SLE_HOOK(_find_function);
	return _answer(hook, p_function, p_code);
}

String ScriptLanguageExtension::make_function(const String &p_class, const String &p_name, const PackedStringArray &p_args) const {
	SLE_HOOK(_make_function);
	return _text(_answer(hook, p_class, p_name, p_args));
}

bool ScriptLanguageExtension::can_make_function() const {
	SLE_HOOK(_can_make_function);
	return _answer(hook);
}

Error ScriptLanguageExtension::open_in_external_editor(Object *p_script, int p_line, int p_column) {
	SLE_HOOK(_open_in_external_editor);
	return Error(int(_answer(hook, Variant(p_script), p_line, p_column)));
}

bool ScriptLanguageExtension::overrides_external_editor() {
	SLE_HOOK(_overrides_external_editor);
	return _answer(hook);
}

ScriptLanguage::ScriptNameCasing ScriptLanguageExtension::preferred_file_name_casing() const {
	SLE_HOOK(_preferred_file_name_casing);
	Variant ret;
	if (!_call_hook(hook, false, ret, nullptr, 0)) {
		return SCRIPT_NAME_CASING_SNAKE_CASE;
	}
	return ScriptNameCasing(int(ret));
}

Error ScriptLanguageExtension::complete_code(const String &p_code, const String &p_path, Object *p_owner, List<CodeCompletionOption> *r_options, bool &r_force, String &r_call_hint) {
	SLE_HOOK(_complete_code);
	const Dictionary ret = _answer(hook, p_code, p_path, Variant(p_owner));
	if (!ret.has("result")) {
		return ERR_UNAVAILABLE;
	}
	if (r_options && ret.has("options")) {
		const Array options = ret["options"];
		for (int i = 0; i < options.size(); i++) {
			const Dictionary op = options[i];
			CodeCompletionOption option;
			ERR_CONTINUE(!op.has("kind"));
			ERR_CONTINUE(!op.has("display"));
			ERR_CONTINUE(!op.has("insert_text"));
			ERR_CONTINUE(!op.has("font_color"));
			ERR_CONTINUE(!op.has("icon"));
			ERR_CONTINUE(!op.has("default_value"));
			ERR_CONTINUE(!op.has("location"));
			option.kind = CodeCompletionKind(int(op["kind"]));
			option.display = op["display"];
			option.insert_text = op["insert_text"];
			option.font_color = op["font_color"];
			option.icon = Ref<Resource>(op["icon"]);
			option.default_value = op["default_value"];
			option.location = op["location"];
			if (op.has("matches")) {
				const PackedInt32Array matches = op["matches"];
				ERR_CONTINUE(matches.size() & 1);
				for (int j = 0; j < matches.size(); j += 2) {
					option.matches.push_back(Pair<int, int>(matches[j], matches[j + 1]));
				}
			}
			option.matches_dirty = true;
			r_options->push_back(option);
		}
	}
	ERR_FAIL_COND_V(!ret.has("force"), ERR_UNAVAILABLE);
	r_force = ret["force"];
	ERR_FAIL_COND_V(!ret.has("call_hint"), ERR_UNAVAILABLE);
	r_call_hint = ret["call_hint"];
	return Error(int(ret["result"]));
}

Error ScriptLanguageExtension::lookup_code(const String &p_code, const String &p_symbol, const String &p_path, Object *p_owner, LookupResult &r_result) {
	SLE_HOOK(_lookup_code);
	const Dictionary ret = _answer(hook, p_code, p_symbol, p_path, Variant(p_owner));
	ERR_FAIL_COND_V(!ret.has("result"), ERR_UNAVAILABLE);
	const Error result = Error(int(ret["result"]));
	ERR_FAIL_COND_V(!ret.has("type"), ERR_UNAVAILABLE);
	r_result.type = LookupResultType(int(ret["type"]));
	auto text = [&ret](const char *p_key) { return ret.has(p_key) ? String(ret[p_key]) : String(); };
	auto flag = [&ret](const char *p_key) { return ret.has(p_key) ? bool(ret[p_key]) : false; };
	r_result.class_name = text("class_name");
	r_result.class_member = text("class_member");
	r_result.description = text("description");
	r_result.is_deprecated = flag("is_deprecated");
	r_result.deprecated_message = text("deprecated_message");
	r_result.is_experimental = flag("is_experimental");
	r_result.experimental_message = text("experimental_message");
	r_result.doc_type = ret.has("doc_type") ? int(ret["doc_type"]) : 0;
	r_result.enumeration = text("enumeration");
	r_result.is_bitfield = flag("is_bitfield");
	r_result.value = text("value");
	r_result.script = ret.has("script") ? Ref<Script>(ret["script"]) : Ref<Script>();
	r_result.script_path = text("script_path");
	r_result.location = ret.has("location") ? int(ret["location"]) : -1;
	return result;
}

void ScriptLanguageExtension::auto_indent_code(String &p_code, int p_from_line, int p_to_line) const {
	SLE_HOOK(_auto_indent_code);
	Variant ret;
	if (_hook(hook, ret, p_code, p_from_line, p_to_line)) {
		p_code = ret;
	}
}

// ---------------------------------------------------------------------------
// Globals, threads, frames

void ScriptLanguageExtension::add_global_constant(const StringName &p_variable, const Variant &p_value) {
	SLE_HOOK(_add_global_constant);
	_answer(hook, p_variable, p_value);
}

void ScriptLanguageExtension::add_named_global_constant(const StringName &p_name, const Variant &p_value) {
	SLE_HOOK(_add_named_global_constant);
	_answer(hook, p_name, p_value);
}

void ScriptLanguageExtension::remove_named_global_constant(const StringName &p_name) {
	SLE_HOOK(_remove_named_global_constant);
	_answer(hook, p_name);
}

void ScriptLanguageExtension::thread_enter() {
	SLE_HOOK(_thread_enter);
	_answer(hook);
}

void ScriptLanguageExtension::thread_exit() {
	SLE_HOOK(_thread_exit);
	_answer(hook);
}

void ScriptLanguageExtension::frame() {
	SLE_HOOK(_frame);
	_answer(hook);
}

bool ScriptLanguageExtension::handles_global_class_type(const String &p_type) const {
	SLE_HOOK(_handles_global_class_type);
	return _answer(hook, p_type);
}

String ScriptLanguageExtension::get_global_class_name(const String &p_path, String *r_base_type, String *r_icon_path, bool *r_is_abstract, bool *r_is_tool) const {
	SLE_HOOK(_get_global_class_name);
	const Dictionary ret = _answer(hook, p_path);
	if (!ret.has("name")) {
		return String();
	}
	if (r_base_type && ret.has("base_type")) {
		*r_base_type = ret["base_type"];
	}
	if (r_icon_path && ret.has("icon_path")) {
		*r_icon_path = ret["icon_path"];
	}
	if (r_is_abstract && ret.has("is_abstract")) {
		*r_is_abstract = ret["is_abstract"];
	}
	if (r_is_tool && ret.has("is_tool")) {
		*r_is_tool = ret["is_tool"];
	}
	return ret["name"];
}

// ---------------------------------------------------------------------------
// Debugger

String ScriptLanguageExtension::debug_get_error() const {
	SLE_HOOK(_debug_get_error);
	return _text(_answer(hook));
}

int ScriptLanguageExtension::debug_get_stack_level_count() const {
	SLE_HOOK(_debug_get_stack_level_count);
	return _answer(hook);
}

int ScriptLanguageExtension::debug_get_stack_level_line(int p_level) const {
	SLE_HOOK(_debug_get_stack_level_line);
	return _answer(hook, p_level);
}

String ScriptLanguageExtension::debug_get_stack_level_function(int p_level) const {
	SLE_HOOK(_debug_get_stack_level_function);
	return _text(_answer(hook, p_level));
}

String ScriptLanguageExtension::debug_get_stack_level_source(int p_level) const {
	SLE_HOOK(_debug_get_stack_level_source);
	return _text(_answer(hook, p_level));
}

void ScriptLanguageExtension::_append_names_and_values(const Dictionary &p_answer, const char *p_names_key, List<String> *p_names, List<Variant> *p_values) {
	if (p_names && p_answer.has(p_names_key)) {
		const PackedStringArray names = p_answer[p_names_key];
		for (const String &name : names) {
			p_names->push_back(name);
		}
	}
	if (p_values && p_answer.has("values")) {
		const Array values = p_answer["values"];
		for (int i = 0; i < values.size(); i++) {
			p_values->push_back(values[i]);
		}
	}
}

void ScriptLanguageExtension::debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	SLE_HOOK(_debug_get_stack_level_locals);
	_append_names_and_values(_answer(hook, p_level, p_max_subitems, p_max_depth), "locals", p_locals, p_values);
}

void ScriptLanguageExtension::debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	SLE_HOOK(_debug_get_stack_level_members);
	_append_names_and_values(_answer(hook, p_level, p_max_subitems, p_max_depth), "members", p_members, p_values);
}

ScriptInstance *ScriptLanguageExtension::debug_get_stack_level_instance(int p_level) {
	SLE_HOOK(_debug_get_stack_level_instance);
	// The hook answers an address. Only native code can hand over a real
	// instance pointer; a script's integer is never turned into one. Native
	// extension libraries are not loaded by this runtime, so every answer
	// comes from a script and none is trusted.
	_answer(hook, p_level);
	return nullptr;
}

void ScriptLanguageExtension::debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	SLE_HOOK(_debug_get_globals);
	_append_names_and_values(_answer(hook, p_max_subitems, p_max_depth), "globals", p_globals, p_values);
}

String ScriptLanguageExtension::debug_parse_stack_level_expression(int p_level, const String &p_expression, int p_max_subitems, int p_max_depth) {
	SLE_HOOK(_debug_parse_stack_level_expression);
	return _text(_answer(hook, p_level, p_expression, p_max_subitems, p_max_depth));
}

Vector<ScriptLanguage::StackInfo> ScriptLanguageExtension::debug_get_current_stack_info() {
	SLE_HOOK(_debug_get_current_stack_info);
	const Array ret = _answer(hook);
	Vector<StackInfo> stack;
	for (int i = 0; i < ret.size(); i++) {
		const Dictionary d = ret[i];
		ERR_CONTINUE(!d.has("file"));
		ERR_CONTINUE(!d.has("func"));
		ERR_CONTINUE(!d.has("line"));
		StackInfo si;
		si.file = d["file"];
		si.func = d["func"];
		si.line = d["line"];
		stack.push_back(si);
	}
	return stack;
}

// ---------------------------------------------------------------------------
// Reloading, public symbols, profiling

void ScriptLanguageExtension::reload_all_scripts() {
	SLE_HOOK(_reload_all_scripts);
	_answer(hook);
}

void ScriptLanguageExtension::reload_scripts(const Array &p_scripts, bool p_soft_reload) {
	SLE_HOOK(_reload_scripts);
	_answer(hook, p_scripts, p_soft_reload);
}

void ScriptLanguageExtension::reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) {
	SLE_HOOK(_reload_tool_script);
	_answer(hook, Variant(p_script), p_soft_reload);
}

void ScriptLanguageExtension::get_recognized_extensions(List<String> *p_extensions) const {
	SLE_HOOK(_get_recognized_extensions);
	const PackedStringArray extensions = _answer(hook);
	for (const String &extension : extensions) {
		p_extensions->push_back(extension);
	}
}

void ScriptLanguageExtension::get_public_functions(List<MethodInfo> *p_functions) const {
	SLE_HOOK(_get_public_functions);
	const Array ret = _answer(hook);
	for (int i = 0; i < ret.size(); i++) {
		p_functions->push_back(MethodInfo::from_dict(ret[i]));
	}
}

void ScriptLanguageExtension::get_public_constants(List<Pair<String, Variant>> *p_constants) const {
	SLE_HOOK(_get_public_constants);
	const Variant answer = _answer(hook);
	if (answer.get_type() != Variant::DICTIONARY) {
		return; // Anything but the keyed form holds no constants.
	}
	const Dictionary ret = answer;
	for (int i = 0; i < ret.size(); i++) {
		const Dictionary d = ret[i];
		ERR_CONTINUE(!d.has("name"));
		ERR_CONTINUE(!d.has("value"));
		p_constants->push_back(Pair<String, Variant>(d["name"], d["value"]));
	}
}

void ScriptLanguageExtension::get_public_annotations(List<MethodInfo> *p_annotations) const {
	SLE_HOOK(_get_public_annotations);
	const Array ret = _answer(hook);
	for (int i = 0; i < ret.size(); i++) {
		p_annotations->push_back(MethodInfo::from_dict(ret[i]));
	}
}

void ScriptLanguageExtension::profiling_start() {
	SLE_HOOK(_profiling_start);
	_answer(hook);
}

void ScriptLanguageExtension::profiling_stop() {
	SLE_HOOK(_profiling_stop);
	_answer(hook);
}

void ScriptLanguageExtension::profiling_set_save_native_calls(bool p_enable) {
	SLE_HOOK(_profiling_set_save_native_calls);
	_answer(hook, p_enable);
}

int ScriptLanguageExtension::profiling_get_accumulated_data(ProfilingInfo *p_info_arr, int p_info_max) {
	SLE_HOOK(_profiling_get_accumulated_data);
	// The records are native memory: like an instance address, a script
	// cannot fill them. Only the hook's presence is checked.
	_answer(hook, int64_t(0), 0);
	return 0;
}

int ScriptLanguageExtension::profiling_get_frame_data(ProfilingInfo *p_info_arr, int p_info_max) {
	SLE_HOOK(_profiling_get_frame_data);
	_answer(hook, int64_t(0), 0);
	return 0;
}

void ScriptLanguageExtension::_bind_methods() {
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_SCRIPT_LOCATION);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_CONSTANT);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_PROPERTY);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_METHOD);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_SIGNAL);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_ENUM);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_TBD_GLOBALSCOPE);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_CLASS_ANNOTATION);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_LOCAL_CONSTANT);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_LOCAL_VARIABLE);
	BIND_ENUM_CONSTANT(LookupResultType, LOOKUP_RESULT_MAX);

	ClassDB::bind_integer_constant(get_class_static(), "CodeCompletionLocation", "LOCATION_LOCAL", LOCATION_LOCAL);
	ClassDB::bind_integer_constant(get_class_static(), "CodeCompletionLocation", "LOCATION_PARENT_MASK", LOCATION_PARENT_MASK);
	ClassDB::bind_integer_constant(get_class_static(), "CodeCompletionLocation", "LOCATION_OTHER_USER_CODE", LOCATION_OTHER_USER_CODE);
	ClassDB::bind_integer_constant(get_class_static(), "CodeCompletionLocation", "LOCATION_OTHER", LOCATION_OTHER);

	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_CLASS);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_FUNCTION);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_SIGNAL);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_VARIABLE);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_MEMBER);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_ENUM);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_CONSTANT);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_NODE_PATH);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_FILE_PATH);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_PLAIN_TEXT);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_KEYWORD);
	BIND_ENUM_CONSTANT(CodeCompletionKind, CODE_COMPLETION_KIND_MAX);
}
