#include "core/string/string_name.h"

#include <gtest/gtest.h>

namespace {

// Breakpoint sources are interned names: the table exists for the whole
// program.
class DebuggerEnvironment : public testing::Environment {
public:
	void SetUp() override {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
	}
};

testing::Environment *const debugger_environment = testing::AddGlobalTestEnvironment(new DebuggerEnvironment);

} // namespace
