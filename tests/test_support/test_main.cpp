#include "core/object/class_db.h"
#include "core/templates/paged_allocator.h"

#include <gtest/gtest.h>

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
