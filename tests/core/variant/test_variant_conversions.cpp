#include "variant_test_env.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(VariantConversions, Integers) {
	EXPECT_EQ(int64_t(Variant(3.7)), 3);
	EXPECT_EQ(int64_t(Variant(-3.7)), -3);
	EXPECT_EQ(int64_t(Variant(true)), 1);
	EXPECT_EQ(double(Variant(true)), 1.0);
	EXPECT_EQ(float(Variant(true)), 1.0f);
	EXPECT_EQ(uint32_t(Variant(5000000000.0)), uint32_t(5000000000ull - 4294967296ull));
	EXPECT_EQ(uint64_t(Variant(1e19)), 10000000000000000000ull);
	EXPECT_EQ(uint64_t(Variant(-1.0)), UINT64_MAX);
	EXPECT_EQ(uint8_t(Variant(300)), 44);
	EXPECT_EQ(int16_t(Variant(300)), 300);
	EXPECT_EQ(uint32_t(Variant(-1)), 4294967295u);
	EXPECT_EQ(int64_t(Variant("1.9")), 1);
	EXPECT_EQ(double(Variant("1.9")), 1.9);
	EXPECT_EQ(int64_t(Variant("")), 0);
	EXPECT_EQ(double(Variant("")), 0.0);
	EXPECT_EQ(char32_t(Variant(65)), U'A');
}

// NaN and infinities have a defined integer value: 0 and the saturated bounds.
TEST(VariantConversions, NonFiniteFloatsToIntegers) {
	struct Case {
		double value;
		int64_t as_int64;
		int32_t as_int32;
		uint64_t as_uint64;
	};
	const Case cases[] = {
		{ NAN, 0, 0, 0 },
		{ INFINITY, INT64_MAX, INT32_MAX, UINT64_MAX },
		{ -INFINITY, INT64_MIN, INT32_MIN, uint64_t(INT64_MIN) },
		{ 1e300, INT64_MAX, INT32_MAX, UINT64_MAX },
		{ -1e300, INT64_MIN, INT32_MIN, uint64_t(INT64_MIN) },
		{ 3e9, 3000000000, INT32_MAX, 3000000000u },
	};
	for (const Case &c : cases) {
		const Variant v(c.value);
		EXPECT_EQ(int64_t(v), c.as_int64) << c.value;
		EXPECT_EQ(int32_t(v), c.as_int32) << c.value;
		EXPECT_EQ(uint64_t(v), c.as_uint64) << c.value;
	}
	Callable::CallError ce;
	Variant result;
	const Variant nan(NAN);
	const Variant *args[1] = { &nan };
	Variant::construct(Variant::INT, result, args, 1, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(int64_t(result), 0);
}

TEST(VariantConversions, NilGivesDefaults) {
	const Variant nil;
	EXPECT_EQ(int64_t(nil), 0);
	EXPECT_EQ(double(nil), 0.0);
	EXPECT_EQ(Vector3(nil), Vector3());
	EXPECT_EQ(Transform3D(nil), Transform3D());
	EXPECT_EQ(Quaternion(nil), Quaternion());
	EXPECT_EQ(StringName(nil), StringName());
	EXPECT_EQ(ObjectID(nil), ObjectID());
	EXPECT_EQ(::RID(nil), ::RID());
	EXPECT_TRUE(Dictionary(nil).is_empty());
	EXPECT_TRUE(Callable(nil).is_null());
	EXPECT_TRUE(Signal(nil).is_null());
	EXPECT_EQ(Color(nil), Color(0, 0, 0, 1));
}

TEST(VariantConversions, Vectors) {
	EXPECT_EQ(Vector2i(Variant(Vector3i(16777217, 0, 0))), Vector2i(16777216, 0));
	EXPECT_EQ(Vector4i(Variant(Vector3i(16777217, 0, 0))), Vector4i(16777217, 0, 0, 0));
	EXPECT_EQ(Vector3(Variant(Vector2(1, 2))), Vector3(1, 2, 0));
	EXPECT_EQ(Vector2i(Variant(Vector2(1.9f, -1.9f))), Vector2i(1, -1));
	EXPECT_EQ(Vector4(Variant(Vector3i(1, 2, 3))), Vector4(1, 2, 3, 0));
	EXPECT_EQ(Vector2(Variant("text")), Vector2());
	EXPECT_EQ(Rect2i(Variant(Rect2(1.5f, 2.5f, 3.5f, 4.5f))), Rect2i(1, 2, 3, 4));
}

TEST(VariantConversions, Transforms) {
	const Transform2D t2(Vector2(1, 2), Vector2(3, 4), Vector2(5, 6));
	const Transform3D t3 = Variant(t2);
	EXPECT_EQ(t3.basis.rows[0], Vector3(1, 3, 0));
	EXPECT_EQ(t3.basis.rows[1], Vector3(2, 4, 0));
	EXPECT_EQ(t3.basis.rows[2], Vector3(0, 0, 1));
	EXPECT_EQ(t3.origin, Vector3(5, 6, 0));
	EXPECT_EQ(Transform2D(Variant(t3)), t2);
	EXPECT_EQ(Basis(Variant(Projection())), Basis()); // Basis takes no Projection.
	EXPECT_EQ(Transform3D(Variant(Projection())), Transform3D());
}

TEST(VariantConversions, RuleTables) {
	EXPECT_TRUE(Variant::can_convert(Variant::NIL, Variant::OBJECT));
	EXPECT_FALSE(Variant::can_convert(Variant::NIL, Variant::STRING));
	EXPECT_FALSE(Variant::can_convert(Variant::OBJECT, Variant::STRING));
	EXPECT_TRUE(Variant::can_convert(Variant::STRING, Variant::BOOL));
	EXPECT_FALSE(Variant::can_convert_strict(Variant::STRING, Variant::BOOL));
	EXPECT_TRUE(Variant::can_convert_strict(Variant::STRING_NAME, Variant::STRING));
	EXPECT_FALSE(Variant::can_convert_strict(Variant::INT, Variant::STRING));
	EXPECT_TRUE(Variant::can_convert(Variant::INT, Variant::STRING));
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		EXPECT_TRUE(Variant::can_convert(Variant::Type(i), Variant::NIL));
		EXPECT_TRUE(Variant::can_convert_strict(Variant::Type(i), Variant::NIL));
	}
	EXPECT_TRUE(Variant::can_convert(Variant::PACKED_BYTE_ARRAY, Variant::ARRAY));
	EXPECT_TRUE(Variant::can_convert_strict(Variant::PACKED_BYTE_ARRAY, Variant::ARRAY));
	EXPECT_FALSE(Variant::can_convert(Variant::PLANE, Variant::AABB));
	EXPECT_FALSE(Variant::can_convert_strict(Variant::PLANE, Variant::AABB));
	EXPECT_FALSE(Variant::can_convert(Variant::INT, Variant::VARIANT_MAX));
}

TEST(VariantConversions, RidFromObjects) {
	TestObject *obj = memnew(TestObject);
	obj->handler = [](const StringName &p_method, const Variant **, int, Callable::CallError &r_error) -> Variant {
		if (p_method == StringName("get_rid")) {
			return ::RID::from_uint64(42);
		}
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		return Variant();
	};
	const Variant v(obj);
	EXPECT_EQ(::RID(v).get_id(), 42u);
	TestObject *plain = memnew(TestObject);
	EXPECT_EQ(::RID(Variant(plain)), ::RID());
	// A freed object is never called: the empty RID.
	memdelete(obj);
	EXPECT_EQ(::RID(v), ::RID());
	memdelete(plain);
}

TEST(VariantConversions, Lists) {
	const Variant mixed = Array({ 1, 2.7, "3", true, Vector2(1, 1) });
	const PackedInt32Array ints = mixed;
	ASSERT_EQ(ints.size(), 5);
	EXPECT_EQ(ints[0], 1);
	EXPECT_EQ(ints[1], 2);
	EXPECT_EQ(ints[2], 3);
	EXPECT_EQ(ints[3], 1);
	EXPECT_EQ(ints[4], 0);

	const PackedStringArray strings = Variant(Array({ "s", 5, Array({ "x" }) }));
	EXPECT_EQ(strings[0], String("s"));
	EXPECT_EQ(strings[1], String("5"));
	EXPECT_EQ(strings[2], String("[\"x\"]"));

	const PackedVector3Array v3 = Variant(PackedVector2Array({ Vector2(1, 2) }));
	EXPECT_EQ(v3[0], Vector3(1, 2, 0));

	EXPECT_TRUE(PackedInt32Array(Variant(5)).is_empty());
	EXPECT_TRUE(Array(Variant("x")).is_empty());
	EXPECT_TRUE(PackedByteArray(Variant(Dictionary())).is_empty());

	Array shared;
	const Variant holder = shared;
	Array through = holder;
	through.push_back(1);
	EXPECT_EQ(shared.size(), 1);

	const Vector<Plane> planes = Variant(Array({ Plane(0, 1, 0, 2), 5 }));
	EXPECT_EQ(planes[0], Plane(0, 1, 0, 2));
	EXPECT_EQ(planes[1], Plane());

	PackedVector3Array vertices;
	for (int i = 0; i < 7; i++) {
		vertices.push_back(Vector3(float(i), 0, 0));
	}
	const Vector<Face3> faces = Variant(vertices);
	ASSERT_EQ(faces.size(), 2);
	EXPECT_EQ(faces[1].vertex[2], Vector3(5, 0, 0));
	const PackedVector3Array back = Variant(faces);
	EXPECT_EQ(back.size(), 6);
}

TEST(VariantConversions, ColorsAndPaths) {
	EXPECT_EQ(Color(Variant(int64_t(0xFF0000FF))), Color(1, 0, 0, 1));
	EXPECT_EQ(Color(Variant(Vector2())), Color(0, 0, 0, 1));
	EXPECT_EQ(Color(Variant("#ff0000")), Color(1, 0, 0, 1));
	EXPECT_TRUE(NodePath(Variant(5)).is_empty());
	EXPECT_EQ(String(NodePath(Variant("a/b"))), String("a/b"));
}

} // namespace

namespace {

TEST(VariantListConversions, ElementViewsAndTargets) {
	// Packed elements are seen as Variants of their own kind.
	const Array from_bytes = Variant(PackedByteArray({ 255, 0 }));
	ASSERT_EQ(from_bytes.size(), 2);
	EXPECT_EQ(from_bytes[0].get_type(), Variant::INT);
	EXPECT_EQ(int64_t(from_bytes[0]), 255);
	EXPECT_FALSE(from_bytes.is_typed());
	const Array from_floats = Variant(PackedFloat32Array({ 0.5f }));
	EXPECT_EQ(from_floats[0].get_type(), Variant::FLOAT);
	const PackedStringArray texts = Variant(PackedFloat32Array({ 0.1f, 2.0f }));
	EXPECT_EQ(texts[0], String("0.10000000149012"));
	EXPECT_EQ(texts[1], String("2.0"));
	const PackedByteArray bytes = Variant(PackedInt64Array({ 300, -1 }));
	EXPECT_EQ(bytes[0], 44);
	EXPECT_EQ(bytes[1], 255);
	const PackedFloat64Array doubles = Variant(Array({ "2.5", true, Vector2() }));
	EXPECT_EQ(doubles[0], 2.5);
	EXPECT_EQ(doubles[1], 1.0);
	EXPECT_EQ(doubles[2], 0.0);
	const PackedVector4Array v4 = Variant(PackedVector3Array({ Vector3(1, 2, 3) }));
	EXPECT_EQ(v4[0], Vector4(1, 2, 3, 0));

	// A held list is shared, not copied.
	const PackedInt32Array ints({ 1, 2 });
	const Variant holder = ints;
	const PackedInt32Array back = holder;
	EXPECT_EQ(back.ptr(), ints.ptr());
}

TEST(VariantListConversions, ColorsFromTextList) {
	ErrorCapture cap;
	const PackedColorArray colors = Variant(PackedStringArray({ "#00ff00", "red", "no-such-colour" }));
	ASSERT_EQ(colors.size(), 3);
	EXPECT_EQ(colors[0], Color(0, 1, 0, 1));
	EXPECT_EQ(colors[1], Color(1, 0, 0, 1));
	EXPECT_EQ(colors[2], Color(0, 0, 0, 1));
	EXPECT_EQ(cap.count(), 1u);
}

TEST(VariantListConversions, NamesRidsAndFaces) {
	const Vector<StringName> names = Variant(PackedStringArray({ "a", "" }));
	ASSERT_EQ(names.size(), 2);
	EXPECT_EQ(names[0], StringName("a"));
	EXPECT_EQ(names[1], StringName());
	Vector<StringName> list;
	list.push_back(StringName("x"));
	list.push_back(StringName());
	const Variant packed(list);
	EXPECT_EQ(packed.get_type(), Variant::PACKED_STRING_ARRAY);
	EXPECT_EQ(String(packed), String("[\"x\", \"\"]"));

	const Vector<::RID> rids = Variant(Array({ ::RID::from_uint64(9), 4 }));
	ASSERT_EQ(rids.size(), 2);
	EXPECT_EQ(rids[0].get_id(), 9u);
	EXPECT_EQ(rids[1], ::RID());
	const Vector<Variant> copies = Variant(PackedInt32Array({ 7 }));
	ASSERT_EQ(copies.size(), 1);
	EXPECT_EQ(copies[0].get_type(), Variant::INT);

	const Vector<Face3> flat = Variant(PackedVector2Array({ Vector2(1, 2), Vector2(3, 4), Vector2(5, 6) }));
	ASSERT_EQ(flat.size(), 1);
	EXPECT_EQ(flat[0].vertex[1], Vector3(3, 4, 0));
	EXPECT_TRUE(Vector<Face3>(Variant(PackedVector3Array({ Vector3(), Vector3() }))).is_empty());
	EXPECT_TRUE(Vector<Face3>(Variant(5)).is_empty());
	Vector<Face3> two;
	two.resize(2);
	two.write[1].vertex[0] = Vector3(7, 0, 0);
	const PackedVector3Array vertices = Variant(two);
	ASSERT_EQ(vertices.size(), 6);
	EXPECT_EQ(vertices[3], Vector3(7, 0, 0));
}

} // namespace
