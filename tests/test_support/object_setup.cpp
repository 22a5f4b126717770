#include "object_setup.h"

#include "core/object/ref_counted.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include <thread>

static void _register() {
	Object::initialize_class();
	RefCounted::initialize_class();
	WeakRef::initialize_class();
}

void register_core_object_classes() {
	if (Thread::is_main_thread()) {
		_register();
		return;
	}
	std::thread helper([] {
		Thread::make_main_thread();
		_register();
		Thread::release_main_thread();
	});
	helper.join();
}

void setup_names_and_variant_tables() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	if (!StringName::is_configured()) {
		StringName::setup();
	}
	Variant::register_types();
}
