// What every code-generation step shares: the function context, the one
// conversion of analyzer types to run-time types, and the name and call
// queries.

#include "modules/vxscript/vxscript_compiler.h"

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "modules/vxscript/vxscript_data_type_ops.h"

using DataType = VXScriptParser::DataType;
using Address = VXScriptCompiler::Address;

// --- The context -----------------------------------------------------------------------

Address VXScriptCompiler::CodeGenContext::add_local(const StringName &p_name, const VXScriptDataType &p_type) {
	const uint32_t position = generator->add_local(p_name, p_type);
	const Address local(Address::LOCAL_VARIABLE, position, p_type);
	locals[p_name] = local;
	return local;
}

void VXScriptCompiler::CodeGenContext::add_local_constant(const StringName &p_name, const Variant &p_value) {
	const uint32_t index = generator->add_local_constant(p_name, p_value);
	locals[p_name] = Address(Address::CONSTANT, index);
}

Address VXScriptCompiler::CodeGenContext::add_temporary(const VXScriptDataType &p_type) {
	return Address(Address::TEMPORARY, generator->add_temporary(p_type), p_type);
}

Address VXScriptCompiler::CodeGenContext::add_constant(const Variant &p_value) {
	VXScriptDataType type;
	if (p_value.get_type() == Variant::OBJECT) {
		Object *obj = p_value.get_validated_object();
		if (obj) {
			type.kind = VXScriptDataType::NATIVE;
			type.builtin_type = Variant::OBJECT;
			type.native_class = obj->get_class_name();
			Object *script = obj->get_script().get_validated_object();
			if (script) {
				type.kind = script->get_class_name() == StringName("VXScript") ? VXScriptDataType::CLASS : VXScriptDataType::SCRIPT;
				type.script_type = script; // No reference: the constant holds the object.
			}
		} else {
			type.kind = VXScriptDataType::BUILTIN;
			type.builtin_type = Variant::NIL;
		}
	} else {
		type.kind = VXScriptDataType::BUILTIN;
		type.builtin_type = p_value.get_type();
	}
	return Address(Address::CONSTANT, generator->add_or_get_constant(p_value), type);
}

void VXScriptCompiler::CodeGenContext::start_block() {
	saved_locals.push_back(locals);
	generator->start_block();
}

void VXScriptCompiler::CodeGenContext::end_block() {
	ERR_FAIL_COND_MSG(saved_locals.is_empty(), "Compiler bug: block closed that was never opened.");
	locals = saved_locals.back()->get();
	saved_locals.pop_back();
	generator->end_block();
}

// --- Errors -------------------------------------------------------------------------------

void VXScriptCompiler::_record_error(const String &p_error, const VXScriptParser::Node *p_node) {
	if (!error.is_empty()) {
		return;
	}
	error = p_error;
	if (p_node) {
		err_line = p_node->start_line;
		err_column = p_node->start_column;
	} else {
		err_line = 0;
		err_column = 0;
	}
}

// --- Run-time types ----------------------------------------------------------------------

VXScriptDataType VXScriptCompiler::_to_runtime_type(const DataType &p_datatype, const String &p_owner_path, bool p_handle_metatype) {
	// Only what the analyzer proved is kept: a weak or unfinished type, or
	// the result of a call that may suspend, is no type at all.
	if (p_datatype.kind == DataType::RESOLVING || p_datatype.kind == DataType::UNRESOLVED || !p_datatype.is_hard_type() || p_datatype.is_coroutine) {
		return VXScriptDataType();
	}

	VXScriptDataType result;
	switch (p_datatype.kind) {
		case DataType::BUILTIN:
			result.kind = VXScriptDataType::BUILTIN;
			result.builtin_type = p_datatype.builtin_type;
			break;
		case DataType::NATIVE:
			result.kind = VXScriptDataType::NATIVE;
			if (p_handle_metatype && p_datatype.is_meta_type) {
				result.builtin_type = Variant::OBJECT;
				result.native_class = StringName("Object");
			} else {
				result.builtin_type = p_datatype.builtin_type;
				result.native_class = p_datatype.native_type;
			}
			break;
		case DataType::SCRIPT:
			if (p_handle_metatype && p_datatype.is_meta_type) {
				result.kind = VXScriptDataType::NATIVE;
				result.builtin_type = Variant::OBJECT;
				result.native_class = StringName("Script");
			} else {
				// A script type is known by its path until scripts exist as
				// resources; its native base still narrows the checks.
				result.kind = VXScriptDataType::SCRIPT;
				result.builtin_type = p_datatype.builtin_type;
				result.native_class = p_datatype.native_type;
			}
			break;
		case DataType::CLASS: {
			if (p_handle_metatype && p_datatype.is_meta_type) {
				result.kind = VXScriptDataType::NATIVE;
				result.builtin_type = Variant::OBJECT;
				result.native_class = StringName("VXScript");
				break;
			}
			result.kind = VXScriptDataType::CLASS;
			result.builtin_type = p_datatype.builtin_type;
			result.native_class = p_datatype.native_type;

			const String qualified_name = p_datatype.class_type ? p_datatype.class_type->qualified_name : String();
			const bool is_local = parser && p_datatype.class_type && parser->has_class(p_datatype.class_type);
			Object *found = nullptr;
			Ref<RefCounted> script_ref;
			if (class_finder) {
				if (is_local) {
					found = class_finder->find_local_class(qualified_name);
				} else {
					Error load_error = OK;
					found = class_finder->find_external_class(p_datatype.script_path, qualified_name, p_owner_path, load_error, script_ref);
					if (load_error != OK) {
						_record_error(vformat(R"(Could not find script "%s": %s)", p_datatype.script_path, get_error_text(load_error)), nullptr);
						return VXScriptDataType();
					}
				}
			}
			if (!found) {
				_record_error(vformat(R"(Could not find class "%s" in "%s".)", qualified_name, p_datatype.script_path), nullptr);
				return VXScriptDataType();
			}
			result.script_type = found;
			// Classes of this file are held by pointer only: a reference would
			// make a loop through the script that owns them.
			if (!is_local) {
				result.script_ref = script_ref;
			}
		} break;
		case DataType::ENUM:
			result.kind = VXScriptDataType::BUILTIN;
			result.builtin_type = (p_handle_metatype && p_datatype.is_meta_type) ? Variant::DICTIONARY : p_datatype.builtin_type;
			break;
		case DataType::VARIANT:
		case DataType::RESOLVING:
		case DataType::UNRESOLVED:
			break;
	}

	for (int i = 0; i < p_datatype.container_element_types.size(); i++) {
		result.set_container_element_type(i, _to_runtime_type(p_datatype.container_element_types[i], p_owner_path, false));
	}
	return result;
}

void VXScriptCompiler::convert_default_to_member_type(Variant &r_value, const DataType &p_declared, const DataType &p_initializer) {
	if (!p_declared.is_hard_type() || !p_initializer.is_hard_type() || p_declared.kind != DataType::BUILTIN || p_initializer.kind != DataType::BUILTIN) {
		return;
	}
	if (!Variant::can_convert_strict(p_initializer.builtin_type, p_declared.builtin_type)) {
		return;
	}
	const Variant *args[1] = { &r_value };
	Callable::CallError ce;
	Variant converted;
	Variant::construct(p_declared.builtin_type, converted, args, 1, ce);
	if (ce.error == Callable::CallError::CALL_OK) {
		r_value = converted;
	}
}

// --- Name and call queries -------------------------------------------------------------

bool VXScriptCompiler::_is_local_name(const CodeGenContext &p_context, const StringName &p_name) {
	return p_context.parameters.has(p_name) || p_context.locals.has(p_name);
}

bool VXScriptCompiler::_is_class_member_property(const CodeGenContext &p_context, const StringName &p_name) {
	if (p_context.function_node && p_context.function_node->is_static) {
		return false;
	}
	if (_is_local_name(p_context, p_name)) {
		return false; // A local or parameter hides the property.
	}
	return _is_class_member_property(p_context.script, p_name);
}

bool VXScriptCompiler::_is_class_member_property(const VXScriptClassRuntime *p_script, const StringName &p_name) {
	StringName nc;
	for (const VXScriptClassRuntime *scr = p_script; scr; scr = scr->base_class) {
		if (scr->native_base != StringName()) {
			nc = scr->native_base;
		}
	}
	ERR_FAIL_COND_V_MSG(nc == StringName(), false, "Parameter \"nc\" is null.");
	return ClassDB::has_property(nc, p_name);
}

Vector<Address> VXScriptCompiler::_declare_block_locals(CodeGenContext &p_context, const VXScriptParser::SuiteNode *p_block) {
	Vector<Address> addresses;
	for (const VXScriptParser::SuiteNode::Local &local : p_block->locals) {
		// Parameters come with the function, loop variables with the loop.
		if (local.type == VXScriptParser::SuiteNode::Local::PARAMETER || local.type == VXScriptParser::SuiteNode::Local::FOR_VARIABLE) {
			continue;
		}
		addresses.push_back(p_context.add_local(local.name, _to_runtime_type(local.get_datatype(), String())));
	}
	return addresses;
}

void VXScriptCompiler::_release_block_locals(CodeGenContext &p_context, const Vector<Address> &p_addresses) {
	for (const Address &address : p_addresses) {
		if (VXScriptDataTypeOps::can_contain_object(address.type)) {
			p_context.generator->clear_address(address);
		}
	}
}

bool VXScriptCompiler::_can_call_validated(MethodBind *p_method, const Vector<Address> &p_arguments) {
	if (!p_method || p_method->is_vararg()) {
		return false;
	}
	// A call that leaves default arguments out never qualifies.
	if (p_method->get_argument_count() != p_arguments.size()) {
		return false;
	}
	MethodInfo info;
	ClassDB::get_method_info(p_method->get_instance_class(), p_method->get_name(), &info);
	for (int i = 0; i < info.arguments.size(); i++) {
		if (i >= p_arguments.size() || !_is_exact_argument_type(info.arguments[i], p_arguments[i].type)) {
			return false;
		}
	}
	return true;
}

bool VXScriptCompiler::_is_exact_argument_type(const PropertyInfo &p_par_type, const VXScriptDataType &p_arg_type) {
	if (p_arg_type.kind == VXScriptDataType::ANY) {
		return false;
	}
	if (p_par_type.type == Variant::NIL) {
		return false;
	}
	if (p_par_type.type == Variant::OBJECT) {
		if (p_arg_type.kind == VXScriptDataType::BUILTIN) {
			return false;
		}
		StringName class_name;
		if (p_arg_type.kind == VXScriptDataType::NATIVE || p_arg_type.native_class != StringName()) {
			class_name = p_arg_type.native_class;
		} else {
			// The engine class under the script chain.
			const VXScriptClassRuntime *script = dynamic_cast<const VXScriptClassRuntime *>(p_arg_type.script_type);
			for (; script; script = script->base_class) {
				if (script->native_base != StringName()) {
					class_name = script->native_base;
				}
			}
		}
		return class_name == p_par_type.class_name || ClassDB::is_parent_class(class_name, p_par_type.class_name);
	}
	return p_arg_type.kind == VXScriptDataType::BUILTIN && p_arg_type.builtin_type == p_par_type.type;
}
