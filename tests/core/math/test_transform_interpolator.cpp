#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/transform_interpolator.h"

#include "math_test_helpers.h"

using TI = TransformInterpolator;

TEST(TransformInterpolator, MethodSelection) {
	const Basis r0;
	const Basis r90(Vector3(0, 1, 0), float(Math_PI / 2));
	EXPECT_EQ(TI::select_method(r90, r90), TI::METHOD_LERP);
	EXPECT_EQ(TI::select_method(r0, r90), TI::METHOD_SLERP);
	EXPECT_EQ(TI::select_method(r0.scaled(Vector3(2, 2, 2)), r90.scaled(Vector3(2, 2, 2))), TI::METHOD_SCALED_SLERP);
	EXPECT_EQ(TI::select_method(r0, Basis::from_scale(Vector3(-1, 1, 1))), TI::METHOD_LERP);
	EXPECT_EQ(TI::select_method(Basis::from_scale(Vector3(-1, 1, 1)), r90), TI::METHOD_LERP);
	EXPECT_EQ(TI::select_method(r0, Basis::from_columns(Vector3(1, 0, 0), Vector3(), Vector3(0, 0, 1))), TI::METHOD_LERP);
	// The method is the current basis's: the previous one needing normalisation does not matter.
	EXPECT_EQ(TI::select_method(r0.scaled(Vector3(2, 2, 2)), r90), TI::METHOD_SLERP);
	// Strong shear.
	EXPECT_EQ(TI::select_method(r0, Basis(1, 0.5f, 0, 0, 1, 0, 0, 0, 1)), TI::METHOD_LERP);
}

TEST(TransformInterpolator, Interpolation) {
	const Basis r0;
	const Basis r90(Vector3(0, 1, 0), float(Math_PI / 2));
	Basis out;
	TI::interpolate_basis(r0, r90, out, 0.5f);
	EXPECT_TRUE(nearb(out, Basis(Vector3(0, 1, 0), float(Math_PI / 4)), 1e-5f));

	TI::interpolate_basis(r0.scaled(Vector3(2, 2, 2)), r90.scaled(Vector3(2, 2, 2)), out, 0.5f);
	EXPECT_TRUE(nearb(out, Basis(Vector3(0, 1, 0), float(Math_PI / 4)).scaled(Vector3(2, 2, 2)), 1e-5f));

	TI::interpolate_basis(r90, r90, out, 0.3f);
	EXPECT_TRUE(nearb(out, r90, 1e-6f));

	// Two collapsed bases: a null row gets the guard value on its diagonal.
	const Basis flat = Basis::from_scale(Vector3(1, 0, 1));
	TI::interpolate_basis(flat, flat, out, 0.5f);
	EXPECT_EQ(out.rows[1], Vector3(0, 0.0001f, 0));
	EXPECT_EQ(out.rows[0], Vector3(1, 0, 0));

	Transform3D t_out;
	TI::interpolate_transform_3d(Transform3D(r0, Vector3(0, 0, 0)), Transform3D(r90, Vector3(2, 4, 6)), t_out, 0.5f);
	EXPECT_EQ(t_out.origin, Vector3(1, 2, 3));
	EXPECT_TRUE(nearb(t_out.basis, Basis(Vector3(0, 1, 0), float(Math_PI / 4)), 1e-5f));
	TI::interpolate_transform_3d_with_method(Transform3D(r0, Vector3()), Transform3D(r90, Vector3(2, 4, 6)), t_out, 0.5f, TI::METHOD_LERP);
	EXPECT_TRUE(nearb(t_out.basis, r0.lerp(r90, 0.5f)));
}

TEST(TransformInterpolator, Interpolate2D) {
	const Transform2D a(0.2f, Vector2(0, 0)), b(0.6f, Vector2(4, 2));
	Transform2D out;
	TI::interpolate_transform_2d(a, b, out, 0.5f);
	EXPECT_TRUE(out.is_equal_approx(a.interpolate_with(b, 0.5f)));

	const Transform2D mirrored(Vector2(1, 0), Vector2(0, -1), Vector2(4, 2));
	TI::interpolate_transform_2d(Transform2D(), mirrored, out, 0.25f);
	EXPECT_EQ(out.columns[0], mirrored.columns[0]);
	EXPECT_EQ(out.columns[1], mirrored.columns[1]);
	EXPECT_EQ(out.columns[2], Vector2(1, 0.5f));
}

TEST(TransformInterpolator, BuildingBlocks) {
	EXPECT_EQ(TI::quaternion_from_basis_raw(Basis()), Quaternion(0, 0, 0, 1));
	EXPECT_EQ(TI::quaternion_from_basis_raw(Basis::from_scale(Vector3(1, -1, -1))), Quaternion(1, 0, 0, 0));

	Vector3 v(0, 3, 4);
	EXPECT_EQ(TI::normalize_with_length(v), 5.0f);
	EXPECT_EQ(v, Vector3(0, 0.6f, 0.8f));
	Vector3 zero;
	EXPECT_EQ(TI::normalize_with_length(zero), 0.0f);
	EXPECT_EQ(zero, Vector3());

	Basis b = Basis::from_columns(Vector3(2, 0, 0), Vector3(0, 3, 0), Vector3(0, 0, 4));
	EXPECT_EQ(TI::orthonormalize_columns(b), Vector3(2, 3, 4));
	EXPECT_EQ(b, Basis());

	EXPECT_TRUE(TI::is_orthonormal_within(Basis(Vector3(1, 0, 0), 0.3f), 0.01f));
	EXPECT_FALSE(TI::is_orthonormal_within(Basis::from_scale(Vector3(1.1f, 1, 1)), 0.01f));

	const Transform3D t(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 20, 30));
	EXPECT_EQ(TI::transform_checksum(t), (60.0f - 6.0f) + 15.0f - 24.0f);

	EXPECT_TRUE(TI::is_rotation_any_scale(Basis(Vector3(0, 0, 1), 0.4f).scaled_local(Vector3(2, 3, 4))));
	EXPECT_FALSE(TI::is_rotation_any_scale(Basis::from_scale(Vector3(-1, 1, 1))));
	EXPECT_FALSE(TI::is_rotation_any_scale(Basis(1, 0.5f, 0, 0, 1, 0, 0, 0, 1)));

	const Quaternion q(Vector3(0, 1, 0), 0.6f);
	EXPECT_TRUE(nearq(TI::slerp_quaternions_raw(q, -q, 0.4f), q, 1e-6f));
	Basis unit = Basis(Vector3(0, 1, 0), 0.5f);
	Quaternion qq;
	EXPECT_EQ(TI::classify_basis(unit, true, qq), TI::METHOD_SCALED_SLERP);
	Basis unit2 = Basis(Vector3(0, 1, 0), 0.5f);
	EXPECT_EQ(TI::classify_basis(unit2, false, qq), TI::METHOD_SLERP);
	EXPECT_TRUE(nearq(qq, Quaternion(Vector3(0, 1, 0), 0.5f)));
}
