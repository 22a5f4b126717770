#include "core/math/aabb.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

TEST(AABB, VolumeAndFlags) {
	EXPECT_EQ(AABB(Vector3(), Vector3(-1, 2, 3)).get_volume(), -6.0f);
	EXPECT_EQ(AABB(Vector3(), Vector3(-1, -2, 3)).get_volume(), 6.0f);
	EXPECT_TRUE(AABB(Vector3(), Vector3(1, 1, 0)).has_surface());
	EXPECT_FALSE(AABB(Vector3(), Vector3(1, 1, 0)).has_volume());
	EXPECT_FALSE(AABB().has_surface());
}

TEST(AABB, MergeIntersectionGrow) {
	EXPECT_EQ(AABB().merge(AABB(Vector3(1, 1, 1), Vector3(1, 1, 1))), AABB(Vector3(), Vector3(2, 2, 2)));
	const AABB unit(Vector3(), Vector3(1, 1, 1));
	EXPECT_EQ(unit.intersection(AABB(Vector3(1, 0, 0), Vector3(1, 1, 1))), AABB(Vector3(1, 0, 0), Vector3(0, 1, 1)));
	EXPECT_EQ(unit.intersection(AABB(Vector3(1.5f, 0, 0), Vector3(1, 1, 1))), AABB());
	EXPECT_EQ(unit.intersection(AABB(Vector3(0.5f, 0.5f, -1), Vector3(1, 1, 1.5f))), AABB(Vector3(0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0.5f)));
	EXPECT_EQ(unit.grow(-1), AABB(Vector3(1, 1, 1), Vector3(-1, -1, -1)));
	EXPECT_EQ(unit.grow(0.5f), AABB(Vector3(-0.5f, -0.5f, -0.5f), Vector3(2, 2, 2)));
	EXPECT_EQ(unit.expand(Vector3(2, -1, 0.5f)), AABB(Vector3(0, -1, 0), Vector3(2, 2, 1)));
}

TEST(AABB, InlineQueries) {
	const AABB unit(Vector3(), Vector3(1, 1, 1));
	EXPECT_FALSE(unit.intersects(AABB(Vector3(1, 0, 0), Vector3(1, 1, 1))));
	EXPECT_TRUE(unit.intersects(AABB(Vector3(0.999f, 0.999f, 0.999f), Vector3(1, 1, 1))));
	EXPECT_TRUE(unit.has_point(Vector3(1, 1, 1)));
	EXPECT_TRUE(unit.has_point(Vector3(0, 0, 0)));
	EXPECT_FALSE(unit.has_point(Vector3(1.0001f, 0, 0)));
	EXPECT_TRUE(unit.encloses(unit));
	EXPECT_FALSE(unit.encloses(unit.grow(0.1f)));
	EXPECT_EQ(AABB(Vector3(5, 5, 5), Vector3(-2, 3, -4)).abs(), AABB(Vector3(3, 5, 1), Vector3(2, 3, 4)));
	EXPECT_EQ(AABB(Vector3(), Vector3(2, 3, 4)).get_support(Vector3(1, -1, 0)), Vector3(2, 0, 0));
	EXPECT_EQ(AABB(Vector3(1, 1, 1), Vector3(2, 4, 6)).get_center(), Vector3(2, 3, 4));
	EXPECT_EQ(AABB(Vector3(), Vector3(2, 3, 1)).get_longest_axis_size(), 3.0f);
	EXPECT_EQ(AABB(Vector3(), Vector3(2, 3, 1)).get_shortest_axis_size(), 1.0f);
}

TEST(AABB, Endpoints) {
	const AABB box(Vector3(1, 2, 3), Vector3(4, 5, 6));
	EXPECT_EQ(box.get_endpoint(0), Vector3(1, 2, 3));
	EXPECT_EQ(box.get_endpoint(1), Vector3(1, 2, 9));
	EXPECT_EQ(box.get_endpoint(4), Vector3(5, 2, 3));
	EXPECT_EQ(box.get_endpoint(5), Vector3(5, 2, 9));
	EXPECT_EQ(box.get_endpoint(7), Vector3(5, 7, 9));
	for (int bad : { 8, -1 }) {
		ErrorCapture cap;
		EXPECT_EQ(box.get_endpoint(bad), Vector3());
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "get_endpoint");
		EXPECT_EQ(cap.last().error, "Method/function failed. Returning: Vector3()");
	}
}

TEST(AABB, Axes) {
	EXPECT_EQ(AABB(Vector3(), Vector3(2, 2, 1)).get_longest_axis(), Vector3(1, 0, 0));
	EXPECT_EQ(AABB(Vector3(), Vector3(2, 2, 1)).get_longest_axis_index(), 0);
	EXPECT_EQ(AABB(Vector3(), Vector3(1, 2, 2)).get_longest_axis(), Vector3(0, 1, 0));
	EXPECT_EQ(AABB(Vector3(), Vector3(1, 2, 2)).get_longest_axis_index(), 1);
	EXPECT_EQ(AABB(Vector3(), Vector3(1, 2, 3)).get_longest_axis_index(), 2);
	EXPECT_EQ(AABB(Vector3(), Vector3(1, 1, 2)).get_shortest_axis(), Vector3(1, 0, 0));
	EXPECT_EQ(AABB(Vector3(), Vector3(1, 1, 2)).get_shortest_axis_index(), 0);
	EXPECT_EQ(AABB(Vector3(), Vector3(3, 2, 1)).get_shortest_axis(), Vector3(0, 0, 1));
	EXPECT_EQ(AABB(Vector3(), Vector3(3, 2, 1)).get_shortest_axis_index(), 2);
	EXPECT_EQ(AABB(Vector3(), Vector3(3, -2, 1)).get_shortest_axis_index(), 1);
}

TEST(AABB, Edges) {
	const AABB box(Vector3(0, 0, 0), Vector3(1, 2, 3));
	Vector3 from, to;
	box.get_edge(0, from, to);
	EXPECT_EQ(from, Vector3(1, 0, 0));
	EXPECT_EQ(to, Vector3(0, 0, 0));
	box.get_edge(6, from, to);
	EXPECT_EQ(from, Vector3(1, 2, 3));
	EXPECT_EQ(to, Vector3(0, 2, 3));
	box.get_edge(11, from, to);
	EXPECT_EQ(from, Vector3(1, 0, 3));
	EXPECT_EQ(to, Vector3(1, 2, 3));
	// Every edge joins two corners that differ on exactly one axis.
	for (int e = 0; e < 12; e++) {
		box.get_edge(e, from, to);
		int differing = 0;
		for (int a = 0; a < 3; a++) {
			differing += from[a] != to[a];
		}
		EXPECT_EQ(differing, 1) << e;
	}
	for (int bad : { 12, -1 }) {
		ErrorCapture cap;
		from = Vector3(9, 9, 9);
		to = Vector3(8, 8, 8);
		box.get_edge(bad, from, to);
		EXPECT_EQ(from, Vector3(9, 9, 9));
		EXPECT_EQ(to, Vector3(8, 8, 8));
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "get_edge");
		EXPECT_EQ(cap.last().error, "Index p_edge = " + std::to_string(bad) + " is out of bounds (12 = 12).");
	}
}

TEST(AABB, PlaneTest) {
	const Plane y0(0, 1, 0, 0);
	EXPECT_FALSE(AABB(Vector3(0, 0, 0), Vector3(1, 0, 1)).intersects_plane(y0));
	EXPECT_TRUE(AABB(Vector3(0, 0, 0), Vector3(1, 1, 1)).intersects_plane(y0));
	EXPECT_TRUE(AABB(Vector3(0, -1, 0), Vector3(1, 2, 1)).intersects_plane(y0));
	EXPECT_FALSE(AABB(Vector3(0, 1, 0), Vector3(1, 1, 1)).intersects_plane(y0));
}

TEST(AABB, Segment) {
	const AABB unit(Vector3(), Vector3(1, 1, 1));
	Vector3 point, normal;
	ASSERT_TRUE(unit.intersects_segment(Vector3(-1, 0.5f, 0.5f), Vector3(2, 0.5f, 0.5f), &point, &normal));
	EXPECT_TRUE(near3(point, Vector3(0, 0.5f, 0.5f)));
	EXPECT_EQ(normal, Vector3(-1, 0, 0));
	ASSERT_TRUE(unit.intersects_segment(Vector3(2, 0.5f, 0.5f), Vector3(-1, 0.5f, 0.5f), &point, &normal));
	EXPECT_TRUE(near3(point, Vector3(1, 0.5f, 0.5f)));
	EXPECT_EQ(normal, Vector3(1, 0, 0));
	ASSERT_TRUE(unit.intersects_segment(Vector3(0.2f, 0.3f, 0.4f), Vector3(0.5f, 0.5f, 0.5f), &point, &normal));
	EXPECT_EQ(point, Vector3(0.2f, 0.3f, 0.4f));
	EXPECT_EQ(normal, Vector3());
	EXPECT_FALSE(unit.intersects_segment(Vector3(2, 2, 2), Vector3(3, 3, 3)));
	EXPECT_FALSE(unit.intersects_segment(Vector3(-1, 2, 0.5f), Vector3(2, 2, 0.5f)));
	// Entering through a corner ties all three axes: the earlier axis (x) wins.
	ASSERT_TRUE(unit.intersects_segment(Vector3(-1, -1, -1), Vector3(2, 2, 2), &point, &normal));
	EXPECT_EQ(normal, Vector3(-1, 0, 0));
	EXPECT_TRUE(near3(point, Vector3(0, 0, 0)));
}

TEST(AABB, Ray) {
	const AABB unit(Vector3(), Vector3(1, 1, 1));
	bool inside = true;
	Vector3 point, normal;
	ASSERT_TRUE(unit.intersects_ray(Vector3(0.5f, 0.5f, -1), Vector3(0, 0, 1), inside, &point, &normal));
	EXPECT_FALSE(inside);
	EXPECT_EQ(point, Vector3(0.5f, 0.5f, 0));
	EXPECT_EQ(normal, Vector3(0, 0, -1));

	ASSERT_TRUE(unit.intersects_ray(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 1), inside, &point, &normal));
	EXPECT_TRUE(inside);

	ASSERT_TRUE(unit.intersects_ray(Vector3(0.5f, 0.5f, 2), Vector3(0, 0, -1), inside, &point, &normal));
	EXPECT_EQ(point, Vector3(0.5f, 0.5f, 1));
	EXPECT_EQ(normal, Vector3(0, 0, 1));

	inside = true;
	EXPECT_FALSE(unit.intersects_ray(Vector3(0.5f, 0.5f, 2), Vector3(0, 0, 1), inside));
	EXPECT_FALSE(inside); // written before the miss
	EXPECT_FALSE(unit.intersects_ray(Vector3(2, 0.5f, -1), Vector3(0, 0, 1), inside));
	EXPECT_TRUE(unit.intersects_ray(Vector3(-1, -1, -1), Vector3(1, 1, 1), inside, &point));
	EXPECT_TRUE(near3(point, Vector3(0, 0, 0)));
	// The same corner hit by a ray: on ties the later axis (z) wins, and the
	// hit component is put exactly on the face.
	ASSERT_TRUE(unit.intersects_ray(Vector3(-1, -1, -1), Vector3(1, 1, 1), inside, &point, &normal));
	EXPECT_EQ(normal, Vector3(0, 0, -1));
	EXPECT_EQ(point.z, 0.0f);
}

TEST(AABB, ComparisonsAndText) {
	EXPECT_TRUE(AABB(Vector3(NAN, 0, 0), Vector3()).is_same(AABB(Vector3(NAN, 0, 0), Vector3())));
	EXPECT_FALSE(AABB(Vector3(NAN, 0, 0), Vector3()).is_equal_approx(AABB(Vector3(NAN, 0, 0), Vector3())));
	EXPECT_TRUE(AABB(Vector3(), Vector3(1, 1, 1)).is_equal_approx(AABB(Vector3(), Vector3(1.000001f, 1, 1))));
	EXPECT_FALSE(AABB(Vector3(), Vector3(INFINITY, 1, 1)).is_finite());
	EXPECT_EQ(to_std(String(AABB())), "[P: (0.0, 0.0, 0.0), S: (0.0, 0.0, 0.0)]");
}
