// The callable of a script method with a remote-call configuration: local
// calls reach the script method, text and identity follow object and name,
// and sending to a peer is refused without a scene node.

#include "vm_code_builder.h"
#include "vm_test_support.h"

#include "modules/vxscript/vxscript_rpc_callable.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

using F = VXScriptFunction;

namespace {

TEST(VXScriptRPCCallable, CallsLocallyAndRefusesPeersWithoutANode) {
	VMTestScript *script = memnew(VMTestScript);
	F *echo = memnew(F);
	echo->name = "echo";
	echo->script = script;
	echo->argument_count = 1;
	{
		VMCode w(*echo);
		w.op(F::OPCODE_RETURN, { VMCode::s(3) });
		w.finish(4);
	}
	script->member_functions.insert("echo", echo);
	Object *owner = VMTestInstance::create_owner(script);

	Callable callable;
	{
		ErrorCapture capture;
		callable = Callable(memnew(VXScriptRPCCallable(owner, "echo")));
		EXPECT_TRUE(capture.contains("RPC can only be defined on class that extends Node."));
	}
	EXPECT_EQ(callable.operator String(), "Object::echo (rpc)");
	EXPECT_EQ(callable.get_method(), StringName("echo"));
	EXPECT_EQ(callable.get_object_id(), owner->get_instance_id());

	const Variant arg = 41;
	const Variant *args[] = { &arg };
	Variant result;
	Callable::CallError error;
	callable.callp(args, 1, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(result, Variant(41));
	bool valid = false;
	EXPECT_EQ(callable.get_argument_count(&valid), 1);
	EXPECT_TRUE(valid);

	error = Callable::CallError();
	EXPECT_EQ(callable.rpcp(1, args, 1, error), ERR_UNCONFIGURED);
	EXPECT_EQ(error.error, Callable::CallError::CALL_INSTANCE_IS_NULL);

	{
		ErrorCapture capture;
		Callable same(memnew(VXScriptRPCCallable(owner, "echo")));
		Callable other(memnew(VXScriptRPCCallable(owner, "other")));
		EXPECT_EQ(same, callable);
		EXPECT_NE(other, callable);
		EXPECT_TRUE((other < callable) != (callable < other));
	}
	memdelete(owner);
	// Not kept alive: the freed owner makes the callable invalid.
	EXPECT_FALSE(callable.is_valid());
	memdelete(echo);
	memdelete(script);
}

TEST(VXScriptRPCCallable, NullObjectGivesAnEmptyCallable) {
	ErrorCapture capture;
	VXScriptRPCCallable *custom = memnew(VXScriptRPCCallable(nullptr, "echo"));
	EXPECT_TRUE(capture.contains("Parameter \"p_object\" is null."));
	Callable callable(custom);
	EXPECT_EQ(custom->hash(), 0u);
	EXPECT_EQ(custom->get_method(), StringName());
	EXPECT_FALSE(callable.is_valid());
}

} // namespace
