#pragma once

// Scalar math: thin wrappers over the C library in single and double
// precision, the approximate comparisons shared by the value types, and the
// engine-wide random source.

#include "core/math/math_defs.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

class RandomPCG;

namespace Math {

// Single-precision and double-precision forms of the C library functions.
_ALWAYS_INLINE_ float sin(float p_x) { return ::sinf(p_x); }
_ALWAYS_INLINE_ double sin(double p_x) { return ::sin(p_x); }
_ALWAYS_INLINE_ float cos(float p_x) { return ::cosf(p_x); }
_ALWAYS_INLINE_ double cos(double p_x) { return ::cos(p_x); }
_ALWAYS_INLINE_ float tan(float p_x) { return ::tanf(p_x); }
_ALWAYS_INLINE_ double tan(double p_x) { return ::tan(p_x); }
_ALWAYS_INLINE_ float asin(float p_x) { return ::asinf(p_x); }
_ALWAYS_INLINE_ double asin(double p_x) { return ::asin(p_x); }
_ALWAYS_INLINE_ float acos(float p_x) { return ::acosf(p_x); }
_ALWAYS_INLINE_ double acos(double p_x) { return ::acos(p_x); }
_ALWAYS_INLINE_ float atan(float p_x) { return ::atanf(p_x); }
_ALWAYS_INLINE_ double atan(double p_x) { return ::atan(p_x); }
_ALWAYS_INLINE_ float atan2(float p_y, float p_x) { return ::atan2f(p_y, p_x); }
_ALWAYS_INLINE_ double atan2(double p_y, double p_x) { return ::atan2(p_y, p_x); }
_ALWAYS_INLINE_ float sqrt(float p_x) { return ::sqrtf(p_x); }
_ALWAYS_INLINE_ double sqrt(double p_x) { return ::sqrt(p_x); }
_ALWAYS_INLINE_ float fmod(float p_x, float p_y) { return ::fmodf(p_x, p_y); }
_ALWAYS_INLINE_ double fmod(double p_x, double p_y) { return ::fmod(p_x, p_y); }
_ALWAYS_INLINE_ float floor(float p_x) { return ::floorf(p_x); }
_ALWAYS_INLINE_ double floor(double p_x) { return ::floor(p_x); }
_ALWAYS_INLINE_ float ceil(float p_x) { return ::ceilf(p_x); }
_ALWAYS_INLINE_ double ceil(double p_x) { return ::ceil(p_x); }
_ALWAYS_INLINE_ float round(float p_x) { return ::roundf(p_x); }
_ALWAYS_INLINE_ double round(double p_x) { return ::round(p_x); }
_ALWAYS_INLINE_ float pow(float p_x, float p_y) { return ::powf(p_x, p_y); }
_ALWAYS_INLINE_ double pow(double p_x, double p_y) { return ::pow(p_x, p_y); }
_ALWAYS_INLINE_ float log(float p_x) { return ::logf(p_x); }
_ALWAYS_INLINE_ double log(double p_x) { return ::log(p_x); }
_ALWAYS_INLINE_ float exp(float p_x) { return ::expf(p_x); }
_ALWAYS_INLINE_ double exp(double p_x) { return ::exp(p_x); }
_ALWAYS_INLINE_ float abs(float p_x) { return ::fabsf(p_x); }
_ALWAYS_INLINE_ double abs(double p_x) { return ::fabs(p_x); }
_ALWAYS_INLINE_ int32_t abs(int32_t p_x) { return p_x < 0 ? int32_t(0u - uint32_t(p_x)) : p_x; }
_ALWAYS_INLINE_ int64_t abs(int64_t p_x) { return p_x < 0 ? int64_t(0ull - uint64_t(p_x)) : p_x; }

// Sine and cosine of one angle from one evaluation.
_ALWAYS_INLINE_ void sincos(float p_x, float &r_sin, float &r_cos) {
	r_sin = ::sinf(p_x);
	r_cos = ::cosf(p_x);
}
_ALWAYS_INLINE_ void sincos(double p_x, double &r_sin, double &r_cos) {
	r_sin = ::sin(p_x);
	r_cos = ::cos(p_x);
}

_ALWAYS_INLINE_ bool is_nan(float p_x) { return std::isnan(p_x); }
_ALWAYS_INLINE_ bool is_nan(double p_x) { return std::isnan(p_x); }
_ALWAYS_INLINE_ bool is_inf(float p_x) { return std::isinf(p_x); }
_ALWAYS_INLINE_ bool is_inf(double p_x) { return std::isinf(p_x); }
// Finite: the magnitude is at most the largest finite value (NaN fails).
_ALWAYS_INLINE_ bool is_finite(float p_x) { return ::fabsf(p_x) <= FLT_MAX; }
_ALWAYS_INLINE_ bool is_finite(double p_x) { return ::fabs(p_x) <= DBL_MAX; }

// Equal, or closer than a tolerance taken from the first operand.
_ALWAYS_INLINE_ bool is_equal_approx(float p_a, float p_b) {
	if (p_a == p_b) {
		return true;
	}
	float tolerance = APPROX_EPSILON * ::fabsf(p_a);
	if (tolerance < APPROX_EPSILON) {
		tolerance = APPROX_EPSILON;
	}
	return ::fabsf(p_a - p_b) < tolerance;
}
_ALWAYS_INLINE_ bool is_equal_approx(float p_a, float p_b, float p_tolerance) {
	if (p_a == p_b) {
		return true;
	}
	return ::fabsf(p_a - p_b) < p_tolerance;
}
_ALWAYS_INLINE_ bool is_zero_approx(float p_x) { return ::fabsf(p_x) < APPROX_EPSILON; }
// Equal, or both NaN.
_ALWAYS_INLINE_ bool is_same(float p_a, float p_b) { return p_a == p_b || (p_a != p_a && p_b != p_b); }

// +1 above 0, -1 below 0, 0 for zero and NaN.
_ALWAYS_INLINE_ float sign(float p_x) { return p_x > 0.0f ? 1.0f : (p_x < 0.0f ? -1.0f : 0.0f); }
_ALWAYS_INLINE_ double sign(double p_x) { return p_x > 0.0 ? 1.0 : (p_x < 0.0 ? -1.0 : 0.0); }

// Remainder with the sign of the divisor; -0 becomes +0.
_ALWAYS_INLINE_ float fposmod(float p_x, float p_y) {
	float value = ::fmodf(p_x, p_y);
	if ((value < 0.0f && p_y > 0.0f) || (value > 0.0f && p_y < 0.0f)) {
		value += p_y;
	}
	value += 0.0f;
	return value;
}
_ALWAYS_INLINE_ double fposmod(double p_x, double p_y) {
	double value = ::fmod(p_x, p_y);
	if ((value < 0.0 && p_y > 0.0) || (value > 0.0 && p_y < 0.0)) {
		value += p_y;
	}
	value += 0.0;
	return value;
}
// Remainder with the sign of the divisor. A zero divisor is reported and
// gives 0; a divisor of -1 gives 0 without the trapping division.
int64_t posmod(int64_t p_x, int64_t p_y);

// Truncation toward zero to int32; NaN gives 0 and out-of-range values
// saturate, so the conversion is always defined.
_ALWAYS_INLINE_ int32_t trunc_to_int32(double p_x) {
	if (!(p_x == p_x)) {
		return 0;
	}
	if (p_x <= -2147483648.0) {
		return INT32_MIN;
	}
	if (p_x >= 2147483647.0) {
		return INT32_MAX;
	}
	return int32_t(p_x);
}

// Two's-complement wrapping int32 arithmetic of the integer vectors and rectangles.
_ALWAYS_INLINE_ int32_t wrap_add(int32_t p_a, int32_t p_b) { return int32_t(uint32_t(p_a) + uint32_t(p_b)); }
_ALWAYS_INLINE_ int32_t wrap_sub(int32_t p_a, int32_t p_b) { return int32_t(uint32_t(p_a) - uint32_t(p_b)); }
_ALWAYS_INLINE_ int32_t wrap_mul(int32_t p_a, int32_t p_b) { return int32_t(uint32_t(p_a) * uint32_t(p_b)); }
_ALWAYS_INLINE_ int32_t wrap_neg(int32_t p_a) { return int32_t(0u - uint32_t(p_a)); }
// Truncating division and remainder; a zero divisor is reported and gives 0,
// the lowest int32 divided by -1 wraps to itself.
int32_t int_div(int32_t p_a, int32_t p_b);
int32_t int_mod(int32_t p_a, int32_t p_b);

_ALWAYS_INLINE_ float deg_to_rad(float p_y) { return p_y * float(Math_PI / 180.0); }
_ALWAYS_INLINE_ double deg_to_rad(double p_y) { return p_y * (Math_PI / 180.0); }
_ALWAYS_INLINE_ float rad_to_deg(float p_y) { return p_y * float(180.0 / Math_PI); }
_ALWAYS_INLINE_ double rad_to_deg(double p_y) { return p_y * (180.0 / Math_PI); }

// Linear interpolation: the difference first, then scaled, then added.
_ALWAYS_INLINE_ float lerp(float p_from, float p_to, float p_weight) { return p_from + (p_to - p_from) * p_weight; }
_ALWAYS_INLINE_ double lerp(double p_from, double p_to, float p_weight) { return p_from + (p_to - p_from) * double(p_weight); }

// Shortest-way angle interpolation.
_ALWAYS_INLINE_ float lerp_angle(float p_from, float p_to, float p_weight) {
	const float tau = float(Math_TAU);
	float difference = ::fmodf(p_to - p_from, tau);
	float distance = ::fmodf(2.0f * difference, tau) - difference;
	return p_from + distance * p_weight;
}

// Catmull-Rom through p_pre, p_from, p_to, p_post.
_ALWAYS_INLINE_ float cubic_interpolate(float p_from, float p_to, float p_pre, float p_post, float p_weight) {
	return 0.5f *
			((p_from * 2.0f) +
					(-p_pre + p_to) * p_weight +
					(2.0f * p_pre - 5.0f * p_from + 4.0f * p_to - p_post) * (p_weight * p_weight) +
					(-p_pre + 3.0f * p_from - 3.0f * p_to + p_post) * (p_weight * p_weight * p_weight));
}

// Barry-Goldman pyramid with fallback factors where times coincide.
_ALWAYS_INLINE_ float cubic_interpolate_in_time(float p_from, float p_to, float p_pre, float p_post, float p_weight,
		float p_to_t, float p_pre_t, float p_post_t) {
	float t = 0.0f + (p_to_t - 0.0f) * p_weight;
	float a1 = lerp(p_pre, p_from, p_pre_t == 0.0f ? 0.0f : (t - p_pre_t) / -p_pre_t);
	float a2 = lerp(p_from, p_to, p_to_t == 0.0f ? 0.5f : t / p_to_t);
	float a3 = lerp(p_to, p_post, (p_post_t - p_to_t) == 0.0f ? 1.0f : (t - p_to_t) / (p_post_t - p_to_t));
	float b1 = lerp(a1, a2, (p_to_t - p_pre_t) == 0.0f ? 0.0f : (t - p_pre_t) / (p_to_t - p_pre_t));
	float b2 = lerp(a2, a3, p_post_t == 0.0f ? 1.0f : t / p_post_t);
	return lerp(b1, b2, p_to_t == 0.0f ? 0.5f : t / p_to_t);
}

_ALWAYS_INLINE_ float bezier_interpolate(float p_start, float p_control_1, float p_control_2, float p_end, float p_t) {
	float omt = 1.0f - p_t;
	float omt2 = omt * omt;
	float omt3 = omt2 * omt;
	float t2 = p_t * p_t;
	float t3 = t2 * p_t;
	return p_start * omt3 + p_control_1 * omt2 * p_t * 3.0f + p_control_2 * omt * t2 * 3.0f + p_end * t3;
}

_ALWAYS_INLINE_ float bezier_derivative(float p_start, float p_control_1, float p_control_2, float p_end, float p_t) {
	float omt = 1.0f - p_t;
	float omt2 = omt * omt;
	float t2 = p_t * p_t;
	return (p_control_1 - p_start) * 3.0f * omt2 + (p_control_2 - p_control_1) * 6.0f * omt * p_t + (p_end - p_control_2) * 3.0f * t2;
}

// Nearest multiple of p_step (halves toward +infinity); a zero step keeps the value.
double snapped(double p_value, double p_step);
// The easing curve used by animation and GUI code.
double ease(double p_x, double p_c);
// Number of decimals of a step: only its first non-zero decimal digit counts.
int step_decimals(double p_step);
// step_decimals, with 16 for steps below 1e-13.
int display_step_decimals(double p_step);
// Next prime of the engine's table strictly above p_val; 0 (reported) past the end.
uint32_t larger_prime(uint32_t p_val);

// The process-wide random source and the functions that draw from it. The
// functions below serialise callers on one lock (scripts draw from any
// thread); code that touches default_rand directly bypasses that lock.
extern RandomPCG default_rand;
void seed(uint64_t p_seed);
void randomize();
uint32_t rand();
float randf();
double randfn(double p_mean, double p_deviation);
double random(double p_from, double p_to);
float random(float p_from, float p_to);
int32_t random(int32_t p_from, int32_t p_to);
uint32_t rand_from_seed(uint64_t *p_seed);

} // namespace Math
