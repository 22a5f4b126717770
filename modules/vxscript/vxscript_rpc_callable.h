#pragma once

// A script method with a remote-call configuration, read as a value: called
// locally like a plain object-method Callable, and able to send the call to
// a peer through the object's node.

#include "core/object/object_id.h"
#include "core/variant/callable.h"

class Object;

class VXScriptRPCCallable : public CallableCustom {
	// Not owned and not kept alive: a freed object makes the callable invalid.
	Object *object = nullptr;
	// Read instead of the pointer wherever the object may be gone.
	ObjectID object_id;
	StringName method;
	uint32_t h = 0;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return h; }
	String get_as_text() const override;
	CompareEqualFunc get_compare_equal_func() const override { return compare_equal; }
	CompareLessFunc get_compare_less_func() const override { return compare_less; }
	StringName get_method() const override { return method; }
	ObjectID get_object() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	VXScriptRPCCallable(Object *p_object, const StringName &p_method);
};
