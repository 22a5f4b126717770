#include "core/os/rw_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ReadWriteLock, ReadersShareWritersExclude) {
	ReadWriteLock lock;
	lock.read_lock();
	bool second_reader = false;
	bool writer = true;
	std::thread other([&] {
		second_reader = lock.read_try_lock();
		if (second_reader) {
			lock.read_unlock();
		}
		writer = lock.write_try_lock();
		if (writer) {
			lock.write_unlock();
		}
	});
	other.join();
	EXPECT_TRUE(second_reader);
	EXPECT_FALSE(writer);
	lock.read_unlock();

	lock.write_lock();
	bool reader = true;
	std::thread other2([&] {
		reader = lock.read_try_lock();
		if (reader) {
			lock.read_unlock();
		}
	});
	other2.join();
	EXPECT_FALSE(reader);
	lock.write_unlock();
}

TEST(ReadWriteLock, StressReadersSeeConsistentPairs) {
	// Writers keep a == b; a reader seeing them differ means a reader ran
	// during a write.
	ReadWriteLock lock;
	int64_t a = 0;
	int64_t b = 0;
	std::atomic<int> torn = 0;
	std::vector<std::thread> threads;
	for (int w = 0; w < 2; w++) {
		threads.emplace_back([&] {
			for (int i = 0; i < 3000; i++) {
				RWLockWrite wl(lock);
				a = a + 1;
				b = b + 1;
			}
		});
	}
	for (int r = 0; r < 6; r++) {
		threads.emplace_back([&] {
			for (int i = 0; i < 3000; i++) {
				RWLockRead rl(lock);
				if (a != b) {
					torn++;
				}
			}
		});
	}
	for (std::thread &t : threads) {
		t.join();
	}
	EXPECT_EQ(torn, 0);
	EXPECT_EQ(a, 6000);
	EXPECT_EQ(b, 6000);
}

} // namespace
