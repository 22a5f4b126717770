#include "core/os/safe_refcount.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(AtomicCounter, OperationsReturnTheNewValue) {
	AtomicCounter<int64_t> c(10);
	EXPECT_EQ(c.increment(), 11);
	EXPECT_EQ(c.decrement(), 10);
	EXPECT_EQ(c.add(5), 15);
	EXPECT_EQ(c.sub(20), -5);
	c.set(7);
	EXPECT_EQ(c.get(), 7);
}

TEST(AtomicCounter, ConditionalIncrementNeverRaisesZero) {
	AtomicCounter<uint32_t> zero(0);
	EXPECT_EQ(zero.conditional_increment(), 0u);
	EXPECT_EQ(zero.get(), 0u);
	AtomicCounter<uint32_t> five(5);
	EXPECT_EQ(five.conditional_increment(), 6u);
	EXPECT_EQ(five.get(), 6u);
}

TEST(AtomicCounter, ConcurrentIncrementsAreNotLost) {
	AtomicCounter<uint64_t> c(0);
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&c] {
			for (int i = 0; i < 10000; i++) {
				c.increment();
			}
		});
	}
	for (std::thread &t : threads) {
		t.join();
	}
	EXPECT_EQ(c.get(), 80000u);
}

TEST(AtomicFlag, TransitionsReportWhetherTheyChangedTheFlag) {
	AtomicFlag f;
	EXPECT_FALSE(f.is_set());
	EXPECT_FALSE(f.clear_if_set());
	EXPECT_TRUE(f.set_if_clear());
	EXPECT_FALSE(f.set_if_clear());
	EXPECT_TRUE(f.is_set());
	EXPECT_TRUE(f.clear_if_set());
	f.set();
	EXPECT_TRUE(f.is_set());
	f.clear();
	EXPECT_FALSE(f.is_set());
}

TEST(AtomicFlag, SetIfClearWinsForExactlyOneThread) {
	for (int round = 0; round < 20; round++) {
		AtomicFlag f;
		AtomicCounter<int> winners(0);
		std::vector<std::thread> threads;
		for (int t = 0; t < 6; t++) {
			threads.emplace_back([&] {
				if (f.set_if_clear()) {
					winners.increment();
				}
			});
		}
		for (std::thread &t : threads) {
			t.join();
		}
		ASSERT_EQ(winners.get(), 1);
	}
}

TEST(SafeRefCount, ZeroCountCannotBeRevived) {
	SafeRefCount rc;
	rc.init();
	EXPECT_EQ(rc.get(), 1u);
	EXPECT_TRUE(rc.ref());
	EXPECT_EQ(rc.refval(), 3u);
	EXPECT_EQ(rc.unrefval(), 2u);
	EXPECT_FALSE(rc.unref());
	EXPECT_TRUE(rc.unref());
	EXPECT_EQ(rc.get(), 0u);
	EXPECT_FALSE(rc.ref());
	EXPECT_EQ(rc.refval(), 0u);
	EXPECT_EQ(rc.get(), 0u);
}

TEST(SafeRefCount, ExactlyOneConcurrentReleaseReachesZero) {
	for (int round = 0; round < 20; round++) {
		SafeRefCount rc;
		rc.init(6);
		AtomicCounter<int> zeros(0);
		std::vector<std::thread> threads;
		for (int t = 0; t < 6; t++) {
			threads.emplace_back([&] {
				if (rc.unref()) {
					zeros.increment();
				}
			});
		}
		for (std::thread &t : threads) {
			t.join();
		}
		ASSERT_EQ(zeros.get(), 1);
		ASSERT_EQ(rc.get(), 0u);
	}
}

TEST(SafeRefCount, RefRacingTheLastUnrefNeverRevives) {
	// Either the ref lands first (count stays alive) or the unref does (ref
	// refused); never a ref on a count that already reached 0.
	for (int round = 0; round < 200; round++) {
		SafeRefCount rc;
		rc.init(1);
		bool ref_ok = false;
		bool reached_zero = false;
		std::thread a([&] { ref_ok = rc.ref(); });
		std::thread b([&] { reached_zero = rc.unref(); });
		a.join();
		b.join();
		if (ref_ok) {
			ASSERT_FALSE(reached_zero);
			ASSERT_EQ(rc.get(), 1u);
		} else {
			ASSERT_TRUE(reached_zero);
			ASSERT_EQ(rc.get(), 0u);
		}
	}
}

} // namespace
