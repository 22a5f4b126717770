#include "core/math/face3.h"

#include "core/string/ustring.h"
#include "math_test_helpers.h"
#include "test_support/error_capture.h"

TEST(Face3, DegenerateAndArea) {
	EXPECT_TRUE(Face3(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(1, 1, 1)).is_degenerate());
	EXPECT_TRUE(Face3(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)).is_degenerate());
	const Face3 f(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 2, 0));
	EXPECT_FALSE(f.is_degenerate());
	EXPECT_FLOAT_EQ(f.get_area(), 2.0f);
}

TEST(Face3, PlaneOrientation) {
	const Face3 f(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
	EXPECT_TRUE(near3(f.get_plane(COUNTERCLOCKWISE).normal, Vector3(0, 0, 1)));
	EXPECT_TRUE(near3(f.get_plane(CLOCKWISE).normal, Vector3(0, 0, -1)));
	const Face3 flat(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 0));
	EXPECT_EQ(flat.get_plane().normal, Vector3());
}

TEST(Face3, SplitByPlaneCases) {
	ErrorCapture errors;
	const Plane z0(Vector3(0, 0, 1), 0);
	Face3 out[3];
	bool over[3];

	// A above, B and C below: three triangles, one above and two below.
	const Vector3 A(0, 0, 1), B(1, 0, -1), C(-1, 0, -1);
	ASSERT_EQ(Face3(A, B, C).split_by_plane(z0, out, over), 3);
	const Vector3 x01(0.5f, 0, 0), x20(-0.5f, 0, 0);
	EXPECT_TRUE(over[0]);
	EXPECT_FALSE(over[1]);
	EXPECT_FALSE(over[2]);
	EXPECT_TRUE(near3(out[0].vertex[0], A) && near3(out[0].vertex[1], x01) && near3(out[0].vertex[2], x20));
	EXPECT_TRUE(near3(out[1].vertex[0], x01) && near3(out[1].vertex[1], B) && near3(out[1].vertex[2], C));
	EXPECT_TRUE(near3(out[2].vertex[0], C) && near3(out[2].vertex[1], x20) && near3(out[2].vertex[2], x01));

	// Entirely above.
	const Face3 up(Vector3(0, 0, 1), Vector3(1, 0, 2), Vector3(0, 1, 3));
	ASSERT_EQ(up.split_by_plane(z0, out, over), 1);
	EXPECT_EQ(out[0], up);
	EXPECT_TRUE(over[0]);

	// In the plane: the same triangle on both sides.
	const Face3 in(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
	ASSERT_EQ(in.split_by_plane(z0, out, over), 2);
	EXPECT_EQ(out[0], in);
	EXPECT_EQ(out[1], in);
	EXPECT_TRUE(over[0]);
	EXPECT_FALSE(over[1]);

	// One corner above, the other two on the plane's far side with one
	// exactly on it: both lists reach four points.
	EXPECT_TRUE(errors.empty());
	EXPECT_EQ(Face3(Vector3(0, 0, 0), Vector3(1, 0, 1), Vector3(0, 1, -1)).split_by_plane(z0, out, over), 0);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "split_by_plane");
	EXPECT_EQ(errors.last().error, "Condition \"above_count >= 4 && below_count >= 4\" is true. Returning: 0");

	errors.clear();
	EXPECT_EQ(Face3(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)).split_by_plane(z0, out, over), 0);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Condition \"is_degenerate()\" is true. Returning: 0");

	// One corner on the plane, the two others above: two above, none below.
	errors.clear();
	EXPECT_EQ(Face3(Vector3(0, 0, 0), Vector3(1, 0, 1), Vector3(0, 1, 1)).split_by_plane(z0, out, over), 2);
	EXPECT_TRUE(over[0] && over[1]);
	EXPECT_TRUE(errors.empty());
}

TEST(Face3, RayAndSegment) {
	const Face3 f(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 2, 0));
	Vector3 hit(9, 9, 9);
	EXPECT_TRUE(f.intersects_ray(Vector3(0.5f, 0.5f, 1), Vector3(0, 0, -1), &hit));
	EXPECT_TRUE(near3(hit, Vector3(0.5f, 0.5f, 0)));
	EXPECT_TRUE(f.intersects_ray(Vector3(0.5f, 0.5f, -1), Vector3(0, 0, 1)));
	hit = Vector3(9, 9, 9);
	// Starting in the plane, pointing away, and parallel all miss; nothing is written.
	EXPECT_FALSE(f.intersects_ray(Vector3(0.5f, 0.5f, 0), Vector3(0, 0, -1), &hit));
	EXPECT_FALSE(f.intersects_ray(Vector3(0.5f, 0.5f, 1), Vector3(0, 0, 1), &hit));
	EXPECT_FALSE(f.intersects_ray(Vector3(0.5f, 0.5f, 0.001f), Vector3(1, 0, 0), &hit));
	EXPECT_FALSE(f.intersects_ray(Vector3(3, 3, 1), Vector3(0, 0, -1), &hit));
	EXPECT_EQ(hit, Vector3(9, 9, 9));

	// A segment ending exactly on the triangle hits (t = 1); one stopping short misses.
	EXPECT_TRUE(f.intersects_segment(Vector3(0.5f, 0.5f, 1), Vector3(0.5f, 0.5f, 0), &hit));
	EXPECT_TRUE(near3(hit, Vector3(0.5f, 0.5f, 0)));
	EXPECT_FALSE(f.intersects_segment(Vector3(0.5f, 0.5f, 2), Vector3(0.5f, 0.5f, 1)));
}

TEST(Face3, ClosestPoint) {
	const Face3 f(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 2, 0));
	struct Case {
		Vector3 p, expected;
	} cases[] = {
		{ Vector3(0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0) }, // inside
		{ Vector3(0.5f, 0.5f, 3), Vector3(0.5f, 0.5f, 0) }, // above the inside
		{ Vector3(-1, -1, 0), Vector3(0, 0, 0) }, // beyond corner A
		{ Vector3(5, -1, 0), Vector3(2, 0, 0) }, // beyond corner B
		{ Vector3(-1, 5, 0), Vector3(0, 2, 0) }, // beyond corner C
		{ Vector3(1, -3, 0), Vector3(1, 0, 0) }, // beyond edge AB
		{ Vector3(2, 2, 0), Vector3(1, 1, 0) }, // beyond edge BC
		{ Vector3(-3, 1, 0), Vector3(0, 1, 0) }, // beyond edge CA
	};
	for (const Case &c : cases) {
		EXPECT_TRUE(near3(f.get_closest_point_to(c.p), c.expected)) << c.p.x << "," << c.p.y << "," << c.p.z;
	}
}

TEST(Face3, Support) {
	const Face3 f(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
	const Vector3 cw_normal = f.get_plane(CLOCKWISE).normal;
	Vector3 out[3];
	int count = -7;
	f.get_support(cw_normal, Transform3D(), out, &count, 0);
	EXPECT_EQ(count, -7); // nothing written, not even the count
	f.get_support(cw_normal, Transform3D(), out, &count, 3);
	EXPECT_EQ(count, 3);
	f.get_support(cw_normal, Transform3D(), out, &count, 2);
	EXPECT_EQ(count, 2);
	// Along +x: corner B alone.
	f.get_support(Vector3(1, 0, 0), Transform3D(), out, &count, 3);
	ASSERT_EQ(count, 1);
	EXPECT_EQ(out[0], Vector3(1, 0, 0));
	// Along -y: the edge A-B lies across it.
	f.get_support(Vector3(0, -1, 0), Transform3D(), out, &count, 3);
	ASSERT_EQ(count, 2);
	EXPECT_EQ(out[0], Vector3(0, 0, 0));
	EXPECT_EQ(out[1], Vector3(1, 0, 0));
	// The transform moves the answers.
	f.get_support(Vector3(1, 0, 0), Transform3D(Basis(), Vector3(0, 0, 5)), out, &count, 3);
	EXPECT_EQ(out[0], Vector3(1, 0, 5));
}

TEST(Face3, AabbOverlap) {
	const Face3 f(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 2, 0));
	EXPECT_TRUE(f.intersects_aabb(AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2))));
	EXPECT_TRUE(f.intersects_aabb(AABB(Vector3(0.2f, 0.2f, -0.5f), Vector3(0.1f, 0.1f, 1))));
	// Entirely on one side of the plane.
	EXPECT_FALSE(f.intersects_aabb(AABB(Vector3(0, 0, 1), Vector3(1, 1, 1))));
	EXPECT_FALSE(f.intersects_aabb(AABB(Vector3(0, 0, -2), Vector3(1, 1, 1))));
	// Crosses the plane but lies beyond the hypotenuse: only an edge axis separates it.
	EXPECT_FALSE(f.intersects_aabb(AABB(Vector3(1.6f, 1.6f, -0.5f), Vector3(0.3f, 0.3f, 1))));
}

TEST(Face3, RandomPointAndText) {
	const Face3 f(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 2, 0));
	for (int i = 0; i < 50; i++) {
		const Vector3 p = f.get_random_point();
		EXPECT_TRUE(near3(f.get_closest_point_to(p), p, 1e-4f));
	}
	EXPECT_EQ(to_std(String(Face3(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)))), "(1.0, 2.0, 3.0), (4.0, 5.0, 6.0), (7.0, 8.0, 9.0)");
}
