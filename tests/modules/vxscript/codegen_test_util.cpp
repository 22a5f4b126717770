#include "codegen_test_util.h"

#include "core/os/thread.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_native_class.h"
#include "test_support/object_setup.h"

#include <thread>

void initialize_language_classes() {
	register_core_object_classes();
	const auto init = [] {
		VXScriptLanguage::initialize_class();
		VXScriptNativeClass::initialize_class();
	};
	if (Thread::is_main_thread()) {
		init();
		return;
	}
	std::thread helper([&init] {
		Thread::make_main_thread();
		init();
		Thread::release_main_thread();
	});
	helper.join();
}
