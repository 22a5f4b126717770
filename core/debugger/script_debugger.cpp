#include "core/debugger/script_debugger.h"

#include "core/debugger/engine_debugger.h"

thread_local int ScriptDebugger::lines_left = -1;
thread_local int ScriptDebugger::depth = -1;
thread_local ScriptLanguage *ScriptDebugger::break_lang = nullptr;
thread_local Vector<ScriptLanguage::StackInfo> ScriptDebugger::error_stack_info;

void ScriptDebugger::insert_breakpoint(int p_line, const StringName &p_source) {
	if (!breakpoints.has(p_line)) {
		breakpoints[p_line] = HashSet<StringName>();
	}
	breakpoints[p_line].insert(p_source);
}

void ScriptDebugger::remove_breakpoint(int p_line, const StringName &p_source) {
	HashSet<StringName> *sources = breakpoints.getptr(p_line);
	if (!sources) {
		return;
	}
	sources->erase(p_source);
	if (sources->is_empty()) {
		breakpoints.erase(p_line);
	}
}

void ScriptDebugger::debug(ScriptLanguage *p_language, bool p_can_continue, bool p_is_error_breakpoint) {
	// Nested stops on one thread each see their own language.
	ScriptLanguage *previous = break_lang;
	break_lang = p_language;
	EngineDebugger *debugger = EngineDebugger::get_singleton();
	if (debugger) {
		debugger->debug(p_can_continue, p_is_error_breakpoint);
	}
	break_lang = previous;
}

void ScriptDebugger::send_error(const String &p_func, const String &p_file, int p_line, const String &p_err, const String &p_descr, bool p_editor_notify, ErrorType p_type, const Vector<ScriptLanguage::StackInfo> &p_stack_info) {
	// The remote debugger reads the stack through get_error_stack_info
	// during the call.
	error_stack_info = p_stack_info;
	EngineDebugger *debugger = EngineDebugger::get_singleton();
	if (debugger) {
		debugger->send_error(p_func, p_file, p_line, p_err, p_descr, p_editor_notify, p_type);
	}
	error_stack_info.clear();
}
