#include "core/math/vector2.h"
#include "core/math/vector2i.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <cmath>

TEST(Vector2, NormalizedDegenerateInputsGiveZero) {
	const Vector2 cases[] = { Vector2(0, 0), Vector2(NAN, 1), Vector2(INFINITY, 0) };
	for (const Vector2 &v : cases) {
		EXPECT_EQ(v.normalized(), Vector2(0, 0));
	}
	EXPECT_TRUE(near2(Vector2(3, 4).normalized(), Vector2(0.6f, 0.8f)));
	EXPECT_TRUE(near2(Vector2(3, 4).direction_to(Vector2(6, 8)), Vector2(0.6f, 0.8f)));
}

TEST(Vector2, Slerp) {
	EXPECT_EQ(Vector2(0, 0).slerp(Vector2(3, 4), 0.25f), Vector2(0, 0).lerp(Vector2(3, 4), 0.25f));
	const Vector2 r = Vector2(1, 0).slerp(Vector2(0, 2), 0.5f);
	EXPECT_NEAR(r.length(), 1.5f, 1e-6f);
	EXPECT_NEAR(r.angle(), float(Math_PI / 4), 1e-6f);
}

TEST(Vector2, MoveTowardArrivesExactly) {
	EXPECT_EQ(Vector2(10, 0).move_toward(Vector2(10.000005f, 0), 0), Vector2(10.000005f, 0));
	EXPECT_EQ(Vector2(0, 0).move_toward(Vector2(3, 4), 10), Vector2(3, 4));
	EXPECT_TRUE(near2(Vector2(0, 0).move_toward(Vector2(3, 4), 1), Vector2(0.6f, 0.8f)));
	EXPECT_TRUE(near2(Vector2(0, 0).move_toward(Vector2(3, 4), -1), Vector2(-0.6f, -0.8f)));
}

TEST(Vector2, ApproximateAndExactComparisons) {
	EXPECT_TRUE(Vector2(100000, 0).is_equal_approx(Vector2(100000.5f, 0)));
	EXPECT_FALSE(Vector2(0, 0).is_equal_approx(Vector2(0.00001f, 0)));
	EXPECT_FALSE(Vector2(NAN, 0).is_equal_approx(Vector2(NAN, 0)));
	EXPECT_TRUE(Vector2(NAN, 0).is_same(Vector2(NAN, 0)));
	EXPECT_TRUE(Vector2(1.0004f, 0).is_normalized());
	EXPECT_FALSE(Vector2(1.001f, 0).is_normalized());
	EXPECT_FALSE(Vector2(NAN, 0) == Vector2(NAN, 0));
	EXPECT_TRUE(Vector2(1, 2) < Vector2(1, 3));
	EXPECT_TRUE(Vector2(1, 5) < Vector2(2, 0));
	EXPECT_TRUE(Vector2(1, 3) <= Vector2(1, 3));
	EXPECT_FALSE(Vector2(NAN, 0) < Vector2(1, 0));
	EXPECT_FALSE(Vector2(INFINITY, 0).is_finite());
}

TEST(Vector2, PosmodAndSign) {
	EXPECT_EQ(Vector2(-1.5f, 2.5f).posmod(1), Vector2(0.5f, 0.5f));
	EXPECT_EQ(Vector2(1.5f, -2.5f).posmod(-1), Vector2(-0.5f, -0.5f));
	const Vector2 z = Vector2(-2, 0).posmod(1);
	EXPECT_FALSE(std::signbit(z.x));
	EXPECT_FALSE(std::signbit(z.y));
	const Vector2 s = Vector2(-0.0f, NAN).sign();
	EXPECT_EQ(s, Vector2(0, 0));
	EXPECT_FALSE(std::signbit(s.x));
	EXPECT_EQ(Vector2(-3, 2).sign(), Vector2(-1, 1));
}

TEST(Vector2, AxisIndices) {
	EXPECT_EQ(Vector2(2, 3).max_axis_index(), Vector2::AXIS_Y);
	EXPECT_EQ(Vector2(3, 3).max_axis_index(), Vector2::AXIS_X);
	EXPECT_EQ(Vector2(3, 3).min_axis_index(), Vector2::AXIS_Y);
	EXPECT_EQ(Vector2i(3, 3).max_axis_index(), Vector2i::AXIS_X);
	EXPECT_EQ(Vector2i(3, 3).min_axis_index(), Vector2i::AXIS_Y);
}

TEST(Vector2, GeometryHelpers) {
	EXPECT_EQ(Vector2(1, 2).orthogonal(), Vector2(2, -1));
	EXPECT_EQ(Vector2(1, 2).cross(Vector2(3, 4)), -2.0f);
	EXPECT_EQ(Vector2(2, -1).reflect(Vector2(0, 1)), Vector2(-2, -1));
	EXPECT_EQ(Vector2(2, -1).bounce(Vector2(0, 1)), Vector2(2, 1));
	EXPECT_EQ(Vector2(2, -1).slide(Vector2(0, 1)), Vector2(2, 0));
	EXPECT_EQ(Vector2(3, 4).project(Vector2(2, 0)), Vector2(3, 0));
	EXPECT_TRUE(near2(Vector2(1, 0).rotated(float(Math_PI / 2)), Vector2(0, 1)));
	EXPECT_TRUE(near2(Vector2::from_angle(float(Math_PI)), Vector2(-1, 0)));
	EXPECT_NEAR(Vector2(1, 0).angle_to(Vector2(0, -1)), -float(Math_PI / 2), 1e-6f);
	EXPECT_NEAR(Vector2(1, 1).angle_to_point(Vector2(1, 3)), float(Math_PI / 2), 1e-6f);
	EXPECT_EQ(Vector2(3, 4).limit_length(2.5f), Vector2(1.5f, 2.0f));
	EXPECT_EQ(Vector2(0.3f, 0.4f).limit_length(), Vector2(0.3f, 0.4f));
	EXPECT_EQ(Vector2(-2.5f, 2.5f).round(), Vector2(-3, 3));
	EXPECT_EQ(Vector2(5, -5).clamp(Vector2(0, 0), Vector2(3, 3)), Vector2(3, 0));
	EXPECT_EQ(Vector2(7, -6).snappedf(4), Vector2(8, -4));
	EXPECT_EQ(Vector2(4, 2).aspect(), 2.0f);
	EXPECT_EQ(Vector2(1, 5).min(Vector2(2, 3)), Vector2(1, 3));
	EXPECT_EQ(Vector2(1, 5).maxf(2), Vector2(2, 5));
}

TEST(Vector2, Interpolations) {
	const Vector2 a(0, 0), b(1, 2), pre(-1, -2), post(2, 4);
	EXPECT_TRUE(near2(a.cubic_interpolate(b, pre, post, 0.5f), Vector2(0.5f, 1.0f)));
	EXPECT_EQ(a.cubic_interpolate(b, pre, post, 0.0f), a);
	EXPECT_EQ(a.bezier_interpolate(Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 0), a);
	EXPECT_TRUE(near2(a.bezier_interpolate(Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 0.5f), Vector2(0.5f, 0.75f)));
	EXPECT_TRUE(near2(a.bezier_derivative(Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 0.5f), Vector2(1.5f, 0)));
	const Vector2 mid = Vector2(5, 5).cubic_interpolate_in_time(Vector2(7, 7), Vector2(2, 2), Vector2(6, 6), 0.7f, 0, 0, 0);
	EXPECT_TRUE(near2(mid, Vector2(4, 4)));
}

TEST(Vector2i, ConversionsAndIntegerOps) {
	EXPECT_EQ(Vector2i(Vector2(-2.7f, 2.7f)), Vector2i(-2, 2));
	EXPECT_EQ(Vector2(Vector2i(3, -4)), Vector2(3, -4));
	EXPECT_EQ(Vector2i(Vector2(NAN, 1e20f)), Vector2i(0, INT32_MAX));
	EXPECT_EQ(Vector2i(7, -6).snapped(Vector2i(4, 4)), Vector2i(8, -4));
	EXPECT_EQ(Vector2i(7, -6).snapped(Vector2i(0, 0)), Vector2i(7, -6));
	EXPECT_EQ(Vector2i(3, 4).length_squared(), 25);
	EXPECT_EQ(Vector2i(3, 4).length(), 5.0);
	EXPECT_EQ(Vector2i(1, 1).distance_squared_to(Vector2i(4, 5)), 25);
	// The difference wraps in 32 bits before squaring.
	EXPECT_EQ(Vector2i(INT32_MIN, 0).distance_squared_to(Vector2i(INT32_MAX, 0)), 1);
	EXPECT_EQ(Vector2i(INT32_MAX, 0) + Vector2i(1, 0), Vector2i(INT32_MIN, 0));
	EXPECT_EQ(Vector2i(-5, 5).sign(), Vector2i(-1, 1));
	EXPECT_EQ(Vector2i(-5, 5).abs(), Vector2i(5, 5));
	EXPECT_EQ(Vector2i(-5, 5).clampi(-2, 2), Vector2i(-2, 2));
	EXPECT_EQ(Vector2i(1, 9).mini(4), Vector2i(1, 4));
	EXPECT_EQ(Vector2i(1, 9).maxi(4), Vector2i(4, 9));
	EXPECT_FLOAT_EQ(Vector2i(3, 2).aspect(), 1.5f);
}

TEST(Vector2i, DivisionByZeroIsReported) {
	ErrorCapture cap;
	EXPECT_EQ(Vector2i(4, 6) / Vector2i(2, 0), Vector2i(2, 0));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().error, "Condition \"p_b == 0\" is true. Returning: 0");
	EXPECT_EQ(cap.last().message, "Division by zero error.");
	EXPECT_EQ(Vector2i(INT32_MIN, 7) / -1, Vector2i(INT32_MIN, -7));
	EXPECT_EQ(Vector2i(7, -7) % 3, Vector2i(1, -1));
}

TEST(Vector2, TextForm) {
	EXPECT_EQ(to_std(String(Vector2(1, -0.5f))), "(1.0, -0.5)");
	EXPECT_EQ(to_std(String(Vector2(1, 2.5f))), "(1.0, 2.5)");
	EXPECT_EQ(to_std(String(Vector2i(0, -7))), "(0, -7)");
	EXPECT_EQ(to_std(String(Vector2i(3, -4))), "(3, -4)");
}
