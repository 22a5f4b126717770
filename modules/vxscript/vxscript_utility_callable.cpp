#include "modules/vxscript/vxscript_utility_callable.h"

#include "core/error/error_macros.h"
#include "modules/vxscript/vxscript_utility_functions.h"

VXScriptUtilityCallable::VXScriptUtilityCallable(const StringName &p_name) :
		function_name(p_name) {
	if (VXScriptUtilityFunctions::function_exists(p_name)) {
		type = UTILITY_SCRIPT;
		function = VXScriptUtilityFunctions::get_function(p_name);
	} else if (Variant::has_utility_function(p_name)) {
		type = UTILITY_GLOBAL;
	} else {
		ERR_PRINT(vformat("Unknown utility function \"%s\".", p_name));
	}
	h = p_name.hash();
}

bool VXScriptUtilityCallable::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a->hash() == p_b->hash();
}

bool VXScriptUtilityCallable::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a->hash() < p_b->hash();
}

String VXScriptUtilityCallable::get_as_text() const {
	const char *scope = "<invalid scope>";
	switch (type) {
		case UTILITY_GLOBAL:
			scope = "@GlobalScope";
			break;
		case UTILITY_SCRIPT:
			scope = "@VXScript";
			break;
		case UTILITY_INVALID:
			break;
	}
	return vformat("%s::%s", scope, function_name);
}

int VXScriptUtilityCallable::get_argument_count(bool &r_is_valid) const {
	switch (type) {
		case UTILITY_INVALID:
			r_is_valid = false;
			return 0;
		case UTILITY_GLOBAL:
			r_is_valid = true;
			return Variant::get_utility_function_argument_count(function_name);
		case UTILITY_SCRIPT:
			r_is_valid = true;
			return VXScriptUtilityFunctions::get_function_argument_count(function_name);
	}
	ERR_FAIL_V_MSG(0, "Invalid type.");
}

void VXScriptUtilityCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	switch (type) {
		case UTILITY_GLOBAL:
			Variant::call_utility_function(function_name, &r_return_value, p_arguments, p_argcount, r_call_error);
			return;
		case UTILITY_SCRIPT: {
			// The functions read their declared arguments unchecked: a call
			// with fewer than the required ones is refused before entering.
			if (!VXScriptUtilityFunctions::is_function_vararg(function_name)) {
				const MethodInfo info = VXScriptUtilityFunctions::get_function_info(function_name);
				const int required = int(info.arguments.size()) - int(info.default_arguments.size());
				if (p_argcount < required) {
					r_call_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
					r_call_error.expected = required;
					return;
				}
			}
			function(&r_return_value, p_arguments, p_argcount, r_call_error);
			return;
		}
		case UTILITY_INVALID:
			r_return_value = vformat("Trying to call invalid utility function \"%s\".", function_name);
			r_call_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
			r_call_error.argument = 0;
			r_call_error.expected = 0;
			return;
	}
}
