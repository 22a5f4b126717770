// Deeply nested and self-containing containers: ordering stops at the depth
// limit and compares each level once, and releasing never recurses with depth.

#include "variant_test_env.h"

#include "core/variant/dictionary.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

#include <unistd.h>

namespace {

// p_depth Arrays, each holding the next; the innermost holds p_leaf.
Array nested_array(int p_depth, const Variant &p_leaf) {
	Array inner;
	inner.push_back(p_leaf);
	for (int i = 1; i < p_depth; i++) {
		Array outer;
		outer.push_back(inner);
		inner = outer;
	}
	return inner;
}

// The ordering as defined: per element ask "a < b", then "b < a"; nested
// Arrays answer both questions by recursing (no depth limit, so only for
// shallow values).
bool reference_less(const Variant &p_a, const Variant &p_b);

bool reference_array_less(const Array &p_a, const Array &p_b) {
	const int min_len = MIN(p_a.size(), p_b.size());
	for (int i = 0; i < min_len; i++) {
		if (reference_less(p_a[i], p_b[i])) {
			return true;
		}
		if (reference_less(p_b[i], p_a[i])) {
			return false;
		}
	}
	return p_a.size() < p_b.size();
}

bool reference_less(const Variant &p_a, const Variant &p_b) {
	if (p_a.get_type() != p_b.get_type()) {
		return p_a.get_type() < p_b.get_type();
	}
	if (p_a.get_type() == Variant::ARRAY) {
		return reference_array_less(p_a, p_b);
	}
	return p_a < p_b;
}

// Small random nested Arrays over leaves that include NaN, equal values of
// different types and types without a less-than.
Variant random_value(std::mt19937 &p_rng, int p_depth) {
	static const Variant leaves[] = {
		0, 1, 2, 1.0, NAN, -0.0, "a", "b", StringName("a"), Vector2(NAN, 1), Vector2(0, 1),
		Dictionary(), Callable(), Variant(),
	};
	const int kinds = int(std::size(leaves));
	const int pick = int(p_rng() % uint32_t(kinds + (p_depth > 0 ? 4 : 0)));
	if (pick < kinds) {
		return leaves[pick];
	}
	Array a;
	const int len = int(p_rng() % 4);
	for (int i = 0; i < len; i++) {
		a.push_back(random_value(p_rng, p_depth - 1));
	}
	return a;
}

bool table_less(const Variant &p_a, const Variant &p_b, bool &r_valid) {
	Variant result;
	Variant::evaluate(Variant::OP_LESS, p_a, p_b, result, r_valid);
	return result.booleanize();
}

} // namespace

TEST(ContainerDepth, OrderingMatchesTheTwoQuestionDefinition) {
	std::mt19937 rng(12345);
	ErrorCapture cap;
	for (int round = 0; round < 4000; round++) {
		Array a;
		const int len_a = int(rng() % 4), len_b = int(rng() % 4);
		Array b;
		for (int i = 0; i < len_a; i++) {
			a.push_back(random_value(rng, 3));
		}
		for (int i = 0; i < len_b; i++) {
			// Often share a prefix, so the scan reaches deeper elements.
			b.push_back(i < len_a && rng() % 2 ? a[i].duplicate(true) : random_value(rng, 3));
		}
		SCOPED_TRACE(Variant(a).stringify().utf8().get_data() + std::string(" vs ") + Variant(b).stringify().utf8().get_data());
		EXPECT_EQ(a < b, reference_array_less(a, b));
		EXPECT_EQ(a > b, reference_array_less(b, a));
		EXPECT_EQ(a <= b, !reference_array_less(b, a));
		EXPECT_EQ(a >= b, !reference_array_less(a, b));
	}
	EXPECT_TRUE(cap.empty());
}

TEST(ContainerDepth, SelfContainingArraysOrderFalseWithOneReport) {
	Array a;
	a.push_back(a);
	Array b;
	b.push_back(b);
	ErrorCapture cap;
	bool valid = false;
	EXPECT_FALSE(table_less(a, b, valid));
	EXPECT_TRUE(valid);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().message, "Max recursion reached");

	cap.clear();
	EXPECT_FALSE(a < a); // The same block: nothing to compare.
	EXPECT_TRUE(cap.empty());

	Array sorted;
	sorted.push_back(a);
	sorted.push_back(b);
	sorted.push_back(a);
	sorted.sort();
	EXPECT_EQ(sorted.size(), 3);
	EXPECT_GE(cap.count(), 1u);
	a.clear(); // Breaks the cycles so the blocks are freed.
	b.clear();
}

TEST(ContainerDepth, WideSelfContainingArraysStopAtTheFirstLimit) {
	// Two self-references per level would mean 2^100 visits if the scan went
	// on after the limit.
	Array a;
	a.push_back(a);
	a.push_back(a);
	Array b;
	b.push_back(b);
	b.push_back(b);
	ErrorCapture cap;
	EXPECT_FALSE(a < b);
	EXPECT_FALSE(b < a);
	EXPECT_EQ(cap.count(), 2u);
	a.clear();
	b.clear();
}

TEST(ContainerDepth, EqualNestedArraysCompareInLinearTime) {
	// Beyond the limit: one report, false both ways.
	ErrorCapture cap;
	const Array deep_a = nested_array(70000, 1);
	const Array deep_b = nested_array(70000, 1);
	EXPECT_FALSE(deep_a < deep_b);
	EXPECT_EQ(cap.count(), 1u);
	cap.clear();

	// Within the limit, in a child with an alarm: asking both questions at
	// every level takes 2^90 steps and the alarm fails the test.
	EXPECT_EXIT(
			{
#ifdef _WIN32
				// No alarm() on Windows: a watchdog thread ends the child.
				std::thread([] {
					std::this_thread::sleep_for(std::chrono::seconds(30));
					_exit(2);
				}).detach();
#else
				alarm(30);
#endif
				const Array a = nested_array(90, 1);
				const Array b = nested_array(90, 1);
				const Array c = nested_array(90, 2);
				const bool ok = !(a < b) && !(b < a) && a <= b && a < c && !(c < a);
				_exit(ok ? 0 : 1);
			},
			testing::ExitedWithCode(0), "");
	EXPECT_TRUE(cap.empty());
}

TEST(ContainerDepth, DeepNestingIsReleasedWithoutRecursion) {
	// Far deeper than any stack holds one frame per level; in a child so a
	// regression shows as a failed test rather than a crashed suite.
	EXPECT_EXIT(
			{
				{
					Array a = nested_array(1000000, 1);
				}
				{
					Dictionary inner;
					for (int i = 0; i < 1000000; i++) {
						Dictionary outer;
						outer[i] = inner;
						inner = outer;
					}
				}
				{
					// Alternating kinds, and a level whose buffer another
					// handle still shares.
					Variant v = 1;
					Array kept;
					for (int i = 0; i < 1000000; i++) {
						if (i % 2) {
							Array outer;
							outer.push_back(v);
							if (i == 500001) {
								kept = outer.duplicate(false);
							}
							v = outer;
						} else {
							Dictionary outer;
							outer["k"] = v;
							v = outer;
						}
					}
				}
				_exit(0);
			},
			testing::ExitedWithCode(0), "");
}

TEST(ContainerDepth, ReleasingFreesEverythingHeldAtAnyDepth) {
	TestRefCounted::destroyed = 0;
	{
		Array outer;
		for (int branch = 0; branch < 3; branch++) {
			Ref<TestRefCounted> leaf;
			leaf.instantiate();
			Dictionary d;
			d["leaf"] = leaf;
			Array mid = nested_array(500, d);
			outer.push_back(mid);
		}
		Array shared = outer[1];
		outer.clear();
		EXPECT_EQ(TestRefCounted::destroyed, 2);
		EXPECT_EQ(shared.size(), 1); // Still held: untouched.
	}
	EXPECT_EQ(TestRefCounted::destroyed, 3);
}
