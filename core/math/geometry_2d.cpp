#include "core/math/geometry_2d.h"

#include "core/error/error_macros.h"
#include "core/math/triangulate.h"
#include "core/string/ustring.h"
#include "core/templates/local_vector.h"

bool Geometry2D::is_point_in_circle(const Vector2 &p_point, const Vector2 &p_circle_pos, real_t p_circle_radius) {
	return p_point.distance_squared_to(p_circle_pos) <= p_circle_radius * p_circle_radius;
}

real_t Geometry2D::segment_intersects_circle(const Vector2 &p_from, const Vector2 &p_to, const Vector2 &p_circle_pos, real_t p_circle_radius) {
	const Vector2 line_vec = p_to - p_from;
	const Vector2 vec_to_line = p_from - p_circle_pos;

	// Solve |from + line_vec * t - centre|^2 = r^2 for t.
	const real_t a = line_vec.dot(line_vec);
	const real_t b = 2 * vec_to_line.dot(line_vec);
	const real_t c = vec_to_line.dot(vec_to_line) - p_circle_radius * p_circle_radius;

	real_t sqrtterm = b * b - 4 * a * c;
	if (sqrtterm < 0) {
		return -1;
	}
	sqrtterm = Math::sqrt(sqrtterm);
	const real_t res1 = (-b - sqrtterm) / (2 * a);
	const real_t res2 = (-b + sqrtterm) / (2 * a);
	if (res1 >= 0 && res1 <= 1) {
		return res1;
	}
	if (res2 >= 0 && res2 <= 1) {
		return res2;
	}
	return -1;
}

bool Geometry2D::segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b, const Vector2 &p_to_b, Vector2 *r_result) {
	const Vector2 B = p_to_a - p_from_a;
	Vector2 C = p_from_b - p_from_a;
	Vector2 D = p_to_b - p_from_a;

	const real_t ABlen = B.dot(B);
	if (!(ABlen > 0)) {
		return false;
	}
	// Rotate and scale so the first segment becomes (0, 0)-(1, 0).
	const Vector2 Bn = B / ABlen;
	C = Vector2(C.x * Bn.x + C.y * Bn.y, C.y * Bn.x - C.x * Bn.y);
	D = Vector2(D.x * Bn.x + D.y * Bn.y, D.y * Bn.x - D.x * Bn.y);

	// Both ends strictly on one side.
	if ((C.y < (real_t)-CMP_EPSILON && D.y < (real_t)-CMP_EPSILON) || (C.y > (real_t)CMP_EPSILON && D.y > (real_t)CMP_EPSILON)) {
		return false;
	}
	// Parallel or collinear.
	if (Math::is_equal_approx(C.y, D.y)) {
		return false;
	}

	const real_t ABpos = D.x + (C.x - D.x) * D.y / (D.y - C.y);
	if (ABpos < 0 || ABpos > 1) {
		return false;
	}
	if (r_result) {
		*r_result = p_from_a + B * ABpos;
	}
	return true;
}

bool Geometry2D::line_intersects_line(const Vector2 &p_from_a, const Vector2 &p_dir_a, const Vector2 &p_from_b, const Vector2 &p_dir_b, Vector2 &r_result) {
	const real_t denom = p_dir_b.y * p_dir_a.x - p_dir_b.x * p_dir_a.y;
	if (Math::is_zero_approx(denom)) {
		return false;
	}
	const Vector2 v = p_from_a - p_from_b;
	const real_t t = (p_dir_b.x * v.y - p_dir_b.y * v.x) / denom;
	r_result = p_from_a + t * p_dir_a;
	return true;
}

void Geometry2D::get_closest_points_between_segments(const Vector2 &p1, const Vector2 &q1, const Vector2 &p2, const Vector2 &q2, Vector2 &r_c1, Vector2 &r_c2) {
	const Vector2 d1 = q1 - p1;
	const Vector2 d2 = q2 - p2;
	const Vector2 r = p1 - p2;
	const real_t a = d1.dot(d1);
	const real_t e = d2.dot(d2);
	const real_t f = d2.dot(r);
	real_t s, t;
	const real_t eps = (real_t)CMP_EPSILON;

	if (a <= eps && e <= eps) {
		// Both segments are points.
		r_c1 = p1;
		r_c2 = p2;
		return;
	}
	if (a <= eps) {
		s = 0.0f;
		t = CLAMP(f / e, 0.0f, 1.0f);
	} else {
		const real_t c = d1.dot(r);
		if (e <= eps) {
			t = 0.0f;
			s = CLAMP(-c / a, 0.0f, 1.0f);
		} else {
			const real_t b = d1.dot(d2);
			const real_t denom = a * e - b * b;
			s = denom != 0.0f ? CLAMP((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
			t = (b * s + f) / e;
			if (t < 0.0f) {
				t = 0.0f;
				s = CLAMP(-c / a, 0.0f, 1.0f);
			} else if (t > 1.0f) {
				t = 1.0f;
				s = CLAMP((b - c) / a, 0.0f, 1.0f);
			}
		}
	}
	r_c1 = p1 + d1 * s;
	r_c2 = p2 + d2 * t;
}

Vector2 Geometry2D::get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_seg_a, const Vector2 &p_seg_b) {
	const Vector2 p = p_point - p_seg_a;
	const Vector2 n = p_seg_b - p_seg_a;
	const real_t l2 = n.length_squared();
	if (l2 < 1e-20f) {
		return p_seg_a; // Both points are the same, just give any.
	}
	const real_t d = n.dot(p) / l2;
	if (d <= 0.0f) {
		return p_seg_a;
	}
	if (d >= 1.0f) {
		return p_seg_b;
	}
	return p_seg_a + n * d;
}

Vector2 Geometry2D::get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_seg_a, const Vector2 &p_seg_b) {
	const Vector2 p = p_point - p_seg_a;
	const Vector2 n = p_seg_b - p_seg_a;
	const real_t l2 = n.length_squared();
	if (l2 < 1e-20f) {
		return p_seg_a;
	}
	return p_seg_a + n * (n.dot(p) / l2);
}

bool Geometry2D::is_point_in_triangle(const Vector2 &s, const Vector2 &a, const Vector2 &b, const Vector2 &c) {
	const Vector2 an = a - s;
	const Vector2 bn = b - s;
	const Vector2 cn = c - s;
	const bool orientation = an.cross(bn) > 0;
	if ((bn.cross(cn) > 0) != orientation) {
		return false;
	}
	return (cn.cross(an) > 0) == orientation;
}

bool Geometry2D::is_polygon_clockwise(const Vector<Vector2> &p_polygon) {
	const int c = p_polygon.size();
	if (c < 3) {
		return false;
	}
	const Vector2 *p = p_polygon.ptr();
	real_t sum = 0;
	for (int i = 0; i < c; i++) {
		const Vector2 &v1 = p[i];
		const Vector2 &v2 = p[(i + 1) % c];
		sum += (v2.x - v1.x) * (v2.y + v1.y);
	}
	return sum > 0.0f;
}

bool Geometry2D::is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon) {
	const int c = p_polygon.size();
	if (c < 3) {
		return false;
	}
	const Vector2 *p = p_polygon.ptr();
	Vector2 further_away(-1e20, -1e20);
	Vector2 further_away_opposite(1e20, 1e20);
	for (int i = 0; i < c; i++) {
		further_away = further_away.max(p[i]);
		further_away_opposite = further_away_opposite.min(p[i]);
	}
	// An outside point at an odd offset, so the test ray rarely grazes a corner.
	further_away += (further_away - further_away_opposite) * Vector2(1.221313, 1.512312);

	int intersections = 0;
	for (int i = 0; i < c; i++) {
		const Vector2 &v1 = p[i];
		const Vector2 &v2 = p[(i + 1) % c];
		Vector2 res;
		if (segment_intersects_segment(v1, v2, p_point, further_away, &res)) {
			intersections++;
			if (res.is_equal_approx(p_point)) {
				return true; // On the edge.
			}
		}
	}
	return (intersections & 1);
}

Vector<Vector2i> Geometry2D::bresenham_line(const Vector2i &p_from, const Vector2i &p_to) {
	// In 64 bits: the difference of two 32-bit coordinates does not fit 32.
	const int64_t dx = int64_t(p_to.x) - int64_t(p_from.x);
	const int64_t dy = int64_t(p_to.y) - int64_t(p_from.y);
	const int64_t adx = dx < 0 ? -dx : dx;
	const int64_t ady = dy < 0 ? -dy : dy;
	const int64_t cells = MAX(adx, ady) + 1;
	ERR_FAIL_COND_V_MSG(cells > BRESENHAM_MAX_CELLS, Vector<Vector2i>(),
			"A line of " + itos(cells) + " cells is longer than the " + itos(BRESENHAM_MAX_CELLS) + " cells a line may have.");

	Vector<Vector2i> points;
	points.resize((int)cells);
	Vector2i *w = points.ptrw();
	int n = 0;

	const int64_t sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
	const int64_t sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
	const int64_t Dx = adx * 2;
	const int64_t Dy = ady * 2;
	int64_t x = p_from.x;
	int64_t y = p_from.y;

	if (Dx > Dy) {
		int64_t err = adx;
		for (; x != p_to.x; x += sx) {
			w[n++] = Vector2i((int32_t)x, (int32_t)y);
			err -= Dy;
			if (err < 0) {
				y += sy;
				err += Dx;
			}
		}
	} else {
		int64_t err = ady;
		for (; y != p_to.y; y += sy) {
			w[n++] = Vector2i((int32_t)x, (int32_t)y);
			err -= Dx;
			if (err < 0) {
				x += sx;
				err += Dy;
			}
		}
	}
	w[n++] = Vector2i((int32_t)x, (int32_t)y);
	return points;
}

Vector<int> Geometry2D::triangulate_polygon(const Vector<Vector2> &p_polygon) {
	Vector<int> triangles;
	if (!Triangulate::triangulate(p_polygon, triangles)) {
		return Vector<int>(); // Not simple: no partial answer.
	}
	return triangles;
}

// The turn at b on the way a -> b -> c, in doubles: float products of large
// coordinates overflow to infinity and their difference to NaN, which would
// keep every point on the hull.
static double hull_turn(const Vector2 &a, const Vector2 &b, const Vector2 &c) {
	return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

Vector<Vector2> Geometry2D::convex_hull(Vector<Vector2> p_points) {
	// Non-finite points have no place on a hull, and NaN would break the sort's ordering.
	{
		Vector<Vector2> finite;
		for (int i = 0; i < p_points.size(); i++) {
			if (p_points[i].is_finite()) {
				finite.push_back(p_points[i]);
			}
		}
		p_points = finite;
	}
	const int n = p_points.size();
	if (n < 3) {
		return p_points;
	}
	p_points.sort(); // By x, then y.

	// Andrew's monotone chain: lower hull, then upper hull.
	Vector<Vector2> hull;
	hull.resize(2 * n);
	Vector2 *H = hull.ptrw();
	const Vector2 *P = p_points.ptr();
	int k = 0;
	for (int i = 0; i < n; ++i) {
		while (k >= 2 && hull_turn(H[k - 2], H[k - 1], P[i]) <= 0) {
			k--;
		}
		H[k++] = P[i];
	}
	for (int i = n - 2, t = k + 1; i >= 0; i--) {
		while (k >= t && hull_turn(H[k - 2], H[k - 1], P[i]) <= 0) {
			k--;
		}
		H[k++] = P[i];
	}
	hull.resize(k);
	return hull;
}

namespace {

struct DelaunayTriangle {
	int points[3];
	bool bad = false;
};

struct DelaunayEdge {
	int a, b;
	bool bad = false;
};

// Whether p lies strictly inside the circumcircle of (a, b, c), in doubles;
// the orientation of the triangle is taken into account.
bool circum_circle_contains(const Vector2 *p_pts, const DelaunayTriangle &p_t, int p_point) {
	const double ax = p_pts[p_t.points[0]].x, ay = p_pts[p_t.points[0]].y;
	const double bx = p_pts[p_t.points[1]].x, by = p_pts[p_t.points[1]].y;
	const double cx = p_pts[p_t.points[2]].x, cy = p_pts[p_t.points[2]].y;
	const double px = p_pts[p_point].x, py = p_pts[p_point].y;
	const double adx = ax - px, ady = ay - py;
	const double bdx = bx - px, bdy = by - py;
	const double cdx = cx - px, cdy = cy - py;
	const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
			(bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
			(cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
	const double orient = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
	return orient > 0 ? det > 0 : det < 0;
}

} // namespace

Vector<int> Geometry2D::triangulate_delaunay(const Vector<Vector2> &p_points) {
	const int n = p_points.size();
	if (n < 3) {
		return Vector<int>();
	}

	// Bowyer-Watson: start from a triangle enclosing every point, insert the
	// points one by one, re-triangulating the cavity each one opens.
	Vector2 lo(1e20f, 1e20f), hi(-1e20f, -1e20f);
	bool any = false;
	for (int i = 0; i < n; i++) {
		if (p_points[i].is_finite()) {
			lo = lo.min(p_points[i]);
			hi = hi.max(p_points[i]);
			any = true;
		}
	}
	if (!any) {
		return Vector<int>();
	}
	const Vector2 center = (lo + hi) * 0.5f;
	const real_t span = MAX(MAX(hi.x - lo.x, hi.y - lo.y), 1.0f);
	if (!Math::is_finite(span * 40.0f)) {
		return Vector<int>(); // The enclosing triangle is not representable.
	}

	LocalVector<Vector2> pts;
	pts.resize(n + 3);
	for (int i = 0; i < n; i++) {
		pts[i] = p_points[i];
	}
	pts[n] = center + Vector2(-20 * span, -span);
	pts[n + 1] = center + Vector2(0, 20 * span);
	pts[n + 2] = center + Vector2(20 * span, -span);

	LocalVector<DelaunayTriangle> triangles;
	triangles.push_back(DelaunayTriangle{ { n, n + 1, n + 2 } });
	LocalVector<DelaunayEdge> polygon;

	for (int i = 0; i < n; i++) {
		if (!pts[i].is_finite()) {
			continue;
		}
		polygon.clear();
		for (DelaunayTriangle &t : triangles) {
			if (circum_circle_contains(pts.ptr(), t, i)) {
				t.bad = true;
				polygon.push_back(DelaunayEdge{ t.points[0], t.points[1] });
				polygon.push_back(DelaunayEdge{ t.points[1], t.points[2] });
				polygon.push_back(DelaunayEdge{ t.points[2], t.points[0] });
			}
		}
		for (uint32_t j = 0; j < triangles.size();) {
			if (triangles[j].bad) {
				triangles.remove_at_unordered(j);
			} else {
				j++;
			}
		}
		// Edges shared by two removed triangles are inside the cavity.
		for (uint32_t j = 0; j < polygon.size(); j++) {
			for (uint32_t k = j + 1; k < polygon.size(); k++) {
				if ((polygon[j].a == polygon[k].b && polygon[j].b == polygon[k].a) || (polygon[j].a == polygon[k].a && polygon[j].b == polygon[k].b)) {
					polygon[j].bad = true;
					polygon[k].bad = true;
				}
			}
		}
		for (const DelaunayEdge &e : polygon) {
			if (!e.bad) {
				triangles.push_back(DelaunayTriangle{ { e.a, e.b, i } });
			}
		}
	}

	Vector<int> result;
	for (const DelaunayTriangle &t : triangles) {
		if (t.points[0] >= n || t.points[1] >= n || t.points[2] >= n) {
			continue; // Touches the enclosing triangle.
		}
		result.push_back(t.points[0]);
		result.push_back(t.points[1]);
		result.push_back(t.points[2]);
	}
	return result;
}

Vector<Vector<Vector2>> Geometry2D::decompose_polygon_in_convex(const Vector<Vector2> &p_polygon) {
	Vector<Vector<Vector2>> polygons;
	polygons.push_back(p_polygon);
	return decompose_many_polygons_in_convex(polygons, Vector<Vector<Vector2>>());
}

Vector<Vector<Vector2>> Geometry2D::decompose_many_polygons_in_convex(const Vector<Vector<Vector2>> &p_polygons, const Vector<Vector<Vector2>> &p_holes) {
	// The partition library this needs is not available on this platform.
	ERR_FAIL_V_MSG(Vector<Vector<Vector2>>(), "Convex decomposing failed! Convex decomposition is not available in this build.");
}
