#pragma once

// Four-component real vector: homogeneous coordinates, Projection columns.

#include "core/math/math_funcs.h"

class String;
struct Vector4i;

struct [[nodiscard]] Vector4 {
	static constexpr int AXIS_COUNT = 4;

	enum Axis {
		AXIS_X,
		AXIS_Y,
		AXIS_Z,
		AXIS_W,
	};

	union {
		struct {
			real_t x;
			real_t y;
			real_t z;
			real_t w;
		};
		real_t coord[4];
	};

	_FORCE_INLINE_ real_t &operator[](int p_axis) { return coord[p_axis]; }
	_FORCE_INLINE_ const real_t &operator[](int p_axis) const { return coord[p_axis]; }

	// Scans x, y, z, w: of equal minima the last axis wins, of equal maxima the first.
	Vector4::Axis min_axis_index() const {
		uint32_t min_index = 0;
		real_t min_value = x;
		for (uint32_t i = 1; i < 4; i++) {
			if (coord[i] <= min_value) {
				min_index = i;
				min_value = coord[i];
			}
		}
		return Vector4::Axis(min_index);
	}
	Vector4::Axis max_axis_index() const {
		uint32_t max_index = 0;
		real_t max_value = x;
		for (uint32_t i = 1; i < 4; i++) {
			if (coord[i] > max_value) {
				max_index = i;
				max_value = coord[i];
			}
		}
		return Vector4::Axis(max_index);
	}

	Vector4 min(const Vector4 &p_v) const {
		return Vector4(x < p_v.x ? x : p_v.x, y < p_v.y ? y : p_v.y, z < p_v.z ? z : p_v.z, w < p_v.w ? w : p_v.w);
	}
	Vector4 minf(real_t p_s) const { return min(Vector4(p_s, p_s, p_s, p_s)); }
	Vector4 max(const Vector4 &p_v) const {
		return Vector4(x > p_v.x ? x : p_v.x, y > p_v.y ? y : p_v.y, z > p_v.z ? z : p_v.z, w > p_v.w ? w : p_v.w);
	}
	Vector4 maxf(real_t p_s) const { return max(Vector4(p_s, p_s, p_s, p_s)); }

	_FORCE_INLINE_ real_t length_squared() const { return dot(*this); }
	_FORCE_INLINE_ real_t length() const { return Math::sqrt(length_squared()); }
	bool is_equal_approx(const Vector4 &p_v) const {
		return Math::is_equal_approx(x, p_v.x) && Math::is_equal_approx(y, p_v.y) && Math::is_equal_approx(z, p_v.z) && Math::is_equal_approx(w, p_v.w);
	}
	bool is_same(const Vector4 &p_v) const {
		return Math::is_same(x, p_v.x) && Math::is_same(y, p_v.y) && Math::is_same(z, p_v.z) && Math::is_same(w, p_v.w);
	}
	bool is_zero_approx() const {
		return Math::is_zero_approx(x) && Math::is_zero_approx(y) && Math::is_zero_approx(z) && Math::is_zero_approx(w);
	}
	bool is_finite() const { return Math::is_finite(x) && Math::is_finite(y) && Math::is_finite(z) && Math::is_finite(w); }

	void normalize() {
		const real_t lengthsq = length_squared();
		if (!is_finite() || lengthsq == 0) {
			x = y = z = w = 0;
		} else {
			const real_t len = Math::sqrt(lengthsq);
			x /= len;
			y /= len;
			z /= len;
			w /= len;
		}
	}
	Vector4 normalized() const {
		Vector4 v = *this;
		v.normalize();
		return v;
	}
	bool is_normalized() const {
		const real_t l = length_squared();
		return l == 1.0f || Math::abs(l - 1.0f) < NORMALIZED_EPSILON;
	}

	real_t distance_to(const Vector4 &p_to) const { return (p_to - *this).length(); }
	real_t distance_squared_to(const Vector4 &p_to) const { return (p_to - *this).length_squared(); }
	Vector4 direction_to(const Vector4 &p_to) const { return (p_to - *this).normalized(); }

	Vector4 abs() const { return Vector4(Math::abs(x), Math::abs(y), Math::abs(z), Math::abs(w)); }
	Vector4 sign() const { return Vector4(Math::sign(x) + 0.0f, Math::sign(y) + 0.0f, Math::sign(z) + 0.0f, Math::sign(w) + 0.0f); }
	Vector4 floor() const { return Vector4(Math::floor(x), Math::floor(y), Math::floor(z), Math::floor(w)); }
	Vector4 ceil() const { return Vector4(Math::ceil(x), Math::ceil(y), Math::ceil(z), Math::ceil(w)); }
	Vector4 round() const { return Vector4(Math::round(x), Math::round(y), Math::round(z), Math::round(w)); }
	Vector4 lerp(const Vector4 &p_to, real_t p_weight) const {
		return Vector4(Math::lerp(x, p_to.x, p_weight), Math::lerp(y, p_to.y, p_weight), Math::lerp(z, p_to.z, p_weight), Math::lerp(w, p_to.w, p_weight));
	}
	Vector4 cubic_interpolate(const Vector4 &p_b, const Vector4 &p_pre_a, const Vector4 &p_post_b, real_t p_weight) const {
		Vector4 res;
		for (int i = 0; i < 4; i++) {
			res.coord[i] = Math::cubic_interpolate(coord[i], p_b.coord[i], p_pre_a.coord[i], p_post_b.coord[i], p_weight);
		}
		return res;
	}
	Vector4 cubic_interpolate_in_time(const Vector4 &p_b, const Vector4 &p_pre_a, const Vector4 &p_post_b, real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const {
		Vector4 res;
		for (int i = 0; i < 4; i++) {
			res.coord[i] = Math::cubic_interpolate_in_time(coord[i], p_b.coord[i], p_pre_a.coord[i], p_post_b.coord[i], p_weight, p_b_t, p_pre_a_t, p_post_b_t);
		}
		return res;
	}

	Vector4 posmod(real_t p_mod) const {
		return Vector4(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod), Math::fposmod(z, p_mod), Math::fposmod(w, p_mod));
	}
	Vector4 posmodv(const Vector4 &p_modv) const {
		return Vector4(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y), Math::fposmod(z, p_modv.z), Math::fposmod(w, p_modv.w));
	}
	void snap(const Vector4 &p_step) {
		for (int i = 0; i < 4; i++) {
			coord[i] = real_t(Math::snapped(coord[i], p_step.coord[i]));
		}
	}
	void snapf(real_t p_step) { snap(Vector4(p_step, p_step, p_step, p_step)); }
	Vector4 snapped(const Vector4 &p_step) const {
		Vector4 v = *this;
		v.snap(p_step);
		return v;
	}
	Vector4 snappedf(real_t p_step) const {
		Vector4 v = *this;
		v.snapf(p_step);
		return v;
	}
	Vector4 clamp(const Vector4 &p_min, const Vector4 &p_max) const {
		return Vector4(CLAMP(x, p_min.x, p_max.x), CLAMP(y, p_min.y, p_max.y), CLAMP(z, p_min.z, p_max.z), CLAMP(w, p_min.w, p_max.w));
	}
	Vector4 clampf(real_t p_min, real_t p_max) const {
		return Vector4(CLAMP(x, p_min, p_max), CLAMP(y, p_min, p_max), CLAMP(z, p_min, p_max), CLAMP(w, p_min, p_max));
	}
	Vector4 inverse() const { return Vector4(1.0f / x, 1.0f / y, 1.0f / z, 1.0f / w); }
	_FORCE_INLINE_ real_t dot(const Vector4 &p_v) const { return x * p_v.x + y * p_v.y + z * p_v.z + w * p_v.w; }

	_FORCE_INLINE_ void operator+=(const Vector4 &p_v) {
		x += p_v.x;
		y += p_v.y;
		z += p_v.z;
		w += p_v.w;
	}
	_FORCE_INLINE_ void operator-=(const Vector4 &p_v) {
		x -= p_v.x;
		y -= p_v.y;
		z -= p_v.z;
		w -= p_v.w;
	}
	_FORCE_INLINE_ void operator*=(const Vector4 &p_v) {
		x *= p_v.x;
		y *= p_v.y;
		z *= p_v.z;
		w *= p_v.w;
	}
	_FORCE_INLINE_ void operator/=(const Vector4 &p_v) {
		x /= p_v.x;
		y /= p_v.y;
		z /= p_v.z;
		w /= p_v.w;
	}
	_FORCE_INLINE_ void operator*=(real_t p_s) {
		x *= p_s;
		y *= p_s;
		z *= p_s;
		w *= p_s;
	}
	_FORCE_INLINE_ void operator/=(real_t p_s) {
		x /= p_s;
		y /= p_s;
		z /= p_s;
		w /= p_s;
	}
	_FORCE_INLINE_ Vector4 operator+(const Vector4 &p_v) const { return Vector4(x + p_v.x, y + p_v.y, z + p_v.z, w + p_v.w); }
	_FORCE_INLINE_ Vector4 operator-(const Vector4 &p_v) const { return Vector4(x - p_v.x, y - p_v.y, z - p_v.z, w - p_v.w); }
	_FORCE_INLINE_ Vector4 operator*(const Vector4 &p_v) const { return Vector4(x * p_v.x, y * p_v.y, z * p_v.z, w * p_v.w); }
	_FORCE_INLINE_ Vector4 operator/(const Vector4 &p_v) const { return Vector4(x / p_v.x, y / p_v.y, z / p_v.z, w / p_v.w); }
	_FORCE_INLINE_ Vector4 operator-() const { return Vector4(-x, -y, -z, -w); }
	_FORCE_INLINE_ Vector4 operator*(real_t p_s) const { return Vector4(x * p_s, y * p_s, z * p_s, w * p_s); }
	_FORCE_INLINE_ Vector4 operator/(real_t p_s) const { return Vector4(x / p_s, y / p_s, z / p_s, w / p_s); }

	_FORCE_INLINE_ bool operator==(const Vector4 &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z && w == p_v.w; }
	_FORCE_INLINE_ bool operator!=(const Vector4 &p_v) const { return x != p_v.x || y != p_v.y || z != p_v.z || w != p_v.w; }
	bool operator<(const Vector4 &p_v) const {
		for (int i = 0; i < 3; i++) {
			if (coord[i] != p_v.coord[i]) {
				return coord[i] < p_v.coord[i];
			}
		}
		return w < p_v.w;
	}
	bool operator>(const Vector4 &p_v) const {
		for (int i = 0; i < 3; i++) {
			if (coord[i] != p_v.coord[i]) {
				return coord[i] > p_v.coord[i];
			}
		}
		return w > p_v.w;
	}
	bool operator<=(const Vector4 &p_v) const {
		for (int i = 0; i < 3; i++) {
			if (coord[i] != p_v.coord[i]) {
				return coord[i] < p_v.coord[i];
			}
		}
		return w <= p_v.w;
	}
	bool operator>=(const Vector4 &p_v) const {
		for (int i = 0; i < 3; i++) {
			if (coord[i] != p_v.coord[i]) {
				return coord[i] > p_v.coord[i];
			}
		}
		return w >= p_v.w;
	}

	operator String() const;
	operator Vector4i() const;

	constexpr Vector4() :
			x(0), y(0), z(0), w(0) {}
	constexpr Vector4(real_t p_x, real_t p_y, real_t p_z, real_t p_w) :
			x(p_x), y(p_y), z(p_z), w(p_w) {}
};

_FORCE_INLINE_ Vector4 operator*(float p_scalar, const Vector4 &p_vec) { return p_vec * p_scalar; }
_FORCE_INLINE_ Vector4 operator*(double p_scalar, const Vector4 &p_vec) { return p_vec * real_t(p_scalar); }
_FORCE_INLINE_ Vector4 operator*(int32_t p_scalar, const Vector4 &p_vec) { return p_vec * real_t(p_scalar); }
