#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/rect2.h"
#include "core/math/transform_3d.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <cmath>

TEST(Projection, IdentityTextForm) {
	EXPECT_EQ(to_std(String(Projection())), "[X: (1.0, 0.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0, 0.0), Z: (0.0, 0.0, 1.0, 0.0), W: (0.0, 0.0, 0.0, 1.0)]");
}

TEST(Projection, Perspective) {
	const Projection p = Projection::create_perspective(90, 1, 1, 100, false);
	EXPECT_NEAR(p.m(0), 1.0f, 1e-6f);
	EXPECT_NEAR(p.m(5), 1.0f, 1e-6f);
	EXPECT_FLOAT_EQ(p.m(10), -101.0f / 99.0f);
	EXPECT_EQ(p.m(11), -1.0f);
	EXPECT_FLOAT_EQ(p.m(14), -200.0f / 99.0f);
	EXPECT_EQ(p.m(15), 0.0f);
	EXPECT_NEAR(p.get_z_near(), 1.0f, 1e-5f);
	EXPECT_NEAR(p.get_z_far(), 100.0f, 1e-3f);
	EXPECT_NEAR(p.get_fov(), 90.0f, 1e-4f);
	EXPECT_FLOAT_EQ(p.get_aspect(), 1.0f);
	EXPECT_FALSE(p.is_orthogonal());
	EXPECT_TRUE(near2(p.get_viewport_half_extents(), Vector2(1, 1), 1e-5f));
	EXPECT_TRUE(near2(p.get_far_plane_half_extents(), Vector2(100, 100), 1e-2f));

	ErrorCapture cap;
	EXPECT_EQ(Projection::create_perspective(90, 1, 5, 5), Projection());
	EXPECT_EQ(Projection::create_perspective(90, 0, 1, 5), Projection());
	EXPECT_TRUE(cap.empty());

	const Projection h = Projection::create_perspective(60, 2, 1, 10, true);
	const float expected_vfov = float(2.0 * atan(0.5 * tan(30.0 * Math_PI / 180.0)) * 180.0 / Math_PI);
	EXPECT_NEAR(expected_vfov, 32.2f, 0.1f);
	const Projection v = Projection::create_perspective(expected_vfov, 2, 1, 10);
	EXPECT_NEAR(h.m(0), v.m(0), 1e-5f);
	EXPECT_NEAR(h.m(5), v.m(5), 1e-5f);
	EXPECT_NEAR(Projection::get_fovy(90, 1), 90.0f, 1e-4f);
}

TEST(Projection, FrustumChecks) {
	ErrorCapture cap;
	EXPECT_EQ(Projection::create_frustum(1, -1, -1, 1, 1, 10), Projection());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "set_frustum");
	EXPECT_EQ(cap.last().error, "Condition \"p_right <= p_left\" is true.");
	EXPECT_EQ(Projection::create_frustum(1, 1, -1, 1, 1, 10), Projection());
	EXPECT_EQ(cap.last().error, "Condition \"p_right <= p_left\" is true.");
	(void)Projection::create_frustum(-1, 1, 1, -1, 1, 10);
	EXPECT_EQ(cap.last().error, "Condition \"p_top <= p_bottom\" is true.");
	(void)Projection::create_frustum(-1, 1, -1, 1, 10, 1);
	EXPECT_EQ(cap.last().error, "Condition \"p_far <= p_near\" is true.");
	EXPECT_EQ(cap.count(), 4u);

	const Projection f = Projection::create_frustum(-1, 1, -1, 1, 1, 100);
	EXPECT_TRUE(near4(f.columns[0], Projection::create_perspective(90, 1, 1, 100).columns[0], 1e-6f));
	EXPECT_NEAR(f.get_fov(), 90.0f, 1e-4f);
	const Projection off = Projection::create_frustum_aspect(2, 1, Vector2(0.5f, 0), 1, 100);
	EXPECT_NE(off.m(8), 0.0f);
	EXPECT_NEAR(off.get_fov(), float((atan(1.5) + atan(0.5)) * 180 / Math_PI), 1e-3f);
}

TEST(Projection, Orthogonal) {
	const Projection o = Projection::create_orthogonal(-1, 1, -1, 1, -1, 1);
	Projection expected;
	expected.m(10) = -1;
	EXPECT_EQ(o, expected);
	EXPECT_TRUE(o.is_orthogonal());
	EXPECT_EQ(o.get_lod_multiplier(), 2.0f);
	const Projection oa = Projection::create_orthogonal_aspect(4, 2, 1, 10, false);
	EXPECT_FLOAT_EQ(oa.m(0), 2.0f / 8.0f);
	EXPECT_FLOAT_EQ(oa.m(5), 2.0f / 4.0f);
	const Projection oh = Projection::create_orthogonal_aspect(4, 2, 1, 10, true);
	EXPECT_FLOAT_EQ(oh.m(0), 2.0f / 4.0f);
	EXPECT_FLOAT_EQ(oh.m(5), 2.0f / 2.0f);
	Projection ppm;
	ppm.m(0) = 0.1f;
	EXPECT_EQ(ppm.get_pixels_per_meter(1024), 51);
}

TEST(Projection, Planes) {
	EXPECT_EQ(Projection().get_projection_plane(Projection::Planes(6)), Plane());
	const Plane near = Projection().get_projection_plane(Projection::PLANE_NEAR);
	EXPECT_TRUE(near3(near.normal, Vector3(0, 0, -1)));
	EXPECT_FLOAT_EQ(near.d, 1.0f);
	const Vector<Plane> planes = Projection::create_perspective(90, 1, 1, 100).get_projection_planes(Transform3D(Basis(), Vector3(0, 0, 5)));
	ASSERT_EQ(planes.size(), 6);
	// Normals point out of the frustum; the camera sits at z = 5 looking down -z.
	EXPECT_TRUE(near3(planes[0].normal, Vector3(0, 0, 1)));
	EXPECT_NEAR(planes[0].d, 4.0f, 1e-4f);
	EXPECT_TRUE(near3(planes[1].normal, Vector3(0, 0, -1)));
	EXPECT_NEAR(planes[1].d, 95.0f, 1e-2f);
	EXPECT_TRUE(near3(planes[2].normal, Vector3(-1, 0, 1).normalized()));
	EXPECT_TRUE(near3(planes[3].normal, Vector3(0, 1, 1).normalized()));
}

TEST(Projection, Endpoints) {
	Vector3 pts[8];
	ASSERT_TRUE(Projection().get_endpoints(Transform3D(), pts));
	const Vector3 expected[8] = {
		Vector3(-1, 1, 1), Vector3(-1, -1, 1), Vector3(1, 1, 1), Vector3(1, -1, 1),
		Vector3(-1, 1, -1), Vector3(-1, -1, -1), Vector3(1, 1, -1), Vector3(1, -1, -1),
	};
	for (int i = 0; i < 8; i++) {
		EXPECT_TRUE(near3(pts[i], expected[i])) << i;
	}
	Projection degenerate;
	degenerate.set_zero();
	ErrorCapture cap;
	EXPECT_FALSE(degenerate.get_endpoints(Transform3D(), pts));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "get_endpoints");
	EXPECT_EQ(cap.last().error, "Condition \"!res\" is true. Returning: false");
}

TEST(Projection, Inverse) {
	Projection zero;
	zero.set_zero();
	{
		ErrorCapture cap;
		EXPECT_EQ(zero.inverse(), zero);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "invert");
		EXPECT_EQ(cap.last().error, "Condition \"0.0 == r0[0]\" is true.");
	}
	Projection rank;
	rank.m(15) = 0; // last column zero except... first three regular, w row/column empty
	{
		ErrorCapture cap;
		EXPECT_EQ(rank.inverse(), rank);
		EXPECT_EQ(cap.last().error, "Condition \"0.0 == r3[3]\" is true.");
	}
	// A zero diagonal element of an otherwise diagonal matrix leaves no pivot
	// for its column: each column has its own report, the matrix is kept.
	const char *pivot_checks[4] = { "Condition \"0.0 == r0[0]\" is true.", "Condition \"0.0 == r1[1]\" is true.",
		"Condition \"0.0 == r2[2]\" is true.", "Condition \"0.0 == r3[3]\" is true." };
	for (int c = 0; c < 4; c++) {
		Projection singular;
		singular.set_diagonal_scale(Vector3(2, 3, 4));
		singular.columns[c][c] = 0;
		ErrorCapture cap;
		EXPECT_TRUE(singular.inverse().is_same(singular)) << c;
		ASSERT_EQ(cap.count(), 1u) << c;
		EXPECT_EQ(cap.last().function, "invert");
		EXPECT_EQ(cap.last().error, pivot_checks[c]) << c;
	}
	Projection pivot(Vector4(0, 0, 0, 2), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(3, 0, 0, 1));
	const Projection inv = pivot.inverse();
	const Projection prod = pivot * inv;
	for (int i = 0; i < 4; i++) {
		EXPECT_TRUE(near4(prod.columns[i], Projection().columns[i], 1e-6f)) << i;
	}
	const Projection p = Projection::create_perspective(70, 1.5f, 0.1f, 50);
	const Projection pp = p * p.inverse();
	for (int i = 0; i < 4; i++) {
		EXPECT_TRUE(near4(pp.columns[i], Projection().columns[i], 1e-5f)) << i;
	}
	EXPECT_NEAR(pivot.determinant(), -6.0f, 1e-6f);
	EXPECT_NEAR(Projection().determinant(), 1.0f, 0);
}

TEST(Projection, FixedMatricesAndModifiers) {
	Projection d;
	d.set_depth_correction(false, false, false);
	EXPECT_EQ(d, Projection());
	d.set_depth_correction(true, true, true);
	EXPECT_EQ(d.m(5), -1.0f);
	EXPECT_EQ(d.m(10), -0.5f);
	EXPECT_EQ(d.m(14), 0.5f);
	EXPECT_EQ(Projection::create_depth_correction(false).m(10), -0.5f);

	const Projection p = Projection::create_perspective(70, 1.5f, 0.1f, 50);
	EXPECT_EQ(p.flipped_y().flipped_y(), p);
	const Projection j = p.jitter_offseted(Vector2(0.5f, -0.5f));
	for (int i = 0; i < 16; i++) {
		if (i == 12) {
			EXPECT_EQ(j.m(i), p.m(i) + 0.5f);
		} else if (i == 13) {
			EXPECT_EQ(j.m(i), p.m(i) - 0.5f);
		} else {
			EXPECT_EQ(j.m(i), p.m(i)) << i;
		}
	}
	const Projection adj = p.perspective_znear_adjusted(1.0f);
	EXPECT_NEAR(adj.get_z_near(), 1.0f, 1e-4f);
	EXPECT_NEAR(adj.get_z_far(), 50.0f, 1e-2f);

	Projection bias;
	bias.set_light_bias();
	EXPECT_TRUE(near4(bias.xform(Vector4(-1, 1, -1, 1)), Vector4(0, 1, 0, 1)));
	const Projection atlas = Projection::create_light_atlas_rect(Rect2(0.25f, 0.5f, 0.5f, 0.25f));
	EXPECT_TRUE(near4(atlas.xform(Vector4(1, 1, 0, 1)), Vector4(0.75f, 0.75f, 0, 1)));
	const Projection fit = Projection::create_fit_aabb(AABB(Vector3(0, 0, 0), Vector3(2, 4, 8)));
	EXPECT_TRUE(near4(fit.xform(Vector4(2, 4, 8, 1)), Vector4(1, 1, 1, 1)));
	EXPECT_TRUE(near4(fit.xform(Vector4(0, 0, 0, 1)), Vector4(-1, -1, -1, 1)));
	Projection ds;
	ds.set_diagonal_scale(Vector3(2, 3, 4));
	EXPECT_EQ(ds.xform(Vector4(1, 1, 1, 1)), Vector4(2, 3, 4, 1));
	EXPECT_EQ(ds.xform_inv(Vector4(1, 1, 1, 1)), Vector4(2, 3, 4, 1));
}

TEST(Projection, StereoAndHmd) {
	const Projection mono = Projection::create_frustum(-1, 1, -1, 1, 1, 10);
	const Projection centre = Projection::create_perspective_hmd(90, 1, 1, 10, false, 0, 0.1f, 5);
	EXPECT_TRUE(near4(centre.columns[3], mono.columns[3], 1e-6f));
	EXPECT_TRUE(near4(centre.columns[0], mono.columns[0], 1e-6f));
	const Projection left = Projection::create_perspective_hmd(90, 1, 1, 10, false, 1, 0.1f, 5);
	const Projection right = Projection::create_perspective_hmd(90, 1, 1, 10, false, 2, 0.1f, 5);
	EXPECT_NEAR(left.m(8), -right.m(8), 1e-6f);
	EXPECT_NEAR(left.m(12), -right.m(12), 1e-6f);
	EXPECT_NE(left.m(12), 0.0f);
	// The translation is columns[0] * t with t = +-eye_distance / 2.
	EXPECT_NEAR(left.m(12), left.m(0) * 0.05f, 1e-6f);

	Projection hmd = Projection::create_perspective(60, 1, 1, 10);
	const Projection before = hmd;
	hmd.set_for_hmd(3, 1, 0.064f, 0.14f, 0.04f, 1.5f, 0.1f, 100);
	EXPECT_EQ(hmd, before);
	const Projection l = Projection::create_for_hmd(1, 1, 0.064f, 0.14f, 0.04f, 1.5f, 0.1f, 100);
	const Projection r = Projection::create_for_hmd(2, 1, 0.064f, 0.14f, 0.04f, 1.5f, 0.1f, 100);
	EXPECT_NEAR(l.m(8), -r.m(8), 1e-6f);
	EXPECT_NE(l, Projection());
}

TEST(Projection, StereoEyesLookFromEitherSide) {
	// fov 90, aspect 1, near 1: xmax = ymax = 1; the frustum shift is
	// eye_distance / 2 * near / convergence = 0.01.
	const Projection left = Projection::create_perspective_hmd(90, 1, 1, 10, false, 1, 0.1f, 5);
	const Projection right = Projection::create_perspective_hmd(90, 1, 1, 10, false, 2, 0.1f, 5);
	// Eye 1 (left): frustum from -0.99 to 1.01, model moved by +0.05.
	EXPECT_NEAR(left.m(0), 1.0f, 1e-6f);
	EXPECT_NEAR(left.m(8), 0.01f, 1e-6f);
	EXPECT_NEAR(left.m(12), 0.05f, 1e-6f);
	// Eye 2 (right): the mirror image.
	EXPECT_NEAR(right.m(8), -0.01f, 1e-6f);
	EXPECT_NEAR(right.m(12), -0.05f, 1e-6f);
	// Only the x translation is added: w and the other columns are untouched.
	EXPECT_EQ(left.m(13), 0.0f);
	EXPECT_EQ(left.m(15), 0.0f);
	EXPECT_EQ(left.m(11), -1.0f);
}

TEST(Projection, HmdEyeFrusta) {
	// inner = 0.8, outer = 0.95, vert = 0.875 at the lens; oversampling 1.5
	// adds 0.4375 to inner and outer and scales vert to 1.3125.
	const Projection l = Projection::create_for_hmd(1, 1, 0.064f, 0.14f, 0.04f, 1.5f, 0.1f, 100);
	const Projection r = Projection::create_for_hmd(2, 1, 0.064f, 0.14f, 0.04f, 1.5f, 0.1f, 100);
	EXPECT_NEAR(l.m(0), 2.0f / 2.625f, 1e-5f);
	EXPECT_NEAR(l.m(5), 2.0f / 2.625f, 1e-5f);
	// The left eye's frustum reaches further out to the left.
	EXPECT_NEAR(l.m(8), (1.2375f - 1.3875f) / 2.625f, 1e-5f);
	EXPECT_NEAR(r.m(8), (1.3875f - 1.2375f) / 2.625f, 1e-5f);
	EXPECT_EQ(l.m(9), 0.0f);
	EXPECT_NEAR(l.get_z_near(), 0.1f, 1e-5f);
	// A taller display aspect narrows the vertical extent.
	const Projection wide = Projection::create_for_hmd(1, 2, 0.064f, 0.14f, 0.04f, 1.5f, 0.1f, 100);
	EXPECT_NEAR(wide.m(5), 2.0f * l.m(5), 1e-5f);
}

TEST(Projection, TransformConversions) {
	const Transform3D t(Basis(Vector3(0, 1, 0), 0.5f).scaled(Vector3(1, 2, 3)), Vector3(4, 5, 6));
	const Projection p(t);
	EXPECT_EQ(p.columns[3], Vector4(4, 5, 6, 1));
	EXPECT_EQ(p.columns[0].w, 0.0f);
	const Transform3D back = p;
	EXPECT_EQ(back, t);
	const Vector3 v(1, 2, 3);
	const Vector4 pv = p.xform(Vector4(v.x, v.y, v.z, 1));
	EXPECT_TRUE(near3(Vector3(pv.x, pv.y, pv.z), t.xform(v), 1e-5f));
	EXPECT_TRUE(Projection().is_same(Projection()));
}
