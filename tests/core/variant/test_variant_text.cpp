#include "variant_test_env.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(VariantText, EveryType) {
	TestObject *obj = memnew(TestObject);
	struct Case {
		Variant value;
		const char *text;
	};
	const Case cases[] = {
		{ Variant(), "<null>" },
		{ true, "true" },
		{ -12, "-12" },
		{ 1.0, "1.0" },
		{ -0.0, "0.0" },
		{ 0.5, "0.5" },
		{ NAN, "nan" },
		{ 123.456, "123.456" },
		{ 1180591620717411303424.0, "1180591620717411303424.0" },
		{ 1000000000000000.5, "1000000000000000.5" },
		{ 0.1, "0.1" },
		{ 1e-7, "0.0000001" },
		{ 1e-20, "0.0" },
		{ -2.25, "-2.25" },
		{ INFINITY, "inf" },
		{ -INFINITY, "-inf" },
		{ 1.0 / 3.0, "0.33333333333333" },
		{ 100.0 / 3.0, "33.3333333333333" },
		{ Vector2(123.456f, 1e10f), "(123.456, 10000000000.0)" },
		{ Vector3(1.0f / 3.0f, -0.0f, 2), "(0.333333, 0.0, 2.0)" },
		{ Vector4(1, 2, 3, 4), "(1.0, 2.0, 3.0, 4.0)" },
		{ Vector4i(1, 2, 3, -4), "(1, 2, 3, -4)" },
		{ Vector2i(-7, 0), "(-7, 0)" },
		{ Rect2i(1, 2, 3, 4), "[P: (1, 2), S: (3, 4)]" },
		{ AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)), "[P: (1.0, 2.0, 3.0), S: (4.0, 5.0, 6.0)]" },
		{ Plane(0, 1, 0, 2.5), "[N: (0.0, 1.0, 0.0), D: 2.5]" },
		{ Quaternion(0.5, 0, 0, 1), "(0.5, 0, 0, 1)" },
		{ Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), "[X: (1.0, 4.0, 7.0), Y: (2.0, 5.0, 8.0), Z: (3.0, 6.0, 9.0)]" },
		{ Transform3D(Basis(), Vector3(1, 2, 3)), "[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (1.0, 2.0, 3.0)]" },
		{ Projection(), "[X: (1.0, 0.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0, 0.0), Z: (0.0, 0.0, 1.0, 0.0), W: (0.0, 0.0, 0.0, 1.0)]" },
		{ Transform2D(1, 2, 3, 4, 5, 6), "[X: (1.0, 2.0), Y: (3.0, 4.0), O: (5.0, 6.0)]" },
		{ Color(0.123456, 1.0 / 3.0, 0.00004, 1), "(0.1235, 0.3333, 0.0, 1.0)" },
		{ NodePath("/root/a:b:c"), "/root/a:b:c" },
		{ ::RID::from_uint64(uint64_t(-1)), "RID(-1)" },
		{ PackedInt32Array({ -1, 2 }), "[-1, 2]" },
		{ PackedInt64Array({ INT64_MIN }), "[-9223372036854775808]" },
		{ PackedFloat64Array({ 1.0, 0.5 }), "[1.0, 0.5]" },
		{ PackedStringArray({ "a\"b", "" }), "[\"a\\\"b\", \"\"]" },
		{ PackedVector2Array({ Vector2(1, 2) }), "[(1.0, 2.0)]" },
		{ PackedVector3Array({ Vector3(1, 2, 3) }), "[(1.0, 2.0, 3.0)]" },
		{ PackedColorArray({ Color(1, 0, 0, 1) }), "[(1.0, 0.0, 0.0, 1.0)]" },
		{ PackedVector4Array({ Vector4(1, 2, 3, 4) }), "[(1.0, 2.0, 3.0, 4.0)]" },
		{ Array({ Array({ 1, Array() }), Dictionary({ { StringName("k"), NodePath("n") } }) }), "[[1, []], { &\"k\": ^\"n\" }]" },
		{ Array({ "tab\there", "back\\slash", "a'b" }), "[\"tab\\there\", \"back\\\\slash\", \"a\\'b\"]" },
		{ "bare", "bare" },
		{ Vector2(1, 2.5), "(1.0, 2.5)" },
		{ Vector2(0.1f, 0.2f), "(0.1, 0.2)" },
		{ Vector3i(1, -2, 3), "(1, -2, 3)" },
		{ Rect2(1, 2, 3, 4), "[P: (1.0, 2.0), S: (3.0, 4.0)]" },
		{ Plane(0, 1, 0, 5), "[N: (0.0, 1.0, 0.0), D: 5]" },
		{ Quaternion(), "(0, 0, 0, 1)" },
		{ Color(1, 0.5, 0, 1), "(1.0, 0.5, 0.0, 1.0)" },
		{ Transform2D(), "[X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)]" },
		{ StringName("name"), "name" },
		{ StringName(), "" },
		{ NodePath("a/b:c"), "a/b:c" },
		{ ::RID(), "RID(0)" },
		{ Variant(static_cast<Object *>(nullptr)), "<Object#null>" },
		{ Callable(), "null::null" },
		{ Signal(), "null::[signal]" },
		{ Array(), "[]" },
		{ Dictionary(), "{  }" },
		{ PackedByteArray(), "[]" },
		{ PackedByteArray({ 1, 255 }), "[1, 255]" },
		{ PackedFloat32Array({ 0.1f }), "[0.10000000149012]" },
		{ Array({ "q\"\n", StringName("n"), NodePath("p") }), "[\"q\\\"\\n\", &\"n\", ^\"p\"]" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.value), String(c.text)) << Variant::get_type_name(c.value.get_type()).utf8().get_data();
	}
	Dictionary d;
	d["b"] = 1;
	d["a"] = "x";
	EXPECT_EQ(String(Variant(d)), String("{ \"b\": 1, \"a\": \"x\" }"));

	const Variant v(obj);
	EXPECT_EQ(String(v), obj->to_string());
	EXPECT_EQ(String(v).left(12), String("<TestObject#"));
	memdelete(obj);
	EXPECT_EQ(String(v), String("<Freed Object>"));

	TestRefCounted *counted = memnew(TestRefCounted);
	const Variant rc(counted);
	EXPECT_EQ(String(rc).left(16), String("<TestRefCounted#"));
	EXPECT_EQ(String(rc).substr(16, 1), String("-")); // Bit 63 set: negative id.
}

TEST(VariantText, DeepAcyclicNestingKeepsTheLimit) {
	Array outer;
	Array current = outer;
	for (int i = 0; i < 105; i++) {
		Array next;
		current.push_back(next);
		current = next;
	}
	ErrorCapture cap;
	const String text = Variant(outer);
	EXPECT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "stringify");
	EXPECT_EQ(cap.last().error, "Condition \"recursion_count > 100\" is true. Returning: \"[...]\"");
	EXPECT_EQ(cap.last().message, "Maximum array recursion reached!");
	EXPECT_EQ(text, String("[").repeat(101) + "[...]" + String("]").repeat(101));
}

// A container already on the printing path prints as its marker at once:
// holding itself twice no longer walks 2^100 paths.
TEST(VariantText, SelfContainingContainersPrintAtOnce) {
	ErrorCapture cap;
	Array a;
	a.push_back(a);
	a.push_back(a);
	const String text = Variant(a);
	EXPECT_EQ(text, String("[[...], [...]]"));
	EXPECT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.last().message, "Maximum array recursion reached!");
	a.clear();

	cap.clear();
	Dictionary d;
	d["self"] = d;
	d["again"] = d;
	EXPECT_EQ(String(Variant(d)), String("{ \"self\": { ... }, \"again\": { ... } }"));
	EXPECT_EQ(cap.last().message, "Maximum dictionary recursion reached!");
	d.clear();

	// The same container twice side by side (not on its own path) prints fully.
	cap.clear();
	Array inner({ 1 });
	Array twice({ inner, inner });
	EXPECT_EQ(String(Variant(twice)), String("[[1], [1]]"));
	EXPECT_EQ(cap.count(), 0u);
}

TEST(VariantText, ConstructFromText) {
	Variant v = 5;
	Variant::construct_from_text("[1, 2]", v);
	EXPECT_EQ(v.get_type(), Variant::NIL);
}

TEST(VariantText, Vformat) {
	EXPECT_EQ(vformat("%s and %d", "text", 42), String("text and 42"));
	EXPECT_EQ(vformat("%s", Array({ 1, "a" })), String("[1, \"a\"]"));
	EXPECT_EQ(vformat("%s", Vector2i(1, 2)), String("(1, 2)"));
	EXPECT_EQ(vformat("no args"), String("no args"));
	ErrorCapture cap;
	EXPECT_EQ(vformat("%d %d", 1), String());
	EXPECT_EQ(cap.count(), 1u);
}

} // namespace
