// Suspended calls: await on signals and on other suspended calls, resume by
// the signal or directly, owners going away while a call is suspended, and a
// resumed call that drops the last reference to its own state.

#include "vm_code_builder.h"
#include "vm_programs.h"
#include "vm_test_support.h"

#include "core/variant/array.h"
#include "modules/vxscript/vxscript_function_state.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

using F = VXScriptFunction;

namespace {

class VMAwaitTest : public testing::Test {
protected:
	VMTestScript *script = memnew(VMTestScript);
	Object *emitter = memnew(Object);

	VMAwaitTest() {
		emitter->add_user_signal(MethodInfo("fired"));
	}
	~VMAwaitTest() override {
		memdelete(emitter);
		// Records first: a record's destructor looks at its script.
		for (F *function : functions) {
			memdelete(function);
		}
		memdelete(script);
	}

	std::vector<F *> functions;
	F *make() {
		F *function = memnew(F);
		function->script = script;
		functions.push_back(function);
		return function;
	}

	// f(awaited): return await awaited
	F *make_await_once() {
		F *f = make();
		VMCode w(*f);
		f->argument_count = 1;
		w.op(F::OPCODE_AWAIT, { VMCode::s(3) });
		w.op(F::OPCODE_AWAIT_RESUME, { VMCode::s(4) });
		w.op(F::OPCODE_RETURN, { VMCode::s(4) });
		w.finish(5);
		return f;
	}

	// f(awaited): var a = await awaited; var b = await awaited; return [a, b]
	F *make_await_twice() {
		F *f = make();
		VMCode w(*f);
		f->argument_count = 1;
		f->instruction_args_size = 3;
		w.op(F::OPCODE_AWAIT, { VMCode::s(3) });
		w.op(F::OPCODE_AWAIT_RESUME, { VMCode::s(4) });
		w.op(F::OPCODE_AWAIT, { VMCode::s(3) });
		w.op(F::OPCODE_AWAIT_RESUME, { VMCode::s(5) });
		w.op(F::OPCODE_CONSTRUCT_ARRAY, { 3, VMCode::s(4), VMCode::s(5), VMCode::s(6), 2 });
		w.op(F::OPCODE_RETURN, { VMCode::s(6) });
		w.finish(7);
		return f;
	}

	// Runs on an instance: member 0 = await awaited
	F *make_await_into_member() {
		F *f = make();
		VMCode w(*f);
		f->argument_count = 1;
		w.op(F::OPCODE_AWAIT, { VMCode::s(3) });
		w.op(F::OPCODE_AWAIT_RESUME, { VMCode::s(4) });
		w.op(F::OPCODE_ASSIGN, { VMCode::m(0), VMCode::s(4) });
		w.op(F::OPCODE_RETURN, { VMCode::s(4) });
		w.finish(5);
		return f;
	}

	Variant fired() const { return Signal(emitter, "fired"); }
};

VXScriptFunctionState *as_state(const Variant &p_value) {
	return Object_cast<VXScriptFunctionState>(p_value.operator Object *());
}

TEST_F(VMAwaitTest, NonSignalValueContinuesAtOnce) {
	F *f = make_await_once();
	EXPECT_EQ(vm_call(*f, { 5 }), Variant(5));
	EXPECT_TRUE(script->pending_states.is_empty());
}

TEST_F(VMAwaitTest, SignalArgumentsBecomeTheResumeValue) {
	// Each signal hands its arguments to the suspended call: none is nil,
	// one is itself, several become an array in order. The caller learns
	// the end through the state's "completed", awaited by a second call on
	// an instance that stores it.
	F *f = make_await_once();
	F *waiter = make_await_into_member();
	struct Case {
		int argc;
		Variant expected;
	};
	Array three;
	three.push_back(1);
	three.push_back("two");
	three.push_back(3.5);
	const Case cases[] = { { 0, Variant() }, { 1, Variant(42) }, { 3, three } };
	for (const Case &c : cases) {
		Object *owner = VMTestInstance::create_owner(script);
		VMTestInstance *instance = static_cast<VMTestInstance *>(owner->get_script_instance());
		instance->members.push_back(Variant("unset"));

		Variant state = vm_call(*f, { fired() });
		ASSERT_NE(as_state(state), nullptr);
		EXPECT_TRUE(as_state(state)->is_valid(true));
		Variant waiting = vm_call(*waiter, { state }, nullptr, instance);
		ASSERT_NE(as_state(waiting), nullptr);

		if (c.argc == 0) {
			emitter->emit_signal("fired");
		} else if (c.argc == 1) {
			emitter->emit_signal("fired", 42);
		} else {
			emitter->emit_signal("fired", 1, "two", 3.5);
		}
		EXPECT_EQ(instance->members[0], c.expected) << c.argc;
		EXPECT_FALSE(as_state(state)->is_valid());
		EXPECT_FALSE(as_state(waiting)->is_valid());
		memdelete(owner);
	}
	EXPECT_TRUE(script->pending_states.is_empty());
}

TEST_F(VMAwaitTest, TwoAwaitsCompleteTheFirstStateOnceWithTheFinalValue) {
	F *f = make_await_twice();
	F *waiter = make_await_into_member();
	Object *owner = VMTestInstance::create_owner(script);
	VMTestInstance *instance = static_cast<VMTestInstance *>(owner->get_script_instance());
	instance->members.push_back(Variant("unset"));

	Variant first = vm_call(*f, { fired() });
	ASSERT_NE(as_state(first), nullptr);
	vm_call(*waiter, { first }, nullptr, instance);

	emitter->emit_signal("fired", 1);
	// Half way: the chain has not ended, the waiter still waits.
	EXPECT_EQ(instance->members[0], Variant("unset"));
	emitter->emit_signal("fired", 2);
	Array expected;
	expected.push_back(1);
	expected.push_back(2);
	EXPECT_EQ(instance->members[0], Variant(expected));
	// The signal is one-shot per state: a third emission reaches nobody.
	emitter->emit_signal("fired", 3);
	EXPECT_EQ(instance->members[0], Variant(expected));
	memdelete(owner);
}

TEST_F(VMAwaitTest, ResumeTwiceReportsTheSpentState) {
	F *f = make_await_once();
	Variant state = vm_call(*f, { fired() });
	ASSERT_NE(as_state(state), nullptr);
	EXPECT_EQ(as_state(state)->resume(9), Variant(9));
	{
		ErrorCapture capture;
		EXPECT_EQ(as_state(state)->resume(10), Variant());
		EXPECT_TRUE(capture.contains("Parameter \"function\" is null."));
	}
	{
		// The awaited signal still reaches the spent state: same report.
		ErrorCapture capture;
		emitter->emit_signal("fired", 11);
		EXPECT_TRUE(capture.contains("Parameter \"function\" is null."));
	}
}

TEST_F(VMAwaitTest, ResumedCallThatDropsTheLastReferenceFinishesOnItsFrame) {
	// The state is referenced only by member 0; the resumed code overwrites
	// that member before it reads its own frame again and returns. The
	// state must outlive the call it runs (checked under ASan).
	F *f = make_await_into_member();
	Object *owner = VMTestInstance::create_owner(script);
	VMTestInstance *instance = static_cast<VMTestInstance *>(owner->get_script_instance());
	instance->members.push_back(Variant());

	Variant state = vm_call(*f, { fired() }, nullptr, instance);
	VXScriptFunctionState *raw = as_state(state);
	ASSERT_NE(raw, nullptr);
	const ObjectID id = raw->get_instance_id();
	instance->members.write[0] = state;
	raw->drop_connections();
	state = Variant();
	ASSERT_NE(ObjectDB::get_instance(id), nullptr);

	EXPECT_EQ(raw->resume(String("payload")), Variant(String("payload")));
	EXPECT_EQ(instance->members[0], Variant(String("payload")));
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	memdelete(owner);
}

TEST_F(VMAwaitTest, FreedInstanceCutsItsSuspendedCallsOff) {
	F *f = make_await_into_member();
	Object *owner = VMTestInstance::create_owner(script);
	VMTestInstance *instance = static_cast<VMTestInstance *>(owner->get_script_instance());
	instance->members.push_back(Variant());
	Variant state = vm_call(*f, { fired() }, nullptr, instance);
	ASSERT_NE(as_state(state), nullptr);
	memdelete(owner);

	ErrorCapture capture;
	emitter->emit_signal("fired", 1);
	EXPECT_FALSE(as_state(state)->is_valid(true));
	EXPECT_TRUE(as_state(state)->is_valid());
	EXPECT_EQ(as_state(state)->resume(2), Variant());
	EXPECT_TRUE(capture.empty());
}

TEST_F(VMAwaitTest, StaticCallStaysResumableAndAnUnreferencedStateIsDestroyed) {
	F *f = make_await_once();
	Variant state = vm_call(*f, { fired() });
	ASSERT_NE(as_state(state), nullptr);
	EXPECT_FALSE(script->pending_states.is_empty());
	EXPECT_EQ(as_state(state)->resume(Array()), Variant(Array()));

	// Nothing but the one-shot connection holds this one: dropping it
	// destroys the state, its saved values and its list entry.
	Variant second = vm_call(*f, { fired() });
	const ObjectID id = as_state(second)->get_instance_id();
	second = Variant();
	ASSERT_NE(ObjectDB::get_instance(id), nullptr);
	static_cast<VXScriptFunctionState *>(ObjectDB::get_instance(id))->drop_connections();
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	EXPECT_TRUE(script->pending_states.is_empty());
}

TEST_F(VMAwaitTest, DestroyedScriptCutsItsSuspendedCallsOff) {
	VMTestScript *own_script = memnew(VMTestScript);
	F *f = make_await_once();
	f->script = own_script;
	Variant state = vm_call(*f, { fired() });
	ASSERT_NE(as_state(state), nullptr);
	memdelete(own_script);
	f->script = script;

	ErrorCapture capture;
	emitter->emit_signal("fired", 1);
	EXPECT_FALSE(as_state(state)->is_valid(true));
	EXPECT_EQ(as_state(state)->resume(2), Variant());
	EXPECT_TRUE(capture.empty());
}

TEST_F(VMAwaitTest, GeneratedProgramAwaitsTwiceAndSumsTheValues) {
	// func wait_sum(sig): var a = await sig; var b = await sig; return a + b
	using Address = VXScriptCodeGenerator::Address;
	VXScriptByteCodeGenerator gen;
	gen.write_start(script, StringName("wait_sum"), true, Variant(), VXScriptDataType());
	const Address sig(Address::FUNCTION_PARAMETER, gen.add_parameter(StringName("sig"), false, VXScriptDataType()));
	const Address a(Address::LOCAL_VARIABLE, gen.add_local(StringName("a"), VXScriptDataType()));
	const Address b(Address::LOCAL_VARIABLE, gen.add_local(StringName("b"), VXScriptDataType()));
	const Address sum(Address::TEMPORARY, gen.add_temporary(), VXScriptDataType());
	gen.write_await(a, sig);
	gen.write_await(b, sig);
	gen.write_binary_operator(sum, Variant::OP_ADD, a, b);
	gen.write_return(sum, false);
	gen.pop_temporary();
	F *f = gen.write_end();
	functions.push_back(f);
	ASSERT_TRUE(f->_validate());

	Variant state = vm_call(*f, { fired() });
	ASSERT_NE(as_state(state), nullptr);
	Variant second = as_state(state)->resume(40);
	ASSERT_NE(as_state(second), nullptr);
	EXPECT_EQ(as_state(second)->resume(2), Variant(42));
	// A plain value is not waited for.
	EXPECT_EQ(vm_call(*f, { 21 }), Variant(42));
}

TEST_F(VMAwaitTest, SignalCallbackArgumentErrors) {
	Ref<VXScriptFunctionState> state;
	state.instantiate();
	Callable::CallError error;
	EXPECT_EQ(state->_signal_callback(nullptr, 0, error), Variant());
	EXPECT_EQ(error.error, Callable::CallError::CALL_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);
	const Variant not_state = 5;
	const Variant *args[] = { &not_state };
	EXPECT_EQ(state->_signal_callback(args, 1, error), Variant());
	EXPECT_EQ(error.error, Callable::CallError::CALL_INVALID_ARGUMENT);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, int(Variant::OBJECT));
}

} // namespace
