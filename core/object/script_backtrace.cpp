#include "core/object/script_backtrace.h"

#include "core/object/class_db.h"
#include "core/object/script_language.h"

void ScriptBacktrace::_store_variables(const List<String> &p_names, const List<Variant> &p_values, LocalVector<StackVariable> &r_variables) {
	// A language may answer lists of different lengths: walk the names and
	// take nil where the values run out, never reading past either list.
	r_variables.reserve(uint32_t(p_names.size()));
	const List<Variant>::Element *value = p_values.front();
	for (const List<String>::Element *name = p_names.front(); name; name = name->next()) {
		StackVariable variable;
		variable.name = name->get();
		if (value) {
			variable.value = value->get();
			value = value->next();
		}
		r_variables.push_back(variable);
	}
}

ScriptBacktrace::ScriptBacktrace(ScriptLanguage *p_language, bool p_include_variables) {
	ERR_FAIL_NULL(p_language);
	language_name = p_language->get_name();
	const Vector<ScriptLanguage::StackInfo> stack = p_language->debug_get_current_stack_info();
	stack_frames.reserve(uint32_t(stack.size()));

	if (p_include_variables) {
		List<String> names;
		List<Variant> values;
		p_language->debug_get_globals(&names, &values, -1, -1);
		_store_variables(names, values, global_variables);
	}

	for (int i = 0; i < stack.size(); i++) {
		StackFrame frame;
		frame.function = stack[i].func;
		frame.file = stack[i].file;
		frame.line = stack[i].line;
		if (p_include_variables) {
			List<String> names;
			List<Variant> values;
			p_language->debug_get_stack_level_locals(i, &names, &values, -1, -1);
			_store_variables(names, values, frame.local_variables);
			names.clear();
			values.clear();
			p_language->debug_get_stack_level_members(i, &names, &values, -1, -1);
			_store_variables(names, values, frame.member_variables);
		}
		stack_frames.push_back(frame);
	}
}

String ScriptBacktrace::get_frame_function(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), String());
	return stack_frames[p_index].function;
}

String ScriptBacktrace::get_frame_file(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), String());
	return stack_frames[p_index].file;
}

int ScriptBacktrace::get_frame_line(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), -1);
	return stack_frames[p_index].line;
}

String ScriptBacktrace::get_global_variable_name(int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_variable_index, (int)global_variables.size(), String());
	return global_variables[p_variable_index].name;
}

Variant ScriptBacktrace::get_global_variable_value(int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_variable_index, (int)global_variables.size(), String());
	return global_variables[p_variable_index].value;
}

int ScriptBacktrace::get_local_variable_count(int p_frame_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), 0);
	return int(stack_frames[p_frame_index].local_variables.size());
}

String ScriptBacktrace::get_local_variable_name(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), String());
	const LocalVector<StackVariable> &local_variables = stack_frames[p_frame_index].local_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)local_variables.size(), String());
	return local_variables[p_variable_index].name;
}

Variant ScriptBacktrace::get_local_variable_value(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), String());
	const LocalVector<StackVariable> &variables = stack_frames[p_frame_index].local_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)variables.size(), String());
	return variables[p_variable_index].value;
}

int ScriptBacktrace::get_member_variable_count(int p_frame_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), 0);
	return int(stack_frames[p_frame_index].member_variables.size());
}

String ScriptBacktrace::get_member_variable_name(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), String());
	const LocalVector<StackVariable> &variables = stack_frames[p_frame_index].member_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)variables.size(), String());
	return variables[p_variable_index].name;
}

Variant ScriptBacktrace::get_member_variable_value(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), String());
	const LocalVector<StackVariable> &variables = stack_frames[p_frame_index].member_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)variables.size(), String());
	return variables[p_variable_index].value;
}

String ScriptBacktrace::format(int p_indent_all, int p_indent_frames) const {
	if (stack_frames.is_empty()) {
		return String();
	}
	const String indent = String(" ").repeat(p_indent_all);
	const String frame_indent = indent + String(" ").repeat(p_indent_frames);
	String text = indent + language_name + " backtrace (most recent call first):";
	for (uint32_t i = 0; i < stack_frames.size(); i++) {
		const StackFrame &frame = stack_frames[i];
		text += "\n" + frame_indent + "[" + itos(i) + "] " + frame.function;
		if (!frame.file.is_empty()) {
			text += " (" + frame.file + ":" + itos(frame.line) + ")";
		}
	}
	return text;
}

void ScriptBacktrace::_bind_methods() {
	ClassDB::bind_method("get_language_name", &ScriptBacktrace::get_language_name);
	ClassDB::bind_method("is_empty", &ScriptBacktrace::is_empty);
	ClassDB::bind_method("get_frame_count", &ScriptBacktrace::get_frame_count);
	ClassDB::bind_method("get_frame_function", &ScriptBacktrace::get_frame_function);
	ClassDB::bind_method("get_frame_file", &ScriptBacktrace::get_frame_file);
	ClassDB::bind_method("get_frame_line", &ScriptBacktrace::get_frame_line);
	ClassDB::bind_method("get_global_variable_count", &ScriptBacktrace::get_global_variable_count);
	ClassDB::bind_method("get_global_variable_name", &ScriptBacktrace::get_global_variable_name);
	ClassDB::bind_method("get_global_variable_value", &ScriptBacktrace::get_global_variable_value);
	ClassDB::bind_method("get_local_variable_count", &ScriptBacktrace::get_local_variable_count);
	ClassDB::bind_method("get_local_variable_name", &ScriptBacktrace::get_local_variable_name);
	ClassDB::bind_method("get_local_variable_value", &ScriptBacktrace::get_local_variable_value);
	ClassDB::bind_method("get_member_variable_count", &ScriptBacktrace::get_member_variable_count);
	ClassDB::bind_method("get_member_variable_name", &ScriptBacktrace::get_member_variable_name);
	ClassDB::bind_method("get_member_variable_value", &ScriptBacktrace::get_member_variable_value);
	ClassDB::bind_method("format", &ScriptBacktrace::format, 0, 4);
}
