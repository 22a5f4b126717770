#pragma once

// The interpreter's slower steps, kept out of the dispatch function so that
// its hot handlers stay small: container type matches, object type tests,
// conversions, typed returns, object iteration and base-class calls.

#include "modules/vxscript/vxscript_function.h"

class Object;

namespace vxscript_vm {

// An Array whose element type is exactly (type, class name, script).
bool array_type_matches(const Variant *p_value, uint32_t p_type, const StringName &p_class_name, const Variant *p_script);
// A Dictionary whose key and value types are exactly the given ones.
bool dictionary_type_matches(const Variant *p_value, uint32_t p_key_type, const StringName &p_key_class, const Variant *p_key_script, uint32_t p_value_type, const StringName &p_value_class, const Variant *p_value_script);

// The live object of an OBJECT value; r_freed is set when the value names an
// object that no longer exists (checked through the object database).
Object *live_object(const Variant *p_value, bool &r_freed);

// Whether p_object's script, or one of its base scripts, is p_script.
bool object_has_script(Object *p_object, const Variant *p_script);
// The class name a native-class operand names (an object with a "name",
// a StringName or a String).
StringName native_class_name(const Variant *p_class);

// p_dst = the value p_type's constructor makes from p_src. On failure p_dst
// receives p_type's default value, so that a typed slot never holds a value
// of another type; returns false then.
bool construct_from(Variant::Type p_type, Variant *p_dst, const Variant *p_src);

// Return values of the typed return instructions; r_set is false when the
// return value stays unchanged.
void return_typed_builtin(const Variant *p_value, Variant::Type p_type, Variant &r_ret);

// One call of a script iteration method ("_iter_init", "_iter_next") with
// the counter travelling inside a one-element Array; false ends the loop.
// A freed or null container ends the loop too.
bool object_iterate(Variant *p_container, Variant *p_counter, Variant *p_iterator, const StringName &p_method);

// A function of a base class of p_script (the nearest first), then the
// native base; r_error tells a missing method.
void call_self_base(VXScriptClassRuntime *p_script, VXScriptInstanceRuntime *p_instance, const StringName &p_name, const Variant **p_args, int p_argcount, Variant *r_dst, Callable::CallError &r_error);

// The reports of a call error of kind "invalid argument" that ends a call.
void check_call_error_argument(const Callable::CallError &p_error, const Variant **p_args, int p_argcount);

// The debugger's look at an executed line (only while a debugger is
// active): stepping counters and breakpoints may stop here, and every so
// many lines the debugger polls its events.
void debugger_line(const VXScriptFunction *p_function, int p_line);

// Generic keyed and named access into a temporary first.
void get_keyed(const Variant *p_src, const Variant *p_key, Variant *p_dst);


// When p_slot is one of the frame's pre-typed temporaries, puts that type's
// default value back into it (after a failed call wrote something else).
void restore_typed_temporary(const Vector<Pair<int, Variant::Type>> &p_temporaries, Variant *p_stack, int p_stack_size, Variant *p_slot);

} // namespace vxscript_vm
