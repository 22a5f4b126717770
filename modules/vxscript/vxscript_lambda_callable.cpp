// Script lambdas as Callable values.

#include "modules/vxscript/vxscript_lambda_callable.h"

#include "core/error/error_macros.h"
#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/templates/hashfuncs.h"

#include <cstring>

namespace {

// A self lambda's instance as the interpreter sees it.
VXScriptInstanceRuntime *runtime_instance_of(Object *p_object) {
	ScriptInstance *instance = p_object ? p_object->get_script_instance() : nullptr;
	return instance ? dynamic_cast<VXScriptInstanceRuntime *>(instance) : nullptr;
}

// Shared null passed in place of a freed captured object.
const Variant &null_capture() {
	static const Variant null_value;
	return null_value;
}

// Runs the function with the captures first, then the caller's arguments.
// The combined pointer array uses a small buffer on the stack and the heap
// beyond it: argument lists built from data can be arbitrarily long.
void call_with_captures(VXScriptFunction *p_function, VXScriptInstanceRuntime *p_instance, const Vector<Variant> &p_captures, const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) {
	const int captured = p_captures.size();
	if (captured == 0) {
		r_return_value = p_function->call(p_instance, p_arguments, p_argcount, r_call_error);
		return;
	}
	constexpr int INLINE_ARGUMENTS = 32;
	const Variant *inline_buffer[INLINE_ARGUMENTS];
	const int total = captured + p_argcount;
	const Variant **args = total <= INLINE_ARGUMENTS ? inline_buffer : static_cast<const Variant **>(memalloc(sizeof(Variant *) * size_t(total)));
	for (int i = 0; i < captured; i++) {
		const Variant &capture = p_captures[i];
		bool freed = false;
		if (capture.get_type() == Variant::OBJECT && !capture.get_validated_object_with_check(freed) && freed) {
			ERR_PRINT(vformat("Lambda capture at index %d was freed. Passed \"null\" instead.", i));
			args[i] = &null_capture();
		} else {
			args[i] = &capture;
		}
	}
	if (p_argcount > 0) {
		memcpy(static_cast<void *>(args + captured), p_arguments, sizeof(Variant *) * size_t(p_argcount));
	}
	r_return_value = p_function->call(p_instance, args, total, r_call_error);
	if (args != inline_buffer) {
		memfree(args);
	}
	// Report argument positions and counts as the caller sees them.
	if (r_call_error.error == Callable::CallError::CALL_INVALID_ARGUMENT) {
		r_call_error.argument -= captured;
	} else if (r_call_error.error == Callable::CallError::CALL_TOO_MANY_ARGUMENTS || r_call_error.error == Callable::CallError::CALL_TOO_FEW_ARGUMENTS) {
		r_call_error.expected -= captured;
	}
}

String lambda_text(const VXScriptFunction *p_function, const char *p_invalid, const char *p_anonymous, const char *p_suffix) {
	if (!p_function) {
		return p_invalid;
	}
	if (p_function->name == StringName()) {
		return p_anonymous;
	}
	return String(p_function->name) + p_suffix;
}

} // namespace

VXScriptLambdaFunction &VXScriptLambdaFunction::operator=(VXScriptFunction *p_function) {
	if (tracked) {
		memdelete(tracked);
		tracked = nullptr;
	}
	raw = p_function;
	if (p_function && p_function->script && dynamic_cast<VXScript *>(p_function->script)) {
		tracked = memnew(VXScript::UpdatableFuncPtr(p_function));
	}
	return *this;
}

VXScriptLambdaFunction::~VXScriptLambdaFunction() {
	if (tracked) {
		memdelete(tracked);
	}
}

bool VXScriptLambdaCallable::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a == p_b;
}

bool VXScriptLambdaCallable::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	return uintptr_t(p_a) < uintptr_t(p_b);
}

String VXScriptLambdaCallable::get_as_text() const {
	return lambda_text(function, "<invalid lambda>", "(anonymous lambda)", "(lambda)");
}

StringName VXScriptLambdaCallable::get_method() const {
	return function ? function->name : StringName();
}

ObjectID VXScriptLambdaCallable::get_object() const {
	return script && script->class_object ? script->class_object->get_instance_id() : ObjectID();
}

int VXScriptLambdaCallable::get_argument_count(bool &r_is_valid) const {
	r_is_valid = function != nullptr;
	return function ? function->argument_count - captures.size() : 0;
}

void VXScriptLambdaCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	if (!function) {
		r_return_value = Variant();
		r_call_error.error = Callable::CallError::CALL_INSTANCE_IS_NULL;
		return;
	}
	call_with_captures(function, nullptr, captures, p_arguments, p_argcount, r_return_value, r_call_error);
}

VXScriptLambdaCallable::VXScriptLambdaCallable(VXScriptClassRuntime *p_script, VXScriptFunction *p_function, const Vector<Variant> &p_captures) {
	h = hash_murmur3_one_64(uint64_t(uintptr_t(this)));
	ERR_FAIL_NULL(p_script);
	ERR_FAIL_NULL(p_function);
	script = p_script;
	if (RefCounted *counted = dynamic_cast<RefCounted *>(p_script->class_object)) {
		script_ref = Ref<RefCounted>(counted);
	}
	function = p_function;
	captures = p_captures;
}

bool VXScriptLambdaSelfCallable::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a == p_b;
}

bool VXScriptLambdaSelfCallable::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	return uintptr_t(p_a) < uintptr_t(p_b);
}

String VXScriptLambdaSelfCallable::get_as_text() const {
	return lambda_text(function, "<invalid self lambda>", "(anonymous self lambda)", "(self lambda)");
}

bool VXScriptLambdaSelfCallable::is_valid() const {
	return CallableCustom::is_valid() && function != nullptr;
}

StringName VXScriptLambdaSelfCallable::get_method() const {
	return function ? function->name : StringName();
}

ObjectID VXScriptLambdaSelfCallable::get_object() const {
	return object ? object->get_instance_id() : ObjectID();
}

int VXScriptLambdaSelfCallable::get_argument_count(bool &r_is_valid) const {
	r_is_valid = function != nullptr;
	return function ? function->argument_count - captures.size() : 0;
}

void VXScriptLambdaSelfCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	if (!function) {
		r_return_value = Variant();
		r_call_error.error = Callable::CallError::CALL_INSTANCE_IS_NULL;
		return;
	}
	call_with_captures(function, runtime_instance_of(object), captures, p_arguments, p_argcount, r_return_value, r_call_error);
}

VXScriptLambdaSelfCallable::VXScriptLambdaSelfCallable(Ref<RefCounted> p_self, VXScriptFunction *p_function, const Vector<Variant> &p_captures) {
	h = hash_murmur3_one_64(uint64_t(uintptr_t(this)));
	ERR_FAIL_COND(p_self.is_null());
	ERR_FAIL_NULL(p_function);
	reference = p_self;
	object = p_self.ptr();
	function = p_function;
	captures = p_captures;
}

VXScriptLambdaSelfCallable::VXScriptLambdaSelfCallable(Object *p_self, VXScriptFunction *p_function, const Vector<Variant> &p_captures) {
	h = hash_murmur3_one_64(uint64_t(uintptr_t(this)));
	ERR_FAIL_NULL(p_self);
	ERR_FAIL_NULL(p_function);
	object = p_self;
	function = p_function;
	captures = p_captures;
}
