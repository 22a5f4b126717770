// Functions: each function of a class (named, lambda, or one of the two
// implicit ones that give members their first values) gets its own
// generator and context. On any failure the generator is destroyed with
// the half-built function, so nothing partial ever reaches the class.

#include "modules/vxscript/vxscript_compiler.h"

#include "core/error/error_macros.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_byte_codegen.h"

using Address = VXScriptCompiler::Address;
using P = VXScriptParser;

static void pop_if_temporary(VXScriptCodeGenerator *p_generator, const Address &p_address) {
	if (p_address.mode == Address::TEMPORARY) {
		p_generator->pop_temporary();
	}
}

VXScriptFunction *VXScriptCompiler::_compile_function(Error &r_error, VXScript *p_script, const P::ClassNode *p_class, const P::FunctionNode *p_func, bool p_for_ready, bool p_for_lambda) {
	ERR_FAIL_NULL_V_MSG(p_script, nullptr, "Compiler bug: function compiled without a class.");
	VXScriptByteCodeGenerator *generator = memnew(VXScriptByteCodeGenerator);
	const auto give_up = [&](Error p_error) -> VXScriptFunction * {
		r_error = p_error ? p_error : ERR_COMPILATION_FAILED;
		memdelete(generator);
		return nullptr;
	};

	CodeGenContext context;
	context.script = p_script;
	context.class_node = p_class;
	context.function_node = p_func;
	context.generator = generator;

	StringName func_name;
	if (p_func) {
		func_name = p_func->identifier ? p_func->identifier->name : StringName("<anonymous lambda>");
	} else {
		func_name = p_for_ready ? StringName("@implicit_ready") : StringName("@implicit_new");
	}
	context.function_name = func_name;

	bool is_static = false;
	Variant rpc_config;
	VXScriptDataType return_type;
	MethodInfo method_info;
	method_info.name = func_name;
	method_info.flags = METHOD_FLAG_NORMAL;
	if (p_func) {
		is_static = p_func->is_static;
		context.is_static = is_static;
		if (p_func->is_abstract) {
			method_info.flags |= METHOD_FLAG_VIRTUAL_REQUIRED;
		}
		if (is_static) {
			method_info.flags |= METHOD_FLAG_STATIC;
		}
		if (const Variant *config = p_script->rpc_config.getptr(func_name)) {
			if (!p_for_lambda) {
				rpc_config = *config;
			}
		}
		return_type = _to_runtime_type(p_func->get_datatype(), p_script->path);
	}
	method_info.return_val.usage = PROPERTY_USAGE_DEFAULT;

	generator->write_start(p_script, func_name, is_static, rpc_config, return_type);

	Address rest_local;
	if (!p_func) {
		// Member initial values: first every typed member gets an empty value
		// of its type (so an initializer that reads a member declared later
		// sees a value of that member's type), then the initializers run in
		// declaration order. Onready members get only the typed default here.
		if (!p_for_ready) {
			for (const P::ClassNode::Member &member : p_class->members) {
				if (member.type != P::ClassNode::Member::VARIABLE) {
					continue;
				}
				const P::VariableNode *variable = static_cast<const P::VariableNode *>(member.node);
				if (variable->is_static) {
					continue;
				}
				const VXScript::MemberInfo *info = p_script->member_indices.getptr(variable->identifier->name);
				if (!info) {
					continue;
				}
				const VXScriptDataType type = _to_runtime_type(variable->get_datatype(), p_script->path);
				if (type.kind == VXScriptDataType::ANY) {
					continue;
				}
				generator->write_newline(variable->start_line);
				const Address target(Address::MEMBER, info->index, type);
				if (type.kind == VXScriptDataType::BUILTIN && type.builtin_type == Variant::ARRAY && type.has_container_element_type(0)) {
					generator->write_construct_typed_array(target, type.get_container_element_type(0), Vector<Address>());
				} else if (type.kind == VXScriptDataType::BUILTIN && type.builtin_type == Variant::DICTIONARY && type.has_container_element_types()) {
					generator->write_construct_typed_dictionary(target, type.get_container_element_type_or_variant(0), type.get_container_element_type_or_variant(1), Vector<Address>());
				} else if (type.kind == VXScriptDataType::BUILTIN) {
					generator->write_construct(target, type.builtin_type, Vector<Address>());
				}
			}
		}
		for (const P::ClassNode::Member &member : p_class->members) {
			if (member.type != P::ClassNode::Member::VARIABLE) {
				continue;
			}
			const P::VariableNode *variable = static_cast<const P::VariableNode *>(member.node);
			if (variable->is_static || variable->onready != p_for_ready || !variable->initializer) {
				continue;
			}
			const VXScript::MemberInfo *info = p_script->member_indices.getptr(variable->identifier->name);
			if (!info) {
				_record_error("Compiler bug (please report): member \"" + String(variable->identifier->name) + "\" has no slot.", variable);
				return give_up(ERR_BUG);
			}
			generator->write_newline(variable->initializer->start_line);
			Error err = OK;
			const Address value = _compile_expression(context, err, variable->initializer, false, true);
			if (err) {
				return give_up(err);
			}
			const Address target(Address::MEMBER, info->index, _to_runtime_type(variable->get_datatype(), p_script->path));
			if (variable->convert_on_assign) {
				generator->write_assign_with_conversion(target, value);
			} else {
				generator->write_assign(target, value);
			}
			pop_if_temporary(generator, value);
		}
		generator->set_initial_line(0);
	} else {
		int optional_count = 0;
		for (const P::ParameterNode *parameter : p_func->parameters) {
			const VXScriptDataType type = _to_runtime_type(parameter->get_datatype(), p_script->path);
			const bool has_default = parameter->initializer != nullptr;
			const uint32_t position = generator->add_parameter(parameter->identifier->name, has_default, type);
			context.parameters[parameter->identifier->name] = Address(Address::FUNCTION_PARAMETER, position, type);
			method_info.arguments.push_back(parameter->get_datatype().to_property_info(parameter->identifier->name));
			if (has_default) {
				optional_count++;
			}
		}
		if (p_func->rest_parameter) {
			// The rest of the arguments arrive as one Array in a local; it is
			// not a declared parameter and does not count as one.
			rest_local = context.add_local(p_func->rest_parameter->identifier->name, _to_runtime_type(p_func->rest_parameter->get_datatype(), p_script->path));
			method_info.flags |= METHOD_FLAG_VARARG;
		}
		for (const Variant &value : p_func->default_values) {
			method_info.default_arguments.push_back(value);
		}

		if (optional_count > 0) {
			// Defaulted parameters are the trailing ones (the parser refuses a
			// mandatory one after an optional one).
			generator->start_parameters();
			const int first = int(p_func->parameters.size()) - optional_count;
			for (int i = first; i < int(p_func->parameters.size()); i++) {
				const P::ParameterNode *parameter = p_func->parameters[i];
				Error err = OK;
				const Address value = _compile_expression(context, err, parameter->initializer);
				if (err) {
					return give_up(err);
				}
				generator->write_assign_default_parameter(context.parameters[parameter->identifier->name], value, parameter->convert_on_assign);
				pop_if_temporary(generator, value);
			}
			generator->end_parameters();
		}

		const Error err = _compile_block(context, p_func->body, true, false);
		if (err) {
			return give_up(err);
		}
		generator->set_initial_line(p_func->start_line);
	}

	VXScriptFunction *function = generator->write_end();
	if (!function) {
		// The function cannot be encoded (too many slots or constants for an
		// address): a compile error, never a half-made function.
		const String reason = generator->get_error();
		_record_error(reason.is_empty() ? String("Compiler bug (please report): function could not be generated.") : reason, p_func ? static_cast<const P::Node *>(p_func) : p_class);
		return give_up(ERR_COMPILATION_FAILED);
	}

	if (!p_func) {
		if (p_for_ready) {
			p_script->implicit_ready = function;
		} else {
			p_script->implicit_initializer = function;
		}
	} else {
		function->return_type = return_type;
		method_info.return_val = p_func->get_datatype().to_property_info(String());
		method_info.return_val.usage |= PROPERTY_USAGE_DEFAULT;
		if (p_func->rest_parameter) {
			function->vararg_index = rest_local.address;
		}
		if (!p_for_lambda && func_name == StringName("_init")) {
			p_script->initializer = function;
		}
	}
	function->method_info = method_info;

	if (p_func && !p_for_lambda) {
		p_script->member_functions[func_name] = function;
		p_script->_function_table_changed();
	}
	memdelete(generator);
	r_error = OK;
	return function;
}
