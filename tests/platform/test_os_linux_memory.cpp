#include "platform/linux/os_linux.h"

#include "core/variant/array.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

namespace {

int64_t figure(const Dictionary &p_info, const char *p_key) {
	const Variant *value = p_info.getptr(p_key);
	EXPECT_NE(value, nullptr) << p_key;
	return value ? int64_t(*value) : -1;
}

TEST(OSLinuxMemory, FiguresComeFromTheSystem) {
	OS_Linux os;
	const Dictionary info = os.get_memory_info();
	const Array keys = info.keys();
	ASSERT_EQ(keys.size(), 4);
	EXPECT_EQ(String(keys[0]), String("physical"));
	EXPECT_EQ(String(keys[1]), String("free"));
	EXPECT_EQ(String(keys[2]), String("available"));
	EXPECT_EQ(String(keys[3]), String("stack"));

	const int64_t physical = figure(info, "physical");
	const int64_t free_bytes = figure(info, "free");
	const int64_t available = figure(info, "available");
	// Every Linux this runs on has /proc/meminfo, in kB.
	EXPECT_GT(physical, 16 * 1024 * 1024);
	EXPECT_EQ(physical % 1024, 0);
	EXPECT_GT(free_bytes, 0);
	EXPECT_LE(free_bytes, physical);
	EXPECT_GE(available, free_bytes);

	// The main thread's stack is bounded by the stack limit when there is one.
	const int64_t stack = figure(info, "stack");
	EXPECT_GT(stack, 0);
	struct rlimit limit;
	ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
	if (limit.rlim_cur != RLIM_INFINITY) {
		EXPECT_LE(stack, int64_t(limit.rlim_cur));
	}
}

struct ThreadQuery {
	OS_Linux *os = nullptr;
	Dictionary info;
};

void *query_from_thread(void *p_query) {
	ThreadQuery *query = static_cast<ThreadQuery *>(p_query);
	query->info = query->os->get_memory_info();
	return nullptr;
}

TEST(OSLinuxMemory, StackIsTheCallingThreads) {
	OS_Linux os;
	const size_t requested = 512 * 1024;
	pthread_attr_t attr;
	ASSERT_EQ(pthread_attr_init(&attr), 0);
	ASSERT_EQ(pthread_attr_setstacksize(&attr, requested), 0);
	ThreadQuery query;
	query.os = &os;
	pthread_t thread;
	ASSERT_EQ(pthread_create(&thread, &attr, query_from_thread, &query), 0);
	pthread_attr_destroy(&attr);
	ASSERT_EQ(pthread_join(thread, nullptr), 0);
	const int64_t stack = figure(query.info, "stack");
	// The thread's own stack, not the process limit (typically 8 MiB);
	// sanitizers may enlarge thread stacks somewhat.
	EXPECT_GE(stack, int64_t(requested));
	EXPECT_LT(stack, int64_t(requested) * 4);
}

} // namespace
