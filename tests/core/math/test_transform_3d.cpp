#include "core/math/transform_3d.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

TEST(Transform3D, Inverses) {
	const Transform3D t(Basis::from_scale(Vector3(2, 2, 2)), Vector3(2, 0, 0));
	const Transform3D a = t.affine_inverse();
	EXPECT_EQ(a.basis, Basis::from_scale(Vector3(0.5f, 0.5f, 0.5f)));
	EXPECT_EQ(a.origin, Vector3(-1, 0, 0));
	EXPECT_EQ(t.inverse().origin, Vector3(-4, 0, 0));
	const Transform3D g(Basis(Vector3(1, 2, 3).normalized(), 0.8f).scaled(Vector3(1, 2, 3)), Vector3(4, -5, 6));
	EXPECT_TRUE((g * g.affine_inverse()).is_equal_approx(Transform3D()));
	const Vector3 p(0.5f, 7, -2);
	EXPECT_TRUE(near3(g.affine_inverse().xform(g.xform(p)), p, 1e-4f));
	const Transform3D r(Basis(Vector3(0, 1, 0), 0.3f), Vector3(1, 2, 3));
	EXPECT_TRUE(near3(r.xform_inv(r.xform(p)), p, 1e-5f));
}

TEST(Transform3D, RotateScaleTranslate) {
	const Transform3D t(Basis(), Vector3(1, 0, 0));
	EXPECT_TRUE(near3(t.rotated(Vector3(0, 1, 0), float(Math_PI / 2)).origin, Vector3(0, 0, -1)));
	EXPECT_EQ(t.rotated_local(Vector3(0, 1, 0), float(Math_PI / 2)).origin, Vector3(1, 0, 0));
	EXPECT_EQ(t.scaled(Vector3(2, 2, 2)).origin, Vector3(2, 0, 0));
	EXPECT_EQ(t.scaled_local(Vector3(2, 2, 2)).origin, Vector3(1, 0, 0));
	EXPECT_EQ(t.scaled_local(Vector3(2, 3, 4)).basis, Basis::from_scale(Vector3(2, 3, 4)));

	const Transform3D turned(Basis(Vector3(0, 0, 1), float(Math_PI / 2)), Vector3(1, 1, 1));
	EXPECT_EQ(turned.translated(Vector3(1, 0, 0)).origin, Vector3(2, 1, 1));
	EXPECT_TRUE(near3(turned.translated_local(Vector3(1, 0, 0)).origin, Vector3(1, 2, 1)));
	Transform3D m = turned;
	m.translate_local(1, 0, 0);
	EXPECT_TRUE(near3(m.origin, Vector3(1, 2, 1)));
	Transform3D rb = turned;
	rb.rotate_basis(Vector3(0, 0, 1), float(-Math_PI / 2));
	EXPECT_TRUE(nearb(rb.basis, Basis()));
	EXPECT_EQ(rb.origin, Vector3(1, 1, 1));
	Transform3D sb = turned;
	sb.scale_basis(Vector3(2, 2, 2));
	EXPECT_EQ(sb.origin, Vector3(1, 1, 1));
}

TEST(Transform3D, LookingAt) {
	ErrorCapture cap;
	const Transform3D t(Basis(), Vector3(1, 2, 3));
	const Transform3D look = t.looking_at(Vector3(1, 2, 2));
	EXPECT_TRUE(nearb(look.basis, Basis()));
	EXPECT_EQ(look.origin, Vector3(1, 2, 3));
	const Transform3D front = t.looking_at(Vector3(1, 2, 2), Vector3(0, 1, 0), true);
	EXPECT_TRUE(nearb(front.basis, Basis(Vector3(0, 1, 0), float(Math_PI))));
	Transform3D s;
	s.set_look_at(Vector3(0, 0, 5), Vector3(0, 0, 0));
	EXPECT_EQ(s.origin, Vector3(0, 0, 5));
	EXPECT_TRUE(nearb(s.basis, Basis()));
	EXPECT_TRUE(cap.empty());
}

TEST(Transform3D, InterpolateWith) {
	const Transform3D a(Basis(Vector3(0, 1, 0), float(Math_PI / 2)), Vector3(0, 0, 0));
	const Transform3D b(Basis().scaled(Vector3(3, 3, 3)), Vector3(2, 4, 6));
	const Transform3D at0 = a.interpolate_with(b, 0);
	EXPECT_TRUE(at0.is_equal_approx(a));
	EXPECT_TRUE(a.interpolate_with(b, 1).is_equal_approx(b));
	const Transform3D mid = Transform3D(Basis(Vector3(0, 1, 0), float(Math_PI / 2)), Vector3()).interpolate_with(Transform3D(Basis::from_scale(Vector3(3, 3, 3))), 0.5f);
	EXPECT_TRUE(nearb(mid.basis, Basis(Vector3(0, 1, 0), float(Math_PI / 4)).scaled(Vector3(2, 2, 2)), 1e-5f));
	EXPECT_TRUE(near3(a.interpolate_with(b, 0.5f).origin, Vector3(1, 2, 3)));
}

TEST(Transform3D, OrthoAndComposition) {
	const Transform3D t(Basis::from_columns(Vector3(2, 0, 0), Vector3(1, 3, 0), Vector3(0, 0, 4)), Vector3(5, 5, 5));
	EXPECT_TRUE(t.orthonormalized().basis.is_orthonormal());
	EXPECT_EQ(t.orthonormalized().origin, Vector3(5, 5, 5));
	EXPECT_TRUE(t.orthogonalized().basis.is_orthogonal());
	const Transform3D a(Basis(Vector3(1, 0, 0), 0.4f), Vector3(1, 2, 3)), b(Basis(Vector3(0, 0, 1), -0.9f), Vector3(-3, 1, 0));
	const Vector3 p(2, -1, 4);
	EXPECT_TRUE(near3((a * b).xform(p), a.xform(b.xform(p)), 1e-5f));
	Transform3D c = a;
	c *= b;
	EXPECT_EQ(c, a * b);
	EXPECT_TRUE(Transform3D(Basis(), Vector3(NAN, 0, 0)).is_same(Transform3D(Basis(), Vector3(NAN, 0, 0))));
	EXPECT_FALSE(Transform3D(Basis(), Vector3(INFINITY, 0, 0)).is_finite());
}

TEST(Transform3D, PlanesAndBoxes) {
	const Transform3D t(Basis(Vector3(0, 0, 1), float(Math_PI / 2)), Vector3(0, 0, 5));
	const Plane p = t.xform(Plane(1, 0, 0, 2));
	EXPECT_TRUE(near3(p.normal, Vector3(0, 1, 0)));
	EXPECT_NEAR(p.d, 2.0f, 1e-5f);
	const AABB box = t.xform(AABB(Vector3(0, 0, 0), Vector3(1, 2, 3)));
	EXPECT_TRUE(near3(box.position, Vector3(-2, 0, 5), 1e-5f));
	EXPECT_TRUE(near3(box.size, Vector3(2, 1, 3), 1e-5f));
}

TEST(Transform3D, TextForm) {
	EXPECT_EQ(to_std(String(Transform3D())), "[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (0.0, 0.0, 0.0)]");
}
