// Start-up registration of the global utility functions: one row per
// function, in the order scripts list them, expanded into the three call
// forms by the binder below.

#include "core/variant/variant_call_bind.h"
#include "core/variant/variant_utility.h"
#include "core/variant/variant_utility_table.h"

#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// ---------------------------------------------------------------------------
// Binder. Values cross the three forms exactly as built-in method arguments
// do (BuiltinArg); the validated form converts like the call form, so a
// caller that got a type wrong gets a converted value, never a misread one.

template <typename T>
using UArg = BuiltinArgOf<T>;

template <typename R>
void store_result(Variant *r_ret, R &&p_value) {
	UArg<R>::to_variant(*r_ret, std::forward<R>(p_value));
}

// R f(P...): fixed arguments that cannot be refused.
template <auto F, typename Sig = decltype(F)>
struct UtilityBind;

template <auto F, typename R, typename... P>
struct UtilityBind<F, R (*)(P...)> {
	static constexpr int ARGC = int(sizeof...(P));
	static constexpr bool VARARG = false;
	static constexpr bool HAS_RETURN = !std::is_void_v<R>;

	template <size_t... I>
	static void run(Variant *r_ret, const Variant **p_args, std::index_sequence<I...>) {
		if constexpr (HAS_RETURN) {
			store_result<R>(r_ret, F(UArg<P>::from_variant(*p_args[I])...));
		} else {
			F(UArg<P>::from_variant(*p_args[I])...);
		}
	}
	static void call(Variant *r_ret, const Variant **p_args, int, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		run(r_ret, p_args, std::index_sequence_for<P...>());
	}
	static void validated(Variant *r_ret, const Variant **p_args, int) {
		run(r_ret, p_args, std::index_sequence_for<P...>());
	}
	template <size_t... I>
	static void ptr_run(void *r_ret, const void **p_args, std::index_sequence<I...>) {
		if constexpr (HAS_RETURN) {
			UArg<R>::to_ptr(r_ret, F(UArg<P>::from_ptr(p_args[I])...));
		} else {
			F(UArg<P>::from_ptr(p_args[I])...);
		}
	}
	static void ptrcall(void *r_ret, const void **p_args, int) {
		ptr_run(r_ret, p_args, std::index_sequence_for<P...>());
	}
	static Variant::Type argument_type(int p_arg) {
		static const Variant::Type types[ARGC + 1] = { UArg<P>::VARIANT_TYPE..., Variant::NIL };
		return (p_arg >= 0 && p_arg < ARGC) ? types[p_arg] : Variant::NIL;
	}
	static Variant::Type return_type() {
		if constexpr (HAS_RETURN) {
			return UArg<R>::VARIANT_TYPE;
		} else {
			return Variant::NIL;
		}
	}
};

// R f(CallError &, P...): fixed arguments the function may refuse. The
// validated and pointer forms give the same result with a scratch record.
template <auto F, typename R, typename... P>
struct UtilityBind<F, R (*)(Callable::CallError &, P...)> {
	static constexpr int ARGC = int(sizeof...(P));
	static constexpr bool VARARG = false;
	static constexpr bool HAS_RETURN = !std::is_void_v<R>;

	template <size_t... I>
	static void run(Variant *r_ret, const Variant **p_args, Callable::CallError &r_error, std::index_sequence<I...>) {
		store_result<R>(r_ret, F(r_error, UArg<P>::from_variant(*p_args[I])...));
	}
	static void call(Variant *r_ret, const Variant **p_args, int, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		run(r_ret, p_args, r_error, std::index_sequence_for<P...>());
	}
	static void validated(Variant *r_ret, const Variant **p_args, int) {
		Callable::CallError ce;
		run(r_ret, p_args, ce, std::index_sequence_for<P...>());
	}
	template <size_t... I>
	static void ptr_run(void *r_ret, const void **p_args, std::index_sequence<I...>) {
		Callable::CallError ce;
		UArg<R>::to_ptr(r_ret, F(ce, UArg<P>::from_ptr(p_args[I])...));
	}
	static void ptrcall(void *r_ret, const void **p_args, int) {
		ptr_run(r_ret, p_args, std::index_sequence_for<P...>());
	}
	static Variant::Type argument_type(int p_arg) {
		static const Variant::Type types[ARGC + 1] = { UArg<P>::VARIANT_TYPE..., Variant::NIL };
		return (p_arg >= 0 && p_arg < ARGC) ? types[p_arg] : Variant::NIL;
	}
	static Variant::Type return_type() { return UArg<R>::VARIANT_TYPE; }
};

// R f(CallError &, const Variant **, int): any number of Variants. The
// pointer form hands Variants too; they are collected into an array first.
template <auto F, typename R>
struct UtilityBind<F, R (*)(Callable::CallError &, const Variant **, int)> {
	static constexpr int ARGC = 0;
	static constexpr bool VARARG = true;
	static constexpr bool HAS_RETURN = !std::is_void_v<R>;

	static void run(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		if constexpr (HAS_RETURN) {
			store_result<R>(r_ret, F(r_error, p_args, p_argcount));
		} else {
			F(r_error, p_args, p_argcount);
		}
	}
	static void call(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		run(r_ret, p_args, p_argcount, r_error);
	}
	static void validated(Variant *r_ret, const Variant **p_args, int p_argcount) {
		Callable::CallError ce;
		run(r_ret, p_args, p_argcount, ce);
	}
	static void ptrcall(void *r_ret, const void **p_args, int p_argcount) {
		// The argument pointers already address Variants: only the pointer
		// array is rebuilt, on the stack for the usual short lists.
		constexpr int STACK_ARGS = 16;
		const Variant *stack_args[STACK_ARGS];
		Vector<const Variant *> heap_args;
		const Variant **args = stack_args;
		if (p_argcount > STACK_ARGS) {
			heap_args.resize(p_argcount);
			args = heap_args.ptrw();
		}
		for (int i = 0; i < p_argcount; i++) {
			args[i] = reinterpret_cast<const Variant *>(p_args[i]);
		}
		Callable::CallError ce;
		if constexpr (HAS_RETURN) {
			UArg<R>::to_ptr(r_ret, F(ce, args, p_argcount));
		} else {
			(void)r_ret;
			F(ce, args, p_argcount);
		}
	}
	static Variant::Type argument_type(int) { return Variant::NIL; }
	static Variant::Type return_type() {
		if constexpr (HAS_RETURN) {
			return UArg<R>::VARIANT_TYPE;
		} else {
			return Variant::NIL;
		}
	}
};

template <auto F>
void bind(const char *p_name, Variant::UtilityFunctionCategory p_category, int p_vararg_count, std::initializer_list<const char *> p_argnames) {
	using B = UtilityBind<F>;
	UtilityFunctionInfo info;
	info.call_func = &B::call;
	info.validated_call_func = &B::validated;
	info.ptrcall_func = &B::ptrcall;
	info.is_vararg = B::VARARG;
	info.argcount = B::VARARG ? p_vararg_count : B::ARGC;
	info.argument_type_getter = &B::argument_type;
	info.has_return_value = B::HAS_RETURN;
	info.return_type = B::return_type();
	info.category = p_category;
	Vector<String> names;
	for (const char *n : p_argnames) {
		names.push_back(n);
	}
	register_utility_function(p_name, names, info);
}

} // namespace

// The index: name, category, the declared count of vararg functions (0 for
// the others, whose count is their parameter list), argument names. The
// order is observable (listing, registration) and must not change.
#define UTILITY_FUNCTIONS(F)                                                                                                                  \
	F(sin, MATH, 0, "angle_rad")                                                                                                              \
	F(cos, MATH, 0, "angle_rad")                                                                                                              \
	F(tan, MATH, 0, "angle_rad")                                                                                                              \
	F(sinh, MATH, 0, "x")                                                                                                                     \
	F(cosh, MATH, 0, "x")                                                                                                                     \
	F(tanh, MATH, 0, "x")                                                                                                                     \
	F(asin, MATH, 0, "x")                                                                                                                     \
	F(acos, MATH, 0, "x")                                                                                                                     \
	F(atan, MATH, 0, "x")                                                                                                                     \
	F(atan2, MATH, 0, "y", "x")                                                                                                               \
	F(asinh, MATH, 0, "x")                                                                                                                    \
	F(acosh, MATH, 0, "x")                                                                                                                    \
	F(atanh, MATH, 0, "x")                                                                                                                    \
	F(sqrt, MATH, 0, "x")                                                                                                                     \
	F(fmod, MATH, 0, "x", "y")                                                                                                                \
	F(fposmod, MATH, 0, "x", "y")                                                                                                             \
	F(posmod, MATH, 0, "x", "y")                                                                                                              \
	F(floor, MATH, 0, "x")                                                                                                                    \
	F(floorf, MATH, 0, "x")                                                                                                                   \
	F(floori, MATH, 0, "x")                                                                                                                   \
	F(ceil, MATH, 0, "x")                                                                                                                     \
	F(ceilf, MATH, 0, "x")                                                                                                                    \
	F(ceili, MATH, 0, "x")                                                                                                                    \
	F(round, MATH, 0, "x")                                                                                                                    \
	F(roundf, MATH, 0, "x")                                                                                                                   \
	F(roundi, MATH, 0, "x")                                                                                                                   \
	F(abs, MATH, 0, "x")                                                                                                                      \
	F(absf, MATH, 0, "x")                                                                                                                     \
	F(absi, MATH, 0, "x")                                                                                                                     \
	F(sign, MATH, 0, "x")                                                                                                                     \
	F(signf, MATH, 0, "x")                                                                                                                    \
	F(signi, MATH, 0, "x")                                                                                                                    \
	F(snapped, MATH, 0, "x", "step")                                                                                                          \
	F(snappedf, MATH, 0, "x", "step")                                                                                                         \
	F(snappedi, MATH, 0, "x", "step")                                                                                                         \
	F(pow, MATH, 0, "base", "exp")                                                                                                            \
	F(log, MATH, 0, "x")                                                                                                                      \
	F(exp, MATH, 0, "x")                                                                                                                      \
	F(is_nan, MATH, 0, "x")                                                                                                                   \
	F(is_inf, MATH, 0, "x")                                                                                                                   \
	F(is_equal_approx, MATH, 0, "a", "b")                                                                                                     \
	F(is_zero_approx, MATH, 0, "x")                                                                                                           \
	F(is_finite, MATH, 0, "x")                                                                                                                \
	F(ease, MATH, 0, "x", "curve")                                                                                                            \
	F(step_decimals, MATH, 0, "x")                                                                                                            \
	F(lerp, MATH, 0, "from", "to", "weight")                                                                                                  \
	F(lerpf, MATH, 0, "from", "to", "weight")                                                                                                 \
	F(cubic_interpolate, MATH, 0, "from", "to", "pre", "post", "weight")                                                                      \
	F(cubic_interpolate_angle, MATH, 0, "from", "to", "pre", "post", "weight")                                                                \
	F(cubic_interpolate_in_time, MATH, 0, "from", "to", "pre", "post", "weight", "to_t", "pre_t", "post_t")                                   \
	F(cubic_interpolate_angle_in_time, MATH, 0, "from", "to", "pre", "post", "weight", "to_t", "pre_t", "post_t")                             \
	F(bezier_interpolate, MATH, 0, "start", "control_1", "control_2", "end", "t")                                                             \
	F(bezier_derivative, MATH, 0, "start", "control_1", "control_2", "end", "t")                                                              \
	F(angle_difference, MATH, 0, "from", "to")                                                                                                \
	F(lerp_angle, MATH, 0, "from", "to", "weight")                                                                                            \
	F(inverse_lerp, MATH, 0, "from", "to", "weight")                                                                                          \
	F(remap, MATH, 0, "value", "istart", "istop", "ostart", "ostop")                                                                          \
	F(smoothstep, MATH, 0, "from", "to", "x")                                                                                                 \
	F(move_toward, MATH, 0, "from", "to", "delta")                                                                                            \
	F(rotate_toward, MATH, 0, "from", "to", "delta")                                                                                          \
	F(deg_to_rad, MATH, 0, "deg")                                                                                                             \
	F(rad_to_deg, MATH, 0, "rad")                                                                                                             \
	F(linear_to_db, MATH, 0, "lin")                                                                                                           \
	F(db_to_linear, MATH, 0, "db")                                                                                                            \
	F(wrap, MATH, 0, "value", "min", "max")                                                                                                   \
	F(wrapi, MATH, 0, "value", "min", "max")                                                                                                  \
	F(wrapf, MATH, 0, "value", "min", "max")                                                                                                  \
	F(max, MATH, 2)                                                                                                                           \
	F(maxi, MATH, 0, "a", "b")                                                                                                                \
	F(maxf, MATH, 0, "a", "b")                                                                                                                \
	F(min, MATH, 2)                                                                                                                           \
	F(mini, MATH, 0, "a", "b")                                                                                                                \
	F(minf, MATH, 0, "a", "b")                                                                                                                \
	F(clamp, MATH, 0, "value", "min", "max")                                                                                                  \
	F(clampi, MATH, 0, "value", "min", "max")                                                                                                 \
	F(clampf, MATH, 0, "value", "min", "max")                                                                                                 \
	F(nearest_po2, MATH, 0, "value")                                                                                                          \
	F(pingpong, MATH, 0, "value", "length")                                                                                                   \
	F(randomize, RANDOM, 0)                                                                                                                   \
	F(randi, RANDOM, 0)                                                                                                                       \
	F(randf, RANDOM, 0)                                                                                                                       \
	F(randi_range, RANDOM, 0, "from", "to")                                                                                                   \
	F(randf_range, RANDOM, 0, "from", "to")                                                                                                   \
	F(randfn, RANDOM, 0, "mean", "deviation")                                                                                                 \
	F(seed, RANDOM, 0, "base")                                                                                                                \
	F(rand_from_seed, RANDOM, 0, "seed")                                                                                                      \
	F(weakref, GENERAL, 0, "obj")                                                                                                             \
	F(_typeof, GENERAL, 0, "variable")                                                                                                        \
	F(type_convert, GENERAL, 0, "variant", "type")                                                                                            \
	F(str, GENERAL, 1)                                                                                                                        \
	F(error_string, GENERAL, 0, "error")                                                                                                      \
	F(type_string, GENERAL, 0, "type")                                                                                                        \
	F(print, GENERAL, 1)                                                                                                                      \
	F(print_rich, GENERAL, 1)                                                                                                                 \
	F(printerr, GENERAL, 1)                                                                                                                   \
	F(printt, GENERAL, 1)                                                                                                                     \
	F(prints, GENERAL, 1)                                                                                                                     \
	F(printraw, GENERAL, 1)                                                                                                                   \
	F(print_verbose, GENERAL, 1)                                                                                                              \
	F(push_error, GENERAL, 1)                                                                                                                 \
	F(push_warning, GENERAL, 1)                                                                                                               \
	F(var_to_str, GENERAL, 0, "variable")                                                                                                     \
	F(str_to_var, GENERAL, 0, "string")                                                                                                       \
	F(var_to_bytes, GENERAL, 0, "variable")                                                                                                   \
	F(bytes_to_var, GENERAL, 0, "bytes")                                                                                                      \
	F(var_to_bytes_with_objects, GENERAL, 0, "variable")                                                                                      \
	F(bytes_to_var_with_objects, GENERAL, 0, "bytes")                                                                                         \
	F(hash, GENERAL, 0, "variable")                                                                                                           \
	F(instance_from_id, GENERAL, 0, "instance_id")                                                                                            \
	F(is_instance_id_valid, GENERAL, 0, "id")                                                                                                 \
	F(is_instance_valid, GENERAL, 0, "instance")                                                                                              \
	F(rid_allocate_id, GENERAL, 0)                                                                                                            \
	F(rid_from_int64, GENERAL, 0, "base")                                                                                                     \
	F(is_same, GENERAL, 0, "a", "b")

void Variant::register_utility_functions() {
#define BIND_UTILITY(m_func, m_category, m_vararg_count, ...) \
	bind<&VariantUtilityFunctions::m_func>(#m_func, Variant::UTILITY_CATEGORY_##m_category, m_vararg_count, { __VA_ARGS__ });
	UTILITY_FUNCTIONS(BIND_UTILITY)
#undef BIND_UTILITY
}
