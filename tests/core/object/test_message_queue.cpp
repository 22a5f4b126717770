// Deferred call queues: order, pages, limits, flushing and the faults around
// clearing and printing during a flush.

#include "core/object/message_queue.h"
#include "core/variant/array.h"
#include "object_fixtures.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class CallQueues : public testing::Test {
protected:
	void SetUp() override { register_object_fixtures(); }
};

// Records the order of deferred calls and can push more from inside a flush.
class Recorder : public Object {
	VXCLASS(Recorder, Object);

public:
	std::vector<int64_t> seen;
	std::vector<int> notifications;
	CallQueue *queue = nullptr;
	int requeue_left = 0;
	int64_t clear_at = -1;
	bool valid_after_clear = false;
	int64_t print_at = -1;
	bool flush_nested = false;
	Error nested_result = OK;

	void record(int64_t p_value) {
		seen.push_back(p_value);
		if (requeue_left > 0) {
			requeue_left--;
			queue->push_callable(Callable(this, "record"), p_value + 100);
		}
		if (p_value == clear_at) {
			queue->clear();
			valid_after_clear = queue->_validate();
		}
		if (p_value == print_at) {
			queue->print_statistics();
		}
		if (flush_nested) {
			flush_nested = false;
			nested_result = queue->flush();
		}
	}

protected:
	void _notification(int p_what) {
		if (p_what > NOTIFICATION_PREDELETE_FINAL) {
			notifications.push_back(p_what);
		}
	}
	static void _bind_methods() {
		ClassDB::bind_method("record", &Recorder::record);
	}
};

TEST_F(CallQueues, EmptyQueue) {
	CallQueue queue;
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_FALSE(queue.has_pending_messages());
	EXPECT_EQ(queue.get_peak_bytes(), 0);
}

TEST_F(CallQueues, RunsInPushOrderAcrossPages) {
	ClassDB::register_class<Recorder>();
	Recorder *r = memnew(Recorder);
	CallQueue queue;
	for (int64_t i = 0; i < 1000; i++) {
		ASSERT_EQ(queue.push_callable(Callable(r, "record"), i), OK);
	}
	queue.push_notification(r, 4000);
	queue.push_property_set(r, "nonexistent", 1);
	EXPECT_TRUE(queue.has_pending_messages());
	EXPECT_TRUE(queue._validate());
	const int peak = queue.get_peak_bytes();
	EXPECT_GT(peak, CallQueue::PAGE_SIZE_BYTES);
	EXPECT_EQ(queue.flush(), OK);
	ASSERT_EQ(r->seen.size(), 1000u);
	for (int64_t i = 0; i < 1000; i++) {
		EXPECT_EQ(r->seen[i], i);
	}
	EXPECT_EQ(r->notifications, std::vector<int>{ 4000 });
	EXPECT_FALSE(queue.has_pending_messages());
	EXPECT_EQ(queue.get_peak_bytes(), peak);
	memdelete(r);
}

TEST_F(CallQueues, SizeLimitsAndBadInput) {
	ClassDB::register_class<Recorder>();
	Recorder *r = memnew(Recorder);
	CallQueue queue;
	const Callable target(r, "record");
	// A header plus arguments that exactly fill a page fits; one more does not.
	const int fit = int((CallQueue::PAGE_SIZE_BYTES - 24) / sizeof(Variant));
	std::vector<Variant> values(fit + 1, Variant(1));
	std::vector<const Variant *> ptrs;
	for (Variant &v : values) {
		ptrs.push_back(&v);
	}
	ErrorCapture cap;
	EXPECT_EQ(queue.push_callablep(target, ptrs.data(), fit, false), OK);
	EXPECT_EQ(queue.push_callablep(target, ptrs.data(), fit + 1, false), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last().message, "Message is too large to fit on a page (4096 bytes), consider passing less arguments.");
	// A negative count would otherwise pass the size check.
	EXPECT_EQ(queue.push_callablep(target, ptrs.data(), -1, false), ERR_INVALID_PARAMETER);
	EXPECT_EQ(queue.push_notification(r, -1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last().error, "Condition \"p_notification < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	// Above the 16-bit field: refused rather than delivered as another number.
	EXPECT_EQ(queue.push_notification(r, 40000), ERR_INVALID_PARAMETER);
	EXPECT_EQ(queue.push_notification(r, 32767), OK);
	queue.clear();
	EXPECT_FALSE(queue.has_pending_messages());
	memdelete(r);
}

TEST_F(CallQueues, FullQueueKeepsWhatItHas) {
	ClassDB::register_class<Recorder>();
	Recorder *r = memnew(Recorder);
	CallQueue queue(nullptr, 1, "extra text");
	int pushed = 0;
	while (queue.push_callable(Callable(r, "record"), int64_t(pushed)) == OK) {
		pushed++;
	}
	EXPECT_GT(pushed, 10);
	EXPECT_TRUE(queue._validate());
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(int(r->seen.size()), pushed);
	memdelete(r);
}

TEST_F(CallQueues, RequeueingCallsRunInTheSameFlush) {
	ClassDB::register_class<Recorder>();
	Recorder *r = memnew(Recorder);
	CallQueue queue;
	r->queue = &queue;
	r->requeue_left = 2;
	queue.push_callable(Callable(r, "record"), 1);
	queue.push_callable(Callable(r, "record"), 2);
	queue.flush();
	EXPECT_EQ(r->seen, (std::vector<int64_t>{ 1, 2, 101, 102 }));
	memdelete(r);
}

TEST_F(CallQueues, ClearDuringFlushDropsOnlyWhatDidNotRun) {
	ClassDB::register_class<Recorder>();
	Recorder *r = memnew(Recorder);
	CallQueue queue;
	r->queue = &queue;
	for (int64_t i = 0; i < 400; i++) {
		queue.push_callable(Callable(r, "record"), i);
	}
	// Call 200 (on a later page) clears: the calls already run were
	// destroyed by the flush and must not be destroyed again.
	r->clear_at = 200;
	EXPECT_EQ(queue.flush(), OK);
	ASSERT_EQ(r->seen.size(), 201u);
	EXPECT_TRUE(r->valid_after_clear);
	EXPECT_TRUE(queue._validate());
	EXPECT_EQ(r->seen.back(), 200);
	EXPECT_FALSE(queue.has_pending_messages());
	queue.push_callable(Callable(r, "record"), 7);
	queue.flush();
	EXPECT_EQ(r->seen.back(), 7);
	memdelete(r);
}

TEST_F(CallQueues, StatisticsDuringFlushSkipRunMessages) {
	ClassDB::register_class<Recorder>();
	Recorder *r = memnew(Recorder);
	CallQueue queue;
	r->queue = &queue;
	for (int64_t i = 0; i < 300; i++) {
		queue.push_callable(Callable(r, "record"), i);
	}
	r->print_at = 0;
	testing::internal::CaptureStdout();
	queue.flush();
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("TOTAL PAGES: "), std::string::npos);
	EXPECT_NE(out.find("CALL "), std::string::npos);
	EXPECT_NE(out.find(": 299."), std::string::npos); // Only those not yet run.
	EXPECT_EQ(r->seen.size(), 300u);
	memdelete(r);
}

TEST_F(CallQueues, FreedTargetsAreSkippedAndFailedCallsReported) {
	ClassDB::register_class<Recorder>();
	Recorder *r = memnew(Recorder);
	Recorder *gone = memnew(Recorder);
	CallQueue queue;
	queue.push_callable(Callable(gone, "record"), 1);
	queue.push_notification(gone, 5);
	Variant arg = "not an int";
	const Variant *args[1] = { &arg };
	queue.push_callablep(Callable(r, "record"), args, 1, true);
	memdelete(gone);
	ErrorCapture cap;
	queue.flush();
	EXPECT_TRUE(r->seen.empty());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_TRUE(cap.contains("Error calling deferred method: 'Recorder::record': Cannot convert argument 1 from String to int."));
	memdelete(r);
}

TEST_F(CallQueues, NestedFlushIsBusy) {
	ClassDB::register_class<Recorder>();
	Recorder *r = memnew(Recorder);
	CallQueue queue;
	r->queue = &queue;
	r->flush_nested = true;
	queue.push_callable(Callable(r, "record"), 1);
	queue.flush();
	EXPECT_EQ(r->nested_result, ERR_BUSY);
	memdelete(r);
}

TEST_F(CallQueues, PushesFromThreadsWhileFlushing) {
	ClassDB::register_class<Recorder>();
	Recorder *r = memnew(Recorder);
	CallQueue queue;
	constexpr int THREADS = 4;
	constexpr int PER_THREAD = 2000;
	std::atomic<int> finished = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&, t] {
			for (int i = 0; i < PER_THREAD; i++) {
				queue.push_callable(Callable(r, "record"), int64_t(t * PER_THREAD + i));
			}
			finished++;
		});
	}
	while (finished.load() < THREADS) {
		queue.flush();
	}
	for (std::thread &th : threads) {
		th.join();
	}
	queue.flush();
	ASSERT_EQ(r->seen.size(), size_t(THREADS * PER_THREAD));
	// Each thread's calls run in its own push order.
	std::vector<int64_t> last(THREADS, -1);
	for (int64_t v : r->seen) {
		EXPECT_GT(v, last[v / PER_THREAD]);
		last[v / PER_THREAD] = v;
	}
	memdelete(r);
}

TEST_F(CallQueues, MessageQueueSingletonAndBudget) {
	ClassDB::register_class<Recorder>();
	{
		MessageQueue main(0); // Raised to 1 MB instead of meaning "no limit".
		EXPECT_EQ(MessageQueue::get_main_queue(), &main);
		Recorder *r = memnew(Recorder);
		int pushed = 0;
		while (main.push_callable(Callable(r, "record"), int64_t(1)) == OK && pushed < 1000000) {
			pushed++;
		}
		EXPECT_LT(pushed, 1000000);
		EXPECT_EQ(main.get_peak_bytes(), 1024 * 1024);
		main.clear();
		ErrorCapture cap;
		{
			MessageQueue second;
			EXPECT_EQ(cap.last().message, "A MessageQueue singleton already exists.");
		}
		EXPECT_EQ(MessageQueue::get_main_queue(), &main);

		// A thread's own queue takes its deferred work.
		CallQueue own;
		std::thread worker([&] {
			MessageQueue::set_thread_override(&own);
			Callable(r, "record").call_deferred(int64_t(5));
			MessageQueue::set_thread_override(nullptr);
		});
		worker.join();
		EXPECT_FALSE(main.has_pending_messages());
		own.flush();
		EXPECT_EQ(r->seen, std::vector<int64_t>{ 5 });
		memdelete(r);
	}
	EXPECT_EQ(MessageQueue::get_main_queue(), nullptr);
}

} // namespace
