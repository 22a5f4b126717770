#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/string/ustring.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

struct Probe {
	Thread::ID seen_id = Thread::UNASSIGNED_ID;
	bool seen_main = true;
	bool seen_node_access = true;
	Semaphore go;
	std::atomic<bool> finished = false;
};

void probe_thread(void *p_userdata) {
	Probe *p = static_cast<Probe *>(p_userdata);
	p->seen_id = Thread::get_caller_id();
	p->seen_main = Thread::is_main_thread();
	p->seen_node_access = Thread::is_node_access_allowed();
	p->finished = true;
}

// Fatal checks stop the process before a capture can be read; this prints each
// report's check text, function and message as it is made, for death tests.
void print_report(void *, const char *p_function, const char *, int, const char *p_error, const char *p_message, bool, ErrorType) {
	fprintf(stderr, "report in %s: %s | %s\n", p_function, p_error, p_message);
}

struct ReportPrinter {
	ErrorCapture capture; // Makes handlers run.
	ErrorHandlerList handler;
	ReportPrinter() {
		handler.errfunc = print_report;
		add_error_handler(&handler);
	}
	~ReportPrinter() { remove_error_handler(&handler); }
};

void blocking_thread(void *p_userdata) {
	Probe *p = static_cast<Probe *>(p_userdata);
	p->go.wait();
	p->finished = true;
}

TEST(Thread, StartedThreadSeesItsOwnIdAndIsNotMain) {
	Thread::set_node_access_allowed(true);
	Probe probe;
	Thread t;
	EXPECT_FALSE(t.is_started());
	const Thread::ID id = t.start(probe_thread, &probe);
	EXPECT_GE(id, 2u);
	EXPECT_TRUE(t.is_started());
	EXPECT_EQ(t.get_id(), id);
	t.wait_to_finish();
	EXPECT_FALSE(t.is_started());
	EXPECT_EQ(t.get_id(), Thread::UNASSIGNED_ID);
	EXPECT_EQ(probe.seen_id, id);
	EXPECT_FALSE(probe.seen_main);
	// The flag is per thread: the starter's setting does not carry over.
	EXPECT_FALSE(probe.seen_node_access);
	EXPECT_TRUE(Thread::is_node_access_allowed());
	Thread::set_node_access_allowed(false);
}

TEST(Thread, IdsStrictlyIncreaseAcrossRestarts) {
	Thread t;
	Thread::ID last = Thread::MAIN_ID;
	for (int i = 0; i < 5; i++) {
		Probe probe;
		const Thread::ID id = t.start(probe_thread, &probe);
		EXPECT_GT(id, last);
		last = id;
		t.wait_to_finish();
		EXPECT_EQ(probe.seen_id, id);
	}
}

TEST(Thread, ForeignThreadGetsAStableFreshId) {
	Thread::ID first = 0;
	Thread::ID second = 0;
	std::thread foreign([&] {
		first = Thread::get_caller_id();
		second = Thread::get_caller_id();
	});
	foreign.join();
	EXPECT_GE(first, 2u);
	EXPECT_EQ(first, second);
	EXPECT_NE(first, Thread::get_caller_id());
}

TEST(Thread, RestartWithoutWaitIsRefusedAndFirstThreadKeepsRunning) {
	Probe probe;
	Thread t;
	const Thread::ID id = t.start(blocking_thread, &probe);
	{
		ErrorCapture cap;
		Probe other;
		EXPECT_EQ(t.start(probe_thread, &other), Thread::UNASSIGNED_ID);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "start");
		EXPECT_EQ(cap.last().error, "Condition \"id != UNASSIGNED_ID\" is true. Returning: UNASSIGNED_ID");
		EXPECT_EQ(cap.last().message, "A Thread object has been re-started without wait_to_finish() having been called on it.");
		EXPECT_EQ(cap.last().file, "core/os/thread.cpp");
	}
	EXPECT_EQ(t.get_id(), id);
	EXPECT_FALSE(probe.finished);
	probe.go.post();
	t.wait_to_finish();
	EXPECT_TRUE(probe.finished);
}

TEST(Thread, WaitOnNeverStartedThreadReportsWithoutBlocking) {
	ErrorCapture cap;
	Thread t;
	t.wait_to_finish();
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "wait_to_finish");
	EXPECT_EQ(cap.last().error, "Condition \"id == UNASSIGNED_ID\" is true.");
	EXPECT_EQ(cap.last().message, "Attempt of waiting to finish on a thread that was never started.");
}

struct SelfWait {
	Thread *thread = nullptr;
	Semaphore ready;
	std::vector<CapturedError> errors;
};

void wait_on_self(void *p_userdata) {
	SelfWait *s = static_cast<SelfWait *>(p_userdata);
	s->ready.wait();
	ErrorCapture cap;
	s->thread->wait_to_finish();
	s->errors = cap.errors;
}

TEST(Thread, WaitFromInsideTheThreadReportsAndReturns) {
	SelfWait s;
	Thread t;
	s.thread = &t;
	t.start(wait_on_self, &s);
	s.ready.post();
	t.wait_to_finish();
	ASSERT_EQ(s.errors.size(), 1u);
	EXPECT_EQ(s.errors[0].function, "wait_to_finish");
	EXPECT_EQ(s.errors[0].error, "Condition \"id == get_caller_id()\" is true.");
	EXPECT_EQ(s.errors[0].message, "Threads can't wait to finish on themselves, another thread must wait.");
}

TEST(ThreadDeathTest, DestroyingAStartedThreadDetachesIt) {
	// In a child process: the detached thread outlives every handle this test
	// could synchronise on.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
			{
				Probe probe;
				{
					Thread t;
					t.start(blocking_thread, &probe);
				}
				probe.go.post();
				while (!probe.finished) {
					std::this_thread::yield();
				}
				fprintf(stderr, "detached thread finished\n");
				_exit(0);
			},
			testing::ExitedWithCode(0), "detached thread finished");
}

TEST(Thread, MainIdentityHandsOverBetweenThreads) {
	Thread::ID before = 0;
	Thread::ID after = 0;
	bool was_main = false;
	bool still_main = true;
	std::thread first([&] {
		before = Thread::get_caller_id();
		Thread::make_main_thread();
		Thread::make_main_thread(); // Harmless when already main.
		was_main = Thread::is_main_thread();
		Thread::release_main_thread();
		still_main = Thread::is_main_thread();
		after = Thread::get_caller_id();
	});
	first.join();
	EXPECT_TRUE(was_main);
	EXPECT_FALSE(still_main);
	EXPECT_GT(after, before);

	bool second_main = false;
	std::thread second([&] {
		Thread::make_main_thread();
		second_main = Thread::is_main_thread() && Thread::get_caller_id() == Thread::MAIN_ID;
		Thread::release_main_thread();
	});
	second.join();
	EXPECT_TRUE(second_main);
}

TEST(ThreadDeathTest, SecondMainThreadStopsTheProcess) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
			{
				ReportPrinter printer;
				Thread::make_main_thread();
				std::thread other([] { Thread::make_main_thread(); });
				other.join();
			},
			"report in make_main_thread: FATAL: Condition \"!is_main_thread_assigned\\.set_if_clear\\(\\)\" is true\\. \\| A second thread attempted to become the main thread\\.");
}

TEST(ThreadDeathTest, ReleaseFromNonMainThreadStopsTheProcess) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
			{
				ReportPrinter printer;
				Thread::release_main_thread();
			},
			"report in release_main_thread: FATAL: Condition \"caller_id != MAIN_ID\" is true\\. \\| Trying to release main thread from a thread that isn't main\\.");
}

TEST(Thread, SetNameWithoutPlatformHookIsUnavailable) {
	Thread::PlatformFunctions none;
	Thread::set_platform_functions(none);
	EXPECT_EQ(Thread::set_name("worker"), ERR_UNAVAILABLE);
}

std::atomic<int> hook_calls[6];
// The order in which the hooks ran, one letter each.
std::string hook_order;
BinaryMutex hook_order_lock;

void note_hook(char p_letter) {
	MutexLock lock(hook_order_lock);
	hook_order += p_letter;
}

void hook_init() {
	hook_calls[0]++;
	note_hook('i');
}
void hook_term() {
	hook_calls[1]++;
	note_hook('t');
}
void hook_priority(Thread::Priority p_priority) {
	if (p_priority == Thread::PRIORITY_HIGH) {
		hook_calls[2]++;
	}
	note_hook('p');
}
void hook_wrapper(Thread::Callback p_callback, void *p_userdata) {
	hook_calls[3]++;
	note_hook('w');
	p_callback(p_userdata);
}
void hook_script_enter() {
	hook_calls[4]++;
	note_hook('e');
}
void hook_script_exit() {
	hook_calls[5]++;
	note_hook('x');
}

TEST(Thread, PlatformHooksRunAroundTheCallback) {
	for (std::atomic<int> &c : hook_calls) {
		c = 0;
	}
	Thread::PlatformFunctions hooks;
	hooks.init = hook_init;
	hooks.term = hook_term;
	hooks.set_priority = hook_priority;
	hooks.wrapper = hook_wrapper;
	Thread::set_platform_functions(hooks);
	Thread::script_thread_enter = hook_script_enter;
	Thread::script_thread_exit = hook_script_exit;
	hook_order.clear();
	Probe probe;
	Thread t;
	Thread::Settings settings;
	settings.priority = Thread::PRIORITY_HIGH;
	const Thread::ID id = t.start(probe_thread, &probe, settings);
	t.wait_to_finish();
	Thread::set_platform_functions(Thread::PlatformFunctions());
	Thread::script_thread_enter = nullptr;
	Thread::script_thread_exit = nullptr;
	EXPECT_EQ(probe.seen_id, id);
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(hook_calls[i], 1) << i;
	}
	// Priority, init, script set-up, the callback (through the wrapper),
	// script tear-down, term.
	EXPECT_EQ(hook_order, "piewxt");
}

// A platform object made while threads start (test programs make several)
// installs the hooks again: each starting thread runs the hooks of one
// installation or the other, never a torn one. The threads are not waited
// for before the reinstalls on purpose: the race is the case.
TEST(Thread, PlatformHooksCanBeInstalledAgainWhileThreadsStart) {
	for (std::atomic<int> &c : hook_calls) {
		c = 0;
	}
	Thread::PlatformFunctions hooks;
	hooks.init = hook_init;
	hooks.term = hook_term;
	Thread::set_platform_functions(hooks);
	constexpr int THREADS = 4;
	Probe probes[THREADS];
	Thread threads[THREADS];
	for (int i = 0; i < THREADS; i++) {
		ASSERT_NE(threads[i].start(probe_thread, &probes[i]), Thread::UNASSIGNED_ID);
	}
	for (int i = 0; i < 64; i++) {
		Thread::set_platform_functions(i % 2 ? hooks : Thread::PlatformFunctions());
	}
	for (Thread &t : threads) {
		t.wait_to_finish();
	}
	Thread::set_platform_functions(Thread::PlatformFunctions());
	for (const Probe &p : probes) {
		EXPECT_TRUE(p.finished);
	}
	EXPECT_LE(hook_calls[0], THREADS);
	EXPECT_LE(hook_calls[1], THREADS);
}

void count_under_mutex(void *p_userdata);

struct Shared {
	BinaryMutex mutex;
	int64_t counter = 0;
};

void count_under_mutex(void *p_userdata) {
	Shared *s = static_cast<Shared *>(p_userdata);
	for (int i = 0; i < 5000; i++) {
		MutexLock lock(s->mutex);
		s->counter = s->counter + 1;
	}
}

TEST(Thread, StressManyEngineThreadsWithDistinctIds) {
	Shared shared;
	constexpr int N = 16;
	Thread threads[N];
	Thread::ID ids[N];
	for (int i = 0; i < N; i++) {
		ids[i] = threads[i].start(count_under_mutex, &shared);
	}
	for (int i = 0; i < N; i++) {
		threads[i].wait_to_finish();
		for (int j = 0; j < i; j++) {
			EXPECT_NE(ids[i], ids[j]);
		}
	}
	EXPECT_EQ(shared.counter, N * 5000);
}

} // namespace
