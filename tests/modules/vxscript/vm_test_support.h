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
