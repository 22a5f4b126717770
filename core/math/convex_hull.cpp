// Exact convex hull: quantise, sort, divide and conquer with exact integer
// tests, export. Every orientation, side and angle question is decided on the
// integer grid with 64-bit products and 128-bit fractions compared by cross
// multiplication; floats appear only when quantising and when mapping back.

#include "core/math/convex_hull.h"

#include "core/error/error_macros.h"
#include "core/math/aabb.h"
#include "core/os/memory.h"
#include "core/templates/hash_map.h"
#include "core/templates/sort_array.h"

namespace {

typedef unsigned __int128 uint128;

// The grid size along the longest axis: products four coordinate differences
// deep stay below 2^57.
constexpr real_t QUANTISATION_STEPS = 10216.0;

struct IntPoint {
	int32_t x = 0, y = 0, z = 0;
	int32_t index = -1;

	IntPoint() {}
	IntPoint(int32_t p_x, int32_t p_y, int32_t p_z) :
			x(p_x), y(p_y), z(p_z) {}

	bool operator==(const IntPoint &b) const { return x == b.x && y == b.y && z == b.z; }
	bool operator!=(const IntPoint &b) const { return !(*this == b); }
	bool is_zero() const { return x == 0 && y == 0 && z == 0; }
	IntPoint operator-(const IntPoint &b) const { return IntPoint(x - b.x, y - b.y, z - b.z); }
	IntPoint operator+(const IntPoint &b) const { return IntPoint(x + b.x, y + b.y, z + b.z); }
	int64_t dot(const IntPoint &b) const { return int64_t(x) * b.x + int64_t(y) * b.y + int64_t(z) * b.z; }
};

struct LongPoint {
	int64_t x = 0, y = 0, z = 0;

	LongPoint() {}
	LongPoint(int64_t p_x, int64_t p_y, int64_t p_z) :
			x(p_x), y(p_y), z(p_z) {}
	int64_t dot(const LongPoint &b) const { return x * b.x + y * b.y + z * b.z; }
};

LongPoint cross(const IntPoint &a, const IntPoint &b) {
	return LongPoint(int64_t(a.y) * b.z - int64_t(a.z) * b.y, int64_t(a.z) * b.x - int64_t(a.x) * b.z, int64_t(a.x) * b.y - int64_t(a.y) * b.x);
}

LongPoint cross(const IntPoint &a, const LongPoint &b) {
	return LongPoint(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

int64_t dot(const IntPoint &a, const LongPoint &b) {
	return a.x * b.x + a.y * b.y + a.z * b.z;
}

// An exact fraction with its sign kept apart, compared by cross
// multiplication in 128 bits. A zero denominator is an infinity of the sign;
// 0/0 is not a number.
struct Ratio64 {
	uint64_t numerator = 0;
	uint64_t denominator = 0;
	int sign = 0;

	Ratio64(int64_t p_numerator, int64_t p_denominator) {
		if (p_numerator > 0) {
			sign = 1;
			numerator = uint64_t(p_numerator);
		} else if (p_numerator < 0) {
			sign = -1;
			numerator = uint64_t(-p_numerator);
		} else {
			sign = 0;
			numerator = 0;
		}
		if (p_denominator > 0) {
			denominator = uint64_t(p_denominator);
		} else if (p_denominator < 0) {
			sign = -sign;
			denominator = uint64_t(-p_denominator);
		} else {
			denominator = 0;
		}
	}

	bool is_negative_infinity() const { return sign < 0 && denominator == 0; }
	bool is_nan() const { return sign == 0 && denominator == 0; }

	int compare(const Ratio64 &b) const {
		if (sign != b.sign) {
			return sign - b.sign;
		} else if (sign == 0) {
			return 0;
		}
		const uint128 l = uint128(numerator) * b.denominator;
		const uint128 r = uint128(denominator) * b.numerator;
		const int c = l < r ? -1 : (l > r ? 1 : 0);
		return c * sign;
	}
};

// A paged pool of hull records: pages of 4096, a free list, and every page
// released at once with the pool (records hold no resources).
template <typename T>
class HullPool {
	static constexpr uint32_t PAGE = 4096;
	LocalVector<T *> pages;
	uint32_t used_in_last = PAGE;
	LocalVector<T *> free_list;

public:
	T *alloc() {
		if (!free_list.is_empty()) {
			T *t = free_list[free_list.size() - 1];
			free_list.resize(free_list.size() - 1);
			*t = T();
			return t;
		}
		if (used_in_last == PAGE) {
			pages.push_back(memnew_arr(T, PAGE));
			used_in_last = 0;
		}
		T *t = &pages[pages.size() - 1][used_in_last++];
		*t = T();
		return t;
	}
	void free(T *p_t) { free_list.push_back(p_t); }
	void reset() {
		for (T *page : pages) {
			memdelete_arr(page);
		}
		pages.clear();
		free_list.clear();
		used_in_last = PAGE;
	}
	~HullPool() { reset(); }
};

class ConvexHullInternal {
public:
	struct Edge;

	struct Vertex {
		Vertex *next = nullptr;
		Vertex *prev = nullptr;
		Edge *edges = nullptr;
		IntPoint point;
		int32_t mark = -1;
	};

	struct Edge {
		Edge *next = nullptr;
		Edge *prev = nullptr;
		Edge *reverse = nullptr;
		Vertex *target = nullptr;
		int32_t mark = -1;

		void link(Edge *n) {
			next = n;
			n->prev = this;
		}
	};

	struct PartialHull {
		Vertex *min_x = nullptr;
		Vertex *max_x = nullptr;
		Vertex *min_y = nullptr;
		Vertex *max_y = nullptr;
	};

	enum Winding {
		NONE,
		CLOCKWISE,
		COUNTER_CLOCKWISE
	};

	Vector3 scale;
	Vector3 offset;
	HullPool<Vertex> vertex_pool;
	HullPool<Edge> edge_pool;
	LocalVector<Vertex *> sorted_vertices;
	int32_t merge_mark = 0;
	int axis_min = 0;
	int axis_med = 0;
	int axis_max = 0;
	Vertex *start_vertex = nullptr;

	static IntPoint diff(const Vertex *a, const Vertex *b) { return a->point - b->point; }

	Edge *create_edge_pair(Vertex *p_from, Vertex *p_to) {
		Edge *e = edge_pool.alloc();
		Edge *r = edge_pool.alloc();
		e->reverse = r;
		r->reverse = e;
		e->mark = merge_mark;
		r->mark = merge_mark;
		e->target = p_to;
		r->target = p_from;
		return e;
	}

	void destroy_edge_pair(Edge *e) {
		Edge *n = e->next;
		Edge *r = e->reverse;
		if (n != e) {
			n->prev = e->prev;
			e->prev->next = n;
			r->target->edges = n;
		} else {
			r->target->edges = nullptr;
		}
		n = r->next;
		if (n != r) {
			n->prev = r->prev;
			r->prev->next = n;
			e->target->edges = n;
		} else {
			e->target->edges = nullptr;
		}
		edge_pool.free(e);
		edge_pool.free(r);
	}

	static Winding winding_of(const Edge *p_prev, const Edge *p_next, const IntPoint &s, const IntPoint &t) {
		if (p_prev->next == p_next) {
			if (p_prev->prev == p_next) {
				const LongPoint n = cross(t, s);
				const IntPoint base = p_next->reverse->target->point;
				const LongPoint m = cross(p_prev->target->point - base, p_next->target->point - base);
				return n.dot(m) > 0 ? COUNTER_CLOCKWISE : CLOCKWISE;
			}
			return COUNTER_CLOCKWISE;
		} else if (p_prev->prev == p_next) {
			return CLOCKWISE;
		}
		return NONE;
	}

	Vector3 to_world(const Vertex *v) const {
		Vector3 p;
		p[axis_med] = real_t(v->point.x);
		p[axis_max] = real_t(v->point.y);
		p[axis_min] = real_t(v->point.z);
		return p * scale + offset;
	}

	Edge *find_min_cot_edge(bool p_ccw, const Vertex *p_start, const IntPoint &s, const LongPoint &rxs, const LongPoint &sxrxs, Ratio64 &r_min_cot) {
		Edge *min_edge = nullptr;
		Edge *e = p_start->edges;
		if (e) {
			do {
				if (e->mark > merge_mark) {
					const IntPoint t = e->target->point - p_start->point;
					const Ratio64 cot(dot(t, sxrxs), dot(t, rxs));
					if (!cot.is_nan()) {
						int cmp;
						if (min_edge == nullptr) {
							r_min_cot = cot;
							min_edge = e;
						} else if ((cmp = cot.compare(r_min_cot)) < 0) {
							r_min_cot = cot;
							min_edge = e;
						} else if (cmp == 0 && p_ccw == (winding_of(min_edge, e, s, t) == COUNTER_CLOCKWISE)) {
							min_edge = e;
						}
					}
				}
				e = e->next;
			} while (e != p_start->edges);
		}
		return min_edge;
	}

	void walk_coplanar_faces(Vertex *c0, Vertex *c1, Edge *&e0, Edge *&e1, Vertex *stop0, Vertex *stop1) {
		Edge *start0 = e0;
		Edge *start1 = e1;
		IntPoint et0 = start0 ? start0->target->point : c0->point;
		IntPoint et1 = start1 ? start1->target->point : c1->point;
		const IntPoint s = c1->point - c0->point;
		const LongPoint normal = cross((start0 ? start0 : start1)->target->point - c0->point, s);
		const int64_t dist = dot(c0->point, normal);
		const LongPoint perp = cross(s, normal);

		int64_t maxdot0 = dot(et0, perp);
		if (e0) {
			while (e0->target != stop0) {
				Edge *e = e0->reverse->prev;
				if (dot(e->target->point, normal) < dist) {
					break;
				}
				if (e->mark == merge_mark) {
					break;
				}
				const int64_t d = dot(e->target->point, perp);
				if (d <= maxdot0) {
					break;
				}
				maxdot0 = d;
				e0 = e;
				et0 = e->target->point;
			}
		}

		int64_t maxdot1 = dot(et1, perp);
		if (e1) {
			while (e1->target != stop1) {
				Edge *e = e1->reverse->next;
				if (dot(e->target->point, normal) < dist) {
					break;
				}
				if (e->mark == merge_mark) {
					break;
				}
				const int64_t d = dot(e->target->point, perp);
				if (d <= maxdot1) {
					break;
				}
				maxdot1 = d;
				e1 = e;
				et1 = e->target->point;
			}
		}

		int64_t dx = maxdot1 - maxdot0;
		if (dx > 0) {
			while (true) {
				const int64_t dy = dot(et1 - et0, LongPoint(s.x, s.y, s.z));
				if (e0 && (e0->target != stop0)) {
					Edge *g0 = e0->next->reverse;
					if (g0->mark > merge_mark) {
						const int64_t dx0 = dot(g0->target->point - et0, perp);
						const int64_t dy0 = (g0->target->point - et0).dot(s);
						if ((dx0 == 0) ? (dy0 < 0) : ((dx0 < 0) && (Ratio64(dy0, dx0).compare(Ratio64(dy, dx)) >= 0))) {
							et0 = g0->target->point;
							dx = dot(et1 - et0, perp);
							e0 = (e0 == start0) ? nullptr : g0;
							continue;
						}
					}
				}
				if (e1 && (e1->target != stop1)) {
					Edge *g1 = e1->reverse->next;
					if (g1->mark > merge_mark) {
						const IntPoint w1 = g1->target->point - et1;
						if (dot(w1, normal) == 0) {
							const int64_t dx1 = dot(w1, perp);
							const int64_t dy1 = w1.dot(s);
							const int64_t dxn = dot(g1->target->point - et0, perp);
							if ((dxn > 0) && ((dx1 == 0) ? (dy1 < 0) : ((dx1 < 0) && (Ratio64(dy1, dx1).compare(Ratio64(dy, dx)) > 0)))) {
								e1 = g1;
								et1 = e1->target->point;
								dx = dxn;
								continue;
							}
						}
					}
				}
				break;
			}
		} else if (dx < 0) {
			while (true) {
				const int64_t dy = (et1 - et0).dot(s);
				if (e1 && (e1->target != stop1)) {
					Edge *g1 = e1->prev->reverse;
					if (g1->mark > merge_mark) {
						const int64_t dx1 = dot(g1->target->point - et1, perp);
						const int64_t dy1 = (g1->target->point - et1).dot(s);
						if ((dx1 == 0) ? (dy1 > 0) : ((dx1 < 0) && (Ratio64(dy1, dx1).compare(Ratio64(dy, dx)) <= 0))) {
							et1 = g1->target->point;
							dx = dot(et1 - et0, perp);
							e1 = (e1 == start1) ? nullptr : g1;
							continue;
						}
					}
				}
				if (e0 && (e0->target != stop0)) {
					Edge *g0 = e0->reverse->prev;
					if (g0->mark > merge_mark) {
						const IntPoint w0 = g0->target->point - et0;
						if (dot(w0, normal) == 0) {
							const int64_t dx0 = dot(w0, perp);
							const int64_t dy0 = w0.dot(s);
							const int64_t dxn = dot(et1 - g0->target->point, perp);
							if ((dxn < 0) && ((dx0 == 0) ? (dy0 > 0) : ((dx0 < 0) && (Ratio64(dy0, dx0).compare(Ratio64(dy, dx)) < 0)))) {
								e0 = g0;
								et0 = e0->target->point;
								dx = dxn;
								continue;
							}
						}
					}
				}
				break;
			}
		}
	}

	// Joins the xy rings of two partial hulls (h0 below h1) by their two
	// bridge edges; false when h1 projects onto a single point of h0.
	bool bridge_projections(PartialHull &h0, PartialHull &h1, Vertex *&c0, Vertex *&c1) {
		Vertex *v0 = h0.max_y;
		Vertex *v1 = h1.min_y;
		if ((v0->point.x == v1->point.x) && (v0->point.y == v1->point.y)) {
			Vertex *v1p = v1->prev;
			if (v1p == v1) {
				c0 = v0;
				if (v1->edges) {
					c1 = v1->edges->target;
				} else {
					c1 = v1;
				}
				return false;
			}
			Vertex *v1n = v1->next;
			v1p->next = v1n;
			v1n->prev = v1p;
			if (v1 == h1.min_x) {
				if ((v1n->point.x < v1p->point.x) || ((v1n->point.x == v1p->point.x) && (v1n->point.y < v1p->point.y))) {
					h1.min_x = v1n;
				} else {
					h1.min_x = v1p;
				}
			}
			if (v1 == h1.max_x) {
				if ((v1n->point.x > v1p->point.x) || ((v1n->point.x == v1p->point.x) && (v1n->point.y > v1p->point.y))) {
					h1.max_x = v1n;
				} else {
					h1.max_x = v1p;
				}
			}
		}

		v0 = h0.max_x;
		v1 = h1.max_x;
		Vertex *v00 = nullptr;
		Vertex *v10 = nullptr;
		int32_t sign = 1;

		for (int side = 0; side <= 1; side++) {
			int32_t dx = (v1->point.x - v0->point.x) * sign;
			if (dx > 0) {
				while (true) {
					const int32_t dy = v1->point.y - v0->point.y;
					Vertex *w0 = side ? v0->next : v0->prev;
					if (w0 != v0) {
						const int32_t dx0 = (w0->point.x - v0->point.x) * sign;
						const int32_t dy0 = w0->point.y - v0->point.y;
						if ((dy0 <= 0) && ((dx0 == 0) || ((dx0 < 0) && (dy0 * dx <= dy * dx0)))) {
							v0 = w0;
							dx = (v1->point.x - v0->point.x) * sign;
							continue;
						}
					}
					Vertex *w1 = side ? v1->next : v1->prev;
					if (w1 != v1) {
						const int32_t dx1 = (w1->point.x - v1->point.x) * sign;
						const int32_t dy1 = w1->point.y - v1->point.y;
						const int32_t dxn = (w1->point.x - v0->point.x) * sign;
						if ((dxn > 0) && (dy1 < 0) && ((dx1 == 0) || ((dx1 < 0) && (dy1 * dx < dy * dx1)))) {
							v1 = w1;
							dx = dxn;
							continue;
						}
					}
					break;
				}
			} else if (dx < 0) {
				while (true) {
					const int32_t dy = v1->point.y - v0->point.y;
					Vertex *w1 = side ? v1->prev : v1->next;
					if (w1 != v1) {
						const int32_t dx1 = (w1->point.x - v1->point.x) * sign;
						const int32_t dy1 = w1->point.y - v1->point.y;
						if ((dy1 >= 0) && ((dx1 == 0) || ((dx1 < 0) && (dy1 * dx <= dy * dx1)))) {
							v1 = w1;
							dx = (v1->point.x - v0->point.x) * sign;
							continue;
						}
					}
					Vertex *w0 = side ? v0->prev : v0->next;
					if (w0 != v0) {
						const int32_t dx0 = (w0->point.x - v0->point.x) * sign;
						const int32_t dy0 = w0->point.y - v0->point.y;
						const int32_t dxn = (v1->point.x - w0->point.x) * sign;
						if ((dxn < 0) && (dy0 > 0) && ((dx0 == 0) || ((dx0 < 0) && (dy0 * dx < dy * dx0)))) {
							v0 = w0;
							dx = dxn;
							continue;
						}
					}
					break;
				}
			} else {
				const int32_t x = v0->point.x;
				int32_t y0 = v0->point.y;
				Vertex *w0 = v0;
				Vertex *t;
				while (((t = side ? w0->next : w0->prev) != v0) && (t->point.x == x) && (t->point.y <= y0)) {
					w0 = t;
					y0 = t->point.y;
				}
				v0 = w0;

				int32_t y1 = v1->point.y;
				Vertex *w1 = v1;
				while (((t = side ? w1->prev : w1->next) != v1) && (t->point.x == x) && (t->point.y >= y1)) {
					w1 = t;
					y1 = t->point.y;
				}
				v1 = w1;
			}

			if (side == 0) {
				v00 = v0;
				v10 = v1;
				v0 = h0.min_x;
				v1 = h1.min_x;
				sign = -1;
			}
		}

		v0->prev = v1;
		v1->next = v0;
		v00->next = v10;
		v10->prev = v00;

		if (h1.min_x->point.x < h0.min_x->point.x) {
			h0.min_x = h1.min_x;
		}
		if (h1.max_x->point.x >= h0.max_x->point.x) {
			h0.max_x = h1.max_x;
		}
		h0.max_y = h1.max_y;

		c0 = v00;
		c1 = v10;
		return true;
	}

	void merge_hulls(PartialHull &h0, PartialHull &h1) {
		if (!h1.max_x) {
			return;
		}
		if (!h0.max_x) {
			h0 = h1;
			return;
		}

		merge_mark--;

		Vertex *c0 = nullptr;
		Edge *to_prev0 = nullptr;
		Edge *first_new0 = nullptr;
		Edge *pending_head0 = nullptr;
		Edge *pending_tail0 = nullptr;
		Vertex *c1 = nullptr;
		Edge *to_prev1 = nullptr;
		Edge *first_new1 = nullptr;
		Edge *pending_head1 = nullptr;
		Edge *pending_tail1 = nullptr;
		IntPoint prev_point;

		if (bridge_projections(h0, h1, c0, c1)) {
			const IntPoint s = c1->point - c0->point;
			const LongPoint normal = cross(IntPoint(0, 0, -1), s);
			const LongPoint t = cross(s, normal);

			Edge *e = c0->edges;
			Edge *start0 = nullptr;
			if (e) {
				do {
					const int64_t d = dot(e->target->point - c0->point, normal);
					if ((d == 0) && (dot(e->target->point - c0->point, t) > 0)) {
						if (!start0 || (winding_of(start0, e, s, IntPoint(0, 0, -1)) == CLOCKWISE)) {
							start0 = e;
						}
					}
					e = e->next;
				} while (e != c0->edges);
			}

			e = c1->edges;
			Edge *start1 = nullptr;
			if (e) {
				do {
					const int64_t d = dot(e->target->point - c1->point, normal);
					if ((d == 0) && (dot(e->target->point - c1->point, t) > 0)) {
						if (!start1 || (winding_of(start1, e, s, IntPoint(0, 0, -1)) == COUNTER_CLOCKWISE)) {
							start1 = e;
						}
					}
					e = e->next;
				} while (e != c1->edges);
			}

			if (start0 || start1) {
				walk_coplanar_faces(c0, c1, start0, start1, nullptr, nullptr);
				if (start0) {
					c0 = start0->target;
				}
				if (start1) {
					c1 = start1->target;
				}
			}

			prev_point = c1->point;
			prev_point.z++;
		} else {
			prev_point = c1->point;
			prev_point.x++;
		}

		Vertex *first0 = c0;
		Vertex *first1 = c1;
		bool first_run = true;

		while (true) {
			const IntPoint s = c1->point - c0->point;
			const IntPoint r = prev_point - c0->point;
			const LongPoint rxs = cross(r, s);
			const LongPoint sxrxs = cross(s, rxs);

			Ratio64 min_cot0(0, 0);
			Edge *min0 = find_min_cot_edge(false, c0, s, rxs, sxrxs, min_cot0);
			Ratio64 min_cot1(0, 0);
			Edge *min1 = find_min_cot_edge(true, c1, s, rxs, sxrxs, min_cot1);
			if (!min0 && !min1) {
				Edge *e = create_edge_pair(c0, c1);
				e->link(e);
				c0->edges = e;
				e = e->reverse;
				e->link(e);
				c1->edges = e;
				return;
			}

			const int cmp = !min0 ? 1 : (!min1 ? -1 : min_cot0.compare(min_cot1));
			if (first_run || ((cmp >= 0) ? !min_cot1.is_negative_infinity() : !min_cot0.is_negative_infinity())) {
				Edge *e = create_edge_pair(c0, c1);
				if (pending_tail0) {
					pending_tail0->prev = e;
				} else {
					pending_head0 = e;
				}
				e->next = pending_tail0;
				pending_tail0 = e;

				e = e->reverse;
				if (pending_tail1) {
					pending_tail1->next = e;
				} else {
					pending_head1 = e;
				}
				e->prev = pending_tail1;
				pending_tail1 = e;
			}

			Edge *e0 = min0;
			Edge *e1 = min1;
			if (cmp == 0) {
				walk_coplanar_faces(c0, c1, e0, e1, nullptr, nullptr);
			}

			if ((cmp >= 0) && e1) {
				if (to_prev1) {
					for (Edge *e = to_prev1->next, *n = nullptr; e != min1; e = n) {
						n = e->next;
						destroy_edge_pair(e);
					}
				}
				if (pending_tail1) {
					if (to_prev1) {
						to_prev1->link(pending_head1);
					} else {
						min1->prev->link(pending_head1);
						first_new1 = pending_head1;
					}
					pending_tail1->link(min1);
					pending_head1 = nullptr;
					pending_tail1 = nullptr;
				} else if (!to_prev1) {
					first_new1 = min1;
				}
				prev_point = c1->point;
				c1 = e1->target;
				to_prev1 = e1->reverse;
			}

			if ((cmp <= 0) && e0) {
				if (to_prev0) {
					for (Edge *e = to_prev0->prev, *n = nullptr; e != min0; e = n) {
						n = e->prev;
						destroy_edge_pair(e);
					}
				}
				if (pending_tail0) {
					if (to_prev0) {
						pending_head0->link(to_prev0);
					} else {
						pending_head0->link(min0->next);
						first_new0 = pending_head0;
					}
					min0->link(pending_tail0);
					pending_head0 = nullptr;
					pending_tail0 = nullptr;
				} else if (!to_prev0) {
					first_new0 = min0;
				}
				prev_point = c0->point;
				c0 = e0->target;
				to_prev0 = e0->reverse;
			}

			if ((c0 == first0) && (c1 == first1)) {
				if (to_prev0 == nullptr) {
					pending_head0->link(pending_tail0);
					c0->edges = pending_tail0;
				} else {
					for (Edge *e = to_prev0->prev, *n = nullptr; e != first_new0; e = n) {
						n = e->prev;
						destroy_edge_pair(e);
					}
					if (pending_tail0) {
						pending_head0->link(to_prev0);
						first_new0->link(pending_tail0);
					}
				}

				if (to_prev1 == nullptr) {
					pending_tail1->link(pending_head1);
					c1->edges = pending_tail1;
				} else {
					for (Edge *e = to_prev1->next, *n = nullptr; e != first_new1; e = n) {
						n = e->next;
						destroy_edge_pair(e);
					}
					if (pending_tail1) {
						to_prev1->link(pending_head1);
						pending_tail1->link(first_new1);
					}
				}
				return;
			}

			first_run = false;
		}
	}

	void build_range(int p_start, int p_end, PartialHull &r_result) {
		const int n = p_end - p_start;
		switch (n) {
			case 0:
				r_result = PartialHull();
				return;
			case 2: {
				Vertex *v = sorted_vertices[p_start];
				Vertex *w = sorted_vertices[p_start + 1];
				if (v->point != w->point) {
					const int32_t dx = v->point.x - w->point.x;
					const int32_t dy = v->point.y - w->point.y;
					if ((dx == 0) && (dy == 0)) {
						// Differ only in z: the lower one alone on the xy ring.
						if (v->point.z > w->point.z) {
							Vertex *t = w;
							w = v;
							v = t;
						}
						v->next = v;
						v->prev = v;
						r_result.min_x = v;
						r_result.max_x = v;
						r_result.min_y = v;
						r_result.max_y = v;
					} else {
						v->next = w;
						v->prev = w;
						w->next = v;
						w->prev = v;
						if ((dx < 0) || ((dx == 0) && (dy < 0))) {
							r_result.min_x = v;
							r_result.max_x = w;
						} else {
							r_result.min_x = w;
							r_result.max_x = v;
						}
						if ((dy < 0) || ((dy == 0) && (dx < 0))) {
							r_result.min_y = v;
							r_result.max_y = w;
						} else {
							r_result.min_y = w;
							r_result.max_y = v;
						}
					}
					Edge *e = create_edge_pair(v, w);
					e->link(e);
					v->edges = e;
					e = e->reverse;
					e->link(e);
					w->edges = e;
					return;
				}
				[[fallthrough]];
			}
			case 1: {
				Vertex *v = sorted_vertices[p_start];
				v->edges = nullptr;
				v->next = v;
				v->prev = v;
				r_result.min_x = v;
				r_result.max_x = v;
				r_result.min_y = v;
				r_result.max_y = v;
				return;
			}
		}

		const int split0 = p_start + n / 2;
		const IntPoint p = sorted_vertices[split0 - 1]->point;
		int split1 = split0;
		// Duplicates of the first half's last point take no part.
		while ((split1 < p_end) && (sorted_vertices[split1]->point == p)) {
			split1++;
		}
		build_range(p_start, split0, r_result);
		PartialHull hull1;
		build_range(split1, p_end, hull1);
		merge_hulls(r_result, hull1);
	}

	struct PointOrder {
		_FORCE_INLINE_ bool operator()(const IntPoint &p, const IntPoint &q) const {
			return p.y < q.y || (p.y == q.y && (p.x < q.x || (p.x == q.x && p.z < q.z)));
		}
	};

	void build(const Vector3 *p_coords, int p_count) {
		AABB aabb;
		for (int i = 0; i < p_count; i++) {
			if (i == 0) {
				aabb.position = p_coords[i];
			} else {
				aabb.expand_to(p_coords[i]);
			}
		}
		const Vector3 s = aabb.size;
		axis_max = s.x < s.y ? (s.y < s.z ? 2 : 1) : (s.x < s.z ? 2 : 0);
		axis_min = s.x < s.y ? (s.x < s.z ? 0 : 2) : (s.y < s.z ? 1 : 2);
		if (axis_min == axis_max) {
			axis_min = (axis_max + 1) % 3;
		}
		axis_med = 3 - axis_max - axis_min;

		Vector3 step = s / QUANTISATION_STEPS;
		// Keep the hull's (x, y, z) a right-handed frame.
		if (((axis_med + 1) % 3) != axis_max) {
			step *= -1;
		}
		scale = step;
		for (int i = 0; i < 3; i++) {
			if (step[i] != 0) {
				step[i] = 1 / step[i];
			}
		}
		offset = aabb.position;

		LocalVector<IntPoint> points;
		points.resize(p_count);
		for (int i = 0; i < p_count; i++) {
			const Vector3 p = (p_coords[i] - offset) * step;
			points[i].x = quantise(p[axis_med]);
			points[i].y = quantise(p[axis_max]);
			points[i].z = quantise(p[axis_min]);
			points[i].index = i;
		}
		if (p_count > 1) {
			SortArray<IntPoint, PointOrder> sorter;
			sorter.sort(points.ptr(), p_count);
		}

		vertex_pool.reset();
		sorted_vertices.resize(p_count);
		for (int i = 0; i < p_count; i++) {
			Vertex *v = vertex_pool.alloc();
			v->point = points[i];
			sorted_vertices[i] = v;
		}
		edge_pool.reset();
		merge_mark = -3;

		PartialHull hull;
		build_range(0, p_count, hull);
		start_vertex = hull.min_x;
	}

	// Truncation toward zero, into the grid's range: inputs whose extent is
	// not finite give non-finite steps, and their casts would be undefined.
	static int32_t quantise(real_t p_value) {
		if (!(p_value >= -QUANTISATION_STEPS && p_value <= QUANTISATION_STEPS)) {
			return p_value > 0 ? int32_t(QUANTISATION_STEPS) : (p_value < 0 ? -int32_t(QUANTISATION_STEPS) : 0);
		}
		return int32_t(p_value);
	}
};

int32_t number_vertex(ConvexHullInternal::Vertex *p_vertex, LocalVector<ConvexHullInternal::Vertex *> &r_list) {
	if (p_vertex->mark < 0) {
		p_vertex->mark = int32_t(r_list.size());
		r_list.push_back(p_vertex);
	}
	return p_vertex->mark;
}

} // namespace

real_t ConvexHullComputer::compute(const Vector3 *p_coords, int32_t p_count, real_t p_shrink, real_t p_shrink_clamp) {
	vertices.clear();
	edges.clear();
	faces.clear();
	if (p_count < 1) {
		return 0;
	}
	ERR_FAIL_COND_V_MSG(p_shrink > 0, -p_shrink, "Shrinking a convex hull is not available.");

	ConvexHullInternal hull;
	hull.build(p_coords, p_count);

	typedef ConvexHullInternal::Vertex IVertex;
	typedef ConvexHullInternal::Edge IEdge;
	LocalVector<IVertex *> visit;
	number_vertex(hull.start_vertex, visit);

	// Breadth first from the start vertex; each half-edge pair is numbered
	// when first met, the half leaving the vertex being exported first.
	uint32_t copied = 0;
	while (copied < visit.size()) {
		IVertex *v = visit[copied];
		vertices.push_back(hull.to_world(v));
		IEdge *first_edge = v->edges;
		if (first_edge) {
			int32_t first_copy = -1;
			int32_t prev_copy = -1;
			IEdge *e = first_edge;
			do {
				if (e->mark < 0) {
					const int32_t s = int32_t(edges.size());
					edges.push_back(Edge());
					edges.push_back(Edge());
					Edge *c = &edges[s];
					Edge *r = &edges[s + 1];
					e->mark = s;
					e->reverse->mark = s + 1;
					c->reverse = 1;
					r->reverse = -1;
					c->target_vertex = number_vertex(e->target, visit);
					r->target_vertex = int32_t(copied);
				}
				if (prev_copy >= 0) {
					edges[e->mark].next = prev_copy - e->mark;
				} else {
					first_copy = e->mark;
				}
				prev_copy = e->mark;
				e = e->next;
			} while (e != first_edge);
			edges[first_copy].next = prev_copy - first_copy;
		}
		copied++;
	}

	for (uint32_t i = 0; i < copied; i++) {
		IVertex *v = visit[i];
		IEdge *first_edge = v->edges;
		if (first_edge) {
			IEdge *e = first_edge;
			do {
				if (e->mark >= 0) {
					faces.push_back(e->mark);
					IEdge *f = e;
					do {
						f->mark = -1;
						f = f->reverse->prev;
					} while (f != e);
				}
				e = e->next;
			} while (e != first_edge);
		}
	}
	return 0;
}

Error ConvexHullComputer::convex_hull(const Vector<Vector3> &p_points, Geometry3D::MeshData &r_mesh) {
	r_mesh = Geometry3D::MeshData();
	if (p_points.is_empty()) {
		return FAILED;
	}

	ConvexHullComputer ch;
	ch.compute(p_points.ptr(), p_points.size(), -1.0, -1.0);

	r_mesh.vertices = ch.vertices;

	// The face on the left of every half-edge.
	LocalVector<int32_t> edge_faces;
	edge_faces.resize(ch.edges.size());
	for (uint32_t i = 0; i < ch.edges.size(); i++) {
		edge_faces[i] = -1;
	}
	for (uint32_t i = 0; i < ch.faces.size(); i++) {
		const Edge *e_start = &ch.edges[ch.faces[i]];
		const Edge *e = e_start;
		do {
			const int64_t ofs = e - ch.edges.ptr();
			edge_faces[ofs] = int32_t(i);
			e = e->get_next_edge_of_face();
		} while (e != e_start);
	}

	// Unique edges, each with the faces on both sides.
	r_mesh.edges.resize(ch.edges.size() / 2);
	HashMap<uint64_t, int32_t> edge_map;
	edge_map.reserve(ch.edges.size() * 4);
	uint32_t edges_copied = 0;
	for (uint32_t i = 0; i < ch.edges.size(); i++) {
		ERR_CONTINUE(edge_faces[i] == -1);
		const uint32_t a = uint32_t((&ch.edges[i])->get_source_vertex());
		const uint32_t b = uint32_t((&ch.edges[i])->get_target_vertex());
		if (a < b) {
			ERR_BREAK(edges_copied >= (uint32_t)r_mesh.edges.size());
			Geometry3D::MeshData::Edge &edge = r_mesh.edges[edges_copied];
			edge.vertex_a = int(a);
			edge.vertex_b = int(b);
			edge.face_a = edge_faces[i];
			edge.face_b = -1;
			edge_map.insert((uint64_t(b) << 32) | a, int32_t(edges_copied));
			edges_copied++;
		} else {
			const int32_t *found = edge_map.getptr((uint64_t(a) << 32) | b);
			if (!found) {
				ERR_PRINT("Invalid edge");
			} else {
				r_mesh.edges[*found].face_b = edge_faces[i];
			}
		}
	}
	if (edges_copied != (uint32_t)r_mesh.edges.size()) {
		ERR_PRINT("Invalid edge count.");
	}

	r_mesh.faces.resize(ch.faces.size());
	for (uint32_t i = 0; i < ch.faces.size(); i++) {
		const Edge *e_start = &ch.edges[ch.faces[i]];
		const Edge *e = e_start;
		Geometry3D::MeshData::Face &face = r_mesh.faces[i];
		do {
			face.indices.push_back(e->get_target_vertex());
			e = e->get_next_edge_of_face();
		} while (e != e_start);

		if (face.indices.size() > 2) {
			// Clockwise seen from outside, as plane sets expect.
			const uint32_t n = face.indices.size();
			for (uint32_t j = 1; j <= (n - 1) / 2; j++) {
				SWAP(face.indices[j], face.indices[n - j]);
			}
			face.plane = Plane(r_mesh.vertices[face.indices[0]], r_mesh.vertices[face.indices[1]], r_mesh.vertices[face.indices[2]]);
		} else {
			WARN_PRINT("Too few vertices per face.");
		}
	}
	return OK;
}
