#pragma once

// What the language reports about the calling thread's running script
// calls, and its global-constant test; the language's interface forwards to
// these.

#include "core/object/script_language.h"
#include "core/templates/vector.h"

namespace vxscript_vm {
// Innermost call first; empty outside script calls or while call stacks
// are not tracked.
Vector<ScriptLanguage::StackInfo> get_current_stack_info();
// True for a named global constant or a global of the language.
bool has_any_global_constant(const StringName &p_name);
} // namespace vxscript_vm
