// Every script under scripts/compiler/ compiled and run, against the values
// its run() returns and the errors it reports.

#include "compile_run.h"
#include "script_cases.h"

#include "modules/vxscript/vxscript_utility_functions.h"

#include <gtest/gtest.h>

TEST(VXScriptCompilerCases, ScriptsGiveTheirExpectedResults) {
	VXScriptUtilityFunctions::register_functions();
	run_script_cases("compiler", ".out", compile_and_run);
	VXScriptUtilityFunctions::unregister_functions();
}
