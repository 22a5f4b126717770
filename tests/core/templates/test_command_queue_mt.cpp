#include "core/templates/command_queue_mt.h"

#include "relocatable_string.h"
#include "test_support/blocking_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A target whose methods record what ran, and on which thread.
struct Target {
	std::mutex log_mutex;
	std::vector<int> log;
	std::vector<std::thread::id> threads;
	CommandQueueMT *queue = nullptr;

	void record(int p_value) {
		std::lock_guard<std::mutex> guard(log_mutex);
		log.push_back(p_value);
		threads.push_back(std::this_thread::get_id());
	}
	int add(int p_a, const int &p_b) {
		record(p_a + p_b);
		return p_a + p_b;
	}
	void append_text(const RelocString &p_text, RelocString *r_out) { *r_out = RelocString(r_out->str() + p_text.str()); }
	void nested_flush() {
		record(-1);
		queue->flush_all(); // Must return at once: this thread is flushing.
		record(-2);
	}
	void sync_from_inside() {
		int result = 0;
		queue->push_and_ret(this, &Target::add, &result, 40, 2); // Runs inline.
		record(result);
	}
	std::vector<int> get_log() {
		std::lock_guard<std::mutex> guard(log_mutex);
		return log;
	}
};

// Counts live argument copies held by records.
struct Held {
	static inline std::atomic<int> live{ 0 };
	int value = 0;
	Held(int p_v) :
			value(p_v) { live++; }
	Held(const Held &p_o) :
			value(p_o.value) { live++; }
	~Held() { live--; }
};

struct HeldTarget {
	int sum = 0;
	void take(Held p_held) { sum += p_held.value; }
};

// A flusher thread standing in for the pump task.
struct Flusher {
	CommandQueueMT &queue;
	std::atomic<bool> stop{ false };
	std::thread thread;
	explicit Flusher(CommandQueueMT &p_queue) :
			queue(p_queue), thread([this]() {
				while (!stop.load()) {
					queue.flush_all();
					std::this_thread::yield();
				}
				queue.flush_all();
			}) {}
	~Flusher() {
		stop = true;
		thread.join();
	}
};

int64_t notified_task = -1;
int notify_count = 0;
void record_notify(int64_t p_task) {
	notified_task = p_task;
	notify_count++;
}

} // namespace

struct LargeArgument {
	uint8_t bytes[2000];
};
struct LargeTarget {
	void take(const LargeArgument &) {}
};

TEST(CommandQueueMT, OversizedRecordsAreRejectedAtCompileTime) {
	// A push of LargeArgument does not compile; the same test is exposed here.
	EXPECT_FALSE((CommandQueueMT::command_fits<LargeTarget, void (LargeTarget::*)(const LargeArgument &), LargeArgument>));
	EXPECT_TRUE((CommandQueueMT::command_fits<Target, void (Target::*)(int), int>));
}

TEST(CommandQueueMT, EmptyFlushClearsPending) {
	CommandQueueMT queue;
	EXPECT_FALSE(queue.is_pending());
	queue.flush_all();
	EXPECT_FALSE(queue.is_pending());
	EXPECT_EQ(queue.get_buffer_size(), 0u);
	queue.flush_if_pending();
}

TEST(CommandQueueMT, RecordLayout) {
	CommandQueueMT queue;
	Target target;
	queue.push(&target, &Target::record, 1);
	const uint32_t one = queue.get_buffer_size();
	EXPECT_EQ(one % 8, 0u);
	EXPECT_GE(one, 8u + sizeof(void *) * 3);
	queue.push(&target, &Target::record, 2);
	EXPECT_EQ(queue.get_buffer_size(), 2 * one);
	EXPECT_TRUE(queue.is_pending());
	queue.flush_if_pending();
	EXPECT_EQ(target.get_log(), (std::vector<int>{ 1, 2 }));
	EXPECT_EQ(queue.get_buffer_size(), 0u);
	EXPECT_FALSE(queue.is_pending());
}

TEST(CommandQueueMT, PushesThenResultInOrder) {
	CommandQueueMT queue;
	Target target;
	Flusher flusher(queue);
	queue.push(&target, &Target::record, 1);
	queue.push(&target, &Target::record, 2);
	queue.push(&target, &Target::record, 3);
	int result = 0;
	queue.push_and_ret(&target, &Target::add, &result, 4, 5);
	EXPECT_EQ(result, 9);
	EXPECT_EQ(target.get_log(), (std::vector<int>{ 1, 2, 3, 9 }));
	for (std::thread::id id : target.threads) {
		EXPECT_EQ(id, flusher.thread.get_id());
	}
}

TEST(CommandQueueMT, ArgumentsAreCopies) {
	CommandQueueMT queue;
	Target target;
	RelocString out("a");
	{
		RelocString temp("b");
		queue.push(&target, &Target::append_text, temp, &out);
		temp = RelocString("changed"); // The record holds its own copy.
	}
	queue.flush_all();
	EXPECT_EQ(out.str(), "ab");
}

TEST(CommandQueueMT, NestedFlushDoesNothing) {
	CommandQueueMT queue;
	Target target;
	target.queue = &queue;
	queue.push(&target, &Target::record, 1);
	queue.push(&target, &Target::nested_flush);
	queue.push(&target, &Target::record, 2);
	queue.flush_all();
	EXPECT_EQ(target.get_log(), (std::vector<int>{ 1, -1, -2, 2 }));
}

TEST(CommandQueueMT, SyncPushFromFlushingThreadRunsInline) {
	CommandQueueMT queue;
	Target target;
	target.queue = &queue;
	queue.push(&target, &Target::sync_from_inside);
	queue.flush_all(); // Used to wait forever for its own record.
	EXPECT_EQ(target.get_log(), (std::vector<int>{ 42, 42 }));
	EXPECT_EQ(queue.get_buffer_size(), 0u);
}

TEST(CommandQueueMT, SecondFlusherWaitsAndExecutesNothing) {
	CommandQueueMT queue;
	Target target;
	std::atomic<bool> release{ false };
	struct Blocker {
		std::atomic<bool> *release;
		std::atomic<bool> started{ false };
		void block() {
			started = true;
			while (!release->load()) {
				std::this_thread::yield();
			}
		}
	} blocker{ &release };
	queue.push(&blocker, &Blocker::block);
	queue.push(&target, &Target::record, 1);
	std::thread first([&queue]() { queue.flush_all(); });
	const std::thread::id first_id = first.get_id();
	while (!blocker.started.load()) {
		std::this_thread::yield();
	}
	queue.push(&target, &Target::record, 2);
	std::atomic<std::thread::id> second_id;
	BlockingCall second([&]() {
		second_id = std::this_thread::get_id();
		queue.flush_all();
	});
	EXPECT_TRUE(second.is_blocked());
	release = true;
	second.join();
	EXPECT_TRUE(second.has_returned());
	// Everything pushed before the second call had run when it returned.
	EXPECT_EQ(target.get_log(), (std::vector<int>{ 1, 2 }));
	first.join();
	for (std::thread::id id : target.threads) {
		EXPECT_EQ(id, first_id);
		EXPECT_NE(id, second_id.load());
	}
}

TEST(CommandQueueMT, WaitersLeaveInTicketOrder) {
	CommandQueueMT queue;
	Target target;
	std::atomic<int> a_returned_at{ -1 };
	std::atomic<int> b_returned_at{ -1 };
	std::atomic<int> clock{ 0 };
	std::thread a([&]() {
		queue.push_and_sync(&target, &Target::record, 1);
		a_returned_at = clock++;
	});
	while (queue.get_buffer_size() == 0) {
		std::this_thread::yield();
	}
	const uint32_t one_record = queue.get_buffer_size();
	std::thread b([&]() {
		queue.push_and_sync(&target, &Target::record, 2);
		b_returned_at = clock++;
		// A's record ran before B's caller got back.
		EXPECT_EQ(target.get_log()[0], 1);
	});
	while (queue.get_buffer_size() < 2 * one_record) {
		std::this_thread::yield();
	}
	{
		Flusher flusher(queue);
		a.join();
		b.join();
	}
	EXPECT_EQ(target.get_log(), (std::vector<int>{ 1, 2 }));
	EXPECT_GE(a_returned_at.load(), 0);
	EXPECT_GE(b_returned_at.load(), 0);
}

TEST(CommandQueueMT, PumpTaskIsNotified) {
	CommandQueueMT::notify_yield_over_func = record_notify;
	notify_count = 0;
	{
		CommandQueueMT queue;
		Target target;
		queue.push(&target, &Target::record, 1);
		EXPECT_EQ(notify_count, 0); // No pump task yet: records wait for a flush.
		queue.set_pump_task_id(17);
		queue.push(&target, &Target::record, 2);
		EXPECT_EQ(notify_count, 1);
		EXPECT_EQ(notified_task, 17);
		queue.flush_all();
	}
	CommandQueueMT::notify_yield_over_func = nullptr;
}

TEST(CommandQueueMT, DestructionReleasesQueuedArguments) {
	Held::live = 0;
	HeldTarget target;
	{
		CommandQueueMT queue;
		queue.push(&target, &HeldTarget::take, Held(3));
		queue.push(&target, &HeldTarget::take, Held(4));
		EXPECT_EQ(Held::live.load(), 2);
	}
	EXPECT_EQ(Held::live.load(), 0); // Not executed, but not leaked either.
	EXPECT_EQ(target.sum, 0);

	CommandQueueMT queue;
	queue.push(&target, &HeldTarget::take, Held(5));
	queue.flush_all();
	EXPECT_EQ(target.sum, 5);
	EXPECT_EQ(Held::live.load(), 0);
}

TEST(CommandQueueMT, BufferGrowsPastInitialReserve) {
	CommandQueueMT queue;
	Target target;
	for (int i = 0; i < 5000; i++) {
		queue.push(&target, &Target::record, i);
	}
	EXPECT_GT(queue.get_buffer_size(), 64u * 1024u);
	queue.flush_all();
	const std::vector<int> log = target.get_log();
	ASSERT_EQ(log.size(), 5000u);
	for (int i = 0; i < 5000; i++) {
		ASSERT_EQ(log[i], i);
	}
}

TEST(CommandQueueMT, StressManyPushers) {
	CommandQueueMT queue;
	struct Counter {
		std::atomic<int64_t> total{ 0 };
		void add(int p_v) { total += p_v; }
		int get_add(int p_v) {
			total += p_v;
			return p_v * 2;
		}
	} counter;
	std::atomic<int> bad{ 0 };
	{
		Flusher flusher(queue);
		std::vector<std::thread> pushers;
		for (int t = 0; t < 4; t++) {
			pushers.emplace_back([&queue, &counter, &bad]() {
				for (int i = 0; i < 2000; i++) {
					if (i % 50 == 0) {
						int r = 0;
						queue.push_and_ret(&counter, &Counter::get_add, &r, 1);
						if (r != 2) {
							bad++;
						}
					} else if (i % 97 == 0) {
						queue.sync();
					} else {
						queue.push(&counter, &Counter::add, 1);
					}
				}
			});
		}
		for (std::thread &p : pushers) {
			p.join();
		}
	}
	EXPECT_EQ(bad.load(), 0);
	// 2000 per thread minus the sync calls (which add nothing).
	int64_t expected = 0;
	for (int i = 0; i < 2000; i++) {
		expected += (i % 50 == 0) ? 1 : (i % 97 == 0 ? 0 : 1);
	}
	EXPECT_EQ(counter.total.load(), 4 * expected);
}
