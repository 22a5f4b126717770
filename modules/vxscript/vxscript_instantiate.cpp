// Bringing a script class to life: attaching it to an existing object, or
// making a fresh object through the class's "new". Member initial values are
// assigned base class first; then exactly one "_init" runs, that of the most
// derived valid class that has one.

#include "modules/vxscript/vxscript.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "modules/vxscript/vxscript_instance.h"
#include "modules/vxscript/vxscript_language.h"

ScriptInstance *VXScript::instance_create(Object *p_this) {
	ERR_FAIL_COND_V_MSG(!valid, nullptr, "Script is invalid!");
	ERR_FAIL_NULL_V(p_this, nullptr);

	const VXScript *top = this;
	while (top->base.is_valid()) {
		top = top->base.ptr();
	}
	if (top->native.is_valid()) {
		const StringName native_name = top->native->get_name();
		const StringName object_class = p_this->get_class_name();
		if (object_class != native_name && !ClassDB::is_parent_class(object_class, native_name)) {
			if (VXScriptLanguage *language = VXScriptLanguage::get_singleton()) {
				language->enter_debugger_for_load_error(get_debug_path(), 1, "Script inherits from native type '" + String(native_name) + "', so it can't be assigned to an object of type: '" + String(object_class) + "'");
			}
			ERR_FAIL_V_MSG(nullptr, "Script inherits from native type '" + String(native_name) + "', so it can't be assigned to an object of type '" + String(object_class) + "'.");
		}
	}

	Callable::CallError error;
	return _create_instance(nullptr, 0, p_this, error);
}

VXScriptInstance *VXScript::_create_instance(const Variant **p_args, int p_argcount, Object *p_owner, Callable::CallError &r_error) {
	VXScriptInstance *instance = memnew(VXScriptInstance(p_owner, Ref<VXScript>(this)));
	p_owner->replace_script_instance(instance);

	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	if (language) {
		MutexLock lock(language->mutex);
		instances.add(&instance->instance_list_element);
	} else {
		instances.add(&instance->instance_list_element);
	}

	String failure;
	_super_implicit_constructor(this, instance, r_error);
	if (r_error.error != Callable::CallError::CALL_OK) {
		failure = Variant::get_call_error_text(p_owner, StringName("@implicit_new"), nullptr, 0, r_error);
	} else {
		if (p_argcount < 0) {
			return instance;
		}
		VXScriptFunction *init = super_constructor(this);
		if (init == nullptr) {
			return instance;
		}
		init->call(instance, p_args, p_argcount, r_error);
		if (r_error.error == Callable::CallError::CALL_OK) {
			return instance;
		}
		failure = Variant::get_call_error_text(p_owner, StringName("_init"), p_args, p_argcount, r_error);
	}

	// The owner keeps no half-built instance: unlink it from this class and
	// let the owner destroy it.
	instance->clear_script();
	if (language) {
		MutexLock lock(language->mutex);
		instance->instance_list_element.remove_from_list();
	} else {
		instance->instance_list_element.remove_from_list();
	}
	p_owner->replace_script_instance(nullptr);
	ERR_FAIL_V_MSG(nullptr, "Error constructing a VXScriptInstance: " + failure);
}

void VXScript::_super_implicit_constructor(VXScript *p_script, VXScriptInstance *p_instance, Callable::CallError &r_error) {
	if (p_script->base.is_valid()) {
		_super_implicit_constructor(p_script->base.ptr(), p_instance, r_error);
		if (r_error.error != Callable::CallError::CALL_OK) {
			return;
		}
	}
	ERR_FAIL_NULL(p_script->implicit_initializer);
	if (p_script->valid) {
		p_script->implicit_initializer->call(p_instance, nullptr, 0, r_error);
	} else {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	}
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
	if (!valid) {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;

	VXScript *top = this;
	while (top->base.is_valid()) {
		top = top->base.ptr();
	}
	ERR_FAIL_COND_V(top->native.is_null(), Variant());

	Object *owner = ClassDB::instantiate_real_class(top->native->get_name());
	ERR_FAIL_NULL_V_MSG(owner, Variant(), "Can't inherit from a virtual class.");

	RefCounted *ref_counted = Object_cast<RefCounted>(owner);
	if (ref_counted && ref_counted->init_ref()) {
		// The held reference keeps the object alive through construction;
		// dropping it frees the object when construction failed.
		Ref<RefCounted> hold(ref_counted);
		ref_counted->unreference();
		VXScriptInstance *instance = _create_instance(p_args, p_argcount, owner, r_error);
		return instance ? Variant(owner) : Variant();
	}

	VXScriptInstance *instance = _create_instance(p_args, p_argcount, owner, r_error);
	if (instance == nullptr) {
		object_delete(owner);
		return Variant();
	}
	return Variant(owner);
}
