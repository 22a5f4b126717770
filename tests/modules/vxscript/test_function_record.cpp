// The compiled function record: the instruction table built from the one
// opcode list, the index accessors, the debugger's locals and tear-down.

#include "modules/vxscript/vxscript_function.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

using F = VXScriptFunction;

TEST(VXScriptOpcodes, NumbersAndLengthsOfTheList) {
	struct Row {
		int opcode;
		const char *name;
		int length; // Without the N addresses for variable-length forms.
		bool variable;
	};
	const Row rows[] = {
		{ F::OPCODE_OPERATOR, "OPCODE_OPERATOR", 9, false },
		{ F::OPCODE_TYPE_TEST_DICTIONARY, "OPCODE_TYPE_TEST_DICTIONARY", 9, false },
		{ F::OPCODE_CAST_TO_SCRIPT, "OPCODE_CAST_TO_SCRIPT", 4, false },
		{ F::OPCODE_CONSTRUCT, "OPCODE_CONSTRUCT", 4, true },
		{ F::OPCODE_CONSTRUCT_ARRAY, "OPCODE_CONSTRUCT_ARRAY", 3, true },
		{ F::OPCODE_CONSTRUCT_TYPED_DICTIONARY, "OPCODE_CONSTRUCT_TYPED_DICTIONARY", 7, true },
		{ F::OPCODE_CALL_BUILTIN_STATIC, "OPCODE_CALL_BUILTIN_STATIC", 5, true },
		{ F::OPCODE_AWAIT, "OPCODE_AWAIT", 2, false },
		{ F::OPCODE_CREATE_SELF_LAMBDA, "OPCODE_CREATE_SELF_LAMBDA", 4, true },
		{ F::OPCODE_JUMP_TO_DEF_ARGUMENT, "OPCODE_JUMP_TO_DEF_ARGUMENT", 1, false },
		{ F::OPCODE_RETURN_TYPED_DICTIONARY, "OPCODE_RETURN_TYPED_DICTIONARY", 8, false },
		{ F::OPCODE_ITERATE_BEGIN_PACKED_VECTOR4_ARRAY, "OPCODE_ITERATE_BEGIN_PACKED_VECTOR4_ARRAY", 5, false },
		{ F::OPCODE_ITERATE_BEGIN_RANGE, "OPCODE_ITERATE_BEGIN_RANGE", 7, false },
		{ F::OPCODE_ITERATE_RANGE, "OPCODE_ITERATE_RANGE", 6, false },
		{ F::OPCODE_TYPE_ADJUST_OBJECT, "OPCODE_TYPE_ADJUST_OBJECT", 2, false },
		{ F::OPCODE_ASSERT, "OPCODE_ASSERT", 3, false },
		{ F::OPCODE_END, "OPCODE_END", 1, false },
	};
	const int numbers[] = { 0, 4, 32, 33, 35, 38, 49, 55, 58, 62, 67, 89, 91, 113, 139, 154, 157 };
	int i = 0;
	for (const Row &row : rows) {
		SCOPED_TRACE(row.name);
		EXPECT_EQ(row.opcode, numbers[i++]);
		EXPECT_STREQ(F::get_opcode_name(row.opcode), row.name);
		EXPECT_EQ(F::is_variable_length_opcode(row.opcode), row.variable);
		const int32_t code[2] = { row.opcode, 3 };
		EXPECT_EQ(F::get_instruction_length(code, 0), row.length + (row.variable ? 3 : 0));
	}
	// The type-adjust family is the type number past STORE_NAMED_GLOBAL.
	EXPECT_EQ(int(F::OPCODE_TYPE_ADJUST_BOOL) + Variant::PACKED_VECTOR4_ARRAY - Variant::BOOL, int(F::OPCODE_TYPE_ADJUST_PACKED_VECTOR4_ARRAY));
	EXPECT_EQ(int(F::OPCODE_STORE_NAMED_GLOBAL) + Variant::INT, int(F::OPCODE_TYPE_ADJUST_INT));
}

TEST(VXScriptOpcodes, AddressEncoding) {
	EXPECT_EQ(F::make_address(F::ADDR_TYPE_CONSTANT, 5), (1 << 24) | 5);
	EXPECT_EQ(F::make_address(F::ADDR_TYPE_MEMBER, 0xFFFFFF), (2 << 24) | 0xFFFFFF);
	EXPECT_EQ(int(F::ADDR_SELF), 0);
	EXPECT_EQ(int(F::ADDR_CLASS), 1);
	EXPECT_EQ(int(F::ADDR_NIL), 2);
}

TEST(VXScriptFunctionRecord, IndexAccessorsReportOutOfRange) {
	F function;
	function.constants.push_back(Variant(int64_t(7)));
	function.constants.push_back(Variant("last"));
	function.global_names.push_back(StringName("name"));
	EXPECT_EQ(String(function.get_constant(1)), String("last"));
	EXPECT_EQ(function.get_global_name(0), StringName("name"));
	for (int bad : { -1, 2 }) {
		ErrorCapture capture;
		EXPECT_EQ(String(function.get_constant(bad)), String("<errconst>"));
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last().function, "get_constant");
	}
	ErrorCapture capture;
	EXPECT_EQ(function.get_global_name(1), StringName("<errgname>"));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_NE(capture.last().error.find("global_names.size()"), std::string::npos);
}

TEST(VXScriptFunctionRecord, StackMemberStateFollowsScopes) {
	F function;
	auto add = [&](int line, int pos, bool added, const char *name) {
		F::StackDebug sd;
		sd.line = line;
		sd.pos = pos;
		sd.added = added;
		sd.identifier = StringName(name);
		function.stack_debug.push_back(sd);
	};
	add(2, 3, true, "a");
	add(3, 4, true, "b");
	add(4, 5, true, "a"); // Shadows a in an inner scope.
	add(6, 5, false, "a");
	add(7, 4, false, "b");
	add(8, 6, true, "b"); // Declared again: now behind a.
	auto state = [&](int line) {
		List<Pair<StringName, int>> out;
		function.debug_get_stack_member_state(line, &out);
		std::string text;
		for (const Pair<StringName, int> &p : out) {
			text += String(p.first).utf8().get_data() + std::string(":") + std::to_string(p.second) + " ";
		}
		return text;
	};
	EXPECT_EQ(state(2), ""); // A record at the line itself is not applied.
	EXPECT_EQ(state(3), "a:3 ");
	EXPECT_EQ(state(5), "a:5 b:4 ");
	EXPECT_EQ(state(7), "a:3 b:4 ");
	EXPECT_EQ(state(9), "a:3 b:6 ");

	add(9, 7, false, "zz"); // Leaves a name never declared: skipped, reported.
	ErrorCapture capture;
	EXPECT_EQ(state(10), "a:3 b:6 ");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_NE(capture.last().error.find("!sdmap.has(sd.identifier)"), std::string::npos);
}

TEST(VXScriptFunctionRecord, DestructorLeavesOnlyItsOwnEntry) {
	VXScriptClassRuntime script;
	F *old_function = memnew(F);
	old_function->name = "update";
	old_function->script = &script;
	F *new_function = memnew(F);
	new_function->name = "update";
	new_function->script = &script;
	script.member_functions.insert("update", new_function);
	// A stale record of the same name (an earlier compile) must not take the
	// live function out of the table.
	memdelete(old_function);
	ASSERT_TRUE(script.member_functions.has("update"));
	EXPECT_EQ(script.member_functions["update"], new_function);
	const uint32_t epoch = script.reload_epoch;
	memdelete(new_function);
	EXPECT_FALSE(script.member_functions.has("update"));
	EXPECT_NE(script.reload_epoch, epoch);
}

TEST(VXScriptFunctionRecord, DestructorFreesNestedLambdas) {
	VXScriptClassRuntime script;
	F *outer = memnew(F);
	outer->script = &script;
	F *lambda = memnew(F);
	lambda->script = &script;
	F *inner = memnew(F);
	inner->script = &script;
	lambda->lambdas.push_back(inner);
	outer->lambdas.push_back(lambda);
	memdelete(outer); // The leak checker of the sanitized build catches a miss.
	SUCCEED();
}

TEST(VXScriptFunctionRecord, ValidateFindsBadAddressesAndTargets) {
	struct Case {
		std::vector<int32_t> code;
		bool valid;
	};
	const int32_t stack1 = F::make_address(F::ADDR_TYPE_STACK, 1);
	const Case cases[] = {
		{ { F::OPCODE_ASSIGN, stack1, F::ADDR_NIL, F::OPCODE_END }, true },
		{ { F::OPCODE_ASSIGN, F::make_address(F::ADDR_TYPE_STACK, 9), F::ADDR_NIL, F::OPCODE_END }, false }, // Slot past the frame.
		{ { F::OPCODE_ASSIGN, F::make_address(F::ADDR_TYPE_CONSTANT, 0), F::ADDR_NIL, F::OPCODE_END }, false }, // No constants.
		{ { F::OPCODE_JUMP, 40, F::OPCODE_END }, false }, // Target outside the code.
		{ { F::OPCODE_JUMP_IF, stack1 }, false }, // Truncated instruction.
		{ { F::OPCODE_CONSTRUCT_ARRAY, 1, stack1, 0, F::OPCODE_END }, true },
		{ { F::OPCODE_CONSTRUCT_ARRAY, 2, stack1, stack1, 1, F::OPCODE_END }, false }, // N above the argument table.
		{ { 200 }, false }, // Not an opcode.
	};
	for (const Case &c : cases) {
		F function;
		for (int32_t word : c.code) {
			function.code.push_back(word);
		}
		function.stack_size = 4;
		function.instruction_args_size = 1;
		function.update_table_pointers();
		ErrorCapture capture;
		EXPECT_EQ(function._validate(), c.valid) << function.code.size();
		EXPECT_EQ(capture.empty(), c.valid);
	}
}
