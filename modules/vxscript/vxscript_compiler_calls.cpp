// Calls: the shape of the callee and the analysed types choose the call
// instruction. Known targets (built-in constructors, utility functions,
// engine methods through their binds) get direct forms; anything else is a
// call by name resolved when the code runs.

#include "modules/vxscript/vxscript_compiler.h"

#include "core/config/engine.h"
#include "core/object/class_db.h"
#include "core/object/script.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_utility_functions.h"

using Address = VXScriptCompiler::Address;
using P = VXScriptParser;

static bool is_engine_singleton(const StringName &p_name) {
	Engine *engine = Engine::get_singleton();
	return engine && engine->has_singleton(p_name);
}

Address VXScriptCompiler::_compile_call(CodeGenContext &p_context, Error &r_error, const P::CallNode *p_call, bool p_root, bool p_initializer) {
	VXScriptCodeGenerator *gen = p_context.generator;
	VXScript *script = _context_script(p_context);

	// Only the call that is itself awaited suspends; calls in its arguments
	// run to completion first.
	const bool is_awaited = p_call == awaited_expression;
	const Address result = p_root ? Address() : p_context.add_temporary(_node_runtime_type(p_context, p_call));

	// Arguments run before the callee's base object.
	Vector<Address> arguments;
	for (const P::ExpressionNode *argument : p_call->arguments) {
		const Address value = _compile_expression(p_context, r_error, argument, false, p_initializer);
		if (r_error) {
			return Address();
		}
		arguments.push_back(value);
	}

	const StringName &function_name = p_call->function_name;
	if (p_call->is_super) {
		gen->write_super_call(result, function_name, arguments);
	} else if (p_call->callee && p_call->callee->type == P::Node::IDENTIFIER) {
		const Variant::Type builtin = VXScriptParser::get_builtin_type(function_name);
		const StringName native = _native_class_of(script);
		if (builtin < Variant::VARIANT_MAX) {
			gen->write_construct(result, builtin, arguments);
		} else if (Variant::has_utility_function(function_name)) {
			gen->write_call_utility(result, function_name, arguments);
		} else if (VXScriptUtilityFunctions::function_exists(function_name)) {
			gen->write_call_script_utility(result, function_name, arguments);
		} else if (native != StringName() && ClassDB::has_method(native, function_name) && ClassDB::get_method(native, function_name)) {
			MethodBind *method = ClassDB::get_method(native, function_name);
			if (_can_call_validated(method, arguments)) {
				gen->write_call_method_bind_validated(result, Address(Address::SELF), method, arguments);
			} else {
				gen->write_call_method_bind(result, Address(Address::SELF), method, arguments);
			}
		} else {
			// A script function: on the instance, unless nothing static can
			// reach an instance ("new" makes one, so it is asked of the class).
			const bool in_static = p_context.is_static || (p_context.function_node && p_context.function_node->is_static);
			if (!p_call->is_static && !in_static && function_name != StringName("new")) {
				if (is_awaited) {
					gen->write_call_self_async(result, function_name, arguments);
				} else {
					gen->write_call_self(result, function_name, arguments);
				}
			} else if (is_awaited) {
				gen->write_call_async(result, Address(Address::CLASS), function_name, arguments);
			} else {
				gen->write_call(result, Address(Address::CLASS), function_name, arguments);
			}
		}
	} else if (p_call->callee && p_call->callee->type == P::Node::SUBSCRIPT) {
		const P::SubscriptNode *subscript = static_cast<const P::SubscriptNode *>(p_call->callee);
		if (!subscript->is_attribute) {
			return _fail(r_error, "Cannot call something that isn't a function.", p_call->callee);
		}
		const P::IdentifierNode *base_name = subscript->base->type == P::Node::IDENTIFIER ? static_cast<const P::IdentifierNode *>(subscript->base) : nullptr;
		const Variant::Type base_builtin = base_name ? VXScriptParser::get_builtin_type(base_name->name) : Variant::VARIANT_MAX;
		if (base_builtin < Variant::VARIANT_MAX) {
			gen->write_call_builtin_type_static(result, base_builtin, subscript->attribute->name, arguments);
		} else if (base_name && base_name->source == P::IdentifierNode::NATIVE_CLASS && function_name != StringName("new") && !is_engine_singleton(base_name->name)) {
			// A static engine method. A singleton of the same name is an
			// object, so its methods are called on it below.
			MethodBind *method = ClassDB::get_method(base_name->name, subscript->attribute->name);
			if (_can_call_validated(method, arguments)) {
				gen->write_call_native_static_validated(result, method, arguments);
			} else {
				gen->write_call_native_static(result, base_name->name, subscript->attribute->name, arguments);
			}
		} else {
			const Address base = _compile_expression(p_context, r_error, subscript->base, false, p_initializer);
			if (r_error) {
				return Address();
			}
			if (is_awaited) {
				gen->write_call_async(result, base, function_name, arguments);
			} else if (base.type.kind == VXScriptDataType::BUILTIN) {
				gen->write_call_builtin_type(result, base, base.type.builtin_type, function_name, arguments);
			} else if (base.type.kind == VXScriptDataType::ANY) {
				gen->write_call(result, base, function_name, arguments);
			} else {
				StringName class_name = base.type.native_class;
				if (class_name == StringName() && (base.type.kind == VXScriptDataType::SCRIPT || base.type.kind == VXScriptDataType::CLASS)) {
					const Script *base_script = dynamic_cast<const Script *>(base.type.script_type);
					if (base_script) {
						class_name = base_script->get_instance_base_type();
					}
				}
				MethodBind *method = nullptr;
				if (class_name != StringName() && VXScriptAnalyzer::class_exists(class_name) && ClassDB::has_method(class_name, function_name)) {
					method = ClassDB::get_method(class_name, function_name);
				}
				if (!method) {
					gen->write_call(result, base, function_name, arguments);
				} else if (_can_call_validated(method, arguments)) {
					gen->write_call_method_bind_validated(result, base, method, arguments);
				} else {
					gen->write_call_method_bind(result, base, method, arguments);
				}
			}
			if (base.mode == Address::TEMPORARY) {
				gen->pop_temporary();
			}
		}
	} else {
		return _fail(r_error, "Compiler bug (please report): incorrect callee type in call node.", p_call);
	}

	// Popped in reverse of their allocation: each pop releases the newest.
	for (int i = arguments.size() - 1; i >= 0; i--) {
		if (arguments[i].mode == Address::TEMPORARY) {
			gen->pop_temporary();
		}
	}
	return result;
}
