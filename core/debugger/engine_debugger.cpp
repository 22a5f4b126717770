#include "core/debugger/engine_debugger.h"

#include "core/debugger/script_debugger.h"
#include "core/os/memory.h"

EngineDebugger *EngineDebugger::singleton = nullptr;
ScriptDebugger *EngineDebugger::script_debugger = nullptr;

void EngineDebugger::activate(EngineDebugger *p_debugger) {
	ERR_FAIL_NULL(p_debugger);
	ERR_FAIL_COND_MSG(singleton != nullptr, "A debugger is already active.");
	singleton = p_debugger;
	script_debugger = memnew(ScriptDebugger);
}

void EngineDebugger::deinitialize() {
	if (singleton) {
		singleton->poll_events(false);
		memdelete(singleton);
	}
}

EngineDebugger::~EngineDebugger() {
	// The script debugger never outlives the debugger it belongs to.
	if (singleton != this) {
		return;
	}
	if (script_debugger) {
		memdelete(script_debugger);
	}
	script_debugger = nullptr;
	singleton = nullptr;
}
