#pragma once

// Compiles a script source and runs its "run" function on an instance,
// giving a text form for the data-driven compiler cases: "compile error
// LINE: message" when compilation fails, otherwise one line per element of
// the value run() returns ("type value"), then any errors reported while it
// ran ("runtime error: message").

#include "core/string/ustring.h"
#include "modules/vxscript/vxscript.h"

#include <string>
#include <vector>

// A compiled script for tests that look at the generated functions.
struct CompiledScript {
	Ref<VXScript> script;
	std::string error; // Parse, analysis or compile failure; empty when none.
	int error_line = 0;

	VXScriptFunction *function(const char *p_name) const;
	// The opcodes of a function in order (operands skipped).
	std::vector<int> opcodes(const char *p_name) const;
	int count(const char *p_name, int p_opcode) const;
};

CompiledScript compile_script(const String &p_source);

std::string compile_and_run(const String &p_source);
