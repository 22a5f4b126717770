#include "core/object/worker_thread_pool.h"
#include "core/os/semaphore.h"
#include "core/templates/command_queue_mt.h"
#include "object_fixtures.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A pool created for one test and shut down with it.
struct PoolHolder {
	WorkerThreadPool *pool;
	PoolHolder(int p_threads, float p_ratio = 0.3f, bool p_singleton = false) {
		WorkerThreadPool::initialize_class();
		pool = memnew(WorkerThreadPool(p_singleton));
		pool->init(p_threads, p_ratio);
	}
	~PoolHolder() { memdelete(pool); }
	WorkerThreadPool *operator->() { return pool; }
};

// Native tasks from closures; the closure must outlive the task.
typedef std::function<void()> Work;
void run_work(void *p_work) { (*static_cast<Work *>(p_work))(); }
typedef std::function<void(uint32_t)> IndexedWork;
void run_indexed_work(void *p_work, uint32_t p_index) { (*static_cast<IndexedWork *>(p_work))(p_index); }

WorkerThreadPool::TaskID post(WorkerThreadPool *p_pool, Work *p_work, bool p_high = true, const String &p_description = String()) {
	return p_pool->add_native_task(&run_work, p_work, p_high, p_description);
}

TEST(WorkerThreadPoolTest, LowPriorityCapFollowsThreadCountAndRatio) {
	struct Case {
		int threads;
		float ratio;
		uint32_t cap;
	};
	const Case cases[] = { { 1, 0.3f, 1 }, { 2, 0.3f, 1 }, { 8, 0.3f, 2 }, { 10, 0.3f, 3 }, { 16, 0.3f, 4 }, { 32, 0.3f, 9 }, { 8, 1.0f, 7 } };
	for (const Case &c : cases) {
		EXPECT_EQ(WorkerThreadPool::compute_max_low_priority_threads(c.threads, c.ratio), c.cap) << c.threads << " threads, ratio " << c.ratio;
	}
	PoolHolder pool(3);
	EXPECT_EQ(pool->get_max_low_priority_threads(), 1u);
	EXPECT_EQ(pool->get_thread_count(), 3);
}

TEST(WorkerThreadPoolTest, TasksRunOnceAndEachIdIsWaitedForOnce) {
	PoolHolder pool(4);
	std::atomic<int> runs = 0;
	Work work = [&] { runs++; };
	std::vector<WorkerThreadPool::TaskID> ids;
	for (int i = 0; i < 50; i++) {
		ids.push_back(post(pool.pool, &work, i % 2 == 0));
	}
	for (size_t i = 1; i < ids.size(); i++) {
		EXPECT_EQ(ids[i], ids[i - 1] + 1);
	}
	for (WorkerThreadPool::TaskID id : ids) {
		EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	}
	EXPECT_EQ(runs.load(), 50);

	ErrorCapture capture;
	EXPECT_EQ(pool->wait_for_task_completion(ids[0]), ERR_INVALID_PARAMETER);
	EXPECT_FALSE(pool->is_task_completed(ids[0]));
	EXPECT_EQ(capture.count(), 2u);
	EXPECT_TRUE(capture.contains("Invalid Task ID"));
}

TEST(WorkerThreadPoolTest, GroupHandsOutEveryElementExactlyOnce) {
	PoolHolder pool(4);
	std::vector<std::atomic<int>> seen(3);
	IndexedWork work = [&](uint32_t p_index) { seen[p_index]++; };
	WorkerThreadPool::GroupID group = pool->add_native_group_task(&run_indexed_work, &work, 3, 8);
	pool->wait_for_group_task_completion(group);
	for (std::atomic<int> &s : seen) {
		EXPECT_EQ(s.load(), 1);
	}

	WorkerThreadPool::GroupID empty = pool->add_native_group_task(&run_indexed_work, &work, 0);
	EXPECT_TRUE(pool->is_group_task_completed(empty));
	EXPECT_EQ(pool->get_group_processed_element_count(empty), 0u);
	pool->wait_for_group_task_completion(empty);

	// Zero tasks for a non-empty group still processes it instead of leaving
	// its waiter asleep forever.
	WorkerThreadPool::GroupID no_tasks = pool->add_native_group_task(&run_indexed_work, &work, 3, 0);
	pool->wait_for_group_task_completion(no_tasks);
	for (std::atomic<int> &s : seen) {
		EXPECT_EQ(s.load(), 2);
	}

	// Large groups claim elements in batches; each is still processed once.
	std::vector<std::atomic<uint8_t>> many(100000);
	IndexedWork mark = [&](uint32_t p_index) { many[p_index]++; };
	WorkerThreadPool::GroupID large = pool->add_native_group_task(&run_indexed_work, &mark, int(many.size()));
	pool->wait_for_group_task_completion(large);
	size_t once = 0;
	for (std::atomic<uint8_t> &m : many) {
		once += m.load() == 1;
	}
	EXPECT_EQ(once, many.size());

	ErrorCapture capture;
	EXPECT_EQ(pool->add_native_group_task(&run_indexed_work, &work, -1), WorkerThreadPool::INVALID_TASK_ID);
	EXPECT_FALSE(pool->is_group_task_completed(group));
	EXPECT_TRUE(capture.contains("Invalid Group ID"));
}

TEST(WorkerThreadPoolTest, GroupQueriesBeforeAndAfterTheWait) {
	PoolHolder pool(2);
	Semaphore gate;
	Semaphore started;
	IndexedWork work = [&](uint32_t) {
		started.post();
		gate.wait();
	};
	WorkerThreadPool::GroupID group = pool->add_native_group_task(&run_indexed_work, &work, 1, 1);
	started.wait();
	EXPECT_FALSE(pool->is_group_task_completed(group));
	EXPECT_EQ(pool->get_group_processed_element_count(group), 0u);
	gate.post();
	pool->wait_for_group_task_completion(group);
	ErrorCapture capture;
	EXPECT_FALSE(pool->is_group_task_completed(group));
	EXPECT_EQ(pool->get_group_processed_element_count(group), 0u);
	pool->wait_for_group_task_completion(group);
	EXPECT_TRUE(capture.contains("Invalid Group ID."));
}

TEST(WorkerThreadPoolTest, WithoutThreadsEveryPostRunsBeforeItReturns) {
	PoolHolder pool(0);
	int order = 0;
	int first = -1;
	int second = -1;
	Work a = [&] { first = order++; };
	Work b = [&] { second = order++; };
	WorkerThreadPool::TaskID ta = post(pool.pool, &a, false);
	EXPECT_EQ(first, 0);
	WorkerThreadPool::TaskID tb = post(pool.pool, &b);
	EXPECT_EQ(second, 1);
	EXPECT_TRUE(pool->is_task_completed(ta));
	EXPECT_EQ(pool->wait_for_task_completion(ta), OK);
	EXPECT_EQ(pool->wait_for_task_completion(tb), OK);

	int elements = 0;
	IndexedWork count = [&](uint32_t) { elements++; };
	WorkerThreadPool::GroupID group = pool->add_native_group_task(&run_indexed_work, &count, 5);
	EXPECT_EQ(elements, 5);
	EXPECT_TRUE(pool->is_group_task_completed(group));
	pool->wait_for_group_task_completion(group);
}

// High-priority posts skip the pool's lock and are queued later by a worker;
// they must still keep their place against posts that take the lock.
TEST(WorkerThreadPoolTest, OneThreadRunsMixedPostsInPostingOrder) {
	PoolHolder pool(1);
	Semaphore started;
	Semaphore gate;
	std::vector<int> order;
	Work blocker = [&] {
		started.post();
		gate.wait();
	};
	Work works[6];
	for (int i = 0; i < 6; i++) {
		works[i] = [&order, i] { order.push_back(i); };
	}
	std::vector<WorkerThreadPool::TaskID> ids;
	ids.push_back(post(pool.pool, &blocker));
	started.wait();
	// High, low, high, high, low, high. The low ones go through the locked
	// path; the second finds the one low-priority place taken by the first,
	// so it waits for that one to finish and is queued behind the last.
	const bool high[6] = { true, false, true, true, false, true };
	for (int i = 0; i < 6; i++) {
		ids.push_back(post(pool.pool, &works[i], high[i]));
	}
	gate.post();
	for (WorkerThreadPool::TaskID id : ids) {
		EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	}
	EXPECT_EQ(order, (std::vector<int>{ 0, 1, 2, 3, 5, 4 }));
}

TEST(WorkerThreadPoolTest, AtMostTheCapOfLowPriorityTasksRunAtOnce) {
	PoolHolder pool(4, 0.5f);
	ASSERT_EQ(pool->get_max_low_priority_threads(), 2u);
	std::atomic<int> running = 0;
	std::atomic<int> most = 0;
	Semaphore arrived;
	Semaphore gate;
	Work work = [&] {
		const int now = ++running;
		int seen = most.load();
		while (now > seen && !most.compare_exchange_weak(seen, now)) {
		}
		arrived.post();
		gate.wait();
		running--;
	};
	std::vector<WorkerThreadPool::TaskID> ids;
	for (int i = 0; i < 10; i++) {
		ids.push_back(post(pool.pool, &work, false));
	}
	// Both places are taken before anything finishes.
	arrived.wait();
	arrived.wait();
	gate.post(10);
	for (WorkerThreadPool::TaskID id : ids) {
		EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	}
	EXPECT_EQ(most.load(), 2);
}

TEST(WorkerThreadPoolTest, TaskWaitingForANewerTaskHelpsAndForAnOlderOneIsBusy) {
	PoolHolder pool(2);
	Error inner_result = FAILED;
	Error older_result = FAILED;
	std::atomic<int> inner_runs = 0;
	Work inner = [&] { inner_runs++; };
	Semaphore older_started;
	Semaphore older_gate;
	Work older_work = [&] {
		older_started.post();
		older_gate.wait();
	};
	WorkerThreadPool::TaskID older = post(pool.pool, &older_work);
	Work outer = [&] {
		// The one free thread waits: it runs the newer task itself if no
		// other thread takes it.
		WorkerThreadPool::TaskID id = post(pool.pool, &inner);
		inner_result = pool->wait_for_task_completion(id);
		older_result = pool->wait_for_task_completion(older);
	};
	older_started.wait();
	WorkerThreadPool::TaskID outer_id = post(pool.pool, &outer);
	EXPECT_EQ(pool->wait_for_task_completion(outer_id), OK);
	older_gate.post();
	EXPECT_EQ(inner_result, OK);
	EXPECT_EQ(inner_runs.load(), 1);
	EXPECT_EQ(older_result, ERR_BUSY);
	EXPECT_EQ(pool->wait_for_task_completion(older), OK);
}

TEST(WorkerThreadPoolTest, CallerQueriesInsideTasksAndGroups) {
	PoolHolder pool(2);
	WorkerThreadPool::TaskID seen_task = 0;
	WorkerThreadPool::GroupID seen_group_in_task = 0;
	int32_t index_in_task = -1;
	Work work = [&] {
		seen_task = pool->get_caller_task_id();
		seen_group_in_task = pool->get_caller_group_id();
		index_in_task = pool->get_caller_thread_index();
	};
	WorkerThreadPool::TaskID id = post(pool.pool, &work);
	pool->wait_for_task_completion(id);
	EXPECT_EQ(seen_task, id);
	EXPECT_EQ(seen_group_in_task, WorkerThreadPool::INVALID_TASK_ID);
	EXPECT_GE(index_in_task, 0);

	std::atomic<int64_t> task_in_group = 0;
	std::atomic<int64_t> group_in_group = 0;
	IndexedWork indexed = [&](uint32_t) {
		task_in_group = pool->get_caller_task_id();
		group_in_group = pool->get_caller_group_id();
	};
	WorkerThreadPool::GroupID group = pool->add_native_group_task(&run_indexed_work, &indexed, 1, 1);
	pool->wait_for_group_task_completion(group);
	EXPECT_EQ(task_in_group.load(), WorkerThreadPool::INVALID_TASK_ID);
	EXPECT_EQ(group_in_group.load(), group);

	EXPECT_EQ(pool->get_caller_task_id(), WorkerThreadPool::INVALID_TASK_ID);
	EXPECT_EQ(pool->get_caller_thread_index(), -1);
}

TEST(WorkerThreadPoolTest, PumpTaskSleepsInYieldUntilNotified) {
	PoolHolder pool(2);
	std::atomic<bool> quit = false;
	std::atomic<int> rounds = 0;
	Semaphore round_done;
	Work pump = [&] {
		while (!quit) {
			pool->yield();
			rounds++;
			round_done.post();
		}
	};
	WorkerThreadPool::TaskID id = pool->_add_task(Callable(), &run_work, &pump, nullptr, true, "pump", true);
	// A notification sent before the pump task starts is kept for its first yield.
	pool->notify_yield_over(id);
	round_done.wait();
	pool->notify_yield_over(id);
	round_done.wait();
	quit = true;
	pool->notify_yield_over(id);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
	// The last notification may land after the loop has seen the flag.
	EXPECT_GE(rounds.load(), 2);

	ErrorCapture capture;
	pool->yield();
	EXPECT_TRUE(capture.contains("This function can only be called from a worker thread."));
}

TEST(WorkerThreadPoolTest, PumpTasksNeverTakeTheLastFreeThread) {
	PoolHolder pool(1);
	std::atomic<bool> quit = false;
	Work pump = [&] {
		while (!quit) {
			pool->yield();
		}
	};
	WorkerThreadPool::TaskID id = pool->_add_task(Callable(), &run_work, &pump, nullptr, true, "pump", true);
	EXPECT_EQ(pool->get_thread_count(), 2);
	// Ordinary work still finds a thread.
	std::atomic<int> runs = 0;
	Work work = [&] { runs++; };
	EXPECT_EQ(pool->wait_for_task_completion(post(pool.pool, &work)), OK);
	EXPECT_EQ(runs.load(), 1);
	quit = true;
	pool->notify_yield_over(id);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
}

// A server front's command queue wakes its pump task after every push; the
// pump sleeps in yield() while the queue is empty.
TEST(WorkerThreadPoolTest, CommandQueuePushWakesItsPumpTask) {
	PoolHolder pool(2, 0.3f, true);
	struct Server {
		int64_t total = 0;
		bool quit = false;
		void add(int64_t p_value) { total += p_value; }
		void stop() { quit = true; }
	} server;
	CommandQueueMT queue;
	Work pump = [&] {
		while (!server.quit) {
			queue.flush_all();
			if (!server.quit) {
				pool->yield();
			}
		}
	};
	WorkerThreadPool::TaskID id = pool->_add_task(Callable(), &run_work, &pump, nullptr, true, "Test server pump task", true);
	queue.set_pump_task_id(id);
	for (int i = 1; i <= 100; i++) {
		queue.push(&server, &Server::add, int64_t(i));
	}
	queue.sync();
	EXPECT_EQ(server.total, 5050);
	queue.push(&server, &Server::stop);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
}

TEST(WorkerThreadPoolTest, UnlockAllowanceZonesCountPerHolder) {
	BinaryMutex a;
	BinaryMutex b;
	BinaryMutex c;
	WorkerThreadPool::LockHolder la(a);
	WorkerThreadPool::LockHolder lb(b);
	WorkerThreadPool::LockHolder lc(c);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&la), 0u);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&la), 0u);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&lb), 1u);
	{
		ErrorCapture capture;
		EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&lc), UINT32_MAX);
		EXPECT_TRUE(capture.contains("No more unlockable lock slots available. Engine bug."));
	}
	WorkerThreadPool::_thread_exit_unlock_allowance_zone(0);
	// Still held once: a third holder finds no room.
	{
		ErrorCapture capture;
		EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&lc), UINT32_MAX);
	}
	WorkerThreadPool::_thread_exit_unlock_allowance_zone(0);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(&lc), 0u);
	WorkerThreadPool::_thread_exit_unlock_allowance_zone(0);
	WorkerThreadPool::_thread_exit_unlock_allowance_zone(1);
}

// The first group wait marks the group under the pool's lock before it
// sleeps: a second concurrent wait is refused instead of freeing the record
// twice, and queries during the wait still read a live record.
TEST(WorkerThreadPoolTest, SecondConcurrentGroupWaitIsRefused) {
	PoolHolder pool(2, 0.3f, true);
	Semaphore gate;
	IndexedWork work = [&](uint32_t) { gate.wait(); };
	WorkerThreadPool::GroupID group = pool->add_native_group_task(&run_indexed_work, &work, 2, 2);

	// The waiter lets the pool release this mutex while it sleeps, so taking
	// it here proves the waiter is inside its wait.
	BinaryMutex inside;
	Semaphore zone_entered;
	std::thread waiter([&] {
		WorkerThreadPool::LockHolder holder(inside);
		const uint32_t zone = WorkerThreadPool::_thread_enter_unlock_allowance_zone(&holder);
		zone_entered.post();
		pool->wait_for_group_task_completion(group);
		WorkerThreadPool::_thread_exit_unlock_allowance_zone(zone);
	});
	zone_entered.wait();
	{
		MutexLock lock(inside);
		EXPECT_FALSE(pool->is_group_task_completed(group));
		ErrorCapture capture;
		pool->wait_for_group_task_completion(group);
		EXPECT_TRUE(capture.contains("Invalid Group ID."));
	}
	gate.post(2);
	waiter.join();
	ErrorCapture capture;
	EXPECT_FALSE(pool->is_group_task_completed(group));
	EXPECT_TRUE(capture.contains("Invalid Group ID"));
}

// Tasks that never ran because the pool stopped release their waiters with
// ERR_UNAVAILABLE (inside and outside the pool), and posts after the stop run
// on the posting thread.
TEST(WorkerThreadPoolTest, StopReleasesWaitersOfTasksThatNeverRan) {
	PoolHolder pool(2, 0.3f);
	ASSERT_EQ(pool->get_max_low_priority_threads(), 1u);
	// Holds the one low-priority place until the stop phase is known to be set.
	Semaphore holder_started;
	Semaphore holder_gate;
	Work holder = [&] {
		holder_started.post();
		holder_gate.wait();
	};
	std::atomic<int> never = 0;
	Work unclaimed = [&] { never++; };
	std::atomic<WorkerThreadPool::TaskID> low_id = WorkerThreadPool::INVALID_TASK_ID;
	Semaphore low_posted;
	Semaphore cut_seen;
	Error pool_wait_result = FAILED;
	Work waiter_in_pool = [&] {
		low_id = post(pool.pool, &unclaimed, false, "never promoted");
		low_posted.post();
		// Nothing else is queued: this sleeps until the stop cuts it short.
		pool_wait_result = pool->wait_for_task_completion(low_id);
		cut_seen.post();
	};
	WorkerThreadPool::TaskID held = post(pool.pool, &holder, false);
	holder_started.wait();
	WorkerThreadPool::TaskID waiting = post(pool.pool, &waiter_in_pool, true);
	low_posted.wait();

	Error user_wait_result = FAILED;
	std::thread user_waiter([&] { user_wait_result = pool->wait_for_task_completion(low_id); });
	std::thread stopper([&] { pool->shut_down(); });
	cut_seen.wait();
	// The stop phase is set: the holder's thread ends without promoting.
	holder_gate.post();
	stopper.join();
	user_waiter.join();

	EXPECT_EQ(pool_wait_result, ERR_UNAVAILABLE);
	EXPECT_EQ(user_wait_result, ERR_UNAVAILABLE);
	EXPECT_EQ(never.load(), 0);
	EXPECT_EQ(pool->wait_for_task_completion(held), OK);
	EXPECT_EQ(pool->wait_for_task_completion(waiting), OK);

	std::atomic<int> late = 0;
	Work late_work = [&] { late++; };
	WorkerThreadPool::TaskID after = post(pool.pool, &late_work);
	EXPECT_EQ(late.load(), 1);
	EXPECT_EQ(pool->wait_for_task_completion(after), OK);
	IndexedWork indexed = [&](uint32_t) { late++; };
	WorkerThreadPool::GroupID group = pool->add_native_group_task(&run_indexed_work, &indexed, 3);
	pool->wait_for_group_task_completion(group);
	EXPECT_EQ(late.load(), 4);
}

// A post that blocks while the workers leave the script languages runs once
// the pool stops, instead of being queued to threads that are ending.
TEST(WorkerThreadPoolTest, PostBlockedByLeavingScriptsRunsAfterStop) {
	PoolHolder pool(2);
	pool->leave_script_languages();
	std::atomic<int> runs = 0;
	Work work = [&] { runs++; };
	Error result = FAILED;
	std::thread poster([&] {
		WorkerThreadPool::TaskID id = post(pool.pool, &work);
		result = pool->wait_for_task_completion(id);
	});
	pool->shut_down();
	poster.join();
	EXPECT_EQ(runs.load(), 1);
	EXPECT_EQ(result, OK);
}

// A task that posts while the workers leave the scripts must not hold the
// phase up: it reports its own thread as detached and waits with the rest.
TEST(WorkerThreadPoolTest, WorkerPostingWhileLeavingScriptsDoesNotHang) {
	PoolHolder pool(2);
	Semaphore started;
	Semaphore gate;
	std::atomic<int> runs = 0;
	Work inner = [&] { runs++; };
	Work outer = [&] {
		started.post();
		gate.wait();
		WorkerThreadPool::TaskID id = post(pool.pool, &inner);
		pool->wait_for_task_completion(id);
	};
	WorkerThreadPool::TaskID id = post(pool.pool, &outer);
	started.wait();
	std::thread leaver([&] { pool->leave_script_languages(); });
	gate.post();
	leaver.join();
	pool->shut_down();
	EXPECT_EQ(runs.load(), 1);
	EXPECT_EQ(pool->wait_for_task_completion(id), OK);
}

TEST(WorkerThreadPoolTest, ScriptFacingMethodsRunCallables) {
	PoolHolder pool(2);
	BoundThing *thing = memnew(BoundThing);
	Variant id = pool->call("add_task", Callable(thing, "ping"));
	EXPECT_EQ(pool->call("wait_for_task_completion", id), Variant(int64_t(OK)));
	EXPECT_EQ(thing->calls.load(), 1);

	Variant group = pool->call("add_group_task", Callable(thing, "receive"), 1);
	pool->call("wait_for_group_task_completion", group);
	ASSERT_EQ(thing->received.size(), 1u);
	EXPECT_EQ(thing->received[0], Variant(int64_t(0)));
	EXPECT_EQ(pool->call("get_caller_task_id"), Variant(int64_t(-1)));
	memdelete(thing);
}

// Many posters, nested waits, groups and a stop while work is still queued.
TEST(WorkerThreadPoolStress, ManyPostersNestedWaitsGroupsAndStopWhileBusy) {
	for (int round = 0; round < 3; round++) {
		PoolHolder pool(4, 0.5f, true);
		std::atomic<int64_t> done = 0;
		Work leaf = [&] { done++; };
		Work parent = [&] {
			WorkerThreadPool::TaskID a = post(pool.pool, &leaf, false);
			WorkerThreadPool::TaskID b = post(pool.pool, &leaf, true);
			const Error ea = pool->wait_for_task_completion(a);
			const Error eb = pool->wait_for_task_completion(b);
			if (ea == OK && eb == OK) {
				done++;
			}
		};
		IndexedWork indexed = [&](uint32_t) { done++; };
		std::vector<std::thread> posters;
		for (int p = 0; p < 4; p++) {
			posters.emplace_back([&, p] {
				for (int i = 0; i < 100; i++) {
					if (i % 10 == 0) {
						WorkerThreadPool::GroupID g = pool->add_native_group_task(&run_indexed_work, &indexed, 64, -1, (i + p) % 2 == 0);
						pool->wait_for_group_task_completion(g);
					} else {
						WorkerThreadPool::TaskID t = post(pool.pool, i % 3 == 0 ? &parent : &leaf, (i + p) % 2 == 0);
						EXPECT_EQ(pool->wait_for_task_completion(t), OK);
					}
				}
			});
		}
		for (std::thread &t : posters) {
			t.join();
		}
		// 4 posters: 10 groups of 64, 30 parents of 3, 60 leaves each.
		EXPECT_EQ(done.load(), 4 * (10 * 64 + 30 * 3 + 60));

		// Stop with work still queued and waiters outside the pool.
		std::vector<WorkerThreadPool::TaskID> pending;
		for (int i = 0; i < 200; i++) {
			pending.push_back(post(pool.pool, &parent, i % 2 == 0));
		}
		std::thread late_waiter([&] {
			for (WorkerThreadPool::TaskID id : pending) {
				const Error e = pool->wait_for_task_completion(id);
				EXPECT_TRUE(e == OK || e == ERR_UNAVAILABLE) << e;
			}
		});
		pool->leave_script_languages();
		pool->shut_down();
		late_waiter.join();
	}
}

// Posts from outside the pool race the phase changes of a shutdown: every
// task either runs (its wait returns OK) or is cut (ERR_UNAVAILABLE), no post
// is lost in between, and nothing hangs.
TEST(WorkerThreadPoolStress, PostsRacingLeaveScriptsAndStop) {
	for (int round = 0; round < 5; round++) {
		PoolHolder pool(3);
		std::atomic<int> ran = 0;
		std::atomic<int> ok = 0;
		std::atomic<int> cut = 0;
		Work work = [&] { ran++; };
		Semaphore posting;
		std::vector<std::thread> posters;
		for (int p = 0; p < 3; p++) {
			posters.emplace_back([&, p] {
				posting.post();
				for (int i = 0; i < 300; i++) {
					WorkerThreadPool::TaskID id = post(pool.pool, &work, (i + p) % 4 != 0);
					const Error e = pool->wait_for_task_completion(id);
					if (e == OK) {
						ok++;
					} else if (e == ERR_UNAVAILABLE) {
						cut++;
					} else {
						ADD_FAILURE() << "unexpected wait result " << e;
					}
				}
			});
		}
		for (int p = 0; p < 3; p++) {
			posting.wait();
		}
		pool->leave_script_languages();
		pool->shut_down();
		for (std::thread &t : posters) {
			t.join();
		}
		EXPECT_EQ(ok.load() + cut.load(), 3 * 300);
		EXPECT_EQ(ran.load(), ok.load());
	}
}

} // namespace
