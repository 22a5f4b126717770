// How an object carrying a script instance answers the object model: every
// script under scripts/instances/ drives its own instance (or instances of
// its inner classes) through the object's property, method, notification
// and text entry points, against the values its run() returns.

#include "reload_run.h"
#include "script_cases.h"

#include <gtest/gtest.h>

TEST(VXScriptInstanceCases, ObjectsAnswerThroughTheirScriptInstance) {
	run_script_cases("instances", ".out", reload_and_run);
}
