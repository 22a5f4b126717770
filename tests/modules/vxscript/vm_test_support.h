#pragma once

// Calls into the interpreter for tests, and the small script class and
// instance records the interpreter reads.

#include "modules/vxscript/vxscript_function.h"

#include "core/object/object.h"

#include <initializer_list>
#include <vector>

inline Variant vm_call(VXScriptFunction &p_function, std::initializer_list<Variant> p_args, Callable::CallError *r_error = nullptr, VXScriptInstanceRuntime *p_instance = nullptr) {
	std::vector<Variant> args(p_args);
	std::vector<const Variant *> pointers;
	for (const Variant &arg : args) {
		pointers.push_back(&arg);
	}
	Callable::CallError error;
	Variant result = p_function.call(p_instance, pointers.empty() ? nullptr : pointers.data(), int(pointers.size()), error);
	if (r_error) {
		*r_error = error;
	}
	return result;
}

// A script class as the interpreter sees it: an object that carries the
// run-time part of a script.
class VMTestScript : public Object, public VXScriptClassRuntime {
public:
	VMTestScript() { class_object = this; }
};

#include "core/object/script_instance.h"

// The smallest script instance that runs compiled functions: a method call
// by name walks the script chain for the function and runs it on this
// instance. Attached to its owner with Object::replace_script_instance.
class VMTestInstance : public ScriptInstance, public VXScriptInstanceRuntime {
public:
	static VXScriptFunction *find(VXScriptClassRuntime *p_script, const StringName &p_method) {
		for (VXScriptClassRuntime *s = p_script; s; s = s->base_class) {
			if (VXScriptFunction *function = s->find_member_function(p_method)) {
				return function;
			}
		}
		return nullptr;
	}
	bool set_property(const StringName &, const Variant &) override { return false; }
	bool get_property(const StringName &, Variant &) const override { return false; }
	void list_properties(List<PropertyInfo> *) const override {}
	Variant::Type property_type(const StringName &, bool *r_is_valid = nullptr) const override {
		if (r_is_valid) {
			*r_is_valid = false;
		}
		return Variant::NIL;
	}
	Object *get_owner() override { return owner; }
	void list_methods(List<MethodInfo> *) const override {}
	bool has_method(const StringName &p_method) const override { return find(script, p_method) != nullptr; }
	int method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override {
		VXScriptFunction *function = find(script, p_method);
		if (r_is_valid) {
			*r_is_valid = function != nullptr;
		}
		return function ? function->argument_count : 0;
	}
	Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		VXScriptFunction *function = find(script, p_method);
		if (!function) {
			r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
			return Variant();
		}
		return function->call(this, p_args, p_argcount, r_error);
	}
	void notify(int, bool) override {}
	Object *get_script() const override { return script ? script->class_object : nullptr; }

	// A new object carrying an instance of p_script.
	static Object *create_owner(VXScriptClassRuntime *p_script) {
		Object *object = memnew(Object);
		VMTestInstance *instance = memnew(VMTestInstance);
		instance->owner = object;
		instance->script = p_script;
		object->replace_script_instance(instance);
		return object;
	}
};
