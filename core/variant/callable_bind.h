#pragma once

// Callables that adapt the argument list before it reaches another Callable:
// a bind appends stored values, an unbind drops trailing arguments. Anything
// not about arguments is answered by the wrapped Callable.

#include "core/variant/callable.h"
#include "core/variant/variant.h"

// The part both adapters share: the wrapped Callable answers for them.
class CallableCustomWrapper : public CallableCustom {
protected:
	Callable callable;

	explicit CallableCustomWrapper(const Callable &p_callable) :
			callable(p_callable) {}

public:
	uint32_t hash() const override;
	String get_as_text() const override;
	bool is_valid() const override;
	StringName get_method() const override;
	ObjectID get_object() const override;
	const Callable *get_base_comparator() const override;

	Callable get_callable() const { return callable; }
};

class CallableCustomBind : public CallableCustomWrapper {
	Vector<Variant> binds;

	static bool _equal_func(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less_func(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	CompareEqualFunc get_compare_equal_func() const override;
	CompareLessFunc get_compare_less_func() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;
	int get_bound_arguments_count() const override;
	void get_bound_arguments(Vector<Variant> &r_arguments) const override;
	int get_unbound_arguments_count() const override;

	Vector<Variant> get_binds() const { return binds; }

	CallableCustomBind(const Callable &p_callable, const Vector<Variant> &p_binds);
};

class CallableCustomUnbind : public CallableCustomWrapper {
	int argcount;

	static bool _equal_func(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less_func(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	CompareEqualFunc get_compare_equal_func() const override;
	CompareLessFunc get_compare_less_func() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;
	int get_bound_arguments_count() const override;
	void get_bound_arguments(Vector<Variant> &r_arguments) const override;
	int get_unbound_arguments_count() const override;

	int get_unbinds() const { return argcount; }

	CallableCustomUnbind(const Callable &p_callable, int p_argcount);
};
