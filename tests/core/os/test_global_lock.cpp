#include "core/os/global_lock.h"

#include "test_support/blocking_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(GlobalLock, ReentersOnOneThreadAndExcludesOthers) {
	global_lock();
	global_lock(); // Error reporting may happen while it is already held.
	BlockingCall other([&] {
		global_lock();
		global_unlock();
	});
	global_unlock();
	EXPECT_TRUE(other.is_blocked());
	global_unlock();
	other.join();
	EXPECT_TRUE(other.has_returned());
}

TEST(GlobalLock, StressExclusion) {
	int64_t counter = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < 6; t++) {
		threads.emplace_back([&] {
			for (int i = 0; i < 3000; i++) {
				global_lock();
				counter = counter + 1;
				global_unlock();
			}
		});
	}
	for (std::thread &t : threads) {
		t.join();
	}
	EXPECT_EQ(counter, 18000);
}

} // namespace
