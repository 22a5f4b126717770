// Every script under scripts/compiler/ reloaded and run on an instance,
// against the values its run() returns and the errors it reports.

#include "reload_run.h"
#include "script_cases.h"

#include <gtest/gtest.h>

TEST(VXScriptCompilerCases, ScriptsGiveTheirExpectedResults) {
	run_script_cases("compiler", ".out", reload_and_run);
}
