// Instructions that compute and move values: operators, type tests,
// assignments, casts, keyed and named access, members, static variables,
// globals and construction. A validated form is written only when the static
// types prove which native function applies and the tables really have one;
// otherwise the generic form resolves at run time.

#include "modules/vxscript/vxscript_byte_codegen.h"

#include "core/error/error_macros.h"
#include "modules/vxscript/vxscript_language.h"

using Address = VXScriptCodeGenerator::Address;

static bool is_builtin(const Address &p_address) {
	return p_address.type.kind == VXScriptDataType::BUILTIN;
}

static bool has_builtin_type(const Address &p_address, Variant::Type p_type) {
	return is_builtin(p_address) && p_address.type.builtin_type == p_type && p_type != Variant::NIL;
}

void VXScriptByteCodeGenerator::append_element_script(const VXScriptDataType &p_element_type) {
	Variant script;
	if (p_element_type.script_type) {
		script = Variant(p_element_type.script_type);
	}
	append(Address(Address::CONSTANT, add_or_get_constant(script)));
}

void VXScriptByteCodeGenerator::append_element_type_and_class(const VXScriptDataType &p_element_type) {
	append(p_element_type.builtin_type);
	append(p_element_type.native_class);
}

Address VXScriptByteCodeGenerator::get_native_class_constant(const StringName &p_class) {
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	Variant native_class;
	if (language) {
		const int index = language->ensure_native_class_global(p_class);
		if (index >= 0 && index < language->get_global_array_size()) {
			native_class = language->get_global_array()[index];
		}
	}
	if (native_class.get_type() == Variant::NIL) {
		// A class nobody knows cannot be checked at run time; the nil
		// constant makes the check fail instead of reading past a table.
		ERR_PRINT(vformat("Compiler bug: native class \"%s\" is not a language global.", p_class));
	}
	return Address(Address::CONSTANT, add_or_get_constant(native_class));
}

void VXScriptByteCodeGenerator::write_type_adjust(const Address &p_target, Variant::Type p_new_type) {
	if (p_new_type <= Variant::NIL || p_new_type >= Variant::VARIANT_MAX) {
		return;
	}
	append_opcode(VXScriptFunction::OPCODE_TYPE_ADJUST_BOOL + (p_new_type - Variant::BOOL));
	append(p_target);
}

void VXScriptByteCodeGenerator::write_unary_operator(const Address &p_target, Variant::Operator p_operator, const Address &p_left_operand) {
	if (is_builtin(p_left_operand)) {
		Variant::ValidatedOperatorEvaluator op_func = Variant::get_validated_operator_evaluator(p_operator, p_left_operand.type.builtin_type, Variant::NIL);
		// A missing evaluator would be a null pointer in the table: the
		// generic form reports the bad operand at run time instead.
		if (op_func) {
			append_opcode(VXScriptFunction::OPCODE_OPERATOR_VALIDATED);
			append(p_left_operand);
			append(Address());
			append(p_target);
			append(op_func);
			return;
		}
	}
	append_opcode(VXScriptFunction::OPCODE_OPERATOR);
	append(p_left_operand);
	append(Address());
	append(p_target);
	append(p_operator);
	append(0); // Signature cache.
	append(0); // Return type cache.
	append(0); // Operator function cache, two words.
	append(0);
}

static bool binary_operator_may_be_validated(Variant::Operator p_operator, const Address &p_left, const Address &p_right) {
	if (!is_builtin(p_left) || !is_builtin(p_right)) {
		return false;
	}
	// Integer division and modulo must report a zero divisor, which only the
	// generic path does.
	if (p_operator != Variant::OP_DIVIDE && p_operator != Variant::OP_MODULE) {
		return true;
	}
	const Variant::Type left = p_left.type.builtin_type;
	const Variant::Type right = p_right.type.builtin_type;
	switch (left) {
		case Variant::INT:
			return p_operator == Variant::OP_DIVIDE && right != Variant::INT;
		case Variant::VECTOR2I:
		case Variant::VECTOR3I:
		case Variant::VECTOR4I:
			return right != Variant::INT && right != left;
		default:
			return true;
	}
}

void VXScriptByteCodeGenerator::write_binary_operator(const Address &p_target, Variant::Operator p_operator, const Address &p_left_operand, const Address &p_right_operand) {
	if (binary_operator_may_be_validated(p_operator, p_left_operand, p_right_operand)) {
		Variant::ValidatedOperatorEvaluator op_func = Variant::get_validated_operator_evaluator(p_operator, p_left_operand.type.builtin_type, p_right_operand.type.builtin_type);
		if (op_func) {
			if (p_target.mode == Address::TEMPORARY) {
				const Variant::Type result_type = Variant::get_operator_return_type(p_operator, p_left_operand.type.builtin_type, p_right_operand.type.builtin_type);
				if (p_target.address < uint32_t(temporaries.size()) && result_type != temporaries[p_target.address].type) {
					write_type_adjust(p_target, result_type);
				}
			}
			append_opcode(VXScriptFunction::OPCODE_OPERATOR_VALIDATED);
			append(p_left_operand);
			append(p_right_operand);
			append(p_target);
			append(op_func);
			return;
		}
	}
	append_opcode(VXScriptFunction::OPCODE_OPERATOR);
	append(p_left_operand);
	append(p_right_operand);
	append(p_target);
	append(p_operator);
	append(0); // Signature cache.
	append(0); // Return type cache.
	append(0); // Operator function cache, two words.
	append(0);
}

void VXScriptByteCodeGenerator::write_type_test(const Address &p_target, const Address &p_source, const VXScriptDataType &p_type) {
	switch (p_type.kind) {
		case VXScriptDataType::BUILTIN: {
			if (p_type.builtin_type == Variant::ARRAY && p_type.has_container_element_type(0)) {
				const VXScriptDataType element_type = p_type.get_container_element_type(0);
				append_opcode(VXScriptFunction::OPCODE_TYPE_TEST_ARRAY);
				append(p_target);
				append(p_source);
				append_element_script(element_type);
				append_element_type_and_class(element_type);
			} else if (p_type.builtin_type == Variant::DICTIONARY && p_type.has_container_element_types()) {
				const VXScriptDataType key_type = p_type.get_container_element_type_or_variant(0);
				const VXScriptDataType value_type = p_type.get_container_element_type_or_variant(1);
				append_opcode(VXScriptFunction::OPCODE_TYPE_TEST_DICTIONARY);
				append(p_target);
				append(p_source);
				append_element_script(key_type);
				append_element_script(value_type);
				append_element_type_and_class(key_type);
				append_element_type_and_class(value_type);
			} else {
				append_opcode(VXScriptFunction::OPCODE_TYPE_TEST_BUILTIN);
				append(p_target);
				append(p_source);
				append(p_type.builtin_type);
			}
		} break;
		case VXScriptDataType::NATIVE: {
			append_opcode(VXScriptFunction::OPCODE_TYPE_TEST_NATIVE);
			append(p_target);
			append(p_source);
			append(p_type.native_class);
		} break;
		case VXScriptDataType::SCRIPT:
		case VXScriptDataType::CLASS: {
			const Variant script = p_type.script_type ? Variant(p_type.script_type) : Variant();
			append_opcode(VXScriptFunction::OPCODE_TYPE_TEST_SCRIPT);
			append(p_target);
			append(p_source);
			append(Address(Address::CONSTANT, add_or_get_constant(script)));
		} break;
		default: {
			ERR_PRINT("Compiler bug: unresolved type in type test.");
			append_opcode(VXScriptFunction::OPCODE_ASSIGN_FALSE);
			append(p_target);
		}
	}
}

// --- Keyed, indexed and named access ------------------------------------------------

void VXScriptByteCodeGenerator::write_set(const Address &p_target, const Address &p_index, const Address &p_source) {
	if (is_builtin(p_target) && has_builtin_type(p_index, Variant::INT)) {
		Variant::ValidatedIndexedSetter setter = Variant::get_member_validated_indexed_setter(p_target.type.builtin_type);
		const Variant::Type element_type = Variant::get_indexed_element_type(p_target.type.builtin_type);
		if (setter && has_builtin_type(p_source, element_type)) {
			append_opcode(VXScriptFunction::OPCODE_SET_INDEXED_VALIDATED);
			append(p_target);
			append(p_index);
			append(p_source);
			append(setter);
			return;
		}
	}
	if (is_builtin(p_target)) {
		Variant::ValidatedKeyedSetter setter = Variant::get_member_validated_keyed_setter(p_target.type.builtin_type);
		if (setter) {
			append_opcode(VXScriptFunction::OPCODE_SET_KEYED_VALIDATED);
			append(p_target);
			append(p_index);
			append(p_source);
			append(setter);
			return;
		}
	}
	append_opcode(VXScriptFunction::OPCODE_SET_KEYED);
	append(p_target);
	append(p_index);
	append(p_source);
}

void VXScriptByteCodeGenerator::write_get(const Address &p_target, const Address &p_index, const Address &p_source) {
	if (is_builtin(p_source) && has_builtin_type(p_index, Variant::INT)) {
		Variant::ValidatedIndexedGetter getter = Variant::get_member_validated_indexed_getter(p_source.type.builtin_type);
		if (getter) {
			append_opcode(VXScriptFunction::OPCODE_GET_INDEXED_VALIDATED);
			append(p_source);
			append(p_index);
			append(p_target);
			append(getter);
			return;
		}
	}
	if (is_builtin(p_source)) {
		Variant::ValidatedKeyedGetter getter = Variant::get_member_validated_keyed_getter(p_source.type.builtin_type);
		if (getter) {
			append_opcode(VXScriptFunction::OPCODE_GET_KEYED_VALIDATED);
			append(p_source);
			append(p_index);
			append(p_target);
			append(getter);
			return;
		}
	}
	append_opcode(VXScriptFunction::OPCODE_GET_KEYED);
	append(p_source);
	append(p_index);
	append(p_target);
}

void VXScriptByteCodeGenerator::write_set_named(const Address &p_target, const StringName &p_name, const Address &p_source) {
	if (is_builtin(p_target)) {
		Variant::ValidatedSetter setter = Variant::get_member_validated_setter(p_target.type.builtin_type, p_name);
		if (setter && has_builtin_type(p_source, Variant::get_member_type(p_target.type.builtin_type, p_name))) {
			append_opcode(VXScriptFunction::OPCODE_SET_NAMED_VALIDATED);
			append(p_target);
			append(p_source);
			append(setter);
			return;
		}
	}
	append_opcode(VXScriptFunction::OPCODE_SET_NAMED);
	append(p_target);
	append(p_source);
	append(p_name);
}

void VXScriptByteCodeGenerator::write_get_named(const Address &p_target, const StringName &p_name, const Address &p_source) {
	if (is_builtin(p_source)) {
		Variant::ValidatedGetter getter = Variant::get_member_validated_getter(p_source.type.builtin_type, p_name);
		if (getter) {
			append_opcode(VXScriptFunction::OPCODE_GET_NAMED_VALIDATED);
			append(p_source);
			append(p_target);
			append(getter);
			return;
		}
	}
	append_opcode(VXScriptFunction::OPCODE_GET_NAMED);
	append(p_source);
	append(p_target);
	append(p_name);
}

void VXScriptByteCodeGenerator::write_set_member(const Address &p_value, const StringName &p_name) {
	append_opcode(VXScriptFunction::OPCODE_SET_MEMBER);
	append(p_value);
	append(p_name);
}

void VXScriptByteCodeGenerator::write_get_member(const Address &p_target, const StringName &p_name) {
	append_opcode(VXScriptFunction::OPCODE_GET_MEMBER);
	append(p_target);
	append(p_name);
}

void VXScriptByteCodeGenerator::write_set_static_variable(const Address &p_value, const Address &p_class, int p_index) {
	append_opcode(VXScriptFunction::OPCODE_SET_STATIC_VARIABLE);
	append(p_value);
	append(p_class);
	append(p_index);
}

void VXScriptByteCodeGenerator::write_get_static_variable(const Address &p_target, const Address &p_class, int p_index) {
	append_opcode(VXScriptFunction::OPCODE_GET_STATIC_VARIABLE);
	append(p_target);
	append(p_class);
	append(p_index);
}

// --- Assignments and casts -----------------------------------------------------------

void VXScriptByteCodeGenerator::write_assign(const Address &p_target, const Address &p_source) {
	const VXScriptDataType &type = p_target.type;
	if (type.kind == VXScriptDataType::BUILTIN && type.builtin_type == Variant::ARRAY && type.has_container_element_type(0)) {
		const VXScriptDataType element_type = type.get_container_element_type(0);
		append_opcode(VXScriptFunction::OPCODE_ASSIGN_TYPED_ARRAY);
		append(p_target);
		append(p_source);
		append_element_script(element_type);
		append_element_type_and_class(element_type);
	} else if (type.kind == VXScriptDataType::BUILTIN && type.builtin_type == Variant::DICTIONARY && type.has_container_element_types()) {
		const VXScriptDataType key_type = type.get_container_element_type_or_variant(0);
		const VXScriptDataType value_type = type.get_container_element_type_or_variant(1);
		append_opcode(VXScriptFunction::OPCODE_ASSIGN_TYPED_DICTIONARY);
		append(p_target);
		append(p_source);
		append_element_script(key_type);
		append_element_script(value_type);
		append_element_type_and_class(key_type);
		append_element_type_and_class(value_type);
	} else if (type.kind == VXScriptDataType::BUILTIN && is_builtin(p_source) && type.builtin_type != p_source.type.builtin_type) {
		append_opcode(VXScriptFunction::OPCODE_ASSIGN_TYPED_BUILTIN);
		append(p_target);
		append(p_source);
		append(type.builtin_type);
	} else {
		append_opcode(VXScriptFunction::OPCODE_ASSIGN);
		append(p_target);
		append(p_source);
	}
}

void VXScriptByteCodeGenerator::write_assign_with_conversion(const Address &p_target, const Address &p_source) {
	const VXScriptDataType &type = p_target.type;
	switch (type.kind) {
		case VXScriptDataType::BUILTIN: {
			if ((type.builtin_type == Variant::ARRAY && type.has_container_element_type(0)) || (type.builtin_type == Variant::DICTIONARY && type.has_container_element_types())) {
				write_assign(p_target, p_source);
				return;
			}
			append_opcode(VXScriptFunction::OPCODE_ASSIGN_TYPED_BUILTIN);
			append(p_target);
			append(p_source);
			append(type.builtin_type);
		} break;
		case VXScriptDataType::NATIVE: {
			const Address class_constant = get_native_class_constant(type.native_class);
			append_opcode(VXScriptFunction::OPCODE_ASSIGN_TYPED_NATIVE);
			append(p_target);
			append(p_source);
			append(class_constant);
		} break;
		case VXScriptDataType::SCRIPT:
		case VXScriptDataType::CLASS: {
			const Variant script = type.script_type ? Variant(type.script_type) : Variant();
			const Address script_constant(Address::CONSTANT, add_or_get_constant(script));
			append_opcode(VXScriptFunction::OPCODE_ASSIGN_TYPED_SCRIPT);
			append(p_target);
			append(p_source);
			append(script_constant);
		} break;
		default: {
			ERR_PRINT("Compiler bug: unresolved assign.");
			append_opcode(VXScriptFunction::OPCODE_ASSIGN);
			append(p_target);
			append(p_source);
		}
	}
}

void VXScriptByteCodeGenerator::write_assign_null(const Address &p_target) {
	append_opcode(VXScriptFunction::OPCODE_ASSIGN_NULL);
	append(p_target);
}

void VXScriptByteCodeGenerator::write_assign_true(const Address &p_target) {
	append_opcode(VXScriptFunction::OPCODE_ASSIGN_TRUE);
	append(p_target);
}

void VXScriptByteCodeGenerator::write_assign_false(const Address &p_target) {
	append_opcode(VXScriptFunction::OPCODE_ASSIGN_FALSE);
	append(p_target);
}

void VXScriptByteCodeGenerator::write_store_global(const Address &p_dst, int p_global_index) {
	append_opcode(VXScriptFunction::OPCODE_STORE_GLOBAL);
	append(p_dst);
	append(p_global_index);
}

void VXScriptByteCodeGenerator::write_store_named_global(const Address &p_dst, const StringName &p_global) {
	append_opcode(VXScriptFunction::OPCODE_STORE_NAMED_GLOBAL);
	append(p_dst);
	append(p_global);
}

void VXScriptByteCodeGenerator::write_cast(const Address &p_target, const Address &p_source, const VXScriptDataType &p_type) {
	int opcode = 0;
	int argument = 0;
	switch (p_type.kind) {
		case VXScriptDataType::BUILTIN:
			opcode = VXScriptFunction::OPCODE_CAST_TO_BUILTIN;
			argument = p_type.builtin_type;
			break;
		case VXScriptDataType::NATIVE:
			opcode = VXScriptFunction::OPCODE_CAST_TO_NATIVE;
			argument = address_of(get_native_class_constant(p_type.native_class));
			break;
		case VXScriptDataType::SCRIPT:
		case VXScriptDataType::CLASS: {
			const Variant script = p_type.script_type ? Variant(p_type.script_type) : Variant();
			opcode = VXScriptFunction::OPCODE_CAST_TO_SCRIPT;
			argument = address_of(Address(Address::CONSTANT, add_or_get_constant(script)));
		} break;
		default:
			return; // No type: the target keeps its value.
	}
	append_opcode(opcode);
	append(p_source);
	append(p_target);
	append(argument);
}

// --- Construction -----------------------------------------------------------------------

void VXScriptByteCodeGenerator::write_construct(const Address &p_target, Variant::Type p_type, const Vector<Address> &p_arguments) {
	bool all_have_type = true;
	Vector<Variant::Type> arg_types;
	for (const Address &argument : p_arguments) {
		if (!is_builtin(argument)) {
			all_have_type = false;
			break;
		}
		arg_types.push_back(argument.type.builtin_type);
	}
	if (all_have_type) {
		int valid_constructor = -1;
		for (int i = 0; i < Variant::get_constructor_count(p_type); i++) {
			if (Variant::get_constructor_argument_count(p_type, i) != p_arguments.size()) {
				continue;
			}
			bool types_correct = true;
			for (int j = 0; j < arg_types.size(); j++) {
				if (arg_types[j] != Variant::get_constructor_argument_type(p_type, i, j)) {
					types_correct = false;
					break;
				}
			}
			if (types_correct) {
				valid_constructor = i;
				break;
			}
		}
		Variant::ValidatedConstructor constructor = valid_constructor >= 0 ? Variant::get_validated_constructor(p_type, valid_constructor) : nullptr;
		if (constructor) {
			append_opcode_and_argcount(VXScriptFunction::OPCODE_CONSTRUCT_VALIDATED, 1 + p_arguments.size());
			append_arguments(p_arguments);
			CallTarget ct = get_call_target(p_target);
			append(ct.target);
			append(p_arguments.size());
			append(constructor);
			return;
		}
	}
	append_opcode_and_argcount(VXScriptFunction::OPCODE_CONSTRUCT, 1 + p_arguments.size());
	append_arguments(p_arguments);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append(p_arguments.size());
	append(p_type);
}

void VXScriptByteCodeGenerator::write_construct_array(const Address &p_target, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(VXScriptFunction::OPCODE_CONSTRUCT_ARRAY, 1 + p_arguments.size());
	append_arguments(p_arguments);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append(p_arguments.size());
}

void VXScriptByteCodeGenerator::write_construct_typed_array(const Address &p_target, const VXScriptDataType &p_element_type, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(VXScriptFunction::OPCODE_CONSTRUCT_TYPED_ARRAY, 2 + p_arguments.size());
	append_arguments(p_arguments);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append_element_script(p_element_type);
	append(p_arguments.size());
	append_element_type_and_class(p_element_type);
}

void VXScriptByteCodeGenerator::write_construct_dictionary(const Address &p_target, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(VXScriptFunction::OPCODE_CONSTRUCT_DICTIONARY, 1 + p_arguments.size());
	append_arguments(p_arguments);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append(p_arguments.size() / 2); // Pairs.
}

void VXScriptByteCodeGenerator::write_construct_typed_dictionary(const Address &p_target, const VXScriptDataType &p_key_type, const VXScriptDataType &p_value_type, const Vector<Address> &p_arguments) {
	append_opcode_and_argcount(VXScriptFunction::OPCODE_CONSTRUCT_TYPED_DICTIONARY, 3 + p_arguments.size());
	append_arguments(p_arguments);
	CallTarget ct = get_call_target(p_target);
	append(ct.target);
	append_element_script(p_key_type);
	append_element_script(p_value_type);
	append(p_arguments.size() / 2); // Pairs.
	append_element_type_and_class(p_key_type);
	append_element_type_and_class(p_value_type);
}
