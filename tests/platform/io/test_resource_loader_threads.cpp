// Loads on the worker pool: shared requests, graphs with shared and cyclic
// references, and two pool threads that each wait for the other's load.

#include "resource_io_env.h"

#include "core/object/callable_mp.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/thread.h"
#include "test_support/blocking_call.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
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
