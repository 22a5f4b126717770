// Word layouts of calls, await and lambdas, and the fallbacks that keep a
// null function pointer or a mismatched argument count out of the validated
// forms.

#include "codegen_test_util.h"

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "test_support/error_capture.h"
#include "test_support/object_setup.h"

namespace {

void test_len(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	*r_ret = p_argcount;
}

VXScriptUtilityFunctionPtr test_script_utilities(const StringName &p_name) {
	return p_name == StringName("len") ? &test_len : nullptr;
}

class CodegenCallTest : public CodegenTest {
protected:
	void SetUp() override {
		register_core_object_classes();
		VXScriptByteCodeGenerator::set_script_utility_resolver(&test_script_utilities);
		CodegenTest::SetUp();
	}
	void TearDown() override {
		CodegenTest::TearDown();
		VXScriptByteCodeGenerator::set_script_utility_resolver(nullptr);
	}
};

} // namespace

TEST_F(CodegenCallTest, CallByNameWritesArgumentsBaseTargetCountAndName) {
	const CGAddress a = local("a");
	const CGAddress base = local("base");
	const CGAddress t = local("t");
	gen->write_call(t, base, StringName("go"), { a });
	gen->write_call_self(CGAddress(), StringName("go"), {});
	gen->write_call_async(t, base, StringName("later"), {});
	gen->write_super_call(t, StringName("go"), { a });
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({
							FN::OPCODE_CALL_RETURN, 3, 3, 4, 5, 1, 0,
							// No result wanted: a fresh temporary (after the three locals) still fills the target word.
							FN::OPCODE_CALL, 2, 0, 6, 0, 0,
							FN::OPCODE_CALL_ASYNC, 2, 4, 5, 0, 1,
							FN::OPCODE_CALL_SELF_BASE, 2, 3, 5, 1, 0,
							FN::OPCODE_END,
					}));
	EXPECT_EQ(fn->instruction_args_size, 3);
}

TEST_F(CodegenCallTest, BuiltinMethodWithExactArgumentsIsValidated) {
	const CGAddress s = local("s", builtin_type(Variant::STRING));
	const CGAddress prefix = local("p", builtin_type(Variant::STRING));
	const CGAddress any = local("a");
	const CGAddress t = local("t");
	gen->write_call_builtin_type(t, s, Variant::STRING, StringName("begins_with"), { prefix });
	gen->write_call_builtin_type(t, s, Variant::STRING, StringName("begins_with"), { any });
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({
							FN::OPCODE_CALL_BUILTIN_TYPE_VALIDATED, 3, 4, 3, 6, 1, 0,
							FN::OPCODE_CALL_RETURN, 3, 5, 3, 6, 1, 0,
							FN::OPCODE_END,
					}));
	ASSERT_EQ(fn->_builtin_methods_count, 1);
	EXPECT_EQ(fn->_builtin_methods_ptr[0], Variant::get_validated_builtin_method(Variant::STRING, StringName("begins_with")));
}

TEST_F(CodegenCallTest, StaticBuiltinMethodWithUntypedArgumentEndsWithTypeNameCount) {
	const CGAddress any = local("a");
	const CGAddress t = local("t");
	gen->write_call_builtin_type_static(t, Variant::STRING, StringName("humanize_size"), { any });
	const CGAddress n = local("n", builtin_type(Variant::INT));
	gen->write_call_builtin_type_static(t, Variant::STRING, StringName("humanize_size"), { n });
	EXPECT_EQ(words_from(), std::vector<int>({
									FN::OPCODE_CALL_BUILTIN_STATIC, 2, 3, 4, Variant::STRING, 0, 1,
									FN::OPCODE_CALL_BUILTIN_TYPE_VALIDATED, 3, 5, 2, 4, 1, 0,
							}));
}

TEST_F(CodegenCallTest, UtilityCallsValidatedOnlyWhenTheSignatureMatches) {
	const CGAddress i = local("i", builtin_type(Variant::INT));
	const CGAddress t = local("t");
	gen->write_call_utility(t, StringName("absi"), { i });
	gen->write_call_utility(t, StringName("absi"), { i }); // Same table entry.
	gen->write_call_utility(t, StringName("print"), { i }); // Variadic: by name.
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({
							FN::OPCODE_CALL_UTILITY_VALIDATED, 2, 3, 4, 1, 0,
							FN::OPCODE_CALL_UTILITY_VALIDATED, 2, 3, 4, 1, 0,
							FN::OPCODE_CALL_UTILITY, 2, 3, 4, 1, 0,
							FN::OPCODE_END,
					}));
	EXPECT_EQ(fn->_utilities_count, 1);
	EXPECT_EQ(fn->_global_names_ptr[0], StringName("print"));
}

TEST_F(CodegenCallTest, UtilityCallWithAnotherArgumentCountGoesByName) {
	// The validated form would hand the function fewer arguments than it
	// reads.
	const CGAddress i = local("i", builtin_type(Variant::INT));
	const CGAddress t = local("t");
	gen->write_call_utility(t, StringName("maxi"), { i });
	gen->write_call_utility(t, StringName("maxi"), { i, i, i });
	const std::vector<int> code = finish();
	EXPECT_EQ(code[0], FN::OPCODE_CALL_UTILITY);
	EXPECT_EQ(code[6], FN::OPCODE_CALL_UTILITY);
	EXPECT_EQ(fn->_utilities_count, 0);
}

TEST_F(CodegenCallTest, ValidatedUtilityAdjustsItsResultTemporary) {
	const CGAddress i = local("i", builtin_type(Variant::INT));
	gen->write_call_utility(CGAddress(), StringName("absi"), { i });
	const std::vector<int> code = finish();
	// The new temporary is already typed int: no adjustment needed.
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_CALL_UTILITY_VALIDATED, 2, 3, 4, 1, 0, FN::OPCODE_END }));
	ASSERT_EQ(fn->temporary_slots.size(), 1);
	EXPECT_EQ(fn->temporary_slots[0].second, Variant::INT);
}

TEST_F(CodegenCallTest, ScriptUtilityGoesThroughItsTable) {
	const CGAddress a = local("a");
	gen->write_call_script_utility(local("t"), StringName("len"), { a });
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_CALL_SCRIPT_UTILITY, 2, 3, 4, 1, 0, FN::OPCODE_END }));
	ASSERT_EQ(fn->_script_utilities_count, 1);
	EXPECT_EQ(fn->_script_utilities_ptr[0], &test_len);
}

TEST_F(CodegenCallTest, UnknownScriptUtilityIsReportedAndLeavesNil) {
	ErrorCapture errors;
	const CGAddress t = local("t");
	gen->write_call_script_utility(t, StringName("no_such_function"), {});
	EXPECT_TRUE(errors.contains("Compiler bug"));
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_ASSIGN_NULL, 3, FN::OPCODE_END }));
	EXPECT_EQ(fn->_script_utilities_count, 0);
}

TEST_F(CodegenCallTest, MethodBindCalls) {
	MethodBind *has_meta = ClassDB::get_method(StringName("Object"), StringName("has_meta")); // (StringName) -> bool
	MethodBind *remove_meta = ClassDB::get_method(StringName("Object"), StringName("remove_meta")); // (StringName) -> void
	ASSERT_NE(has_meta, nullptr);
	ASSERT_NE(remove_meta, nullptr);
	const CGAddress base = local("o", native_type("Object"));
	const CGAddress name = local("n", builtin_type(Variant::STRING_NAME));
	const CGAddress t = local("t");
	gen->write_call_method_bind(CGAddress(), base, has_meta, { name });
	gen->write_call_method_bind(t, base, has_meta, { name });
	gen->write_call_method_bind_validated(t, base, has_meta, { name });
	gen->write_call_method_bind_validated(CGAddress(), base, remove_meta, { name });
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({
							FN::OPCODE_CALL_METHOD_BIND, 3, 4, 3, 6, 1, 0,
							FN::OPCODE_CALL_METHOD_BIND_RET, 3, 4, 3, 5, 1, 0,
							FN::OPCODE_CALL_METHOD_BIND_VALIDATED_RETURN, 3, 4, 3, 5, 1, 0,
							// Nothing returned: no type adjustment, an untyped scratch temporary.
							FN::OPCODE_CALL_METHOD_BIND_VALIDATED_NO_RETURN, 3, 4, 3, 6, 1, 1,
							FN::OPCODE_END,
					}));
	ASSERT_EQ(fn->_methods_count, 2);
	EXPECT_EQ(fn->_methods_ptr[0], has_meta);
	EXPECT_EQ(fn->_methods_ptr[1], remove_meta);
}

TEST_F(CodegenCallTest, ValidatedMethodBindWithAnotherArgumentCountTakesTheCheckedForm) {
	// get_meta(name, default = null) called with one argument: the validated
	// form would not fill the default in.
	MethodBind *get_meta = ClassDB::get_method(StringName("Object"), StringName("get_meta"));
	ASSERT_NE(get_meta, nullptr);
	ASSERT_EQ(get_meta->get_argument_count(), 2);
	const CGAddress base = local("o", native_type("Object"));
	const CGAddress name = local("n", builtin_type(Variant::STRING_NAME));
	gen->write_call_method_bind_validated(local("t"), base, get_meta, { name });
	gen->write_call_native_static_validated(local("u"), get_meta, { name });
	const std::vector<int> code = finish();
	EXPECT_EQ(code[0], FN::OPCODE_CALL_METHOD_BIND_RET);
	EXPECT_EQ(code[7], FN::OPCODE_CALL_NATIVE_STATIC);
}

TEST_F(CodegenCallTest, NullMethodBindIsReportedAndLeavesNil) {
	ErrorCapture errors;
	const CGAddress t = local("t");
	gen->write_call_method_bind_validated(t, CGAddress(CGAddress::SELF), nullptr, {});
	gen->write_call_method_bind(t, CGAddress(CGAddress::SELF), nullptr, {});
	gen->write_call_native_static_validated(t, nullptr, {});
	gen->write_call_native_static(t, StringName("Object"), StringName("no_such_method"), {});
	EXPECT_EQ(errors.count(), 4u);
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_ASSIGN_NULL, 3, FN::OPCODE_ASSIGN_NULL, 3, FN::OPCODE_ASSIGN_NULL, 3, FN::OPCODE_ASSIGN_NULL, 3, FN::OPCODE_END }));
	EXPECT_EQ(fn->_methods_count, 0);
}

TEST_F(CodegenCallTest, LambdaBoundToSelfWithTwoCaptures) {
	VXScriptByteCodeGenerator inner;
	inner.write_start(nullptr, StringName("<anonymous lambda>"), false, Variant(), VXScriptDataType());
	VXScriptFunction *lambda = inner.write_end();
	ASSERT_NE(lambda, nullptr);
	const CGAddress a = local("a");
	const CGAddress b = local("b");
	gen->write_lambda(local("t"), lambda, { a, b }, true);
	gen->write_lambda(local("u"), lambda, {}, false);
	const std::vector<int> code = finish();
	EXPECT_EQ(code, std::vector<int>({ FN::OPCODE_CREATE_SELF_LAMBDA, 3, 3, 4, 5, 2, 0, FN::OPCODE_CREATE_LAMBDA, 1, 6, 0, 0, FN::OPCODE_END }));
	ASSERT_EQ(fn->_lambdas_count, 1);
	EXPECT_EQ(fn->_lambdas_ptr[0], lambda);
	// The owning function deletes its lambdas.
}

TEST_F(CodegenCallTest, AwaitIsFollowedByItsResume) {
	const CGAddress signal = local("s");
	const CGAddress t = local("t");
	gen->write_await(t, signal);
	EXPECT_EQ(words_from(), std::vector<int>({ FN::OPCODE_AWAIT, 3, FN::OPCODE_AWAIT_RESUME, 4 }));
}
