#pragma once

// Infinite plane: the points p with normal . p = d.

#include "core/math/vector3.h"

class String;

struct [[nodiscard]] Plane {
	Vector3 normal;
	real_t d = 0;

	void set_normal(const Vector3 &p_normal) { normal = p_normal; }
	_FORCE_INLINE_ Vector3 get_normal() const { return normal; }

	void normalize();
	Plane normalized() const;

	_FORCE_INLINE_ Vector3 get_center() const { return normal * d; }
	Vector3 get_any_perpendicular_normal() const;
	Vector3 get_any_perpendicular() const { return get_any_perpendicular_normal(); }

	_FORCE_INLINE_ bool is_point_over(const Vector3 &p_point) const { return normal.dot(p_point) > d; }
	_FORCE_INLINE_ real_t distance_to(const Vector3 &p_point) const { return normal.dot(p_point) - d; }
	_FORCE_INLINE_ bool has_point(const Vector3 &p_point, real_t p_tolerance = real_t(CMP_EPSILON)) const {
		const real_t dist = normal.dot(p_point) - d;
		return Math::abs(dist) <= p_tolerance;
	}

	// The out point is written only when one is passed.
	bool intersect_3(const Plane &p_plane1, const Plane &p_plane2, Vector3 *r_result = nullptr) const;
	bool intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 *p_intersection) const;
	bool intersects_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 *p_intersection) const;

	_FORCE_INLINE_ Vector3 project(const Vector3 &p_point) const { return p_point - normal * distance_to(p_point); }

	Plane operator-() const { return Plane(-normal, -d); }
	bool is_equal_approx(const Plane &p_plane) const { return normal.is_equal_approx(p_plane.normal) && Math::is_equal_approx(d, p_plane.d); }
	bool is_equal_approx_any_side(const Plane &p_plane) const {
		return is_equal_approx(p_plane) || is_equal_approx(-p_plane);
	}
	bool is_same(const Plane &p_plane) const { return normal.is_same(p_plane.normal) && Math::is_same(d, p_plane.d); }
	bool is_finite() const { return normal.is_finite() && Math::is_finite(d); }

	_FORCE_INLINE_ bool operator==(const Plane &p_plane) const { return normal == p_plane.normal && d == p_plane.d; }
	_FORCE_INLINE_ bool operator!=(const Plane &p_plane) const { return normal != p_plane.normal || d != p_plane.d; }

	operator String() const;

	Plane() = default;
	constexpr Plane(real_t p_a, real_t p_b, real_t p_c, real_t p_d) :
			normal(p_a, p_b, p_c), d(p_d) {}
	constexpr Plane(const Vector3 &p_normal, real_t p_d = 0.0) :
			normal(p_normal), d(p_d) {}
	// Through a point.
	Plane(const Vector3 &p_normal, const Vector3 &p_point) :
			normal(p_normal), d(p_normal.dot(p_point)) {}
	// Through three points, facing the side they wind counterclockwise around.
	Plane(const Vector3 &p_point1, const Vector3 &p_point2, const Vector3 &p_point3, ClockDirection p_dir = CLOCKWISE) {
		if (p_dir == CLOCKWISE) {
			normal = (p_point1 - p_point3).cross(p_point1 - p_point2);
		} else {
			normal = (p_point1 - p_point2).cross(p_point1 - p_point3);
		}
		normal.normalize();
		d = normal.dot(p_point1);
	}
};
