#include "core/templates/vector.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include "relocatable_string.h"

#include <string>
#include <vector>

namespace {

Vector<int> make(std::initializer_list<int> p_values) {
	return Vector<int>(p_values);
}

std::vector<int> to_std(const Vector<int> &p_v) {
	return std::vector<int>(p_v.begin(), p_v.end());
}

} // namespace

TEST(Vector, IsOnePointer) {
	EXPECT_EQ(sizeof(Vector<int>), sizeof(void *));
	Vector<int> v;
	EXPECT_EQ(static_cast<void *>(&v.write), static_cast<void *>(&v));
}

TEST(Vector, FindTable) {
	const Vector<int> v = make({ 1, 2, 3, 2, 1 });
	struct Case {
		int value;
		int64_t from;
		int64_t expected;
	} cases[] = {
		{ 2, 0, 1 },
		{ 2, 2, 3 },
		{ 2, 4, -1 },
		{ 1, -1, 4 }, // Only the last element is searched.
		{ 2, -1, -1 },
		{ 1, 5, -1 },
		{ 1, -6, -1 },
		{ 1, -5, 0 },
		{ 7, 0, -1 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(v.find(c.value, c.from), c.expected) << c.value << " from " << c.from;
	}
	EXPECT_EQ(Vector<int>().find(1), -1);
}

TEST(Vector, RfindTable) {
	const Vector<int> v = make({ 1, 2, 3, 2, 1 });
	struct Case {
		int value;
		int64_t from;
		int64_t expected;
	} cases[] = {
		{ 2, -1, 3 },
		{ 1, -1, 4 },
		{ 2, 2, 1 },
		{ 1, 3, 0 },
		{ 1, 5, -1 },
		{ 1, -6, -1 },
		{ 9, -1, -1 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(v.rfind(c.value, c.from), c.expected) << c.value << " from " << c.from;
	}
}

TEST(Vector, CountHas) {
	const Vector<int> v = make({ 1, 2, 2, 2, 5 });
	EXPECT_EQ(v.count(2), 3);
	EXPECT_EQ(v.count(9), 0);
	EXPECT_TRUE(v.has(5));
	EXPECT_FALSE(v.has(0));
}

TEST(Vector, NaNEqualsNothing) {
	Vector<float> v;
	v.push_back(NAN);
	EXPECT_EQ(v.find(NAN), -1);
	EXPECT_FALSE(v.has(NAN));
}

TEST(Vector, BsearchTable) {
	const Vector<int> v = make({ 1, 3, 3, 3, 7 });
	EXPECT_EQ(v.bsearch(3, true), 1);
	EXPECT_EQ(v.bsearch(3, false), 4);
	EXPECT_EQ(v.bsearch(0, true), 0);
	EXPECT_EQ(v.bsearch(8, false), 5);
	EXPECT_EQ(v.bsearch(5, true), 4);
	EXPECT_EQ(Vector<int>().bsearch(1, true), 0);
	EXPECT_EQ(Vector<int>().bsearch(1, false), 0);
}

TEST(Vector, SliceTable) {
	const Vector<int> v = make({ 0, 1, 2, 3, 4 });
	struct Case {
		int64_t begin;
		int64_t end;
		std::vector<int> expected;
	} cases[] = {
		{ -2, 5, { 3, 4 } },
		{ -100, 2, { 0, 1 } },
		{ 1, 100, { 1, 2, 3, 4 } },
		{ 2, 2, {} },
		{ 0, -1, { 0, 1, 2, 3 } },
		{ -5, -4, { 0 } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(to_std(v.slice(c.begin, c.end)), c.expected) << c.begin << ".." << c.end;
	}
	EXPECT_TRUE(Vector<int>().slice(0, 0).is_empty());

	ErrorCapture cap;
	EXPECT_TRUE(v.slice(3, 1).is_empty());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "slice");
	EXPECT_EQ(cap.last().error, "Condition \"begin > end\" is true. Returning: result");
	EXPECT_EQ(cap.last().file, "core/templates/vector.h");
}

TEST(Vector, SliceOfStrings) {
	Vector<RelocString> v;
	v.push_back("a");
	v.push_back("b");
	v.push_back("c");
	Vector<RelocString> s = v.slice(1, 3);
	ASSERT_EQ(s.size(), 2);
	EXPECT_EQ(s[0], "b");
	EXPECT_EQ(s[1], "c");
}

TEST(Vector, EraseRemovesFirstOnly) {
	Vector<int> v = make({ 5, 1, 5 });
	EXPECT_TRUE(v.erase(5));
	EXPECT_EQ(to_std(v), (std::vector<int>{ 1, 5 }));

	Vector<int> shared = v;
	EXPECT_FALSE(shared.erase(9));
	EXPECT_EQ(shared.ptr(), v.ptr()); // A failed erase doesn't copy.
}

TEST(Vector, PushBackOwnElementWhileFull) {
	Vector<RelocString> v;
	v.push_back("zero");
	v.push_back("one");
	ASSERT_EQ(v.capacity(), 2u);
	v.push_back(v[0]);
	ASSERT_EQ(v.size(), 3);
	EXPECT_EQ(v[2], "zero");

	Vector<int> iv = make({ 1, 2, 3 });
	iv.insert(0, iv[2]);
	EXPECT_EQ(to_std(iv), (std::vector<int>{ 3, 1, 2, 3 }));
}

TEST(Vector, AppendArray) {
	Vector<int> v = make({ 1, 2 });
	v.append_array(Vector<int>());
	EXPECT_EQ(to_std(v), (std::vector<int>{ 1, 2 }));
	v.append_array(v);
	EXPECT_EQ(to_std(v), (std::vector<int>{ 1, 2, 1, 2 }));
	v.append_array(make({ 9 }));
	EXPECT_EQ(to_std(v), (std::vector<int>{ 1, 2, 1, 2, 9 }));
}

TEST(Vector, ReverseAndFill) {
	Vector<int> v = make({ 1, 2, 3 });
	v.reverse();
	EXPECT_EQ(to_std(v), (std::vector<int>{ 3, 2, 1 }));
	Vector<int> even = make({ 1, 2, 3, 4 });
	even.reverse();
	EXPECT_EQ(to_std(even), (std::vector<int>{ 4, 3, 2, 1 }));

	Vector<int> single = make({ 7 });
	Vector<int> other = single;
	single.reverse();
	EXPECT_NE(single.ptr(), other.ptr()); // A shared single element is still copied.

	Vector<int> f = make({ 1, 2, 3 });
	f.fill(f[1]);
	EXPECT_EQ(to_std(f), (std::vector<int>{ 2, 2, 2 }));
	Vector<int> e;
	e.fill(3);
	EXPECT_TRUE(e.is_empty());
}

TEST(Vector, SortSharedLeavesOtherUnsorted) {
	Vector<int> v = make({ 5, 3, 9, 1 });
	Vector<int> other = v;
	v.sort();
	EXPECT_EQ(to_std(v), (std::vector<int>{ 1, 3, 5, 9 }));
	EXPECT_EQ(to_std(other), (std::vector<int>{ 5, 3, 9, 1 }));
}

TEST(Vector, WriteCopiesShared) {
	Vector<int> v = make({ 1, 2 });
	Vector<int> other = v;
	v.write[0] = 10;
	EXPECT_EQ(v[0], 10);
	EXPECT_EQ(other[0], 1);
}

TEST(VectorDeathTest, WriteOutOfRangeIsFatal) {
	Vector<int> v = make({ 1, 2 });
	EXPECT_DEATH(v.write[2] = 0, "FATAL: Index p_index = 2 is out of bounds \\(\\(\\(Vector<T> \\*\\)\\(this\\)\\)->_cowdata.size\\(\\) = 2\\)");
}

TEST(Vector, ResizeByteLeavesUnsetButInitializedZeroes) {
	Vector<uint8_t> v;
	v.resize(4);
	for (int i = 0; i < 4; i++) {
		v.write[i] = 0xAB;
	}
	v.resize(1);
	v.resize_initialized(4);
	EXPECT_EQ(v[3], 0);
}

TEST(Vector, ReserveNegative) {
	ErrorCapture cap;
	Vector<int> v;
	EXPECT_EQ(v.reserve(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last().function, "reserve");
	EXPECT_EQ(cap.last().error, "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(v.reserve_exact(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last().function, "reserve_exact");
	EXPECT_EQ(v.reserve_exact(5), OK);
	EXPECT_EQ(v.capacity(), 5u);
	EXPECT_EQ(v.reserve(6), OK);
	EXPECT_EQ(v.capacity(), 8u);
}

TEST(Vector, ClearSharedKeepsOthers) {
	Vector<int> v = make({ 1, 2 });
	Vector<int> other = v;
	v.clear();
	EXPECT_EQ(v.ptr(), nullptr);
	EXPECT_EQ(to_std(other), (std::vector<int>{ 1, 2 }));
}

TEST(Vector, ToByteArray) {
	Vector<uint32_t> v;
	v.push_back(0x04030201u);
	PackedByteArray b = v.to_byte_array();
	ASSERT_EQ(b.size(), 4);
	EXPECT_EQ(b[0], 1);
	EXPECT_EQ(b[3], 4);
	EXPECT_TRUE(Vector<uint32_t>().to_byte_array().is_empty());
}

TEST(Vector, Equality) {
	EXPECT_EQ(make({ 1, 2 }), make({ 1, 2 }));
	EXPECT_NE(make({ 1, 2 }), make({ 1 }));
	EXPECT_NE(make({ 1, 2 }), make({ 1, 3 }));
}
