#include "core/math/plane.h"

#include "math_test_helpers.h"

TEST(Plane, Normalize) {
	EXPECT_EQ(Plane(0, 0, 2, 4).normalized(), Plane(0, 0, 1, 2));
	EXPECT_EQ(Plane(0, 0, 0, 5).normalized(), Plane(0, 0, 0, 0));
	Plane p(3, 0, 4, 10);
	p.set_normal(Vector3(0, 1, 0));
	EXPECT_EQ(p.d, 10.0f);
}

TEST(Plane, IntersectThree) {
	Vector3 out(9, 9, 9);
	ASSERT_TRUE(Plane(1, 0, 0, 1).intersect_3(Plane(0, 1, 0, 2), Plane(0, 0, 1, 3), &out));
	EXPECT_TRUE(near3(out, Vector3(1, 2, 3)));
	EXPECT_TRUE(Plane(1, 0, 0, 1).intersect_3(Plane(0, 1, 0, 2), Plane(0, 0, 1, 3)));
	out = Vector3(9, 9, 9);
	EXPECT_FALSE(Plane(1, 0, 0, 1).intersect_3(Plane(1, 0, 0, 2), Plane(0, 0, 1, 3), &out));
	EXPECT_EQ(out, Vector3(9, 9, 9));
	EXPECT_FALSE(Plane(0, 0, 0, 1).intersect_3(Plane(0, 1, 0, 2), Plane(0, 0, 1, 3), &out));
}

TEST(Plane, RayAndSegment) {
	const Plane z0(0, 0, 1, 0);
	Vector3 out(7, 7, 7);
	ASSERT_TRUE(z0.intersects_ray(Vector3(0, 0, 5), Vector3(0, 0, -1), &out));
	EXPECT_EQ(out, Vector3(0, 0, 0));
	out = Vector3(7, 7, 7);
	EXPECT_FALSE(z0.intersects_ray(Vector3(0, 0, 5), Vector3(0, 0, 1), &out));
	EXPECT_FALSE(z0.intersects_ray(Vector3(0, 0, 5), Vector3(1, 0, 0), &out));
	EXPECT_EQ(out, Vector3(7, 7, 7));
	// A hit just behind the start, within the tolerance, still counts.
	EXPECT_TRUE(z0.intersects_ray(Vector3(0, 0, -0.000005f), Vector3(0, 0, 1), &out));

	ASSERT_TRUE(z0.intersects_segment(Vector3(0, 0, 1), Vector3(0, 0, -1), &out));
	EXPECT_EQ(out, Vector3(0, 0, 0));
	EXPECT_FALSE(z0.intersects_segment(Vector3(0, 0, 2), Vector3(0, 0, 1), &out));
	ASSERT_TRUE(z0.intersects_segment(Vector3(1, 1, 2), Vector3(1, 1, 0), &out));
	EXPECT_EQ(out, Vector3(1, 1, 0));
	EXPECT_FALSE(z0.intersects_segment(Vector3(0, 0, 1), Vector3(1, 0, 1), &out));
}

TEST(Plane, PointQueries) {
	const Plane p(0, 1, 0, 2);
	EXPECT_TRUE(p.has_point(Vector3(5, 2, 5), 0));
	EXPECT_FALSE(p.has_point(Vector3(5, 2.000001f, 5), 0));
	EXPECT_TRUE(p.has_point(Vector3(5, 2.000001f, 5)));
	EXPECT_FALSE(p.is_point_over(Vector3(0, 2, 0)));
	EXPECT_TRUE(p.is_point_over(Vector3(0, 3, 0)));
	EXPECT_EQ(p.distance_to(Vector3(0, -1, 0)), -3.0f);
	EXPECT_EQ(p.project(Vector3(1, 5, 1)), Vector3(1, 2, 1));
	EXPECT_EQ(p.get_center(), Vector3(0, 2, 0));
	EXPECT_EQ(Plane(1, 0, 0, 0).get_any_perpendicular(), Vector3(0, 1, 0));
	EXPECT_EQ(Plane(0, 0, 1, 0).get_any_perpendicular(), Vector3(1, 0, 0));
}

TEST(Plane, Comparisons) {
	const Plane a(0, 1, 0, 2), b(0, -1, 0, -2);
	EXPECT_TRUE(a.is_equal_approx_any_side(b));
	EXPECT_FALSE(a.is_equal_approx(b));
	EXPECT_TRUE(Plane(NAN, 0, 0, 1).is_same(Plane(NAN, 0, 0, 1)));
	EXPECT_FALSE(Plane(NAN, 0, 0, 1).is_finite());
	EXPECT_EQ(Plane(Vector3(0, 0, 1), Vector3(5, 5, 3)).d, 3.0f);
}

TEST(Plane, TextForm) {
	EXPECT_EQ(to_std(String(Plane(0, 1, 0, 2))), "[N: (0.0, 1.0, 0.0), D: 2]");
	EXPECT_EQ(to_std(String(Plane(0, 1, 0, 2.5f))), "[N: (0.0, 1.0, 0.0), D: 2.5]");
}
