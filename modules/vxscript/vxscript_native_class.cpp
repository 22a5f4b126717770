#include "modules/vxscript/vxscript_native_class.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"

void VXScriptNativeClass::_bind_methods() {
	ClassDB::bind_method("new", &VXScriptNativeClass::_new);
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
