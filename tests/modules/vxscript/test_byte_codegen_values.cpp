// Word layouts of operators, type tests, assignments, access and
// construction, and the choice between validated and generic forms.

#include "codegen_test_util.h"

#include "test_support/error_capture.h"

TEST_F(CodegenTest, DivisionAndModuloOfIntegersStayGeneric) {
	struct Case {
		Variant::Operator op;
		Variant::Type left, right;
		int opcode;
	} cases[] = {
		{ Variant::OP_DIVIDE, Variant::INT, Variant::INT, FN::OPCODE_OPERATOR },
		{ Variant::OP_DIVIDE, Variant::INT, Variant::FLOAT, FN::OPCODE_OPERATOR_VALIDATED },
		{ Variant::OP_MODULE, Variant::INT, Variant::INT, FN::OPCODE_OPERATOR },
		{ Variant::OP_MODULE, Variant::INT, Variant::FLOAT, FN::OPCODE_OPERATOR },
		{ Variant::OP_DIVIDE, Variant::VECTOR2I, Variant::VECTOR2I, FN::OPCODE_OPERATOR },
		{ Variant::OP_DIVIDE, Variant::VECTOR2I, Variant::FLOAT, FN::OPCODE_OPERATOR_VALIDATED },
		{ Variant::OP_DIVIDE, Variant::VECTOR2I, Variant::INT, FN::OPCODE_OPERATOR },
		{ Variant::OP_DIVIDE, Variant::FLOAT, Variant::FLOAT, FN::OPCODE_OPERATOR_VALIDATED },
		{ Variant::OP_ADD, Variant::INT, Variant::INT, FN::OPCODE_OPERATOR_VALIDATED },
		{ Variant::OP_ADD, Variant::NIL, Variant::INT, FN::OPCODE_OPERATOR },
	};
	const CGAddress target = local("t");
	for (const Case &c : cases) {
		const CGAddress l(CGAddress::LOCAL_VARIABLE, 3, c.left == Variant::NIL ? VXScriptDataType() : builtin_type(c.left));
		const CGAddress r(CGAddress::LOCAL_VARIABLE, 3, builtin_type(c.right));
		const int start = code_size();
		gen->write_binary_operator(target, c.op, l, r);
		EXPECT_EQ(words_from(start)[0], c.opcode) << Variant::get_operator_name(c.op).utf8().get_data() << " " << Variant::get_type_name(c.left).utf8().get_data() << " " << Variant::get_type_name(c.right).utf8().get_data();
	}
}

TEST_F(CodegenTest, GenericOperatorReservesFourCacheWords) {
	const CGAddress a = local("a");
	const CGAddress b = local("b");
	gen->write_binary_operator(local("t"), Variant::OP_ADD, a, b);
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_OPERATOR, 3, 4, 5, Variant::OP_ADD, 0, 0, 0, 0 }));
}

TEST_F(CodegenTest, ValidatedOperatorAdjustsATemporaryOfAnotherType) {
	const CGAddress a = local("a", builtin_type(Variant::INT));
	const CGAddress b = local("b", builtin_type(Variant::INT));
	const CGAddress t = temporary(builtin_type(Variant::FLOAT));
	gen->write_binary_operator(t, Variant::OP_ADD, a, b);
	gen->pop_temporary();
	const std::vector<int> code = finish();
	// Temporary 0 sits after the two locals, at 5.
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_TYPE_ADJUST_BOOL + 1, 5, FN::OPCODE_OPERATOR_VALIDATED, 3, 4, 5, 0, FN::OPCODE_END }));
	ASSERT_EQ(fn->_operator_funcs_count, 1);
	EXPECT_EQ(fn->_operator_funcs_ptr[0], Variant::get_validated_operator_evaluator(Variant::OP_ADD, Variant::INT, Variant::INT));
}

TEST_F(CodegenTest, UnaryOperatorOnATypedOperandIsValidated) {
	const CGAddress a = local("a", builtin_type(Variant::INT));
	gen->write_unary_operator(local("t"), Variant::OP_NEGATE, a);
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_OPERATOR_VALIDATED, 3, 2, 4, 0 }));
}

TEST_F(CodegenTest, OperatorWithoutAnEvaluatorFallsBackToTheGenericForm) {
	// No evaluator exists for negating a String: a validated form would put a
	// null pointer in the table.
	ASSERT_EQ(Variant::get_validated_operator_evaluator(Variant::OP_NEGATE, Variant::STRING, Variant::NIL), nullptr);
	const CGAddress s = local("s", builtin_type(Variant::STRING));
	gen->write_unary_operator(local("t"), Variant::OP_NEGATE, s);
	const CGAddress x = local("x", builtin_type(Variant::STRING));
	const CGAddress y = local("y", builtin_type(Variant::BOOL));
	ASSERT_EQ(Variant::get_validated_operator_evaluator(Variant::OP_SUBTRACT, Variant::STRING, Variant::BOOL), nullptr);
	gen->write_binary_operator(local("u"), Variant::OP_SUBTRACT, x, y);
	finish();
	EXPECT_EQ(fn->_code_ptr[0], FN::OPCODE_OPERATOR);
	EXPECT_EQ(fn->_code_ptr[9], FN::OPCODE_OPERATOR);
	EXPECT_EQ(fn->_operator_funcs_count, 0);
}

TEST_F(CodegenTest, TypeAdjustIsOpcode115PlusTheType) {
	const CGAddress t = local("t");
	gen->write_type_adjust(t, Variant::VECTOR4);
	gen->write_type_adjust(t, Variant::VECTOR4I);
	gen->write_type_adjust(t, Variant::NIL);
	gen->write_type_adjust(t, Variant::PACKED_VECTOR4_ARRAY);
	EXPECT_EQ(words_from(), std::vector<int>({ 127, 3, 128, 3, 153, 3 }));
}

TEST_F(CodegenTest, TypeTestsByKind) {
	const CGAddress t = local("t");
	const CGAddress v = local("v");
	gen->write_type_test(t, v, typed_array(builtin_type(Variant::INT)));
	gen->write_type_test(t, v, builtin_type(Variant::ARRAY));
	gen->write_type_test(t, v, native_type("Node"));
	const std::vector<int> code = finish();
	// Array[int]: element script nil (constant 0), type int, empty class name (name 0).
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_TYPE_TEST_ARRAY, 3, 4, constant_word(0), Variant::INT, 0, FN::OPCODE_TYPE_TEST_BUILTIN, 3, 4, Variant::ARRAY, FN::OPCODE_TYPE_TEST_NATIVE, 3, 4, 1, FN::OPCODE_END }));
	EXPECT_EQ(fn->_global_names_ptr[0], StringName());
	EXPECT_EQ(fn->_global_names_ptr[1], StringName("Node"));
	EXPECT_EQ(fn->constants[0].get_type(), Variant::NIL);
}

TEST_F(CodegenTest, TypeTestAgainstNoTypeIsReportedAndFalse) {
	ErrorCapture errors;
	const CGAddress t = local("t");
	const CGAddress v = local("v");
	gen->write_type_test(t, v, VXScriptDataType());
	EXPECT_TRUE(errors.contains("Compiler bug: unresolved type in type test."));
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_ASSIGN_FALSE, 3 }));
}

TEST_F(CodegenTest, AssignmentConvertsOnlyBetweenDifferentBuiltins) {
	const CGAddress f = local("f", builtin_type(Variant::FLOAT));
	const CGAddress i = local("i", builtin_type(Variant::INT));
	const CGAddress g = local("g", builtin_type(Variant::FLOAT));
	gen->write_assign(f, i);
	gen->write_assign(f, g);
	gen->write_assign_with_conversion(f, g);
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_ASSIGN_TYPED_BUILTIN, 3, 4, Variant::FLOAT, FN::OPCODE_ASSIGN, 3, 5, FN::OPCODE_ASSIGN_TYPED_BUILTIN, 3, 5, Variant::FLOAT }));
}

TEST_F(CodegenTest, ConvertingAssignmentToNoTypeIsReportedAndPlain) {
	ErrorCapture errors;
	const CGAddress a = local("a");
	const CGAddress b = local("b");
	gen->write_assign_with_conversion(a, b);
	EXPECT_TRUE(errors.contains("Compiler bug: unresolved assign."));
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_ASSIGN, 3, 4 }));
}

TEST_F(CodegenTest, TypedContainerAssignmentsCarryTheElementDescriptor) {
	VXScriptDataType dict = builtin_type(Variant::DICTIONARY);
	dict.set_container_element_type(0, builtin_type(Variant::STRING));
	dict.set_container_element_type(1, native_type("Node"));
	const CGAddress d = local("d", dict);
	const CGAddress src = local("s");
	gen->write_assign(d, src);
	const std::vector<int> code = finish();
	// Key and value scripts are both nil: one shared constant.
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_ASSIGN_TYPED_DICTIONARY, 3, 4, constant_word(0), constant_word(0), Variant::STRING, 0, Variant::OBJECT, 1, FN::OPCODE_END }));
}

TEST_F(CodegenTest, CastWritesSourceBeforeTarget) {
	const CGAddress s = local("s");
	const CGAddress t = local("t");
	gen->write_cast(t, s, builtin_type(Variant::INT));
	gen->write_cast(t, s, VXScriptDataType()); // Nothing for no type.
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_CAST_TO_BUILTIN, 3, 4, Variant::INT }));
}

TEST_F(CodegenTest, KeyedAndIndexedAccessChoosesTheValidatedForm) {
	const CGAddress arr = local("arr", builtin_type(Variant::PACKED_INT32_ARRAY));
	const CGAddress idx = local("i", builtin_type(Variant::INT));
	const CGAddress val = local("v", builtin_type(Variant::INT));
	const CGAddress any = local("a");
	gen->write_set(arr, idx, val);
	gen->write_set(arr, idx, any); // Element type not proven, and packed arrays have no validated keyed form.
	gen->write_get(any, idx, arr);
	gen->write_set(any, idx, val); // Untyped container: generic.
	gen->write_get(val, idx, any);
	const CGAddress dict = local("d", builtin_type(Variant::DICTIONARY));
	gen->write_set(dict, any, any);
	gen->write_get(any, any, dict);
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_SET_INDEXED_VALIDATED, 3, 4, 5, 0, FN::OPCODE_SET_KEYED, 3, 4, 6, FN::OPCODE_GET_INDEXED_VALIDATED, 3, 4, 6, 0, FN::OPCODE_SET_KEYED, 6, 4, 5, FN::OPCODE_GET_KEYED, 6, 4, 5, FN::OPCODE_SET_KEYED_VALIDATED, 7, 6, 6, 0, FN::OPCODE_GET_KEYED_VALIDATED, 7, 6, 6, 0 }));
}

TEST_F(CodegenTest, NamedAccessOnABuiltinIsValidated) {
	const CGAddress v = local("v", builtin_type(Variant::VECTOR2));
	const CGAddress f = local("f", builtin_type(Variant::FLOAT));
	const CGAddress any = local("a");
	gen->write_set_named(v, StringName("x"), f);
	gen->write_set_named(v, StringName("x"), any);
	gen->write_get_named(any, StringName("y"), v);
	gen->write_get_named(f, StringName("y"), any);
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_SET_NAMED_VALIDATED, 3, 4, 0, FN::OPCODE_SET_NAMED, 3, 5, 0, FN::OPCODE_GET_NAMED_VALIDATED, 3, 5, 0, FN::OPCODE_GET_NAMED, 5, 4, 1 }));
}

TEST_F(CodegenTest, StaticVariablesAndGlobals) {
	const CGAddress t = local("t");
	gen->write_get_static_variable(t, CGAddress(CGAddress::CLASS), 4);
	gen->write_set_static_variable(t, CGAddress(CGAddress::CLASS), 4);
	gen->write_store_global(t, 17);
	gen->write_store_named_global(t, StringName("Game"));
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_GET_STATIC_VARIABLE, 3, 1, 4, FN::OPCODE_SET_STATIC_VARIABLE, 3, 1, 4, FN::OPCODE_STORE_GLOBAL, 3, 17, FN::OPCODE_STORE_NAMED_GLOBAL, 3, 0 }));
}

TEST_F(CodegenTest, ConstructionIsValidatedOnlyWithProvenArgumentTypes) {
	const CGAddress x = local("x", builtin_type(Variant::FLOAT));
	const CGAddress y = local("y", builtin_type(Variant::FLOAT));
	const CGAddress any = local("a");
	const CGAddress t = local("t");
	gen->write_construct(t, Variant::VECTOR2, { x, y });
	gen->write_construct(t, Variant::VECTOR2, { x, any });
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_CONSTRUCT_VALIDATED, 3, 3, 4, 6, 2, 0, FN::OPCODE_CONSTRUCT, 3, 3, 5, 6, 2, Variant::VECTOR2, FN::OPCODE_END }));
	EXPECT_EQ(fn->instruction_args_size, 3);
	EXPECT_EQ(fn->_constructors_count, 1);
}

TEST_F(CodegenTest, DictionaryLiteralCountsPairs) {
	Vector<CGAddress> args;
	for (int i = 0; i < 6; i++) {
		args.push_back(constant(i));
	}
	const CGAddress t = local("t");
	gen->write_construct_dictionary(t, args);
	const std::vector<int> untyped = words_from();
	ASSERT_EQ(untyped.size(), 2u + 6 + 2);
	EXPECT_EQ(untyped[0], FN::OPCODE_CONSTRUCT_DICTIONARY);
	EXPECT_EQ(untyped[1], 7);
	EXPECT_EQ(untyped[9], 3); // After the target: the pair count.
	const int start = code_size();
	gen->write_construct_typed_dictionary(t, builtin_type(Variant::INT), builtin_type(Variant::INT), args);
	const std::vector<int> typed = words_from(start);
	EXPECT_EQ(typed[0], FN::OPCODE_CONSTRUCT_TYPED_DICTIONARY);
	EXPECT_EQ(typed[1], 9);
	// Six pair words, target, key script, value script, pair count.
	EXPECT_EQ(typed[2 + 9], 3);
	EXPECT_EQ(typed.size(), 2u + 9 + 5);
}

TEST_F(CodegenTest, TypedArrayLiteralLayout) {
	const CGAddress t = local("t");
	gen->write_construct_typed_array(t, builtin_type(Variant::INT), { constant(1), constant(2) });
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_CONSTRUCT_TYPED_ARRAY, 4, constant_word(0), constant_word(1), 3, constant_word(2), 2, Variant::INT, 0 }));
}

TEST_F(CodegenTest, ConstructionWithoutATargetUsesAReleasedTemporary) {
	gen->write_construct_array(CGAddress(), {});
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_CONSTRUCT_ARRAY, 1, 3, 0, FN::OPCODE_END }));
	EXPECT_EQ(fn->stack_size, 4);
}
