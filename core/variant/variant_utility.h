#pragma once

// The global utility functions ("sin", "lerp", "print", ...): the computations
// behind each registered name. Callers reach them by name through
// Variant::call_utility_function and its validated and pointer forms; this
// header is for the table's own units and for tests of the computations.
//
// Conventions of the signatures (the binder reads them):
// - plain parameters and results are converted as every call form does;
// - a leading Callable::CallError & marks a function that can refuse its
//   arguments (the validated and pointer forms pass a scratch record);
// - (CallError &, const Variant **, int) marks a vararg function.

#include "core/variant/callable.h"
#include "core/variant/variant.h"

namespace VariantUtilityFunctions {

// Scalar math.
double sin(double p_x);
double cos(double p_x);
double tan(double p_x);
double sinh(double p_x);
double cosh(double p_x);
double tanh(double p_x);
double asin(double p_x);
double acos(double p_x);
double atan(double p_x);
double atan2(double p_y, double p_x);
double asinh(double p_x);
double acosh(double p_x);
double atanh(double p_x);
double sqrt(double p_x);
double fmod(double p_b, double p_r);
double fposmod(double p_b, double p_r);
int64_t posmod(int64_t p_b, int64_t p_r);
Variant floor(Callable::CallError &r_error, const Variant &p_x);
double floorf(double p_x);
int64_t floori(double p_x);
Variant ceil(Callable::CallError &r_error, const Variant &p_x);
double ceilf(double p_x);
int64_t ceili(double p_x);
Variant round(Callable::CallError &r_error, const Variant &p_x);
double roundf(double p_x);
int64_t roundi(double p_x);
Variant abs(Callable::CallError &r_error, const Variant &p_x);
double absf(double p_x);
int64_t absi(int64_t p_x);
Variant sign(Callable::CallError &r_error, const Variant &p_x);
double signf(double p_x);
int64_t signi(int64_t p_x);
Variant snapped(Callable::CallError &r_error, const Variant &p_x, const Variant &p_step);
double snappedf(double p_x, double p_step);
int64_t snappedi(double p_x, int64_t p_step);
double pow(double p_x, double p_y);
double log(double p_x);
double exp(double p_x);
bool is_nan(double p_x);
bool is_inf(double p_x);
bool is_equal_approx(double p_x, double p_y);
bool is_zero_approx(double p_x);
bool is_finite(double p_x);
double ease(double p_x, double p_curve);
int32_t step_decimals(double p_step);

// Interpolation and ranges.
Variant lerp(Callable::CallError &r_error, const Variant &p_from, const Variant &p_to, const Variant &p_weight);
double lerpf(double p_from, double p_to, double p_weight);
double cubic_interpolate(double p_from, double p_to, double p_pre, double p_post, double p_weight);
double cubic_interpolate_angle(double p_from, double p_to, double p_pre, double p_post, double p_weight);
double cubic_interpolate_in_time(double p_from, double p_to, double p_pre, double p_post, double p_weight, double p_to_t, double p_pre_t, double p_post_t);
double cubic_interpolate_angle_in_time(double p_from, double p_to, double p_pre, double p_post, double p_weight, double p_to_t, double p_pre_t, double p_post_t);
double bezier_interpolate(double p_start, double p_control_1, double p_control_2, double p_end, double p_t);
double bezier_derivative(double p_start, double p_control_1, double p_control_2, double p_end, double p_t);
double angle_difference(double p_from, double p_to);
double lerp_angle(double p_from, double p_to, double p_weight);
double inverse_lerp(double p_from, double p_to, double p_weight);
double remap(double p_value, double p_istart, double p_istop, double p_ostart, double p_ostop);
double smoothstep(double p_from, double p_to, double p_val);
double move_toward(double p_from, double p_to, double p_delta);
double rotate_toward(double p_from, double p_to, double p_delta);
double deg_to_rad(double p_angle_deg);
double rad_to_deg(double p_angle_rad);
double linear_to_db(double p_linear);
double db_to_linear(double p_db);
Variant wrap(Callable::CallError &r_error, const Variant &p_x, const Variant &p_min, const Variant &p_max);
int64_t wrapi(int64_t p_value, int64_t p_min, int64_t p_max);
double wrapf(double p_value, double p_min, double p_max);
Variant max(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
int64_t maxi(int64_t p_a, int64_t p_b);
double maxf(double p_a, double p_b);
Variant min(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
int64_t mini(int64_t p_a, int64_t p_b);
double minf(double p_a, double p_b);
Variant clamp(Callable::CallError &r_error, const Variant &p_x, const Variant &p_min, const Variant &p_max);
int64_t clampi(int64_t p_value, int64_t p_min, int64_t p_max);
double clampf(double p_value, double p_min, double p_max);
int64_t nearest_po2(int64_t p_value);
double pingpong(double p_value, double p_length);

// Random numbers, from the engine-wide generator.
void randomize();
uint32_t randi();
double randf();
int32_t randi_range(int64_t p_from, int64_t p_to);
double randf_range(double p_from, double p_to);
double randfn(double p_mean, double p_deviation);
void seed(int64_t p_seed);
PackedInt64Array rand_from_seed(int64_t p_seed);

// Types, conversion and objects.
Variant weakref(Callable::CallError &r_error, const Variant &p_obj);
int64_t _typeof(const Variant &p_obj);
Variant type_convert(const Variant &p_variant, int64_t p_type);
String str(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
String error_string(int64_t p_error);
String type_string(int64_t p_type);
String var_to_str(const Variant &p_var);
Variant str_to_var(const String &p_var);
PackedByteArray var_to_bytes(const Variant &p_var);
Variant bytes_to_var(const PackedByteArray &p_arr);
PackedByteArray var_to_bytes_with_objects(const Variant &p_var);
Variant bytes_to_var_with_objects(const PackedByteArray &p_arr);
uint32_t hash(const Variant &p_arr);
Object *instance_from_id(int64_t p_id);
bool is_instance_id_valid(int64_t p_id);
bool is_instance_valid(const Variant &p_instance);
uint64_t rid_allocate_id();
::RID rid_from_int64(uint64_t p_base);
bool is_same(const Variant &p_a, const Variant &p_b);

// Printing and reports.
void print(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
void print_rich(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
void printerr(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
void printt(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
void prints(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
void printraw(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
void print_verbose(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
void push_error(Callable::CallError &r_error, const Variant **p_args, int p_argcount);
void push_warning(Callable::CallError &r_error, const Variant **p_args, int p_argcount);

} // namespace VariantUtilityFunctions
