#pragma once

// The record of one global utility function and the routine that registers
// it. Only the registration unit and the table itself include this.

#include "core/templates/vector.h"
#include "core/variant/variant.h"

struct UtilityFunctionInfo {
	Variant::UtilityCallFunc call_func = nullptr;
	Variant::ValidatedUtilityFunction validated_call_func = nullptr;
	Variant::PTRUtilityFunction ptrcall_func = nullptr;
	Vector<String> argnames;
	bool is_vararg = false;
	bool has_return_value = false;
	int argcount = 0;
	Variant::UtilityArgumentTypeFunc argument_type_getter = nullptr;
	Variant::Type return_type = Variant::NIL;
	Variant::UtilityFunctionCategory category = Variant::UTILITY_CATEGORY_MATH;
};

// Registers one function under p_name, with one leading "_" removed. A name
// already taken, or a fixed function whose name list does not match its
// count, is reported and left out.
void register_utility_function(const String &p_name, const Vector<String> &p_argnames, const UtilityFunctionInfo &p_info);
