// Bringing a script class to life: attaching it to an existing object, or
// making a fresh object through the class's "new".

#include "modules/vxscript/vxscript.h"

#include "core/error/error_macros.h"

ScriptInstance *VXScript::instance_create(Object *p_this) {
	ERR_FAIL_COND_V_MSG(!valid, nullptr, "Script is invalid!");
	(void)p_this;
	return nullptr;
}

VXScriptInstance *VXScript::_create_instance(const Variant **p_args, int p_argcount, Object *p_owner, Callable::CallError &r_error) {
	(void)p_args;
	(void)p_argcount;
	(void)p_owner;
	r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	return nullptr;
}

void VXScript::_super_implicit_constructor(VXScript *p_script, VXScriptInstance *p_instance, Callable::CallError &r_error) {
	(void)p_script;
	(void)p_instance;
	(void)r_error;
}

VXScriptFunction *VXScript::super_constructor(VXScript *p_script) {
	for (VXScript *s = p_script; s; s = s->base.ptr()) {
		if (s->valid && s->initializer) {
			return s->initializer;
		}
	}
	return nullptr;
}

Variant VXScript::_new(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	(void)p_args;
	(void)p_argcount;
	if (!valid) {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	return Variant();
}
