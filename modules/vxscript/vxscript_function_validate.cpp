// The record's invariants, checked by tests: the interpreter trusts the
// code completely, so a generator fault shows up here instead of as a crash.

#include "modules/vxscript/vxscript_function.h"

#include "core/error/error_macros.h"

namespace {

// Which operand words of a fixed-length instruction are addresses, and
// which is a jump target, as bit masks over the operand positions (bit i =
// the word at ip + 1 + i).
struct OperandShape {
	uint32_t addresses = 0;
	uint32_t targets = 0;
};

OperandShape shape_of(int p_opcode) {
	using F = VXScriptFunction;
	if (p_opcode >= F::OPCODE_TYPE_ADJUST_BOOL && p_opcode <= F::OPCODE_TYPE_ADJUST_PACKED_VECTOR4_ARRAY) {
		return { 0b1, 0 };
	}
	if ((p_opcode >= F::OPCODE_ITERATE_BEGIN && p_opcode < F::OPCODE_ITERATE_BEGIN_RANGE) || (p_opcode >= F::OPCODE_ITERATE && p_opcode < F::OPCODE_ITERATE_RANGE)) {
		return { 0b0111, 0b1000 };
	}
	switch (p_opcode) {
		case F::OPCODE_OPERATOR:
		case F::OPCODE_OPERATOR_VALIDATED:
		case F::OPCODE_SET_KEYED:
		case F::OPCODE_SET_KEYED_VALIDATED:
		case F::OPCODE_SET_INDEXED_VALIDATED:
		case F::OPCODE_GET_KEYED:
		case F::OPCODE_GET_KEYED_VALIDATED:
		case F::OPCODE_GET_INDEXED_VALIDATED:
		case F::OPCODE_TYPE_TEST_ARRAY:
		case F::OPCODE_ASSIGN_TYPED_ARRAY:
			return { 0b111, 0 };
		case F::OPCODE_TYPE_TEST_DICTIONARY:
		case F::OPCODE_ASSIGN_TYPED_DICTIONARY:
			return { 0b1111, 0 };
		case F::OPCODE_TYPE_TEST_SCRIPT:
		case F::OPCODE_ASSIGN_TYPED_NATIVE:
		case F::OPCODE_ASSIGN_TYPED_SCRIPT:
		case F::OPCODE_CAST_TO_NATIVE:
		case F::OPCODE_CAST_TO_SCRIPT:
			return { 0b111, 0 };
		case F::OPCODE_SET_STATIC_VARIABLE:
		case F::OPCODE_GET_STATIC_VARIABLE:
			return { 0b11, 0 };
		case F::OPCODE_TYPE_TEST_BUILTIN:
		case F::OPCODE_TYPE_TEST_NATIVE:
		case F::OPCODE_SET_NAMED:
		case F::OPCODE_SET_NAMED_VALIDATED:
		case F::OPCODE_GET_NAMED:
		case F::OPCODE_GET_NAMED_VALIDATED:
		case F::OPCODE_ASSIGN:
		case F::OPCODE_ASSIGN_TYPED_BUILTIN:
		case F::OPCODE_CAST_TO_BUILTIN:
			return { 0b11, 0 };
		case F::OPCODE_SET_MEMBER:
		case F::OPCODE_GET_MEMBER:
		case F::OPCODE_ASSIGN_NULL:
		case F::OPCODE_ASSIGN_TRUE:
		case F::OPCODE_ASSIGN_FALSE:
		case F::OPCODE_AWAIT:
		case F::OPCODE_AWAIT_RESUME:
		case F::OPCODE_RETURN:
		case F::OPCODE_RETURN_TYPED_BUILTIN:
		case F::OPCODE_STORE_GLOBAL:
		case F::OPCODE_STORE_NAMED_GLOBAL:
			return { 0b1, 0 };
		case F::OPCODE_RETURN_TYPED_ARRAY:
		case F::OPCODE_RETURN_TYPED_NATIVE:
		case F::OPCODE_RETURN_TYPED_SCRIPT:
			return { 0b11, 0 };
		case F::OPCODE_RETURN_TYPED_DICTIONARY:
			return { 0b111, 0 };
		case F::OPCODE_JUMP:
			return { 0, 0b1 };
		case F::OPCODE_JUMP_IF:
		case F::OPCODE_JUMP_IF_NOT:
		case F::OPCODE_JUMP_IF_SHARED:
			return { 0b1, 0b10 };
		case F::OPCODE_ITERATE_BEGIN_RANGE:
			return { 0b11111, 0b100000 };
		case F::OPCODE_ITERATE_RANGE:
			return { 0b1111, 0b10000 };
		default:
			return {};
	}
}

} // namespace

bool VXScriptFunction::_validate() const {
	ERR_FAIL_COND_V(_code_size != code.size(), false);
	ERR_FAIL_COND_V(_constant_count != constants.size(), false);
	ERR_FAIL_COND_V(_global_names_count != global_names.size(), false);
	ERR_FAIL_COND_V(_lambdas_count != lambdas.size(), false);
	ERR_FAIL_COND_V(stack_size < FIXED_ADDRESSES_MAX + argument_count, false);
	ERR_FAIL_COND_V(vararg_index >= stack_size, false);
	for (const int32_t position : default_arguments) {
		ERR_FAIL_INDEX_V(position, code.size(), false);
	}
	for (const Pair<int, Variant::Type> &temporary : temporary_slots) {
		ERR_FAIL_INDEX_V(temporary.first, stack_size, false);
	}

	auto address_ok = [&](int32_t p_address) {
		const int space = int(uint32_t(p_address) >> ADDR_BITS);
		const int index = p_address & ADDR_MASK;
		switch (space) {
			case ADDR_TYPE_STACK:
				return index < stack_size;
			case ADDR_TYPE_CONSTANT:
				return index < constants.size();
			case ADDR_TYPE_MEMBER:
				return true; // The instance's member count is the script's.
			default:
				return false;
		}
	};

	int ip = 0;
	while (ip < code.size()) {
		const int opcode = code[ip];
		ERR_FAIL_INDEX_V(opcode, OPCODE_MAX, false);
		if (is_variable_length_opcode(opcode)) {
			ERR_FAIL_COND_V(ip + 1 >= code.size(), false);
			const int count = code[ip + 1];
			ERR_FAIL_COND_V(count < 0 || count > instruction_args_size, false);
			ERR_FAIL_COND_V(ip + 2 + count > code.size(), false);
			for (int i = 0; i < count; i++) {
				ERR_FAIL_COND_V_MSG(!address_ok(code[ip + 2 + i]), false, vformat("Bad address in %s at %d.", get_opcode_name(opcode), ip));
			}
		} else {
			const OperandShape shape = shape_of(opcode);
			const int length = get_instruction_length(code.ptr(), ip);
			ERR_FAIL_COND_V(ip + length > code.size(), false);
			for (int i = 0; i + 1 < length && i < 32; i++) {
				if (shape.addresses & (1u << i)) {
					ERR_FAIL_COND_V_MSG(!address_ok(code[ip + 1 + i]), false, vformat("Bad address in %s at %d.", get_opcode_name(opcode), ip));
				}
				if (shape.targets & (1u << i)) {
					ERR_FAIL_INDEX_V_MSG(code[ip + 1 + i], code.size(), false, vformat("Bad jump target in %s at %d.", get_opcode_name(opcode), ip));
				}
			}
		}
		ip += get_instruction_length(code.ptr(), ip);
	}
	ERR_FAIL_COND_V(ip != code.size(), false);
	return true;
}
