#pragma once

// The script language's own utility functions ("range", "len", ...): one
// process-wide table filled when the module starts, read by the analyzer,
// the compiler (which stores the function pointers in compiled code) and the
// utility callable.

#include "core/object/method_info.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"
#include "modules/vxscript/vxscript_function.h"

class VXScriptUtilityFunctions {
public:
	typedef VXScriptUtilityFunctionPtr FunctionPtr;

	struct FunctionInfo {
		FunctionPtr function = nullptr;
		MethodInfo info;
		bool is_constant = false;
	};

	static void register_functions();
	static void unregister_functions();
	static void _register_function(const StringName &p_name, const MethodInfo &p_method_info, FunctionPtr p_function, bool p_is_const);

	static bool function_exists(const StringName &p_function);
	static FunctionPtr get_function(const StringName &p_function);
	static bool has_function_return_value(const StringName &p_function);
	static Variant::Type get_function_return_type(const StringName &p_function);
	static StringName get_function_return_class(const StringName &p_function);
	static Variant::Type get_function_argument_type(const StringName &p_function, int p_arg);
	static int get_function_argument_count(const StringName &p_function);
	static bool is_function_vararg(const StringName &p_function);
	static bool is_function_constant(const StringName &p_function);
	static MethodInfo get_function_info(const StringName &p_function);
	static void get_function_list(List<StringName> *r_functions);
};

// The function bodies, callable directly by tests and the table.
namespace vxscript_utility {
void convert(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void type_exists(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void _char(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void ord(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void range(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void load(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void inst_to_dict(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void dict_to_inst(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void Color8(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void len(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void is_instance_of(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void print_debug(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void print_stack(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void get_stack(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);

// A value read from outside (a saved dictionary) stored into a member of
// declared type p_type: converted where the type allows it, otherwise the
// member keeps the value it has. Returns whether the member was written.
bool store_typed_member(const VXScriptDataType &p_type, const Variant &p_value, Variant &r_member);
} // namespace vxscript_utility
