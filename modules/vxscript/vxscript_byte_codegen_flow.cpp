// Jumps and control flow. Jump targets are absolute code positions; a jump
// whose target is not known yet gets a 0 placeholder, remembered on one of
// the bookkeeping stacks and patched when the compiler reaches the target.

#include "modules/vxscript/vxscript_byte_codegen.h"

#include "core/error/error_macros.h"
#include "modules/vxscript/vxscript_data_type_ops.h"

using Address = VXScriptCodeGenerator::Address;

void VXScriptByteCodeGenerator::patch_jump(int p_address) {
	opcodes.write[p_address] = opcodes.size();
}

template <typename T>
static T take_back(List<T> &p_list) {
	T value = p_list.back()->get();
	p_list.pop_back();
	return value;
}

// --- and / or ---------------------------------------------------------------------------

void VXScriptByteCodeGenerator::write_and_left_operand(const Address &p_left_operand) {
	append_opcode(VXScriptFunction::OPCODE_JUMP_IF_NOT);
	append(p_left_operand);
	logic_op_jump_pos1.push_back(opcodes.size());
	append(0); // Jump target, patched by write_end_and.
}

void VXScriptByteCodeGenerator::write_and_right_operand(const Address &p_right_operand) {
	append_opcode(VXScriptFunction::OPCODE_JUMP_IF_NOT);
	append(p_right_operand);
	logic_op_jump_pos2.push_back(opcodes.size());
	append(0);
}

void VXScriptByteCodeGenerator::write_end_and(const Address &p_target) {
	// Both operands true.
	append_opcode(VXScriptFunction::OPCODE_ASSIGN_TRUE);
	append(p_target);
	append_opcode(VXScriptFunction::OPCODE_JUMP);
	append(opcodes.size() + 3); // Over the false assignment.
	// Either operand false lands here.
	patch_jump(take_back(logic_op_jump_pos1));
	patch_jump(take_back(logic_op_jump_pos2));
	append_opcode(VXScriptFunction::OPCODE_ASSIGN_FALSE);
	append(p_target);
}

void VXScriptByteCodeGenerator::write_or_left_operand(const Address &p_left_operand) {
	append_opcode(VXScriptFunction::OPCODE_JUMP_IF);
	append(p_left_operand);
	logic_op_jump_pos1.push_back(opcodes.size());
	append(0);
}

void VXScriptByteCodeGenerator::write_or_right_operand(const Address &p_right_operand) {
	append_opcode(VXScriptFunction::OPCODE_JUMP_IF);
	append(p_right_operand);
	logic_op_jump_pos2.push_back(opcodes.size());
	append(0);
}

void VXScriptByteCodeGenerator::write_end_or(const Address &p_target) {
	// Both operands false.
	append_opcode(VXScriptFunction::OPCODE_ASSIGN_FALSE);
	append(p_target);
	append_opcode(VXScriptFunction::OPCODE_JUMP);
	append(opcodes.size() + 3);
	// Either operand true lands here.
	patch_jump(take_back(logic_op_jump_pos1));
	patch_jump(take_back(logic_op_jump_pos2));
	append_opcode(VXScriptFunction::OPCODE_ASSIGN_TRUE);
	append(p_target);
}

// --- Ternary --------------------------------------------------------------------------------

void VXScriptByteCodeGenerator::start_ternary(const Address &p_target) {
	ternary_result.push_back(p_target);
}

void VXScriptByteCodeGenerator::write_ternary_condition(const Address &p_condition) {
	append_opcode(VXScriptFunction::OPCODE_JUMP_IF_NOT);
	append(p_condition);
	ternary_jump_fail_pos.push_back(opcodes.size());
	append(0);
}

void VXScriptByteCodeGenerator::write_ternary_true_expr(const Address &p_expr) {
	append_opcode(VXScriptFunction::OPCODE_ASSIGN);
	append(ternary_result.back()->get());
	append(p_expr);
	append_opcode(VXScriptFunction::OPCODE_JUMP);
	ternary_jump_skip_pos.push_back(opcodes.size());
	append(0);
	patch_jump(take_back(ternary_jump_fail_pos));
}

void VXScriptByteCodeGenerator::write_ternary_false_expr(const Address &p_expr) {
	append_opcode(VXScriptFunction::OPCODE_ASSIGN);
	append(ternary_result.back()->get());
	append(p_expr);
}

void VXScriptByteCodeGenerator::end_ternary() {
	patch_jump(take_back(ternary_jump_skip_pos));
	ternary_result.pop_back();
}

// --- if / else and the shared-value guard ----------------------------------------------

void VXScriptByteCodeGenerator::write_if(const Address &p_condition) {
	append_opcode(VXScriptFunction::OPCODE_JUMP_IF_NOT);
	append(p_condition);
	if_jmp_addrs.push_back(opcodes.size());
	append(0); // Jump to the else part or past the block.
}

void VXScriptByteCodeGenerator::write_else() {
	append_opcode(VXScriptFunction::OPCODE_JUMP); // The then-block jumps over the else-block.
	const int else_jmp_addr = opcodes.size();
	append(0);
	patch_jump(take_back(if_jmp_addrs));
	if_jmp_addrs.push_back(else_jmp_addr);
}

void VXScriptByteCodeGenerator::write_endif() {
	patch_jump(take_back(if_jmp_addrs));
}

void VXScriptByteCodeGenerator::write_jump_if_shared(const Address &p_value) {
	append_opcode(VXScriptFunction::OPCODE_JUMP_IF_SHARED);
	append(p_value);
	if_jmp_addrs.push_back(opcodes.size());
	append(0);
}

void VXScriptByteCodeGenerator::write_end_jump_if_shared() {
	patch_jump(take_back(if_jmp_addrs));
}

// --- for ------------------------------------------------------------------------------------

// Begin opcode for a container type; the iterate opcode is begin + 22. The
// order follows the instruction set, not the Variant type numbers.
static int iterate_begin_opcode(const VXScriptDataType &p_container_type, bool p_is_range) {
	if (p_is_range) {
		return VXScriptFunction::OPCODE_ITERATE_BEGIN_RANGE;
	}
	switch (p_container_type.kind) {
		case VXScriptDataType::BUILTIN:
			break;
		case VXScriptDataType::NATIVE:
		case VXScriptDataType::SCRIPT:
		case VXScriptDataType::CLASS:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_OBJECT;
		default:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN;
	}
	switch (p_container_type.builtin_type) {
		case Variant::INT:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_INT;
		case Variant::FLOAT:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_FLOAT;
		case Variant::VECTOR2:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_VECTOR2;
		case Variant::VECTOR2I:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_VECTOR2I;
		case Variant::VECTOR3:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_VECTOR3;
		case Variant::VECTOR3I:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_VECTOR3I;
		case Variant::STRING:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_STRING;
		case Variant::DICTIONARY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_DICTIONARY;
		case Variant::ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_ARRAY;
		case Variant::PACKED_BYTE_ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_PACKED_BYTE_ARRAY;
		case Variant::PACKED_INT32_ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_PACKED_INT32_ARRAY;
		case Variant::PACKED_INT64_ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_PACKED_INT64_ARRAY;
		case Variant::PACKED_FLOAT32_ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_PACKED_FLOAT32_ARRAY;
		case Variant::PACKED_FLOAT64_ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_PACKED_FLOAT64_ARRAY;
		case Variant::PACKED_STRING_ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_PACKED_STRING_ARRAY;
		case Variant::PACKED_VECTOR2_ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_PACKED_VECTOR2_ARRAY;
		case Variant::PACKED_VECTOR3_ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_PACKED_VECTOR3_ARRAY;
		case Variant::PACKED_COLOR_ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_PACKED_COLOR_ARRAY;
		case Variant::PACKED_VECTOR4_ARRAY:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN_PACKED_VECTOR4_ARRAY;
		default:
			return VXScriptFunction::OPCODE_ITERATE_BEGIN;
	}
}

void VXScriptByteCodeGenerator::start_for(const VXScriptDataType &p_iterator_type, const VXScriptDataType &p_list_type, bool p_is_range) {
	Address counter(Address::LOCAL_VARIABLE, add_local("@counter_pos", p_iterator_type), p_iterator_type);
	for_counter_variables.push_back(counter);

	if (p_is_range) {
		VXScriptDataType int_type;
		int_type.kind = VXScriptDataType::BUILTIN;
		int_type.builtin_type = Variant::INT;
		for_range_from_variables.push_back(Address(Address::LOCAL_VARIABLE, add_local("@range_from", int_type), int_type));
		for_range_to_variables.push_back(Address(Address::LOCAL_VARIABLE, add_local("@range_to", int_type), int_type));
		for_range_step_variables.push_back(Address(Address::LOCAL_VARIABLE, add_local("@range_step", int_type), int_type));
	} else {
		for_container_variables.push_back(Address(Address::LOCAL_VARIABLE, add_local("@container_pos", p_list_type), p_list_type));
	}
}

void VXScriptByteCodeGenerator::write_for_list_assignment(const Address &p_list) {
	const Address &container = for_container_variables.back()->get();
	append_opcode(VXScriptFunction::OPCODE_ASSIGN);
	append(container);
	append(p_list);
}

void VXScriptByteCodeGenerator::write_for_range_assignment(const Address &p_from, const Address &p_to, const Address &p_step) {
	const Address *targets[3] = { &for_range_from_variables.back()->get(), &for_range_to_variables.back()->get(), &for_range_step_variables.back()->get() };
	const Address *values[3] = { &p_from, &p_to, &p_step };
	for (int i = 0; i < 3; i++) {
		if (VXScriptDataTypeOps::equal(targets[i]->type, values[i]->type)) {
			write_assign(*targets[i], *values[i]);
		} else {
			write_assign_with_conversion(*targets[i], *values[i]);
		}
	}
}

void VXScriptByteCodeGenerator::write_for(const Address &p_variable, bool p_use_conversion, bool p_is_range) {
	const Address counter = for_counter_variables.back()->get();
	Address container;
	Address range_from;
	Address range_to;
	Address range_step;
	if (p_is_range) {
		range_from = for_range_from_variables.back()->get();
		range_to = for_range_to_variables.back()->get();
		range_step = for_range_step_variables.back()->get();
	} else {
		container = for_container_variables.back()->get();
	}

	current_breaks_to_patch.push_back(List<int>());

	const int begin_opcode = iterate_begin_opcode(container.type, p_is_range);
	const int iterate_opcode = begin_opcode + (VXScriptFunction::OPCODE_ITERATE - VXScriptFunction::OPCODE_ITERATE_BEGIN);

	Address temp;
	if (p_use_conversion) {
		temp = Address(Address::LOCAL_VARIABLE, add_local("@iterator_temp", VXScriptDataType()));
	}
	const Address &iterator = p_use_conversion ? temp : p_variable;

	// Begin: set the counter up and take the first element, or leave.
	append_opcode(begin_opcode);
	append(counter);
	if (p_is_range) {
		append(range_from);
		append(range_to);
		append(range_step);
	} else {
		append(container);
	}
	append(iterator);
	for_jmp_addrs.push_back(opcodes.size());
	append(0); // Exit, patched by write_endfor.

	// The first pass skips the iterate instruction and enters the body.
	append_opcode(VXScriptFunction::OPCODE_JUMP);
	append(opcodes.size() + (p_is_range ? 7 : 6));

	// Iterate: where continue and the end of each pass go.
	continue_addrs.push_back(opcodes.size());
	append_opcode(iterate_opcode);
	append(counter);
	if (p_is_range) {
		append(range_to);
		append(range_step);
	} else {
		append(container);
	}
	append(iterator);
	for_jmp_addrs.push_back(opcodes.size());
	append(0);

	if (p_use_conversion) {
		write_assign_with_conversion(p_variable, temp);
		if (VXScriptDataTypeOps::can_contain_object(p_variable.type)) {
			clear_address(temp); // The copy must not keep the object alive.
		}
	}
}

void VXScriptByteCodeGenerator::write_endfor(bool p_is_range) {
	append_opcode(VXScriptFunction::OPCODE_JUMP);
	append(take_back(continue_addrs));

	// The iterate exit, then the begin exit.
	patch_jump(take_back(for_jmp_addrs));
	patch_jump(take_back(for_jmp_addrs));

	for (const int break_address : current_breaks_to_patch.back()->get()) {
		patch_jump(break_address);
	}
	current_breaks_to_patch.pop_back();

	for_counter_variables.pop_back();
	if (p_is_range) {
		for_range_from_variables.pop_back();
		for_range_to_variables.pop_back();
		for_range_step_variables.pop_back();
	} else {
		for_container_variables.pop_back();
	}
}

// --- while, break, continue ------------------------------------------------------------

void VXScriptByteCodeGenerator::start_while_condition() {
	current_breaks_to_patch.push_back(List<int>());
	continue_addrs.push_back(opcodes.size());
}

void VXScriptByteCodeGenerator::write_while(const Address &p_condition) {
	append_opcode(VXScriptFunction::OPCODE_JUMP_IF_NOT);
	append(p_condition);
	while_jmp_addrs.push_back(opcodes.size());
	append(0); // End of loop.
}

void VXScriptByteCodeGenerator::write_endwhile() {
	append_opcode(VXScriptFunction::OPCODE_JUMP);
	append(take_back(continue_addrs)); // Back to the condition.
	patch_jump(take_back(while_jmp_addrs));
	for (const int break_address : current_breaks_to_patch.back()->get()) {
		patch_jump(break_address);
	}
	current_breaks_to_patch.pop_back();
}

void VXScriptByteCodeGenerator::write_break() {
	append_opcode(VXScriptFunction::OPCODE_JUMP);
	current_breaks_to_patch.back()->get().push_back(opcodes.size());
	append(0);
}

void VXScriptByteCodeGenerator::write_continue() {
	append_opcode(VXScriptFunction::OPCODE_JUMP);
	append(continue_addrs.back()->get());
}

// --- Returns, assertions, breakpoints, lines ----------------------------------------------

void VXScriptByteCodeGenerator::write_return(const Address &p_return_value, bool p_use_return_conversion) {
	if (!p_use_return_conversion) {
		append_opcode(VXScriptFunction::OPCODE_RETURN);
		append(p_return_value);
		return;
	}
	const VXScriptDataType &type = function->return_type;
	switch (type.kind) {
		case VXScriptDataType::BUILTIN: {
			if (type.builtin_type == Variant::ARRAY && type.has_container_element_type(0)) {
				const VXScriptDataType element_type = type.get_container_element_type(0);
				append_opcode(VXScriptFunction::OPCODE_RETURN_TYPED_ARRAY);
				append(p_return_value);
				append_element_script(element_type);
				append_element_type_and_class(element_type);
			} else if (type.builtin_type == Variant::DICTIONARY && type.has_container_element_types()) {
				const VXScriptDataType key_type = type.get_container_element_type_or_variant(0);
				const VXScriptDataType value_type = type.get_container_element_type_or_variant(1);
				append_opcode(VXScriptFunction::OPCODE_RETURN_TYPED_DICTIONARY);
				append(p_return_value);
				append_element_script(key_type);
				append_element_script(value_type);
				append_element_type_and_class(key_type);
				append_element_type_and_class(value_type);
			} else {
				append_opcode(VXScriptFunction::OPCODE_RETURN_TYPED_BUILTIN);
				append(p_return_value);
				append(type.builtin_type);
			}
		} break;
		case VXScriptDataType::NATIVE: {
			const Address class_constant = get_native_class_constant(type.native_class);
			append_opcode(VXScriptFunction::OPCODE_RETURN_TYPED_NATIVE);
			append(p_return_value);
			append(class_constant);
		} break;
		case VXScriptDataType::SCRIPT:
		case VXScriptDataType::CLASS: {
			const Variant script = type.script_type ? Variant(type.script_type) : Variant();
			const Address script_constant(Address::CONSTANT, add_or_get_constant(script));
			append_opcode(VXScriptFunction::OPCODE_RETURN_TYPED_SCRIPT);
			append(p_return_value);
			append(script_constant);
		} break;
		default: {
			ERR_PRINT("Compiler bug: Unresolved return.");
			append_opcode(VXScriptFunction::OPCODE_RETURN);
			append(p_return_value);
		}
	}
}

void VXScriptByteCodeGenerator::write_assert(const Address &p_test, const Address &p_message) {
	append_opcode(VXScriptFunction::OPCODE_ASSERT);
	append(p_test);
	append(p_message);
}

void VXScriptByteCodeGenerator::write_breakpoint() {
	append_opcode(VXScriptFunction::OPCODE_BREAKPOINT);
}

void VXScriptByteCodeGenerator::write_newline(int p_line) {
	if (track_call_stacks()) {
		// Line markers cost a dispatch each: written only while call stacks
		// are tracked.
		append_opcode(VXScriptFunction::OPCODE_LINE);
		append(p_line);
		current_line = p_line;
	}
}
