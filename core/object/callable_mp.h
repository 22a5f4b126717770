#pragma once

// Callables made from a native member function of an object, or from a free
// function. All share one identity rule: equal when they wrap the same raw
// target (instance, id and member pointer, or function pointer), ordered by
// its bytes, hashed from them.

#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/variant/callable.h"

#include <cstring>
#include <type_traits>

class CallableCustomMethodPointerBase : public CallableCustom {
	uint32_t *comp_ptr = nullptr;
	uint32_t comp_size = 0;
	uint32_t h = 0;

protected:
	void _setup(uint32_t *p_base_ptr, uint32_t p_ptr_size);

public:
	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

	uint32_t hash() const override { return h; }
	String get_as_text() const override { return String(); }
	CompareEqualFunc get_compare_equal_func() const override { return &compare_equal; }
	CompareLessFunc get_compare_less_func() const override { return &compare_less; }
	StringName get_method() const override { return StringName(); }
};

// Reports the call of a method-pointer callable whose object is gone.
void callable_mp_report_invalid_object(uint64_t p_object_id);

// Converts the arguments and calls; refuses counts it cannot satisfy.
template <typename R, typename... P, typename F>
void callable_mp_call(F &&p_invoke, const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) {
	constexpr int argc = int(sizeof...(P));
	if (p_argcount < argc) {
		r_call_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_call_error.argument = 0;
		r_call_error.expected = argc;
		return;
	}
	r_call_error.error = Callable::CallError::CALL_OK;
	[&]<size_t... Is>(std::index_sequence<Is...>) {
		if constexpr (std::is_void_v<R>) {
			p_invoke(BindArg<P>::from_variant(*p_arguments[Is])...);
		} else {
			r_return_value = BindArg<R>::to_variant(p_invoke(BindArg<P>::from_variant(*p_arguments[Is])...));
		}
	}(std::index_sequence_for<P...>{});
}

template <typename T, typename R, bool CONST, typename... P>
class CallableCustomMethodPointer : public CallableCustomMethodPointerBase {
	using Method = std::conditional_t<CONST, R (T::*)(P...) const, R (T::*)(P...)>;
	struct Data {
		T *instance;
		uint64_t object_id;
		Method method;
	} data;
	static_assert(sizeof(Data) == 32, "A member target is the instance, its id and a two-word member pointer.");

public:
	bool is_valid() const override { return ObjectDB::get_instance(ObjectID(data.object_id)) != nullptr; }
	ObjectID get_object() const override {
		return ObjectDB::get_instance(ObjectID(data.object_id)) ? ObjectID(data.object_id) : ObjectID();
	}
	int get_argument_count(bool &r_is_valid) const override {
		r_is_valid = true;
		return int(sizeof...(P));
	}
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		if (ObjectDB::get_instance(ObjectID(data.object_id)) == nullptr) {
			callable_mp_report_invalid_object(data.object_id);
			return;
		}
		T *instance = data.instance;
		const Method method = data.method;
		callable_mp_call<R, P...>([instance, method](auto &&...p_args) -> R { return (instance->*method)(std::forward<decltype(p_args)>(p_args)...); }, p_arguments, p_argcount, r_return_value, r_call_error);
	}

	CallableCustomMethodPointer(T *p_instance, Method p_method) {
		memset(&data, 0, sizeof(Data));
		data.instance = p_instance;
		data.object_id = uint64_t(p_instance->get_instance_id());
		data.method = p_method;
		_setup(reinterpret_cast<uint32_t *>(&data), sizeof(Data));
	}
};

template <typename R, typename... P>
class CallableCustomStaticMethodPointer : public CallableCustomMethodPointerBase {
	struct Data {
		R (*method)(P...);
	} data;

public:
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	int get_argument_count(bool &r_is_valid) const override {
		r_is_valid = true;
		return int(sizeof...(P));
	}
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		callable_mp_call<R, P...>(data.method, p_arguments, p_argcount, r_return_value, r_call_error);
	}

	explicit CallableCustomStaticMethodPointer(R (*p_method)(P...)) {
		memset(&data, 0, sizeof(Data));
		data.method = p_method;
		_setup(reinterpret_cast<uint32_t *>(&data), sizeof(Data));
	}
};

template <typename T, typename R, typename... P>
Callable create_custom_callable_function_pointer(T *p_instance, R (T::*p_method)(P...)) {
	return Callable(memnew((CallableCustomMethodPointer<T, R, false, P...>)(p_instance, p_method)));
}

template <typename T, typename R, typename... P>
Callable create_custom_callable_function_pointer(T *p_instance, R (T::*p_method)(P...) const) {
	return Callable(memnew((CallableCustomMethodPointer<T, R, true, P...>)(p_instance, p_method)));
}

template <typename R, typename... P>
Callable create_custom_callable_static_function_pointer(R (*p_method)(P...)) {
	return Callable(memnew((CallableCustomStaticMethodPointer<R, P...>)(p_method)));
}

#define callable_mp(I, M) create_custom_callable_function_pointer(I, M)
#define callable_mp_static(M) create_custom_callable_static_function_pointer(M)
