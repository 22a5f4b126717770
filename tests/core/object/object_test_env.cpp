#include "core/os/thread.h"
#include "test_support/object_setup.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

namespace {

// Interned names and the Variant tables exist for the whole program.
class ObjectEnvironment : public testing::Environment {
public:
	void SetUp() override {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
		Thread::make_main_thread();
		register_core_object_classes();
	}
};

testing::Environment *const object_environment = testing::AddGlobalTestEnvironment(new ObjectEnvironment);

} // namespace
