#pragma once

// Lays out raw instruction words for interpreter tests: each instruction is
// checked against the one opcode list (its length), operands are plain
// words. Not a code generator: tests write the words the generator would.

#include "modules/vxscript/vxscript_function.h"

#include <gtest/gtest.h>

#include <initializer_list>

class VMCode {
public:
	using F = VXScriptFunction;

	explicit VMCode(F &p_function) :
			function(p_function) {}

	// Stack slot, constant and member addresses.
	static int32_t s(int p_slot) { return F::make_address(F::ADDR_TYPE_STACK, p_slot); }
	static int32_t m(int p_member) { return F::make_address(F::ADDR_TYPE_MEMBER, p_member); }
	int32_t c(const Variant &p_value) {
		function.constants.push_back(p_value);
		return F::make_address(F::ADDR_TYPE_CONSTANT, function.constants.size() - 1);
	}
	int32_t name(const StringName &p_name) {
		function.global_names.push_back(p_name);
		return function.global_names.size() - 1;
	}

	// Appends one instruction and returns its position. Fixed-length forms
	// take their operands; variable-length forms take N, the N addresses
	// and the trailing words, exactly as they are laid out.
	int op(int p_opcode, std::initializer_list<int32_t> p_operands = {}) {
		const int at = function.code.size();
		function.code.push_back(p_opcode);
		for (int32_t word : p_operands) {
			function.code.push_back(word);
		}
		EXPECT_EQ(F::get_instruction_length(function.code.ptr(), at), function.code.size() - at) << F::get_opcode_name(p_opcode);
		return at;
	}

	// A generic operator with an empty cache.
	int oper(Variant::Operator p_op, int32_t p_a, int32_t p_b, int32_t p_dst) {
		return op(F::OPCODE_OPERATOR, { p_a, p_b, p_dst, p_op, 0, 0, 0, 0 });
	}

	int here() const { return function.code.size(); }
	// Patches a jump target word written earlier as a placeholder.
	void patch(int p_position, int32_t p_value) { function.code.write[p_position] = p_value; }

	// Fixes the frame size and caches the tables: the record is ready.
	void finish(int p_stack_size) {
		function.stack_size = p_stack_size;
		function.update_table_pointers();
		EXPECT_TRUE(function._validate());
	}

private:
	F &function;
};
