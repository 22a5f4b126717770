#include "core/os/condition_variable.h"
#include "core/os/semaphore.h"

#include "test_support/blocking_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A wait on p_sem must stay blocked until one post arrives.
void expect_wait_blocks_until_post(Semaphore &p_sem) {
	BlockingCall waiter([&] { p_sem.wait(); });
	EXPECT_TRUE(waiter.is_blocked());
	p_sem.post();
	waiter.join();
	EXPECT_TRUE(waiter.has_returned());
}

TEST(Semaphore, FreshSemaphoreIsTaken) {
	Semaphore s;
	EXPECT_FALSE(s.try_wait());
	expect_wait_blocks_until_post(s);
}

TEST(Semaphore, PostCountReleasesThatManyWaits) {
	Semaphore s;
	s.post(3);
	s.wait();
	s.wait();
	s.wait();
	EXPECT_FALSE(s.try_wait());
	expect_wait_blocks_until_post(s);
}

TEST(Semaphore, PostWithCountWakesAsManyBlockedWaiters) {
	Semaphore s;
	std::atomic<int> through = 0;
	std::vector<std::thread> waiters;
	for (int i = 0; i < 4; i++) {
		waiters.emplace_back([&] {
			s.wait();
			through++;
		});
	}
	s.post(4);
	for (std::thread &t : waiters) {
		t.join();
	}
	EXPECT_EQ(through, 4);
	EXPECT_FALSE(s.try_wait());
}

TEST(Semaphore, StressProducersAndConsumersBalance) {
	Semaphore items;
	constexpr int PRODUCERS = 4;
	constexpr int PER_PRODUCER = 3000;
	std::atomic<int> consumed = 0;
	std::vector<std::thread> threads;
	for (int p = 0; p < PRODUCERS; p++) {
		threads.emplace_back([&] {
			for (int i = 0; i < PER_PRODUCER; i++) {
				items.post();
			}
		});
		threads.emplace_back([&] {
			for (int i = 0; i < PER_PRODUCER; i++) {
				if (i % 2 == 0 || !items.try_wait()) {
					items.wait();
				}
				consumed++;
			}
		});
	}
	for (std::thread &t : threads) {
		t.join();
	}
	EXPECT_EQ(consumed, PRODUCERS * PER_PRODUCER);
	EXPECT_FALSE(items.try_wait());
}

TEST(ConditionVariable, HandsWorkBetweenThreadsUnderItsMutex) {
	BinaryMutex mutex;
	ConditionVariable cv;
	int queue = 0; // Guarded by mutex.
	int taken = 0;
	bool done = false;
	std::thread consumer([&] {
		MutexLock lock(mutex);
		while (true) {
			while (queue == 0 && !done) {
				cv.wait(lock);
			}
			if (queue == 0 && done) {
				return;
			}
			queue--;
			taken++;
		}
	});
	for (int i = 0; i < 5000; i++) {
		MutexLock lock(mutex);
		queue++;
		cv.notify_one();
	}
	{
		MutexLock lock(mutex);
		done = true;
	}
	cv.notify_all();
	consumer.join();
	EXPECT_EQ(taken, 5000);
}

} // namespace
