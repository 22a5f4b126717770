#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"

#include "math_test_helpers.h"

TEST(Rect2, PointContainmentExcludesEndEdges) {
	const Rect2 r(0, 0, 2, 2);
	EXPECT_FALSE(r.has_point(Vector2(2, 1)));
	EXPECT_TRUE(r.has_point(Vector2(0, 0)));
	EXPECT_TRUE(r.has_point(Vector2(1.999f, 1.999f)));
	const Rect2i ri(0, 0, 2, 2);
	EXPECT_FALSE(ri.has_point(Vector2i(2, 1)));
	EXPECT_TRUE(ri.has_point(Vector2i(0, 0)));
	EXPECT_FALSE(Rect2(0, 0, 0, 0).has_point(Vector2(0, 0)));
}

TEST(Rect2, TouchingRectangles) {
	const Rect2 a(0, 0, 1, 1), b(1, 0, 1, 1);
	EXPECT_FALSE(a.intersects(b));
	EXPECT_TRUE(a.intersects(b, true));
	EXPECT_FALSE(Rect2i(0, 0, 1, 1).intersects(Rect2i(1, 0, 1, 1)));
	EXPECT_TRUE(Rect2i(0, 0, 2, 2).intersects(Rect2i(1, 1, 2, 2)));
	EXPECT_EQ(a.intersection(b), Rect2());
	EXPECT_EQ(Rect2i(0, 0, 1, 1).intersection(Rect2i(1, 0, 1, 1)), Rect2i());
	EXPECT_EQ(Rect2(0, 0, 2, 2).intersection(Rect2(1, 1, 2, 2)), Rect2(1, 1, 1, 1));
	EXPECT_EQ(Rect2i(0, 0, 2, 2).intersection(Rect2i(1, 1, 2, 2)), Rect2i(1, 1, 1, 1));
}

TEST(Rect2, MergeHasNoEmptyOperand) {
	EXPECT_EQ(Rect2(-1, -1, 2, 2).merge(Rect2()), Rect2(-1, -1, 2, 2));
	EXPECT_EQ(Rect2(1, 1, 1, 1).merge(Rect2()), Rect2(0, 0, 2, 2));
	EXPECT_EQ(Rect2i(1, 1, 1, 1).merge(Rect2i()), Rect2i(0, 0, 2, 2));
	EXPECT_EQ(Rect2(0, 0, 1, 1).expand(Vector2(3, -2)), Rect2(0, -2, 3, 3));
	EXPECT_EQ(Rect2i(0, 0, 1, 1).expand(Vector2i(3, -2)), Rect2i(0, -2, 3, 3));
}

TEST(Rect2, EnclosesAndArea) {
	EXPECT_TRUE(Rect2(0, 0, 4, 4).encloses(Rect2(1, 1, 3, 3)));
	EXPECT_FALSE(Rect2(0, 0, 4, 4).encloses(Rect2(1, 1, 3.5f, 3)));
	EXPECT_TRUE(Rect2i(0, 0, 4, 4).encloses(Rect2i(0, 0, 4, 4)));
	EXPECT_EQ(Rect2(0, 0, -2, 3).get_area(), -6.0f);
	EXPECT_FALSE(Rect2(0, 0, -2, 3).has_area());
	EXPECT_TRUE(Rect2i(0, 0, 1, 1).has_area());
	EXPECT_EQ(Rect2i(0, 0, 65536, 65536).get_area(), 0); // wraps
	EXPECT_EQ(Rect2(1, 1, 2, 4).get_center(), Vector2(2, 3));
	EXPECT_EQ(Rect2i(0, 0, -3, 5).get_center(), Vector2i(-1, 2));
}

TEST(Rect2, GrowAndAbs) {
	EXPECT_EQ(Rect2(5, 5, -2, -3).abs(), Rect2(3, 2, 2, 3));
	EXPECT_EQ(Rect2i(5, 5, -2, -3).abs(), Rect2i(3, 2, 2, 3));
	EXPECT_EQ(Rect2i(0, 0, INT32_MIN, 1).abs().size.x, INT32_MIN);
	EXPECT_EQ(Rect2(1, 1, 2, 2).grow(1), Rect2(0, 0, 4, 4));
	EXPECT_EQ(Rect2i(1, 1, 2, 2).grow(1), Rect2i(0, 0, 4, 4));
	EXPECT_EQ(Rect2(0, 0, 1, 1).grow_individual(1, 2, 3, 4), Rect2(-1, -2, 5, 7));
	EXPECT_EQ(Rect2(0, 0, 1, 1).grow_side(SIDE_RIGHT, 2), Rect2(0, 0, 3, 1));
	EXPECT_EQ(Rect2(0, 0, 1, 1).grow_side(SIDE_TOP, 2), Rect2(0, -2, 1, 3));
	EXPECT_EQ(Rect2(0, 0, 1, 1).grow_side(Side(4), 2), Rect2(0, 0, 1, 1));
	EXPECT_EQ(Rect2i(0, 0, 1, 1).grow_side(Side(4), 2), Rect2i(0, 0, 1, 1));
	EXPECT_EQ(Rect2(0, 0, 2, 3).get_support(Vector2(1, 0)), Vector2(2, 0));
	EXPECT_EQ(Rect2(0, 0, 2, 3).get_support(Vector2(1, 1)), Vector2(2, 3));
}

TEST(Rect2, SegmentIntersection) {
	const Rect2 r(0, 0, 1, 1);
	Vector2 pos, normal;
	ASSERT_TRUE(r.intersects_segment(Vector2(-1, 0.5f), Vector2(2, 0.5f), &pos, &normal));
	EXPECT_TRUE(near2(pos, Vector2(0, 0.5f)));
	EXPECT_EQ(normal, Vector2(-1, 0));
	ASSERT_TRUE(r.intersects_segment(Vector2(2, 0.5f), Vector2(-1, 0.5f), &pos, &normal));
	EXPECT_TRUE(near2(pos, Vector2(1, 0.5f)));
	EXPECT_EQ(normal, Vector2(1, 0));
	ASSERT_TRUE(r.intersects_segment(Vector2(0.2f, 0.2f), Vector2(0.8f, 0.5f), &pos, &normal));
	EXPECT_EQ(pos, Vector2(0.2f, 0.2f));
	EXPECT_EQ(normal, Vector2(0, 0));
	pos = Vector2(9, 9);
	EXPECT_FALSE(r.intersects_segment(Vector2(2, 2), Vector2(3, 3), &pos, &normal));
	EXPECT_EQ(pos, Vector2(9, 9));
	EXPECT_TRUE(r.intersects_segment(Vector2(0.5f, -1), Vector2(0.5f, 2)));
	// Entering through the corner ties both axes: the earlier axis (x) wins.
	ASSERT_TRUE(r.intersects_segment(Vector2(-1, -1), Vector2(1, 1), &pos, &normal));
	EXPECT_EQ(normal, Vector2(-1, 0));
	EXPECT_EQ(pos, Vector2(0, 0));
	ASSERT_TRUE(r.intersects_segment(Vector2(2, 2), Vector2(0, 0), &pos, &normal));
	EXPECT_EQ(normal, Vector2(1, 0));
	EXPECT_EQ(pos, Vector2(1, 1));
}

TEST(Rect2, TransformedIntersection) {
	const Transform2D identity;
	const Rect2 a(0, 0, 2, 2);
	const Rect2 overlapping(1, 1, 2, 2), touching(2, 0, 1, 1), apart(5, 5, 1, 1);
	EXPECT_EQ(a.intersects_transformed(identity, overlapping), a.intersects(overlapping));
	EXPECT_TRUE(a.intersects_transformed(identity, overlapping));
	EXPECT_FALSE(a.intersects_transformed(identity, touching));
	EXPECT_FALSE(a.intersects_transformed(identity, apart));
	// A diamond off the corner: it passes the edge rejections, the projection separates it.
	const Transform2D rot(float(Math_PI / 4), Vector2(2.5f, 1.6f));
	EXPECT_FALSE(a.intersects_transformed(rot, Rect2(0, 0, 1, 1)));
	const Transform2D rot_in(float(Math_PI / 4), Vector2(1.5f, 1.5f));
	EXPECT_TRUE(a.intersects_transformed(rot_in, Rect2(0, 0, 1, 1)));
}

TEST(Rect2, ConversionsAndText) {
	EXPECT_EQ(Rect2i(Rect2(1.7f, -1.7f, 2.9f, 3.1f)), Rect2i(1, -1, 2, 3));
	EXPECT_EQ(Rect2(Rect2i(1, 2, 3, 4)), Rect2(1, 2, 3, 4));
	EXPECT_TRUE(Rect2(0, 0, 1, 1).is_equal_approx(Rect2(0, 0, 1.000001f, 1)));
	EXPECT_FALSE(Rect2(0, 0, INFINITY, 1).is_finite());
	EXPECT_EQ(to_std(String(Rect2(1, 2, 3, 4))), "[P: (1.0, 2.0), S: (3.0, 4.0)]");
	EXPECT_EQ(to_std(String(Rect2i(1, 2, 3, 4))), "[P: (1, 2), S: (3, 4)]");
}
