#pragma once

// The process-wide hub between the running engine and a debugger: at most
// one active debugger (console or network) and, with it, the one
// ScriptDebugger holding breakpoints and stepping state. Not an Object and
// not visible to scripts. Code that serves the debugger tests is_active()
// first; with no debugger it costs one load and a branch.

#include "core/error/error_macros.h"
#include "core/string/ustring.h"

class Array;
class ScriptDebugger;

class EngineDebugger {
	static EngineDebugger *singleton;
	static ScriptDebugger *script_debugger;

protected:
	double frame_time = 0.0;
	double process_time = 0.0;
	double physics_time = 0.0;
	double physics_frame_time = 0.0;
	// Lines executed while this debugger is active, shared by all threads
	// (a plain counter: an occasional lost increment only shifts a poll).
	int32_t poll_every = 0;

public:
	_FORCE_INLINE_ static EngineDebugger *get_singleton() { return singleton; }
	_FORCE_INLINE_ static bool is_active() { return singleton != nullptr && script_debugger != nullptr; }
	_FORCE_INLINE_ static ScriptDebugger *get_script_debugger() { return script_debugger; }

	// Makes p_debugger the active debugger with a fresh ScriptDebugger
	// (both switches off, no breakpoints). Start-up does this for the
	// debugger the command line names; the debugger is owned from here on.
	static void activate(EngineDebugger *p_debugger);
	// Deletes the active debugger, and with it the ScriptDebugger.
	static void deinitialize();

	// Called by the script virtual machine for every executed line while a
	// debugger is active: every 2048th line (the first included) lets the
	// debugger look at its events.
	_FORCE_INLINE_ void line_poll() {
		if ((poll_every & 2047) == 0) {
			poll_events(false);
		}
		poll_every++;
	}

	virtual void poll_events(bool p_is_idle) {}
	virtual void send_message(const String &p_msg, const Array &p_data) = 0;
	virtual void send_error(const String &p_func, const String &p_file, int p_line, const String &p_err, const String &p_descr, bool p_editor_notify, ErrorType p_type) = 0;
	virtual void debug(bool p_can_continue = true, bool p_is_error_breakpoint = false) = 0;

	virtual ~EngineDebugger();
};
