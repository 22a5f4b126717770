#include "core/math/basis.h"
#include "core/math/quaternion.h"

#include "math_test_helpers.h"

#include <cmath>

namespace {
const float S45 = 0.70710677f;
}

TEST(Quaternion, BasicsAndDegenerateNormalisation) {
	EXPECT_EQ(Quaternion(), Quaternion(0, 0, 0, 1));
	const Quaternion n = Quaternion(0, 0, 0, 0).normalized();
	EXPECT_TRUE(std::isnan(n.x) && std::isnan(n.y) && std::isnan(n.z) && std::isnan(n.w));
	EXPECT_TRUE(Quaternion(0, 0, 0, 1.0004f).is_normalized());
	EXPECT_FALSE(Quaternion(0, 0, 0, 1.0006f).is_normalized());
	EXPECT_EQ(Quaternion(1, 2, 3, 4).inverse(), Quaternion(-1, -2, -3, 4));
	EXPECT_FLOAT_EQ(Quaternion(1, 2, 2, 4).length(), 5.0f);
	EXPECT_EQ(Quaternion(1, 2, 3, 4).dot(Quaternion(1, 1, 1, 1)), 10.0f);
	EXPECT_TRUE(Quaternion(NAN, 0, 0, 1).is_same(Quaternion(NAN, 0, 0, 1)));
	EXPECT_FALSE(Quaternion(NAN, 0, 0, 1).is_equal_approx(Quaternion(NAN, 0, 0, 1)));
	EXPECT_FALSE(Quaternion(INFINITY, 0, 0, 1).is_finite());
}

TEST(Quaternion, ProductMatchesRotationComposition) {
	const Quaternion a(Vector3(0, 1, 0), 0.7f), b(Vector3(1, 0, 0), -0.4f);
	EXPECT_TRUE(nearb(Basis(a * b), Basis(a) * Basis(b), 1e-6f));
	const Vector3 v(1, 2, 3);
	EXPECT_TRUE(near3((a * b).xform(v), a.xform(b.xform(v)), 1e-5f));
	EXPECT_TRUE(near3(a.xform_inv(a.xform(v)), v, 1e-5f));
}

TEST(Quaternion, AngleAndAxis) {
	EXPECT_EQ(Quaternion(0, 0, 0, 1.5f).get_angle(), 0.0f);
	EXPECT_EQ(Quaternion(0, 0, 0, -1.5f).get_angle(), 6.2831855f);
	EXPECT_EQ(Quaternion(0.1f, 0, 0, 0.999995f).get_axis(), Vector3(0.1f, 0, 0));
	const Quaternion q(Vector3(0, 0, 1), 1.0f);
	EXPECT_TRUE(near3(q.get_axis(), Vector3(0, 0, 1)));
	EXPECT_NEAR(q.get_angle(), 1.0f, 1e-6f);
	EXPECT_EQ(Quaternion(Vector3(0, 0, 0), 1.0f), Quaternion(0, 0, 0, 0));
	// A non-unit axis is divided by its length.
	EXPECT_TRUE(nearq(Quaternion(Vector3(0, 0, 3), 1.0f), q));
}

TEST(Quaternion, LogAndExp) {
	EXPECT_EQ(Quaternion(0.000001f, 0, 0, 5).exp(), Quaternion());
	EXPECT_EQ(Quaternion().log(), Quaternion(0, 0, 0, 0));
	EXPECT_TRUE(nearq(Quaternion(0, 0, float(Math_PI / 2), 0).exp(), Quaternion(0, 0, S45, S45)));
	const Quaternion q(Vector3(1, 2, 3).normalized(), 0.9f);
	EXPECT_TRUE(nearq(q.log().exp(), q, 1e-5f));
}

TEST(Quaternion, Slerp) {
	const Quaternion q(Vector3(0, 1, 0), 0.8f);
	for (float w : { 0.0f, 0.3f, 1.0f }) {
		EXPECT_TRUE(nearq(q.slerp(-q, w), q, 1e-6f)) << w;
	}
	// Nearly the same orientation: a straight blend, not renormalised.
	const Quaternion a(0, 0, 0, 1), b(0.001f, 0, 0, 1);
	const Quaternion blend = a.slerp(b, 0.5f);
	EXPECT_EQ(blend, Quaternion(0.0005f, 0, 0, 1));

	const Quaternion from(Vector3(0, 1, 0), 0), to(Vector3(0, 1, 0), 1.0f);
	EXPECT_TRUE(nearq(from.slerp(to, 0.5f), Quaternion(Vector3(0, 1, 0), 0.5f)));
	EXPECT_TRUE(nearq(from.slerp(to, 0.0f), from));
	EXPECT_TRUE(nearq(from.slerp(to, 1.0f), to));
}

TEST(Quaternion, Slerpni) {
	const Quaternion q(Vector3(0, 1, 0), 0.8f);
	const Quaternion close(Vector3(0, 1, 0), 0.81f);
	for (float w : { 0.0f, 0.5f, 1.0f }) {
		EXPECT_EQ(q.slerpni(close, w), q);
		EXPECT_EQ(q.slerpni(-q, w), q);
	}
	const Quaternion from(Vector3(0, 1, 0), 0), to(Vector3(0, 1, 0), 1.0f);
	EXPECT_TRUE(nearq(from.slerpni(to, 0.5f), Quaternion(Vector3(0, 1, 0), 0.5f)));
}

TEST(Quaternion, AngleTo) {
	const Quaternion q(Vector3(1, 0, 0), 0.6f);
	EXPECT_EQ(q.angle_to(-q), 0.0f);
	EXPECT_NEAR(Quaternion().angle_to(q), 0.6f, 1e-5f);
}

TEST(Quaternion, Euler) {
	EXPECT_TRUE(nearq(Quaternion::from_euler(Vector3(0, float(Math_PI / 2), 0)), Quaternion(0, S45, 0, S45)));
	EXPECT_TRUE(nearq(Quaternion::from_euler(Vector3(float(Math_PI / 2), 0, 0)), Quaternion(S45, 0, 0, S45)));
	const Vector3 e(0.3f, -0.8f, 1.2f);
	// The YXZ product, as Basis builds it.
	EXPECT_TRUE(nearb(Basis(Quaternion::from_euler(e)), Basis::from_euler(e, EULER_ORDER_YXZ), 1e-6f));
	EXPECT_TRUE(near3(Quaternion::from_euler(e).get_euler(), e, 1e-5f));
	EXPECT_TRUE(near3(Quaternion(Basis::from_euler(e, EULER_ORDER_ZXY).get_quaternion()).get_euler(EULER_ORDER_ZXY), e, 1e-5f));
}

TEST(Quaternion, ShortestArc) {
	EXPECT_TRUE(nearq(Quaternion(Vector3(1, 0, 0), Vector3(0, 1, 0)), Quaternion(0, 0, 0.70710677f, 0.70710677f)));
	EXPECT_EQ(Quaternion(Vector3(1, 0, 0), Vector3(-1, 0, 0)), Quaternion(0, 0, 1, 0));
	EXPECT_EQ(Quaternion(Vector3(1, 0, 0), Vector3(2, 0, 0)), Quaternion());
	EXPECT_TRUE(nearq(Quaternion(Vector3(0, 0, 0), Vector3(2, 1, 0)), Quaternion(), 1e-6f));
	const Vector3 from(1, 2, 3), to(-2, 0.5f, 1);
	const Quaternion q(from, to);
	EXPECT_TRUE(near3(q.xform(from.normalized()), to.normalized(), 1e-5f));
}

TEST(Quaternion, SphericalCubic) {
	const Quaternion pre(Vector3(0, 1, 0), -0.5f), from(Vector3(0, 1, 0), 0.1f), to(Vector3(0, 1, 0), 0.9f), post(Vector3(0, 1, 0), 1.4f);
	EXPECT_TRUE(nearq(from.spherical_cubic_interpolate(to, pre, post, 0), Basis(from).get_rotation_quaternion(), 1e-5f));
	EXPECT_TRUE(nearq(from.spherical_cubic_interpolate(to, pre, post, 1), Basis(to).get_rotation_quaternion(), 1e-5f));
	// Non-unit keys are normalised through Basis first.
	EXPECT_TRUE(nearq((from * 3.0f).spherical_cubic_interpolate(to * 2.0f, pre, post, 0), from, 1e-5f));
	// Evenly spaced keys about one axis interpolate near the straight arc.
	const Quaternion even_pre(Vector3(0, 1, 0), -0.4f), even_post(Vector3(0, 1, 0), 1.4f);
	const Quaternion from2(Vector3(0, 1, 0), 0.2f), to2(Vector3(0, 1, 0), 0.8f);
	EXPECT_TRUE(nearq(from2.spherical_cubic_interpolate(to2, even_pre, even_post, 0.5f), Quaternion(Vector3(0, 1, 0), 0.5f), 1e-4f));

	EXPECT_TRUE(nearq(from.spherical_cubic_interpolate_in_time(to, pre, post, 0, 1, -1, 2), Basis(from).get_rotation_quaternion(), 1e-5f));
	EXPECT_TRUE(nearq(from.spherical_cubic_interpolate_in_time(to, pre, post, 1, 1, -1, 2), Basis(to).get_rotation_quaternion(), 1e-5f));
	const Quaternion zero_time = from.spherical_cubic_interpolate_in_time(to, pre, post, 0.3f, 0, 0, 0);
	EXPECT_TRUE(zero_time.is_finite());
}

TEST(Quaternion, SphericalCubicIgnoresTheSignOfTheKeys) {
	// q and -q are the same orientation: the phase alignment puts every key
	// on the shortest path from the start, so negating one changes nothing.
	const Quaternion pre(Vector3(0, 1, 0), -0.5f), from(Vector3(0, 1, 0), 0.1f), to(Vector3(0, 1, 0), 0.9f), post(Vector3(0, 1, 0), 1.4f);
	for (float w : { 0.0f, 0.25f, 0.6f, 1.0f }) {
		const Quaternion ref = from.spherical_cubic_interpolate(to, pre, post, w);
		EXPECT_TRUE(nearq(from.spherical_cubic_interpolate(-to, pre, post, w), ref, 1e-5f)) << w;
		EXPECT_TRUE(nearq(from.spherical_cubic_interpolate(to, -pre, post, w), ref, 1e-5f)) << w;
		EXPECT_TRUE(nearq(from.spherical_cubic_interpolate(to, pre, -post, w), ref, 1e-5f)) << w;
		EXPECT_TRUE(nearq((-from).spherical_cubic_interpolate(to, pre, post, w), ref, 1e-5f)) << w;
		const Quaternion ref_t = from.spherical_cubic_interpolate_in_time(to, pre, post, w, 1, -1, 2);
		EXPECT_TRUE(nearq(from.spherical_cubic_interpolate_in_time(-to, -pre, -post, w, 1, -1, 2), ref_t, 1e-5f)) << w;
	}
}

TEST(Quaternion, SphericalCubicInTimeWithZeroToTimeIsTheMidpoint) {
	// to_time = 0 makes t = 0 and both the a2 and the final blend take 0.5:
	// with pre_time -1 and post_time 1 both spaces land on the halfway
	// rotation, whatever the weight.
	const Quaternion pre(Vector3(0, 1, 0), -0.5f), from(Vector3(0, 1, 0), 0.1f), to(Vector3(0, 1, 0), 0.9f), post(Vector3(0, 1, 0), 1.4f);
	const Quaternion half(Vector3(0, 1, 0), 0.5f);
	for (float w : { 0.0f, 0.3f, 1.0f }) {
		EXPECT_TRUE(nearq(from.spherical_cubic_interpolate_in_time(to, pre, post, w, 0, -1, 1), half, 1e-5f)) << w;
	}
}

TEST(Quaternion, TextForm) {
	EXPECT_EQ(to_std(String(Quaternion())), "(0, 0, 0, 1)");
	EXPECT_EQ(to_std(String(Quaternion(0.5f, 0, 0, 1.25f))), "(0.5, 0, 0, 1.25)");
}
