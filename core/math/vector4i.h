#pragma once

// Four-component int32 vector. Arithmetic wraps in two's complement.

#include "core/math/math_funcs.h"

class String;
struct Vector4;

struct [[nodiscard]] Vector4i {
	static constexpr int AXIS_COUNT = 4;

	enum Axis {
		AXIS_X,
		AXIS_Y,
		AXIS_Z,
		AXIS_W,
	};

	union {
		struct {
			int32_t x;
			int32_t y;
			int32_t z;
			int32_t w;
		};
		int32_t coord[4];
	};

	_FORCE_INLINE_ const int32_t &operator[](int p_axis) const { return coord[p_axis]; }
	_FORCE_INLINE_ int32_t &operator[](int p_axis) { return coord[p_axis]; }

	Vector4i::Axis min_axis_index() const {
		uint32_t min_index = 0;
		int32_t min_value = x;
		for (uint32_t i = 1; i < 4; i++) {
			if (coord[i] <= min_value) {
				min_index = i;
				min_value = coord[i];
			}
		}
		return Vector4i::Axis(min_index);
	}
	Vector4i::Axis max_axis_index() const {
		uint32_t max_index = 0;
		int32_t max_value = x;
		for (uint32_t i = 1; i < 4; i++) {
			if (coord[i] > max_value) {
				max_index = i;
				max_value = coord[i];
			}
		}
		return Vector4i::Axis(max_index);
	}

	Vector4i min(const Vector4i &p_v) const { return Vector4i(MIN(x, p_v.x), MIN(y, p_v.y), MIN(z, p_v.z), MIN(w, p_v.w)); }
	Vector4i mini(int32_t p_s) const { return min(Vector4i(p_s, p_s, p_s, p_s)); }
	Vector4i max(const Vector4i &p_v) const { return Vector4i(MAX(x, p_v.x), MAX(y, p_v.y), MAX(z, p_v.z), MAX(w, p_v.w)); }
	Vector4i maxi(int32_t p_s) const { return max(Vector4i(p_s, p_s, p_s, p_s)); }

	int64_t length_squared() const {
		uint64_t sum = 0;
		for (int i = 0; i < 4; i++) {
			sum += uint64_t(int64_t(coord[i]) * int64_t(coord[i]));
		}
		return int64_t(sum);
	}
	double length() const { return ::sqrt(double(length_squared())); }
	int64_t distance_squared_to(const Vector4i &p_to) const { return (p_to - *this).length_squared(); }
	double distance_to(const Vector4i &p_to) const { return (p_to - *this).length(); }

	Vector4i sign() const { return Vector4i(SIGN(x), SIGN(y), SIGN(z), SIGN(w)); }
	Vector4i abs() const { return Vector4i(Math::abs(x), Math::abs(y), Math::abs(z), Math::abs(w)); }
	Vector4i clamp(const Vector4i &p_min, const Vector4i &p_max) const {
		return Vector4i(CLAMP(x, p_min.x, p_max.x), CLAMP(y, p_min.y, p_max.y), CLAMP(z, p_min.z, p_max.z), CLAMP(w, p_min.w, p_max.w));
	}
	Vector4i clampi(int32_t p_min, int32_t p_max) const {
		return Vector4i(CLAMP(x, p_min, p_max), CLAMP(y, p_min, p_max), CLAMP(z, p_min, p_max), CLAMP(w, p_min, p_max));
	}
	Vector4i snapped(const Vector4i &p_step) const {
		Vector4i res;
		for (int i = 0; i < 4; i++) {
			res.coord[i] = Math::trunc_to_int32(Math::snapped(double(coord[i]), double(p_step.coord[i])));
		}
		return res;
	}
	Vector4i snappedi(int32_t p_step) const { return snapped(Vector4i(p_step, p_step, p_step, p_step)); }

	Vector4i operator+(const Vector4i &p_v) const {
		return Vector4i(Math::wrap_add(x, p_v.x), Math::wrap_add(y, p_v.y), Math::wrap_add(z, p_v.z), Math::wrap_add(w, p_v.w));
	}
	Vector4i &operator+=(const Vector4i &p_v) { return *this = *this + p_v; }
	Vector4i operator-(const Vector4i &p_v) const {
		return Vector4i(Math::wrap_sub(x, p_v.x), Math::wrap_sub(y, p_v.y), Math::wrap_sub(z, p_v.z), Math::wrap_sub(w, p_v.w));
	}
	Vector4i &operator-=(const Vector4i &p_v) { return *this = *this - p_v; }
	Vector4i operator*(const Vector4i &p_v) const {
		return Vector4i(Math::wrap_mul(x, p_v.x), Math::wrap_mul(y, p_v.y), Math::wrap_mul(z, p_v.z), Math::wrap_mul(w, p_v.w));
	}
	Vector4i &operator*=(const Vector4i &p_v) { return *this = *this * p_v; }
	Vector4i operator*(int32_t p_s) const { return *this * Vector4i(p_s, p_s, p_s, p_s); }
	Vector4i &operator*=(int32_t p_s) { return *this = *this * p_s; }
	Vector4i operator/(const Vector4i &p_v) const {
		return Vector4i(Math::int_div(x, p_v.x), Math::int_div(y, p_v.y), Math::int_div(z, p_v.z), Math::int_div(w, p_v.w));
	}
	Vector4i operator/(int32_t p_s) const { return *this / Vector4i(p_s, p_s, p_s, p_s); }
	Vector4i operator%(const Vector4i &p_v) const {
		return Vector4i(Math::int_mod(x, p_v.x), Math::int_mod(y, p_v.y), Math::int_mod(z, p_v.z), Math::int_mod(w, p_v.w));
	}
	Vector4i operator%(int32_t p_s) const { return *this % Vector4i(p_s, p_s, p_s, p_s); }
	Vector4i operator-() const { return Vector4i(Math::wrap_neg(x), Math::wrap_neg(y), Math::wrap_neg(z), Math::wrap_neg(w)); }

	bool operator==(const Vector4i &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z && w == p_v.w; }
	bool operator!=(const Vector4i &p_v) const { return !(*this == p_v); }
	bool operator<(const Vector4i &p_v) const {
		for (int i = 0; i < 3; i++) {
			if (coord[i] != p_v.coord[i]) {
				return coord[i] < p_v.coord[i];
			}
		}
		return w < p_v.w;
	}
	bool operator>(const Vector4i &p_v) const { return p_v < *this; }
	bool operator<=(const Vector4i &p_v) const { return !(p_v < *this); }
	bool operator>=(const Vector4i &p_v) const { return !(*this < p_v); }

	operator String() const;
	operator Vector4() const;

	constexpr Vector4i() :
			x(0), y(0), z(0), w(0) {}
	constexpr Vector4i(int32_t p_x, int32_t p_y, int32_t p_z, int32_t p_w) :
			x(p_x), y(p_y), z(p_z), w(p_w) {}
	// Explicit, so a Vector4 converts implicitly only through
	// Vector4::operator Vector4i (two implicit routes would be ambiguous).
	explicit Vector4i(const Vector4 &p_vec4);
};
