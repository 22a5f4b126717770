// The script tests need interned names and the Variant type tables, which an
// engine start-up would otherwise prepare.

#include "core/string/string_name.h"
#include "test_support/object_setup.h"
#include "core/variant/variant.h"
#include "core/os/thread.h"
#include "modules/vxscript/register_types.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

class VXScriptEnvironment : public testing::Environment {
public:
	void SetUp() override {
		setup_names_and_variant_tables();
		register_core_object_classes();
		// Bindings are made on the main thread only, and before any test
		// starts the module on its own thread.
		if (Thread::is_main_thread()) {
			register_vxscript_runtime_types();
			return;
		}
		std::thread helper([] {
			Thread::make_main_thread();
			register_vxscript_runtime_types();
			Thread::release_main_thread();
		});
		helper.join();
	}
};

testing::Environment *const vxscript_environment = testing::AddGlobalTestEnvironment(new VXScriptEnvironment);

} // namespace
