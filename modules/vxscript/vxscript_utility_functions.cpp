// The table of the language's own utility functions and its queries.

#include "modules/vxscript/vxscript_utility_functions.h"

#include "core/error/error_macros.h"
#include "modules/vxscript/vxscript_byte_codegen.h"

namespace {

HashMap<StringName, VXScriptUtilityFunctions::FunctionInfo> &function_table() {
	static HashMap<StringName, VXScriptUtilityFunctions::FunctionInfo> table(16);
	return table;
}

List<StringName> &function_names() {
	static List<StringName> names;
	return names;
}

const VXScriptUtilityFunctions::FunctionInfo *find(const StringName &p_name) {
	return function_table().getptr(p_name);
}

PropertyInfo any_value(const String &p_name = String()) {
	return PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
}

void add(const char *p_name, VXScriptUtilityFunctions::FunctionPtr p_function, const PropertyInfo &p_return, std::initializer_list<PropertyInfo> p_arguments, bool p_vararg, bool p_constant, std::initializer_list<Variant> p_defaults = {}) {
	MethodInfo info;
	info.name = p_name;
	info.return_val = p_return;
	for (const PropertyInfo &argument : p_arguments) {
		info.arguments.push_back(argument);
	}
	for (const Variant &value : p_defaults) {
		info.default_arguments.push_back(value);
	}
	if (p_vararg) {
		info.flags |= METHOD_FLAG_VARARG;
	}
	VXScriptUtilityFunctions::_register_function(p_name, info, p_function, p_constant);
}

VXScriptUtilityFunctionPtr resolve_for_generator(const StringName &p_name) {
	const VXScriptUtilityFunctions::FunctionInfo *info = find(p_name);
	return info ? info->function : nullptr;
}

} // namespace

void VXScriptUtilityFunctions::register_functions() {
	using namespace vxscript_utility;
	// The usage bit that marks an int naming an enumeration of its class; the
	// property table does not name it yet.
	constexpr uint32_t usage_class_is_enum = 1 << 16;
	PropertyInfo type_argument(Variant::INT, "type", PROPERTY_HINT_NONE, "", usage_class_is_enum, "Variant.Type");
	add("convert", convert, any_value(), { any_value("what"), type_argument }, false, true);
	add("type_exists", type_exists, PropertyInfo(Variant::BOOL, ""), { PropertyInfo(Variant::STRING_NAME, "type") }, false, true);
	add("char", _char, PropertyInfo(Variant::STRING, ""), { PropertyInfo(Variant::INT, "code") }, false, true);
	add("ord", ord, PropertyInfo(Variant::INT, ""), { PropertyInfo(Variant::STRING, "char") }, false, true);
	add("range", range, PropertyInfo(Variant::ARRAY, ""), {}, true, false);
	add("load", load, PropertyInfo(Variant::OBJECT, "", PROPERTY_HINT_RESOURCE_TYPE, "Resource", PROPERTY_USAGE_DEFAULT, "Resource"), { PropertyInfo(Variant::STRING, "path") }, false, false);
	add("inst_to_dict", inst_to_dict, PropertyInfo(Variant::DICTIONARY, ""), { PropertyInfo(Variant::OBJECT, "instance") }, false, false);
	add("dict_to_inst", dict_to_inst, PropertyInfo(Variant::OBJECT, ""), { PropertyInfo(Variant::DICTIONARY, "dictionary") }, false, false);
	add("Color8", Color8, PropertyInfo(Variant::COLOR, ""), { PropertyInfo(Variant::INT, "r8"), PropertyInfo(Variant::INT, "g8"), PropertyInfo(Variant::INT, "b8"), PropertyInfo(Variant::INT, "a8") }, false, true, { 255 });
	add("print_debug", print_debug, PropertyInfo(), {}, true, false);
	add("print_stack", print_stack, PropertyInfo(), {}, false, false);
	add("get_stack", get_stack, PropertyInfo(Variant::ARRAY, ""), {}, false, false);
	add("len", len, PropertyInfo(Variant::INT, ""), { any_value("var") }, false, true);
	add("is_instance_of", is_instance_of, PropertyInfo(Variant::BOOL, ""), { any_value("value"), any_value("type") }, false, true);
	VXScriptByteCodeGenerator::set_script_utility_resolver(&resolve_for_generator);
}

void VXScriptUtilityFunctions::unregister_functions() {
	VXScriptByteCodeGenerator::set_script_utility_resolver(nullptr);
	function_names().clear();
	function_table().clear();
}

void VXScriptUtilityFunctions::_register_function(const StringName &p_name, const MethodInfo &p_method_info, FunctionPtr p_function, bool p_is_const) {
	ERR_FAIL_COND(function_table().has(p_name));
	FunctionInfo info;
	info.function = p_function;
	info.info = p_method_info;
	info.is_constant = p_is_const;
	function_table().insert(p_name, info);
	function_names().push_back(p_name);
}

bool VXScriptUtilityFunctions::function_exists(const StringName &p_function) {
	return find(p_function) != nullptr;
}

VXScriptUtilityFunctions::FunctionPtr VXScriptUtilityFunctions::get_function(const StringName &p_function) {
	const FunctionInfo *info = find(p_function);
	ERR_FAIL_NULL_V(info, nullptr);
	return info->function;
}

bool VXScriptUtilityFunctions::has_function_return_value(const StringName &p_function) {
	const FunctionInfo *info = find(p_function);
	ERR_FAIL_NULL_V(info, false);
	return info->info.return_val.type != Variant::NIL || (info->info.return_val.usage & PROPERTY_USAGE_NIL_IS_VARIANT);
}

Variant::Type VXScriptUtilityFunctions::get_function_return_type(const StringName &p_function) {
	const FunctionInfo *info = find(p_function);
	ERR_FAIL_NULL_V(info, Variant::NIL);
	return info->info.return_val.type;
}

StringName VXScriptUtilityFunctions::get_function_return_class(const StringName &p_function) {
	const FunctionInfo *info = find(p_function);
	ERR_FAIL_NULL_V(info, StringName());
	return info->info.return_val.class_name;
}

Variant::Type VXScriptUtilityFunctions::get_function_argument_type(const StringName &p_function, int p_arg) {
	const FunctionInfo *info = find(p_function);
	ERR_FAIL_NULL_V(info, Variant::NIL);
	ERR_FAIL_INDEX_V(p_arg, int(info->info.arguments.size()), Variant::NIL);
	return info->info.arguments[p_arg].type;
}

int VXScriptUtilityFunctions::get_function_argument_count(const StringName &p_function) {
	const FunctionInfo *info = find(p_function);
	ERR_FAIL_NULL_V(info, 0);
	return int(info->info.arguments.size());
}

bool VXScriptUtilityFunctions::is_function_vararg(const StringName &p_function) {
	const FunctionInfo *info = find(p_function);
	ERR_FAIL_NULL_V(info, false);
	return (info->info.flags & METHOD_FLAG_VARARG) != 0;
}

bool VXScriptUtilityFunctions::is_function_constant(const StringName &p_function) {
	const FunctionInfo *info = find(p_function);
	ERR_FAIL_NULL_V(info, false);
	return info->is_constant;
}

MethodInfo VXScriptUtilityFunctions::get_function_info(const StringName &p_function) {
	const FunctionInfo *info = find(p_function);
	ERR_FAIL_NULL_V(info, MethodInfo());
	return info->info;
}

void VXScriptUtilityFunctions::get_function_list(List<StringName> *r_functions) {
	for (const StringName &name : function_names()) {
		r_functions->push_back(name);
	}
}
