#include "modules/vxscript/vxscript_rpc_callable.h"

#include "core/error/error_macros.h"
#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/templates/hashfuncs.h"

VXScriptRPCCallable::VXScriptRPCCallable(Object *p_object, const StringName &p_method) {
	ERR_FAIL_NULL(p_object);
	object = p_object;
	object_id = p_object->get_instance_id();
	method = p_method;
	h = hash_murmur3_one_64(uint64_t(p_object->get_instance_id()), p_method.hash());
	// Sending to a peer goes through the object's scene node; the scene
	// layer has no node class yet, so every object can only be called
	// locally, and says so once here as a non-node object would.
	ERR_PRINT("Parameter \"node\" is null. RPC can only be defined on class that extends Node.");
}

bool VXScriptRPCCallable::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a->hash() == p_b->hash();
}

bool VXScriptRPCCallable::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a->hash() < p_b->hash();
}

ObjectID VXScriptRPCCallable::get_object() const {
	return object_id;
}

String VXScriptRPCCallable::get_as_text() const {
	if (!object || !ObjectDB::get_instance(object_id)) {
		return "::" + String(method) + " (rpc)";
	}
	String text = object->get_class_name();
	const Variant script_value = object->get_script();
	if (script_value.get_type() == Variant::OBJECT) {
		Object *script_object = ObjectDB::get_instance(script_value.operator ObjectID());
		if (ScriptInterface *script = dynamic_cast<ScriptInterface *>(script_object)) {
			const String path = script->get_script_path();
			if (path.is_resource_file()) {
				text += "(" + path.get_file() + ")";
			}
		}
	}
	return text + "::" + String(method) + " (rpc)";
}

void VXScriptRPCCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	r_return_value = object->callp(method, p_arguments, p_argcount, r_call_error);
}

Error VXScriptRPCCallable::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const {
	(void)p_peer_id;
	(void)p_arguments;
	(void)p_argcount;
	r_call_error.error = Callable::CallError::CALL_INSTANCE_IS_NULL;
	return ERR_UNCONFIGURED;
}

int VXScriptRPCCallable::get_argument_count(bool &r_is_valid) const {
	return object->get_method_argument_count(method, &r_is_valid);
}
