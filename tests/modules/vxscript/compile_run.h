#pragma once

// Compiles a script source (parse, analysis, the compiler driver) for tests
// that look at the generated functions. The language singleton must exist
// while it compiles (see TestLanguageScope).

#include "core/string/ustring.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_parser.h"

#include <functional>
#include <string>
#include <vector>

struct CompiledScript {
	Ref<VXScript> script;
	std::string error; // Parse, analysis or compile failure; empty when none.
	int error_line = 0;

	VXScriptFunction *function(const char *p_name) const;
	// The opcodes of a function in order (operands skipped).
	std::vector<int> opcodes(const char *p_name) const;
	int count(const char *p_name, int p_opcode) const;
};

// p_adjust bends the analysed tree before the compile; p_restore, when
// given, undoes it before the tree is freed (a node must keep the kind it
// was made with to be destroyed as what it is).
CompiledScript compile_script(const String &p_source, const std::function<void(VXScriptParser::ClassNode *)> &p_adjust = nullptr, const std::function<void(VXScriptParser::ClassNode *)> &p_restore = nullptr);
