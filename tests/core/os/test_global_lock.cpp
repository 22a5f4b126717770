#include "core/os/global_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(GlobalLock, ReentersOnOneThreadAndExcludesOthers) {
	global_lock();
	global_lock(); // Error reporting may happen while it is already held.
	std::atomic<bool> other_entered = false;
	std::thread other([&] {
		global_lock();
		other_entered = true;
		global_unlock();
	});
	global_unlock();
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_FALSE(other_entered);
	global_unlock();
	other.join();
	EXPECT_TRUE(other_entered);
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
