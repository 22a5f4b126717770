// Behaviour of the math value types' methods reached through the table:
// defaults, argument narrowing, statics and the null answers.

#include "builtin_call_helpers.h"
#include "variant_test_env.h"

#include <gtest/gtest.h>

static Variant call_static_method(Variant::Type p_type, const char *p_method, std::vector<Variant> p_args) {
	std::vector<const Variant *> ptrs;
	for (const Variant &a : p_args) {
		ptrs.push_back(&a);
	}
	Variant ret;
	Callable::CallError ce;
	Variant::call_static(p_type, p_method, ptrs.data(), int(ptrs.size()), ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	return ret;
}

TEST(MathMethods, VectorDefaultsAndNarrowing) {
	EXPECT_EQ(call_on(Vector2(3, 4), "limit_length"), Variant(Vector2(0.6f, 0.8f)));
	EXPECT_EQ(call_on(Vector2(3, 4), "limit_length", { 10.0 }), Variant(Vector2(3, 4)));
	EXPECT_EQ(call_on(Vector3(0, 0, 5), "limit_length"), Variant(Vector3(0, 0, 1)));
	// 0.1 reaches the operation as the nearest 32-bit float.
	EXPECT_EQ(double(call_on(Vector2(1, 0), "dot", { Vector2(0.1f, 0) })), double(0.1f));
	EXPECT_EQ(call_on(Vector2(1, 1), "minf", { 0.1 }), Variant(Vector2(0.1f, 0.1f)));

	for (const char *m : { "snappedi", "mini", "maxi" }) {
		EXPECT_EQ(call_on(Vector2i(7, 3), m, { int64_t(4294967301) }), call_on(Vector2i(7, 3), m, { 5 })) << m;
		EXPECT_EQ(call_on(Vector3i(7, 3, 1), m, { int64_t(4294967295) }), call_on(Vector3i(7, 3, 1), m, { -1 })) << m;
	}
	EXPECT_EQ(call_on(Vector4i(7, 3, 1, 9), "clampi", { int64_t(4294967297), int64_t(4294967301) }), Variant(Vector4i(5, 3, 1, 5)));

	const Variant len = call_on(Vector2i(3, 4), "length");
	EXPECT_EQ(len.get_type(), Variant::FLOAT);
	EXPECT_EQ(double(len), 5.0);
	EXPECT_EQ(call_on(Vector2i(3, 4), "length_squared"), Variant(25));
	EXPECT_EQ(call_on(Vector3i(1, 2, 2), "distance_to", { Vector3i() }), Variant(3.0));
}

TEST(MathMethods, StaticsIgnoreTheirValue) {
	const Variant a = call_on(Vector2(9, 9), "from_angle", { 0.0 });
	EXPECT_EQ(a, Variant(Vector2(1, 0)));
	EXPECT_EQ(call_static_method(Variant::VECTOR2, "from_angle", { 0.0 }), a);
	EXPECT_EQ(call_static_method(Variant::VECTOR3, "octahedron_decode", { Vector2(0.5f, 0.5f) }), call_on(Vector3(), "octahedron_decode", { Vector2(0.5f, 0.5f) }));
	EXPECT_EQ(call_static_method(Variant::BASIS, "from_euler", { Vector3(0.1f, 0.2f, 0.3f) }), call_static_method(Variant::BASIS, "from_euler", { Vector3(0.1f, 0.2f, 0.3f), 2 }));
	EXPECT_EQ(call_static_method(Variant::BASIS, "looking_at", { Vector3(0, 0, -1) }), call_static_method(Variant::BASIS, "looking_at", { Vector3(0, 0, -1), Vector3(0, 1, 0), false }));
	EXPECT_EQ(call_static_method(Variant::PROJECTION, "create_perspective", { 60.0, 1.5, 0.1, 100.0 }), call_static_method(Variant::PROJECTION, "create_perspective", { 60.0, 1.5, 0.1, 100.0, false }));
}

TEST(MathMethods, RectanglesPlanesAndBoxes) {
	const Variant a = Rect2(0, 0, 2, 2);
	const Variant touching = Rect2(2, 0, 2, 2);
	EXPECT_EQ(call_on(a, "intersects", { touching }), Variant(false));
	EXPECT_EQ(call_on(a, "intersects", { touching, true }), Variant(true));

	const Variant floor = Plane(Vector3(0, 1, 0), 0);
	EXPECT_EQ(call_on(floor, "has_point", { Vector3(0, 0.000001f, 0) }), Variant(true));
	EXPECT_EQ(call_on(floor, "has_point", { Vector3(0, 0.001f, 0) }), Variant(false));
	EXPECT_EQ(call_on(floor, "intersect_3", { Plane(Vector3(0, 1, 0), 1), Plane(Vector3(1, 0, 0), 0) }).get_type(), Variant::NIL);
	EXPECT_EQ(call_on(floor, "intersect_3", { Plane(Vector3(1, 0, 0), 1), Plane(Vector3(0, 0, 1), 2) }), Variant(Vector3(1, 0, 2)));
	EXPECT_EQ(call_on(floor, "intersects_ray", { Vector3(0, 1, 0), Vector3(0, 1, 0) }).get_type(), Variant::NIL);
	EXPECT_EQ(call_on(floor, "intersects_segment", { Vector3(0, 1, 0), Vector3(0, -1, 0) }), Variant(Vector3()));

	const Variant box = ::AABB(Vector3(0, 0, 0), Vector3(1, 1, 1));
	EXPECT_EQ(call_on(box, "intersects_segment", { Vector3(2, 2, 2), Vector3(3, 3, 3) }).get_type(), Variant::NIL);
	EXPECT_EQ(call_on(box, "intersects_segment", { Vector3(-1, 0.5f, 0.5f), Vector3(2, 0.5f, 0.5f) }).get_type(), Variant::VECTOR3);
	EXPECT_EQ(call_on(box, "intersects_ray", { Vector3(-1, 0.5f, 0.5f), Vector3(1, 0, 0) }), Variant(Vector3(0, 0.5f, 0.5f)));
}

TEST(MathMethods, QuaternionsAndColours) {
	const Variant q = Quaternion(Vector3(0, 1, 0), 0.5f);
	EXPECT_EQ(call_on(q, "get_euler"), call_on(q, "get_euler", { 2 }));
	EXPECT_EQ(call_on(q, "get_euler", { int64_t(4294967298) }), call_on(q, "get_euler", { 2 }));

	const Variant white = Color(1, 1, 1, 1);
	EXPECT_EQ(String(call_on(white, "to_html")).length(), 8);
	EXPECT_EQ(String(call_on(white, "to_html", { false })).length(), 6);
	EXPECT_EQ(call_on(white, "to_rgba32"), Variant(int64_t(4294967295)));
	EXPECT_EQ(call_on(white, "to_rgba64"), Variant(-1));
	EXPECT_EQ(call_on(Color(2, -1, 0.5f, 3), "clamp"), Variant(Color(1, 0, 0.5f, 1)));
	EXPECT_EQ(call_static_method(Variant::COLOR, "hex", { int64_t(4294967295) }), white);
	EXPECT_EQ(call_static_method(Variant::COLOR, "hex", { -1 }), white);
	EXPECT_EQ(call_static_method(Variant::COLOR, "hex64", { -1 }), white);
	EXPECT_EQ(Color(call_static_method(Variant::COLOR, "from_hsv", { 0.5, 0.5, 0.5 })).a, 1.0f);
	EXPECT_EQ(Color(call_static_method(Variant::COLOR, "from_ok_hsl", { 0.5, 0.5, 0.5 })).a, 1.0f);
	EXPECT_EQ(call_static_method(Variant::COLOR, "from_rgba8", { 255, 0, 0 }), Variant(Color(1, 0, 0, 1)));
}

TEST(MathMethods, TransformsAndProjections) {
	EXPECT_EQ(call_on(Transform2D(), "looking_at").get_type(), Variant::TRANSFORM2D);
	const Variant t = Transform3D();
	EXPECT_EQ(call_on(t, "looking_at", { Vector3(0, 0, -5) }), call_on(t, "looking_at", { Vector3(0, 0, -5), Vector3(0, 1, 0), false }));
	EXPECT_EQ(call_on(Basis(), "get_euler"), call_on(Basis(), "get_euler", { 2 }));

	EXPECT_EQ(double(call_static_method(Variant::PROJECTION, "get_fovy", { 90.0, 1.0 })), 90.0);
	EXPECT_EQ(double(call_static_method(Variant::PROJECTION, "get_fovy", { 90.0, 0.5 })), 53.130104064941406);
	EXPECT_EQ(double(call_static_method(Variant::PROJECTION, "get_fovy", { 75.0, 1.0 })), 75.0);
}

TEST(MathMethods, IntegerVectorsWrapTheirDifferences) {
	EXPECT_EQ(call_on(Vector2i(INT32_MIN, 0), "distance_squared_to", { Vector2i(INT32_MAX, 0) }), Variant(1));
	EXPECT_EQ(call_on(Vector2i(INT32_MIN, 5), "abs"), Variant(Vector2i(INT32_MIN, 5)));
	EXPECT_EQ(call_on(Vector2i(5, -5), "snappedi", { 2 }), Variant(Vector2i(6, -4)));
	EXPECT_EQ(call_on(Vector2i(5, -5), "snappedi", { 0 }), Variant(Vector2i(5, -5)));
	EXPECT_EQ(call_on(Vector2i(5, 0), "clampi", { 3, 1 }), Variant(Vector2i(1, 3)));
	// A float vector argument gives its components truncated.
	EXPECT_EQ(call_on(Vector3i(0, 0, 0), "max", { Vector3(1.9f, -1.9f, 0) }), Variant(Vector3i(1, 0, 0)));
}

struct MathCallCase {
	const char *label;
	Variant base;
	const char *method;
	std::vector<Variant> args;
	Variant expected;
};

TEST(MathMethods, ArgumentConversionAndWorkedExamples) {
	const MathCallCase cases[] = {
		{ "dot takes x and y of a Vector3", Vector2(1, 2), "dot", { Vector3(3, 4, 5) }, 11.0 },
		{ "dot of a String is the zero vector", Vector2(1, 2), "dot", { "text" }, 0.0 },
		{ "lerp toward a named colour", Color(0, 0, 0, 1), "lerp", { "white", 1.0 }, Color(1, 1, 1, 1) },
		{ "posmod", Vector2(5, -3), "posmod", { 2.0 }, Vector2(1, 1) },
		{ "snappedf rounds halves up", Vector2(1.25f, -1.25f), "snappedf", { 0.5 }, Vector2(1.5f, -1) },
		{ "octahedron_encode", Vector3(0, 0, 1), "octahedron_encode", {}, Vector2(0.5f, 0.5f) },
		{ "ray from inside a box", ::AABB(Vector3(), Vector3(2, 2, 2)), "intersects_ray", { Vector3(1, 1, 1), Vector3(1, 0, 0) }, Vector3(1, 1, 1) },
		{ "segment ending on the plane", Plane(Vector3(0, 1, 0), 0), "intersects_segment", { Vector3(0, 1, 0), Vector3(0, 0, 0) }, Vector3(0, 0, 0) },
		{ "ray along the plane", Plane(Vector3(0, 1, 0), 0), "intersects_ray", { Vector3(0, 1, 0), Vector3(1, 0, 0) }, Variant() },
		{ "rect has_point at the end", Rect2(0, 0, 2, 2), "has_point", { Vector2(2, 2) }, false },
		{ "blend", Color(1, 0, 0, 1), "blend", { Color(0, 0, 1, 0.5f) }, Color(0.5f, 0, 0.5f, 1) },
	};
	for (const MathCallCase &c : cases) {
		SCOPED_TRACE(c.label);
		Variant base = c.base;
		std::vector<const Variant *> ptrs;
		for (const Variant &a : c.args) {
			ptrs.push_back(&a);
		}
		Variant ret;
		Callable::CallError ce;
		base.callp(c.method, ptrs.data(), int(ptrs.size()), ret, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(ret, c.expected);
	}
}
