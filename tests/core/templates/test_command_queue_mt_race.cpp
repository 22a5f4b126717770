#include "core/templates/command_queue_mt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Threads that meet at a numbered round and leave it together. The last
// one to arrive decides, for all, whether another round follows.
struct RoundGate {
	std::atomic<int> arrived{ 0 };
	std::atomic<int> round{ 0 };
	std::atomic<bool> go_on{ true };

	bool meet(int p_parties, const std::atomic<int> &p_stop_when_nonzero) {
		const int current = round.load();
		if (arrived.fetch_add(1) + 1 == p_parties) {
			arrived.store(0);
			go_on.store(p_stop_when_nonzero.load() == 0);
			round.fetch_add(1);
			return go_on.load();
		}
		while (round.load() == current) {
			std::this_thread::yield();
		}
		return go_on.load();
	}
};

struct Work {
	std::atomic<int64_t> runs{ 0 };
	void run() { runs++; }
};

// Flags a stall and rescues the stuck caller with a flush of its own, so a
// lost wake-up fails the test instead of hanging it; aborts if even that does
// not help.
class StallWatchdog {
	CommandQueueMT &queue;
	const std::atomic<int64_t> &progress;
	std::atomic<bool> done{ false };
	std::thread thread;

public:
	std::atomic<int> stalls{ 0 };

	StallWatchdog(CommandQueueMT &p_queue, const std::atomic<int64_t> &p_progress) :
			queue(p_queue), progress(p_progress) {
		thread = std::thread([this]() {
			using Clock = std::chrono::steady_clock;
			const Clock::time_point start = Clock::now();
			int64_t last = progress.load();
			Clock::time_point last_change = start;
			while (!done.load()) {
				std::this_thread::sleep_for(std::chrono::milliseconds(50));
				const Clock::time_point now = Clock::now();
				const int64_t seen = progress.load();
				if (seen != last) {
					last = seen;
					last_change = now;
				} else if (now - last_change > std::chrono::seconds(3)) {
					stalls++;
					queue.flush_all();
					last_change = now;
				}
				if (now - start > std::chrono::seconds(20)) {
					fprintf(stderr, "CommandQueueMT race test stuck for 20 s.\n");
					std::abort();
				}
			}
		});
	}

	~StallWatchdog() {
		done = true;
		thread.join();
	}
};

// One thread flushes a record while another calls flush_all at the same
// moment; nobody flushes after the round. A caller that finds a flush in
// progress must not end up waiting for a flush that never comes.
TEST(CommandQueueMTRace, ConcurrentFlushersNeverWaitForAMissingFlush) {
	constexpr int ROUNDS = 20000;
	CommandQueueMT queue;
	Work work;
	RoundGate gate;
	std::atomic<int64_t> progress{ 0 };
	int stalls = 0;
	{
		StallWatchdog watchdog(queue, progress);
		// A stall ends the rounds early: the test has failed by then.
		std::thread first([&]() {
			for (int i = 0; i < ROUNDS; i++) {
				queue.push(&work, &Work::run);
				gate.meet(2, watchdog.stalls);
				queue.flush_all();
				progress++;
				if (!gate.meet(2, watchdog.stalls)) {
					break;
				}
			}
		});
		std::thread second([&]() {
			for (int i = 0; i < ROUNDS; i++) {
				gate.meet(2, watchdog.stalls);
				queue.flush_all();
				progress++;
				if (!gate.meet(2, watchdog.stalls)) {
					break;
				}
			}
		});
		first.join();
		second.join();
		stalls = watchdog.stalls.load();
	}
	ASSERT_EQ(stalls, 0);
	EXPECT_EQ(work.runs.load(), ROUNDS);
	EXPECT_FALSE(queue.is_pending());
	EXPECT_EQ(queue.get_buffer_size(), 0u);
}

// Many threads push and flush at random moments; every flush_all returns
// with its own earlier pushes executed.
TEST(CommandQueueMTRace, EveryFlusherSeesItsOwnPushesRun) {
	constexpr int THREADS = 6;
	constexpr int ITERATIONS = 3000;
	CommandQueueMT queue;
	struct PerThread {
		std::atomic<int64_t> runs{ 0 };
		void run() { runs++; }
	};
	PerThread counters[THREADS];
	std::atomic<int64_t> progress{ 0 };
	std::atomic<int> late{ 0 };
	int stalls = 0;
	{
		StallWatchdog watchdog(queue, progress);
		std::thread threads[THREADS];
		for (int t = 0; t < THREADS; t++) {
			threads[t] = std::thread([&, t]() {
				for (int i = 0; i < ITERATIONS; i++) {
					queue.push(&counters[t], &PerThread::run);
					queue.flush_all();
					if (counters[t].runs.load() != i + 1) {
						late++;
					}
					progress++;
				}
			});
		}
		for (std::thread &th : threads) {
			th.join();
		}
		stalls = watchdog.stalls.load();
	}
	EXPECT_EQ(stalls, 0);
	EXPECT_EQ(late.load(), 0);
	for (const PerThread &c : counters) {
		EXPECT_EQ(c.runs.load(), ITERATIONS);
	}
	EXPECT_FALSE(queue.is_pending());
}

} // namespace
