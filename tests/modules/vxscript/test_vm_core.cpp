// The interpreter's entry, dispatch and exit: argument checks, defaults,
// the rest array, typed parameters, the depth and stack limits, and silent
// failures. Code is laid out word by word from the shared opcode list.

#include "vm_code_builder.h"
#include "vm_test_support.h"

#include "core/variant/array.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

using F = VXScriptFunction;

namespace {

// fn(a, b = 10, c = 20): return a + b + c. Arguments 3, 4, 5; slot 6 temp.
void build_defaults(F &f) {
	VMCode w(f);
	f.argument_count = 3;
	const int jump = w.op(F::OPCODE_JUMP_TO_DEF_ARGUMENT);
	(void)jump;
	const int def_b = w.op(F::OPCODE_ASSIGN, { VMCode::s(4), w.c(int64_t(10)) });
	const int def_c = w.op(F::OPCODE_ASSIGN, { VMCode::s(5), w.c(int64_t(20)) });
	const int body = w.here();
	w.oper(Variant::OP_ADD, VMCode::s(3), VMCode::s(4), VMCode::s(6));
	w.oper(Variant::OP_ADD, VMCode::s(6), VMCode::s(5), VMCode::s(6));
	w.op(F::OPCODE_RETURN, { VMCode::s(6) });
	// Indexed by the number of omitted arguments: none, c, b and c.
	f.default_arguments.push_back(body);
	f.default_arguments.push_back(def_c);
	f.default_arguments.push_back(def_b);
	w.finish(7);
}

} // namespace

TEST(VXScriptVM, ArgumentCountsAndDefaults) {
	F f;
	build_defaults(f);
	struct Case {
		std::vector<Variant> args;
		Callable::CallError::Error error;
		int expected;
		int64_t result;
	};
	const Case cases[] = {
		{ { int64_t(1), int64_t(2), int64_t(3) }, Callable::CallError::CALL_OK, 0, 6 },
		{ { int64_t(1), int64_t(2) }, Callable::CallError::CALL_OK, 0, 23 },
		{ { int64_t(1) }, Callable::CallError::CALL_OK, 0, 31 },
		{ {}, Callable::CallError::CALL_TOO_FEW_ARGUMENTS, 1, 0 },
		{ { int64_t(1), int64_t(2), int64_t(3), int64_t(4) }, Callable::CallError::CALL_TOO_MANY_ARGUMENTS, 3, 0 },
	};
	for (const Case &c : cases) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : c.args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		const Variant result = f.call(nullptr, pointers.data(), int(pointers.size()), error);
		SCOPED_TRACE(c.args.size());
		EXPECT_EQ(error.error, c.error);
		if (c.error == Callable::CallError::CALL_OK) {
			EXPECT_EQ(int64_t(result), c.result);
		} else {
			EXPECT_EQ(error.expected, c.expected);
			EXPECT_EQ(result.get_type(), Variant::NIL);
		}
	}
}

TEST(VXScriptVM, RestParameterCollectsSurplusInOrder) {
	F f;
	VMCode w(f);
	f.argument_count = 1;
	f.vararg_index = 4;
	w.op(F::OPCODE_RETURN, { VMCode::s(4) });
	w.finish(5);
	const Array rest = vm_call(f, { int64_t(1), "two", 3.5 });
	ASSERT_EQ(rest.size(), 2);
	EXPECT_EQ(String(rest[0]), String("two"));
	EXPECT_EQ(double(rest[1]), 3.5);
	const Array none = vm_call(f, { int64_t(1) });
	EXPECT_EQ(none.size(), 0);
}

TEST(VXScriptVM, TypedParametersConvertOrRefuse) {
	F f;
	VMCode w(f);
	f.argument_count = 2;
	VXScriptDataType as_float;
	as_float.kind = VXScriptDataType::BUILTIN;
	as_float.builtin_type = Variant::FLOAT;
	f.argument_types.push_back(as_float);
	f.argument_types.push_back(VXScriptDataType()); // Untyped: taken as it is.
	w.op(F::OPCODE_RETURN, { VMCode::s(3) });
	w.finish(5);

	Callable::CallError error;
	const Variant converted = vm_call(f, { int64_t(3), "x" }, &error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(converted.get_type(), Variant::FLOAT);
	EXPECT_EQ(double(converted), 3.0);

	// An Array never becomes a float: refused, naming the argument.
	const Variant refused = vm_call(f, { Array(), "x" }, &error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, int(Variant::FLOAT));
	EXPECT_EQ(refused.get_type(), Variant::NIL);
}

TEST(VXScriptVM, UncompiledFunctionReturnsTheReturnTypeDefault) {
	F f;
	f.return_type.kind = VXScriptDataType::BUILTIN;
	f.return_type.builtin_type = Variant::ARRAY;
	VXScriptDataType element;
	element.kind = VXScriptDataType::BUILTIN;
	element.builtin_type = Variant::INT;
	f.return_type.container_element_types.push_back(element);
	Callable::CallError error;
	error.error = Callable::CallError::CALL_INSTANCE_IS_NULL; // Left untouched.
	const Variant result = f.call(nullptr, nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_INSTANCE_IS_NULL);
	ASSERT_EQ(result.get_type(), Variant::ARRAY);
	EXPECT_TRUE(Array(result).is_typed());
	EXPECT_EQ(Array(result).get_typed_builtin(), uint32_t(Variant::INT));
}

TEST(VXScriptVM, FailuresInsideEndTheCallSilently) {
	// A member address in a call without instance, an operator with no
	// evaluator, an absent named global: each ends the call with nil, the
	// caller's error stays OK and nothing is printed.
	for (int variant = 0; variant < 3; variant++) {
		F f;
		VMCode w(f);
		w.op(F::OPCODE_ASSIGN, { VMCode::s(3), w.c(int64_t(1)) });
		if (variant == 0) {
			w.op(F::OPCODE_ASSIGN, { VMCode::s(3), VMCode::m(0) });
		} else if (variant == 1) {
			w.oper(Variant::OP_ADD, w.c(Array()), w.c(Callable()), VMCode::s(3));
		} else {
			w.op(F::OPCODE_STORE_NAMED_GLOBAL, { VMCode::s(3), w.name("NoSuchAutoload") });
		}
		w.op(F::OPCODE_RETURN, { VMCode::s(3) });
		w.finish(4);
		ErrorCapture capture;
		Callable::CallError error;
		const Variant result = vm_call(f, {}, &error);
		SCOPED_TRACE(variant);
		EXPECT_EQ(result.get_type(), Variant::NIL);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		EXPECT_TRUE(capture.empty());
	}
}

namespace {

// recurse(n): r = recurse(n + 1); return n when r is nil (the deeper call
// was refused), else r. Returns the depth at which calls were refused.
// The function lives in the base class of its own script, so the base
// call reaches it again.
struct Recursion {
	VMTestScript *script = memnew(VMTestScript);
	VMTestScript *base = memnew(VMTestScript);
	F *f = memnew(F);

	explicit Recursion(int p_stack_size) {
		VMCode w(*f);
		f->argument_count = 1;
		f->name = "recurse";
		f->script = script;
		script->base_class = base;
		base->member_functions.insert("recurse", f);
		w.oper(Variant::OP_ADD, VMCode::s(3), w.c(int64_t(1)), VMCode::s(4));
		w.op(F::OPCODE_CALL_SELF_BASE, { 2, VMCode::s(4), VMCode::s(5), 1, w.name("recurse") });
		w.op(F::OPCODE_TYPE_TEST_BUILTIN, { VMCode::s(6), VMCode::s(5), Variant::NIL });
		const int jump = w.op(F::OPCODE_JUMP_IF_NOT, { VMCode::s(6), 0 });
		w.op(F::OPCODE_RETURN, { VMCode::s(3) });
		w.patch(jump + 2, w.here());
		w.op(F::OPCODE_RETURN, { VMCode::s(5) });
		f->instruction_args_size = 2;
		w.finish(p_stack_size);
	}
	~Recursion() {
		base->member_functions.clear();
		f->script = nullptr;
		memdelete(f);
		memdelete(base);
		memdelete(script);
	}
};

} // namespace

TEST(VXScriptVM, CallDepthLimitRefusesTheCallPastTheLimit) {
	Recursion recursion(7);
	Callable::CallError error;
	const Variant depth = vm_call(*recursion.f, { int64_t(1) }, &error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
#if defined(__SANITIZE_ADDRESS__)
	// Sanitized frames are larger: the stack budget may stop it first.
	EXPECT_LE(int64_t(depth), F::MAX_CALL_DEPTH);
	EXPECT_GT(int64_t(depth), 100);
#else
	EXPECT_EQ(int64_t(depth), F::MAX_CALL_DEPTH);
#endif
}

TEST(VXScriptVM, HugeFramesStopAtTheStackBudgetNotAtAnOverflow) {
	// 3000 locals make 72 KB frames: 2048 of them would need 140 MB.
	Recursion recursion(3000);
	Callable::CallError error;
	const Variant depth = vm_call(*recursion.f, { int64_t(1) }, &error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_GT(int64_t(depth), 10);
	EXPECT_LT(int64_t(depth) * int64_t(recursion.f->get_frame_size()), int64_t(F::MAX_STACK_BYTES));
	// The limit is per nesting, not spent: the next call runs as deep.
	EXPECT_EQ(int64_t(vm_call(*recursion.f, { int64_t(1) })), int64_t(depth));
}
