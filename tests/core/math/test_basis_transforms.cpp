#include "core/math/basis.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

TEST(BasisTransforms, LookingAt) {
	ErrorCapture cap;
	EXPECT_TRUE(nearb(Basis::looking_at(Vector3(0, 0, -1), Vector3(0, 1, 0)), Basis()));
	EXPECT_TRUE(nearb(Basis::looking_at(Vector3(0, 0, -1), Vector3(0, 1, 0), true), Basis::from_scale(Vector3(-1, 1, -1))));
	EXPECT_TRUE(cap.empty());

	const Basis up = Basis::looking_at(Vector3(0, 1, 0), Vector3(0, 1, 0));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "looking_at");
	EXPECT_EQ(cap.last().type, ERROR_TYPE_WARNING);
	EXPECT_EQ(cap.last().error, "Target and up vectors are colinear. This is not advised as it may cause unwanted rotation around local Z axis.");
	EXPECT_TRUE(near3(up.get_column(0), Vector3(0, 0, -1)));
	EXPECT_TRUE(near3(up.get_column(1), Vector3(1, 0, 0)));
	EXPECT_TRUE(near3(up.get_column(2), Vector3(0, -1, 0)));

	const Basis front = Basis::looking_at(Vector3(0, 1, 0), Vector3(0, 1, 0), true);
	EXPECT_TRUE(near3(front.get_column(0), Vector3(0, 0, -1)));
	EXPECT_TRUE(near3(front.get_column(1), Vector3(-1, 0, 0)));
	EXPECT_TRUE(near3(front.get_column(2), Vector3(0, 1, 0)));

	cap.clear();
	const Basis zero_up = Basis::looking_at(Vector3(0, 1, 0), Vector3(0, 0, 0));
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.errors[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(cap.errors[1].message, "The Vector3 must not be zero.");
	EXPECT_EQ(zero_up.get_column(0), Vector3());
}

TEST(BasisTransforms, Slerp) {
	const Basis r(Vector3(0, 1, 0), 0.9f);
	EXPECT_TRUE(nearb(r.slerp(Basis(), 0), r));
	EXPECT_TRUE(nearb(Basis::from_scale(Vector3(2, 2, 2)).slerp(Basis::from_scale(Vector3(4, 4, 4)), 0.5f), Basis::from_scale(Vector3(3, 3, 3))));
	EXPECT_TRUE(nearb(Basis().slerp(Basis(Vector3(0, 1, 0), 1.0f), 0.5f), Basis(Vector3(0, 1, 0), 0.5f)));
}

TEST(BasisTransforms, RotateFromTo) {
	Basis b;
	b.rotate_from_to(Vector3(1, 0, 0), Vector3(0, 1, 0));
	EXPECT_TRUE(nearb(b, Basis(0, -1, 0, 1, 0, 0, 0, 0, 1)));
	for (const Vector3 &end : { Vector3(-1, 0, 0), Vector3(2, 0, 0) }) {
		Basis c = Basis::from_scale(Vector3(1, 2, 3));
		c.rotate_from_to(Vector3(1, 0, 0), end);
		EXPECT_EQ(c, Basis::from_scale(Vector3(1, 2, 3)));
	}
}

TEST(BasisTransforms, Diagonalize) {
	Basis d = Basis::from_scale(Vector3(2, 3, 4));
	EXPECT_EQ(d.diagonalize(), Basis());
	EXPECT_EQ(d, Basis::from_scale(Vector3(2, 3, 4)));

	Basis m(2, 1, 0, 1, 2, 0, 0, 0, 3);
	const Basis rot = m.diagonalize();
	EXPECT_TRUE(nearb(m, Basis::from_scale(Vector3(1, 3, 3)), 1e-5f));
	EXPECT_TRUE(nearb(rot, Basis(0.70710677f, -0.70710677f, 0, 0.70710677f, 0.70710677f, 0, 0, 0, 1), 1e-6f));

	Basis s(4, 1, 2, 1, 3, 0.5f, 2, 0.5f, 1);
	const Basis original = s;
	const Basis acc = s.diagonalize();
	EXPECT_TRUE(s.is_diagonal());
	EXPECT_TRUE(nearb(acc.transposed() * s * acc, original, 1e-4f));
}

TEST(BasisTransforms, ScaledOrthogonalAndDecompose) {
	const Basis r(Vector3(0, 1, 0), 0.4f);
	EXPECT_TRUE(nearb(r.scaled_orthogonal(Vector3(1, 1, 1)), r));
	const Basis s = Basis().scaled_orthogonal(Vector3(2, 1, 1));
	EXPECT_TRUE(nearb(s, Basis::from_scale(Vector3(2, 1, 1))));
	EXPECT_TRUE(s.is_orthogonal());
	Basis skewed = r.scaled(Vector3(1, 3, 1));
	skewed.scale_orthogonal(Vector3(2, 2, 2));
	EXPECT_TRUE(skewed.is_orthogonal());

	Basis rotation;
	const Vector3 scale = r.scaled_local(Vector3(-2, -3, -4)).decompose_rotation_scale(rotation);
	EXPECT_TRUE(near3(scale, Vector3(2, 3, 4), 1e-5f));
	EXPECT_TRUE(nearb(rotation, r, 1e-5f));
}

TEST(BasisTransforms, SphericalHarmonics) {
	float identity[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
	Basis().rotate_spherical_harmonics(identity);
	for (int i : { 0, 1, 2, 3, 4, 5, 7 }) {
		EXPECT_EQ(identity[i], float(i + 1)) << i;
	}
	EXPECT_NEAR(identity[6], 7.0f, 1e-5f);
	EXPECT_NEAR(identity[8], 9.0f, 1e-5f);

	float band1[9] = { 0, 0, 0, 1, 0, 0, 0, 0, 0 };
	Basis(0, -1, 0, 1, 0, 0, 0, 0, 1).rotate_spherical_harmonics(band1);
	EXPECT_NEAR(band1[1], 1.0f, 1e-6f);
	EXPECT_NEAR(band1[2], 0.0f, 1e-6f);
	EXPECT_NEAR(band1[3], 0.0f, 1e-6f);

	// Rotating forward then back restores band 2.
	float coeffs[9] = { 0.5f, 0.1f, -0.2f, 0.3f, 0.7f, -0.4f, 0.25f, 0.6f, -0.35f };
	float work[9];
	for (int i = 0; i < 9; i++) {
		work[i] = coeffs[i];
	}
	const Basis r = Basis::from_euler(Vector3(0.3f, 1.1f, -0.6f));
	r.rotate_spherical_harmonics(work);
	r.transposed().rotate_spherical_harmonics(work);
	for (int i = 0; i < 9; i++) {
		EXPECT_NEAR(work[i], coeffs[i], 1e-4f) << i;
	}
}
