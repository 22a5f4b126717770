#include "core/math/basis.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <cmath>

TEST(Vector3, CrossAndOuter) {
	EXPECT_EQ(Vector3(1, 0, 0).cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
	const Basis o = Vector3(1, 2, 3).outer(Vector3(4, 5, 6));
	EXPECT_EQ(o.rows[0], Vector3(4, 5, 6));
	EXPECT_EQ(o.rows[1], Vector3(8, 10, 12));
	EXPECT_EQ(o.rows[2], Vector3(12, 15, 18));
}

TEST(Vector3, Slerp) {
	const Vector3 r = Vector3(2, 0, 0).slerp(Vector3(0, 0, 4), 0.5f);
	EXPECT_NEAR(r.length(), 3.0f, 1e-5f);
	EXPECT_TRUE(near3(r.normalized(), Vector3(1, 0, 1).normalized()));
	// Parallel or opposite vectors have no rotation axis: the straight blend.
	EXPECT_EQ(Vector3(1, 0, 0).slerp(Vector3(-1, 0, 0), 0.5f), Vector3(0, 0, 0));
	EXPECT_EQ(Vector3(1, 0, 0).slerp(Vector3(2, 0, 0), 0.5f), Vector3(1.5f, 0, 0));
	EXPECT_EQ(Vector3().slerp(Vector3(2, 0, 0), 0.5f), Vector3(1, 0, 0));
}

TEST(Vector3, AnglesAndRotation) {
	EXPECT_NEAR(Vector3(1, 0, 0).signed_angle_to(Vector3(0, 1, 0), Vector3(0, 0, 1)), float(Math_PI / 2), 1e-6f);
	EXPECT_NEAR(Vector3(1, 0, 0).signed_angle_to(Vector3(0, 1, 0), Vector3(0, 0, -1)), -float(Math_PI / 2), 1e-6f);
	EXPECT_NEAR(Vector3(1, 0, 0).angle_to(Vector3(-1, 0, 0)), float(Math_PI), 1e-6f);
	EXPECT_TRUE(near3(Vector3(1, 0, 0).rotated(Vector3(0, 1, 0), float(Math_PI / 2)), Vector3(0, 0, -1)));
	EXPECT_TRUE(near3(Vector3(1, 0, 0).rotated(Vector3(0, 0, 1), float(Math_PI / 2)), Vector3(0, 1, 0)));
	Vector3 v(0, 1, 0);
	v.rotate(Vector3(1, 0, 0), float(Math_PI));
	EXPECT_TRUE(near3(v, Vector3(0, -1, 0)));
}

TEST(Vector3, AxisIndices) {
	EXPECT_EQ(Vector3(1, 1, 1).min_axis_index(), Vector3::AXIS_Z);
	EXPECT_EQ(Vector3(1, 1, 1).max_axis_index(), Vector3::AXIS_X);
	EXPECT_EQ(Vector3i(1, 1, 1).min_axis_index(), Vector3i::AXIS_Z);
	EXPECT_EQ(Vector3i(1, 1, 1).max_axis_index(), Vector3i::AXIS_X);
	EXPECT_EQ(Vector3(3, 1, 2).min_axis_index(), Vector3::AXIS_Y);
	EXPECT_EQ(Vector3(3, 1, 4).max_axis_index(), Vector3::AXIS_Z);
}

TEST(Vector3, OctahedronEncoding) {
	EXPECT_EQ(Vector3(0, 0, 1).octahedron_encode(), Vector2(0.5f, 0.5f));
	EXPECT_EQ(Vector3(0, 0, -1).octahedron_encode(), Vector2(1, 1));
	EXPECT_TRUE(near3(Vector3::octahedron_decode(Vector2(0.5f, 0.5f)), Vector3(0, 0, 1)));
	EXPECT_TRUE(near3(Vector3::octahedron_decode(Vector2(1, 1)), Vector3(0, 0, -1)));
	const Vector2 nan_enc = Vector3(0, 0, 0).octahedron_encode();
	EXPECT_TRUE(std::isnan(nan_enc.x) && std::isnan(nan_enc.y));

	EXPECT_EQ(Vector3(0, 0, 1).octahedron_tangent_encode(-1), Vector2(0.5f, 0.25f));
	EXPECT_EQ(Vector3(0, 0, 1).octahedron_tangent_encode(1), Vector2(0.5f, 0.75f));

	const Vector3 dirs[] = { Vector3(1, 2, 3), Vector3(-1, 0.5f, -2), Vector3(0, -1, 0), Vector3(0.3f, -0.2f, -0.9f) };
	for (const Vector3 &d : dirs) {
		const Vector3 n = d.normalized();
		EXPECT_TRUE(near3(Vector3::octahedron_decode(n.octahedron_encode()), n, 1e-5f));
		for (float sign : { -1.0f, 1.0f }) {
			float out_sign = 0;
			const Vector3 back = Vector3::octahedron_tangent_decode(n.octahedron_tangent_encode(sign), &out_sign);
			EXPECT_EQ(out_sign, sign);
			EXPECT_TRUE(near3(back, n, 1e-4f));
		}
	}
}

TEST(Vector3, AnyPerpendicular) {
	EXPECT_EQ(Vector3(0, 0, 2).get_any_perpendicular(), Vector3(0, 1, 0));
	EXPECT_EQ(Vector3(3, 0, 0).get_any_perpendicular(), Vector3(0, 0, 1));
	ErrorCapture cap;
	EXPECT_EQ(Vector3(0.000001f, 0, 0).get_any_perpendicular(), Vector3(0, 0, 0));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "get_any_perpendicular");
	EXPECT_EQ(cap.last().error, "Condition \"is_zero_approx()\" is true. Returning: Vector3(0, 0, 0)");
	EXPECT_EQ(cap.last().message, "The Vector3 must not be zero.");
}

TEST(Vector3, DegenerateAndComponentOps) {
	EXPECT_EQ(Vector3(0, 0, 0).inverse(), Vector3(INFINITY, INFINITY, INFINITY));
	EXPECT_EQ(Vector3(NAN, 0, 0).normalized(), Vector3());
	EXPECT_EQ(Vector3(0, 3, 4).normalized(), Vector3(0, 0.6f, 0.8f));
	EXPECT_EQ(Vector3(1, -2, 3).abs(), Vector3(1, 2, 3));
	EXPECT_EQ(Vector3(-1.5f, 2.5f, 0.5f).posmod(1), Vector3(0.5f, 0.5f, 0.5f));
	EXPECT_EQ(Vector3(7, -6, 1).snappedf(4), Vector3(8, -4, 0));
	EXPECT_EQ(Vector3(2, 4, 6).project(Vector3(0, 0, 2)), Vector3(0, 0, 6));
	EXPECT_EQ(Vector3(1, -1, 0).reflect(Vector3(0, 1, 0)), Vector3(-1, -1, 0));
	EXPECT_EQ(Vector3(1, -1, 0).bounce(Vector3(0, 1, 0)), Vector3(1, 1, 0));
	EXPECT_EQ(Vector3(1, -1, 0).slide(Vector3(0, 1, 0)), Vector3(1, 0, 0));
	EXPECT_EQ(Vector3(3, 4, 0).limit_length(1), Vector3(0.6f, 0.8f, 0));
	EXPECT_EQ(Vector3(0, 0, 0).move_toward(Vector3(0, 0, 5), 2), Vector3(0, 0, 2));
	EXPECT_TRUE(Vector3(1, 2, 3) < Vector3(1, 2, 4));
	EXPECT_TRUE(Vector3(1, 2, 3) >= Vector3(1, 2, 3));
	EXPECT_TRUE(Vector3(0, 0, 1.0004f).is_normalized());
}

TEST(Vector3, SignedZerosAndCoincidingTimes) {
	// sign of -0 and NaN, and posmod landing on zero, give +0.
	const Vector3 s = Vector3(-0.0f, NAN, -3).sign();
	EXPECT_EQ(s, Vector3(0, 0, -1));
	EXPECT_FALSE(std::signbit(s.x));
	EXPECT_FALSE(std::signbit(s.y));
	const Vector3 p = Vector3(-2, 4, -0.0f).posmod(1);
	EXPECT_EQ(p, Vector3(0, 0, 0));
	EXPECT_FALSE(std::signbit(p.x) || std::signbit(p.y) || std::signbit(p.z));
	EXPECT_TRUE(std::isnan(Vector3(1, 1, 1).posmod(0).x));
	// A step of 0 leaves the component as it is; halves go up.
	EXPECT_EQ(Vector3(1.3f, -2.5f, 7).snapped(Vector3(0, 1, 2)), Vector3(1.3f, -2, 8));
	// All times 0: the fallback factors give the midpoint of pre_a and post_b.
	const Vector3 mid = Vector3(1, 2, 3).cubic_interpolate_in_time(Vector3(5, 6, 7), Vector3(3, 4, 5), Vector3(7, 8, 9), 0.7f, 0, 0, 0);
	EXPECT_EQ(mid, Vector3(5, 6, 7));
}

TEST(Vector3i, IntegerOps) {
	EXPECT_EQ(Vector3i(Vector3(-2.5f, 2.5f, 0.9f)), Vector3i(-2, 2, 0));
	EXPECT_EQ(Vector3i(1, 2, 2).length_squared(), 9);
	EXPECT_EQ(Vector3i(1, 2, 2).length(), 3.0);
	EXPECT_EQ(Vector3i(0, 0, 0).distance_to(Vector3i(2, 3, 6)), 7.0);
	EXPECT_EQ(Vector3i(7, -6, 5).snappedi(4), Vector3i(8, -4, 4));
	EXPECT_EQ(Vector3i(-3, 0, 3).sign(), Vector3i(-1, 0, 1));
	EXPECT_EQ(Vector3i(-3, 0, 3).clamp(Vector3i(-1, -1, -1), Vector3i(1, 1, 1)), Vector3i(-1, 0, 1));
	EXPECT_EQ(Vector3i(INT32_MAX, 0, 0) * 2, Vector3i(-2, 0, 0));
}

TEST(Vector3, TextForm) {
	EXPECT_EQ(to_std(String(Vector3(1, 0.5f, -2))), "(1.0, 0.5, -2.0)");
	EXPECT_EQ(to_std(String(Vector3i(1, 2, 3))), "(1, 2, 3)");
}
