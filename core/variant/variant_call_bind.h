#pragma once

// Generates the three call forms of a built-in method from one C++ function:
// a member function of the value type, a free function whose first
// parameter is the value, or a static function. Included only by the units
// that fill the method tables.
//
// How a value crosses each form is decided once per C++ type by
// BuiltinArg<T>; everything else is the same for every method.

#include "core/variant/variant_call.h"
#include "core/variant/variant_internal.h"

#include <tuple>
#include <type_traits>
#include <utility>

class Object;

// ---------------------------------------------------------------------------
// Crossing of one value type.
//   from_variant: the checked form's conversion (never refuses).
//   from_validated: read in place from a Variant of exactly the type.
//   from_ptr: read from the pointer-call form of the type.
//   to_variant / to_validated / to_ptr: the same for results.

template <typename T, typename = void>
struct BuiltinArg {
	static constexpr Variant::Type VARIANT_TYPE = GetTypeInfo<T>::VARIANT_TYPE;
	static _FORCE_INLINE_ T from_variant(const Variant &p_v) { return p_v.operator T(); }
	static _FORCE_INLINE_ const T &from_validated(const Variant *p_v) { return *VariantInternal::get<T>(p_v); }
	static _FORCE_INLINE_ const T &from_ptr(const void *p_ptr) { return *reinterpret_cast<const T *>(p_ptr); }
	static _FORCE_INLINE_ void to_variant(Variant &r_ret, const T &p_val) { r_ret = Variant(p_val); }
	static _FORCE_INLINE_ void to_validated(Variant *r_ret, const T &p_val) { *VariantInternal::get<T>(r_ret) = p_val; }
	static _FORCE_INLINE_ void to_ptr(void *r_ret, const T &p_val) { *reinterpret_cast<T *>(r_ret) = p_val; }
};

template <>
struct BuiltinArg<bool> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::BOOL;
	static _FORCE_INLINE_ bool from_variant(const Variant &p_v) { return p_v.booleanize(); }
	static _FORCE_INLINE_ bool from_validated(const Variant *p_v) { return *VariantInternal::get_bool(p_v); }
	static _FORCE_INLINE_ bool from_ptr(const void *p_ptr) { return *reinterpret_cast<const uint8_t *>(p_ptr) != 0; }
	static _FORCE_INLINE_ void to_variant(Variant &r_ret, bool p_val) { r_ret = Variant(p_val); }
	static _FORCE_INLINE_ void to_validated(Variant *r_ret, bool p_val) { *VariantInternal::get_bool(r_ret) = p_val; }
	static _FORCE_INLINE_ void to_ptr(void *r_ret, bool p_val) { *reinterpret_cast<uint8_t *>(r_ret) = p_val ? 1 : 0; }
};

// Every integer width and enumeration: an INT Variant, a 64-bit slot in the
// pointer form. Narrower parameters keep the low bits; unsigned results are
// zero-extended, signed ones sign-extended.
template <typename T>
struct BuiltinArg<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::INT;
	static _FORCE_INLINE_ T from_variant(const Variant &p_v) {
		if constexpr (std::is_enum_v<T>) {
			return T(p_v.operator int32_t());
		} else {
			return p_v.operator T();
		}
	}
	static _FORCE_INLINE_ T from_validated(const Variant *p_v) { return T(*VariantInternal::get_int(p_v)); }
	static _FORCE_INLINE_ T from_ptr(const void *p_ptr) { return T(*reinterpret_cast<const int64_t *>(p_ptr)); }
	static _FORCE_INLINE_ int64_t widen(T p_val) {
		if constexpr (std::is_enum_v<T>) {
			return int64_t(p_val);
		} else if constexpr (std::is_signed_v<T>) {
			return int64_t(p_val);
		} else {
			return int64_t(uint64_t(p_val));
		}
	}
	static _FORCE_INLINE_ void to_variant(Variant &r_ret, T p_val) { r_ret = Variant(widen(p_val)); }
	static _FORCE_INLINE_ void to_validated(Variant *r_ret, T p_val) { *VariantInternal::get_int(r_ret) = widen(p_val); }
	static _FORCE_INLINE_ void to_ptr(void *r_ret, T p_val) { *reinterpret_cast<int64_t *>(r_ret) = widen(p_val); }
};

// Both float widths: a FLOAT Variant, a double in the pointer form; a 32-bit
// parameter is rounded to single precision when read.
template <typename T>
struct BuiltinArg<T, std::enable_if_t<std::is_floating_point_v<T>>> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::FLOAT;
	static _FORCE_INLINE_ T from_variant(const Variant &p_v) { return T(p_v.operator double()); }
	static _FORCE_INLINE_ T from_validated(const Variant *p_v) { return T(*VariantInternal::get_float(p_v)); }
	static _FORCE_INLINE_ T from_ptr(const void *p_ptr) { return T(*reinterpret_cast<const double *>(p_ptr)); }
	static _FORCE_INLINE_ void to_variant(Variant &r_ret, T p_val) { r_ret = Variant(double(p_val)); }
	static _FORCE_INLINE_ void to_validated(Variant *r_ret, T p_val) { *VariantInternal::get_float(r_ret) = double(p_val); }
	static _FORCE_INLINE_ void to_ptr(void *r_ret, T p_val) { *reinterpret_cast<double *>(r_ret) = double(p_val); }
};

// A parameter or result of any type.
template <>
struct BuiltinArg<Variant> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::NIL;
	static _FORCE_INLINE_ const Variant &from_variant(const Variant &p_v) { return p_v; }
	static _FORCE_INLINE_ const Variant &from_validated(const Variant *p_v) { return *p_v; }
	static _FORCE_INLINE_ const Variant &from_ptr(const void *p_ptr) { return *reinterpret_cast<const Variant *>(p_ptr); }
	static _FORCE_INLINE_ void to_variant(Variant &r_ret, const Variant &p_val) { r_ret = p_val; }
	static _FORCE_INLINE_ void to_validated(Variant *r_ret, const Variant &p_val) { *r_ret = p_val; }
	static _FORCE_INLINE_ void to_ptr(void *r_ret, const Variant &p_val) { *reinterpret_cast<Variant *>(r_ret) = p_val; }
};

template <>
struct BuiltinArg<Object *> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::OBJECT;
	static _FORCE_INLINE_ Object *from_variant(const Variant &p_v) { return p_v.get_validated_object(); }
	static _FORCE_INLINE_ Object *from_validated(const Variant *p_v) { return p_v->get_validated_object(); }
	static _FORCE_INLINE_ Object *from_ptr(const void *p_ptr) { return *reinterpret_cast<Object *const *>(p_ptr); }
	static _FORCE_INLINE_ void to_variant(Variant &r_ret, Object *p_val) { r_ret = Variant(p_val); }
	static _FORCE_INLINE_ void to_validated(Variant *r_ret, Object *p_val) { *r_ret = Variant(p_val); }
	static _FORCE_INLINE_ void to_ptr(void *r_ret, Object *p_val) { *reinterpret_cast<Object **>(r_ret) = p_val; }
};

template <typename T>
using BuiltinArgOf = BuiltinArg<std::remove_cvref_t<T>>;

// ---------------------------------------------------------------------------
// The shape of a bound function.

enum class BuiltinKind {
	MEMBER, // R (C::*)(P...) [const]
	FREE, // R (*)(C &, P...) or R (*)(const C &, P...): the value is the first parameter
	STATIC, // R (*)(P...): no value
};

template <typename F>
struct BuiltinFuncTraits;

template <typename R, typename C, typename... P>
struct BuiltinFuncTraits<R (C::*)(P...) const> {
	using Ret = R;
	using Base = C;
	using Args = std::tuple<P...>;
	static constexpr bool CONST = true;
	static constexpr BuiltinKind KIND = BuiltinKind::MEMBER;
};

template <typename R, typename C, typename... P>
struct BuiltinFuncTraits<R (C::*)(P...)> {
	using Ret = R;
	using Base = C;
	using Args = std::tuple<P...>;
	static constexpr bool CONST = false;
	static constexpr BuiltinKind KIND = BuiltinKind::MEMBER;
};

template <typename R, typename B, typename... P>
struct BuiltinFuncTraits<R (*)(B, P...)> {
	using Ret = R;
	using Base = std::remove_cvref_t<B>;
	using Args = std::tuple<P...>;
	static constexpr bool CONST = std::is_const_v<std::remove_reference_t<B>>;
	static constexpr BuiltinKind KIND = BuiltinKind::FREE;
};

// A captureless lambda (passed as the closure object itself, which has no
// linkage problems as a template argument) is read as the free function of
// the same signature.
template <typename L>
struct BuiltinLambdaTraits;
template <typename R, typename L, typename B, typename... P>
struct BuiltinLambdaTraits<R (L::*)(B, P...) const> : BuiltinFuncTraits<R (*)(B, P...)> {};

template <typename F, bool = std::is_class_v<F>>
struct BuiltinTraitsOf : BuiltinFuncTraits<F> {};
template <typename F>
struct BuiltinTraitsOf<F, true> : BuiltinLambdaTraits<decltype(&F::operator())> {};

template <typename R, typename... P>
struct BuiltinStaticTraits {
	using Ret = R;
	using Args = std::tuple<P...>;
};

template <typename F>
struct BuiltinStaticFuncTraits;
template <typename R, typename... P>
struct BuiltinStaticFuncTraits<R (*)(P...)> : BuiltinStaticTraits<R, P...> {};
template <typename R, typename L, typename... P>
struct BuiltinStaticFuncTraits<R (L::*)(P...) const> : BuiltinStaticTraits<R, P...> {};

template <typename F, bool = std::is_class_v<F>>
struct BuiltinStaticTraitsOf : BuiltinStaticFuncTraits<F> {};
template <typename F>
struct BuiltinStaticTraitsOf<F, true> : BuiltinStaticFuncTraits<decltype(&F::operator())> {};

// Registration options that the C++ signature cannot tell.
enum BuiltinBindFlags : uint32_t {
	BIND_DEFAULT = 0,
	// The body belongs to the call layer (its reports name "func_..."): a
	// method without a result leaves the caller's result as it was.
	BIND_KEEP_RESULT = 1 << 0,
	// Registered as const / not const whatever the C++ constness says.
	BIND_FORCE_CONST = 1 << 1,
	BIND_FORCE_NOT_CONST = 1 << 2,
};

// ---------------------------------------------------------------------------
// The three forms of one method. BT is the Variant type the method is
// registered for; STRING_NAME methods bound to String operations run them on
// a String made from the name.

template <auto F, Variant::Type BT, bool IS_STATIC, uint32_t FLAGS>
struct BuiltinMethodBind {
	using Traits = std::conditional_t<IS_STATIC, BuiltinStaticTraitsOf<decltype(F)>, BuiltinTraitsOf<decltype(F)>>;
	using Ret = typename Traits::Ret;
	using Args = typename Traits::Args;
	static constexpr int ARGC = int(std::tuple_size_v<Args>);
	static constexpr bool HAS_RETURN = !std::is_void_v<Ret>;

	template <int I>
	using ArgT = BuiltinArgOf<std::tuple_element_t<I, Args>>;

	static constexpr bool is_const() {
		if constexpr (FLAGS & BIND_FORCE_CONST) {
			return true;
		} else if constexpr (FLAGS & BIND_FORCE_NOT_CONST) {
			return false;
		} else if constexpr (IS_STATIC) {
			return false;
		} else {
			return Traits::CONST;
		}
	}

	static Variant::Type return_type() {
		if constexpr (HAS_RETURN) {
			return BuiltinArgOf<Ret>::VARIANT_TYPE;
		} else {
			return Variant::NIL;
		}
	}

	template <size_t... I>
	static Variant::Type arg_type(int p_arg, std::index_sequence<I...>) {
		static const Variant::Type types[sizeof...(I) + 1] = { ArgT<I>::VARIANT_TYPE..., Variant::NIL };
		if (p_arg < 0 || p_arg >= ARGC) {
			return Variant::NIL;
		}
		return types[p_arg];
	}
	static Variant::Type get_argument_type(int p_arg) { return arg_type(p_arg, std::make_index_sequence<ARGC>()); }

	// Runs F on the value p_base_of yields, with the already converted
	// arguments.
	template <typename GetBase, typename... A>
	static _FORCE_INLINE_ decltype(auto) run(GetBase &&p_base_of, A &&...p_args) {
		if constexpr (IS_STATIC) {
			return F(std::forward<A>(p_args)...);
		} else {
			using Base = typename Traits::Base;
			if constexpr (BT == Variant::STRING_NAME && std::is_same_v<Base, String>) {
				// The name's text in a temporary String; the operation reads it.
				String text = p_base_of.string_name_text();
				if constexpr (Traits::KIND == BuiltinKind::MEMBER) {
					return (text.*F)(std::forward<A>(p_args)...);
				} else {
					return F(text, std::forward<A>(p_args)...);
				}
			} else {
				Base &base = p_base_of.template get<Base>();
				if constexpr (Traits::KIND == BuiltinKind::MEMBER) {
					return (base.*F)(std::forward<A>(p_args)...);
				} else {
					return F(base, std::forward<A>(p_args)...);
				}
			}
		}
	}

	struct FromVariant {
		Variant *v;
		template <typename T>
		_FORCE_INLINE_ T &get() const { return *VariantInternal::get<T>(v); }
		_FORCE_INLINE_ String string_name_text() const { return String(*VariantInternal::get_string_name(v)); }
	};
	struct FromPtr {
		void *p;
		template <typename T>
		_FORCE_INLINE_ T &get() const { return *reinterpret_cast<T *>(p); }
		_FORCE_INLINE_ String string_name_text() const { return String(*reinterpret_cast<const StringName *>(p)); }
	};

	template <size_t... I>
	static _FORCE_INLINE_ void call_impl(Variant *p_base, const Variant **p_argv, Variant &r_ret, std::index_sequence<I...>) {
		if constexpr (HAS_RETURN) {
			Variant ret;
			BuiltinArgOf<Ret>::to_variant(ret, run(FromVariant{ p_base }, ArgT<I>::from_variant(*p_argv[I])...));
			r_ret = std::move(ret);
		} else {
			if constexpr (!(FLAGS & BIND_KEEP_RESULT)) {
				r_ret.clear();
			}
			run(FromVariant{ p_base }, ArgT<I>::from_variant(*p_argv[I])...);
		}
	}

	static void call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defaults, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		const Variant *argv[ARGC + 1];
		const int defaults = p_defaults.size();
		if (p_argcount < ARGC - defaults) {
			// The leading parameters have no default: the method cannot run.
			r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
			r_error.expected = ARGC;
			return;
		}
		for (int i = 0; i < ARGC; i++) {
			argv[i] = i < p_argcount ? p_args[i] : &p_defaults[defaults - ARGC + i];
		}
		call_impl(p_base, argv, r_ret, std::make_index_sequence<ARGC>());
	}

	template <size_t... I>
	static _FORCE_INLINE_ void validated_impl(Variant *p_base, const Variant **p_args, Variant *r_ret, std::index_sequence<I...>) {
		if constexpr (HAS_RETURN) {
			BuiltinArgOf<Ret>::to_validated(r_ret, run(FromVariant{ p_base }, ArgT<I>::from_validated(p_args[I])...));
		} else {
			(void)r_ret;
			run(FromVariant{ p_base }, ArgT<I>::from_validated(p_args[I])...);
		}
	}
	static void validated_call(Variant *p_base, const Variant **p_args, int, Variant *r_ret) {
		validated_impl(p_base, p_args, r_ret, std::make_index_sequence<ARGC>());
	}

	template <size_t... I>
	static _FORCE_INLINE_ void ptr_impl(void *p_base, const void **p_args, void *r_ret, std::index_sequence<I...>) {
		if constexpr (HAS_RETURN) {
			BuiltinArgOf<Ret>::to_ptr(r_ret, run(FromPtr{ p_base }, ArgT<I>::from_ptr(p_args[I])...));
		} else {
			(void)r_ret;
			run(FromPtr{ p_base }, ArgT<I>::from_ptr(p_args[I])...);
		}
	}
	static void ptrcall(void *p_base, const void **p_args, void *r_ret, int) {
		ptr_impl(p_base, p_args, r_ret, std::make_index_sequence<ARGC>());
	}

	static BuiltinMethodInfo make_info(const Vector<Variant> &p_defaults) {
		BuiltinMethodInfo info;
		info.call = call;
		info.validated_call = validated_call;
		info.ptrcall = ptrcall;
		info.default_arguments = p_defaults;
		info.is_const = is_const();
		info.is_static = IS_STATIC;
		info.has_return_type = HAS_RETURN;
		info.is_vararg = false;
		info.return_type = return_type();
		info.argument_count = ARGC;
		info.get_argument_type = get_argument_type;
		return info;
	}
};

template <typename F>
constexpr Variant::Type builtin_base_type() {
	return GetTypeInfo<typename BuiltinTraitsOf<F>::Base>::VARIANT_TYPE;
}

// Registers F (a member of the value type, or a free function taking the
// value first) for the value's own Variant type, or for BT when given.
template <auto F, Variant::Type BT = builtin_base_type<decltype(F)>(), uint32_t FLAGS = BIND_DEFAULT>
void bind_builtin(const char *p_name, const Vector<Variant> &p_defaults = Vector<Variant>()) {
	register_builtin_method(BT, StringName(p_name), BuiltinMethodBind<F, BT, false, FLAGS>::make_info(p_defaults));
}

template <auto F, Variant::Type BT, uint32_t FLAGS = BIND_DEFAULT>
void bind_builtin_static(const char *p_name, const Vector<Variant> &p_defaults = Vector<Variant>()) {
	register_builtin_method(BT, StringName(p_name), BuiltinMethodBind<F, BT, true, FLAGS>::make_info(p_defaults));
}

template <auto F, Variant::Type BT = builtin_base_type<decltype(F)>(), uint32_t FLAGS = BIND_DEFAULT>
void bind_builtin_compat(const char *p_name, const Vector<Variant> &p_defaults = Vector<Variant>()) {
	register_builtin_compat_method(BT, StringName(p_name), BuiltinMethodBind<F, BT, false, FLAGS>::make_info(p_defaults));
}

// ---------------------------------------------------------------------------
// Vararg methods: one body over Variants, wrapped three ways.
//   BODY(base Variant, args, argcount, r_ret, r_error)

typedef void (*BuiltinVarargBody)(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);

// RetT is Variant for a result of any type, the result's own C++ type
// otherwise, void for none.
template <BuiltinVarargBody BODY, typename BaseT, typename RetT>
struct BuiltinVarargBind {
	static constexpr bool HAS_RET = !std::is_void_v<RetT>;

	static void call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		BODY(p_base, p_args, p_argcount, r_ret, r_error);
	}
	static void validated_call(Variant *p_base, const Variant **p_args, int p_argcount, Variant *r_ret) {
		Callable::CallError ce;
		Variant ret;
		BODY(p_base, p_args, p_argcount, ret, ce);
		if constexpr (HAS_RET) {
			*r_ret = ret;
		}
	}
	static void ptrcall(void *p_base, const void **p_args, void *r_ret, int p_argcount) {
		// Copies in Variants: the body takes Variants, and the caller's raw
		// storage must not be touched by it.
		LocalVector<Variant> args;
		LocalVector<const Variant *> argptrs;
		if (p_argcount > 0) {
			args.resize(uint32_t(p_argcount));
			argptrs.resize(uint32_t(p_argcount));
			for (int i = 0; i < p_argcount; i++) {
				args[i] = *reinterpret_cast<const Variant *>(p_args[i]);
				argptrs[i] = &args[i];
			}
		}
		Variant base = Variant(*reinterpret_cast<const BaseT *>(p_base));
		Callable::CallError ce;
		Variant ret;
		BODY(&base, p_argcount > 0 ? argptrs.ptr() : nullptr, p_argcount, ret, ce);
		if constexpr (HAS_RET) {
			if constexpr (std::is_same_v<RetT, Variant>) {
				*reinterpret_cast<Variant *>(r_ret) = ret;
			} else {
				*reinterpret_cast<RetT *>(r_ret) = ret.operator RetT();
			}
		}
	}
	static Variant::Type nil_type(int) { return Variant::NIL; }
};

template <BuiltinVarargBody BODY, typename BaseT, typename RetT>
void bind_builtin_vararg(const char *p_name, bool p_const, BuiltinMethodInfo::ArgumentTypeFunc p_arg_type = nullptr, int p_argcount = 0, const Vector<String> &p_arg_names = Vector<String>()) {
	using B = BuiltinVarargBind<BODY, BaseT, RetT>;
	BuiltinMethodInfo info;
	info.call = B::call;
	info.validated_call = B::validated_call;
	info.ptrcall = B::ptrcall;
	info.argument_names = p_arg_names;
	info.is_const = p_const;
	info.is_static = false;
	info.has_return_type = B::HAS_RET;
	info.is_vararg = true;
	if constexpr (B::HAS_RET) {
		info.return_type = BuiltinArg<RetT>::VARIANT_TYPE;
	}
	info.argument_count = p_argcount;
	info.get_argument_type = p_arg_type ? p_arg_type : B::nil_type;
	register_builtin_method(GetTypeInfo<BaseT>::VARIANT_TYPE, StringName(p_name), info);
}
