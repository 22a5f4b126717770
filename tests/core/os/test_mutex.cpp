#include "core/os/mutex.h"
#include "core/os/reentrant_mutex.h"
#include "core/os/spin_lock.h"
#include "test_support/blocking_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Runs p_body on p_threads threads at once and waits for all of them.
template <typename F>
void run_parallel(int p_threads, F p_body) {
	std::vector<std::thread> threads;
	for (int t = 0; t < p_threads; t++) {
		threads.emplace_back(p_body, t);
	}
	for (std::thread &t : threads) {
		t.join();
	}
}

bool try_lock_from_other_thread(const auto &p_lock) {
	bool got = false;
	std::thread other([&] {
		got = p_lock.try_lock();
		if (got) {
			p_lock.unlock();
		}
	});
	other.join();
	return got;
}

TEST(Mutex, RecursiveTryLockNeedsMatchingUnlocks) {
	Mutex m;
	m.lock();
	EXPECT_TRUE(m.try_lock());
	m.unlock();
	EXPECT_FALSE(try_lock_from_other_thread(m));
	m.unlock();
	EXPECT_TRUE(try_lock_from_other_thread(m));
}

TEST(BinaryMutex, TryLockFailsForTheHolder) {
	BinaryMutex m;
	ASSERT_TRUE(m.try_lock());
	EXPECT_FALSE(m.try_lock());
	EXPECT_FALSE(try_lock_from_other_thread(m));
	m.unlock();
	EXPECT_TRUE(try_lock_from_other_thread(m));
}

TEST(MutexLock, ReleaseAndReacquireWithinScope) {
	BinaryMutex m;
	{
		MutexLock lock(m);
		EXPECT_TRUE(lock.is_held());
		EXPECT_FALSE(try_lock_from_other_thread(m));
		lock.release();
		EXPECT_FALSE(lock.is_held());
		EXPECT_TRUE(try_lock_from_other_thread(m));
		lock.reacquire();
		EXPECT_FALSE(try_lock_from_other_thread(m));
	}
	EXPECT_TRUE(try_lock_from_other_thread(m));
	{
		// A holder released at scope end must not unlock again.
		MutexLock lock(m);
		lock.release();
	}
	EXPECT_TRUE(m.try_lock());
	m.unlock();
}

TEST(MutexLockDeathTest, MisuseEndsTheProcess) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	BinaryMutex m;
	EXPECT_DEATH(
			{
				MutexLock lock(m);
				lock.release();
				lock.release();
			},
			"Releasing a MutexLock that does not hold its lock");
	EXPECT_DEATH(
			{
				MutexLock lock(m);
				lock.reacquire();
			},
			"Reacquiring a MutexLock that already holds its lock");
}

// Unprotected read-modify-write of a plain counter: any lapse in exclusion
// loses increments (and shows up under ThreadSanitizer).
template <typename L>
void stress_exclusion(L &p_lock) {
	int64_t counter = 0;
	run_parallel(8, [&](int) {
		for (int i = 0; i < 5000; i++) {
			p_lock.lock();
			counter = counter + 1;
			p_lock.unlock();
		}
	});
	EXPECT_EQ(counter, 40000);
}

TEST(Mutex, StressExclusion) {
	Mutex m;
	stress_exclusion(m);
}

TEST(BinaryMutex, StressExclusion) {
	BinaryMutex m;
	stress_exclusion(m);
}

TEST(SpinLock, StressExclusion) {
	SpinLock s;
	stress_exclusion(s);
}

TEST(Mutex, NestedLockingUnderContention) {
	Mutex m;
	int64_t counter = 0;
	run_parallel(6, [&](int) {
		for (int i = 0; i < 2000; i++) {
			MutexLock outer(m);
			MutexLock inner(m);
			counter = counter + 1;
		}
	});
	EXPECT_EQ(counter, 12000);
}

TEST(ReentrantBinaryMutex, NestsInOneThreadAndExcludesOthers) {
	ReentrantBinaryMutex m;
	m.lock();
	m.lock();
	EXPECT_TRUE(m.is_held_by_caller());
	BlockingCall other([&] {
		m.lock();
		m.unlock();
	});
	m.unlock();
	// Still held once: the other thread must not get in.
	EXPECT_TRUE(other.is_blocked());
	m.unlock();
	other.join();
	EXPECT_TRUE(other.has_returned());
	EXPECT_FALSE(m.is_held_by_caller());
}

TEST(ReentrantBinaryMutex, StressWithNestingAndScopedHolders) {
	ReentrantBinaryMutex a;
	ReentrantBinaryMutex b;
	int64_t counter = 0;
	run_parallel(6, [&](int) {
		for (int i = 0; i < 2000; i++) {
			MutexLock outer(a);
			MutexLock inner(a);
			counter = counter + 1;
			// A second instance is independent of the first.
			MutexLock other(b);
			inner.release();
			inner.reacquire();
		}
	});
	EXPECT_EQ(counter, 12000);
}

TEST(ReentrantBinaryMutex, NestingIsCountedPerInstance) {
	// Holding one instance must not make a first lock of another a mere
	// nesting step: the second lock really excludes other threads.
	ReentrantBinaryMutex a;
	ReentrantBinaryMutex b;
	a.lock();
	b.lock();
	EXPECT_TRUE(b.is_held_by_caller());
	BlockingCall other([&] {
		b.lock();
		b.unlock();
	});
	a.unlock();
	EXPECT_TRUE(other.is_blocked());
	b.unlock();
	other.join();
	EXPECT_TRUE(other.has_returned());
	EXPECT_FALSE(a.is_held_by_caller());
	EXPECT_FALSE(b.is_held_by_caller());
}

} // namespace
