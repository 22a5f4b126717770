// Calls by name on an object: "free", the script instance, the class's bound
// methods; the constant-call form; method queries; script attachment.

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/variant/array.h"

static const StringName &_free_name() {
	static const StringName name("free");
	return name;
}

Variant Object::callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	return call_by_name(p_method, p_args, p_argcount, r_error);
}

Variant Object::call_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	return call_const_by_name(p_method, p_args, p_argcount, r_error);
}

Variant Object::call_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == _free_name()) {
		// A reference-counted object belongs to its references: freeing it
		// here would leave every holder with a dangling pointer.
		if (is_ref_counted()) {
			r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
			ERR_FAIL_V_MSG(Variant(), "Can't free a RefCounted object.");
		}
		object_delete(this);
		return Variant();
	}
	if (script_instance) {
		Variant ret = script_instance->call_method(p_method, p_args, p_argcount, r_error);
		switch (r_error.error) {
			case Callable::CallError::CALL_OK:
			case Callable::CallError::CALL_INVALID_ARGUMENT:
			case Callable::CallError::CALL_TOO_MANY_ARGUMENTS:
			case Callable::CallError::CALL_TOO_FEW_ARGUMENTS:
			case Callable::CallError::CALL_METHOD_NOT_CONST:
				return ret; // The script owns the method.
			default:
				break;
		}
	}
	MethodBind *method = ClassDB::get_method(get_class_name(), p_method);
	if (method) {
		r_error.error = Callable::CallError::CALL_OK;
		return method->call(this, p_args, p_argcount, r_error);
	}
	r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	r_error.argument = 0;
	r_error.expected = 0;
	return Variant();
}

Variant Object::call_const_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == _free_name()) {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_CONST;
		r_error.argument = 0;
		r_error.expected = 0;
		return Variant();
	}
	if (script_instance) {
		Variant ret = script_instance->call_method_const(p_method, p_args, p_argcount, r_error);
		switch (r_error.error) {
			case Callable::CallError::CALL_OK:
			case Callable::CallError::CALL_INVALID_ARGUMENT:
			case Callable::CallError::CALL_TOO_MANY_ARGUMENTS:
			case Callable::CallError::CALL_TOO_FEW_ARGUMENTS:
				return ret;
			default:
				break;
		}
	}
	MethodBind *method = ClassDB::get_method(get_class_name(), p_method);
	if (method) {
		if (!method->is_const()) {
			r_error.error = Callable::CallError::CALL_METHOD_NOT_CONST;
			r_error.argument = 0;
			r_error.expected = 0;
			return Variant();
		}
		r_error.error = Callable::CallError::CALL_OK;
		return method->call(this, p_args, p_argcount, r_error);
	}
	r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	r_error.argument = 0;
	r_error.expected = 0;
	return Variant();
}

Variant Object::callv(const StringName &p_method, const Array &p_args) {
	const int argc = p_args.size();
	const Variant **argptrs = nullptr;
	if (argc) {
		argptrs = static_cast<const Variant **>(alloca(sizeof(Variant *) * argc));
		for (int i = 0; i < argc; i++) {
			argptrs[i] = &p_args[i];
		}
	}
	Callable::CallError ce;
	const Variant ret = callp(p_method, argptrs, argc, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		ERR_FAIL_V_MSG(Variant(), vformat("Error calling method from 'callv': %s.", Variant::get_call_error_text(this, p_method, argptrs, argc, ce)));
	}
	return ret;
}

static ScriptInterface *_as_script(const Object *p_object) {
	if (p_object == nullptr || !p_object->has_ancestry(Object::CLASS_SCRIPT)) {
		return nullptr;
	}
	return dynamic_cast<ScriptInterface *>(const_cast<Object *>(p_object));
}

bool Object::has_method(const StringName &p_method) const {
	if (p_method == _free_name()) {
		return true;
	}
	if (script_instance && script_instance->has_method(p_method)) {
		return true;
	}
	if (ClassDB::get_method(get_class_name(), p_method)) {
		return true;
	}
	const ScriptInterface *script = _as_script(this);
	if (script && script->has_static_method(p_method)) {
		return true;
	}
	return has_method_by_name(p_method);
}

int Object::get_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	bool valid = false;
	int count = 0;
	if (p_method == _free_name()) {
		valid = true;
	}
	if (!valid && script_instance) {
		count = script_instance->method_argument_count(p_method, &valid);
	}
	if (!valid) {
		count = ClassDB::get_method_argument_count(get_class_name(), p_method, &valid);
	}
	if (!valid) {
		const ScriptInterface *script = _as_script(this);
		while (script && !valid) {
			count = script->get_script_method_argument_count(p_method, &valid);
			script = script->get_base_script_interface();
		}
	}
	if (!valid) {
		count = get_method_argument_count_by_name(p_method, &valid);
	}
	if (r_is_valid) {
		*r_is_valid = valid;
	}
	return valid ? count : 0;
}

void Object::get_method_list(List<MethodInfo> *p_list) const {
	ClassDB::get_method_list(get_class_name(), p_list);
	if (script_instance) {
		script_instance->list_methods(p_list);
	}
}

bool Object::has_method_by_name(const StringName &) const {
	return false;
}

int Object::get_method_argument_count_by_name(const StringName &, bool *r_is_valid) const {
	*r_is_valid = false;
	return 0;
}

// Script attachment.

void Object::set_script(const Variant &p_script) {
	if (get_script() == p_script) {
		return;
	}
	Object *object = p_script.get_type() == Variant::OBJECT ? p_script.get_validated_object() : nullptr;
	ScriptInterface *script = _as_script(object);
	// Holds the script while its instance is made (it is reference-counted).
	const Variant keep = p_script;
	if (script) {
		ERR_FAIL_COND_MSG(script->is_abstract(), vformat("Cannot set object script. Script '%s' should not be abstract.", script->get_script_path()));
		if (script_instance) {
			ScriptInstance *old = script_instance;
			script_instance = nullptr;
			memdelete(old);
		}
		if (script->can_instantiate()) {
			script_instance = script->instance_create(this);
		}
	} else {
		ERR_FAIL_COND_MSG(object != nullptr, "Cannot set object script. Parameter should be null or a reference to a valid script.");
		if (script_instance) {
			ScriptInstance *old = script_instance;
			script_instance = nullptr;
			memdelete(old);
		}
	}
	if (!signals_blocked) {
		emit_signal(StringName("property_list_changed"));
	}
	if (!signals_blocked) {
		emit_signal(StringName("script_changed"));
	}
}

Variant Object::get_script() const {
	if (script_instance == nullptr) {
		return Variant();
	}
	return Variant(script_instance->get_script());
}

void Object::replace_script_instance(ScriptInstance *p_instance) {
	if (p_instance == script_instance) {
		return;
	}
	if (script_instance) {
		memdelete(script_instance);
	}
	script_instance = p_instance;
}
