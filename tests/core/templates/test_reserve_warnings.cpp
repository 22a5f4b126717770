// The containers' reserve() warns about a capacity below the current size,
// but only while verbose output is on.

#include "core/templates/a_hash_map.h"
#include "core/templates/cowdata.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "test_support/platform_os.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const char *const RESERVE_WARNING = "reserve() called with a capacity smaller than the current size. This is likely a mistake.";

struct ReserveCase {
	const char *name;
	// Fills a container, then reserves below its size; true when nothing else
	// about the container changed.
	std::function<bool()> run;
};

std::vector<ReserveCase> reserve_cases() {
	return {
		{ "CowData", [] {
			 CowData<int> a;
			 a.resize(10);
			 CowData<int> b = a; // Shared: a small reserve must not copy.
			 const bool ok = a.reserve(3) == OK;
			 return ok && a.ptr() == b.ptr() && a.refcount() == 2 && a.capacity() == 10;
		 } },
		{ "HashMap", [] {
			 HashMap<int, int> m;
			 for (int i = 0; i < 17; i++) {
				 m.insert(i, i);
			 }
			 m.reserve(10);
			 return m.get_capacity() == 23 && m.size() == 17;
		 } },
		{ "HashSet", [] {
			 HashSet<int> s;
			 for (int i = 0; i < 17; i++) {
				 s.insert(i);
			 }
			 s.reserve(10);
			 return s.get_capacity() == 23 && s.size() == 17;
		 } },
		{ "AHashMap", [] {
			 AHashMap<int, int> m;
			 for (int i = 0; i < 12; i++) {
				 m.insert(i, i);
			 }
			 m.reserve(10);
			 return m.get_capacity() == 16 && m.size() == 12;
		 } },
		{ "LocalVector", [] {
			 LocalVector<int> v;
			 v.resize(10);
			 v.reserve(3);
			 return v.get_capacity() == 10 && v.size() == 10;
		 } },
	};
}

} // namespace

TEST(ReserveWarning, SilentWithoutVerboseOutput) {
	PlatformOS os;
	os.set_verbose_stdout(false);
	for (const ReserveCase &c : reserve_cases()) {
		ErrorCapture cap;
		EXPECT_TRUE(c.run()) << c.name;
		EXPECT_TRUE(cap.empty()) << c.name;
	}
}

TEST(ReserveWarning, WarnsWithVerboseOutput) {
	PlatformOS os;
	os.set_verbose_stdout(true);
	os.set_stdout_enabled(false);
	os.set_stderr_enabled(false);
	for (const ReserveCase &c : reserve_cases()) {
		ErrorCapture cap;
		EXPECT_TRUE(c.run()) << c.name;
		ASSERT_EQ(cap.count(), 1u) << c.name;
		EXPECT_EQ(cap.last().function, "reserve") << c.name;
		EXPECT_EQ(cap.last().error, RESERVE_WARNING) << c.name;
		EXPECT_EQ(cap.last().type, ERROR_TYPE_WARNING) << c.name;
	}
}
