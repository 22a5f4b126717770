// Loads on the worker pool: shared requests, graphs with shared and cyclic
// references, and two pool threads that each wait for the other's load.

#include "resource_io_env.h"

#include "core/object/callable_mp.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"
#include "test_support/blocking_call.h"
#include "test_support/error_capture.h"
#include "test_support/platform_os.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
std::string file_line(const char *p_directive, const String &p_path) {
	return std::string(p_directive) + " " + p_path.utf8().get_data() + "\n";
}

// Holds the first arrival of each named file until all expected files have
// arrived once; later arrivals (a load run a second time) pass.
class ArrivalBarrier {
	std::mutex mutex;
	std::condition_variable condition;
	std::set<std::string> arrived;
	size_t expected;

public:
	explicit ArrivalBarrier(size_t p_expected) :
			expected(p_expected) {}
	void arrive(const String &p_path) {
		std::unique_lock<std::mutex> lock(mutex);
		if (!arrived.insert(p_path.utf8().get_data()).second) {
			return;
		}
		condition.notify_all();
		condition.wait(lock, [&] { return arrived.size() >= expected; });
	}
};
} // namespace

TEST_F(ResourceIOTest, ThreadedRequestsShareOneLoadAndAreCollectedOncePerRequest) {
	write_text("a.tload", "value 3\n");
	EXPECT_EQ(ResourceLoader::load_threaded_get_status(path("never.tload")), ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);

	EXPECT_EQ(ResourceLoader::load_threaded_request(path("a.tload")), OK);
	EXPECT_EQ(ResourceLoader::load_threaded_request(path("a.tload")), OK);
	const ResourceLoader::ThreadLoadStatus status = ResourceLoader::load_threaded_get_status(path("a.tload"));
	EXPECT_TRUE(status == ResourceLoader::THREAD_LOAD_IN_PROGRESS || status == ResourceLoader::THREAD_LOAD_LOADED);

	Error err = FAILED;
	Ref<LoaderTestResource> first = ResourceLoader::load_threaded_get(path("a.tload"), &err);
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(first->value, 3);
	// The second request is still there, finished.
	float progress = 0.0f;
	EXPECT_EQ(ResourceLoader::load_threaded_get_status(path("a.tload"), &progress), ResourceLoader::THREAD_LOAD_LOADED);
	EXPECT_EQ(progress, 1.0f);
	EXPECT_EQ(Ref<LoaderTestResource>(ResourceLoader::load_threaded_get(path("a.tload"), &err)), first);
	EXPECT_EQ(ResourceLoader::load_threaded_get(path("a.tload"), &err), Ref<Resource>());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	EXPECT_EQ(TestFormatLoader::reads, 1);
}

TEST_F(ResourceIOTest, FailedThreadedLoadIsCollectedWithTheLoadersError) {
	EXPECT_EQ(ResourceLoader::load_threaded_request(path("missing.tload")), OK);
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load_threaded_get(path("missing.tload"), &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
}

TEST_F(ResourceIOTest, GraphWithSharedAndCyclicReferencesLoadsOnSubThreads) {
	// a -> b, c; b -> c; c -> a (a cycle) and d shared by b and c.
	write_text("a.tload", "value 1\n" + file_line("dep", path("b.tload")) + file_line("dep", path("c.tload")));
	write_text("b.tload", "value 2\n" + file_line("dep", path("c.tload")) + file_line("dep", path("d.tload")));
	write_text("c.tload", "value 3\n" + file_line("dep", path("a.tload")) + file_line("dep", path("d.tload")));
	write_text("d.tload", "value 4\n");

	for (int round = 0; round < 20; round++) {
		ASSERT_EQ(ResourceLoader::load_threaded_request(path("a.tload"), "", true, ResourceLoaderConstants::CACHE_MODE_REPLACE), OK);
		Error err = FAILED;
		Ref<LoaderTestResource> a = ResourceLoader::load_threaded_get(path("a.tload"), &err);
		ASSERT_TRUE(a.is_valid()) << round;
		EXPECT_EQ(err, OK);
		// One object per path, whoever loaded it: every object the graph
		// reaches is the cached one of its path. Which link of the circle
		// comes back empty (the load that met itself) depends on the
		// threads, and an object behind an empty link may be gone; a load
		// taken over may still run its first copy, which leaves the
		// delivered objects alone.
		std::vector<Ref<LoaderTestResource>> reached{ a };
		for (size_t k = 0; k < reached.size(); k++) {
			const Ref<LoaderTestResource> r = reached[k];
			EXPECT_EQ(ResourceCache::get_ref(r->get_path()), Ref<Resource>(r));
			const std::string name = r->get_path().get_file().utf8().get_data();
			const int64_t expected = name == "a.tload" ? 1 : name == "b.tload" ? 2 : name == "c.tload" ? 3 : 4;
			EXPECT_EQ(r->value, expected) << name;
			for (int j = 0; j < r->list.size(); j++) {
				Ref<LoaderTestResource> link(r->list[j]);
				if (link.is_valid() && std::find(reached.begin(), reached.end(), link) == reached.end()) {
					reached.push_back(link);
				}
			}
			// d is on no circle: every load that asked for it got it.
			if (name == "b.tload" || name == "c.tload") {
				ASSERT_EQ(r->list.size(), 2) << name;
				EXPECT_EQ(Ref<Resource>(r->list[1]), ResourceCache::get_ref(path("d.tload"))) << name;
			}
		}
		// The next round starts when every run of this one has ended.
		ResourceLoader::clear_load_tasks();
	}
}

TEST_F(ResourceIOTest, TwoPoolThreadsWaitingForEachOthersLoadBothFinish) {
	ASSERT_GE(WorkerThreadPool::get_singleton()->get_max_low_priority_threads(), 2u);
	// Each file first waits until the other's load has started on its own
	// pool thread, then asks for the other: each thread waits for a load the
	// other thread runs.
	write_text("a.tload", "value 1\ngate\n" + file_line("dep", path("b.tload")));
	write_text("b.tload", "value 2\ngate\n" + file_line("dep", path("a.tload")));
	// A load taken over by another thread may still run its second copy
	// after both results were collected: what the hooks touch is shared,
	// not on this test's stack. TearDown waits for every run to end.
	struct Shared {
		ArrivalBarrier barrier{ 2 };
		std::mutex errors_mutex;
		std::vector<Error> errors;
	};
	std::shared_ptr<Shared> shared = std::make_shared<Shared>();
	TestFormatLoader::gate = [shared](const String &p_path) { shared->barrier.arrive(p_path); };
	TestFormatLoader::on_dependency = [shared](const String &, Error p_err) {
		std::lock_guard<std::mutex> lock(shared->errors_mutex);
		shared->errors.push_back(p_err);
	};

	ASSERT_EQ(ResourceLoader::load_threaded_request(path("a.tload")), OK);
	ASSERT_EQ(ResourceLoader::load_threaded_request(path("b.tload")), OK);
	Error err_a = FAILED, err_b = FAILED;
	Ref<LoaderTestResource> a = ResourceLoader::load_threaded_get(path("a.tload"), &err_a);
	Ref<LoaderTestResource> b = ResourceLoader::load_threaded_get(path("b.tload"), &err_b);
	ASSERT_TRUE(a.is_valid());
	ASSERT_TRUE(b.is_valid());
	EXPECT_EQ(err_a, OK);
	EXPECT_EQ(err_b, OK);
	EXPECT_EQ(ResourceCache::get_ref(path("a.tload")), Ref<Resource>(a));
	EXPECT_EQ(ResourceCache::get_ref(path("b.tload")), Ref<Resource>(b));
	// The thread that took the other's load over met its own load on the
	// way back and was told so.
	std::lock_guard<std::mutex> lock(shared->errors_mutex);
	EXPECT_NE(std::find(shared->errors.begin(), shared->errors.end(), ERR_BUSY), shared->errors.end());
}

TEST_F(ResourceIOTest, IgnoringRequestBesideARunningOneGetsItsOwnTask) {
	write_text("a.tload", "value 1\ngate\n");
	std::mutex mutex;
	std::condition_variable condition;
	bool inside = false;
	bool release = false;
	TestFormatLoader::gate = [&](const String &) {
		std::unique_lock<std::mutex> lock(mutex);
		if (inside) {
			return; // The ignoring load passes.
		}
		inside = true;
		condition.notify_all();
		condition.wait(lock, [&] { return release; });
	};
	ASSERT_EQ(ResourceLoader::load_threaded_request(path("a.tload")), OK);
	{
		std::unique_lock<std::mutex> lock(mutex);
		condition.wait(lock, [&] { return inside; });
	}
	// The registered task is held inside its loader; an ignoring load reads
	// the file itself, without waiting for it.
	Ref<LoaderTestResource> own = ResourceLoader::load(path("a.tload"), "", ResourceLoaderConstants::CACHE_MODE_IGNORE);
	ASSERT_TRUE(own.is_valid());
	EXPECT_EQ(ResourceLoader::load_threaded_get_status(path("a.tload")), ResourceLoader::THREAD_LOAD_IN_PROGRESS);
	{
		std::lock_guard<std::mutex> lock(mutex);
		release = true;
	}
	condition.notify_all();
	Ref<LoaderTestResource> shared = ResourceLoader::load_threaded_get(path("a.tload"));
	ASSERT_TRUE(shared.is_valid());
	EXPECT_NE(shared, own);
	EXPECT_EQ(ResourceCache::get_ref(path("a.tload")), Ref<Resource>(shared));
}

TEST_F(ResourceIOTest, ProgressCountsSubLoadsAndNeverGoesDown) {
	write_text("leaf1.tload", "value 1\n");
	write_text("leaf2.tload", "value 2\n");
	write_text("a.tload", file_line("dep", path("leaf1.tload")) + file_line("dep", path("leaf2.tload")) + "progress 0.5\ngate\nprogress 0.1\ngate\n");
	// The loader stops at each gate until the test has polled.
	std::mutex mutex;
	std::condition_variable condition;
	int arrived = 0;
	int released = 0;
	TestFormatLoader::gate = [&](const String &) {
		std::unique_lock<std::mutex> lock(mutex);
		const int mine = ++arrived;
		condition.notify_all();
		condition.wait(lock, [&] { return released >= mine; });
	};
	auto wait_for_gate = [&](int p_count) {
		std::unique_lock<std::mutex> lock(mutex);
		condition.wait(lock, [&] { return arrived >= p_count; });
	};
	auto release_gate = [&] {
		std::lock_guard<std::mutex> lock(mutex);
		released++;
		condition.notify_all();
	};

	ASSERT_EQ(ResourceLoader::load_threaded_request(path("a.tload")), OK);
	wait_for_gate(1);
	// Own progress 0.5 and two finished sub-loads: 0.5 x 0.5 + 1.0 x 0.5.
	float progress = -1.0f;
	EXPECT_EQ(ResourceLoader::load_threaded_get_status(path("a.tload"), &progress), ResourceLoader::THREAD_LOAD_IN_PROGRESS);
	EXPECT_FLOAT_EQ(progress, 0.75f);
	release_gate();
	wait_for_gate(2);
	// The loader went back to 0.1; what was reported stays.
	EXPECT_EQ(ResourceLoader::load_threaded_get_status(path("a.tload"), &progress), ResourceLoader::THREAD_LOAD_IN_PROGRESS);
	EXPECT_FLOAT_EQ(progress, 0.75f);
	release_gate();
	ASSERT_TRUE(ResourceLoader::load_threaded_get(path("a.tload")).is_valid());
}

namespace {
std::atomic<int> changed_calls{ 0 };
void count_changed() {
	changed_calls++;
}
} // namespace

TEST_F(ResourceIOTest, ChangedConnectionsMadeDuringALoadAreMadeOnCollection) {
	Ref<LoaderTestResource> source;
	source.instantiate();
	const Callable counter = callable_mp_static(&count_changed);
	struct Case {
		const char *name;
		bool disconnect;
		int expected_after;
	};
	const Case cases[] = {
		{ "connect.tload", false, 1 },
		{ "disconnect.tload", true, 0 },
	};
	for (const Case &c : cases) {
		write_text(c.name, "gate\n");
		changed_calls = 0;
		int during = -1;
		TestFormatLoader::gate = [&](const String &) {
			// On a pool thread inside a load: recorded on the task, once.
			source->connect_changed(counter);
			source->connect_changed(counter);
			source->emit_changed();
			during = changed_calls;
			if (c.disconnect) {
				source->disconnect_changed(counter);
			}
		};
		ASSERT_EQ(ResourceLoader::load_threaded_request(path(c.name)), OK);
		// Collected on the main thread, which makes the connections itself.
		Thread::make_main_thread();
		Ref<Resource> res = ResourceLoader::load_threaded_get(path(c.name));
		Thread::release_main_thread();
		ASSERT_TRUE(res.is_valid());
		EXPECT_EQ(during, 1) << c.name; // The emission reached the recorded callable.
		changed_calls = 0;
		source->emit_changed();
		EXPECT_EQ(changed_calls, c.expected_after) << c.name;
		source->disconnect_changed(counter);
	}
}

TEST_F(ResourceIOTest, ClearingWakesACallerWaitingForAnotherThreadsLoad) {
	write_text("slow.tload", "value 1\ngate\n");
	struct Shared {
		std::mutex mutex;
		std::condition_variable condition;
		bool inside = false;
		bool release = false;
	};
	std::shared_ptr<Shared> shared = std::make_shared<Shared>();
	TestFormatLoader::gate = [shared](const String &) {
		std::unique_lock<std::mutex> lock(shared->mutex);
		shared->inside = true;
		shared->condition.notify_all();
		shared->condition.wait(lock, [&] { return shared->release; });
	};

	// A loads on its own thread and stops inside the loader.
	Ref<Resource> a_result;
	Error a_error = OK;
	std::thread a([&] { a_result = ResourceLoader::load(path("slow.tload"), "", ResourceLoaderConstants::CACHE_MODE_REUSE, &a_error); });
	{
		std::unique_lock<std::mutex> lock(shared->mutex);
		shared->condition.wait(lock, [&] { return shared->inside; });
	}
	// B joins A's load and sleeps until it ends.
	Ref<Resource> b_result;
	Error b_error = OK;
	BlockingCall b([&] { b_result = ResourceLoader::load(path("slow.tload"), "", ResourceLoaderConstants::CACHE_MODE_REUSE, &b_error); });
	ASSERT_TRUE(b.is_blocked());

	// Clearing at shutdown wakes B at once, with nothing; it then waits for
	// A's run, which the test lets go only after B came back.
	std::thread clearing([] { ResourceLoader::clear_load_tasks(); });
	b.join();
	EXPECT_TRUE(b_result.is_null());
	EXPECT_EQ(b_error, FAILED);
	{
		std::lock_guard<std::mutex> lock(shared->mutex);
		shared->release = true;
	}
	shared->condition.notify_all();
	a.join();
	clearing.join();
	EXPECT_TRUE(a_result.is_null());
	EXPECT_EQ(a_error, FAILED);
}

namespace {
// Records every printed line and lets a test wait until enough lines that
// start a given way were printed (a hand-shake on the loader's own output).
class PrintedLines {
	PrintHandlerList handler;
	bool was_ready = false;
	std::mutex mutex;
	std::condition_variable condition;
	std::vector<std::string> lines;

	static void on_print(void *p_self, const String &p_string, bool, bool) {
		PrintedLines *self = static_cast<PrintedLines *>(p_self);
		std::lock_guard<std::mutex> lock(self->mutex);
		self->lines.push_back(p_string.utf8().get_data());
		self->condition.notify_all();
	}
	size_t count_prefix_locked(const std::string &p_prefix) const {
		return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string &l) { return l.rfind(p_prefix, 0) == 0; }));
	}

public:
	PrintedLines() {
		handler.printfunc = on_print;
		handler.userdata = this;
		was_ready = set_output_ready(true);
		add_print_handler(&handler);
	}
	~PrintedLines() {
		remove_print_handler(&handler);
		set_output_ready(was_ready);
	}
	PrintedLines(const PrintedLines &) = delete;
	PrintedLines &operator=(const PrintedLines &) = delete;

	void wait_for(const std::string &p_prefix, size_t p_count) {
		std::unique_lock<std::mutex> lock(mutex);
		condition.wait(lock, [&] { return count_prefix_locked(p_prefix) >= p_count; });
	}
	std::vector<std::string> starting_with(const std::string &p_prefix) {
		std::lock_guard<std::mutex> lock(mutex);
		std::vector<std::string> found;
		for (const std::string &l : lines) {
			if (l.rfind(p_prefix, 0) == 0) {
				found.push_back(l);
			}
		}
		return found;
	}
};
} // namespace

TEST_F(ResourceIOTest, CircleOfPoolLoadsIsBrokenByTheSmallestThreadWithAVerboseReport) {
	ASSERT_GE(WorkerThreadPool::get_singleton()->get_max_low_priority_threads(), 2u);
	// e and f name each other. Each load first waits until the other has
	// started on its own pool thread, then asks for the other: a true circle
	// of waits between two pool threads.
	const String e_path = path("e.tload");
	const String f_path = path("f.tload");
	write_text("e.tload", "value 5\ngate\n" + file_line("dep", f_path));
	write_text("f.tload", "value 6\ngate\n" + file_line("dep", e_path));

	PlatformOS os;
	os.set_verbose_stdout(true);
	PrintedLines printed;
	ErrorCapture errors;

	// The hooks run on pool threads: what they touch is shared.
	struct Shared {
		ArrivalBarrier barrier{ 2 };
		std::mutex mutex;
		std::map<std::string, int32_t> first_thread; // path -> pool thread of its first run
		std::vector<std::pair<std::string, Error>> dependencies;
	};
	std::shared_ptr<Shared> shared = std::make_shared<Shared>();
	TestFormatLoader::gate = [shared](const String &p_path) {
		{
			std::lock_guard<std::mutex> lock(shared->mutex);
			shared->first_thread.emplace(p_path.utf8().get_data(), WorkerThreadPool::get_singleton()->get_caller_thread_index());
		}
		shared->barrier.arrive(p_path);
	};
	TestFormatLoader::on_dependency = [shared](const String &p_dependency, Error p_err) {
		std::lock_guard<std::mutex> lock(shared->mutex);
		shared->dependencies.emplace_back(p_dependency.utf8().get_data(), p_err);
	};

	ASSERT_EQ(ResourceLoader::load_threaded_request(e_path), OK);
	ASSERT_EQ(ResourceLoader::load_threaded_request(f_path), OK);
	// Three runs end: both first runs and the one that took a load over.
	const std::string completed = "Completed load for: '";
	printed.wait_for(completed, 3);

	const std::string e_text = e_path.utf8().get_data();
	const std::string f_text = f_path.utf8().get_data();
	int32_t e_thread = -1, f_thread = -1;
	{
		std::lock_guard<std::mutex> lock(shared->mutex);
		ASSERT_EQ(shared->first_thread.size(), 2u);
		e_thread = shared->first_thread[e_text];
		f_thread = shared->first_thread[f_text];
	}
	ASSERT_GE(e_thread, 0);
	ASSERT_GE(f_thread, 0);
	ASSERT_NE(e_thread, f_thread);
	// The thread with the smaller index takes the other thread's load over;
	// the circle closes on itself, so the last load the walk reaches is its
	// own.
	const bool e_steals = e_thread < f_thread;
	const int32_t stealer = e_steals ? e_thread : f_thread;
	const int32_t other = e_steals ? f_thread : e_thread;
	const std::string taken = e_steals ? f_text : e_text; // run twice
	const std::string own = e_steals ? e_text : f_text;
	const std::string cycle = "CYCLE: Stealing on thread " + std::to_string(stealer) + " for resource '" + taken + "' originally on thread " + std::to_string(stealer);
	EXPECT_EQ(printed.starting_with("CYCLE: "), std::vector<std::string>{ cycle });

	std::vector<std::string> runs = printed.starting_with(completed);
	std::sort(runs.begin(), runs.end());
	auto run_line = [&](const std::string &p_path, int32_t p_thread) {
		return completed + p_path + "' remapped '" + p_path + "' at thread " + std::to_string(p_thread);
	};
	std::vector<std::string> expected_runs{ run_line(taken, stealer), run_line(own, stealer), run_line(taken, other) };
	std::sort(expected_runs.begin(), expected_runs.end());
	EXPECT_EQ(runs, expected_runs);

	// The run that took the load over met its own load on the way back
	// (ERR_BUSY) and was delivered first; the first run of the taken load
	// finished later with a copy the cache policy dropped.
	{
		std::lock_guard<std::mutex> lock(shared->mutex);
		const std::vector<std::pair<std::string, Error>> expected_dependencies{ { own, ERR_BUSY }, { taken, OK }, { own, OK } };
		EXPECT_EQ(shared->dependencies, expected_dependencies);
	}
	Error own_err = FAILED, taken_err = FAILED;
	const Ref<LoaderTestResource> own_res = ResourceLoader::load_threaded_get(String::utf8(own.c_str()), &own_err);
	const Ref<LoaderTestResource> taken_res = ResourceLoader::load_threaded_get(String::utf8(taken.c_str()), &taken_err);
	ASSERT_TRUE(own_res.is_valid());
	ASSERT_TRUE(taken_res.is_valid());
	EXPECT_EQ(own_err, OK);
	EXPECT_EQ(taken_err, OK);
	EXPECT_EQ(own_res->value, e_steals ? 5 : 6);
	EXPECT_EQ(taken_res->value, e_steals ? 6 : 5);
	EXPECT_EQ(own_res->sub, Ref<Resource>(taken_res));
	EXPECT_TRUE(taken_res->sub.is_null());
	ASSERT_EQ(taken_res->list.size(), 1);
	EXPECT_TRUE(Ref<Resource>(taken_res->list[0]).is_null());
	EXPECT_EQ(ResourceCache::get_ref(String::utf8(own.c_str())), Ref<Resource>(own_res));
	EXPECT_EQ(ResourceCache::get_ref(String::utf8(taken.c_str())), Ref<Resource>(taken_res));
	EXPECT_TRUE(errors.empty()) << errors.last().error << " " << errors.last().message;
}
