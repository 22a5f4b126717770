// Functions written through the generator, the way the compiler drives it,
// and run by the virtual machine: the words must not only look right but do
// what the source says.

#include "codegen_test_util.h"
#include "vm_test_support.h"

namespace {

const VXScriptDataType INT_TYPE = builtin_type(Variant::INT);

VXScriptFunction *end_checked(VXScriptByteCodeGenerator &p_gen) {
	VXScriptFunction *f = p_gen.write_end();
	EXPECT_NE(f, nullptr) << String(p_gen.get_error()).utf8().get_data();
	if (f) {
		EXPECT_TRUE(f->_validate()); // Every address and jump inside its table.
	}
	return f;
}

} // namespace

TEST(VXScriptCodegenRun, DefaultArgumentsFillOnlyWhatIsMissing) {
	// static func d(a, b = 10, c = 20): return a + b + c
	VXScriptByteCodeGenerator gen;
	gen.write_start(nullptr, StringName("d"), true, Variant(), VXScriptDataType());
	const CGAddress a(CGAddress::FUNCTION_PARAMETER, gen.add_parameter(StringName("a"), false, VXScriptDataType()));
	const CGAddress b(CGAddress::FUNCTION_PARAMETER, gen.add_parameter(StringName("b"), true, VXScriptDataType()));
	const CGAddress c(CGAddress::FUNCTION_PARAMETER, gen.add_parameter(StringName("c"), true, VXScriptDataType()));
	gen.start_parameters();
	gen.write_assign_default_parameter(b, CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(10), INT_TYPE), false);
	gen.write_assign_default_parameter(c, CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(20), INT_TYPE), false);
	gen.end_parameters();
	const CGAddress sum(CGAddress::TEMPORARY, gen.add_temporary(VXScriptDataType()));
	gen.write_binary_operator(sum, Variant::OP_ADD, a, b);
	gen.write_binary_operator(sum, Variant::OP_ADD, sum, c);
	gen.write_return(sum, false);
	gen.pop_temporary();
	VXScriptFunction *d = end_checked(gen);
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(int64_t(vm_call(*d, { 1 })), 31);
	EXPECT_EQ(int64_t(vm_call(*d, { 1, 2 })), 23);
	EXPECT_EQ(int64_t(vm_call(*d, { 1, 2, 3 })), 6);
	memdelete(d);
}

TEST(VXScriptCodegenRun, IterativeFibonacciWithTypedLocals) {
	// static func fib(n: int) -> int:
	//     var a := 0; var b := 1; var i := 0
	//     while i < n: var t := a + b; a = b; b = t; i += 1
	//     return a
	VXScriptByteCodeGenerator gen;
	gen.write_start(nullptr, StringName("fib"), true, Variant(), INT_TYPE);
	const CGAddress n(CGAddress::FUNCTION_PARAMETER, gen.add_parameter(StringName("n"), false, INT_TYPE), INT_TYPE);
	const CGAddress zero(CGAddress::CONSTANT, gen.add_or_get_constant(0), INT_TYPE);
	const CGAddress one(CGAddress::CONSTANT, gen.add_or_get_constant(1), INT_TYPE);
	gen.start_block();
	const CGAddress a(CGAddress::LOCAL_VARIABLE, gen.add_local(StringName("a"), INT_TYPE), INT_TYPE);
	const CGAddress b(CGAddress::LOCAL_VARIABLE, gen.add_local(StringName("b"), INT_TYPE), INT_TYPE);
	const CGAddress i(CGAddress::LOCAL_VARIABLE, gen.add_local(StringName("i"), INT_TYPE), INT_TYPE);
	gen.write_assign(a, zero);
	gen.write_assign(b, one);
	gen.write_assign(i, zero);
	gen.start_while_condition();
	const CGAddress cond(CGAddress::TEMPORARY, gen.add_temporary(builtin_type(Variant::BOOL)), builtin_type(Variant::BOOL));
	gen.write_binary_operator(cond, Variant::OP_LESS, i, n);
	gen.write_while(cond);
	gen.pop_temporary();
	gen.start_block();
	const CGAddress t(CGAddress::LOCAL_VARIABLE, gen.add_local(StringName("t"), INT_TYPE), INT_TYPE);
	// A typed local gets its type's empty value first: the validated add
	// writes into the slot as an int.
	gen.clear_address(t);
	gen.write_binary_operator(t, Variant::OP_ADD, a, b);
	gen.write_assign(a, b);
	gen.write_assign(b, t);
	gen.write_binary_operator(i, Variant::OP_ADD, i, one);
	gen.end_block();
	gen.write_endwhile();
	gen.write_return(a, true);
	gen.end_block();
	VXScriptFunction *fib = end_checked(gen);
	ASSERT_NE(fib, nullptr);
	// Typed int operands: every operator is the validated form.
	EXPECT_EQ(fib->_operator_funcs_count, 2);
	EXPECT_EQ(int64_t(vm_call(*fib, { 20 })), 6765);
	EXPECT_EQ(int64_t(vm_call(*fib, { 1 })), 1);
	EXPECT_EQ(int64_t(vm_call(*fib, { 0 })), 0);
	memdelete(fib);
}

TEST(VXScriptCodegenRun, RangeLoopWithBreakAndContinue) {
	// static func f():
	//     var s := 0
	//     for k in range(1, 11):
	//         if k == 3: continue
	//         if k == 8: break
	//         s += k
	//     return s        # 1 + 2 + 4 + 5 + 6 + 7 = 25
	VXScriptByteCodeGenerator gen;
	gen.write_start(nullptr, StringName("f"), true, Variant(), VXScriptDataType());
	const CGAddress s(CGAddress::LOCAL_VARIABLE, gen.add_local(StringName("s"), INT_TYPE), INT_TYPE);
	gen.write_assign(s, CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(0), INT_TYPE));
	gen.start_block();
	const CGAddress k(CGAddress::LOCAL_VARIABLE, gen.add_local(StringName("k"), INT_TYPE), INT_TYPE);
	gen.start_for(INT_TYPE, INT_TYPE, true);
	gen.write_for_range_assignment(CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(1), INT_TYPE), CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(11), INT_TYPE), CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(1), INT_TYPE));
	gen.write_for(k, false, true);
	gen.start_block();
	const CGAddress test(CGAddress::TEMPORARY, gen.add_temporary(builtin_type(Variant::BOOL)), builtin_type(Variant::BOOL));
	gen.write_binary_operator(test, Variant::OP_EQUAL, k, CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(3), INT_TYPE));
	gen.write_if(test);
	gen.write_continue();
	gen.write_endif();
	gen.write_binary_operator(test, Variant::OP_EQUAL, k, CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(8), INT_TYPE));
	gen.write_if(test);
	gen.write_break();
	gen.write_endif();
	gen.pop_temporary();
	gen.write_binary_operator(s, Variant::OP_ADD, s, k);
	gen.end_block();
	gen.write_endfor(true);
	gen.end_block();
	gen.write_return(s, false);
	VXScriptFunction *f = end_checked(gen);
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(int64_t(vm_call(*f, {})), 25);
	memdelete(f);
}

TEST(VXScriptCodegenRun, AndOrAndTernaryProduceBooleansAndBranches) {
	// static func f(x, y): return (1 if x and y else 2) + (10 if x or y else 20)
	VXScriptByteCodeGenerator gen;
	gen.write_start(nullptr, StringName("f"), true, Variant(), VXScriptDataType());
	const CGAddress x(CGAddress::FUNCTION_PARAMETER, gen.add_parameter(StringName("x"), false, VXScriptDataType()));
	const CGAddress y(CGAddress::FUNCTION_PARAMETER, gen.add_parameter(StringName("y"), false, VXScriptDataType()));
	const CGAddress both(CGAddress::TEMPORARY, gen.add_temporary(builtin_type(Variant::BOOL)), builtin_type(Variant::BOOL));
	const CGAddress either(CGAddress::TEMPORARY, gen.add_temporary(builtin_type(Variant::BOOL)), builtin_type(Variant::BOOL));
	const CGAddress left(CGAddress::TEMPORARY, gen.add_temporary(), VXScriptDataType());
	const CGAddress right(CGAddress::TEMPORARY, gen.add_temporary(), VXScriptDataType());
	gen.write_and_left_operand(x);
	gen.write_and_right_operand(y);
	gen.write_end_and(both);
	gen.start_ternary(left);
	gen.write_ternary_condition(both);
	gen.write_ternary_true_expr(CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(1)));
	gen.write_ternary_false_expr(CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(2)));
	gen.end_ternary();
	gen.write_or_left_operand(x);
	gen.write_or_right_operand(y);
	gen.write_end_or(either);
	gen.start_ternary(right);
	gen.write_ternary_condition(either);
	gen.write_ternary_true_expr(CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(10)));
	gen.write_ternary_false_expr(CGAddress(CGAddress::CONSTANT, gen.add_or_get_constant(20)));
	gen.end_ternary();
	gen.write_binary_operator(left, Variant::OP_ADD, left, right);
	gen.write_return(left, false);
	gen.pop_temporary();
	gen.pop_temporary();
	gen.pop_temporary();
	gen.pop_temporary();
	VXScriptFunction *f = end_checked(gen);
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(int64_t(vm_call(*f, { true, true })), 11);
	EXPECT_EQ(int64_t(vm_call(*f, { true, false })), 12);
	EXPECT_EQ(int64_t(vm_call(*f, { false, true })), 12);
	EXPECT_EQ(int64_t(vm_call(*f, { false, false })), 22);
	memdelete(f);
}
