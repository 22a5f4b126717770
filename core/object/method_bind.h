#pragma once

// Bound methods: the run-time record of one native method a class exposes by
// name, with its argument and return descriptions, default values, flags and
// three ways to invoke it (checked Variant call, validated call, pointer
// call). The templates below make one concrete record per signature.

#include "core/object/method_info.h"
#include "core/object/object.h"
#include "core/variant/variant_internal.h"

#include <type_traits>
#include <utility>

template <typename T>
class Ref;

// Ref<T> arguments and results travel as objects of class T.
template <typename T>
struct BindRefTraits {
	static constexpr bool IS_REF = false;
};
template <typename T>
struct BindRefTraits<Ref<T>> {
	static constexpr bool IS_REF = true;
	using Target = T;
};

class MethodBind {
	int32_t method_id;
	uint32_t method_flags = METHOD_FLAGS_DEFAULT;
	StringName name;
	StringName owner_class;
	Vector<Variant> default_arguments;
	int32_t default_argument_count = 0;
	int32_t argument_count = 0;
	bool _static = false;
	bool _const = false;
	bool _returns = false;

protected:
	Variant::Type *argument_types = nullptr;

	// Fills the missing trailing arguments from the defaults. False, with
	// the call error set, when too few or too many arguments were given:
	// nothing outside the given arguments or the defaults is ever read.
	bool _resolve_arguments(const Variant **p_args, int p_argcount, const Variant **r_full, Callable::CallError &r_error) const;

public:
	virtual Variant::Type compute_argument_type(int p_argument) const = 0;
	virtual PropertyInfo compute_argument_info(int p_argument) const = 0;
	virtual Variant call(Object *p_object, const Variant **p_args, int p_argcount, Callable::CallError &r_error) const = 0;
	virtual void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const = 0;
	virtual void ptrcall(Object *p_object, const void **p_args, void *r_ret) const = 0;
	virtual bool is_vararg() const { return false; }

	_FORCE_INLINE_ int32_t get_method_id() const { return method_id; }
	void set_name(const StringName &p_name) { name = p_name; }
	_FORCE_INLINE_ const StringName &get_name() const { return name; }
	void set_owner_class(const StringName &p_class) { owner_class = p_class; }
	_FORCE_INLINE_ const StringName &get_owner_class() const { return owner_class; }
	// Older spelling kept for callers that think of it as the instance class.
	_FORCE_INLINE_ const StringName &get_instance_class() const { return owner_class; }

	void set_const(bool p_const) { _const = p_const; }
	void set_static(bool p_static) { _static = p_static; }
	void set_returns(bool p_returns) { _returns = p_returns; }
	_FORCE_INLINE_ bool is_const() const { return _const; }
	_FORCE_INLINE_ bool is_static() const { return _static; }
	_FORCE_INLINE_ bool has_return() const { return _returns; }

	void set_argument_count(int p_count);
	_FORCE_INLINE_ int get_argument_count() const { return argument_count; }
	// NIL for any index outside -1 .. argument count - 1.
	Variant::Type get_argument_type(int p_argument) const;
	PropertyInfo get_argument_info(int p_argument) const;
	PropertyInfo get_return_info() const { return compute_argument_info(-1); }

	void set_default_arguments(const Vector<Variant> &p_defargs);
	_FORCE_INLINE_ const Vector<Variant> &get_default_arguments() const { return default_arguments; }
	_FORCE_INLINE_ int get_default_argument_count() const { return default_argument_count; }
	bool has_default_argument(int p_arg) const;
	Variant get_default_argument(int p_arg) const;

	void set_hint_flags(uint32_t p_flags) { method_flags = p_flags; }
	uint32_t get_method_flags() const;
	uint32_t get_hash() const;

	MethodBind();
	MethodBind(const MethodBind &) = delete;
	MethodBind &operator=(const MethodBind &) = delete;
	virtual ~MethodBind();
};

// How one C++ type travels through a bound method: its Variant type and
// description, its conversion from a Variant argument, and its pointer-call
// encoding (integers as int64_t, floats as double, objects as Object *).
template <typename T>
struct BindArg {
	using D = std::remove_cvref_t<T>;
	static constexpr bool IS_OBJECT = std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>;
	using ObjectType = std::conditional_t<IS_OBJECT, std::remove_cv_t<std::remove_pointer_t<D>>, Object>;
	// What a value of the type is passed as (void results have none).
	using Value = std::conditional_t<std::is_void_v<D>, int, D>;

	static constexpr Variant::Type type() {
		if constexpr (std::is_same_v<D, bool>) {
			return Variant::BOOL;
		} else if constexpr (std::is_integral_v<D> || std::is_enum_v<D> || std::is_same_v<D, ObjectID>) {
			return Variant::INT;
		} else if constexpr (std::is_floating_point_v<D>) {
			return Variant::FLOAT;
		} else if constexpr (IS_OBJECT || BindRefTraits<D>::IS_REF) {
			return Variant::OBJECT;
		} else if constexpr (std::is_same_v<D, Variant> || std::is_void_v<D>) {
			return Variant::NIL;
		} else {
			return GetTypeInfo<D>::VARIANT_TYPE;
		}
	}

	static PropertyInfo info() {
		PropertyInfo pi;
		if constexpr (!std::is_void_v<D>) {
			pi.type = type();
			if constexpr (IS_OBJECT) {
				pi.class_name = ObjectType::get_class_static();
			} else if constexpr (BindRefTraits<D>::IS_REF) {
				pi.class_name = BindRefTraits<D>::Target::get_class_static();
			} else if constexpr (std::is_same_v<D, Variant>) {
				pi.usage = PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT;
			}
		}
		return pi;
	}

	static Value from_variant(const Variant &p_value) {
		if constexpr (std::is_same_v<D, bool>) {
			return p_value.operator bool();
		} else if constexpr (std::is_same_v<D, ObjectID>) {
			return p_value.operator ObjectID();
		} else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
			return D(p_value.operator int64_t());
		} else if constexpr (std::is_floating_point_v<D>) {
			return D(p_value.operator double());
		} else if constexpr (IS_OBJECT) {
			return Object_cast<ObjectType>(p_value.get_validated_object());
		} else if constexpr (BindRefTraits<D>::IS_REF) {
			return D(p_value);
		} else if constexpr (std::is_same_v<D, Variant>) {
			return p_value;
		} else {
			return p_value.operator D();
		}
	}

	static Value from_ptr(const void *p_ptr) {
		if constexpr (std::is_same_v<D, bool>) {
			return *static_cast<const bool *>(p_ptr);
		} else if constexpr (std::is_same_v<D, ObjectID>) {
			return ObjectID(*static_cast<const uint64_t *>(p_ptr));
		} else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
			return D(*static_cast<const int64_t *>(p_ptr));
		} else if constexpr (std::is_floating_point_v<D>) {
			return D(*static_cast<const double *>(p_ptr));
		} else if constexpr (IS_OBJECT) {
			return Object_cast<ObjectType>(*static_cast<Object *const *>(p_ptr));
		} else {
			return *static_cast<const D *>(p_ptr);
		}
	}

	static Variant to_variant(const Value &p_value) {
		if constexpr (std::is_enum_v<D>) {
			return Variant(int64_t(p_value));
		} else if constexpr (IS_OBJECT) {
			return Variant(static_cast<const Object *>(p_value));
		} else {
			return Variant(p_value);
		}
	}

	static void to_ptr(const Value &p_value, void *r_ptr) {
		if constexpr (std::is_same_v<D, bool>) {
			*static_cast<bool *>(r_ptr) = p_value;
		} else if constexpr (std::is_same_v<D, ObjectID>) {
			*static_cast<uint64_t *>(r_ptr) = uint64_t(p_value);
		} else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
			*static_cast<int64_t *>(r_ptr) = int64_t(p_value);
		} else if constexpr (std::is_floating_point_v<D>) {
			*static_cast<double *>(r_ptr) = double(p_value);
		} else if constexpr (IS_OBJECT) {
			*static_cast<Object **>(r_ptr) = const_cast<Object *>(static_cast<const Object *>(p_value));
		} else {
			*static_cast<D *>(r_ptr) = p_value;
		}
	}

	// Whether a Variant argument may be handed to this parameter.
	static bool accepts(const Variant &p_value) {
		constexpr Variant::Type t = type();
		if constexpr (t == Variant::NIL) {
			return true;
		} else if constexpr (BindRefTraits<D>::IS_REF) {
			return p_value.get_type() == Variant::OBJECT || p_value.get_type() == Variant::NIL;
		} else {
			const Variant::Type given = p_value.get_type();
			return given == t || Variant::can_convert_strict(given, t);
		}
	}
};

// Shared body of the fixed-signature binds. R is the result type (void for
// none); INVOKE turns (object, converted arguments...) into the call.
template <typename R, typename... P>
class MethodBindFixed : public MethodBind {
protected:
	static constexpr int ARGC = int(sizeof...(P));

	Variant::Type compute_argument_type(int p_argument) const override {
		if (p_argument == -1) {
			return BindArg<R>::type();
		}
		constexpr Variant::Type types[ARGC + 1] = { BindArg<P>::type()..., Variant::NIL };
		return (p_argument >= 0 && p_argument < ARGC) ? types[p_argument] : Variant::NIL;
	}

	PropertyInfo compute_argument_info(int p_argument) const override {
		if (p_argument == -1) {
			return BindArg<R>::info();
		}
		if (p_argument < 0 || p_argument >= ARGC) {
			return PropertyInfo();
		}
		PropertyInfo infos[ARGC + 1] = { BindArg<P>::info()..., PropertyInfo() };
		return infos[p_argument];
	}

	// Resolves the defaults and checks every argument's type.
	bool _prepare(const Variant **p_args, int p_argcount, const Variant **r_full, Callable::CallError &r_error) const {
		if (!_resolve_arguments(p_args, p_argcount, r_full, r_error)) {
			return false;
		}
		if constexpr (ARGC > 0) {
			bool ok = true;
			int index = 0;
			auto check = [&](bool p_accepts, Variant::Type p_type) {
				if (ok && !p_accepts) {
					ok = false;
					r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
					r_error.argument = index;
					r_error.expected = p_type;
				}
				index++;
			};
			[&]<size_t... Is>(std::index_sequence<Is...>) {
				(check(BindArg<P>::accepts(*r_full[Is]), BindArg<P>::type()), ...);
			}(std::index_sequence_for<P...>{});
			return ok;
		}
		return true;
	}

public:
	MethodBindFixed() {
		set_returns(!std::is_void_v<R>);
	}
};

template <typename T, typename R, bool CONST, typename... P>
class MethodBindMember : public MethodBindFixed<R, P...> {
	using Base = MethodBindFixed<R, P...>;
	using Method = std::conditional_t<CONST, R (T::*)(P...) const, R (T::*)(P...)>;
	Method method;

	template <size_t... Is>
	_FORCE_INLINE_ R _invoke(Object *p_object, const Variant **p_args, std::index_sequence<Is...>) const {
		return (static_cast<T *>(p_object)->*method)(BindArg<P>::from_variant(*p_args[Is])...);
	}
	template <size_t... Is>
	_FORCE_INLINE_ R _invoke_ptr(Object *p_object, const void **p_args, std::index_sequence<Is...>) const {
		return (static_cast<T *>(p_object)->*method)(BindArg<P>::from_ptr(p_args[Is])...);
	}

public:
	Variant call(Object *p_object, const Variant **p_args, int p_argcount, Callable::CallError &r_error) const override {
		const Variant *full[Base::ARGC + 1];
		if (!Base::_prepare(p_args, p_argcount, full, r_error)) {
			return Variant();
		}
		r_error.error = Callable::CallError::CALL_OK;
		if constexpr (std::is_void_v<R>) {
			_invoke(p_object, full, std::index_sequence_for<P...>{});
			return Variant();
		} else {
			return BindArg<R>::to_variant(_invoke(p_object, full, std::index_sequence_for<P...>{}));
		}
	}

	void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const override {
		if constexpr (std::is_void_v<R>) {
			_invoke(p_object, p_args, std::index_sequence_for<P...>{});
		} else {
			*r_ret = BindArg<R>::to_variant(_invoke(p_object, p_args, std::index_sequence_for<P...>{}));
		}
	}

	void ptrcall(Object *p_object, const void **p_args, void *r_ret) const override {
		if constexpr (std::is_void_v<R>) {
			_invoke_ptr(p_object, p_args, std::index_sequence_for<P...>{});
		} else {
			BindArg<R>::to_ptr(_invoke_ptr(p_object, p_args, std::index_sequence_for<P...>{}), r_ret);
		}
	}

	explicit MethodBindMember(Method p_method) :
			method(p_method) {
		this->set_const(CONST);
		this->set_owner_class(T::get_class_static());
		this->set_argument_count(Base::ARGC);
	}
};

template <typename R, typename... P>
class MethodBindStatic : public MethodBindFixed<R, P...> {
	using Base = MethodBindFixed<R, P...>;
	using Function = R (*)(P...);
	Function function;

	template <size_t... Is>
	_FORCE_INLINE_ R _invoke(const Variant **p_args, std::index_sequence<Is...>) const {
		return function(BindArg<P>::from_variant(*p_args[Is])...);
	}
	template <size_t... Is>
	_FORCE_INLINE_ R _invoke_ptr(const void **p_args, std::index_sequence<Is...>) const {
		return function(BindArg<P>::from_ptr(p_args[Is])...);
	}

public:
	Variant call(Object *, const Variant **p_args, int p_argcount, Callable::CallError &r_error) const override {
		const Variant *full[Base::ARGC + 1];
		if (!Base::_prepare(p_args, p_argcount, full, r_error)) {
			return Variant();
		}
		r_error.error = Callable::CallError::CALL_OK;
		if constexpr (std::is_void_v<R>) {
			_invoke(full, std::index_sequence_for<P...>{});
			return Variant();
		} else {
			return BindArg<R>::to_variant(_invoke(full, std::index_sequence_for<P...>{}));
		}
	}

	void validated_call(Object *, const Variant **p_args, Variant *r_ret) const override {
		if constexpr (std::is_void_v<R>) {
			_invoke(p_args, std::index_sequence_for<P...>{});
		} else {
			*r_ret = BindArg<R>::to_variant(_invoke(p_args, std::index_sequence_for<P...>{}));
		}
	}

	void ptrcall(Object *, const void **p_args, void *r_ret) const override {
		if constexpr (std::is_void_v<R>) {
			_invoke_ptr(p_args, std::index_sequence_for<P...>{});
		} else {
			BindArg<R>::to_ptr(_invoke_ptr(p_args, std::index_sequence_for<P...>{}), r_ret);
		}
	}

	MethodBindStatic(const StringName &p_class, Function p_function) :
			function(p_function) {
		this->set_static(true);
		this->set_owner_class(p_class);
		this->set_argument_count(Base::ARGC);
	}
};

// The families by method kind.
template <typename T, typename... P>
using MethodBindT = MethodBindMember<T, void, false, P...>;
template <typename T, typename... P>
using MethodBindTC = MethodBindMember<T, void, true, P...>;
template <typename T, typename R, typename... P>
using MethodBindTR = MethodBindMember<T, R, false, P...>;
template <typename T, typename R, typename... P>
using MethodBindTRC = MethodBindMember<T, R, true, P...>;
template <typename... P>
using MethodBindTS = MethodBindStatic<void, P...>;
template <typename R, typename... P>
using MethodBindTRS = MethodBindStatic<R, P...>;

// Variadic methods: described by the MethodInfo given at binding; only the
// checked call form exists.
class MethodBindVarArgBase : public MethodBind {
protected:
	MethodInfo method_info;

public:
	Variant::Type compute_argument_type(int p_argument) const override;
	PropertyInfo compute_argument_info(int p_argument) const override;
	void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const override;
	void ptrcall(Object *p_object, const void **p_args, void *r_ret) const override;
	bool is_vararg() const override { return true; }
	const MethodInfo &get_method_info() const { return method_info; }

	MethodBindVarArgBase(const MethodInfo &p_info, bool p_returns);
};

template <typename T, typename R>
class MethodBindVarArgTR : public MethodBindVarArgBase {
	using Method = R (T::*)(const Variant **, int, Callable::CallError &);
	Method method;

public:
	Variant call(Object *p_object, const Variant **p_args, int p_argcount, Callable::CallError &r_error) const override {
		r_error.error = Callable::CallError::CALL_OK;
		if constexpr (std::is_void_v<R>) {
			(static_cast<T *>(p_object)->*method)(p_args, p_argcount, r_error);
			return Variant();
		} else {
			return BindArg<R>::to_variant((static_cast<T *>(p_object)->*method)(p_args, p_argcount, r_error));
		}
	}

	MethodBindVarArgTR(Method p_method, const MethodInfo &p_info) :
			MethodBindVarArgBase(p_info, !std::is_void_v<R>), method(p_method) {
		set_owner_class(T::get_class_static());
	}
};

template <typename T>
using MethodBindVarArgT = MethodBindVarArgTR<T, void>;

// Makers, one per method kind; the bind is heap-allocated and handed to the
// class registry, which owns it from then on.
template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...)) {
	return memnew((MethodBindMember<T, R, false, P...>)(p_method));
}
template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...) const) {
	return memnew((MethodBindMember<T, R, true, P...>)(p_method));
}
template <typename R, typename... P>
MethodBind *create_static_method_bind(const StringName &p_class, R (*p_function)(P...)) {
	return memnew((MethodBindStatic<R, P...>)(p_class, p_function));
}
template <typename T, typename R>
MethodBind *create_vararg_method_bind(R (T::*p_method)(const Variant **, int, Callable::CallError &), const MethodInfo &p_info) {
	return memnew((MethodBindVarArgTR<T, R>)(p_method, p_info));
}
