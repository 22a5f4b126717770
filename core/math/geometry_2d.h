#pragma once

// Stateless 2D geometry: point, segment and polygon tests, triangulation entry
// points, convex hulls, polygon booleans and offsetting (through Clipper) and
// rectangle packing (the engine's own atlas fitter, and stb_rect_pack for a
// fixed area).

#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3i.h"
#include "core/templates/vector.h"

// Names that say how a vector is read.
using Point2 = Vector2;
using Size2i = Vector2i;
using Point2i = Vector2i;

class Geometry2D {
public:
	enum PolyBooleanOperation {
		OPERATION_UNION,
		OPERATION_DIFFERENCE,
		OPERATION_INTERSECTION,
		OPERATION_XOR,
	};
	enum PolyJoinType {
		JOIN_SQUARE,
		JOIN_ROUND,
		JOIN_MITER,
	};
	enum PolyEndType {
		END_POLYGON,
		END_JOINED,
		END_BUTT,
		END_SQUARE,
		END_ROUND,
	};

	// Lines longer than this many cells are refused: the result would not
	// fit in memory long before the count overflows.
	static constexpr int64_t BRESENHAM_MAX_CELLS = int64_t(1) << 24;
	// Bounds of the fixed packing area (one packer node per unit of width).
	static constexpr int MAX_PACK_AREA_WIDTH = 1 << 24;
	static constexpr int MAX_PACK_AREA_HEIGHT = 1 << 30;

	// --- Point and segment queries -------------------------------------
	static bool is_point_in_circle(const Vector2 &p_point, const Vector2 &p_circle_pos, real_t p_circle_radius);
	// Segment parameter (0 at the start, 1 at the end) of the first crossing
	// with the circle; -1 when none.
	static real_t segment_intersects_circle(const Vector2 &p_from, const Vector2 &p_to, const Vector2 &p_circle_pos, real_t p_circle_radius);
	static bool segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b, const Vector2 &p_to_b, Vector2 *r_result);
	static bool line_intersects_line(const Vector2 &p_from_a, const Vector2 &p_dir_a, const Vector2 &p_from_b, const Vector2 &p_dir_b, Vector2 &r_result);
	static void get_closest_points_between_segments(const Vector2 &p1, const Vector2 &q1, const Vector2 &p2, const Vector2 &q2, Vector2 &r_c1, Vector2 &r_c2);
	static Vector2 get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_seg_a, const Vector2 &p_seg_b);
	static Vector2 get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_seg_a, const Vector2 &p_seg_b);
	static bool is_point_in_triangle(const Vector2 &s, const Vector2 &a, const Vector2 &b, const Vector2 &c);
	static bool is_polygon_clockwise(const Vector<Vector2> &p_polygon);
	// Points on an edge count as inside.
	static bool is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon);
	// Grid cells from one cell to another, both included. Empty, with a
	// report, for lines of more than BRESENHAM_MAX_CELLS cells.
	static Vector<Vector2i> bresenham_line(const Vector2i &p_from, const Vector2i &p_to);

	// --- Triangulation and hulls ----------------------------------------
	// Ear clipping; empty when the polygon is not simple.
	static Vector<int> triangulate_polygon(const Vector<Vector2> &p_polygon);
	// Three point indices per triangle; empty for fewer than three points.
	static Vector<int> triangulate_delaunay(const Vector<Vector2> &p_points);
	// Counter-clockwise hull (monotone chain), closed: the first point repeats last.
	static Vector<Vector2> convex_hull(Vector<Vector2> p_points);

	// --- Convex decomposition -------------------------------------------
	static Vector<Vector<Vector2>> decompose_polygon_in_convex(const Vector<Vector2> &p_polygon);
	static Vector<Vector<Vector2>> decompose_many_polygons_in_convex(const Vector<Vector<Vector2>> &p_polygons, const Vector<Vector<Vector2>> &p_holes);

	// --- Boolean operations and offsetting ------------------------------
	static void merge_polygon_set(const Vector<Vector<Vector2>> &p_polygons, Vector<Vector<Vector2>> &r_outlines, Vector<Vector<Vector2>> &r_holes);
	static Vector<Vector<Vector2>> merge_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
		return _polygon_boolean(OPERATION_UNION, p_polygon_a, p_polygon_b, false);
	}
	static Vector<Vector<Vector2>> clip_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
		return _polygon_boolean(OPERATION_DIFFERENCE, p_polygon_a, p_polygon_b, false);
	}
	static Vector<Vector<Vector2>> intersect_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
		return _polygon_boolean(OPERATION_INTERSECTION, p_polygon_a, p_polygon_b, false);
	}
	static Vector<Vector<Vector2>> exclude_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
		return _polygon_boolean(OPERATION_XOR, p_polygon_a, p_polygon_b, false);
	}
	static Vector<Vector<Vector2>> clip_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
		return _polygon_boolean(OPERATION_DIFFERENCE, p_polyline, p_polygon, true);
	}
	static Vector<Vector<Vector2>> intersect_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
		return _polygon_boolean(OPERATION_INTERSECTION, p_polyline, p_polygon, true);
	}
	static Vector<Vector<Vector2>> offset_polygon(const Vector<Vector2> &p_polygon, real_t p_delta, PolyJoinType p_join_type) {
		return _polygon_offset(p_polygon, p_delta, p_join_type, END_POLYGON);
	}
	static Vector<Vector<Vector2>> offset_polyline(const Vector<Vector2> &p_polygon, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type);

	// --- Rectangle packing ----------------------------------------------
	static void make_atlas(const Vector<Vector2i> &p_rects, Vector<Vector2i> &r_result, Vector2i &r_size);
	// One (x, y, packed) per size, in input order.
	static Vector<Vector3i> pack_rects_into_area(const Vector<Vector2i> &p_sizes, const Vector2i &p_area);

private:
	static Vector<Vector<Vector2>> _polygon_boolean(PolyBooleanOperation p_op, const Vector<Vector2> &p_polypath_a, const Vector<Vector2> &p_polypath_b, bool is_a_open);
	static Vector<Vector<Vector2>> _polygon_offset(const Vector<Vector2> &p_polypath, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type);
};
