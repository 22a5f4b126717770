#pragma once

// A utility function held as a value: the language's own functions and the
// engine's global utility functions behind one Callable, resolved by name
// when it is made (the language's table first).

#include "core/variant/callable.h"
#include "modules/vxscript/vxscript_function.h"

class VXScriptUtilityCallable : public CallableCustom {
public:
	enum Type {
		UTILITY_INVALID,
		UTILITY_GLOBAL,
		UTILITY_SCRIPT,
	};

private:
	StringName function_name;
	Type type = UTILITY_INVALID;
	VXScriptUtilityFunctionPtr function = nullptr;
	uint32_t h = 0;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return h; }
	String get_as_text() const override;
	CompareEqualFunc get_compare_equal_func() const override { return compare_equal; }
	CompareLessFunc get_compare_less_func() const override { return compare_less; }
	bool is_valid() const override { return type != UTILITY_INVALID; }
	StringName get_method() const override { return function_name; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	Type get_type() const { return type; }

	explicit VXScriptUtilityCallable(const StringName &p_name);
};
