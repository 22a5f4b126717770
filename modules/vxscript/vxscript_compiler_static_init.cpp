// The static initializer of a class: every static variable gets its typed
// empty value first, then the value of its initializer, then the class's own
// "_static_init" runs. Typed defaults come first so that an initializer
// reading another static variable sees at least a value of the right type,
// whatever the declaration order.

#include "modules/vxscript/vxscript_compiler.h"

#include "core/error/error_macros.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_byte_codegen.h"
#include "modules/vxscript/vxscript_language.h"

using ClassNode = VXScriptParser::ClassNode;
using Address = VXScriptCompiler::Address;

VXScriptFunction *VXScriptCompiler::_build_static_initializer(Error &r_error, VXScript *p_script, const ClassNode *p_class) {
	r_error = OK;
	static const StringName function_name("@static_initializer");

	CodeGenContext context;
	VXScriptByteCodeGenerator *generator = memnew(VXScriptByteCodeGenerator);
	context.generator = generator;
	context.class_node = p_class;
	context.script = p_script;
	context.function_name = function_name;
	context.is_static = true;

	VXScriptDataType return_type;
	return_type.kind = VXScriptDataType::BUILTIN;
	return_type.builtin_type = Variant::NIL;
	generator->write_start(p_script, function_name, true, Variant(), return_type);

	const Address class_address(Address::CLASS);

	// Typed defaults.
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type != ClassNode::Member::VARIABLE) {
			continue;
		}
		const VXScriptParser::VariableNode *variable = static_cast<const VXScriptParser::VariableNode *>(member.node);
		if (!variable->is_static) {
			continue;
		}
		const VXScriptDataType type = _to_runtime_type(variable->get_datatype(), p_script->get_script_path());
		if (type.kind == VXScriptDataType::ANY) {
			continue;
		}
		generator->write_newline(variable->start_line);
		Address temporary;
		if (type.kind == VXScriptDataType::BUILTIN && type.builtin_type == Variant::ARRAY && type.has_container_element_type(0)) {
			temporary = context.add_temporary(type);
			generator->write_construct_typed_array(temporary, type.get_container_element_type(0), Vector<Address>());
		} else if (type.kind == VXScriptDataType::BUILTIN && type.builtin_type == Variant::DICTIONARY && type.has_container_element_types()) {
			temporary = context.add_temporary(type);
			generator->write_construct_typed_dictionary(temporary, type.get_container_element_type_or_variant(0), type.get_container_element_type_or_variant(1), Vector<Address>());
		} else if (type.kind == VXScriptDataType::BUILTIN) {
			temporary = context.add_temporary(type);
			generator->write_construct(temporary, type.builtin_type, Vector<Address>());
		} else {
			continue; // An object type: the slot keeps nil.
		}
		const VXScript::MemberInfo *info = p_script->get_static_variable_indices().getptr(variable->identifier->name);
		ERR_CONTINUE(info == nullptr);
		generator->write_set_static_variable(temporary, class_address, info->index);
		generator->pop_temporary();
	}

	// Initializers, in declaration order.
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type != ClassNode::Member::VARIABLE) {
			continue;
		}
		const VXScriptParser::VariableNode *variable = static_cast<const VXScriptParser::VariableNode *>(member.node);
		if (!variable->is_static || variable->initializer == nullptr) {
			continue;
		}
		generator->write_newline(variable->initializer->start_line);
		Error err = OK;
		const Address value = _compile_expression(context, err, variable->initializer, false, true);
		if (err != OK) {
			memdelete(generator);
			r_error = err;
			return nullptr;
		}
		const VXScriptDataType type = _to_runtime_type(variable->get_datatype(), p_script->get_script_path());
		const Address temporary = context.add_temporary(type);
		if (variable->convert_on_assign) {
			generator->write_assign_with_conversion(temporary, value);
		} else {
			generator->write_assign(temporary, value);
		}
		// The generator hands temporaries back last-taken first: this frees
		// `temporary`'s slot number and the next frees `value`'s, but no
		// temporary is taken in between, so the slot still holds the value
		// when it is stored.
		if (value.mode == Address::TEMPORARY) {
			generator->pop_temporary();
		}
		const VXScript::MemberInfo *info = p_script->get_static_variable_indices().getptr(variable->identifier->name);
		if (info == nullptr) {
			memdelete(generator);
			_record_error("Compiler bug (please report): static variable has no slot.", variable);
			r_error = ERR_BUG;
			return nullptr;
		}
		generator->write_set_static_variable(temporary, class_address, info->index);
		generator->pop_temporary();
	}

	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	static const StringName static_init_fallback("_static_init");
	const StringName &static_init = language ? language->get_hook_name(VXScriptLanguage::HOOK_STATIC_INIT) : static_init_fallback;
	if (p_script->has_method(static_init)) {
		generator->write_newline(p_class->start_line);
		generator->write_call(Address(), class_address, static_init, Vector<Address>());
	}

	generator->set_initial_line(p_class->start_line);
	VXScriptFunction *function = generator->write_end();
	if (function == nullptr) {
		_record_error(generator->get_error(), p_class);
		r_error = ERR_COMPILATION_FAILED;
	}
	memdelete(generator);
	return function;
}
