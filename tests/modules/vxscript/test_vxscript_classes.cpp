// Whole scripts through reload and an instance: every script under
// scripts/classes/ against the values its run() returns.

#include "reload_run.h"
#include "script_cases.h"

#include <gtest/gtest.h>

TEST(VXScriptClassCases, ScriptsRunThroughReloadAndAnInstance) {
	run_script_cases("classes", ".out", reload_and_run);
}
