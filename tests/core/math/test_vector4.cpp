#include "core/math/vector4.h"
#include "core/math/vector4i.h"

#include "math_test_helpers.h"

#include <cmath>

TEST(Vector4, AxisScans) {
	EXPECT_EQ(Vector4(1, 1, 1, 1).min_axis_index(), Vector4::AXIS_W);
	EXPECT_EQ(Vector4(1, 1, 1, 1).max_axis_index(), Vector4::AXIS_X);
	EXPECT_EQ(Vector4(1, 3, 3, 2).max_axis_index(), Vector4::AXIS_Y);
	EXPECT_EQ(Vector4(2, 1, 1, 3).min_axis_index(), Vector4::AXIS_Z);
	EXPECT_EQ(Vector4i(1, 1, 1, 1).min_axis_index(), Vector4i::AXIS_W);
	EXPECT_EQ(Vector4i(1, 1, 1, 1).max_axis_index(), Vector4i::AXIS_X);
	EXPECT_EQ(Vector4i(1, 3, 3, 2).max_axis_index(), Vector4i::AXIS_Y);
	EXPECT_EQ(Vector4i(2, 1, 1, 3).min_axis_index(), Vector4i::AXIS_Z);
	// A NaN component is never selected after x.
	EXPECT_EQ(Vector4(1, NAN, 2, 3).min_axis_index(), Vector4::AXIS_X);
}

TEST(Vector4, Normalisation) {
	EXPECT_EQ(Vector4(0, 0, 0, 0).normalized(), Vector4());
	EXPECT_EQ(Vector4(INFINITY, 0, 0, 0).normalized(), Vector4());
	EXPECT_EQ(Vector4(1, 1, 1, 1).normalized(), Vector4(0.5f, 0.5f, 0.5f, 0.5f));
	EXPECT_FALSE(Vector4(1, 1, 1, 1).is_normalized());
	EXPECT_TRUE(Vector4(0.5f, 0.5f, 0.5f, 0.5f).is_normalized());
	EXPECT_EQ(Vector4(0, 0, 0, 2).direction_to(Vector4(0, 0, 0, 5)), Vector4(0, 0, 0, 1));
}

TEST(Vector4, ComponentOps) {
	EXPECT_EQ(Vector4(1, 2, 3, 4).dot(Vector4(1, 1, 1, 1)), 10.0f);
	EXPECT_EQ(Vector4(1, 2, 2, 4).length(), 5.0f);
	EXPECT_EQ(Vector4(0, 0, 0, 0).distance_squared_to(Vector4(1, 2, 2, 4)), 25.0f);
	EXPECT_EQ(Vector4(2, 4, 0.5f, -1).inverse(), Vector4(0.5f, 0.25f, 2, -1));
	EXPECT_EQ(Vector4(-1.5f, 2.5f, 3, -0.5f).posmod(1), Vector4(0.5f, 0.5f, 0, 0.5f));
	EXPECT_EQ(Vector4(7, -6, 1, 2).snappedf(4), Vector4(8, -4, 0, 4));
	EXPECT_EQ(Vector4(5, -5, 0, 1).clampf(-1, 1), Vector4(1, -1, 0, 1));
	EXPECT_EQ(Vector4(-2, 0, 2, NAN).sign().z, 1.0f);
	EXPECT_TRUE(near4(Vector4(0, 0, 0, 0).lerp(Vector4(2, 4, 6, 8), 0.5f), Vector4(1, 2, 3, 4)));
	EXPECT_TRUE(Vector4(1, 2, 3, 4) < Vector4(1, 2, 3, 5));
	EXPECT_FALSE(Vector4(1, 2, 3, 5) <= Vector4(1, 2, 3, 4));
	EXPECT_TRUE(Vector4(NAN, 0, 0, 0).is_same(Vector4(NAN, 0, 0, 0)));
	EXPECT_FALSE(Vector4(NAN, 0, 0, 0).is_equal_approx(Vector4(NAN, 0, 0, 0)));
}

TEST(Vector4, SignedZerosAndStepZero) {
	const Vector4 s = Vector4(-0.0f, NAN, -3, 0.5f).sign();
	EXPECT_EQ(s, Vector4(0, 0, -1, 1));
	EXPECT_FALSE(std::signbit(s.x));
	EXPECT_FALSE(std::signbit(s.y));
	const Vector4 p = Vector4(-2, 4, -0.0f, 1).posmodv(Vector4(1, 2, 3, 1));
	EXPECT_EQ(p, Vector4(0, 0, 0, 0));
	EXPECT_FALSE(std::signbit(p.x) || std::signbit(p.y) || std::signbit(p.z) || std::signbit(p.w));
	EXPECT_EQ(Vector4(1.3f, -2.5f, 7, -6).snapped(Vector4(0, 1, 2, 4)), Vector4(1.3f, -2, 8, -4));
	EXPECT_EQ(Vector4i(7, -6, 5, 3).snapped(Vector4i(4, 4, 0, 2)), Vector4i(8, -4, 5, 4));
}

TEST(Vector4i, ConversionsAndOps) {
	EXPECT_EQ(Vector4i(Vector4(-2.5f, 2.5f, -0.5f, 7.9f)), Vector4i(-2, 2, 0, 7));
	EXPECT_EQ(Vector4i(Vector4(-2.5f, 2.5f, -0.5f, 7.9f)), Vector4i(-2, 2, 0, 7));
	const Vector4i converted = Vector4(-2.5f, 2.5f, -0.5f, 7.9f);
	EXPECT_EQ(converted, Vector4i(-2, 2, 0, 7));
	EXPECT_EQ(Vector4(Vector4i(1, -2, 3, -4)), Vector4(1, -2, 3, -4));
	EXPECT_EQ(Vector4i(1, 2, 2, 4).length_squared(), 25);
	EXPECT_EQ(Vector4i(7, -6, 0, 1).snappedi(4), Vector4i(8, -4, 0, 0));
	EXPECT_EQ(Vector4i(-1, 5, 0, 9).clampi(0, 4), Vector4i(0, 4, 0, 4));
	EXPECT_EQ(Vector4i(INT32_MIN, 0, 0, 0).distance_squared_to(Vector4i(INT32_MAX, 0, 0, 0)), 1);
}

TEST(Vector4, TextForm) {
	EXPECT_EQ(to_std(String(Vector4(1, 2, 3, 0.5f))), "(1.0, 2.0, 3.0, 0.5)");
	EXPECT_EQ(to_std(String(Vector4i(1, -2, 3, -4))), "(1, -2, 3, -4)");
}
