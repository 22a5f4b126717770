#pragma once

// Two-component real vector: 2D positions, directions and sizes.

#include "core/math/math_funcs.h"

class String;
struct Vector2i;

struct [[nodiscard]] Vector2 {
	static constexpr int AXIS_COUNT = 2;

	enum Axis {
		AXIS_X,
		AXIS_Y,
	};

	union {
		struct {
			real_t x;
			real_t y;
		};
		real_t coord[2];
	};

	_FORCE_INLINE_ real_t &operator[](int p_axis) { return coord[p_axis]; }
	_FORCE_INLINE_ const real_t &operator[](int p_axis) const { return coord[p_axis]; }

	// Size aliases.
	_FORCE_INLINE_ real_t &width() { return x; }
	_FORCE_INLINE_ const real_t &width() const { return x; }
	_FORCE_INLINE_ real_t &height() { return y; }
	_FORCE_INLINE_ const real_t &height() const { return y; }

	_FORCE_INLINE_ Vector2::Axis min_axis_index() const { return x < y ? Vector2::AXIS_X : Vector2::AXIS_Y; }
	_FORCE_INLINE_ Vector2::Axis max_axis_index() const { return x < y ? Vector2::AXIS_Y : Vector2::AXIS_X; }

	void normalize() {
		if (!is_finite()) {
			x = 0;
			y = 0;
			return;
		}
		real_t l = x * x + y * y;
		if (l != 0) {
			l = Math::sqrt(l);
			x /= l;
			y /= l;
		}
	}
	Vector2 normalized() const {
		Vector2 v = *this;
		v.normalize();
		return v;
	}
	_FORCE_INLINE_ bool is_normalized() const {
		const real_t l = length_squared();
		return l == 1.0f || Math::abs(l - 1.0f) < NORMALIZED_EPSILON;
	}

	_FORCE_INLINE_ real_t length() const { return Math::sqrt(x * x + y * y); }
	_FORCE_INLINE_ real_t length_squared() const { return x * x + y * y; }
	Vector2 limit_length(real_t p_len = 1.0) const {
		const real_t l = length();
		Vector2 v = *this;
		if (l > 0 && p_len < l) {
			v /= l;
			v *= p_len;
		}
		return v;
	}

	_FORCE_INLINE_ Vector2 min(const Vector2 &p_v) const { return Vector2(x < p_v.x ? x : p_v.x, y < p_v.y ? y : p_v.y); }
	_FORCE_INLINE_ Vector2 minf(real_t p_s) const { return Vector2(x < p_s ? x : p_s, y < p_s ? y : p_s); }
	_FORCE_INLINE_ Vector2 max(const Vector2 &p_v) const { return Vector2(x > p_v.x ? x : p_v.x, y > p_v.y ? y : p_v.y); }
	_FORCE_INLINE_ Vector2 maxf(real_t p_s) const { return Vector2(x > p_s ? x : p_s, y > p_s ? y : p_s); }

	_FORCE_INLINE_ real_t distance_to(const Vector2 &p_v) const { return Math::sqrt((x - p_v.x) * (x - p_v.x) + (y - p_v.y) * (y - p_v.y)); }
	_FORCE_INLINE_ real_t distance_squared_to(const Vector2 &p_v) const { return (x - p_v.x) * (x - p_v.x) + (y - p_v.y) * (y - p_v.y); }
	_FORCE_INLINE_ real_t angle_to(const Vector2 &p_v) const { return Math::atan2(cross(p_v), dot(p_v)); }
	_FORCE_INLINE_ real_t angle_to_point(const Vector2 &p_v) const { return Math::atan2(p_v.y - y, p_v.x - x); }
	_FORCE_INLINE_ Vector2 direction_to(const Vector2 &p_to) const { return (p_to - *this).normalized(); }

	_FORCE_INLINE_ real_t dot(const Vector2 &p_other) const { return x * p_other.x + y * p_other.y; }
	_FORCE_INLINE_ real_t cross(const Vector2 &p_other) const { return x * p_other.y - y * p_other.x; }

	Vector2 posmod(real_t p_mod) const { return Vector2(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod)); }
	Vector2 posmodv(const Vector2 &p_modv) const { return Vector2(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y)); }
	Vector2 project(const Vector2 &p_to) const { return p_to * (dot(p_to) / p_to.length_squared()); }

	_FORCE_INLINE_ Vector2 lerp(const Vector2 &p_to, real_t p_weight) const {
		return Vector2(Math::lerp(x, p_to.x, p_weight), Math::lerp(y, p_to.y, p_weight));
	}
	Vector2 slerp(const Vector2 &p_to, real_t p_weight) const;
	_FORCE_INLINE_ Vector2 cubic_interpolate(const Vector2 &p_b, const Vector2 &p_pre_a, const Vector2 &p_post_b, real_t p_weight) const {
		return Vector2(Math::cubic_interpolate(x, p_b.x, p_pre_a.x, p_post_b.x, p_weight),
				Math::cubic_interpolate(y, p_b.y, p_pre_a.y, p_post_b.y, p_weight));
	}
	_FORCE_INLINE_ Vector2 cubic_interpolate_in_time(const Vector2 &p_b, const Vector2 &p_pre_a, const Vector2 &p_post_b, real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const {
		return Vector2(Math::cubic_interpolate_in_time(x, p_b.x, p_pre_a.x, p_post_b.x, p_weight, p_b_t, p_pre_a_t, p_post_b_t),
				Math::cubic_interpolate_in_time(y, p_b.y, p_pre_a.y, p_post_b.y, p_weight, p_b_t, p_pre_a_t, p_post_b_t));
	}
	_FORCE_INLINE_ Vector2 bezier_interpolate(const Vector2 &p_control_1, const Vector2 &p_control_2, const Vector2 &p_end, real_t p_t) const {
		return Vector2(Math::bezier_interpolate(x, p_control_1.x, p_control_2.x, p_end.x, p_t),
				Math::bezier_interpolate(y, p_control_1.y, p_control_2.y, p_end.y, p_t));
	}
	_FORCE_INLINE_ Vector2 bezier_derivative(const Vector2 &p_control_1, const Vector2 &p_control_2, const Vector2 &p_end, real_t p_t) const {
		return Vector2(Math::bezier_derivative(x, p_control_1.x, p_control_2.x, p_end.x, p_t),
				Math::bezier_derivative(y, p_control_1.y, p_control_2.y, p_end.y, p_t));
	}

	Vector2 move_toward(const Vector2 &p_to, real_t p_delta) const;

	_FORCE_INLINE_ Vector2 slide(const Vector2 &p_normal) const { return *this - p_normal * dot(p_normal); }
	_FORCE_INLINE_ Vector2 bounce(const Vector2 &p_normal) const { return -reflect(p_normal); }
	_FORCE_INLINE_ Vector2 reflect(const Vector2 &p_normal) const { return p_normal * 2.0f * dot(p_normal) - *this; }

	bool is_equal_approx(const Vector2 &p_v) const { return Math::is_equal_approx(x, p_v.x) && Math::is_equal_approx(y, p_v.y); }
	bool is_same(const Vector2 &p_v) const { return Math::is_same(x, p_v.x) && Math::is_same(y, p_v.y); }
	bool is_zero_approx() const { return Math::is_zero_approx(x) && Math::is_zero_approx(y); }
	bool is_finite() const { return Math::is_finite(x) && Math::is_finite(y); }

	_FORCE_INLINE_ Vector2 operator+(const Vector2 &p_v) const { return Vector2(x + p_v.x, y + p_v.y); }
	_FORCE_INLINE_ void operator+=(const Vector2 &p_v) {
		x += p_v.x;
		y += p_v.y;
	}
	_FORCE_INLINE_ Vector2 operator-(const Vector2 &p_v) const { return Vector2(x - p_v.x, y - p_v.y); }
	_FORCE_INLINE_ void operator-=(const Vector2 &p_v) {
		x -= p_v.x;
		y -= p_v.y;
	}
	_FORCE_INLINE_ Vector2 operator*(const Vector2 &p_v) const { return Vector2(x * p_v.x, y * p_v.y); }
	_FORCE_INLINE_ Vector2 operator*(real_t p_s) const { return Vector2(x * p_s, y * p_s); }
	_FORCE_INLINE_ void operator*=(real_t p_s) {
		x *= p_s;
		y *= p_s;
	}
	_FORCE_INLINE_ void operator*=(const Vector2 &p_v) {
		x *= p_v.x;
		y *= p_v.y;
	}
	_FORCE_INLINE_ Vector2 operator/(const Vector2 &p_v) const { return Vector2(x / p_v.x, y / p_v.y); }
	_FORCE_INLINE_ Vector2 operator/(real_t p_s) const { return Vector2(x / p_s, y / p_s); }
	_FORCE_INLINE_ void operator/=(real_t p_s) {
		x /= p_s;
		y /= p_s;
	}
	_FORCE_INLINE_ void operator/=(const Vector2 &p_v) {
		x /= p_v.x;
		y /= p_v.y;
	}
	_FORCE_INLINE_ Vector2 operator-() const { return Vector2(-x, -y); }

	_FORCE_INLINE_ bool operator==(const Vector2 &p_v) const { return x == p_v.x && y == p_v.y; }
	_FORCE_INLINE_ bool operator!=(const Vector2 &p_v) const { return x != p_v.x || y != p_v.y; }
	_FORCE_INLINE_ bool operator<(const Vector2 &p_v) const { return x == p_v.x ? (y < p_v.y) : (x < p_v.x); }
	_FORCE_INLINE_ bool operator>(const Vector2 &p_v) const { return x == p_v.x ? (y > p_v.y) : (x > p_v.x); }
	_FORCE_INLINE_ bool operator<=(const Vector2 &p_v) const { return x == p_v.x ? (y <= p_v.y) : (x < p_v.x); }
	_FORCE_INLINE_ bool operator>=(const Vector2 &p_v) const { return x == p_v.x ? (y >= p_v.y) : (x > p_v.x); }

	real_t angle() const { return Math::atan2(y, x); }
	static Vector2 from_angle(real_t p_angle) {
		real_t s, c;
		Math::sincos(p_angle, s, c);
		return Vector2(c, s);
	}

	_FORCE_INLINE_ Vector2 abs() const { return Vector2(Math::abs(x), Math::abs(y)); }
	Vector2 rotated(real_t p_by) const {
		real_t sine, cosi;
		Math::sincos(p_by, sine, cosi);
		return Vector2(x * cosi - y * sine, x * sine + y * cosi);
	}
	Vector2 orthogonal() const { return Vector2(y, -x); }
	Vector2 sign() const { return Vector2(Math::sign(x) + 0.0f, Math::sign(y) + 0.0f); }
	Vector2 floor() const { return Vector2(Math::floor(x), Math::floor(y)); }
	Vector2 ceil() const { return Vector2(Math::ceil(x), Math::ceil(y)); }
	Vector2 round() const { return Vector2(Math::round(x), Math::round(y)); }
	Vector2 snapped(const Vector2 &p_step) const {
		return Vector2(real_t(Math::snapped(x, p_step.x)), real_t(Math::snapped(y, p_step.y)));
	}
	Vector2 snappedf(real_t p_step) const {
		return Vector2(real_t(Math::snapped(x, p_step)), real_t(Math::snapped(y, p_step)));
	}
	Vector2 clamp(const Vector2 &p_min, const Vector2 &p_max) const {
		return Vector2(CLAMP(x, p_min.x, p_max.x), CLAMP(y, p_min.y, p_max.y));
	}
	Vector2 clampf(real_t p_min, real_t p_max) const { return Vector2(CLAMP(x, p_min, p_max), CLAMP(y, p_min, p_max)); }
	real_t aspect() const { return x / y; }

	operator String() const;
	operator Vector2i() const;

	constexpr Vector2() :
			x(0), y(0) {}
	constexpr Vector2(real_t p_x, real_t p_y) :
			x(p_x), y(p_y) {}
};

_FORCE_INLINE_ Vector2 operator*(float p_scalar, const Vector2 &p_vec) { return p_vec * p_scalar; }
_FORCE_INLINE_ Vector2 operator*(double p_scalar, const Vector2 &p_vec) { return p_vec * real_t(p_scalar); }
_FORCE_INLINE_ Vector2 operator*(int32_t p_scalar, const Vector2 &p_vec) { return p_vec * real_t(p_scalar); }

namespace Math {
_FORCE_INLINE_ Vector2 lerp(const Vector2 &p_from, const Vector2 &p_to, real_t p_weight) { return p_from.lerp(p_to, p_weight); }
} // namespace Math
