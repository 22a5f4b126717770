#include "core/math/basis.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <cmath>

namespace {

const EulerOrder all_orders[] = { EULER_ORDER_XYZ, EULER_ORDER_XZY, EULER_ORDER_YXZ, EULER_ORDER_YZX, EULER_ORDER_ZXY, EULER_ORDER_ZYX };

Basis rot_x(float p_a) {
	return Basis(1, 0, 0, 0, cosf(p_a), -sinf(p_a), 0, sinf(p_a), cosf(p_a));
}
Basis rot_y(float p_a) {
	return Basis(cosf(p_a), 0, sinf(p_a), 0, 1, 0, -sinf(p_a), 0, cosf(p_a));
}
Basis rot_z(float p_a) {
	return Basis(cosf(p_a), -sinf(p_a), 0, sinf(p_a), cosf(p_a), 0, 0, 0, 1);
}

} // namespace

TEST(BasisRotation, EulerOrdersComposeElementaryRotations) {
	const Vector3 e(0.3f, -0.7f, 1.1f);
	const Basis x = rot_x(e.x), y = rot_y(e.y), z = rot_z(e.z);
	const Basis expected[] = { x * y * z, x * z * y, y * x * z, y * z * x, z * x * y, z * y * x };
	for (int i = 0; i < 6; i++) {
		EXPECT_TRUE(nearb(Basis::from_euler(e, all_orders[i]), expected[i], 1e-6f)) << i;
	}
}

TEST(BasisRotation, EulerRoundTripInAllOrders) {
	// (outer, middle, outer) triples: the outer angles in (-pi, pi), the
	// middle one in (-pi/2, pi/2), placed on each order's middle axis.
	const Vector3 triples[] = {
		Vector3(0.3f, -0.7f, 1.1f),
		Vector3(-2.9f, 1.4f, 3.0f),
		Vector3(3.1f, -1.5f, -3.1f),
		Vector3(0.0001f, 0.2f, -0.0001f),
		Vector3(-1.0f, 0.0f, 2.0f),
		Vector3(2.0f, 1.55f, -0.5f),
	};
	const int middle_axis[] = { 1, 2, 0, 2, 0, 1 };
	for (const EulerOrder order : all_orders) {
		for (const Vector3 &t : triples) {
			const int mid = middle_axis[order];
			Vector3 a;
			a[mid] = t.y;
			a[(mid + 1) % 3] = t.x;
			a[(mid + 2) % 3] = t.z;
			const Vector3 back = Basis::from_euler(a, order).get_euler(order);
			const float tol = Math::abs(t.y) > 1.5f ? 1e-3f : 2e-5f;
			EXPECT_TRUE(near3(back, a, tol)) << "order " << int(order) << " angles " << a.x << " " << a.y << " " << a.z;
			EXPECT_TRUE(nearb(Basis::from_euler(back, order), Basis::from_euler(a, order), 1e-5f));
		}
	}
}

TEST(BasisRotation, GimbalLockCarriesRotationInFirstAngle) {
	const Basis m = Basis::from_euler(Vector3(0.3f, float(Math_PI / 2), 0.2f), EULER_ORDER_XYZ);
	EXPECT_NEAR(m.rows[0][2], 1.0f, 1e-6f);
	const Vector3 e = m.get_euler(EULER_ORDER_XYZ);
	EXPECT_TRUE(near3(e, Vector3(0.5f, float(Math_PI / 2), 0), 1e-5f));
	const float threshold = 0.99999976f; // 1 - 2^-22
	Basis at_threshold;
	at_threshold.rows[0][2] = threshold;
	EXPECT_EQ(at_threshold.get_euler(EULER_ORDER_XYZ).y, float(Math_PI / 2));
	Basis below_threshold;
	below_threshold.rows[0][2] = 1.0f - 0x1.0p-21f;
	below_threshold.rows[1][1] = 0.5f; // avoid the pure-Y special case
	EXPECT_NE(below_threshold.get_euler(EULER_ORDER_XYZ).y, float(Math_PI / 2));
	Basis nan_basis;
	nan_basis.rows[0][2] = NAN;
	EXPECT_EQ(nan_basis.get_euler(EULER_ORDER_XYZ).y, float(Math_PI / 2));
}

TEST(BasisRotation, GimbalLockPutsTheZeroOnTheFixedAngle) {
	// At the lock the middle angle is exactly +-pi/2; which of the two outer
	// angles is set to 0 (and which carries the combined rotation) is fixed
	// per order.
	struct Case {
		EulerOrder order;
		int middle;
		int zero;
	} cases[] = {
		{ EULER_ORDER_XYZ, 1, 2 },
		{ EULER_ORDER_XZY, 2, 1 },
		{ EULER_ORDER_YXZ, 0, 2 },
		{ EULER_ORDER_YZX, 2, 1 },
		{ EULER_ORDER_ZXY, 0, 2 },
		{ EULER_ORDER_ZYX, 1, 0 },
	};
	const float half_pi = float(Math_PI / 2);
	for (const Case &c : cases) {
		for (const float middle : { half_pi, -half_pi }) {
			Vector3 angles(0.3f, 0.2f, 0.1f);
			angles[c.middle] = middle;
			const Basis m = Basis::from_euler(angles, c.order);
			const Vector3 e = m.get_euler(c.order);
			EXPECT_EQ(e[c.zero], 0.0f) << int(c.order) << " " << middle;
			EXPECT_EQ(e[c.middle], middle) << int(c.order) << " " << middle;
			EXPECT_TRUE(nearb(Basis::from_euler(e, c.order), m, 1e-5f)) << int(c.order) << " " << middle;
		}
	}
}

TEST(BasisRotation, GimbalLockInEveryOrderRebuildsTheRotation) {
	const float half_pi = float(Math_PI / 2);
	for (const EulerOrder order : all_orders) {
		for (float middle : { half_pi, -half_pi }) {
			Vector3 angles(0.3f, 0.5f, -0.4f);
			// The middle rotation of each order is the one that locks.
			const int middle_axis[] = { 1, 2, 0, 2, 0, 1 };
			angles[middle_axis[order]] = middle;
			const Basis m = Basis::from_euler(angles, order);
			const Vector3 back = m.get_euler(order);
			EXPECT_TRUE(nearb(Basis::from_euler(back, order), m, 1e-5f)) << int(order) << " " << middle;
		}
	}
}

TEST(BasisRotation, PureRotationSpecialCases) {
	const Basis y = Basis(Vector3(0, 1, 0), 2.5f);
	EXPECT_TRUE(near3(y.get_euler(EULER_ORDER_XYZ), Vector3(0, 2.5f, 0), 1e-6f));
	const Basis x = Basis(Vector3(1, 0, 0), 2.5f);
	EXPECT_TRUE(near3(x.get_euler(EULER_ORDER_YXZ), Vector3(2.5f, 0, 0), 1e-6f));
}

TEST(BasisRotation, InvalidOrdersAreReported) {
	{
		ErrorCapture cap;
		EXPECT_EQ(Basis().get_euler(EulerOrder(6)), Vector3());
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "get_euler");
		EXPECT_EQ(cap.last().error, "Method/function failed. Returning: Vector3()");
		EXPECT_EQ(cap.last().message, "Invalid parameter for get_euler(order)");
	}
	{
		ErrorCapture cap;
		EXPECT_EQ(Basis::from_euler(Vector3(1, 2, 3), EulerOrder(6)), Basis());
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "set_euler");
		EXPECT_EQ(cap.last().error, "Method/function failed.");
		EXPECT_EQ(cap.last().message, "Invalid Euler order parameter.");
	}
}

TEST(BasisRotation, AxisAngle) {
	Vector3 axis;
	float angle = -1;
	Basis().get_axis_angle(axis, angle);
	EXPECT_EQ(axis, Vector3(0, 1, 0));
	EXPECT_EQ(angle, 0.0f);

	Basis(Vector3(0, 0, 1), float(Math_PI)).get_axis_angle(axis, angle);
	EXPECT_TRUE(near3(axis, Vector3(0, 0, 1)));
	EXPECT_FLOAT_EQ(angle, float(Math_PI));

	Basis::from_scale(Vector3(-1, -1, -1)).get_axis_angle(axis, angle);
	EXPECT_EQ(axis, Vector3(0.70710677f, 0.70710677f, 0));
	EXPECT_FLOAT_EQ(angle, float(Math_PI));

	Basis::from_scale(Vector3(-1, 1, 1)).get_rotation_axis_angle(axis, angle);
	EXPECT_TRUE(near3(axis, Vector3(1, 0, 0)));
	EXPECT_FLOAT_EQ(angle, float(Math_PI));

	const Vector3 n = Vector3(1, 2, -2).normalized();
	Basis(n, 0.8f).get_axis_angle(axis, angle);
	EXPECT_TRUE(near3(axis, n));
	EXPECT_NEAR(angle, 0.8f, 1e-5f);

	Basis(n, 0.8f).scaled(Vector3(2, 2, 2)).get_rotation_axis_angle(axis, angle);
	EXPECT_TRUE(near3(axis, n));
	EXPECT_NEAR(angle, 0.8f, 1e-5f);

	Basis(n, 0.8f).get_rotation_axis_angle_local(axis, angle);
	EXPECT_TRUE(near3(axis, -n, 1e-5f));
	EXPECT_NEAR(angle, -0.8f, 1e-5f);
}

TEST(BasisRotation, Quaternions) {
	EXPECT_EQ(Basis().get_quaternion(), Quaternion(0, 0, 0, 1));
	EXPECT_TRUE(nearq(Basis::from_scale(Vector3(1, -1, -1)).get_quaternion(), Quaternion(1, 0, 0, 0)));
	Basis b;
	b.set_quaternion(Quaternion(0, 0, 0, 2));
	EXPECT_EQ(b, Basis());
	const Quaternion q = Quaternion(Vector3(1, 1, 0).normalized(), 1.2f);
	EXPECT_TRUE(nearq(Basis(q).get_quaternion(), q));
	EXPECT_TRUE(nearq(Basis(q).scaled(Vector3(3, 3, 3)).get_rotation_quaternion(), q));
	// A mirrored basis still yields a proper rotation.
	const Quaternion mirrored = Basis(q).scaled(Vector3(-1, -1, -1)).get_rotation_quaternion();
	EXPECT_TRUE(mirrored.is_normalized());
	Basis z;
	z.set_quaternion(Quaternion(0, 0, 0, 0));
	EXPECT_FALSE(z.is_finite());
}

TEST(BasisRotation, RotatingProducts) {
	const Basis start = Basis::from_scale(Vector3(1, 2, 3));
	const Basis r(Vector3(0, 0, 1), 0.5f);
	EXPECT_TRUE(nearb(start.rotated(Vector3(0, 0, 1), 0.5f), r * start));
	EXPECT_TRUE(nearb(start.rotated_local(Vector3(0, 0, 1), 0.5f), start * r));
	EXPECT_TRUE(nearb(start.rotated(Quaternion(Vector3(0, 0, 1), 0.5f)), r * start));
	EXPECT_TRUE(nearb(start.rotated(Vector3(0, 0, 0.5f), EULER_ORDER_XYZ), r * start));
	Basis s;
	s.set_axis_angle_scale(Vector3(0, 0, 1), 0.5f, Vector3(1, 2, 3));
	EXPECT_TRUE(nearb(s, r * start));
	s.set_euler_scale(Vector3(0, 0, 0.5f), Vector3(1, 2, 3));
	EXPECT_TRUE(nearb(s, r * start));
	s.set_quaternion_scale(Quaternion(Vector3(0, 0, 1), 0.5f), Vector3(1, 2, 3));
	EXPECT_TRUE(nearb(s, r * start));
	EXPECT_TRUE(near3(s.get_scale(), Vector3(1, 2, 3)));
}
