#include "core/templates/paged_allocator.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
	testing::InitGoogleTest(&argc, argv);
	// Test programs keep interned names and value pools alive to the end
	// without the start-up/shutdown of the engine; AddressSanitizer's leak
	// check covers real leaks, so the pools' own exit report is only noise.
	report_leaks_at_exit = false;
	return RUN_ALL_TESTS();
}
