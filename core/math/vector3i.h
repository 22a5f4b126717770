#pragma once

// Three-component int32 vector: voxel and grid cells, 3D texture sizes.
// Arithmetic wraps in two's complement.

#include "core/math/math_funcs.h"

class String;
struct Vector3;

struct [[nodiscard]] Vector3i {
	static constexpr int AXIS_COUNT = 3;

	enum Axis {
		AXIS_X,
		AXIS_Y,
		AXIS_Z,
	};

	union {
		struct {
			int32_t x;
			int32_t y;
			int32_t z;
		};
		int32_t coord[3];
	};

	_FORCE_INLINE_ const int32_t &operator[](int p_axis) const { return coord[p_axis]; }
	_FORCE_INLINE_ int32_t &operator[](int p_axis) { return coord[p_axis]; }

	_FORCE_INLINE_ Vector3i::Axis min_axis_index() const {
		return x < y ? (x < z ? Vector3i::AXIS_X : Vector3i::AXIS_Z) : (y < z ? Vector3i::AXIS_Y : Vector3i::AXIS_Z);
	}
	_FORCE_INLINE_ Vector3i::Axis max_axis_index() const {
		return x < y ? (y < z ? Vector3i::AXIS_Z : Vector3i::AXIS_Y) : (x < z ? Vector3i::AXIS_Z : Vector3i::AXIS_X);
	}

	Vector3i min(const Vector3i &p_v) const { return Vector3i(MIN(x, p_v.x), MIN(y, p_v.y), MIN(z, p_v.z)); }
	Vector3i mini(int32_t p_s) const { return Vector3i(MIN(x, p_s), MIN(y, p_s), MIN(z, p_s)); }
	Vector3i max(const Vector3i &p_v) const { return Vector3i(MAX(x, p_v.x), MAX(y, p_v.y), MAX(z, p_v.z)); }
	Vector3i maxi(int32_t p_s) const { return Vector3i(MAX(x, p_s), MAX(y, p_s), MAX(z, p_s)); }

	// Squares summed in 64 bits (wrapping past the int64 range).
	int64_t length_squared() const {
		return int64_t(uint64_t(int64_t(x) * int64_t(x)) + uint64_t(int64_t(y) * int64_t(y)) + uint64_t(int64_t(z) * int64_t(z)));
	}
	double length() const { return ::sqrt(double(length_squared())); }
	int64_t distance_squared_to(const Vector3i &p_to) const { return (p_to - *this).length_squared(); }
	double distance_to(const Vector3i &p_to) const { return (p_to - *this).length(); }

	Vector3i sign() const { return Vector3i(SIGN(x), SIGN(y), SIGN(z)); }
	Vector3i abs() const { return Vector3i(Math::abs(x), Math::abs(y), Math::abs(z)); }
	Vector3i clamp(const Vector3i &p_min, const Vector3i &p_max) const {
		return Vector3i(CLAMP(x, p_min.x, p_max.x), CLAMP(y, p_min.y, p_max.y), CLAMP(z, p_min.z, p_max.z));
	}
	Vector3i clampi(int32_t p_min, int32_t p_max) const {
		return Vector3i(CLAMP(x, p_min, p_max), CLAMP(y, p_min, p_max), CLAMP(z, p_min, p_max));
	}
	Vector3i snapped(const Vector3i &p_step) const {
		return Vector3i(Math::trunc_to_int32(Math::snapped(double(x), double(p_step.x))),
				Math::trunc_to_int32(Math::snapped(double(y), double(p_step.y))),
				Math::trunc_to_int32(Math::snapped(double(z), double(p_step.z))));
	}
	Vector3i snappedi(int32_t p_step) const { return snapped(Vector3i(p_step, p_step, p_step)); }

	_FORCE_INLINE_ Vector3i operator+(const Vector3i &p_v) const {
		return Vector3i(Math::wrap_add(x, p_v.x), Math::wrap_add(y, p_v.y), Math::wrap_add(z, p_v.z));
	}
	_FORCE_INLINE_ Vector3i &operator+=(const Vector3i &p_v) { return *this = *this + p_v; }
	_FORCE_INLINE_ Vector3i operator-(const Vector3i &p_v) const {
		return Vector3i(Math::wrap_sub(x, p_v.x), Math::wrap_sub(y, p_v.y), Math::wrap_sub(z, p_v.z));
	}
	_FORCE_INLINE_ Vector3i &operator-=(const Vector3i &p_v) { return *this = *this - p_v; }
	_FORCE_INLINE_ Vector3i operator*(const Vector3i &p_v) const {
		return Vector3i(Math::wrap_mul(x, p_v.x), Math::wrap_mul(y, p_v.y), Math::wrap_mul(z, p_v.z));
	}
	_FORCE_INLINE_ Vector3i &operator*=(const Vector3i &p_v) { return *this = *this * p_v; }
	_FORCE_INLINE_ Vector3i operator*(int32_t p_s) const { return *this * Vector3i(p_s, p_s, p_s); }
	_FORCE_INLINE_ Vector3i &operator*=(int32_t p_s) { return *this = *this * p_s; }
	Vector3i operator/(const Vector3i &p_v) const { return Vector3i(Math::int_div(x, p_v.x), Math::int_div(y, p_v.y), Math::int_div(z, p_v.z)); }
	Vector3i operator/(int32_t p_s) const { return *this / Vector3i(p_s, p_s, p_s); }
	Vector3i &operator/=(const Vector3i &p_v) { return *this = *this / p_v; }
	Vector3i &operator/=(int32_t p_s) { return *this = *this / p_s; }
	Vector3i operator%(const Vector3i &p_v) const { return Vector3i(Math::int_mod(x, p_v.x), Math::int_mod(y, p_v.y), Math::int_mod(z, p_v.z)); }
	Vector3i operator%(int32_t p_s) const { return *this % Vector3i(p_s, p_s, p_s); }
	_FORCE_INLINE_ Vector3i operator-() const { return Vector3i(Math::wrap_neg(x), Math::wrap_neg(y), Math::wrap_neg(z)); }

	_FORCE_INLINE_ bool operator==(const Vector3i &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z; }
	_FORCE_INLINE_ bool operator!=(const Vector3i &p_v) const { return !(*this == p_v); }
	_FORCE_INLINE_ bool operator<(const Vector3i &p_v) const {
		return x == p_v.x ? (y == p_v.y ? z < p_v.z : y < p_v.y) : x < p_v.x;
	}
	_FORCE_INLINE_ bool operator>(const Vector3i &p_v) const {
		return x == p_v.x ? (y == p_v.y ? z > p_v.z : y > p_v.y) : x > p_v.x;
	}
	_FORCE_INLINE_ bool operator<=(const Vector3i &p_v) const { return !(*this > p_v); }
	_FORCE_INLINE_ bool operator>=(const Vector3i &p_v) const { return !(*this < p_v); }

	operator String() const;
	operator Vector3() const;

	constexpr Vector3i() :
			x(0), y(0), z(0) {}
	constexpr Vector3i(int32_t p_x, int32_t p_y, int32_t p_z) :
			x(p_x), y(p_y), z(p_z) {}
};

_FORCE_INLINE_ Vector3i operator*(int32_t p_scalar, const Vector3i &p_vector) { return p_vector * p_scalar; }
