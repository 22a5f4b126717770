// The script tests need interned names and the Variant type tables, which an
// engine start-up would otherwise prepare.

#include "core/string/string_name.h"
#include "test_support/object_setup.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

namespace {

class VXScriptEnvironment : public testing::Environment {
public:
	void SetUp() override {
		setup_names_and_variant_tables();
		register_core_object_classes();
	}
};

testing::Environment *const vxscript_environment = testing::AddGlobalTestEnvironment(new VXScriptEnvironment);

} // namespace
