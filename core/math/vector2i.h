#pragma once

// Two-component int32 vector: grid cells, pixel sizes, window positions.
// Arithmetic wraps in two's complement.

#include "core/math/math_funcs.h"

class String;
struct Vector2;

struct [[nodiscard]] Vector2i {
	static constexpr int AXIS_COUNT = 2;

	enum Axis {
		AXIS_X,
		AXIS_Y,
	};

	union {
		struct {
			int32_t x;
			int32_t y;
		};
		int32_t coord[2];
	};

	_FORCE_INLINE_ int32_t &operator[](int p_axis) { return coord[p_axis]; }
	_FORCE_INLINE_ const int32_t &operator[](int p_axis) const { return coord[p_axis]; }

	// Size aliases.
	_FORCE_INLINE_ int32_t &width() { return x; }
	_FORCE_INLINE_ const int32_t &width() const { return x; }
	_FORCE_INLINE_ int32_t &height() { return y; }
	_FORCE_INLINE_ const int32_t &height() const { return y; }

	_FORCE_INLINE_ Vector2i::Axis min_axis_index() const { return x < y ? Vector2i::AXIS_X : Vector2i::AXIS_Y; }
	_FORCE_INLINE_ Vector2i::Axis max_axis_index() const { return x < y ? Vector2i::AXIS_Y : Vector2i::AXIS_X; }

	Vector2i min(const Vector2i &p_v) const { return Vector2i(MIN(x, p_v.x), MIN(y, p_v.y)); }
	Vector2i mini(int32_t p_s) const { return Vector2i(MIN(x, p_s), MIN(y, p_s)); }
	Vector2i max(const Vector2i &p_v) const { return Vector2i(MAX(x, p_v.x), MAX(y, p_v.y)); }
	Vector2i maxi(int32_t p_s) const { return Vector2i(MAX(x, p_s), MAX(y, p_s)); }

	// Squares summed in 64 bits (wrapping past the int64 range).
	int64_t length_squared() const {
		return int64_t(uint64_t(int64_t(x) * int64_t(x)) + uint64_t(int64_t(y) * int64_t(y)));
	}
	double length() const { return ::sqrt(double(length_squared())); }
	// The difference wraps in 32 bits before it is squared.
	int64_t distance_squared_to(const Vector2i &p_to) const { return (p_to - *this).length_squared(); }
	double distance_to(const Vector2i &p_to) const { return (p_to - *this).length(); }

	real_t aspect() const { return real_t(x) / real_t(y); }
	Vector2i sign() const { return Vector2i(SIGN(x), SIGN(y)); }
	Vector2i abs() const { return Vector2i(Math::abs(x), Math::abs(y)); }
	Vector2i clamp(const Vector2i &p_min, const Vector2i &p_max) const {
		return Vector2i(CLAMP(x, p_min.x, p_max.x), CLAMP(y, p_min.y, p_max.y));
	}
	Vector2i clampi(int32_t p_min, int32_t p_max) const { return Vector2i(CLAMP(x, p_min, p_max), CLAMP(y, p_min, p_max)); }
	Vector2i snapped(const Vector2i &p_step) const {
		return Vector2i(Math::trunc_to_int32(Math::snapped(double(x), double(p_step.x))),
				Math::trunc_to_int32(Math::snapped(double(y), double(p_step.y))));
	}
	Vector2i snappedi(int32_t p_step) const {
		return Vector2i(Math::trunc_to_int32(Math::snapped(double(x), double(p_step))),
				Math::trunc_to_int32(Math::snapped(double(y), double(p_step))));
	}

	_FORCE_INLINE_ Vector2i operator+(const Vector2i &p_v) const { return Vector2i(Math::wrap_add(x, p_v.x), Math::wrap_add(y, p_v.y)); }
	_FORCE_INLINE_ void operator+=(const Vector2i &p_v) { *this = *this + p_v; }
	_FORCE_INLINE_ Vector2i operator-(const Vector2i &p_v) const { return Vector2i(Math::wrap_sub(x, p_v.x), Math::wrap_sub(y, p_v.y)); }
	_FORCE_INLINE_ void operator-=(const Vector2i &p_v) { *this = *this - p_v; }
	_FORCE_INLINE_ Vector2i operator*(const Vector2i &p_v) const { return Vector2i(Math::wrap_mul(x, p_v.x), Math::wrap_mul(y, p_v.y)); }
	_FORCE_INLINE_ Vector2i operator*(int32_t p_s) const { return Vector2i(Math::wrap_mul(x, p_s), Math::wrap_mul(y, p_s)); }
	_FORCE_INLINE_ void operator*=(const Vector2i &p_v) { *this = *this * p_v; }
	_FORCE_INLINE_ void operator*=(int32_t p_s) { *this = *this * p_s; }
	Vector2i operator/(const Vector2i &p_v) const { return Vector2i(Math::int_div(x, p_v.x), Math::int_div(y, p_v.y)); }
	Vector2i operator/(int32_t p_s) const { return Vector2i(Math::int_div(x, p_s), Math::int_div(y, p_s)); }
	void operator/=(const Vector2i &p_v) { *this = *this / p_v; }
	void operator/=(int32_t p_s) { *this = *this / p_s; }
	Vector2i operator%(const Vector2i &p_v) const { return Vector2i(Math::int_mod(x, p_v.x), Math::int_mod(y, p_v.y)); }
	Vector2i operator%(int32_t p_s) const { return Vector2i(Math::int_mod(x, p_s), Math::int_mod(y, p_s)); }
	_FORCE_INLINE_ Vector2i operator-() const { return Vector2i(Math::wrap_neg(x), Math::wrap_neg(y)); }

	_FORCE_INLINE_ bool operator==(const Vector2i &p_v) const { return x == p_v.x && y == p_v.y; }
	_FORCE_INLINE_ bool operator!=(const Vector2i &p_v) const { return x != p_v.x || y != p_v.y; }
	_FORCE_INLINE_ bool operator<(const Vector2i &p_v) const { return x == p_v.x ? (y < p_v.y) : (x < p_v.x); }
	_FORCE_INLINE_ bool operator>(const Vector2i &p_v) const { return x == p_v.x ? (y > p_v.y) : (x > p_v.x); }
	_FORCE_INLINE_ bool operator<=(const Vector2i &p_v) const { return x == p_v.x ? (y <= p_v.y) : (x < p_v.x); }
	_FORCE_INLINE_ bool operator>=(const Vector2i &p_v) const { return x == p_v.x ? (y >= p_v.y) : (x > p_v.x); }

	operator String() const;
	operator Vector2() const;

	constexpr Vector2i() :
			x(0), y(0) {}
	constexpr Vector2i(int32_t p_x, int32_t p_y) :
			x(p_x), y(p_y) {}
};

_FORCE_INLINE_ Vector2i operator*(int32_t p_scalar, const Vector2i &p_vector) { return p_vector * p_scalar; }
