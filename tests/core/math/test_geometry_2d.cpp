#include "core/math/geometry_2d.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <limits>
#include <vector>

namespace {

Vector<Vector2> poly(std::initializer_list<Vector2> p_points) {
	Vector<Vector2> v;
	for (const Vector2 &p : p_points) {
		v.push_back(p);
	}
	return v;
}

Vector<Vector2> square(real_t p_x, real_t p_y, real_t p_size) {
	return poly({ { p_x, p_y }, { p_x + p_size, p_y }, { p_x + p_size, p_y + p_size }, { p_x, p_y + p_size } });
}

real_t area_of(const Vector<Vector2> &p) {
	real_t a = 0;
	for (int i = 0; i < p.size(); i++) {
		a += p[i].cross(p[(i + 1) % p.size()]);
	}
	return a * 0.5f;
}

std::vector<Vector2i> cells(const Vector<Vector2i> &p_v) {
	return std::vector<Vector2i>(p_v.ptr(), p_v.ptr() + p_v.size());
}

} // namespace


// Polygon clipping needs Clipper, which the Windows build does not have.
#ifdef _WIN32
#define SKIP_WITHOUT_CLIPPING() GTEST_SKIP() << "The Windows build has no polygon clipping (the Clipper library has no MinGW build)."
#else
#define SKIP_WITHOUT_CLIPPING() (void)0
#endif

TEST(Geometry2D, CircleQueries) {
	EXPECT_TRUE(Geometry2D::is_point_in_circle(Vector2(3, 4), Vector2(), 5));
	EXPECT_FALSE(Geometry2D::is_point_in_circle(Vector2(3, 4.01f), Vector2(), 5));
	// Entering from outside: the first root.
	EXPECT_FLOAT_EQ(Geometry2D::segment_intersects_circle(Vector2(-2, 0), Vector2(2, 0), Vector2(), 1), 0.25f);
	// Starting inside: the exit.
	EXPECT_FLOAT_EQ(Geometry2D::segment_intersects_circle(Vector2(0, 0), Vector2(2, 0), Vector2(), 1), 0.5f);
	// Wholly inside or missing: -1.
	EXPECT_EQ(Geometry2D::segment_intersects_circle(Vector2(-0.5f, 0), Vector2(0.5f, 0), Vector2(), 1), -1);
	EXPECT_EQ(Geometry2D::segment_intersects_circle(Vector2(-2, 5), Vector2(2, 5), Vector2(), 1), -1);
}

TEST(Geometry2D, SegmentAndLineIntersections) {
	Vector2 r;
	ASSERT_TRUE(Geometry2D::segment_intersects_segment(Vector2(0, 0), Vector2(2, 2), Vector2(0, 2), Vector2(2, 0), &r));
	EXPECT_TRUE(near2(r, Vector2(1, 1)));
	EXPECT_FALSE(Geometry2D::segment_intersects_segment(Vector2(0, 0), Vector2(2, 0), Vector2(1, 0), Vector2(3, 0), &r)); // collinear overlap
	EXPECT_FALSE(Geometry2D::segment_intersects_segment(Vector2(0, 0), Vector2(1, 0), Vector2(2, -1), Vector2(2, 1), &r));
	EXPECT_FALSE(Geometry2D::segment_intersects_segment(Vector2(1, 1), Vector2(1, 1), Vector2(0, 0), Vector2(2, 2), &r)); // zero length

	ASSERT_TRUE(Geometry2D::line_intersects_line(Vector2(0, 0), Vector2(1, 0), Vector2(5, 5), Vector2(0, 1), r));
	EXPECT_TRUE(near2(r, Vector2(5, 0))); // behind neither start, but lines are infinite
	ASSERT_TRUE(Geometry2D::line_intersects_line(Vector2(0, 0), Vector2(1, 0), Vector2(-5, 5), Vector2(0, -1), r));
	EXPECT_TRUE(near2(r, Vector2(-5, 0)));
	EXPECT_FALSE(Geometry2D::line_intersects_line(Vector2(0, 0), Vector2(1, 1), Vector2(0, 1), Vector2(2, 2), r));
}

TEST(Geometry2D, ClosestPoints) {
	EXPECT_EQ(Geometry2D::get_closest_point_to_segment(Vector2(5, 5), Vector2(1, 1), Vector2(1, 1)), Vector2(1, 1));
	EXPECT_EQ(Geometry2D::get_closest_point_to_segment(Vector2(-3, 1), Vector2(0, 0), Vector2(2, 0)), Vector2(0, 0));
	EXPECT_EQ(Geometry2D::get_closest_point_to_segment(Vector2(1, 1), Vector2(0, 0), Vector2(2, 0)), Vector2(1, 0));
	EXPECT_EQ(Geometry2D::get_closest_point_to_segment_uncapped(Vector2(-3, 1), Vector2(0, 0), Vector2(2, 0)), Vector2(-3, 0));

	Vector2 a, b;
	Geometry2D::get_closest_points_between_segments(Vector2(0, 0), Vector2(2, 0), Vector2(1, 1), Vector2(1, 3), a, b);
	EXPECT_TRUE(near2(a, Vector2(1, 0)));
	EXPECT_TRUE(near2(b, Vector2(1, 1)));
	Geometry2D::get_closest_points_between_segments(Vector2(0, 0), Vector2(0, 0), Vector2(3, 3), Vector2(3, 3), a, b);
	EXPECT_EQ(a, Vector2(0, 0));
	EXPECT_EQ(b, Vector2(3, 3));
}

TEST(Geometry2D, PolygonTests) {
	EXPECT_TRUE(Geometry2D::is_point_in_triangle(Vector2(0.2f, 0.2f), Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)));
	EXPECT_TRUE(Geometry2D::is_point_in_triangle(Vector2(0.2f, 0.2f), Vector2(0, 0), Vector2(0, 1), Vector2(1, 0)));
	EXPECT_FALSE(Geometry2D::is_point_in_triangle(Vector2(2, 2), Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)));

	EXPECT_FALSE(Geometry2D::is_polygon_clockwise(square(0, 0, 1)));
	EXPECT_TRUE(Geometry2D::is_polygon_clockwise(poly({ { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } })));
	EXPECT_FALSE(Geometry2D::is_polygon_clockwise(poly({ { 0, 0 }, { 1, 1 } })));

	const Vector<Vector2> sq = square(0, 0, 2);
	EXPECT_TRUE(Geometry2D::is_point_in_polygon(Vector2(1, 1), sq));
	EXPECT_TRUE(Geometry2D::is_point_in_polygon(Vector2(2, 1), sq)); // on an edge
	EXPECT_FALSE(Geometry2D::is_point_in_polygon(Vector2(3, 1), sq));
	EXPECT_FALSE(Geometry2D::is_point_in_polygon(Vector2(0, 0), poly({ { 0, 0 }, { 1, 1 } })));
}

TEST(Geometry2D, BresenhamLine) {
	struct Case {
		Vector2i from, to;
		std::vector<Vector2i> expected;
	} cases[] = {
		{ { 0, 0 }, { 4, 1 }, { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 1 }, { 4, 1 } } },
		{ { 0, 0 }, { 0, 0 }, { { 0, 0 } } },
		{ { 0, 0 }, { 3, 3 }, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } } },
		{ { 2, 5 }, { 2, 2 }, { { 2, 5 }, { 2, 4 }, { 2, 3 }, { 2, 2 } } },
		{ { 0, 0 }, { -2, 1 }, { { 0, 0 }, { -1, 0 }, { -2, 1 } } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(cells(Geometry2D::bresenham_line(c.from, c.to)), c.expected) << c.to.x << "," << c.to.y;
	}
}

TEST(Geometry2D, BresenhamRefusesHugeLinesWithoutOverflow) {
	ErrorCapture errors;
	// The x difference overflows 32 bits; the line must be refused, not walked.
	const Vector<Vector2i> line = Geometry2D::bresenham_line(Vector2i(INT32_MIN, 0), Vector2i(INT32_MAX, 0));
	EXPECT_TRUE(line.is_empty());
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "bresenham_line");
	EXPECT_EQ(errors.last().error, "Condition \"cells > BRESENHAM_MAX_CELLS\" is true. Returning: Vector<Vector2i>()");

	errors.clear();
	// The longest accepted line, and one past it.
	EXPECT_EQ(Geometry2D::bresenham_line(Vector2i(0, 0), Vector2i(0, (1 << 24) - 1)).size(), 1 << 24);
	EXPECT_TRUE(errors.empty());
	EXPECT_TRUE(Geometry2D::bresenham_line(Vector2i(0, 0), Vector2i(1 << 24, 3)).is_empty());
	EXPECT_EQ(errors.count(), 1u);
}

TEST(Geometry2D, TriangulationEntryPoints) {
	EXPECT_EQ(Geometry2D::triangulate_polygon(square(0, 0, 1)).size(), 6);
	EXPECT_TRUE(Geometry2D::triangulate_polygon(poly({ { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, 1 } })).is_empty()); // bow tie
	EXPECT_TRUE(Geometry2D::triangulate_delaunay(poly({ { 0, 0 }, { 1, 1 } })).is_empty());

	const Vector<int> tris = Geometry2D::triangulate_delaunay(square(0, 0, 1));
	ASSERT_EQ(tris.size(), 6);
	// A grid of points: every triangle's circumcircle is empty of other points.
	Vector<Vector2> grid;
	for (int y = 0; y < 5; y++) {
		for (int x = 0; x < 5; x++) {
			grid.push_back(Vector2(x + 0.01f * y, y + 0.013f * x));
		}
	}
	const Vector<int> dt = Geometry2D::triangulate_delaunay(grid);
	EXPECT_EQ(dt.size(), 3 * (2 * 25 - 2 - 16)); // 2n - 2 - hull corners... for 16 hull points
	double total = 0;
	for (int i = 0; i < dt.size(); i += 3) {
		total += Math::abs((grid[dt[i + 1]] - grid[dt[i]]).cross(grid[dt[i + 2]] - grid[dt[i]])) * 0.5;
	}
	EXPECT_NEAR(total, area_of(Geometry2D::convex_hull(grid)), 1e-3);
}

TEST(Geometry2D, ConvexHull) {
	const Vector<Vector2> hull = Geometry2D::convex_hull(poly({ { 0, 0 }, { 2, 0 }, { 1, 1 }, { 2, 2 }, { 0, 2 }, { 1, 0 } }));
	ASSERT_EQ(hull.size(), 5); // closed: the first point repeats
	EXPECT_EQ(hull[0], hull[4]);
	EXPECT_FLOAT_EQ(area_of(hull), 4.0f);
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const Vector<Vector2> with_nan = Geometry2D::convex_hull(poly({ { 0, 0 }, { nan, 1 }, { 2, 0 }, { 0, 2 }, { 1, nan } }));
	EXPECT_EQ(with_nan.size(), 4);
	// Coordinates whose float cross products overflow still give a hull.
	const Vector<Vector2> huge = Geometry2D::convex_hull(poly({ { -3e38f, -3e38f }, { 3e38f, -3e38f }, { 0, 0 }, { 3e38f, 3e38f }, { -3e38f, 3e38f }, { 1e38f, 2e38f } }));
	EXPECT_EQ(huge.size(), 5);
}

TEST(Geometry2D, DecompositionIsUnavailable) {
	ErrorCapture errors;
	EXPECT_TRUE(Geometry2D::decompose_polygon_in_convex(square(0, 0, 1)).is_empty());
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_TRUE(errors.contains("Convex decomposing failed!"));
}

TEST(Geometry2D, BooleanOperations) {
	SKIP_WITHOUT_CLIPPING();
	const Vector<Vector2> a = square(0, 0, 2);
	const Vector<Vector2> b = square(1, 1, 2);
	const Vector<Vector2> far = square(10, 10, 1);

	Vector<Vector<Vector2>> r = Geometry2D::merge_polygons(a, b);
	ASSERT_EQ(r.size(), 1);
	EXPECT_NEAR(area_of(r[0]), 7.0f, 1e-4);
	EXPECT_EQ(Geometry2D::merge_polygons(a, far).size(), 2);

	r = Geometry2D::clip_polygons(a, b);
	ASSERT_EQ(r.size(), 1);
	EXPECT_NEAR(area_of(r[0]), 3.0f, 1e-4);

	r = Geometry2D::intersect_polygons(a, b);
	ASSERT_EQ(r.size(), 1);
	EXPECT_NEAR(area_of(r[0]), 1.0f, 1e-4);
	EXPECT_TRUE(Geometry2D::intersect_polygons(a, far).is_empty());

	r = Geometry2D::exclude_polygons(a, b);
	real_t total = 0;
	for (const Vector<Vector2> &p : r) {
		total += Math::abs(area_of(p));
	}
	EXPECT_NEAR(total, 6.0f, 1e-4);

	// A hole comes back as a path of opposite orientation.
	r = Geometry2D::clip_polygons(square(0, 0, 4), square(1, 1, 2));
	ASSERT_EQ(r.size(), 2);
	EXPECT_LT(area_of(r[0]) * area_of(r[1]), 0);
}

TEST(Geometry2D, PolylineClipping) {
	SKIP_WITHOUT_CLIPPING();
	const Vector<Vector2> line = poly({ { -1, 1 }, { 3, 1 } });
	const Vector<Vector<Vector2>> outside = Geometry2D::clip_polyline_with_polygon(line, square(0, 0, 2));
	ASSERT_EQ(outside.size(), 2);
	for (const Vector<Vector2> &piece : outside) {
		ASSERT_EQ(piece.size(), 2);
		EXPECT_NEAR(piece[0].distance_to(piece[1]), 1.0f, 1e-4);
	}
	const Vector<Vector<Vector2>> inside = Geometry2D::intersect_polyline_with_polygon(line, square(0, 0, 2));
	ASSERT_EQ(inside.size(), 1);
	ASSERT_EQ(inside[0].size(), 2);
	EXPECT_NEAR(inside[0][0].distance_to(inside[0][1]), 2.0f, 1e-4);
}

TEST(Geometry2D, Offsetting) {
	SKIP_WITHOUT_CLIPPING();
	const Vector<Vector2> sq = square(0, 0, 2);
	for (int join = 0; join < 3; join++) {
		const Vector<Vector<Vector2>> same = Geometry2D::offset_polygon(sq, 0, Geometry2D::PolyJoinType(join));
		ASSERT_EQ(same.size(), 1);
		EXPECT_EQ(same[0], sq);
	}
	Vector<Vector<Vector2>> r = Geometry2D::offset_polygon(sq, 1, Geometry2D::JOIN_MITER);
	ASSERT_EQ(r.size(), 1);
	EXPECT_NEAR(area_of(r[0]), 16.0f, 1e-3);
	r = Geometry2D::offset_polygon(sq, -0.5f, Geometry2D::JOIN_MITER);
	ASSERT_EQ(r.size(), 1);
	EXPECT_NEAR(area_of(r[0]), 1.0f, 1e-3);
	// Round corners are arcs within 0.25 units of the true circle: coarse at
	// this size, between the bevelled and the true rounded area.
	r = Geometry2D::offset_polygon(sq, 1, Geometry2D::JOIN_ROUND);
	ASSERT_EQ(r.size(), 1);
	EXPECT_GE(area_of(r[0]), 4 + 8 + 2);
	EXPECT_LT(area_of(r[0]), 4 + 8 + Math_PI + 1e-3);
	r = Geometry2D::offset_polygon(sq, 100, Geometry2D::JOIN_ROUND);
	ASSERT_EQ(r.size(), 1);
	EXPECT_NEAR(area_of(r[0]), 4 + 800 + 10000 * Math_PI, 10000 * Math_PI * 0.01);

	r = Geometry2D::offset_polyline(poly({ { 0, 0 }, { 4, 0 } }), 1, Geometry2D::JOIN_SQUARE, Geometry2D::END_BUTT);
	ASSERT_EQ(r.size(), 1);
	EXPECT_NEAR(Math::abs(area_of(r[0])), 8.0f, 1e-3);

	ErrorCapture errors;
	EXPECT_TRUE(Geometry2D::offset_polyline(poly({ { 0, 0 }, { 4, 0 } }), 1, Geometry2D::JOIN_SQUARE, Geometry2D::END_POLYGON).is_empty());
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Condition \"p_end_type == END_POLYGON\" is true. Returning: Vector<Vector<Point2>>()");
	EXPECT_EQ(errors.last().message, "Attempt to offset a polyline like a polygon (use offset_polygon instead).");
}

TEST(Geometry2D, HugeOffsetStaysBounded) {
	SKIP_WITHOUT_CLIPPING();
	// A rounded offset of a vast distance would ask for billions of arc
	// vertices; the arc precision gives way instead.
	const Vector<Vector<Vector2>> r = Geometry2D::offset_polygon(square(0, 0, 1), 1e9f, Geometry2D::JOIN_ROUND);
	ASSERT_EQ(r.size(), 1);
	EXPECT_LT(r[0].size(), 5000);
	// Beyond the scaled range nothing is produced, and nothing crashes.
	EXPECT_TRUE(Geometry2D::offset_polygon(square(0, 0, 1), 1e30f, Geometry2D::JOIN_ROUND).is_empty());
	EXPECT_TRUE(Geometry2D::offset_polygon(square(1e30f, 0, 1), 1, Geometry2D::JOIN_ROUND).is_empty());
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_TRUE(Geometry2D::offset_polygon(square(0, 0, 1), nan, Geometry2D::JOIN_ROUND).is_empty());
	// A refused path takes no part in a boolean: a minus nothing is a.
	const Vector<Vector<Vector2>> kept = Geometry2D::clip_polygons(square(0, 0, 1), square(nan, 0, 1));
	ASSERT_EQ(kept.size(), 1);
	EXPECT_NEAR(area_of(kept[0]), 1.0f, 1e-4);
}

TEST(Geometry2D, MergePolygonSetFrame) {
	SKIP_WITHOUT_CLIPPING();
	// A square frame from four overlapping bars: one outline and one hole.
	Vector<Vector<Vector2>> bars;
	bars.push_back(poly({ { 0, 0 }, { 4, 0 }, { 4, 1 }, { 0, 1 } }));
	bars.push_back(poly({ { 0, 3 }, { 4, 3 }, { 4, 4 }, { 0, 4 } }));
	bars.push_back(poly({ { 0, 0 }, { 1, 0 }, { 1, 4 }, { 0, 4 } }));
	bars.push_back(poly({ { 3, 0 }, { 4, 0 }, { 4, 4 }, { 3, 4 } }));
	Vector<Vector<Vector2>> outlines, holes;
	outlines.push_back(square(9, 9, 1)); // cleared first
	Geometry2D::merge_polygon_set(bars, outlines, holes);
	ASSERT_EQ(outlines.size(), 1);
	ASSERT_EQ(holes.size(), 1);
	EXPECT_NEAR(area_of(outlines[0]), 16.0f, 1e-3);
	EXPECT_NEAR(area_of(holes[0]), -4.0f, 1e-3);
	EXPECT_EQ(outlines[0].size(), 4); // collinear joins simplified away
}

TEST(Geometry2D, MakeAtlasWorkedExamples) {
	struct Case {
		std::vector<Vector2i> sizes;
		std::vector<Vector2i> positions;
		Vector2i size;
	} cases[] = {
		{ { { 10, 10 } }, { { 0, 0 } }, { 10, 10 } },
		{ { { 8, 8 }, { 8, 8 } }, { { 0, 0 }, { 0, 8 } }, { 8, 16 } },
		{ { { 2, 2 }, { 8, 8 }, { 4, 4 }, { 3, 3 } }, { { 8, 7 }, { 0, 0 }, { 8, 0 }, { 8, 4 } }, { 12, 9 } },
	};
	for (const Case &c : cases) {
		Vector<Vector2i> sizes;
		for (const Vector2i &s : c.sizes) {
			sizes.push_back(s);
		}
		Vector<Vector2i> positions;
		Vector2i size;
		Geometry2D::make_atlas(sizes, positions, size);
		EXPECT_EQ(cells(positions), c.positions);
		EXPECT_EQ(size, c.size);
	}
}

TEST(Geometry2D, MakeAtlasRefusals) {
	ErrorCapture errors;
	Vector<Vector2i> positions;
	positions.push_back(Vector2i(7, 7));
	Vector2i size(5, 5);
	struct Case {
		std::vector<Vector2i> sizes;
		const char *error;
	} cases[] = {
		{ {}, "Condition \"p_rects.is_empty()\" is true." },
		{ { { 4, 4 }, { 0, 4 } }, "Condition \"p_rects[i].width <= 0\" is true." },
		{ { { 4, 4 }, { 4, -1 } }, "Condition \"p_rects[i].height <= 0\" is true." },
		{ { { 5000, 4 } }, "Condition \"widest > MAX_WIDTH\" is true." },
	};
	for (const Case &c : cases) {
		errors.clear();
		Vector<Vector2i> sizes;
		for (const Vector2i &s : c.sizes) {
			sizes.push_back(s);
		}
		Geometry2D::make_atlas(sizes, positions, size);
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().function, "make_atlas");
		EXPECT_EQ(errors.last().error, c.error);
		EXPECT_EQ(positions.size(), 1); // outputs untouched
		EXPECT_EQ(size, Vector2i(5, 5));
	}
}

TEST(Geometry2D, PackRectsIntoArea) {
	Vector<Vector2i> sizes;
	sizes.push_back(Vector2i(4, 4));
	sizes.push_back(Vector2i(20, 2)); // larger than the area
	sizes.push_back(Vector2i(4, 6));
	sizes.push_back(Vector2i(0, 3));
	const Vector<Vector3i> r = Geometry2D::pack_rects_into_area(sizes, Vector2i(8, 8));
	ASSERT_EQ(r.size(), 4);
	EXPECT_EQ(r[1], Vector3i(2147483647, 2147483647, 0));
	EXPECT_EQ(r[0].z, 1);
	EXPECT_EQ(r[2].z, 1);
	EXPECT_EQ(r[3], Vector3i(0, 0, 1));
	// The two packed ones do not overlap.
	const bool apart = r[0].x + 4 <= r[2].x || r[2].x + 4 <= r[0].x || r[0].y + 4 <= r[2].y || r[2].y + 6 <= r[0].y;
	EXPECT_TRUE(apart);

	ErrorCapture errors;
	EXPECT_TRUE(Geometry2D::pack_rects_into_area(sizes, Vector2i(0, 8)).is_empty());
	EXPECT_EQ(errors.count(), 1u);

	// Negative sizes send the packer off its skyline: refused.
	errors.clear();
	sizes.push_back(Vector2i(-8, 3));
	EXPECT_TRUE(Geometry2D::pack_rects_into_area(sizes, Vector2i(8, 8)).is_empty());
	EXPECT_EQ(errors.count(), 1u);
	// Heights that would overflow the packer's sums are simply unplaced.
	Vector<Vector2i> tall;
	tall.push_back(Vector2i(2, 2));
	tall.push_back(Vector2i(2, INT32_MAX));
	const Vector<Vector3i> t = Geometry2D::pack_rects_into_area(tall, Vector2i(4, 100));
	ASSERT_EQ(t.size(), 2);
	EXPECT_EQ(t[0].z, 1);
	EXPECT_EQ(t[1], Vector3i(INT32_MAX, INT32_MAX, 0));
}

#ifdef _WIN32
TEST(Geometry2D, ClippingIsReportedUnavailableOnWindows) {
	const Vector<Vector2> square = { Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1) };
	ErrorCapture cap;
	EXPECT_TRUE(Geometry2D::merge_polygons(square, square).is_empty());
	EXPECT_TRUE(Geometry2D::offset_polygon(square, 1, Geometry2D::JOIN_SQUARE).is_empty());
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.last().message, "Polygon clipping and offsetting are not available in the Windows build (the Clipper library has no MinGW build).");
}
#endif
