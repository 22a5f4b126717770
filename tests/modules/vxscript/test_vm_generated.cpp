// Programs from the bytecode generator run by the interpreter: method calls
// by name on a script instance, recursion, loops.

#include "vm_programs.h"
#include "vm_test_support.h"

#include <gtest/gtest.h>

namespace {

struct ScriptWithFib {
	VMTestScript *script = memnew(VMTestScript);
	VXScriptFunction *fib = nullptr;
	Object *owner = nullptr;

	explicit ScriptWithFib(bool p_typed) {
		fib = vm_programs::build_fib(script, p_typed);
		script->member_functions.insert("fib", fib);
		owner = VMTestInstance::create_owner(script);
	}
	~ScriptWithFib() {
		memdelete(owner);
		memdelete(fib);
		memdelete(script);
	}
	Variant run(const Variant &p_n) {
		Callable::CallError error;
		const Variant *args[1] = { &p_n };
		return owner->callp("fib", args, 1, error);
	}
};

} // namespace

TEST(VXScriptVMGenerated, RecursiveFibonacciUntypedAndTyped) {
	for (bool typed : { false, true }) {
		SCOPED_TRACE(typed);
		ScriptWithFib program(typed);
		ASSERT_NE(program.fib, nullptr);
		EXPECT_TRUE(program.fib->_validate());
		EXPECT_EQ(int64_t(program.run(int64_t(20))), 6765);
		EXPECT_EQ(int64_t(program.run(int64_t(1))), 1);
		if (typed) {
			// A float argument converts to the int parameter.
			EXPECT_EQ(int64_t(program.run(10.0)), 55);
		}
	}
}

TEST(VXScriptVMGenerated, RangeSumLoop) {
	VMTestScript *script = memnew(VMTestScript);
	VXScriptFunction *sum = vm_programs::build_sum_loop(script);
	ASSERT_NE(sum, nullptr);
	EXPECT_TRUE(sum->_validate());
	EXPECT_EQ(int64_t(vm_call(*sum, { int64_t(1000) })), 499500);
	EXPECT_EQ(int64_t(vm_call(*sum, { int64_t(0) })), 0);
	memdelete(sum);
	memdelete(script);
}

#include "vm_code_builder.h"

TEST(VXScriptVMGenerated, MethodCallsOnSelfThroughTheCallCache) {
	VMTestScript *script = memnew(VMTestScript);
	VXScriptFunction *functions[3] = {};
	vm_programs::build_method_calls(script, functions);
	const char *names[3] = { "inc", "dbl", "run" };
	for (int k = 0; k < 3; k++) {
		ASSERT_NE(functions[k], nullptr);
		EXPECT_TRUE(functions[k]->_validate());
		script->member_functions.insert(names[k], functions[k]);
	}
	Object *owner = VMTestInstance::create_owner(script);
	auto run = [&](int64_t p_n) {
		Callable::CallError error;
		const Variant n(p_n);
		const Variant *args[1] = { &n };
		return int64_t(owner->callp("run", args, 1, error));
	};
	// sum of (i + 1) + 2i for i below 10 = 10 + 3 * 45.
	EXPECT_EQ(run(10), 145);
	// Replacing a method (a reload) raises the epoch: the cached entry for
	// the old record is not used again.
	VXScriptFunction *old_inc = functions[0];
	VXScriptFunction *swapped[3] = {};
	vm_programs::build_method_calls(script, swapped);
	script->member_functions["inc"] = swapped[1]; // inc now doubles.
	script->reload_epoch++;
	EXPECT_EQ(run(10), 180);
	memdelete(owner);
	for (VXScriptFunction *f : { functions[1], functions[2], swapped[0], swapped[2] }) {
		f->script = nullptr;
		memdelete(f);
	}
	old_inc->script = nullptr;
	memdelete(old_inc);
	script->member_functions.clear();
	swapped[1]->script = nullptr;
	memdelete(swapped[1]);
	memdelete(script);
}

TEST(VXScriptVMGenerated, ArrayAndDictionaryRoundTrips) {
	for (bool dictionary : { false, true }) {
		SCOPED_TRACE(dictionary);
		VMTestScript *script = memnew(VMTestScript);
		VXScriptFunction *f = vm_programs::build_container_round_trip(script, dictionary);
		ASSERT_NE(f, nullptr);
		EXPECT_TRUE(f->_validate());
		EXPECT_EQ(int64_t(vm_call(*f, { int64_t(100) })), 4950);
		memdelete(f);
		memdelete(script);
	}
}

TEST(VXScriptVMGenerated, InfiniteMethodRecursionEndsCleanly) {
	// func down(n): return self.down(n + 1) -- never ends by itself. Every
	// level passes through the object's method dispatch; the depth limit or
	// the stack budget refuses the deepest call and the chain unwinds.
	for (int locals : { 0, 3000 }) {
		VMTestScript *script = memnew(VMTestScript);
		VXScriptFunction *down = memnew(VXScriptFunction);
		down->script = script;
		down->name = "down";
		down->argument_count = 1;
		down->instruction_args_size = 3;
		VMCode w(*down);
		w.oper(Variant::OP_ADD, VMCode::s(3), w.c(int64_t(1)), VMCode::s(4));
		w.op(VXScriptFunction::OPCODE_CALL_RETURN, { 3, VMCode::s(4), VXScriptFunction::ADDR_SELF, VMCode::s(5), 1, w.name("down") });
		w.op(VXScriptFunction::OPCODE_RETURN, { VMCode::s(5) });
		w.finish(6 + locals);
		script->member_functions.insert("down", down);
		Object *owner = VMTestInstance::create_owner(script);
		Callable::CallError error;
		const Variant start(int64_t(0));
		const Variant *args[1] = { &start };
		EXPECT_EQ(owner->callp("down", args, 1, error).get_type(), Variant::NIL);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		memdelete(owner);
		memdelete(down);
		memdelete(script);
	}
}
