// Array::sort and Array::bsearch order values exactly as the "<" entries of
// the operator table do, whatever shortcut the comparison takes.

#include "test_support/error_capture.h"
#include "variant_test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

bool table_less(const Variant &p_a, const Variant &p_b) {
	bool valid = false;
	Variant res;
	Variant::evaluate(Variant::OP_LESS, p_a, p_b, res, valid);
	return valid && res.booleanize();
}

bool same_value(const Variant &p_a, const Variant &p_b) {
	return p_a.get_type() == p_b.get_type() && p_a.hash_compare(p_b);
}

std::vector<Variant> sample_values() {
	const double inf = std::numeric_limits<double>::infinity();
	return {
		Variant(), true, false,
		0, -3, 5, int64_t(9007199254740993), std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
		0.0, -0.0, 2.5, 5.0, -3.5, 9007199254740992.0, NAN, inf, -inf,
		"", "a", "B", "ab", "b", U"é", "10", "9",
		StringName("a"), StringName("b"), Vector2(1, 2), Vector2(1, 3), Array({ 1 }), Array({ 0, 5 }),
	};
}

// The multiset of an Array, as comparable texts.
std::vector<std::string> contents(const Array &p_array) {
	std::vector<std::string> out;
	for (int i = 0; i < p_array.size(); i++) {
		out.push_back(std::string(Variant::get_type_name(p_array[i].get_type()).utf8().get_data()) + ":" + p_array[i].stringify().utf8().get_data());
	}
	std::sort(out.begin(), out.end());
	return out;
}

} // namespace

TEST(ArraySortOrder, EveryPairOrdersAsTheOperatorTable) {
	// Two elements: the insertion step swaps them exactly when the second is less.
	const std::vector<Variant> values = sample_values();
	ErrorCapture cap;
	for (const Variant &a : values) {
		for (const Variant &b : values) {
			if (same_value(a, b)) {
				continue;
			}
			Array pair({ a, b });
			pair.sort();
			const bool swapped = table_less(b, a);
			const Variant &first = swapped ? b : a;
			const Variant &second = swapped ? a : b;
			ASSERT_TRUE(same_value(pair[0], first) && same_value(pair[1], second))
					<< a.stringify().utf8().get_data() << " , " << b.stringify().utf8().get_data();
		}
	}
	EXPECT_TRUE(cap.empty());
}

TEST(ArraySortOrder, LargeArraysSortIntoTheTableOrder) {
	std::mt19937_64 rng(11);
	ErrorCapture cap;
	for (int kind = 0; kind < 4; kind++) {
		Array a;
		for (int i = 0; i < 3000; i++) {
			const int64_t r = int64_t(rng() % 2001) - 1000;
			switch (kind) {
				case 0:
					a.push_back(r);
					break;
				case 1:
					a.push_back(double(r) / 8.0);
					break;
				case 2: // ints and floats compare with each other
					a.push_back(i % 2 ? Variant(r) : Variant(double(r) + 0.5));
					break;
				default:
					a.push_back(String::num_int64(r));
					break;
			}
		}
		const std::vector<std::string> before = contents(a);
		a.sort();
		EXPECT_EQ(contents(a), before) << kind;
		for (int i = 1; i < a.size(); i++) {
			ASSERT_FALSE(table_less(a[i], a[i - 1])) << kind << " at " << i;
		}
		// The search agrees with the order it was sorted by.
		for (int i = 0; i < a.size(); i += 97) {
			const int found = a.bsearch(a[i], true);
			ASSERT_FALSE(table_less(a[found], a[i]));
			ASSERT_FALSE(table_less(a[i], a[found]));
		}
	}
	EXPECT_TRUE(cap.empty());
}

TEST(ArraySortOrder, InconsistentValuesStayInsideTheArray) {
	// NaNs, unordered types and mixed kinds: the sort finishes, reports
	// nothing and only permutes.
	std::mt19937_64 rng(5);
	const std::vector<Variant> values = sample_values();
	ErrorCapture cap;
	for (int round = 0; round < 20; round++) {
		Array a;
		for (int i = 0; i < 200; i++) {
			a.push_back(values[rng() % values.size()]);
		}
		const std::vector<std::string> before = contents(a);
		a.sort();
		ASSERT_EQ(contents(a), before) << round;
	}
	EXPECT_TRUE(cap.empty());
}
