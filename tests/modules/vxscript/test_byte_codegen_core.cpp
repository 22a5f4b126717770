// The generator's frame and tables: constants stored once, temporaries
// pooled by type and placed after the peak of live locals, dirty locals,
// default-argument entry points, and the encoding limits of an operand.

#include "codegen_test_util.h"

#include "test_support/error_capture.h"

#include <cmath>

TEST_F(CodegenTest, EmptyFunctionHasOnlyTheFixedSlotsAndNoTables) {
	EXPECT_EQ(finish(), std::vector<int>({ FN::OPCODE_END }));
	EXPECT_EQ(fn->stack_size, 3);
	EXPECT_EQ(fn->instruction_args_size, 0);
	EXPECT_EQ(fn->_default_arg_count, 0);
	EXPECT_EQ(fn->_default_arg_ptr, nullptr);
	EXPECT_EQ(fn->_constant_count, 0);
	EXPECT_EQ(fn->_constants_ptr, nullptr);
	EXPECT_EQ(fn->_global_names_count, 0);
	EXPECT_EQ(fn->_global_names_ptr, nullptr);
	EXPECT_EQ(fn->_operator_funcs_ptr, nullptr);
	EXPECT_EQ(fn->_methods_count, 0);
	EXPECT_EQ(fn->_methods_ptr, nullptr);
	EXPECT_EQ(fn->_lambdas_ptr, nullptr);
	EXPECT_EQ(fn->temporary_slots.size(), 0);
}

TEST_F(CodegenTest, ConstantsAreStoredOncePerTypeAndExactValue) {
	struct Case {
		Variant a, b;
		bool same;
	} cases[] = {
		{ 7, 7, true },
		{ 1, 1.0, false }, // Two types.
		{ NAN, NAN, true },
		{ 0.0, -0.0, false }, // The sign survives: 1 / -0.0 must stay -inf.
		{ String("x"), String("x"), true },
		{ String("x"), StringName("x"), false },
	};
	for (const Case &c : cases) {
		VXScriptByteCodeGenerator g;
		g.write_start(nullptr, StringName("f"), false, Variant(), VXScriptDataType());
		const uint32_t a = g.add_or_get_constant(c.a);
		const uint32_t b = g.add_or_get_constant(c.b);
		EXPECT_EQ(a == b, c.same) << String(c.a).utf8().get_data() << " / " << String(c.b).utf8().get_data();
		VXScriptFunction *f = g.write_end();
		ASSERT_NE(f, nullptr);
		EXPECT_EQ(f->_constant_count, c.same ? 1 : 2);
		memdelete(f);
	}
}

TEST_F(CodegenTest, NegativeZeroConstantKeepsItsSign) {
	gen->add_or_get_constant(0.0);
	const uint32_t neg = gen->add_or_get_constant(-0.0);
	finish();
	EXPECT_TRUE(std::signbit(double(fn->constants[neg])));
}

TEST_F(CodegenTest, LocalConstantsReachTheFunctionByName) {
	gen->add_local_constant(StringName("K"), 42);
	EXPECT_EQ(gen->add_or_get_constant(42), 0u); // Shared with plain uses.
	finish();
	ASSERT_TRUE(fn->named_values.has(StringName("K")));
	EXPECT_EQ(int(fn->named_values[StringName("K")]), 42);
}

TEST_F(CodegenTest, TemporariesAreReusedFirstReleasedFirstWithinTheirPool) {
	const uint32_t a = gen->add_temporary(builtin_type(Variant::INT));
	const uint32_t b = gen->add_temporary(builtin_type(Variant::INT));
	gen->pop_temporary(); // b
	gen->pop_temporary(); // a
	EXPECT_EQ(gen->add_temporary(builtin_type(Variant::INT)), b);
	EXPECT_EQ(gen->add_temporary(builtin_type(Variant::INT)), a);
	// Another pooled type never takes an int slot.
	EXPECT_NE(gen->add_temporary(builtin_type(Variant::FLOAT)), a);
}

TEST_F(CodegenTest, ReferenceTypesShareTheUntypedPool) {
	const uint32_t obj = gen->add_temporary(native_type("Node"));
	gen->pop_temporary();
	EXPECT_EQ(gen->add_temporary(builtin_type(Variant::ARRAY)), obj);
	gen->pop_temporary();
	EXPECT_EQ(gen->add_temporary(builtin_type(Variant::DICTIONARY)), obj);
	gen->pop_temporary();
	EXPECT_EQ(gen->add_temporary(VXScriptDataType()), obj);
}

TEST_F(CodegenTest, TemporaryPlaceholdersLandAfterThePeakOfLiveLocals) {
	const CGAddress t = temporary(builtin_type(Variant::INT));
	gen->write_assign_true(t); // Written while no local exists yet.
	gen->pop_temporary();
	gen->start_block();
	local("a");
	local("b");
	gen->end_block();
	local("c"); // Reuses a's position: the peak stays 2.
	const CGAddress u = temporary();
	gen->write_assign_null(u);
	gen->pop_temporary();
	const std::vector<int> code = finish();
	// max_locals 2, so temporary 0 sits at 5 and temporary 1 at 6.
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_ASSIGN_TRUE, 5, FN::OPCODE_ASSIGN_NULL, 6, FN::OPCODE_END }));
	EXPECT_EQ(fn->stack_size, 3 + 2 + 2);
	// Only the typed temporary needs its slot prepared.
	ASSERT_EQ(fn->temporary_slots.size(), 1);
	EXPECT_EQ(fn->temporary_slots[0].first, 5);
	EXPECT_EQ(fn->temporary_slots[0].second, Variant::INT);
}

TEST_F(CodegenTest, ObjectTemporariesAreNulledAtTheEndOfTheStatement) {
	const CGAddress obj = temporary(native_type("Node"));
	const CGAddress num = temporary(builtin_type(Variant::INT));
	gen->pop_temporary();
	gen->pop_temporary();
	const int start = code_size();
	gen->clean_temporaries();
	EXPECT_EQ(words_from(start), std::vector<int>({ FN::OPCODE_ASSIGN_NULL, -1 })); // Only the object one.
	(void)obj;
	(void)num;
	gen->clean_temporaries();
	EXPECT_EQ(code_size(), start + 2); // Nothing pending any more.
}

TEST_F(CodegenTest, AReusedSlotThatNowHoldsAnObjectIsNulledToo) {
	// First made for a packed array (no object inside), then reused from the
	// shared untyped pool for an object.
	const uint32_t strings = gen->add_temporary(builtin_type(Variant::PACKED_STRING_ARRAY));
	gen->pop_temporary();
	gen->clean_temporaries();
	EXPECT_EQ(code_size(), 0);
	EXPECT_EQ(gen->add_temporary(native_type("Node")), strings);
	gen->pop_temporary();
	gen->clean_temporaries();
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_ASSIGN_NULL, -1 }));
}

TEST_F(CodegenTest, PoppingWithoutATemporaryIsReported) {
	ErrorCapture errors;
	gen->pop_temporary();
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_NE(errors.last().error.find("used_temporaries.is_empty()"), std::string::npos);
}

TEST_F(CodegenTest, LocalsOfAnEndedBlockAreDirtyUntilCleared) {
	gen->start_block();
	const CGAddress x = local("x", builtin_type(Variant::INT));
	EXPECT_FALSE(gen->is_local_dirty(x));
	gen->end_block();
	const CGAddress y = local("y", builtin_type(Variant::INT));
	EXPECT_EQ(y.address, x.address);
	EXPECT_TRUE(gen->is_local_dirty(y));
	const int start = code_size();
	gen->clear_address(y);
	EXPECT_FALSE(gen->is_local_dirty(y));
	// A typed int is cleared by constructing an empty int.
	const std::vector<int> words = words_from(start);
	ASSERT_GE(words.size(), 1u);
	EXPECT_TRUE(words[0] == FN::OPCODE_CONSTRUCT_VALIDATED || words[0] == FN::OPCODE_CONSTRUCT);

	ErrorCapture errors;
	EXPECT_FALSE(gen->is_local_dirty(CGAddress(CGAddress::MEMBER, 0)));
	EXPECT_TRUE(errors.contains("p_address.mode != Address::LOCAL_VARIABLE"));
}

TEST_F(CodegenTest, ClearAddressPicksTheEmptyValueOfTheType) {
	struct Case {
		VXScriptDataType type;
		int opcode;
	} cases[] = {
		{ VXScriptDataType(), FN::OPCODE_ASSIGN_NULL },
		{ native_type("Node"), FN::OPCODE_ASSIGN_NULL },
		{ builtin_type(Variant::OBJECT), FN::OPCODE_ASSIGN_NULL },
		{ builtin_type(Variant::BOOL), FN::OPCODE_ASSIGN_FALSE },
		{ typed_array(builtin_type(Variant::INT)), FN::OPCODE_CONSTRUCT_TYPED_ARRAY },
		{ builtin_type(Variant::ARRAY), FN::OPCODE_CONSTRUCT_VALIDATED },
		{ builtin_type(Variant::VECTOR2), FN::OPCODE_CONSTRUCT_VALIDATED },
	};
	for (const Case &c : cases) {
		const int start = code_size();
		gen->clear_address(CGAddress(CGAddress::LOCAL_VARIABLE, 3, c.type));
		EXPECT_EQ(words_from(start)[0], c.opcode);
	}
}

TEST_F(CodegenTest, FunctionWithoutOptionalParametersHasNoDefaultEntries) {
	gen->add_parameter(StringName("a"), false, VXScriptDataType());
	gen->start_parameters();
	gen->end_parameters();
	EXPECT_EQ(finish(), std::vector<int>({ FN::OPCODE_END }));
	EXPECT_EQ(fn->argument_count, 1);
	EXPECT_EQ(fn->_default_arg_count, 0);
	EXPECT_EQ(fn->_default_arg_ptr, nullptr);
}

TEST_F(CodegenTest, DefaultArgumentEntriesStartWhereTheMissingOnesAreAssigned) {
	// f(a, b = 10, c = 20)
	gen->add_parameter(StringName("a"), false, VXScriptDataType());
	const CGAddress b(CGAddress::FUNCTION_PARAMETER, gen->add_parameter(StringName("b"), true, VXScriptDataType()));
	const CGAddress c(CGAddress::FUNCTION_PARAMETER, gen->add_parameter(StringName("c"), true, VXScriptDataType()));
	gen->start_parameters();
	gen->write_assign_default_parameter(b, constant(10), false);
	gen->write_assign_default_parameter(c, constant(20), false);
	gen->end_parameters();
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_JUMP_TO_DEF_ARGUMENT, FN::OPCODE_ASSIGN, 4, constant_word(0), FN::OPCODE_ASSIGN, 5, constant_word(1), FN::OPCODE_END }));
	EXPECT_EQ(fn->argument_count, 3);
	ASSERT_EQ(fn->_default_arg_count, 2);
	// Nothing missing: the body; one missing: c's assignment; two: b's.
	EXPECT_EQ(fn->_default_arg_ptr[0], 7);
	EXPECT_EQ(fn->_default_arg_ptr[1], 4);
	EXPECT_EQ(fn->_default_arg_ptr[2], 1);
}

TEST_F(CodegenTest, NamesAndTablesAreIndexedInOrderOfFirstUse) {
	gen->write_get_member(local("a"), StringName("speed"));
	gen->write_get_member(local("b"), StringName("name"));
	gen->write_set_member(local("c"), StringName("speed"));
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_GET_MEMBER, 3, 0, FN::OPCODE_GET_MEMBER, 4, 1, FN::OPCODE_SET_MEMBER, 5, 0, FN::OPCODE_END }));
	ASSERT_EQ(fn->_global_names_count, 2);
	EXPECT_EQ(fn->_global_names_ptr[0], StringName("speed"));
	EXPECT_EQ(fn->_global_names_ptr[1], StringName("name"));
}

TEST_F(CodegenTest, OperandsAreEncodedByArea) {
	gen->write_assign(CGAddress(CGAddress::MEMBER, 5), CGAddress(CGAddress::SELF));
	gen->write_assign(CGAddress(CGAddress::CONSTANT, 2), CGAddress(CGAddress::CLASS));
	gen->write_assign(CGAddress(CGAddress::LOCAL_VARIABLE, 7), CGAddress(CGAddress::NIL));
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_ASSIGN, member_word(5), 0, FN::OPCODE_ASSIGN, constant_word(2), 1, FN::OPCODE_ASSIGN, 7, 2 }));
}

TEST_F(CodegenTest, IndexesBeyondTwentyFourBitsAreACompileError) {
	struct Case {
		CGAddress::AddressMode mode;
		const char *what;
	} cases[] = {
		{ CGAddress::MEMBER, "member variables" },
		{ CGAddress::CONSTANT, "constants" },
		{ CGAddress::LOCAL_VARIABLE, "local variables" },
		{ CGAddress::FUNCTION_PARAMETER, "local variables" },
	};
	for (const Case &c : cases) {
		VXScriptByteCodeGenerator g;
		g.write_start(nullptr, StringName("f"), false, Variant(), VXScriptDataType());
		g.write_assign(CGAddress(CGAddress::LOCAL_VARIABLE, 3), CGAddress(c.mode, 0x1000000));
		// The word must never carry the index into the area bits.
		EXPECT_EQ(g.get_code()[2], 2);
		EXPECT_EQ(g.write_end(), nullptr);
		EXPECT_NE(String(g.get_error()).find(c.what), -1) << String(g.get_error()).utf8().get_data();
	}
	// The largest index still encodes.
	VXScriptByteCodeGenerator g;
	g.write_start(nullptr, StringName("f"), false, Variant(), VXScriptDataType());
	g.write_assign(CGAddress(CGAddress::LOCAL_VARIABLE, 3), CGAddress(CGAddress::MEMBER, 0xFFFFFF));
	VXScriptFunction *f = g.write_end();
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(f->_code_ptr[2], member_word(0xFFFFFF));
	memdelete(f);
}

TEST(VXScriptByteCodeGenerator, UnfinishedFunctionGoesWithTheGenerator) {
	// Under the sanitizers a leak here fails the run.
	VXScriptByteCodeGenerator *g = memnew(VXScriptByteCodeGenerator);
	g->write_start(nullptr, StringName("f"), false, Variant(), VXScriptDataType());
	g->add_local(StringName("x"), VXScriptDataType());
	memdelete(g);
}
