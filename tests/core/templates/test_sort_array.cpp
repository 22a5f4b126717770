#include "core/templates/sort_array.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Greater {
	bool operator()(int p_a, int p_b) const { return p_a > p_b; }
};

// Counts comparisons so tests can tell which stage ran.
struct CountingLess {
	int *calls;
	bool operator()(int p_a, int p_b) const {
		(*calls)++;
		return p_a < p_b;
	}
};

// The element type's own "<", as a comparator of its own type: sorts with it
// take the general code, which the shortcuts for plain "<" must match.
template <typename T>
struct SameAsLess {
	bool operator()(const T &p_a, const T &p_b) const { return p_a < p_b; }
};

struct AlwaysTrue {
	bool operator()(int, int) const { return true; }
};

std::vector<int> sorted_copy(std::vector<int> p_v) {
	std::sort(p_v.begin(), p_v.end());
	return p_v;
}

} // namespace

TEST(SortArray, SmallTable) {
	const std::vector<std::vector<int>> cases = { {}, { 1 }, { 2, 1 }, { 5, 3, 9, 1 }, { 1, 1, 1 }, { 3, 2, 1, 3, 2, 1 } };
	for (const std::vector<int> &c : cases) {
		std::vector<int> v = c;
		SortArray<int> sorter;
		sorter.sort(v.data(), int64_t(v.size()));
		EXPECT_EQ(v, sorted_copy(c));
	}
	std::vector<int> v{ 5, 3, 9, 1 };
	SortArray<int, Greater> greater;
	greater.sort(v.data(), 4);
	EXPECT_EQ(v, (std::vector<int>{ 9, 5, 3, 1 }));
}

TEST(SortArray, EmptyAndSingleUntouched) {
	int calls = 0;
	SortArray<int, CountingLess> sorter{ CountingLess{ &calls } };
	int one = 7;
	sorter.sort(&one, 1);
	sorter.sort(nullptr, 0);
	EXPECT_EQ(calls, 0);
	EXPECT_EQ(one, 7);
}

TEST(SortArray, SixteenIsInsertionOnlySeventeenPartitions) {
	// 16 elements: no median-of-three (which would compare the first, middle
	// and last elements before anything else).
	std::vector<int> v(16);
	for (int i = 0; i < 16; i++) {
		v[i] = 15 - i;
	}
	int calls = 0;
	SortArray<int, CountingLess> sorter{ CountingLess{ &calls } };
	sorter.sort(v.data(), 16);
	EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
	// Pure insertion sort of a reversed array of 16: one compare against the
	// first element per position, nothing else.
	EXPECT_EQ(calls, 15);

	std::vector<int> w(17);
	for (int i = 0; i < 17; i++) {
		w[i] = 16 - i;
	}
	calls = 0;
	sorter.sort(w.data(), 17);
	EXPECT_TRUE(std::is_sorted(w.begin(), w.end()));
	EXPECT_GT(calls, 16);
}

TEST(SortArray, PatternsTable) {
	const int n = 1000;
	std::vector<std::vector<int>> inputs;
	std::vector<int> ascending(n), descending(n), equal(n, 4), organ(n), few(n);
	std::mt19937 rng(3);
	for (int i = 0; i < n; i++) {
		ascending[i] = i;
		descending[i] = n - i;
		organ[i] = i < n / 2 ? i : n - i; // Ascending to the middle, then descending.
		few[i] = int(rng() % 3);
	}
	inputs = { ascending, descending, equal, organ, few };
	for (const std::vector<int> &in : inputs) {
		std::vector<int> v = in;
		SortArray<int> sorter;
		sorter.sort(v.data(), n);
		EXPECT_EQ(v, sorted_copy(in));
	}
}

TEST(SortArray, SortRangeLeavesOutside) {
	std::vector<int> v{ 9, 8, 7, 3, 2, 1, 0, -1 };
	SortArray<int> sorter;
	sorter.sort_range(2, 6, v.data());
	EXPECT_EQ(v, (std::vector<int>{ 9, 8, 1, 2, 3, 7, 0, -1 }));
}

TEST(SortArray, HeapPrimitives) {
	std::vector<int> v{ 4, 9, 1, 7, 3, 8, 2 };
	SortArray<int> sorter;
	sorter.make_heap(0, 7, v.data());
	EXPECT_EQ(v[0], 9);
	std::vector<int> popped;
	for (int64_t last = 7; last > 0; last--) {
		popped.push_back(v[0]);
		sorter.pop_heap(0, last, v.data());
		EXPECT_EQ(v[last - 1], popped.back());
	}
	EXPECT_EQ(popped, (std::vector<int>{ 9, 8, 7, 4, 3, 2, 1 }));

	// push_heap moves a new element up exactly past the parents it follows.
	std::vector<int> h{ 10, 5, 8, 1, 2 };
	h.push_back(9); // Position 5, parent 2 (8): moves up once, stops below 10.
	sorter.push_heap(0, 5, 0, h[5], h.data());
	EXPECT_EQ(h, (std::vector<int>{ 10, 5, 9, 1, 2, 8 }));
	h.push_back(5); // Equal to nothing above? Parent is 9 (position 2): stays.
	sorter.push_heap(0, 6, 0, h[6], h.data());
	EXPECT_EQ(h[6], 5);
	h.push_back(5); // Parent (position 3) is 1: moves up; then parent 5 equal: stays.
	sorter.push_heap(0, 7, 0, h[7], h.data());
	EXPECT_EQ(h, (std::vector<int>{ 10, 5, 9, 5, 2, 8, 5, 1 }));
}

TEST(SortArray, PartialSort) {
	std::vector<int> v{ 8, 3, 9, 1, 7, 2, 6 };
	SortArray<int> sorter;
	sorter.partial_sort(0, 7, 3, v.data());
	EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 3), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(sorted_copy(v), (std::vector<int>{ 1, 2, 3, 6, 7, 8, 9 }));
}

TEST(SortArray, BrokenComparatorIsContained) {
	ErrorCapture cap;
	std::vector<int> v(100);
	for (int i = 0; i < 100; i++) {
		v[i] = (i * 37) % 100;
	}
	// Pad with guards that must not be touched.
	std::vector<int> padded(v.size() + 2, -999);
	std::copy(v.begin(), v.end(), padded.begin() + 1);
	SortArray<int, AlwaysTrue, true> sorter;
	sorter.sort_range(1, 101, padded.data());
	EXPECT_FALSE(cap.empty());
	EXPECT_EQ(cap.last().error, "bad comparison function; sorting will be broken");
	EXPECT_EQ(cap.last().file, "core/templates/sort_array.h");
	EXPECT_EQ(padded.front(), -999);
	EXPECT_EQ(padded.back(), -999);
	std::vector<int> inner(padded.begin() + 1, padded.end() - 1);
	EXPECT_EQ(sorted_copy(inner), sorted_copy(v)); // A permutation: nothing lost or duplicated.

	// Without validation the same bounds hold, silently.
	cap.clear();
	std::copy(v.begin(), v.end(), padded.begin() + 1);
	SortArray<int, AlwaysTrue> quiet;
	quiet.sort_range(1, 101, padded.data());
	EXPECT_TRUE(cap.empty());
	EXPECT_EQ(padded.front(), -999);
	EXPECT_EQ(padded.back(), -999);
	inner.assign(padded.begin() + 1, padded.end() - 1);
	EXPECT_EQ(sorted_copy(inner), sorted_copy(v));
}

TEST(SortArray, RandomizedAgainstStdSort) {
	std::mt19937 rng(11);
	for (int round = 0; round < 300; round++) {
		const int n = int(rng() % 3000);
		const int range = 1 + int(rng() % 5000);
		std::vector<int> v(n);
		for (int &x : v) {
			x = int(rng() % range);
		}
		std::vector<int> expected = sorted_copy(v);
		SortArray<int> sorter;
		sorter.sort(v.data(), n);
		ASSERT_EQ(v, expected) << "round " << round;
	}
}

TEST(SortArray, FloatsArrangeExactlyAsTheGeneralCode) {
	// -0.0 and 0.0 compare equal but differ, and NaN is unordered: where each
	// ends up shows the exact sequence of moves. The plain-"<" shortcut must
	// leave them where the general code does, within the range.
	std::mt19937 rng(21);
	const double nan = std::numeric_limits<double>::quiet_NaN();
	for (int round = 0; round < 300; round++) {
		const int n = int(rng() % 2000);
		std::vector<double> v(size_t(n) + 2);
		for (double &x : v) {
			const uint32_t pick = rng() % 10;
			x = pick == 0 ? -0.0 : (pick == 1 ? 0.0 : (pick == 2 && round % 2 ? nan : double(rng() % 50)));
		}
		v.front() = v.back() = -999.0; // Guards outside the sorted range.
		std::vector<double> general = v;
		SortArray<double> fast_sorter;
		fast_sorter.sort_range(1, n + 1, v.data());
		SortArray<double, SameAsLess<double>> general_sorter;
		general_sorter.sort_range(1, n + 1, general.data());
		ASSERT_EQ(memcmp(v.data(), general.data(), v.size() * sizeof(double)), 0) << "round " << round;
		EXPECT_EQ(v.front(), -999.0);
		EXPECT_EQ(v.back(), -999.0);
	}
}

TEST(SortArray, IntegersAndPointersMatchStdSort) {
	// Patterns that stress the partition (many equal keys, sorted runs, a
	// sawtooth) for the integer shortcut, and pointers, which take it too.
	std::mt19937 rng(8);
	for (int round = 0; round < 200; round++) {
		const int n = int(rng() % 5000);
		std::vector<int64_t> v(n);
		for (int i = 0; i < n; i++) {
			switch (round % 4) {
				case 0:
					v[i] = int64_t(rng() % 4);
					break;
				case 1:
					v[i] = i % 2 ? i : n - i;
					break;
				case 2:
					v[i] = i % 17;
					break;
				default:
					v[i] = int64_t(rng()) - int64_t(rng());
			}
		}
		std::vector<int64_t> expected = v;
		std::sort(expected.begin(), expected.end());
		SortArray<int64_t> sorter;
		sorter.sort(v.data(), n);
		ASSERT_EQ(v, expected) << "round " << round;
	}

	std::vector<int> storage(300);
	std::vector<const int *> pointers;
	for (int i = 0; i < 300; i++) {
		pointers.push_back(&storage[size_t((i * 131) % 300)]);
	}
	std::vector<const int *> expected = pointers;
	std::sort(expected.begin(), expected.end());
	SortArray<const int *> sorter;
	sorter.sort(pointers.data(), int64_t(pointers.size()));
	EXPECT_EQ(pointers, expected);
}
