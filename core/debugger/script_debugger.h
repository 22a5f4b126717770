#pragma once

// The state that running scripts and the debuggers share: the breakpoint
// table, two command-line switches and, per thread, the stepping counters
// and the language that stopped. The script virtual machine reads the table
// and the counters at every executed line; debuggers change them in answer
// to commands. Exists exactly while a debugger is active (see
// EngineDebugger).

#include "core/error/error_macros.h"
#include "core/object/script_language.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"

class ScriptDebugger {
	bool skip_breakpoints = false;
	bool ignore_error_breaks = false;
	// Line -> sources with a breakpoint there; a line is present only while
	// its set is not empty.
	HashMap<int, HashSet<StringName>> breakpoints;

	// Stepping belongs to the thread that stopped: a step command given
	// during one thread's stop does not make another thread stop.
	static thread_local int lines_left;
	static thread_local int depth;
	static thread_local ScriptLanguage *break_lang;
	static thread_local Vector<ScriptLanguage::StackInfo> error_stack_info;

public:
	void set_lines_left(int p_left) { lines_left = p_left; }
	int get_lines_left() const { return lines_left; }
	void set_depth(int p_depth) { depth = p_depth; }
	int get_depth() const { return depth; }

	void set_skip_breakpoints(bool p_skip) { skip_breakpoints = p_skip; }
	bool is_skipping_breakpoints() const { return skip_breakpoints; }
	void set_ignore_error_breaks(bool p_ignore) { ignore_error_breaks = p_ignore; }
	bool is_ignoring_error_breaks() const { return ignore_error_breaks; }

	void insert_breakpoint(int p_line, const StringName &p_source);
	void remove_breakpoint(int p_line, const StringName &p_source);
	// Asked at every executed line: the empty table answers without hashing.
	_FORCE_INLINE_ bool is_breakpoint(int p_line, const StringName &p_source) const {
		if (breakpoints.is_empty()) {
			return false;
		}
		const HashSet<StringName> *sources = breakpoints.getptr(p_line);
		return sources && sources->has(p_source);
	}
	void clear_breakpoints() { breakpoints.clear(); }
	const HashMap<int, HashSet<StringName>> &get_breakpoints() const { return breakpoints; }
	String breakpoint_find_source(const String &p_source) const { return p_source; }

	// Hands the stop to the active debugger; returns when the user resumes.
	void debug(ScriptLanguage *p_language, bool p_can_continue = true, bool p_is_error_breakpoint = false);
	ScriptLanguage *get_break_language() const { return break_lang; }

	void send_error(const String &p_func, const String &p_file, int p_line, const String &p_err, const String &p_descr, bool p_editor_notify, ErrorType p_type, const Vector<ScriptLanguage::StackInfo> &p_stack_info);
	Vector<ScriptLanguage::StackInfo> get_error_stack_info() const { return error_stack_info; }
};
