#include "variant_test_env.h"

#include "core/templates/hashfuncs.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class VariantHash : public testing::Test {
protected:
	void SetUp() override { variant_test_setup(); }
};

TEST_F(VariantHash, FixedValues) {
	EXPECT_EQ(Variant().hash(), 0u);
	EXPECT_EQ(Variant(true).hash(), 1u);
	EXPECT_EQ(Variant(PackedByteArray()).hash(), 0x208CCBEEu);
	EXPECT_EQ(Variant(PackedInt32Array()).hash(), 0x208CCBEEu);
	EXPECT_EQ(Variant(PackedStringArray()).hash(), 0x7F07C65u);
	EXPECT_EQ(Variant(PackedVector2Array()).hash(), 0x7F07C65u);
	EXPECT_EQ(Variant(Array()).hash(), 0xF4627479u);
	EXPECT_EQ(Variant(Dictionary()).hash(), 0xA0C1B158u);
	EXPECT_EQ(hash_murmur3_one_32(Variant::ARRAY), 0x4516F40Eu);
	EXPECT_EQ(hash_murmur3_one_32(Variant::DICTIONARY), 0x176E7B6Du);
	EXPECT_EQ(Variant(int64_t(5)).hash(), hash_one_uint64(5));
	EXPECT_EQ(Variant("abc").hash(), String("abc").hash());
}

TEST_F(VariantHash, FloatsAndNaN) {
	EXPECT_TRUE(Variant(0.0) == Variant(-0.0));
	EXPECT_EQ(Variant(0.0).hash(), Variant(-0.0).hash());
	EXPECT_TRUE(Variant(NAN) == Variant(NAN));
	EXPECT_FALSE(Variant(NAN).hash_compare(Variant(NAN), 0, false));
	EXPECT_EQ(Variant(NAN).hash(), Variant(-NAN).hash());
	EXPECT_TRUE(Variant(Vector2(NAN, 1)).hash_compare(Variant(Vector2(NAN, 1)), 0, false));
	EXPECT_TRUE(Variant(Vector2(NAN, 1)) == Variant(Vector2(NAN, 1)));
	EXPECT_FALSE(Variant(Array({ NAN })) == Variant(Array({ NAN })));
	EXPECT_FALSE(Variant(1) == Variant(1.0));
}

TEST_F(VariantHash, StringAndStringName) {
	const Variant s("name");
	const Variant n(StringName("name"));
	EXPECT_FALSE(s.hash_compare(n));
	EXPECT_TRUE(StringLikeVariantComparator::compare(s, n));
	EXPECT_TRUE(StringLikeVariantComparator::compare(n, s));
	EXPECT_EQ(s.hash(), n.hash());
	EXPECT_TRUE(StringLikeVariantComparator::compare(Variant(""), Variant(StringName())));
}

TEST_F(VariantHash, Identity) {
	Array a;
	a.push_back(1);
	const Variant v1 = a;
	const Variant v2 = a;
	EXPECT_TRUE(v1.identity_compare(v2));
	const Variant v3 = a.duplicate();
	EXPECT_FALSE(v1.identity_compare(v3));
	EXPECT_TRUE(v1 == v3);
	EXPECT_TRUE(Variant(5).identity_compare(Variant(5)));
}

TEST_F(VariantHash, Ordering) {
	EXPECT_TRUE(StringLikeVariantOrder::compare(Variant("a"), Variant("b")));
	EXPECT_FALSE(StringLikeVariantOrder::compare(Variant("ab"), Variant("a")));
	EXPECT_TRUE(StringLikeVariantOrder::compare(Variant("a"), Variant(StringName("b"))));
	EXPECT_TRUE(StringLikeVariantOrder::compare(Variant(5), Variant("a")));
	EXPECT_TRUE(StringLikeVariantOrder::compare(Variant(1), Variant(2)));
	EXPECT_FALSE(StringLikeVariantOrder::compare(Variant(""), Variant(StringName())));
	// Different types order by type number only.
	EXPECT_TRUE(Variant(100) < Variant(1.0));
	EXPECT_FALSE(Variant(1.0) < Variant(100));
	EXPECT_FALSE(Variant(Callable()) < Variant(Callable()));
}

TEST_F(VariantHash, SelfContainingArray) {
	ErrorCapture cap;
	Array a;
	a.push_back(a);
	(void)Variant(a).hash();
	EXPECT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().message, "Max recursion reached");

	Array b;
	b.push_back(b);
	cap.clear();
	EXPECT_TRUE(Variant(a) == Variant(b));
	EXPECT_GE(cap.count(), 1u);
	EXPECT_EQ(cap.last().message, "Max recursion reached");

	cap.clear();
	EXPECT_TRUE(Variant(a) == Variant(a));
	EXPECT_EQ(cap.count(), 0u);
	a.clear(); // Breaks the cycles so the blocks are freed.
	b.clear();
}

TEST_F(VariantHash, NestedDictionaryDepth) {
	// Chains of dictionaries each holding the next one.
	auto make_chain = [](int p_length) {
		Dictionary head;
		Dictionary current = head;
		for (int i = 1; i < p_length; i++) {
			Dictionary next;
			current["next"] = next;
			current = next;
		}
		return head;
	};
	ErrorCapture cap;
	EXPECT_TRUE(make_chain(51) == make_chain(51));
	EXPECT_EQ(cap.count(), 0u);
	EXPECT_TRUE(make_chain(52) == make_chain(52));
	EXPECT_EQ(cap.count(), 1u);
	cap.clear();
	(void)Variant(make_chain(101)).hash();
	EXPECT_EQ(cap.count(), 0u);
	(void)Variant(make_chain(102)).hash();
	EXPECT_EQ(cap.count(), 1u);
}

TEST_F(VariantHash, Duplication) {
	Array inner;
	inner.push_back(1);
	Array outer;
	outer.push_back(inner);
	const Variant shallow = Variant(outer).duplicate(false);
	const Variant deep = Variant(outer).duplicate(true);
	EXPECT_TRUE(Array(shallow)[0].identity_compare(inner));
	EXPECT_FALSE(Array(deep)[0].identity_compare(inner));
	EXPECT_TRUE(Array(deep)[0] == Variant(inner));
	const Variant packed = PackedByteArray({ 1 });
	const Variant copy = packed.duplicate();
	EXPECT_FALSE(packed.identity_compare(copy));
	EXPECT_TRUE(packed == copy);
}

} // namespace
