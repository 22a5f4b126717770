// Lambda instructions and the Callables they make: captures by value,
// argument errors as the caller sees them, long argument lists.

#include "vm_code_builder.h"
#include "vm_test_support.h"

#include "core/variant/array.h"

#include <gtest/gtest.h>

using F = VXScriptFunction;

namespace {

// The outer function captures its argument into a lambda that returns
// [capture, argument 0, argument count], then changes the argument.
struct LambdaFixture {
	VMTestScript *script = memnew(VMTestScript);
	F *outer = memnew(F);
	F *lambda = memnew(F);

	LambdaFixture() {
		outer->script = script;
		lambda->script = script;
		lambda->name = "pair";
		{
			// lambda(captured, a, ...rest): [captured, a, rest.size()]
			VMCode w(*lambda);
			lambda->argument_count = 2;
			lambda->vararg_index = 5;
			lambda->instruction_args_size = 4;
			w.op(F::OPCODE_CALL_RETURN, { 2, VMCode::s(5), VMCode::s(6), 0, w.name("size") });
			w.op(F::OPCODE_CONSTRUCT_ARRAY, { 4, VMCode::s(3), VMCode::s(4), VMCode::s(6), VMCode::s(7), 3 });
			w.op(F::OPCODE_RETURN, { VMCode::s(7) });
			w.finish(8);
		}
		outer->lambdas.push_back(lambda);
		VMCode w(*outer);
		outer->argument_count = 1;
		outer->instruction_args_size = 2;
		w.op(F::OPCODE_CREATE_LAMBDA, { 2, VMCode::s(3), VMCode::s(4), 1, 0 });
		w.op(F::OPCODE_ASSIGN, { VMCode::s(3), w.c(String("changed")) });
		w.op(F::OPCODE_RETURN, { VMCode::s(4) });
		w.finish(5);
	}
	~LambdaFixture() {
		outer->script = nullptr;
		lambda->script = nullptr;
		memdelete(outer); // Frees the lambda with it.
		memdelete(script);
	}
};

} // namespace

TEST(VXScriptVMLambdas, CapturesAreCopiedAtCreation) {
	LambdaFixture fixture;
	const Callable callable = vm_call(*fixture.outer, { String("captured") });
	ASSERT_FALSE(callable.is_null());
	EXPECT_EQ(callable.get_argument_count(), 1);
	EXPECT_EQ(String(callable.call(int64_t(7))), String("[\"captured\", 7, 0]"));
	// Each evaluation makes a new, unequal callable.
	const Callable other = vm_call(*fixture.outer, { String("captured") });
	EXPECT_FALSE(callable == other);
	EXPECT_TRUE(callable == Callable(callable));
	EXPECT_EQ(callable.operator String(), String("pair(lambda)"));
}

TEST(VXScriptVMLambdas, ArgumentErrorsAndLongArgumentLists) {
	LambdaFixture fixture;
	const Callable callable = vm_call(*fixture.outer, { int64_t(1) });
	Variant result;
	Callable::CallError error;
	callable.callp(nullptr, 0, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 1); // As the caller counts: captures left out.

	// Far more arguments than the inline pointer buffer holds.
	std::vector<Variant> values(5000, Variant(int64_t(3)));
	std::vector<const Variant *> pointers;
	for (const Variant &value : values) {
		pointers.push_back(&value);
	}
	callable.callp(pointers.data(), int(pointers.size()), result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(String(result), String("[1, 3, 4999]"));
}
