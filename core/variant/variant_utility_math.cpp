// The math utility functions: scalar functions, rounding and snapping of
// numbers and small vectors, interpolation and range helpers. All scalar work
// is in double precision; the math value types narrow to 32-bit floats.

#include "core/math/math_funcs.h"
#include "core/variant/variant_utility.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace VariantUtilityFunctions {

namespace {

constexpr double TAU = 6.283185307179586;
constexpr double PI_VALUE = 3.141592653589793;
constexpr double CMP_EPSILON_D = 0.00001;

// Truncation of an already rounded double toward zero; every value the 64-bit
// range cannot hold (NaN and the infinities included) gives INT64_MIN, as the
// hardware conversion would, but without undefined behaviour.
int64_t to_int64(double p_x) {
	if (!(p_x > -9223372036854775808.0 && p_x < 9223372036854775808.0)) {
		return INT64_MIN;
	}
	return int64_t(p_x);
}

// The same into 32 bits (snapped integer vectors): outside the range gives
// INT32_MIN.
int32_t to_int32(double p_x) {
	if (!(p_x > -2147483649.0 && p_x < 2147483648.0)) {
		return INT32_MIN;
	}
	return int32_t(p_x);
}

bool is_equal_approx_d(double p_a, double p_b) {
	if (p_a == p_b) {
		return true;
	}
	double tolerance = CMP_EPSILON_D * std::fabs(p_a);
	if (tolerance < CMP_EPSILON_D) {
		tolerance = CMP_EPSILON_D;
	}
	return std::fabs(p_a - p_b) < tolerance;
}

int32_t abs_i32(int32_t p_x) {
	// Negated as unsigned so that INT32_MIN stays itself without overflow.
	return p_x < 0 ? int32_t(0u - uint32_t(p_x)) : p_x;
}

template <typename T>
T sign_of(T p_x) {
	return p_x > 0 ? T(1) : (p_x < 0 ? T(-1) : T(0));
}

float abs_f(float p_x) {
	return std::fabs(p_x);
}

bool is_number(const Variant &p_v) {
	return p_v.get_type() == Variant::INT || p_v.get_type() == Variant::FLOAT;
}

const char *const X_TYPE_MESSAGE = "Argument \"x\" must be \"int\", \"float\", \"Vector2\", \"Vector2i\", \"Vector3\", \"Vector3i\", \"Vector4\", or \"Vector4i\".";

Variant x_type_error(Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
	r_error.argument = 0;
	r_error.expected = Variant::NIL;
	return String(X_TYPE_MESSAGE);
}

enum class RoundOp {
	FLOOR,
	CEIL,
	ROUND,
	ABS,
	SIGN,
};

// One rounding-family operation over the eight accepted types.
Variant round_family(Callable::CallError &r_error, const Variant &p_x, RoundOp p_op) {
	r_error.error = Callable::CallError::CALL_OK;
	auto on_float = [p_op](float p_c) -> float {
		switch (p_op) {
			case RoundOp::FLOOR:
				return std::floor(p_c);
			case RoundOp::CEIL:
				return std::ceil(p_c);
			case RoundOp::ROUND:
				return std::round(p_c);
			case RoundOp::ABS:
				return abs_f(p_c);
			default:
				return sign_of(p_c);
		}
	};
	auto on_int32 = [p_op](int32_t p_c) -> int32_t {
		switch (p_op) {
			case RoundOp::ABS:
				return abs_i32(p_c);
			case RoundOp::SIGN:
				return sign_of(p_c);
			default:
				return p_c;
		}
	};
	switch (p_x.get_type()) {
		case Variant::INT: {
			const int64_t v = p_x;
			if (p_op == RoundOp::ABS) {
				return absi(v);
			}
			return p_op == RoundOp::SIGN ? signi(v) : v;
		}
		case Variant::FLOAT: {
			const double v = p_x;
			switch (p_op) {
				case RoundOp::FLOOR:
					return std::floor(v);
				case RoundOp::CEIL:
					return std::ceil(v);
				case RoundOp::ROUND:
					return std::round(v);
				case RoundOp::ABS:
					return std::fabs(v);
				default:
					return signf(v);
			}
		}
		case Variant::VECTOR2: {
			const Vector2 v = p_x;
			return Vector2(on_float(v.x), on_float(v.y));
		}
		case Variant::VECTOR3: {
			const Vector3 v = p_x;
			return Vector3(on_float(v.x), on_float(v.y), on_float(v.z));
		}
		case Variant::VECTOR4: {
			const Vector4 v = p_x;
			return Vector4(on_float(v.x), on_float(v.y), on_float(v.z), on_float(v.w));
		}
		case Variant::VECTOR2I: {
			const Vector2i v = p_x;
			return Vector2i(on_int32(v.x), on_int32(v.y));
		}
		case Variant::VECTOR3I: {
			const Vector3i v = p_x;
			return Vector3i(on_int32(v.x), on_int32(v.y), on_int32(v.z));
		}
		case Variant::VECTOR4I: {
			const Vector4i v = p_x;
			return Vector4i(on_int32(v.x), on_int32(v.y), on_int32(v.z), on_int32(v.w));
		}
		default:
			return x_type_error(r_error);
	}
}

float snap_component_f(float p_c, float p_s) {
	return float(Math::snapped(double(p_c), double(p_s)));
}

int32_t snap_component_i(int32_t p_c, int32_t p_s) {
	return to_int32(Math::snapped(double(p_c), double(p_s)));
}

} // namespace

double sin(double p_x) {
	return std::sin(p_x);
}
double cos(double p_x) {
	return std::cos(p_x);
}
double tan(double p_x) {
	return std::tan(p_x);
}
double sinh(double p_x) {
	return std::sinh(p_x);
}
double cosh(double p_x) {
	return std::cosh(p_x);
}
double tanh(double p_x) {
	return std::tanh(p_x);
}
double asin(double p_x) {
	return p_x < -1 ? -PI_VALUE / 2 : (p_x > 1 ? PI_VALUE / 2 : std::asin(p_x));
}
double acos(double p_x) {
	return p_x < -1 ? PI_VALUE : (p_x > 1 ? 0.0 : std::acos(p_x));
}
double atan(double p_x) {
	return std::atan(p_x);
}
double atan2(double p_y, double p_x) {
	return std::atan2(p_y, p_x);
}
double asinh(double p_x) {
	return std::asinh(p_x);
}
double acosh(double p_x) {
	return p_x < 1 ? 0.0 : std::acosh(p_x);
}
double atanh(double p_x) {
	return p_x <= -1 ? -INFINITY : (p_x >= 1 ? INFINITY : std::atanh(p_x));
}
double sqrt(double p_x) {
	return std::sqrt(p_x);
}
double fmod(double p_b, double p_r) {
	return std::fmod(p_b, p_r);
}
double fposmod(double p_b, double p_r) {
	return Math::fposmod(p_b, p_r);
}
int64_t posmod(int64_t p_b, int64_t p_r) {
	return Math::posmod(p_b, p_r);
}

Variant floor(Callable::CallError &r_error, const Variant &p_x) {
	return round_family(r_error, p_x, RoundOp::FLOOR);
}
double floorf(double p_x) {
	return std::floor(p_x);
}
int64_t floori(double p_x) {
	return to_int64(std::floor(p_x));
}
Variant ceil(Callable::CallError &r_error, const Variant &p_x) {
	return round_family(r_error, p_x, RoundOp::CEIL);
}
double ceilf(double p_x) {
	return std::ceil(p_x);
}
int64_t ceili(double p_x) {
	return to_int64(std::ceil(p_x));
}
Variant round(Callable::CallError &r_error, const Variant &p_x) {
	return round_family(r_error, p_x, RoundOp::ROUND);
}
double roundf(double p_x) {
	return std::round(p_x);
}
int64_t roundi(double p_x) {
	return to_int64(std::round(p_x));
}
Variant abs(Callable::CallError &r_error, const Variant &p_x) {
	return round_family(r_error, p_x, RoundOp::ABS);
}
double absf(double p_x) {
	return std::fabs(p_x);
}
int64_t absi(int64_t p_x) {
	// Negated as unsigned: INT64_MIN has no positive counterpart and stays.
	return p_x < 0 ? int64_t(0ull - uint64_t(p_x)) : p_x;
}
Variant sign(Callable::CallError &r_error, const Variant &p_x) {
	return round_family(r_error, p_x, RoundOp::SIGN);
}
double signf(double p_x) {
	return p_x > 0 ? 1.0 : (p_x < 0 ? -1.0 : 0.0);
}
int64_t signi(int64_t p_x) {
	return sign_of(p_x);
}

Variant snapped(Callable::CallError &r_error, const Variant &p_x, const Variant &p_step) {
	const Variant::Type x_type = p_x.get_type();
	switch (x_type) {
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
		case Variant::VECTOR4:
		case Variant::VECTOR4I:
			break;
		default:
			return x_type_error(r_error);
	}
	if (p_step.get_type() != x_type) {
		if (!is_number(p_x)) {
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = 1;
			r_error.expected = x_type;
			return Variant();
		}
		if (!is_number(p_step)) {
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = 1;
			r_error.expected = Variant::NIL;
			return String("Argument \"step\" must be \"int\" or \"float\".");
		}
	}
	r_error.error = Callable::CallError::CALL_OK;
	switch (p_step.get_type()) {
		case Variant::INT:
			return snappedi(double(p_x), int64_t(p_step));
		case Variant::FLOAT:
			return snappedf(double(p_x), double(p_step));
		case Variant::VECTOR2: {
			const Vector2 v = p_x;
			const Vector2 s = p_step;
			return Vector2(snap_component_f(v.x, s.x), snap_component_f(v.y, s.y));
		}
		case Variant::VECTOR3: {
			const Vector3 v = p_x;
			const Vector3 s = p_step;
			return Vector3(snap_component_f(v.x, s.x), snap_component_f(v.y, s.y), snap_component_f(v.z, s.z));
		}
		case Variant::VECTOR4: {
			const Vector4 v = p_x;
			const Vector4 s = p_step;
			return Vector4(snap_component_f(v.x, s.x), snap_component_f(v.y, s.y), snap_component_f(v.z, s.z), snap_component_f(v.w, s.w));
		}
		case Variant::VECTOR2I: {
			const Vector2i v = p_x;
			const Vector2i s = p_step;
			return Vector2i(snap_component_i(v.x, s.x), snap_component_i(v.y, s.y));
		}
		case Variant::VECTOR3I: {
			const Vector3i v = p_x;
			const Vector3i s = p_step;
			return Vector3i(snap_component_i(v.x, s.x), snap_component_i(v.y, s.y), snap_component_i(v.z, s.z));
		}
		default: {
			const Vector4i v = p_x;
			const Vector4i s = p_step;
			return Vector4i(snap_component_i(v.x, s.x), snap_component_i(v.y, s.y), snap_component_i(v.z, s.z), snap_component_i(v.w, s.w));
		}
	}
}

double snappedf(double p_x, double p_step) {
	return Math::snapped(p_x, p_step);
}
int64_t snappedi(double p_x, int64_t p_step) {
	return to_int64(Math::snapped(p_x, double(p_step)));
}
double pow(double p_x, double p_y) {
	return std::pow(p_x, p_y);
}
double log(double p_x) {
	return std::log(p_x);
}
double exp(double p_x) {
	return std::exp(p_x);
}
bool is_nan(double p_x) {
	return p_x != p_x;
}
bool is_inf(double p_x) {
	return std::fabs(p_x) > DBL_MAX;
}
bool is_equal_approx(double p_x, double p_y) {
	return is_equal_approx_d(p_x, p_y);
}
bool is_zero_approx(double p_x) {
	return std::fabs(p_x) < CMP_EPSILON_D;
}
bool is_finite(double p_x) {
	return std::fabs(p_x) <= DBL_MAX;
}
double ease(double p_x, double p_curve) {
	return Math::ease(p_x, p_curve);
}
int32_t step_decimals(double p_step) {
	return Math::step_decimals(p_step);
}

// ---------------------------------------------------------------------------
// Interpolation and ranges

Variant lerp(Callable::CallError &r_error, const Variant &p_from, const Variant &p_to, const Variant &p_weight) {
	// The accepted types as a mask over type codes 0..20.
	constexpr uint32_t ACCEPTED = 0x169A2C;
	const Variant::Type type = p_from.get_type();
	if (int(type) > 20 || !(ACCEPTED & (1u << type))) {
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::NIL;
		return String("Argument \"from\" must be \"int\", \"float\", \"Vector2\", \"Vector3\", \"Vector4\", \"Color\", \"Quaternion\", \"Basis\", \"Transform2D\", or \"Transform3D\".");
	}
	if (p_to.get_type() != type) {
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = 1;
		r_error.expected = type;
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	const double weight = p_weight;
	const float w = float(weight);
	switch (type) {
		case Variant::INT:
		case Variant::FLOAT:
			return lerpf(double(p_from), double(p_to), weight);
		case Variant::VECTOR2:
			return Vector2(p_from).lerp(Vector2(p_to), w);
		case Variant::VECTOR3:
			return Vector3(p_from).lerp(Vector3(p_to), w);
		case Variant::VECTOR4:
			return Vector4(p_from).lerp(Vector4(p_to), w);
		case Variant::COLOR:
			return Color(p_from).lerp(Color(p_to), w);
		case Variant::QUATERNION:
			return Quaternion(p_from).slerp(Quaternion(p_to), w);
		case Variant::BASIS:
			return Basis(p_from).slerp(Basis(p_to), w);
		case Variant::TRANSFORM2D:
			return Transform2D(p_from).interpolate_with(Transform2D(p_to), w);
		default:
			return Transform3D(p_from).interpolate_with(Transform3D(p_to), w);
	}
}

double lerpf(double p_from, double p_to, double p_weight) {
	return p_from + (p_to - p_from) * p_weight;
}

double cubic_interpolate(double p_from, double p_to, double p_pre, double p_post, double p_weight) {
	const double w2 = p_weight * p_weight;
	const double w3 = p_weight * w2;
	return 0.5 * ((2.0 * p_pre - 5.0 * p_from + 4.0 * p_to - p_post) * w2 + ((p_to - p_pre) * p_weight + 2.0 * p_from) + (3.0 * p_from - p_pre - 3.0 * p_to + p_post) * w3);
}

namespace {

// The neighbours of an angle segment moved to the turns nearest to it.
struct AngleSegment {
	double from, to, pre, post;
};

AngleSegment nearest_turns(double p_from, double p_to, double p_pre, double p_post) {
	AngleSegment s;
	s.from = std::fmod(p_from, TAU);
	const double pre_diff = std::fmod(p_pre - s.from, TAU);
	s.pre = s.from + std::fmod(2.0 * pre_diff, TAU) - pre_diff;
	const double to_diff = std::fmod(p_to - s.from, TAU);
	s.to = s.from + std::fmod(2.0 * to_diff, TAU) - to_diff;
	const double post_diff = std::fmod(p_post - s.to, TAU);
	s.post = s.to + std::fmod(2.0 * post_diff, TAU) - post_diff;
	return s;
}

double mix(double p_a, double p_b, double p_x) {
	return p_a + (p_b - p_a) * p_x;
}

} // namespace

double cubic_interpolate_angle(double p_from, double p_to, double p_pre, double p_post, double p_weight) {
	const AngleSegment s = nearest_turns(p_from, p_to, p_pre, p_post);
	return cubic_interpolate(s.from, s.to, s.pre, s.post, p_weight);
}

double cubic_interpolate_in_time(double p_from, double p_to, double p_pre, double p_post, double p_weight, double p_to_t, double p_pre_t, double p_post_t) {
	// Barry-Goldman pyramid over the knots pre_t, 0, to_t, post_t; a zero
	// knot distance falls back to a fixed blend instead of dividing by zero.
	const double t = 0.0 + p_to_t * p_weight;
	const double a1 = mix(p_pre, p_from, p_pre_t == 0 ? 0.0 : (t - p_pre_t) / -p_pre_t);
	const double a2 = mix(p_from, p_to, p_to_t == 0 ? 0.5 : t / p_to_t);
	const double a3 = mix(p_to, p_post, p_post_t - p_to_t == 0 ? 1.0 : (t - p_to_t) / (p_post_t - p_to_t));
	const double b1 = mix(a1, a2, p_to_t - p_pre_t == 0 ? 0.0 : (t - p_pre_t) / (p_to_t - p_pre_t));
	const double b2 = mix(a2, a3, p_post_t == 0 ? 1.0 : t / p_post_t);
	return mix(b1, b2, p_to_t == 0 ? 0.5 : t / p_to_t);
}

double cubic_interpolate_angle_in_time(double p_from, double p_to, double p_pre, double p_post, double p_weight, double p_to_t, double p_pre_t, double p_post_t) {
	const AngleSegment s = nearest_turns(p_from, p_to, p_pre, p_post);
	return cubic_interpolate_in_time(s.from, s.to, s.pre, s.post, p_weight, p_to_t, p_pre_t, p_post_t);
}

double bezier_interpolate(double p_start, double p_control_1, double p_control_2, double p_end, double p_t) {
	const double omt = 1.0 - p_t;
	const double omt2 = omt * omt;
	const double omt3 = omt2 * omt;
	const double t2 = p_t * p_t;
	const double t3 = t2 * p_t;
	return p_start * omt3 + p_control_1 * omt2 * p_t * 3.0 + p_control_2 * omt * t2 * 3.0 + p_end * t3;
}

double bezier_derivative(double p_start, double p_control_1, double p_control_2, double p_end, double p_t) {
	const double omt = 1.0 - p_t;
	const double omt2 = omt * omt;
	const double t2 = p_t * p_t;
	return (p_control_1 - p_start) * 3.0 * omt2 + (p_control_2 - p_control_1) * 6.0 * omt * p_t + (p_end - p_control_2) * 3.0 * t2;
}

double angle_difference(double p_from, double p_to) {
	const double difference = std::fmod(p_to - p_from, TAU);
	return std::fmod(2.0 * difference, TAU) - difference;
}

double lerp_angle(double p_from, double p_to, double p_weight) {
	return p_from + angle_difference(p_from, p_to) * p_weight;
}

double inverse_lerp(double p_from, double p_to, double p_weight) {
	return (p_weight - p_from) / (p_to - p_from);
}

double remap(double p_value, double p_istart, double p_istop, double p_ostart, double p_ostop) {
	return lerpf(p_ostart, p_ostop, inverse_lerp(p_istart, p_istop, p_value));
}

double smoothstep(double p_from, double p_to, double p_val) {
	if (is_equal_approx_d(p_from, p_to)) {
		if (p_from <= p_to) {
			return p_val <= p_from ? 0.0 : 1.0;
		}
		return p_val <= p_to ? 1.0 : 0.0;
	}
	const double s = (p_val - p_from) / (p_to - p_from);
	if (s < 0) {
		return 0.0;
	}
	if (s > 1) {
		return 1.0;
	}
	return (3.0 - (s + s)) * (s * s);
}

double move_toward(double p_from, double p_to, double p_delta) {
	const double diff = p_to - p_from;
	if (p_delta >= std::fabs(diff)) {
		return p_to;
	}
	return p_from + p_delta * signf(diff);
}

double rotate_toward(double p_from, double p_to, double p_delta) {
	const double difference = angle_difference(p_from, p_to);
	const double abs_difference = std::fabs(difference);
	// delta clamped to [abs_difference - pi, abs_difference], the lower bound first.
	double c = p_delta;
	if (abs_difference - PI_VALUE > p_delta) {
		c = abs_difference - PI_VALUE;
	} else if (abs_difference < p_delta) {
		c = abs_difference;
	}
	return difference >= 0 ? p_from + c : p_from - c;
}

double deg_to_rad(double p_angle_deg) {
	return p_angle_deg * 0.017453292519943295;
}
double rad_to_deg(double p_angle_rad) {
	return p_angle_rad * 57.29577951308232;
}
double linear_to_db(double p_linear) {
	return std::log(p_linear) * 8.685889638065037;
}
double db_to_linear(double p_db) {
	return std::exp(p_db * 0.11512925464970228);
}

Variant wrap(Callable::CallError &r_error, const Variant &p_x, const Variant &p_min, const Variant &p_max) {
	const Variant::Type x_type = p_x.get_type();
	if (!is_number(p_x)) {
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::FLOAT;
		return Variant();
	}
	if (!is_number(p_min)) {
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = 1;
		r_error.expected = x_type;
		return Variant();
	}
	if (!is_number(p_max)) {
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = 2;
		r_error.expected = x_type;
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	if (x_type == Variant::INT && p_min.get_type() == Variant::INT && p_max.get_type() == Variant::INT) {
		// Each int is first cut to its low 32 bits: the engine's wrap works in 32 bits.
		return wrapi(int32_t(p_x), int32_t(p_min), int32_t(p_max));
	}
	return wrapf(double(p_x), double(p_min), double(p_max));
}

int64_t wrapi(int64_t p_value, int64_t p_min, int64_t p_max) {
	// Two's-complement wrap-around throughout, as the arithmetic is specified.
	const int64_t range = int64_t(uint64_t(p_max) - uint64_t(p_min));
	if (range == 0) {
		return p_min;
	}
	const int64_t offset = int64_t(uint64_t(p_value) - uint64_t(p_min));
	// A remainder by -1 is 0; computing it for INT64_MIN would trap.
	const int64_t first = range == -1 ? 0 : offset % range;
	const int64_t second = int64_t(uint64_t(first) + uint64_t(range));
	const int64_t rem = range == -1 ? 0 : second % range;
	return int64_t(uint64_t(p_min) + uint64_t(rem));
}

double wrapf(double p_value, double p_min, double p_max) {
	const double range = p_max - p_min;
	if (std::fabs(range) < CMP_EPSILON_D) {
		return p_min;
	}
	const double result = p_value - (range * std::floor((p_value - p_min) / range));
	if (is_equal_approx_d(result, p_max)) {
		return p_min;
	}
	return result;
}

namespace {

// max and min: the first of equal values wins and keeps its own type.
Variant extreme(Callable::CallError &r_error, const Variant **p_args, int p_argcount, Variant::Operator p_op) {
	if (p_argcount < 2) {
		r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_error.expected = 2;
		return Variant();
	}
	Variant base = *p_args[0];
	for (int i = 0; i < p_argcount; i++) {
		if (!is_number(*p_args[i])) {
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = i;
			r_error.expected = Variant::FLOAT;
			return Variant();
		}
		if (i == 0) {
			continue;
		}
		bool valid = false;
		Variant ret;
		Variant::evaluate(p_op, base, *p_args[i], ret, valid);
		if (!valid) {
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = i;
			r_error.expected = base.get_type();
			return Variant();
		}
		if (ret.booleanize()) {
			base = *p_args[i];
		}
	}
	r_error.error = Callable::CallError::CALL_OK;
	return base;
}

} // namespace

Variant max(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	return extreme(r_error, p_args, p_argcount, Variant::OP_LESS);
}
int64_t maxi(int64_t p_a, int64_t p_b) {
	return p_a > p_b ? p_a : p_b;
}
double maxf(double p_a, double p_b) {
	return p_a > p_b ? p_a : p_b;
}
Variant min(Callable::CallError &r_error, const Variant **p_args, int p_argcount) {
	return extreme(r_error, p_args, p_argcount, Variant::OP_GREATER);
}
int64_t mini(int64_t p_a, int64_t p_b) {
	return p_a < p_b ? p_a : p_b;
}
double minf(double p_a, double p_b) {
	return p_a < p_b ? p_a : p_b;
}

Variant clamp(Callable::CallError &r_error, const Variant &p_x, const Variant &p_min, const Variant &p_max) {
	Variant value = p_x;
	bool valid = false;
	Variant ret;
	Variant::evaluate(Variant::OP_LESS, value, p_min, ret, valid);
	if (!valid) {
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = 1;
		r_error.expected = value.get_type();
		return Variant();
	}
	if (ret.booleanize()) {
		value = p_min;
	}
	Variant::evaluate(Variant::OP_GREATER, value, p_max, ret, valid);
	if (!valid) {
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = 2;
		r_error.expected = value.get_type();
		return Variant();
	}
	if (ret.booleanize()) {
		value = p_max;
	}
	r_error.error = Callable::CallError::CALL_OK;
	return value;
}

int64_t clampi(int64_t p_value, int64_t p_min, int64_t p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}
double clampf(double p_value, double p_min, double p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}

int64_t nearest_po2(int64_t p_value) {
	uint64_t x = uint64_t(p_value) - 1;
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	x |= x >> 32;
	return int64_t(x + 1);
}

double pingpong(double p_value, double p_length) {
	if (p_length == 0) {
		return 0.0;
	}
	const double q = (p_value - p_length) / (p_length + p_length);
	const double f = q - std::floor(q);
	return std::fabs(f * p_length * 2.0 - p_length);
}

} // namespace VariantUtilityFunctions
