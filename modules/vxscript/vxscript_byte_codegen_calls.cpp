// Calls, await and lambdas. A validated call names one resolved native
// function by table index; it is written only when that function exists and
// the arguments match its signature exactly (count and built-in types).
// Everything else is called by name and resolved at run time.

#include "modules/vxscript/vxscript_byte_codegen.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"

using Address = VXScriptCodeGenerator::Address;

VXScriptByteCodeGenerator::ScriptUtilityResolver VXScriptByteCodeGenerator::script_utility_resolver = nullptr;

static bool arguments_match_exactly(const Vector<Address> &p_arguments, Variant::Type (*p_declared)(const void *, int), const void *p_context) {
	for (int i = 0; i < p_arguments.size(); i++) {
		const Variant::Type declared = p_declared(p_context, i);
		if (p_arguments[i].type.kind != VXScriptDataType::BUILTIN || declared == Variant::NIL || p_arguments[i].type.builtin_type != declared) {
			return false;
		}
	}
	return true;
}

void VXScriptByteCodeGenerator::write_fallback_nil(const Address &p_target) {
	// After a "Compiler bug" report: leave nil where the result would go, so
	// the function still runs and the table holds no null pointer.
	if (p_target.mode != Address::NIL) {
		write_assign_null(p_target);
	}
}

void VXScriptByteCodeGenerator::write_call_generic(int p_opcode, const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(p_opcode, 2 + p_arguments.size());
	append_arguments(p_arguments);
	append(p_base);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append(p_arguments.size());
	append(p_function_name);
}

void VXScriptByteCodeGenerator::write_call(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	write_call_generic(p_target.mode == Address::NIL ? VXScriptFunction::OPCODE_CALL : VXScriptFunction::OPCODE_CALL_RETURN, p_target, p_base, p_function_name, p_arguments);
}

void VXScriptByteCodeGenerator::write_call_script_function(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	write_call(p_target, p_base, p_function_name, p_arguments);
}

void VXScriptByteCodeGenerator::write_call_async(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	write_call_generic(VXScriptFunction::OPCODE_CALL_ASYNC, p_target, p_base, p_function_name, p_arguments);
}

void VXScriptByteCodeGenerator::write_call_self(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	write_call(p_target, Address(Address::SELF), p_function_name, p_arguments);
}

void VXScriptByteCodeGenerator::write_call_self_async(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	write_call_async(p_target, Address(Address::SELF), p_function_name, p_arguments);
}

void VXScriptByteCodeGenerator::write_super_call(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(VXScriptFunction::OPCODE_CALL_SELF_BASE, 1 + p_arguments.size());
	append_arguments(p_arguments);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append(p_arguments.size());
	append(p_function_name);
}

void VXScriptByteCodeGenerator::write_call_utility(const Address &p_target, const StringName &p_function, const Vector<Address> &p_arguments) {
	// The validated form hands the arguments straight to the function, which
	// reads exactly its declared count of them: any other count, a type that
	// is not proven, or a function the table does not have goes by name.
	bool is_validated = false;
	Variant::ValidatedUtilityFunction utility = nullptr;
	if (!Variant::is_utility_function_vararg(p_function) && Variant::get_utility_function_argument_count(p_function) == p_arguments.size()) {
		const auto declared = [](const void *p_name, int p_index) {
			return Variant::get_utility_function_argument_type(*static_cast<const StringName *>(p_name), p_index);
		};
		if (arguments_match_exactly(p_arguments, declared, &p_function)) {
			utility = Variant::get_validated_utility_function(p_function);
			is_validated = utility != nullptr;
		}
	}

	if (is_validated) {
		const Variant::Type result_type = Variant::has_utility_function_return_value(p_function) ? Variant::get_utility_function_return_type(p_function) : Variant::NIL;
		CallTarget ct = get_call_target(p_target, result_type);
		if (ct.target.mode == Address::TEMPORARY && result_type != Variant::NIL && ct.target.address < uint32_t(temporaries.size()) && temporaries[ct.target.address].type != result_type) {
			write_type_adjust(ct.target, result_type);
		}
		append_opcode_and_argcount(VXScriptFunction::OPCODE_CALL_UTILITY_VALIDATED, 1 + p_arguments.size());
		append_arguments(p_arguments);
		append(ct.target);
		append(p_arguments.size());
		append(utility);
	} else {
		append_opcode_and_argcount(VXScriptFunction::OPCODE_CALL_UTILITY, 1 + p_arguments.size());
		append_arguments(p_arguments);
		CallTarget ct = get_call_target(p_target);
		append(ct.target);
		append(p_arguments.size());
		append(p_function);
	}
}

void VXScriptByteCodeGenerator::write_call_script_utility(const Address &p_target, const StringName &p_function, const Vector<Address> &p_arguments) {
	VXScriptUtilityFunctionPtr utility = script_utility_resolver ? script_utility_resolver(p_function) : nullptr;
	if (!utility) {
		// There is no by-name form for the language's own functions; a null
		// table entry would crash the machine.
		ERR_PRINT(vformat("Compiler bug: unknown script utility function \"%s\".", p_function));
		write_fallback_nil(p_target);
		return;
	}
	if (p_target.mode != Address::NIL && p_target.type.kind != VXScriptDataType::ANY) {
		// A failed call leaves its message text in its destination; a typed
		// slot must never hold it (validated code would read it as its
		// type), so the result goes through an untyped temporary and a
		// checked assignment, which keeps the slot's type.
		const Address result(Address::TEMPORARY, add_temporary());
		write_call_script_utility(result, p_function, p_arguments);
		write_assign_with_conversion(p_target, result);
		pop_temporary();
		return;
	}
	append_opcode_and_argcount(VXScriptFunction::OPCODE_CALL_SCRIPT_UTILITY, 1 + p_arguments.size());
	append_arguments(p_arguments);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append(p_arguments.size());
	append(utility);
}

struct BuiltinMethodKey {
	Variant::Type type;
	StringName method;
};

static Variant::ValidatedBuiltInMethod validated_builtin_method(Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) {
	if (Variant::is_builtin_method_vararg(p_type, p_method) || Variant::get_builtin_method_argument_count(p_type, p_method) != p_arguments.size()) {
		return nullptr;
	}
	const BuiltinMethodKey key{ p_type, p_method };
	const auto declared = [](const void *p_key, int p_index) {
		const BuiltinMethodKey *k = static_cast<const BuiltinMethodKey *>(p_key);
		return Variant::get_builtin_method_argument_type(k->type, k->method, p_index);
	};
	if (!arguments_match_exactly(p_arguments, declared, &key)) {
		return nullptr;
	}
	return Variant::get_validated_builtin_method(p_type, p_method);
}

void VXScriptByteCodeGenerator::write_call_builtin_type(const Address &p_target, const Address &p_base, Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) {
	Variant::ValidatedBuiltInMethod method = validated_builtin_method(p_type, p_method, p_arguments);
	if (!method) {
		write_call(p_target, p_base, p_method, p_arguments);
		return;
	}
	const Variant::Type result_type = Variant::get_builtin_method_return_type(p_type, p_method);
	CallTarget ct = get_call_target(p_target, result_type);
	if (ct.target.mode == Address::TEMPORARY && result_type != Variant::NIL && ct.target.address < uint32_t(temporaries.size()) && temporaries[ct.target.address].type != result_type) {
		write_type_adjust(ct.target, result_type);
	}
	append_opcode_and_argcount(VXScriptFunction::OPCODE_CALL_BUILTIN_TYPE_VALIDATED, 2 + p_arguments.size());
	append_arguments(p_arguments);
	append(p_base);
	append(ct.target);
	append(p_arguments.size());
	append(method);
}

void VXScriptByteCodeGenerator::write_call_builtin_type_static(const Address &p_target, Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) {
	Variant::ValidatedBuiltInMethod method = validated_builtin_method(p_type, p_method, p_arguments);
	if (!method) {
		append_opcode_and_argcount(VXScriptFunction::OPCODE_CALL_BUILTIN_STATIC, 1 + p_arguments.size());
		append_arguments(p_arguments);
		CallTarget ct = get_call_target(p_target);
		append(ct.target);
		append(p_type);
		append(p_method);
		append(p_arguments.size());
		return;
	}
	const Variant::Type result_type = Variant::get_builtin_method_return_type(p_type, p_method);
	CallTarget ct = get_call_target(p_target, result_type);
	if (ct.target.mode == Address::TEMPORARY && result_type != Variant::NIL && ct.target.address < uint32_t(temporaries.size()) && temporaries[ct.target.address].type != result_type) {
		write_type_adjust(ct.target, result_type);
	}
	append_opcode_and_argcount(VXScriptFunction::OPCODE_CALL_BUILTIN_TYPE_VALIDATED, 2 + p_arguments.size());
	append_arguments(p_arguments);
	append(Address()); // No base for a static method.
	append(ct.target);
	append(p_arguments.size());
	append(method);
}

void VXScriptByteCodeGenerator::write_call_native_static(const Address &p_target, const StringName &p_class, const StringName &p_method, const Vector<Address> &p_arguments) {
	MethodBind *method = ClassDB::get_method(p_class, p_method);
	if (!method) {
		ERR_PRINT(vformat("Compiler bug: no static method \"%s\" in class \"%s\".", p_method, p_class));
		write_fallback_nil(p_target);
		return;
	}
	append_opcode_and_argcount(VXScriptFunction::OPCODE_CALL_NATIVE_STATIC, 1 + p_arguments.size());
	append_arguments(p_arguments);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append(method);
	append(p_arguments.size());
}

// The validated method-bind forms pass exactly the declared arguments, with
// no defaults filled in and no varargs: anything else takes the checked form.
static bool method_bind_may_be_validated(const MethodBind *p_method, const Vector<Address> &p_arguments) {
	return p_method && !p_method->is_vararg() && p_method->get_argument_count() == p_arguments.size();
}

void VXScriptByteCodeGenerator::write_call_native_static_validated(const Address &p_target, MethodBind *p_method, const Vector<Address> &p_arguments) {
	if (!p_method) {
		ERR_PRINT("Compiler bug: static call through a null method bind.");
		write_fallback_nil(p_target);
		return;
	}
	if (!method_bind_may_be_validated(p_method, p_arguments)) {
		append_opcode_and_argcount(VXScriptFunction::OPCODE_CALL_NATIVE_STATIC, 1 + p_arguments.size());
		append_arguments(p_arguments);
		CallTarget ct = get_call_target(p_target);
		append(ct.target);
		append(p_method);
		append(p_arguments.size());
		return;
	}
	const Variant::Type result_type = p_method->has_return() ? p_method->get_argument_type(-1) : Variant::NIL;
	CallTarget ct = get_call_target(p_target, result_type);
	if (ct.target.mode == Address::TEMPORARY && result_type != Variant::NIL && ct.target.address < uint32_t(temporaries.size()) && temporaries[ct.target.address].type != result_type) {
		write_type_adjust(ct.target, result_type);
	}
	append_opcode_and_argcount(p_method->has_return() ? VXScriptFunction::OPCODE_CALL_NATIVE_STATIC_VALIDATED_RETURN : VXScriptFunction::OPCODE_CALL_NATIVE_STATIC_VALIDATED_NO_RETURN, 1 + p_arguments.size());
	append_arguments(p_arguments);
	append(ct.target);
	append(p_arguments.size());
	append(p_method);
}

void VXScriptByteCodeGenerator::write_call_method_bind(const Address &p_target, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) {
	if (!p_method) {
		ERR_PRINT("Compiler bug: call through a null method bind.");
		write_fallback_nil(p_target);
		return;
	}
	append_opcode_and_argcount(p_target.mode == Address::NIL ? VXScriptFunction::OPCODE_CALL_METHOD_BIND : VXScriptFunction::OPCODE_CALL_METHOD_BIND_RET, 2 + p_arguments.size());
	append_arguments(p_arguments);
	append(p_base);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append(p_arguments.size());
	append(p_method);
}

void VXScriptByteCodeGenerator::write_call_method_bind_validated(const Address &p_target, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) {
	if (!method_bind_may_be_validated(p_method, p_arguments)) {
		write_call_method_bind(p_target, p_base, p_method, p_arguments);
		return;
	}
	const Variant::Type result_type = p_method->has_return() ? p_method->get_argument_type(-1) : Variant::NIL;
	CallTarget ct = get_call_target(p_target, result_type);
	if (ct.target.mode == Address::TEMPORARY && result_type != Variant::NIL && ct.target.address < uint32_t(temporaries.size()) && temporaries[ct.target.address].type != result_type) {
		write_type_adjust(ct.target, result_type);
	}
	append_opcode_and_argcount(p_method->has_return() ? VXScriptFunction::OPCODE_CALL_METHOD_BIND_VALIDATED_RETURN : VXScriptFunction::OPCODE_CALL_METHOD_BIND_VALIDATED_NO_RETURN, 2 + p_arguments.size());
	append_arguments(p_arguments);
	append(p_base);
	append(ct.target);
	append(p_arguments.size());
	append(p_method);
}

void VXScriptByteCodeGenerator::write_lambda(const Address &p_target, VXScriptFunction *p_function, const Vector<Address> &p_captures, bool p_use_self) {
	if (!p_function) {
		ERR_PRINT("Compiler bug: lambda without a compiled function.");
		write_fallback_nil(p_target);
		return;
	}
	append_opcode_and_argcount(p_use_self ? VXScriptFunction::OPCODE_CREATE_SELF_LAMBDA : VXScriptFunction::OPCODE_CREATE_LAMBDA, 1 + p_captures.size());
	append_arguments(p_captures);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append(p_captures.size());
	append(p_function);
}

void VXScriptByteCodeGenerator::write_await(const Address &p_target, const Address &p_operand) {
	append_opcode(VXScriptFunction::OPCODE_AWAIT);
	append(p_operand);
	append_opcode(VXScriptFunction::OPCODE_AWAIT_RESUME);
	append(p_target);
}
