#pragma once

// The Callable values of script lambdas: a plain lambda runs without an
// instance, a self lambda runs on the script instance of the object that
// created it. Both carry the lambda's compiled function and the values it
// captured when it was created.

#include "core/object/object_id.h"
#include "core/object/ref_counted.h"
#include "core/variant/callable.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_function.h"

// The function a lambda callable runs. A lambda of a script class is held
// through a pointer the class registers, so a recompile of the class moves
// the callable to the lambda's new version (or to null) instead of leaving
// it on freed code; other functions are held as they are.
class VXScriptLambdaFunction {
	VXScriptFunction *raw = nullptr;
	VXScript::UpdatableFuncPtr *tracked = nullptr;

public:
	VXScriptFunction *get() const { return tracked ? tracked->get() : raw; }
	operator VXScriptFunction *() const { return get(); }
	VXScriptFunction *operator->() const { return get(); }
	VXScriptLambdaFunction &operator=(VXScriptFunction *p_function);

	VXScriptLambdaFunction() {}
	VXScriptLambdaFunction(const VXScriptLambdaFunction &) = delete;
	VXScriptLambdaFunction &operator=(const VXScriptLambdaFunction &) = delete;
	~VXScriptLambdaFunction();
};

class VXScriptLambdaCallable : public CallableCustom {
	VXScriptLambdaFunction function;
	// Keeps the script, and with it the function, alive where the script is
	// reference counted.
	Ref<RefCounted> script_ref;
	VXScriptClassRuntime *script = nullptr;
	uint32_t h = 0;
	Vector<Variant> captures;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return h; }
	String get_as_text() const override;
	CompareEqualFunc get_compare_equal_func() const override { return compare_equal; }
	CompareLessFunc get_compare_less_func() const override { return compare_less; }
	bool is_valid() const override { return function != nullptr; }
	StringName get_method() const override;
	ObjectID get_object() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	VXScriptLambdaCallable(VXScriptClassRuntime *p_script, VXScriptFunction *p_function, const Vector<Variant> &p_captures);
};

class VXScriptLambdaSelfCallable : public CallableCustom {
	VXScriptLambdaFunction function;
	Ref<RefCounted> reference;
	Object *object = nullptr;
	uint32_t h = 0;
	Vector<Variant> captures;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return h; }
	String get_as_text() const override;
	CompareEqualFunc get_compare_equal_func() const override { return compare_equal; }
	CompareLessFunc get_compare_less_func() const override { return compare_less; }
	bool is_valid() const override;
	StringName get_method() const override;
	ObjectID get_object() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	VXScriptLambdaSelfCallable(Ref<RefCounted> p_self, VXScriptFunction *p_function, const Vector<Variant> &p_captures);
	VXScriptLambdaSelfCallable(Object *p_self, VXScriptFunction *p_function, const Vector<Variant> &p_captures);
};
