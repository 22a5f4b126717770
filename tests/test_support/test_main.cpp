#include "core/object/class_db.h"
#include "core/templates/paged_allocator.h"

#include <gtest/gtest.h>

// Tests ask for impossible sizes on purpose (allocators, decoders told of a
// huge size) and expect a refusal; under a sanitizer that must not abort the
// program. Here, in the main every test program links, so no program lacks
// it.
extern "C" const char *__tsan_default_options() {
	return "allocator_may_return_null=1";
}

extern "C" const char *__asan_default_options() {
	return "allocator_may_return_null=1";
}

int main(int argc, char **argv) {
	testing::InitGoogleTest(&argc, argv);
	// Test programs keep interned names and value pools alive to the end
	// without the start-up/shutdown of the engine; AddressSanitizer's leak
	// check covers real leaks, so the pools' own exit report is only noise.
	report_leaks_at_exit = false;
	const int result = RUN_ALL_TESTS();
	// Classes bind their methods the first time one of their objects is made;
	// release the bindings as the engine's shutdown does, so the leak check
	// sees only real leaks.
	ClassDB::cleanup_defaults();
	ClassDB::cleanup();
	return result;
}
