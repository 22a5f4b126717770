#pragma once

// Ear clipping of a simple 2D contour into triangles (index triples into the
// contour). Either winding is accepted; triangles come out counter-clockwise.

#include "core/math/vector2.h"
#include "core/templates/vector.h"

class Triangulate {
public:
	// Signed area: positive when the contour runs counter-clockwise (x right,
	// y up). The contour must hold at least one point.
	static real_t get_area(const Vector<Vector2> &p_contour);

	// Appends triangles to r_result (never cleared). False for fewer than three
	// points, or when the contour is not simple and no ear is left; the
	// triangles cut until then stay in r_result.
	static bool triangulate(const Vector<Vector2> &p_contour, Vector<int> &r_result);

	// Points on the edges count as inside unless p_strict.
	static bool is_inside_triangle(real_t p_ax, real_t p_ay, real_t p_bx, real_t p_by, real_t p_cx, real_t p_cy, real_t p_px, real_t p_py, bool p_strict);

	static bool is_ear(const Vector<Vector2> &p_contour, int p_u, int p_v, int p_w, int p_n, const Vector<int> &p_live, bool p_relaxed);
};
