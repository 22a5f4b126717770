#include "modules/vxscript/vxscript_native_class.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"

void VXScriptNativeClass::_bind_methods() {
	ClassDB::bind_method("new", &VXScriptNativeClass::_new);
}

Variant VXScriptNativeClass::call_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	static const StringName new_name("new");
	if (p_method == new_name) {
		return RefCounted::call_by_name(p_method, p_args, p_argcount, r_error);
	}
	MethodBind *method = ClassDB::get_method(name, p_method);
	if (method && method->is_static()) {
		return method->call(nullptr, p_args, p_argcount, r_error);
	}
	r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	return Variant();
}

bool VXScriptNativeClass::get_by_name(const StringName &p_name, Variant &r_ret) const {
	bool found = false;
	const int64_t constant = ClassDB::get_integer_constant(name, p_name, &found);
	if (found) {
		r_ret = constant;
		return true;
	}
	MethodBind *method = ClassDB::get_method(name, p_name);
	if (method && method->is_static()) {
		r_ret = Callable(const_cast<VXScriptNativeClass *>(this), p_name);
		return true;
	}
	return false;
}

Object *VXScriptNativeClass::instantiate() {
	return ClassDB::instantiate_real_class(name);
}

Variant VXScriptNativeClass::_new() {
	Object *o = instantiate();
	ERR_FAIL_NULL_V_MSG(o, Variant(), "Class type: '" + String(name) + "' is not instantiable.");
	// A reference-counted object gets its first reference from the Variant.
	return Variant(o);
}

VXScriptNativeClass::VXScriptNativeClass(const StringName &p_name) :
		name(p_name) {
}
