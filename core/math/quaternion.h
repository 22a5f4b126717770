#pragma once

// Rotation value: vector part (x, y, z) and scalar part w. Nothing here checks
// that its inputs are normalised.

#include "core/math/math_funcs.h"
#include "core/math/vector3.h"

class String;

struct [[nodiscard]] Quaternion {
	union {
		struct {
			real_t x;
			real_t y;
			real_t z;
			real_t w;
		};
		real_t components[4];
	};

	_FORCE_INLINE_ real_t &operator[](int p_idx) { return components[p_idx]; }
	_FORCE_INLINE_ const real_t &operator[](int p_idx) const { return components[p_idx]; }

	_FORCE_INLINE_ real_t length_squared() const { return dot(*this); }
	bool is_equal_approx(const Quaternion &p_quaternion) const {
		return Math::is_equal_approx(x, p_quaternion.x) && Math::is_equal_approx(y, p_quaternion.y) && Math::is_equal_approx(z, p_quaternion.z) && Math::is_equal_approx(w, p_quaternion.w);
	}
	bool is_same(const Quaternion &p_quaternion) const {
		return Math::is_same(x, p_quaternion.x) && Math::is_same(y, p_quaternion.y) && Math::is_same(z, p_quaternion.z) && Math::is_same(w, p_quaternion.w);
	}
	bool is_finite() const { return Math::is_finite(x) && Math::is_finite(y) && Math::is_finite(z) && Math::is_finite(w); }
	real_t length() const { return Math::sqrt(((x * x + y * y) + z * z) + w * w); }
	// No zero test: the zero quaternion becomes NaN.
	void normalize() { *this *= 1.0f / length(); }
	Quaternion normalized() const {
		Quaternion q = *this;
		q.normalize();
		return q;
	}
	bool is_normalized() const {
		const real_t l = length_squared();
		return l == 1.0f || Math::abs(l - 1.0f) < NORMALIZED_EPSILON;
	}
	Quaternion inverse() const { return Quaternion(-x, -y, -z, w); }
	Quaternion log() const;
	Quaternion exp() const;
	_FORCE_INLINE_ real_t dot(const Quaternion &p_q) const { return x * p_q.x + y * p_q.y + z * p_q.z + w * p_q.w; }
	real_t angle_to(const Quaternion &p_to) const;

	Vector3 get_euler(EulerOrder p_order = EULER_ORDER_YXZ) const;
	static Quaternion from_euler(const Vector3 &p_euler);

	Quaternion slerp(const Quaternion &p_to, real_t p_weight) const;
	Quaternion slerpni(const Quaternion &p_to, real_t p_weight) const;
	Quaternion spherical_cubic_interpolate(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b, real_t p_weight) const;
	Quaternion spherical_cubic_interpolate_in_time(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b, real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const;

	Vector3 get_axis() const;
	real_t get_angle() const;

	_FORCE_INLINE_ void get_axis_angle(Vector3 &r_axis, real_t &r_angle) const {
		r_angle = 2 * Math::acos(w);
		const real_t r = 1.0f / Math::sqrt(1 - w * w);
		r_axis.x = x * r;
		r_axis.y = y * r;
		r_axis.z = z * r;
	}

	// Rotates a vector by a unit quaternion.
	_FORCE_INLINE_ Vector3 xform(const Vector3 &p_v) const {
		const Vector3 u(x, y, z);
		const Vector3 uv = u.cross(p_v);
		return p_v + ((uv * w) + u.cross(uv)) * 2.0f;
	}
	_FORCE_INLINE_ Vector3 xform_inv(const Vector3 &p_v) const { return inverse().xform(p_v); }

	void operator*=(const Quaternion &p_q) {
		const real_t xx = w * p_q.x + x * p_q.w + y * p_q.z - z * p_q.y;
		const real_t yy = w * p_q.y + y * p_q.w + z * p_q.x - x * p_q.z;
		const real_t zz = w * p_q.z + z * p_q.w + x * p_q.y - y * p_q.x;
		w = w * p_q.w - x * p_q.x - y * p_q.y - z * p_q.z;
		x = xx;
		y = yy;
		z = zz;
	}
	Quaternion operator*(const Quaternion &p_q) const {
		Quaternion r = *this;
		r *= p_q;
		return r;
	}
	_FORCE_INLINE_ void operator+=(const Quaternion &p_q) {
		x += p_q.x;
		y += p_q.y;
		z += p_q.z;
		w += p_q.w;
	}
	_FORCE_INLINE_ void operator-=(const Quaternion &p_q) {
		x -= p_q.x;
		y -= p_q.y;
		z -= p_q.z;
		w -= p_q.w;
	}
	_FORCE_INLINE_ void operator*=(real_t p_s) {
		x *= p_s;
		y *= p_s;
		z *= p_s;
		w *= p_s;
	}
	_FORCE_INLINE_ void operator/=(real_t p_s) { *this *= 1.0f / p_s; }
	_FORCE_INLINE_ Quaternion operator+(const Quaternion &p_q2) const { return Quaternion(x + p_q2.x, y + p_q2.y, z + p_q2.z, w + p_q2.w); }
	_FORCE_INLINE_ Quaternion operator-(const Quaternion &p_q2) const { return Quaternion(x - p_q2.x, y - p_q2.y, z - p_q2.z, w - p_q2.w); }
	_FORCE_INLINE_ Quaternion operator-() const { return Quaternion(-x, -y, -z, -w); }
	_FORCE_INLINE_ Quaternion operator*(real_t p_s) const { return Quaternion(x * p_s, y * p_s, z * p_s, w * p_s); }
	_FORCE_INLINE_ Quaternion operator/(real_t p_s) const { return *this * (1.0f / p_s); }

	_FORCE_INLINE_ bool operator==(const Quaternion &p_q) const { return x == p_q.x && y == p_q.y && z == p_q.z && w == p_q.w; }
	_FORCE_INLINE_ bool operator!=(const Quaternion &p_q) const { return !(*this == p_q); }

	operator String() const;

	constexpr Quaternion() :
			x(0), y(0), z(0), w(1) {}
	constexpr Quaternion(real_t p_x, real_t p_y, real_t p_z, real_t p_w) :
			x(p_x), y(p_y), z(p_z), w(p_w) {}
	// Rotation by p_angle about p_axis; a zero axis gives (0, 0, 0, 0).
	Quaternion(const Vector3 &p_axis, real_t p_angle);
	// The shortest-arc rotation taking one direction onto the other.
	Quaternion(const Vector3 &p_v0, const Vector3 &p_v1);
};

_FORCE_INLINE_ Quaternion operator*(real_t p_real, const Quaternion &p_quaternion) { return p_quaternion * p_real; }
