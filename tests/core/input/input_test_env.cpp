#include "core/os/thread.h"
#include "test_support/object_setup.h"

#include <gtest/gtest.h>

namespace {

// Interned names, the Variant tables and the object classes exist for the
// whole program, as after the engine's start-up.
class InputEnvironment : public testing::Environment {
public:
	void SetUp() override {
		setup_names_and_variant_tables();
		Thread::make_main_thread();
		register_core_object_classes();
	}
};

testing::Environment *const input_environment = testing::AddGlobalTestEnvironment(new InputEnvironment);

} // namespace
