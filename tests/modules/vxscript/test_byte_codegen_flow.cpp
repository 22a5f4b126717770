// Word layouts of and/or, the ternary, if/else, loops with break and
// continue, typed returns and line markers; every jump must land where the
// construct says.

#include "codegen_test_util.h"

#include "modules/vxscript/vxscript_language.h"
#include "test_support/error_capture.h"

TEST_F(CodegenTest, AndEndsWithTrueJumpFalse) {
	const CGAddress a = local("a");
	const CGAddress b = local("b");
	const CGAddress t = local("t");
	gen->write_and_left_operand(a);
	gen->write_and_right_operand(b);
	const int p = code_size();
	ASSERT_EQ(p, 6);
	gen->write_end_and(t);
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_JUMP_IF_NOT, 3, p + 4, FN::OPCODE_JUMP_IF_NOT, 4, p + 4, FN::OPCODE_ASSIGN_TRUE, 5, FN::OPCODE_JUMP, p + 6, FN::OPCODE_ASSIGN_FALSE, 5 }));
}

TEST_F(CodegenTest, OrIsTheMirrorOfAnd) {
	const CGAddress a = local("a");
	const CGAddress b = local("b");
	const CGAddress t = local("t");
	gen->write_or_left_operand(a);
	gen->write_or_right_operand(b);
	gen->write_end_or(t);
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_JUMP_IF, 3, 10, FN::OPCODE_JUMP_IF, 4, 10, FN::OPCODE_ASSIGN_FALSE, 5, FN::OPCODE_JUMP, 12, FN::OPCODE_ASSIGN_TRUE, 5 }));
}

TEST_F(CodegenTest, TernaryAssignsEitherBranchToOneResult) {
	const CGAddress c = local("c");
	const CGAddress x = local("x");
	const CGAddress y = local("y");
	const CGAddress r = local("r");
	gen->start_ternary(r);
	gen->write_ternary_condition(c);
	gen->write_ternary_true_expr(x);
	gen->write_ternary_false_expr(y);
	gen->end_ternary();
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_JUMP_IF_NOT, 3, 8, FN::OPCODE_ASSIGN, 6, 4, FN::OPCODE_JUMP, 11, FN::OPCODE_ASSIGN, 6, 5 }));
}

TEST_F(CodegenTest, IfWithoutAndWithElse) {
	const CGAddress c = local("c");
	const CGAddress v = local("v");
	gen->write_if(c);
	gen->write_assign_true(v);
	gen->write_endif();
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_JUMP_IF_NOT, 3, 5, FN::OPCODE_ASSIGN_TRUE, 4 }));
	const int start = code_size();
	gen->write_if(c);
	gen->write_assign_true(v);
	gen->write_else();
	gen->write_assign_false(v);
	gen->write_endif();
	const int s = start;
	EXPECT_EQ(words_from(start), std::vector<int>({ FN::OPCODE_JUMP_IF_NOT, 3, s + 7, FN::OPCODE_ASSIGN_TRUE, 4, FN::OPCODE_JUMP, s + 9, FN::OPCODE_ASSIGN_FALSE, 4 }));
}

TEST_F(CodegenTest, SharedValueGuardSkipsToItsEnd) {
	const CGAddress v = local("v");
	gen->write_jump_if_shared(v);
	gen->write_assign_null(v);
	gen->write_end_jump_if_shared();
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_JUMP_IF_SHARED, 3, 5, FN::OPCODE_ASSIGN_NULL, 3 }));
}

TEST_F(CodegenTest, WhileWithBreakAndContinue) {
	const CGAddress c = local("c");
	gen->start_while_condition();
	gen->write_while(c);
	gen->write_continue();
	gen->write_break();
	gen->write_endwhile();
	gen->write_breakpoint();
	// continue goes back to the condition (0); break and the condition's
	// exit land after the back jump (9).
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_JUMP_IF_NOT, 3, 9, FN::OPCODE_JUMP, 0, FN::OPCODE_JUMP, 9, FN::OPCODE_JUMP, 0, FN::OPCODE_BREAKPOINT }));
}

TEST_F(CodegenTest, BreakInANestedLoopLeavesOnlyTheInnerOne) {
	const CGAddress c = local("c");
	gen->start_while_condition(); // Outer, condition at 0.
	gen->write_while(c); // 0..2
	gen->start_while_condition(); // Inner, condition at 3.
	gen->write_while(c); // 3..5
	gen->write_break(); // 6..7
	gen->write_endwhile(); // 8..9, inner exits land at 10.
	gen->write_endwhile(); // 10..11, outer exit lands at 12.
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_JUMP_IF_NOT, 3, 12, FN::OPCODE_JUMP_IF_NOT, 3, 10, FN::OPCODE_JUMP, 10, FN::OPCODE_JUMP, 3, FN::OPCODE_JUMP, 0 }));
}

TEST_F(CodegenTest, ForOverAListEntersTheBodyPastTheIterateInstruction) {
	gen->start_block();
	const CGAddress v = local("v");
	gen->start_for(VXScriptDataType(), builtin_type(Variant::PACKED_STRING_ARRAY), false); // counter 4, container 5
	gen->write_for_list_assignment(CGAddress(CGAddress::CONSTANT, 0));
	gen->write_for(v, false, false);
	const int body = code_size();
	gen->write_continue();
	gen->write_assign_null(v);
	gen->write_endfor(false);
	gen->end_block();
	const std::vector<int> code = words_from();
	EXPECT_EQ(code, std::vector<int>({
							FN::OPCODE_ASSIGN, 5, constant_word(0),
							FN::OPCODE_ITERATE_BEGIN_PACKED_STRING_ARRAY, 4, 5, 3, 21, // 3..7
							FN::OPCODE_JUMP, 15, // 8..9: over the iterate instruction
							FN::OPCODE_ITERATE_PACKED_STRING_ARRAY, 4, 5, 3, 21, // 10..14
							FN::OPCODE_JUMP, 10, // continue
							FN::OPCODE_ASSIGN_NULL, 3,
							FN::OPCODE_JUMP, 10, // 19..20: next pass
					}));
	EXPECT_EQ(body, 15);
	EXPECT_EQ(FN::OPCODE_ITERATE_BEGIN_PACKED_STRING_ARRAY, 85);
	EXPECT_EQ(FN::OPCODE_ITERATE_PACKED_STRING_ARRAY, 107);
}

TEST_F(CodegenTest, ForOverARangeUsesTheSixWordIterate) {
	const CGAddress v = local("v", builtin_type(Variant::INT)); // 3
	const VXScriptDataType int_type = builtin_type(Variant::INT);
	gen->start_for(int_type, int_type, true); // counter 4, from 5, to 6, step 7
	gen->write_for_range_assignment(CGAddress(CGAddress::CONSTANT, 0, int_type), CGAddress(CGAddress::CONSTANT, 1, int_type), CGAddress(CGAddress::CONSTANT, 2, int_type));
	const int begin = code_size();
	gen->write_for(v, false, true);
	const int body = code_size();
	gen->write_endfor(true);
	const std::vector<int> code = words_from(begin);
	const int b = begin;
	EXPECT_EQ(code, std::vector<int>({
							FN::OPCODE_ITERATE_BEGIN_RANGE, 4, 5, 6, 7, 3, b + 17,
							FN::OPCODE_JUMP, b + 15,
							FN::OPCODE_ITERATE_RANGE, 4, 6, 7, 3, b + 17,
							FN::OPCODE_JUMP, b + 9,
					}));
	EXPECT_EQ(body, b + 15);
	// Bounds typed int like their hidden locals: plain assignments.
	EXPECT_EQ(gen->get_code()[0], FN::OPCODE_ASSIGN);
}

TEST_F(CodegenTest, ForOpcodesFollowTheContainerType) {
	struct Case {
		VXScriptDataType type;
		int begin;
	} cases[] = {
		{ VXScriptDataType(), 70 },
		{ builtin_type(Variant::INT), 71 },
		{ builtin_type(Variant::STRING), 77 },
		{ builtin_type(Variant::DICTIONARY), 78 },
		{ builtin_type(Variant::ARRAY), 79 },
		{ builtin_type(Variant::PACKED_VECTOR4_ARRAY), 89 },
		{ builtin_type(Variant::TRANSFORM3D), 70 },
		{ native_type("Node"), 90 },
	};
	for (const Case &c : cases) {
		VXScriptByteCodeGenerator g;
		g.write_start(nullptr, StringName("f"), false, Variant(), VXScriptDataType());
		const CGAddress v(CGAddress::LOCAL_VARIABLE, g.add_local(StringName("v"), VXScriptDataType()));
		g.start_for(VXScriptDataType(), c.type, false);
		g.write_for(v, false, false);
		g.write_endfor(false);
		EXPECT_EQ(g.get_code()[0], c.begin);
		EXPECT_EQ(g.get_code()[7], c.begin + 22);
	}
}

TEST_F(CodegenTest, ForWithConversionAssignsThroughTheIteratorCopy) {
	const CGAddress v = local("v", native_type("Node")); // 3
	gen->start_for(VXScriptDataType(), VXScriptDataType(), false); // counter 4, container 5
	ErrorCapture errors; // No language here, so no class object to check against.
	gen->write_for(v, true, false); // @iterator_temp 6
	const std::vector<int> code = words_from();
	ASSERT_GE(code.size(), 18u);
	EXPECT_EQ(code[3], 6); // The begin instruction fills the copy...
	EXPECT_EQ(code[6], 12); // ...the first pass lands on the conversion...
	EXPECT_EQ(code[12], FN::OPCODE_ASSIGN_TYPED_NATIVE); // ...which converts into v.
	EXPECT_EQ(code[13], 3);
	EXPECT_EQ(code[14], 6);
	// An object-holding variable: the copy is nulled right after.
	EXPECT_EQ(code[16], FN::OPCODE_ASSIGN_NULL);
	EXPECT_EQ(code[17], 6);
}

TEST_F(CodegenTest, TypedReturns) {
	VXScriptByteCodeGenerator g;
	g.write_start(nullptr, StringName("f"), false, Variant(), builtin_type(Variant::FLOAT));
	const CGAddress v(CGAddress::LOCAL_VARIABLE, g.add_local(StringName("v"), VXScriptDataType()));
	g.write_return(v, true);
	g.write_return(v, false);
	EXPECT_EQ(std::vector<int>(g.get_code().ptr(), g.get_code().ptr() + g.get_code().size()), std::vector<int>({ FN::OPCODE_RETURN_TYPED_BUILTIN, 3, Variant::FLOAT, FN::OPCODE_RETURN, 3 }));

	ErrorCapture errors;
	gen->write_return(CGAddress(CGAddress::NIL), true); // The fixture's function has no return type.
	EXPECT_TRUE(errors.contains("Compiler bug: Unresolved return."));
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_RETURN, 2 }));
}

TEST_F(CodegenTest, AssertCarriesTestAndMessage) {
	gen->write_assert(local("c"), constant(String("boom")));
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_ASSERT, 3, constant_word(0) }));
}

TEST_F(CodegenTest, LineMarkersOnlyWhileCallStacksAreTracked) {
	gen->write_newline(4);
	EXPECT_EQ(code_size(), 0);

	initialize_language_classes();
	VXScriptLanguage *language = memnew(VXScriptLanguage);
	ASSERT_EQ(VXScriptLanguage::get_singleton(), language);
	language->set_settings(VXScriptLanguage::MAX_CALL_STACK_DEFAULT, true, false);
	gen->write_newline(7);
	memdelete(language);
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_LINE, 7 }));
}

TEST_F(CodegenTest, LocalScopesAreRecordedWhileLocalsAreTracked) {
	initialize_language_classes();
	VXScriptLanguage *language = memnew(VXScriptLanguage);
	language->set_settings(VXScriptLanguage::MAX_CALL_STACK_DEFAULT, true, true);
	gen->write_newline(2);
	gen->start_block();
	local("x");
	gen->write_newline(3);
	gen->end_block();
	fn = gen->write_end();
	memdelete(language);
	ASSERT_NE(fn, nullptr);
	ASSERT_EQ(fn->stack_debug.size(), 2);
	EXPECT_EQ(fn->stack_debug.front()->get().identifier, StringName("x"));
	EXPECT_TRUE(fn->stack_debug.front()->get().added);
	EXPECT_EQ(fn->stack_debug.front()->get().line, 2);
	EXPECT_EQ(fn->stack_debug.front()->get().pos, 3);
	EXPECT_FALSE(fn->stack_debug.back()->get().added);
	EXPECT_EQ(fn->stack_debug.back()->get().line, 3);
}
