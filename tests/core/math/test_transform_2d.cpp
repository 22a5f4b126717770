#include "core/math/transform_2d.h"

#include "math_test_helpers.h"

TEST(Transform2D, RotationConstructor) {
	const Transform2D t(float(Math_PI / 2), Vector2(1, 2));
	EXPECT_TRUE(near2(t.columns[0], Vector2(0, 1)));
	EXPECT_TRUE(near2(t.columns[1], Vector2(-1, 0)));
	EXPECT_NEAR(t.get_rotation(), float(Math_PI / 2), 1e-6f);
	EXPECT_TRUE(near2(t.xform(Vector2(1, 0)), Vector2(1, 3)));
	EXPECT_TRUE(near2(t.xform_inv(t.xform(Vector2(3, -4))), Vector2(3, -4), 1e-5f));

	const Transform2D full(0.3f, Vector2(2, 3), 0.2f, Vector2(5, 6));
	EXPECT_NEAR(full.get_rotation(), 0.3f, 1e-6f);
	EXPECT_TRUE(near2(full.get_scale(), Vector2(2, 3), 1e-5f));
	EXPECT_NEAR(full.get_skew(), 0.2f, 1e-5f);
	EXPECT_EQ(full.get_origin(), Vector2(5, 6));
}

TEST(Transform2D, ScaleAndSkew) {
	const Transform2D t(Vector2(2, 0), Vector2(0, -3), Vector2());
	EXPECT_EQ(t.get_scale(), Vector2(2, -3));
	EXPECT_EQ(Transform2D(Vector2(2, 0), Vector2(0, 0), Vector2()).get_scale(), Vector2(2, 0));
	EXPECT_EQ(Transform2D().get_skew(), 0.0f);
	EXPECT_NEAR(Transform2D(Vector2(1, 0), Vector2(1, 1), Vector2()).get_skew(), -float(Math_PI / 4), 1e-6f);

	Transform2D s = Transform2D(0.5f, Vector2(2, 3), 0.0f, Vector2(1, 1));
	s.set_rotation(1.0f);
	EXPECT_NEAR(s.get_rotation(), 1.0f, 1e-6f);
	EXPECT_TRUE(near2(s.get_scale(), Vector2(2, 3), 1e-5f));
	s.set_skew(0.25f);
	EXPECT_NEAR(s.get_skew(), 0.25f, 1e-5f);
	s.set_scale(Vector2(4, 5));
	EXPECT_TRUE(near2(s.get_scale(), Vector2(4, 5), 1e-5f));
	EXPECT_EQ(s.get_origin(), Vector2(1, 1));
}

TEST(Transform2D, Inverses) {
	const Transform2D t(Vector2(2, 0), Vector2(0, 4), Vector2(2, 4));
	const Transform2D a = t.affine_inverse();
	EXPECT_EQ(a.columns[0], Vector2(0.5f, 0));
	EXPECT_EQ(a.columns[1], Vector2(0, 0.25f));
	EXPECT_EQ(a.columns[2], Vector2(-1, -1));
	EXPECT_EQ(t.inverse().columns[2], Vector2(-4, -16));
	const Transform2D r(0.7f, Vector2(3, -2));
	EXPECT_TRUE((r * r.inverse()).is_equal_approx(Transform2D()));
	const Transform2D g(0.7f, Vector2(2, 3), 0.3f, Vector2(3, -2));
	EXPECT_TRUE((g * g.affine_inverse()).is_equal_approx(Transform2D()));
	EXPECT_FALSE(Transform2D(Vector2(1, 1), Vector2(2, 2), Vector2()).affine_inverse().is_finite());
}

TEST(Transform2D, ParentAndLocalOperations) {
	const Transform2D t(Vector2(1, 0), Vector2(0, 1), Vector2(1, 0));
	EXPECT_TRUE(near2(t.rotated(float(Math_PI / 2)).get_origin(), Vector2(0, 1)));
	EXPECT_EQ(t.rotated_local(float(Math_PI / 2)).get_origin(), Vector2(1, 0));
	EXPECT_TRUE(near2(t.rotated_local(float(Math_PI / 2)).columns[0], Vector2(0, 1)));
	EXPECT_EQ(t.scaled(Vector2(2, 3)).get_origin(), Vector2(2, 0));
	EXPECT_EQ(t.scaled_local(Vector2(2, 3)).get_origin(), Vector2(1, 0));
	EXPECT_EQ(t.scaled_local(Vector2(2, 3)).columns[1], Vector2(0, 3));
	const Transform2D rs(float(Math_PI / 2), Vector2(5, 5));
	EXPECT_EQ(rs.translated(Vector2(1, 0)).get_origin(), Vector2(6, 5));
	EXPECT_TRUE(near2(rs.translated_local(Vector2(1, 0)).get_origin(), Vector2(5, 6)));
	EXPECT_EQ(rs.untranslated().get_origin(), Vector2());
	Transform2D m = rs;
	m.translate_local(1, 0);
	EXPECT_TRUE(near2(m.get_origin(), Vector2(5, 6)));
	Transform2D rot = t;
	rot.rotate(float(Math_PI / 2));
	EXPECT_TRUE(near2(rot.get_origin(), Vector2(0, 1)));
}

TEST(Transform2D, ConformalAndOrthonormal) {
	EXPECT_TRUE(Transform2D(0.4f, Vector2(2, 2), 0, Vector2()).is_conformal());
	EXPECT_TRUE(Transform2D(Vector2(0, 1), Vector2(1, 0), Vector2()).is_conformal());
	EXPECT_FALSE(Transform2D(Vector2(1, 0), Vector2(0, 2), Vector2()).is_conformal());
	const Transform2D o = Transform2D(Vector2(2, 0), Vector2(1, 3), Vector2(7, 7)).orthonormalized();
	EXPECT_TRUE(near2(o.columns[0], Vector2(1, 0)));
	EXPECT_TRUE(near2(o.columns[1], Vector2(0, 1)));
	EXPECT_EQ(o.get_origin(), Vector2(7, 7));
}

TEST(Transform2D, InterpolateAndLookAt) {
	const float deg = float(Math_PI / 180);
	const Transform2D a(170 * deg, Vector2()), b(-170 * deg, Vector2());
	const Transform2D mid = a.interpolate_with(b, 0.5f);
	EXPECT_NEAR(Math::abs(mid.get_rotation()), float(Math_PI), 1e-4f);
	const Transform2D s1(0, Vector2(1, 1), 0, Vector2(0, 0)), s2(0, Vector2(3, 5), 0, Vector2(4, 2));
	const Transform2D m2 = s1.interpolate_with(s2, 0.5f);
	EXPECT_TRUE(near2(m2.get_scale(), Vector2(2, 3), 1e-5f));
	EXPECT_TRUE(near2(m2.get_origin(), Vector2(2, 1)));

	const Transform2D look = Transform2D().looking_at(Vector2(0, 5));
	EXPECT_NEAR(look.get_rotation(), float(Math_PI / 2), 1e-6f);
	EXPECT_NEAR(look.columns[0].length(), 1.0f, 1e-6f);
	EXPECT_NEAR(look.columns[1].length(), 1.0f, 1e-6f);
}

TEST(Transform2D, CompositionAndRects) {
	const Transform2D a(0.5f, Vector2(1, 2)), b(0.25f, Vector2(-3, 1));
	const Vector2 p(2, 7);
	EXPECT_TRUE(near2((a * b).xform(p), a.xform(b.xform(p)), 1e-5f));
	Transform2D c = a;
	c *= b;
	EXPECT_EQ(c, a * b);
	const Rect2 r = Transform2D(float(Math_PI / 2), Vector2()).xform(Rect2(0, 0, 2, 1));
	EXPECT_TRUE(near2(r.position, Vector2(-1, 0)));
	EXPECT_TRUE(near2(r.size, Vector2(1, 2)));
	EXPECT_EQ(Transform2D(Vector2(2, 0), Vector2(0, 2), Vector2(1, 1)).basis_xform_inv(Vector2(1, 1)), Vector2(2, 2));
	EXPECT_FLOAT_EQ(Transform2D(Vector2(2, 1), Vector2(1, 3), Vector2()).determinant(), 5.0f);
}

TEST(Transform2D, TextForm) {
	EXPECT_EQ(to_std(String(Transform2D())), "[X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)]");
}
