// What the interpreter does with whole programs: every script under
// scripts/vm/ runs through reload and an instance, against the values its
// run() returns. Each script has a "res://" path of its own, so functions
// that load a script back by path find it, and a script still held after its
// case cannot take the next case's path.

#include "reload_run.h"
#include "script_cases.h"

#include <gtest/gtest.h>

TEST(VXScriptVMCases, ProgramsRunToTheirExpectedValues) {
	int case_number = 0;
	run_script_cases("vm", ".out", [&case_number](const String &p_source) {
		case_number++;
		return reload_and_run_at_path(p_source, "res://vm_case_" + itos(case_number) + ".vx");
	});
}
