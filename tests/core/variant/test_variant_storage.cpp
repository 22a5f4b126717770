#include "variant_test_env.h"

#include "core/variant/variant_internal.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(VariantStorage, LayoutIsTagAndSixteenBytes) {
	EXPECT_EQ(sizeof(Variant), 24u);
	EXPECT_EQ(Variant::VARIANT_MAX, 39);
	EXPECT_EQ(Variant::PACKED_VECTOR4_ARRAY, 38);
	EXPECT_EQ(Variant::OBJECT, 24);
	EXPECT_EQ(Variant::OP_MAX, 25);
}

TEST(VariantStorage, TypeNamesRoundTrip) {
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		const String name = Variant::get_type_name(Variant::Type(i));
		EXPECT_FALSE(name.is_empty());
		EXPECT_EQ(Variant::get_type_by_name(name), Variant::Type(i));
	}
	EXPECT_EQ(Variant::get_type_name(Variant::VARIANT_MAX), String());
	EXPECT_EQ(Variant::get_type_by_name("Vector2i"), Variant::VECTOR2I);
	EXPECT_EQ(Variant::get_type_by_name("Nil"), Variant::NIL);
	EXPECT_EQ(Variant::get_type_by_name("vector2i"), Variant::VARIANT_MAX);
	EXPECT_EQ(Variant::get_type_by_name("nil"), Variant::VARIANT_MAX);
	EXPECT_EQ(Variant::get_type_by_name(""), Variant::VARIANT_MAX);
	EXPECT_EQ(Variant::get_type_name(Variant::PACKED_VECTOR4_ARRAY), String("PackedVector4Array"));
	EXPECT_EQ(Variant::get_type_name(Variant::NIL), String("Nil"));
}

TEST(VariantStorage, ExactTypeNames) {
	const char *names[Variant::VARIANT_MAX] = { "Nil", "bool", "int", "float", "String", "Vector2", "Vector2i", "Rect2", "Rect2i",
		"Vector3", "Vector3i", "Transform2D", "Vector4", "Vector4i", "Plane", "Quaternion", "AABB", "Basis", "Transform3D",
		"Projection", "Color", "StringName", "NodePath", "RID", "Object", "Callable", "Signal", "Dictionary", "Array",
		"PackedByteArray", "PackedInt32Array", "PackedInt64Array", "PackedFloat32Array", "PackedFloat64Array",
		"PackedStringArray", "PackedVector2Array", "PackedVector3Array", "PackedColorArray", "PackedVector4Array" };
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		EXPECT_EQ(Variant::get_type_name(Variant::Type(i)), String(names[i])) << i;
	}
}

TEST(VariantStorage, ScalarConstructors) {
	struct Case {
		Variant value;
		Variant::Type type;
		int64_t int_value;
	};
	const Case cases[] = {
		{ Variant(uint64_t(UINT64_MAX)), Variant::INT, -1 },
		{ Variant(int8_t(-1)), Variant::INT, -1 },
		{ Variant(uint8_t(255)), Variant::INT, 255 },
		{ Variant(int16_t(-300)), Variant::INT, -300 },
		{ Variant(uint16_t(65535)), Variant::INT, 65535 },
		{ Variant(int32_t(INT32_MIN)), Variant::INT, INT32_MIN },
		{ Variant(uint32_t(UINT32_MAX)), Variant::INT, int64_t(UINT32_MAX) },
		{ Variant(true), Variant::BOOL, 1 },
		{ Variant(ObjectID(uint64_t(77))), Variant::INT, 77 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.value.get_type(), c.type);
		EXPECT_EQ(int64_t(c.value), c.int_value);
	}
	const Variant f(1.5f);
	EXPECT_EQ(f.get_type(), Variant::FLOAT);
	EXPECT_EQ(double(f), 1.5);
}

TEST(VariantStorage, TextConstructors) {
	const Variant null_text(static_cast<const char *>(nullptr));
	EXPECT_EQ(null_text.get_type(), Variant::STRING);
	EXPECT_EQ(String(null_text), String());
	const Variant latin("caf\xe9");
	EXPECT_EQ(String(latin).length(), 4);
	EXPECT_EQ(String(latin)[3], char32_t(0xe9));
	const Variant wide(U"\U0001F600x");
	EXPECT_EQ(String(wide).length(), 2);
}

TEST(VariantStorage, NullObject) {
	const Variant v(static_cast<Object *>(nullptr));
	EXPECT_EQ(v.get_type(), Variant::OBJECT);
	EXPECT_TRUE(v.is_null());
	EXPECT_TRUE(v.is_zero());
	EXPECT_EQ(v.get_validated_object(), nullptr);
}

TEST(VariantStorage, SharedTypes) {
	EXPECT_FALSE(Variant::is_type_shared(Variant::STRING));
	EXPECT_TRUE(Variant::is_type_shared(Variant::OBJECT));
	EXPECT_TRUE(Variant::is_type_shared(Variant::PACKED_BYTE_ARRAY));
	EXPECT_TRUE(Variant::is_type_shared(Variant::ARRAY));
	EXPECT_TRUE(Variant::is_type_shared(Variant::DICTIONARY));
	EXPECT_FALSE(Variant::is_type_shared(Variant::CALLABLE));
}

TEST(VariantStorage, PooledBlocksAreNotShared) {
	Variant a(::AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)));
	Variant b = a;
	EXPECT_NE(VariantInternal::get_aabb(&a), VariantInternal::get_aabb(&b));
	b = ::AABB(Vector3(9, 9, 9), Vector3(1, 1, 1));
	EXPECT_EQ(::AABB(a).position, Vector3(1, 2, 3));
	// Same-type assignment reuses the block it owns.
	const ::AABB *block = VariantInternal::get_aabb(&b);
	b = a;
	EXPECT_EQ(VariantInternal::get_aabb(&b), block);
	EXPECT_EQ(::AABB(b).size, Vector3(4, 5, 6));
}

TEST(VariantStorage, ArraysAreShared) {
	Array arr;
	Variant a = arr;
	Variant b;
	b = a;
	VariantInternal::get_array(&b)->push_back(5);
	EXPECT_EQ(VariantInternal::get_array(&a)->size(), 1);
	// zero() gives a new empty array; the shared one keeps its elements.
	b.zero();
	EXPECT_EQ(b.get_type(), Variant::ARRAY);
	EXPECT_TRUE(VariantInternal::get_array(&b)->is_empty());
	EXPECT_EQ(VariantInternal::get_array(&a)->size(), 1);
}

TEST(VariantStorage, PackedArraysShareOneHolder) {
	PackedInt32Array ints;
	ints.push_back(1);
	Variant a = ints;
	Variant b = a;
	EXPECT_TRUE(a.identity_compare(b));
	Variant c = PackedInt32Array(ints);
	EXPECT_FALSE(a.identity_compare(c));
	EXPECT_TRUE(a == c);
	// The caller's vector is not changed through the Variant's copy.
	VariantInternal::get_packed<int32_t>(&a)->push_back(2);
	EXPECT_EQ(ints.size(), 1);
	EXPECT_EQ(VariantInternal::get_packed<int32_t>(&b)->size(), 2);
}

TEST(VariantStorage, ZeroValues) {
	Variant q(Quaternion(1, 2, 3, 4));
	q.zero();
	EXPECT_EQ(Quaternion(q), Quaternion(0, 0, 0, 1));
	EXPECT_TRUE(q.is_zero());
	Variant c(Color(1, 1, 1, 0.5f));
	c.zero();
	EXPECT_EQ(Color(c), Color(0, 0, 0, 1));
	Variant t(Transform2D(1.0, Vector2(3, 4)));
	t.zero();
	EXPECT_EQ(t.get_type(), Variant::TRANSFORM2D);
	EXPECT_TRUE(t.is_zero());
	Variant s("text");
	s.zero();
	EXPECT_EQ(s.get_type(), Variant::STRING);
	EXPECT_TRUE(s.is_zero());
	Variant n;
	n.zero();
	EXPECT_EQ(n.get_type(), Variant::NIL);
}

TEST(VariantStorage, IsZeroTable) {
	EXPECT_FALSE(Variant(Color(0, 0, 0, 0)).is_zero());
	EXPECT_TRUE(Variant(Color(0, 0, 0, 1)).is_zero());
	EXPECT_FALSE(Variant(NAN).is_zero());
	EXPECT_TRUE(Variant(-0.0).is_zero());
	EXPECT_TRUE(Variant(Transform3D()).is_zero());
	EXPECT_TRUE(Variant().is_zero());
	EXPECT_TRUE(Variant(false).is_zero());
	EXPECT_TRUE(Variant(StringName()).is_zero());
	EXPECT_FALSE(Variant(StringName("a")).is_zero());
	EXPECT_TRUE(Variant(::RID()).is_zero());
	EXPECT_TRUE(Variant(Callable()).is_zero());
	EXPECT_TRUE(Variant(Signal()).is_zero());
	EXPECT_TRUE(Variant(PackedByteArray()).is_zero());
	EXPECT_FALSE(Variant(Vector2(NAN, 0)).is_zero());
}

TEST(VariantStorage, IsOneTable) {
	EXPECT_TRUE(Variant().is_one());
	EXPECT_TRUE(Variant(1).is_one());
	EXPECT_TRUE(Variant(1.0).is_one());
	EXPECT_TRUE(Variant(Vector3i(1, 1, 1)).is_one());
	EXPECT_FALSE(Variant(Vector3i(1, 0, 1)).is_one());
	EXPECT_TRUE(Variant(Color(1, 1, 1, 1)).is_one());
	EXPECT_TRUE(Variant("x").is_one()); // No one-value: not zero.
	EXPECT_FALSE(Variant("").is_one());
}

TEST(VariantStorage, RefCountedObjectLifetime) {
	TestRefCounted::destroyed = 0;
	TestRefCounted *obj = memnew(TestRefCounted);
	{
		Variant a(obj);
		EXPECT_TRUE(a.is_ref_counted());
		EXPECT_EQ(obj->get_reference_count(), 1);
		Variant b = a;
		EXPECT_EQ(obj->get_reference_count(), 2);
		b = a; // Same object again: the count does not move.
		EXPECT_EQ(obj->get_reference_count(), 2);
		b.clear();
		EXPECT_EQ(obj->get_reference_count(), 1);
		EXPECT_EQ(TestRefCounted::destroyed, 0);
	}
	EXPECT_EQ(TestRefCounted::destroyed, 1);
}

TEST(VariantStorage, FreedPlainObject) {
	TestObject *obj = memnew(TestObject);
	const Variant v(obj);
	memdelete(obj);
	bool freed = false;
	EXPECT_EQ(v.get_validated_object(), nullptr);
	EXPECT_EQ(v.get_validated_object_with_check(freed), nullptr);
	EXPECT_TRUE(freed);
	EXPECT_FALSE(v.is_null());
	EXPECT_TRUE(v.is_zero());
	bool freed_int = true;
	EXPECT_EQ(Variant(5).get_validated_object_with_check(freed_int), nullptr);
	EXPECT_FALSE(freed_int);
}

TEST(VariantStorage, MoveLeavesNil) {
	Variant a("moved");
	Variant b = std::move(a);
	EXPECT_EQ(a.get_type(), Variant::NIL);
	EXPECT_EQ(String(b), String("moved"));
	Variant c;
	c = std::move(b);
	EXPECT_EQ(b.get_type(), Variant::NIL);
	EXPECT_EQ(String(c), String("moved"));
}

// Inline types never touch the heap: no allocation through Memory.
TEST(VariantStorage, InlineTypesDoNotAllocate) {
	const uint64_t before = Memory::get_usage_bytes();
	for (int i = 0; i < 100; i++) {
		Variant a = int64_t(i);
		Variant b(Vector3(1, 2, 3));
		Variant c(Color(1, 0, 0, 1));
		Variant d(Rect2i(1, 2, 3, 4));
		Variant e = a;
		e = b;
		e = c;
		Variant f = d;
		f.clear();
	}
	EXPECT_EQ(Memory::get_usage_bytes(), before);
}

} // namespace
