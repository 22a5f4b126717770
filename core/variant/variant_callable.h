#pragma once

// A Callable that calls one built-in method on a stored copy of a value
// (`length` of a String read as a member, or Callable(value, "method")).

#include "core/variant/variant.h"

class VariantCallable : public CallableCustom {
	Variant base;
	StringName method;
	// The value's hash mixed with the method's signature hash; it stands for
	// the callable in hashing, equality and ordering.
	uint32_t h = 0;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override;
	String get_as_text() const override;
	CompareEqualFunc get_compare_equal_func() const override;
	CompareLessFunc get_compare_less_func() const override;
	bool is_valid() const override;
	StringName get_method() const override;
	ObjectID get_object() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	VariantCallable(const Variant &p_variant, const StringName &p_method);
};
