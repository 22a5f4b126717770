// Loads on the worker pool: shared requests, graphs with shared and cyclic
// references, and two pool threads that each wait for the other's load.

#include "resource_io_env.h"

#include "core/object/worker_thread_pool.h"

#include <condition_variable>
#include <mutex>
#include <set>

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
		// One object per path, whoever loaded it. Which link of the circle
		// comes back empty (the load that met itself) depends on the threads.
		const char *names[] = { "a.tload", "b.tload", "c.tload", "d.tload" };
		for (int i = 0; i < 4; i++) {
			Ref<LoaderTestResource> cached = ResourceCache::get_ref(path(names[i]));
			ASSERT_TRUE(cached.is_valid()) << names[i];
			EXPECT_EQ(cached->value, i + 1);
			for (int j = 0; j < cached->list.size(); j++) {
				Ref<LoaderTestResource> link(cached->list[j]);
				if (link.is_valid()) {
					EXPECT_EQ(ResourceCache::get_ref(link->get_path()), Ref<Resource>(link));
				}
			}
		}
		EXPECT_EQ(ResourceCache::get_ref(path("a.tload")), Ref<Resource>(a));
		// d is on no circle: every load that asked for it got it.
		for (const char *name : { "b.tload", "c.tload" }) {
			Ref<LoaderTestResource> cached = ResourceCache::get_ref(path(name));
			EXPECT_EQ(Ref<Resource>(cached->list[1]), ResourceCache::get_ref(path("d.tload"))) << name;
		}
	}
}

TEST_F(ResourceIOTest, TwoPoolThreadsWaitingForEachOthersLoadBothFinish) {
	ASSERT_GE(WorkerThreadPool::get_singleton()->get_max_low_priority_threads(), 2u);
	// Each file first waits until the other's load has started on its own
	// pool thread, then asks for the other: each thread waits for a load the
	// other thread runs.
	write_text("a.tload", "value 1\ngate\n" + file_line("dep", path("b.tload")));
	write_text("b.tload", "value 2\ngate\n" + file_line("dep", path("a.tload")));
	ArrivalBarrier barrier(2);
	TestFormatLoader::gate = [&](const String &p_path) { barrier.arrive(p_path); };
	std::mutex errors_mutex;
	std::vector<Error> errors;
	TestFormatLoader::on_dependency = [&](const String &, Error p_err) {
		std::lock_guard<std::mutex> lock(errors_mutex);
		errors.push_back(p_err);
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
	std::lock_guard<std::mutex> lock(errors_mutex);
	EXPECT_NE(std::find(errors.begin(), errors.end(), ERR_BUSY), errors.end());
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

TEST_F(ResourceIOTest, ProgressOfARequestNeverGoesDown) {
	write_text("leaf.tload", "value 1\n");
	write_text("a.tload", "gate\n" + file_line("dep", path("leaf.tload")));
	std::mutex mutex;
	std::condition_variable condition;
	bool inside = false;
	bool release = false;
	TestFormatLoader::gate = [&](const String &) {
		std::unique_lock<std::mutex> lock(mutex);
		inside = true;
		condition.notify_all();
		condition.wait(lock, [&] { return release; });
	};
	ASSERT_EQ(ResourceLoader::load_threaded_request(path("a.tload")), OK);
	{
		std::unique_lock<std::mutex> lock(mutex);
		condition.wait(lock, [&] { return inside; });
	}
	float progress = -1.0f;
	EXPECT_EQ(ResourceLoader::load_threaded_get_status(path("a.tload"), &progress), ResourceLoader::THREAD_LOAD_IN_PROGRESS);
	EXPECT_EQ(progress, 0.0f);
	{
		std::lock_guard<std::mutex> lock(mutex);
		release = true;
	}
	condition.notify_all();
	ASSERT_TRUE(ResourceLoader::load_threaded_get(path("a.tload")).is_valid());
}
