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

// Signed 128-bit values live in unsigned __int128 as two's complement, so
// that sums and products wrap instead of overflowing.
bool is_negative(uint128 v) {
	return int64_t(uint64_t(v >> 64)) < 0;
}

int sign_of(uint128 v) {
	return is_negative(v) ? -1 : (v == 0 ? 0 : 1);
}

uint128 from_int64(int64_t v) {
	return uint128(__int128(v));
}

// The exact product of two signed 64-bit values.
uint128 mul_signed(int64_t a, int64_t b) {
	return uint128(__int128(a) * __int128(b));
}

// High words first, then low: -1, 0 or +1.
int ucmp(uint128 a, uint128 b) {
	return a < b ? -1 : (a > b ? 1 : 0);
}

// A float from a signed 128-bit value, word by word.
real_t to_real(uint128 v) {
	if (is_negative(v)) {
		return -to_real(uint128(0) - v);
	}
	return real_t(uint64_t(v >> 64)) * real_t(18446744073709551616.0) + real_t(uint64_t(v));
}

// The full 256-bit product of two unsigned 128-bit values.
void mul256(uint128 a, uint128 b, uint128 &r_high, uint128 &r_low) {
	const uint64_t a0 = uint64_t(a), a1 = uint64_t(a >> 64);
	const uint64_t b0 = uint64_t(b), b1 = uint64_t(b >> 64);
	const uint128 p00 = uint128(a0) * b0;
	const uint128 p01 = uint128(a0) * b1;
	const uint128 p10 = uint128(a1) * b0;
	const uint128 p11 = uint128(a1) * b1;
	const uint128 mid = (p00 >> 64) + uint64_t(p01) + uint64_t(p10);
	r_low = (mid << 64) | uint64_t(p00);
	r_high = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
}

// An exact fraction of 128-bit magnitudes, sign apart. is_int64 marks a
// plain integer (the dot product of an input vertex), compared cheaply.
struct Ratio128 {
	uint128 numerator = 0;
	uint128 denominator = 0;
	int sign = 0;
	bool is_int64 = false;

	explicit Ratio128(int64_t v) {
		sign = v > 0 ? 1 : (v < 0 ? -1 : 0);
		numerator = v < 0 ? uint128(0) - from_int64(v) : uint128(v);
		denominator = 1;
		is_int64 = true;
	}
	Ratio128(uint128 p_numerator, uint128 p_denominator) {
		sign = sign_of(p_numerator);
		numerator = sign < 0 ? uint128(0) - p_numerator : p_numerator;
		if (is_negative(p_denominator)) {
			sign = -sign;
			denominator = uint128(0) - p_denominator;
		} else {
			denominator = p_denominator;
		}
		is_int64 = false;
	}

	int compare(int64_t b) const {
		if (is_int64) {
			const int64_t a = sign * int64_t(uint64_t(numerator));
			return a > b ? 1 : (a < b ? -1 : 0);
		}
		if (b > 0) {
			if (sign <= 0) {
				return -1;
			}
		} else if (b < 0) {
			if (sign >= 0) {
				return 1;
			}
			b = -b;
		} else {
			return sign;
		}
		return ucmp(numerator, denominator * uint128(b)) * sign;
	}

	int compare(const Ratio128 &b) const {
		if (sign != b.sign) {
			return sign - b.sign;
		} else if (sign == 0) {
			return 0;
		}
		if (is_int64) {
			return -b.compare(sign * int64_t(uint64_t(numerator)));
		}
		uint128 nbd_high, nbd_low, dbn_high, dbn_low;
		mul256(numerator, b.denominator, nbd_high, nbd_low);
		mul256(denominator, b.numerator, dbn_high, dbn_low);
		const int cmp = ucmp(nbd_high, dbn_high);
		if (cmp) {
			return cmp * sign;
		}
		return ucmp(nbd_low, dbn_low) * sign;
	}
};

// A point with rational coordinates over one denominator.
struct RationalPoint {
	uint128 x = 0, y = 0, z = 0, denominator = 0;

	real_t value(uint128 p_coord) const { return to_real(p_coord) / to_real(denominator); }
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
	struct Face;

	struct Vertex {
		Vertex *next = nullptr;
		Vertex *prev = nullptr;
		Edge *edges = nullptr;
		Face *first_face = nullptr;
		Face *last_face = nullptr;
		RationalPoint exact;
		IntPoint point;
		int32_t mark = -1;

		// Exact position along a normal: an integer for an input vertex, a
		// fraction for one made by shrinking.
		Ratio128 dot(const LongPoint &b) const {
			if (point.index >= 0) {
				return Ratio128(point.x * b.x + point.y * b.y + point.z * b.z);
			}
			return Ratio128(exact.x * from_int64(b.x) + exact.y * from_int64(b.y) + exact.z * from_int64(b.z), exact.denominator);
		}

		// Moves the shrink faces anchored at p_removed over to this vertex.
		void receive_faces(Vertex *p_removed);
	};

	struct Edge {
		Edge *next = nullptr;
		Edge *prev = nullptr;
		Edge *reverse = nullptr;
		Vertex *target = nullptr;
		Face *face = nullptr;
		int32_t mark = -1;

		void link(Edge *n) {
			next = n;
			n->prev = this;
		}
	};

	// A face plane of the hull being shrunk, moved inward as a whole.
	struct Face {
		Vertex *anchor = nullptr;
		Face *next_same_anchor = nullptr;
		IntPoint origin;
		IntPoint span0;
		IntPoint span1;

		void init(Vertex *a, const Vertex *b, const Vertex *c) {
			anchor = a;
			origin = a->point;
			span0 = b->point - a->point;
			span1 = c->point - a->point;
			if (a->last_face) {
				a->last_face->next_same_anchor = this;
			} else {
				a->first_face = this;
			}
			a->last_face = this;
		}
		LongPoint normal() const { return cross(span0, span1); }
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
	HullPool<Face> face_pool;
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
		if (v->point.index >= 0) {
			p[axis_med] = real_t(v->point.x);
			p[axis_max] = real_t(v->point.y);
			p[axis_min] = real_t(v->point.z);
		} else {
			p[axis_med] = v->exact.value(v->exact.x);
			p[axis_max] = v->exact.value(v->exact.y);
			p[axis_min] = v->exact.value(v->exact.z);
		}
		return p * scale + offset;
	}

	Vector3 to_hull_direction(const IntPoint &p) const {
		Vector3 v;
		v[axis_med] = real_t(p.x);
		v[axis_max] = real_t(p.y);
		v[axis_min] = real_t(p.z);
		return v * scale;
	}

	Vector3 face_normal(const Face *f) const {
		return to_hull_direction(f->span0).cross(to_hull_direction(f->span1)).normalized();
	}

	real_t shrink(real_t p_amount, real_t p_clamp_amount);
	bool push_face_inward(Face *p_face, real_t p_amount, LocalVector<Vertex *> &r_stack);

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

void ConvexHullInternal::Vertex::receive_faces(Vertex *p_removed) {
	if (last_face) {
		last_face->next_same_anchor = p_removed->first_face;
	} else {
		first_face = p_removed->first_face;
	}
	if (p_removed->last_face) {
		last_face = p_removed->last_face;
	}
	for (Face *f = p_removed->first_face; f; f = f->next_same_anchor) {
		f->anchor = this;
	}
	p_removed->first_face = nullptr;
	p_removed->last_face = nullptr;
}

real_t ConvexHullInternal::shrink(real_t p_amount, real_t p_clamp_amount) {
	if (!start_vertex) {
		return 0;
	}
	const int32_t stamp = --merge_mark;
	LocalVector<Vertex *> stack;
	start_vertex->mark = stamp;
	stack.push_back(start_vertex);
	LocalVector<Face *> faces;

	// Collect the faces, and the volume and centroid from tetrahedra fanned
	// out from a reference vertex (six times the volume, exact).
	const IntPoint ref = start_vertex->point;
	uint128 center_x = 0, center_y = 0, center_z = 0, volume = 0;
	while (!stack.is_empty()) {
		Vertex *v = stack[stack.size() - 1];
		stack.resize(stack.size() - 1);
		Edge *e = v->edges;
		if (e) {
			do {
				if (e->target->mark != stamp) {
					e->target->mark = stamp;
					stack.push_back(e->target);
				}
				if (e->mark != stamp) {
					Face *face = face_pool.alloc();
					face->init(e->target, e->reverse->prev->target, v);
					faces.push_back(face);
					Edge *f = e;
					Vertex *a = nullptr;
					Vertex *b = nullptr;
					do {
						if (a && b) {
							const int64_t vol = dot(v->point - ref, cross(a->point - ref, b->point - ref));
							const IntPoint c = v->point + a->point + b->point + ref;
							center_x += from_int64(vol * c.x);
							center_y += from_int64(vol * c.y);
							center_z += from_int64(vol * c.z);
							volume += from_int64(vol);
						}
						f->mark = stamp;
						f->face = face;
						a = b;
						b = f->target;
						f = f->reverse->prev;
					} while (f != e);
				}
				e = e->next;
			} while (e != v->edges);
		}
	}

	if (sign_of(volume) <= 0) {
		return 0; // Flat, straight or a point: nothing to shrink.
	}

	Vector3 hull_center;
	hull_center[axis_med] = to_real(center_x);
	hull_center[axis_max] = to_real(center_y);
	hull_center[axis_min] = to_real(center_z);
	hull_center /= 4 * to_real(volume);
	hull_center *= scale;

	const uint32_t face_count = faces.size();
	if (p_clamp_amount > 0) {
		real_t min_dist = 3.4028235e38f;
		for (uint32_t i = 0; i < face_count; i++) {
			const real_t dist = face_normal(faces[i]).dot(to_hull_direction(faces[i]->origin) - hull_center);
			if (dist < min_dist) {
				min_dist = dist;
			}
		}
		if (min_dist <= 0) {
			return 0;
		}
		p_amount = MIN(p_amount, min_dist * p_clamp_amount);
	}

	// A fixed shuffle: reproducible, and no face order favoured.
	uint32_t seed = 243703;
	for (uint32_t i = 0; i < face_count; i++, seed = 1664525 * seed + 1013904223) {
		SWAP(faces[i], faces[seed % face_count]);
	}
	for (uint32_t i = 0; i < face_count; i++) {
		if (!push_face_inward(faces[i], p_amount, stack)) {
			return -p_amount;
		}
	}
	return p_amount;
}

bool ConvexHullInternal::push_face_inward(Face *p_face, real_t p_amount, LocalVector<Vertex *> &r_stack) {
	Vector3 orig_shift = face_normal(p_face) * -p_amount;
	for (int i = 0; i < 3; i++) {
		if (scale[i] != 0) {
			orig_shift[i] /= scale[i];
		}
	}
	const IntPoint shift(quantise(orig_shift[axis_med]), quantise(orig_shift[axis_max]), quantise(orig_shift[axis_min]));
	if (shift.is_zero()) {
		return true;
	}
	const LongPoint normal = p_face->normal();
	const int64_t orig_dot = dot(p_face->origin, normal);
	const IntPoint shifted_origin = p_face->origin + shift;
	const int64_t shifted_dot = dot(shifted_origin, normal);
	if (shifted_dot >= orig_dot) {
		return false;
	}

	// A first edge crossed by the moved plane, walking downhill (or uphill)
	// from the face's anchor.
	Edge *intersection = nullptr;
	Edge *start_edge = p_face->anchor->edges;
	Ratio128 opt_dot = p_face->anchor->dot(normal);
	int cmp = opt_dot.compare(shifted_dot);
	if (cmp >= 0) {
		Edge *e = start_edge;
		do {
			const Ratio128 d = e->target->dot(normal);
			if (d.compare(opt_dot) < 0) {
				const int c = d.compare(shifted_dot);
				opt_dot = d;
				e = e->reverse;
				start_edge = e;
				if (c < 0) {
					intersection = e;
					break;
				}
				cmp = c;
			}
			e = e->prev;
		} while (e != start_edge);
		if (!intersection) {
			return false;
		}
	} else {
		Edge *e = start_edge;
		do {
			const Ratio128 d = e->target->dot(normal);
			if (d.compare(opt_dot) > 0) {
				cmp = d.compare(shifted_dot);
				if (cmp >= 0) {
					intersection = e;
					break;
				}
				opt_dot = d;
				e = e->reverse;
				start_edge = e;
			}
			e = e->prev;
		} while (e != start_edge);
		if (!intersection) {
			return true; // The moved plane misses the hull.
		}
	}

	if (cmp == 0) {
		Edge *e = intersection->reverse->next;
		while (e->target->dot(normal).compare(shifted_dot) <= 0) {
			e = e->next;
			if (e == intersection->reverse) {
				return true;
			}
		}
	}

	// Walk around the cut, replacing crossed edges' upper ends with exact
	// new vertices and stitching the new face's edges.
	Edge *first_intersection = nullptr;
	Edge *face_edge = nullptr;
	Edge *first_face_edge = nullptr;
	while (true) {
		if (cmp == 0) {
			Edge *e = intersection->reverse->next;
			start_edge = e;
			while (true) {
				if (e->target->dot(normal).compare(shifted_dot) >= 0) {
					break;
				}
				intersection = e->reverse;
				e = e->next;
				if (e == start_edge) {
					return true;
				}
			}
		}

		if (!first_intersection) {
			first_intersection = intersection;
		} else if (intersection == first_intersection) {
			break;
		}

		const int prev_cmp = cmp;
		Edge *prev_intersection = intersection;
		Edge *prev_face_edge = face_edge;

		Edge *e = intersection->reverse;
		while (true) {
			e = e->reverse->prev;
			// Back where the search started: the structure is not a hull.
			ERR_FAIL_COND_V(e == intersection->reverse, false);
			cmp = e->target->dot(normal).compare(shifted_dot);
			if (cmp >= 0) {
				intersection = e;
				break;
			}
		}

		if (cmp > 0) {
			Vertex *removed = intersection->target;
			e = intersection->reverse;
			if (e->prev == e) {
				removed->edges = nullptr;
			} else {
				removed->edges = e->prev;
				e->prev->link(e->next);
				e->link(e);
			}

			const LongPoint n0 = intersection->face->normal();
			const LongPoint n1 = intersection->reverse->face->normal();
			const int64_t m00 = dot(p_face->span0, n0);
			const int64_t m01 = dot(p_face->span1, n0);
			const int64_t m10 = dot(p_face->span0, n1);
			const int64_t m11 = dot(p_face->span1, n1);
			const int64_t r0 = dot(intersection->face->origin - shifted_origin, n0);
			const int64_t r1 = dot(intersection->reverse->face->origin - shifted_origin, n1);
			const uint128 det = mul_signed(m00, m11) - mul_signed(m01, m10);
			ERR_FAIL_COND_V(det == 0, false);

			Vertex *v = vertex_pool.alloc();
			v->point.index = -1;
			v->mark = -1;
			auto coord = [&](int32_t d0, int32_t d1, int32_t o) {
				return mul_signed(d0 * r0, m11) - mul_signed(d0 * r1, m01) + mul_signed(d1 * r1, m00) - mul_signed(d1 * r0, m10) + det * from_int64(o);
			};
			v->exact.x = coord(p_face->span0.x, p_face->span1.x, shifted_origin.x);
			v->exact.y = coord(p_face->span0.y, p_face->span1.y, shifted_origin.y);
			v->exact.z = coord(p_face->span0.z, p_face->span1.z, shifted_origin.z);
			v->exact.denominator = det;
			v->point.x = quantise(v->exact.value(v->exact.x));
			v->point.y = quantise(v->exact.value(v->exact.y));
			v->point.z = quantise(v->exact.value(v->exact.z));
			intersection->target = v;
			v->edges = e;

			r_stack.push_back(v);
			r_stack.push_back(removed);
			r_stack.push_back(nullptr);
		}

		if (cmp || prev_cmp || (prev_intersection->reverse->next->target != intersection->target)) {
			face_edge = create_edge_pair(prev_intersection->target, intersection->target);
			if (prev_cmp == 0) {
				face_edge->link(prev_intersection->reverse->next);
			}
			if ((prev_cmp == 0) || prev_face_edge) {
				prev_intersection->reverse->link(face_edge);
			}
			if (cmp == 0) {
				intersection->reverse->prev->link(face_edge->reverse);
			}
			face_edge->reverse->link(intersection->reverse);
		} else {
			face_edge = prev_intersection->reverse->next;
		}

		if (prev_face_edge) {
			if (prev_cmp > 0) {
				face_edge->link(prev_face_edge->reverse);
			} else if (face_edge != prev_face_edge->reverse) {
				r_stack.push_back(prev_face_edge->target);
				while (face_edge->next != prev_face_edge->reverse) {
					Vertex *removed = face_edge->next->target;
					destroy_edge_pair(face_edge->next);
					r_stack.push_back(removed);
				}
				r_stack.push_back(nullptr);
			}
		}
		face_edge->face = p_face;
		face_edge->reverse->face = intersection->face;

		if (!first_face_edge) {
			first_face_edge = face_edge;
		}
	}

	if (cmp > 0) {
		first_face_edge->reverse->target = face_edge->target;
		first_intersection->reverse->link(first_face_edge);
		first_face_edge->link(face_edge->reverse);
	} else if (first_face_edge != face_edge->reverse) {
		r_stack.push_back(face_edge->target);
		while (first_face_edge->next != face_edge->reverse) {
			Vertex *removed = first_face_edge->next->target;
			destroy_edge_pair(first_face_edge->next);
			r_stack.push_back(removed);
		}
		r_stack.push_back(nullptr);
	}

	if (!r_stack.is_empty()) {
		start_vertex = r_stack[0];
	}

	// Each group: a kept vertex, the vertices it replaces, null. Replaced
	// vertices hand over their faces and lose their edges; their neighbours
	// are queued as further groups.
	uint32_t pos = 0;
	while (pos < r_stack.size()) {
		const uint32_t end = r_stack.size();
		while (pos < end) {
			Vertex *kept = r_stack[pos++];
			bool deeper = false;
			Vertex *removed;
			while ((removed = r_stack[pos++]) != nullptr) {
				kept->receive_faces(removed);
				while (removed->edges) {
					if (!deeper) {
						deeper = true;
						r_stack.push_back(kept);
					}
					r_stack.push_back(removed->edges->target);
					destroy_edge_pair(removed->edges);
				}
			}
			if (deeper) {
				r_stack.push_back(nullptr);
			}
		}
	}
	r_stack.clear();
	p_face->origin = shifted_origin;
	return true;
}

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
	ConvexHullInternal hull;
	hull.build(p_coords, p_count);

	real_t shift = 0;
	if (p_shrink > 0) {
		shift = hull.shrink(p_shrink, p_shrink_clamp);
		if (shift < 0) {
			return shift;
		}
	}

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
	return shift;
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
