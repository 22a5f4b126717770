#include "core/templates/local_vector.h"

#include "relocatable_string.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <typename LV>
std::vector<int> to_std(const LV &p_v) {
	return std::vector<int>(p_v.begin(), p_v.end());
}

} // namespace

TEST(LocalVector, GrowthSequence) {
	LocalVector<int> v;
	EXPECT_EQ(v.ptr(), nullptr);
	std::vector<uint32_t> caps;
	for (int i = 0; i < 200; i++) {
		v.push_back(i);
		if (caps.empty() || caps.back() != v.get_capacity()) {
			caps.push_back(v.get_capacity());
		}
	}
	EXPECT_EQ(caps, (std::vector<uint32_t>{ 2, 3, 5, 8, 12, 18, 27, 41, 62, 93, 140, 210 }));
}

TEST(LocalVector, ReserveTable) {
	struct Case {
		uint32_t start;
		uint32_t request;
		uint32_t expected;
	} cases[] = { { 0, 1, 2 }, { 10, 40, 40 }, { 10, 11, 15 }, { 10, 10, 10 }, { 10, 3, 10 } };
	for (const Case &c : cases) {
		LocalVector<int> v;
		if (c.start) {
			v.reserve(c.start);
			ASSERT_EQ(v.get_capacity(), c.start < 2 ? 2u : c.start);
		}
		v.reserve(c.request);
		EXPECT_EQ(v.get_capacity(), c.expected) << c.start << " " << c.request;
	}
	ErrorCapture cap;
	LocalVector<int> v{ 1, 2, 3 };
	v.reserve(1);
	EXPECT_TRUE(cap.empty()); // Only while verbose output is on.
}

TEST(LocalVector, TightGrowsExactly) {
	TightLocalVector<int> v;
	v.reserve(5);
	for (int i = 0; i < 5; i++) {
		v.push_back(i);
	}
	EXPECT_EQ(v.get_capacity(), 5u);
	v.push_back(5);
	EXPECT_EQ(v.get_capacity(), 6u);
}

TEST(LocalVector, InsertTable) {
	LocalVector<int> v{ 1, 2, 3, 4 };
	v.insert(4, 5);
	EXPECT_EQ(to_std(v), (std::vector<int>{ 1, 2, 3, 4, 5 }));
	v.insert(0, 0);
	v.insert(3, 9);
	EXPECT_EQ(to_std(v), (std::vector<int>{ 0, 1, 2, 9, 3, 4, 5 }));

	ErrorCapture cap;
	LocalVector<int> w{ 1, 2, 3, 4 };
	w.insert(5, 7);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "insert");
	EXPECT_EQ(cap.last().error, "Index p_pos = 5 is out of bounds (count + 1 = 5).");
	EXPECT_EQ(cap.last().file, "core/templates/local_vector.h");
	EXPECT_EQ(w.size(), 4u);
}

TEST(LocalVector, InsertOwnElement) {
	LocalVector<RelocString> v;
	v.push_back("a");
	v.push_back("b");
	v.push_back(v[0]); // Full: the block moves while the value is appended.
	v.insert(0, v[2]);
	ASSERT_EQ(v.size(), 4u);
	EXPECT_EQ(v[0], "a");
	EXPECT_EQ(v[1], "a");
	EXPECT_EQ(v[2], "b");
	EXPECT_EQ(v[3], "a");
}

TEST(LocalVector, RemoveTable) {
	LocalVector<int> v{ 1, 2, 3, 4, 5 };
	v.remove_at(4);
	EXPECT_EQ(to_std(v), (std::vector<int>{ 1, 2, 3, 4 }));
	v.remove_at(0);
	EXPECT_EQ(to_std(v), (std::vector<int>{ 2, 3, 4 }));
	v.push_back(5);
	v.remove_at_unordered(1);
	EXPECT_EQ(to_std(v), (std::vector<int>{ 2, 5, 4 }));

	ErrorCapture cap;
	v.remove_at(3);
	EXPECT_EQ(cap.last().function, "remove_at");
	EXPECT_EQ(cap.last().error, "Index p_index = 3 is out of bounds (count = 3).");
	v.remove_at_unordered(uint32_t(-1));
	EXPECT_EQ(cap.last().function, "remove_at_unordered");
	EXPECT_EQ(cap.last().error, "Index p_index = 4294967295 is out of bounds (count = 3).");
	EXPECT_EQ(v.size(), 3u);
}

TEST(LocalVector, EraseFirstOccurrence) {
	LocalVector<int> v{ 7, 1, 7 };
	v.erase(7);
	EXPECT_EQ(to_std(v), (std::vector<int>{ 1, 7 }));
	v.erase(42);
	EXPECT_EQ(v.size(), 2u);
	LocalVector<int> u{ 7, 1, 2, 7 };
	EXPECT_TRUE(u.erase_unordered(7));
	EXPECT_EQ(to_std(u), (std::vector<int>{ 7, 1, 2 }));
	EXPECT_EQ(u.find(2), 2);
	EXPECT_EQ(u.find(3), -1);
}

TEST(LocalVector, ResizeKeepsCapacityAndLifetimes) {
	static int live = 0;
	struct Counted {
		Counted() { live++; }
		Counted(const Counted &) { live++; }
		Counted &operator=(const Counted &) = default;
		~Counted() { live--; }
	};
	{
		LocalVector<Counted> v;
		v.resize(10);
		EXPECT_EQ(live, 10);
		v.resize(3);
		EXPECT_EQ(live, 3);
		EXPECT_EQ(v.get_capacity(), 10u);
		LocalVector<Counted> copy(v);
		EXPECT_EQ(live, 6);
		copy = v;
		EXPECT_EQ(live, 6);
		v.clear();
		EXPECT_EQ(live, 3);
	}
	EXPECT_EQ(live, 0);
}

TEST(LocalVector, AssignmentAndSelfAssignment) {
	LocalVector<int> big{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
	LocalVector<int> small{ 1, 2 };
	const uint32_t cap = big.get_capacity();
	big = small;
	EXPECT_EQ(to_std(big), (std::vector<int>{ 1, 2 }));
	EXPECT_EQ(big.get_capacity(), cap);
	LocalVector<int> &self = small;
	small = self;
	EXPECT_EQ(to_std(small), (std::vector<int>{ 1, 2 }));
	LocalVector<int> moved(std::move(big));
	EXPECT_EQ(big.size(), 0u);
	EXPECT_EQ(to_std(moved), (std::vector<int>{ 1, 2 }));
}

TEST(LocalVector, Sort) {
	LocalVector<int> v{ 5, 3, 9, 1 };
	v.sort();
	EXPECT_EQ(to_std(v), (std::vector<int>{ 1, 3, 5, 9 }));
}

TEST(LocalVectorDeathTest, IndexAtCountIsFatal) {
	LocalVector<int> v{ 1, 2 };
	EXPECT_DEATH(v[2] = 1, "FATAL: Index p_index = 2 is out of bounds \\(count = 2\\)");
	const LocalVector<int> &cv = v;
	EXPECT_DEATH((void)cv[5], "FATAL: Index p_index = 5 is out of bounds \\(count = 2\\)");
}
