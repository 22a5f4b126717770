// The "still blocked" helper itself: it must tell a call that blocks from one
// that gets through, or every check built on it would pass vacuously.

#include "core/os/semaphore.h"
#include "test_support/blocking_call.h"

#include <gtest/gtest.h>

namespace {

TEST(BlockingCall, CallThatReturnsIsNotBlocked) {
	BlockingCall call([] {});
	EXPECT_FALSE(call.is_blocked());
	call.join();
	EXPECT_TRUE(call.has_returned());
}

TEST(BlockingCall, WaitOnAPostedSemaphoreIsNotBlockedButOnATakenOneIs) {
	Semaphore sem;
	sem.post();
	BlockingCall passes([&] { sem.wait(); });
	EXPECT_FALSE(passes.is_blocked());
	passes.join();

	BlockingCall waits([&] { sem.wait(); });
	EXPECT_TRUE(waits.is_blocked());
	EXPECT_FALSE(waits.has_returned());
	sem.post();
	waits.join();
	EXPECT_TRUE(waits.has_returned());
}

} // namespace
