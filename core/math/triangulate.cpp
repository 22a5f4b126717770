#include "core/math/triangulate.h"

real_t Triangulate::get_area(const Vector<Vector2> &p_contour) {
	const int n = p_contour.size();
	const Vector2 *c = p_contour.ptr();
	real_t area = 0.0f;
	for (int p = n - 1, q = 0; q < n; p = q++) {
		area += c[p].cross(c[q]);
	}
	return area * 0.5f;
}

bool Triangulate::is_inside_triangle(real_t p_ax, real_t p_ay, real_t p_bx, real_t p_by, real_t p_cx, real_t p_cy, real_t p_px, real_t p_py, bool p_strict) {
	const real_t alpha = (p_cx - p_bx) * (p_py - p_by) - (p_cy - p_by) * (p_px - p_bx);
	const real_t beta = (p_ax - p_cx) * (p_py - p_cy) - (p_ay - p_cy) * (p_px - p_cx);
	const real_t gamma = (p_bx - p_ax) * (p_py - p_ay) - (p_by - p_ay) * (p_px - p_ax);
	if (p_strict) {
		return alpha > 0.0f && beta > 0.0f && gamma > 0.0f;
	}
	return alpha >= 0.0f && beta >= 0.0f && gamma >= 0.0f;
}

bool Triangulate::is_ear(const Vector<Vector2> &p_contour, int p_u, int p_v, int p_w, int p_n, const Vector<int> &p_live, bool p_relaxed) {
	const Vector2 *c = p_contour.ptr();
	const int *V = p_live.ptr();
	const Vector2 a = c[V[p_u]];
	const Vector2 b = c[V[p_v]];
	const Vector2 cc = c[V[p_w]];

	// Relaxed mode accepts flat corners, which is what lets collinear runs
	// be cut at all.
	const real_t threshold = p_relaxed ? -(real_t)CMP_EPSILON : (real_t)CMP_EPSILON;
	if (threshold > (b.x - a.x) * (cc.y - a.y) - (b.y - a.y) * (cc.x - a.x)) {
		return false;
	}

	for (int p = 0; p < p_n; p++) {
		if (p == p_u || p == p_v || p == p_w) {
			continue;
		}
		const Vector2 pt = c[V[p]];
		if (is_inside_triangle(a.x, a.y, b.x, b.y, cc.x, cc.y, pt.x, pt.y, p_relaxed)) {
			return false;
		}
	}
	return true;
}

bool Triangulate::triangulate(const Vector<Vector2> &p_contour, Vector<int> &r_result) {
	const int n = p_contour.size();
	if (n < 3) {
		return false;
	}

	// The live list always runs counter-clockwise.
	Vector<int> live;
	live.resize(n);
	int *V = live.ptrw();
	if (get_area(p_contour) > 0.0f) {
		for (int i = 0; i < n; i++) {
			V[i] = i;
		}
	} else {
		for (int i = 0; i < n; i++) {
			V[i] = (n - 1) - i;
		}
	}

	bool relaxed = false;
	int nv = n;
	int count = 2 * nv;

	for (int v = nv - 1; nv > 2;) {
		// 2 * nv attempts without an ear: the contour is not simple (or is
		// flat); retry once accepting flat ears, then give up.
		if (0 >= (count--)) {
			if (relaxed) {
				return false;
			}
			relaxed = true;
			count = 2 * nv;
		}

		int u = v;
		if (nv <= u) {
			u = 0;
		}
		v = u + 1;
		if (nv <= v) {
			v = 0;
		}
		int w = v + 1;
		if (nv <= w) {
			w = 0;
		}

		if (is_ear(p_contour, u, v, w, nv, live, relaxed)) {
			r_result.push_back(V[u]);
			r_result.push_back(V[v]);
			r_result.push_back(V[w]);
			for (int s = v, t = v + 1; t < nv; s++, t++) {
				V[s] = V[t];
			}
			nv--;
			count = 2 * nv;
		}
	}
	return true;
}
