#include "variant_test_env.h"

#include "core/templates/hashfuncs.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(VariantHash, FixedValues) {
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

// Exact hashes of each kind of value, computed independently from the
// MurmurHash3 steps; asymmetric components catch row/column mix-ups.
TEST(VariantHash, ExactValuesPerType) {
	struct Case {
		Variant value;
		uint32_t hash;
	};
	Dictionary one_entry;
	one_entry[1] = "a";
	Dictionary nested;
	nested["k"] = Dictionary();
	const Case cases[] = {
		{ 1.5, 0xEDE13005u },
		{ NAN, 0x39E15A8Au },
		{ Vector2(1, 2), 0xFA0EE0DEu },
		{ Vector2i(1, -2), 0xEDEAA983u },
		{ Rect2(1, 2, 3, 4), 0xE6DC2F53u },
		{ Rect2i(1, 2, 3, 4), 0xBF1E5E58u },
		{ Vector3(1, 2, 3), 0x9ABE67EDu },
		{ Vector3i(1, 2, 3), 0x11817242u },
		{ Vector4i(1, 2, 3, -4), 0x27DE4A45u },
		{ Quaternion(1, 2, 3, 4), 0xE6DC2F53u },
		{ Transform2D(1, 2, 3, 4, 5, 6), 0x2113ED08u },
		{ Plane(Vector3(0, 1, 0), 5), 0x3A234270u },
		{ AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)), 0x2113ED08u },
		{ Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), 0x180C058Fu },
		{ Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12)), 0x6C4A6D92u },
		{ Projection(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12), Vector4(13, 14, 15, 16)), 0x02737105u },
		{ Color(1, 0.5, 0, 1), 0x1E9E06DCu },
		{ StringName(), 5381u },
		{ ::RID::from_uint64(7), 0x95393DB3u },
		{ Signal(ObjectID(uint64_t(5)), StringName("sig")), 0x720D1FAFu },
		{ PackedFloat32Array(), 0x3413905Au },
		{ PackedFloat64Array(), 0x208CCBEEu },
		{ PackedInt64Array(), 0x208CCBEEu },
		{ PackedVector3Array(), 0x7F07C65u },
		{ PackedColorArray(), 0x7F07C65u },
		{ PackedVector4Array(), 0x7F07C65u },
		{ PackedFloat32Array({ 1.5f, -0.0f }), 0xF19E4A63u },
		{ PackedFloat64Array({ 1.5, 2.5 }), 0x10636B35u },
		{ PackedInt32Array({ 1, 2 }), 0x2F21F835u },
		{ PackedInt64Array({ 1, -1 }), 0xF1F29F8Bu },
		{ PackedByteArray({ 1, 2, 3 }), 0xB4895650u },
		{ PackedStringArray({ "a", "bc" }), 0x9E8779A1u },
		{ PackedVector2Array({ Vector2(1, 2), Vector2(3, 4) }), 0xE6DC2F53u },
		{ PackedVector3Array({ Vector3(1, 2, 3) }), 0x9ABE67EDu },
		{ PackedColorArray({ Color(1, 0, 0, 1) }), 0xCADE4808u },
		{ PackedVector4Array({ Vector4(1, 2, 3, 4) }), 0xE6DC2F53u },
		{ Array({ 1, "a" }), 0xC08B02A4u },
		{ Array({ Array() }), 0xA0A394AFu },
		{ one_entry, 0x422169BCu },
		{ nested, 0xDFE072FBu },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.value.hash(), c.hash) << Variant::get_type_name(c.value.get_type()).utf8().get_data() << " " << String(c.value).utf8().get_data();
	}
}

TEST(VariantHash, DelegatedHashes) {
	TestObject *obj = memnew(TestObject);
	const Variant v(obj);
	EXPECT_EQ(v.hash(), hash_one_uint64(uint64_t(uintptr_t(obj))));
	memdelete(obj);
	EXPECT_EQ(v.hash(), hash_one_uint64(uint64_t(uintptr_t(obj)))); // Still the pointer it holds.
	EXPECT_EQ(Variant(Variant(static_cast<Object *>(nullptr))).hash(), hash_one_uint64(0));
	const Callable c(ObjectID(uint64_t(9)), StringName("m"));
	EXPECT_EQ(Variant(c).hash(), c.hash());
	const NodePath path("a/b:c");
	EXPECT_EQ(Variant(path).hash(), path.hash());
	EXPECT_EQ(Variant(NodePath()).hash(), 0u);
	EXPECT_EQ(Variant(StringName("abc")).hash(), String("abc").hash());
	EXPECT_EQ(Variant(int64_t(-1)).hash(), hash_one_uint64(uint64_t(-1)));
}

TEST(VariantHash, FloatsAndNaN) {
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

TEST(VariantHash, EqualityByTypeTable) {
	struct Case {
		Variant a;
		Variant b;
		bool semantic;
		bool plain;
	};
	const Case cases[] = {
		{ PackedFloat32Array({ NAN }), PackedFloat32Array({ NAN }), true, true },
		{ PackedFloat64Array({ NAN, 1 }), PackedFloat64Array({ NAN, 1 }), true, true },
		{ PackedFloat64Array(), PackedFloat64Array(), true, true },
		{ PackedFloat64Array({ 1 }), PackedFloat64Array({ 1, 2 }), false, false },
		{ PackedVector2Array({ Vector2(NAN, 1) }), PackedVector2Array({ Vector2(NAN, 1) }), true, true },
		{ PackedColorArray({ Color(NAN, 0, 0) }), PackedColorArray({ Color(NAN, 0, 0) }), true, true },
		{ Quaternion(NAN, 0, 0, 1), Quaternion(NAN, 0, 0, 1), true, true },
		{ Transform3D(Basis(), Vector3(NAN, 0, 0)), Transform3D(Basis(), Vector3(NAN, 0, 0)), true, true },
		{ Vector2i(1, 2), Vector2i(1, 2), true, true },
		{ Rect2i(1, 2, 3, 4), Rect2i(1, 2, 3, 5), false, false },
		{ StringName("a"), StringName("a"), true, true },
		{ PackedStringArray({ "a" }), PackedStringArray({ "a" }), true, true },
		{ PackedInt32Array({ 1 }), PackedInt32Array({ 2 }), false, false },
		{ Array({ NAN }), Array({ NAN }), false, false },
		{ 0.0, -0.0, true, true },
		{ Variant(), Variant(), true, true },
		{ true, 1, false, false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.a.hash_compare(c.b, 0, true), c.semantic) << String(c.a).utf8().get_data();
		EXPECT_EQ(c.a.hash_compare(c.b, 0, false), c.plain) << String(c.a).utf8().get_data();
		if (c.semantic) {
			EXPECT_EQ(c.a.hash(), c.b.hash()) << String(c.a).utf8().get_data();
		}
	}
}

TEST(VariantHash, StringAndStringName) {
	const Variant s("name");
	const Variant n(StringName("name"));
	EXPECT_FALSE(s.hash_compare(n));
	EXPECT_TRUE(StringLikeVariantComparator::compare(s, n));
	EXPECT_TRUE(StringLikeVariantComparator::compare(n, s));
	EXPECT_EQ(s.hash(), n.hash());
	EXPECT_TRUE(StringLikeVariantComparator::compare(Variant(""), Variant(StringName())));
}

TEST(VariantHash, Identity) {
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

TEST(VariantHash, Ordering) {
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

TEST(VariantHash, SelfContainingArray) {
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

TEST(VariantHash, NestedDictionaryDepth) {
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

TEST(VariantHash, Duplication) {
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
