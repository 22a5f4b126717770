// The interpreter's slower steps (see vxscript_vm_support.h).

#include "modules/vxscript/vxscript_vm_support.h"

#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/object/script_instance.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "modules/vxscript/vxscript_language.h"

bool vxscript_script_inherits(Object *p_script, const Object *p_target);

namespace vxscript_vm {

static Object *_script_object(const Variant *p_script) {
	return p_script->get_type() == Variant::OBJECT ? p_script->get_validated_object() : nullptr;
}

bool array_type_matches(const Variant *p_value, uint32_t p_type, const StringName &p_class_name, const Variant *p_script) {
	if (p_value->get_type() != Variant::ARRAY) {
		return false;
	}
	const Array &array = *VariantInternal::get_array(p_value);
	const Variant script = array.get_typed_script();
	return array.get_typed_builtin() == p_type && array.get_typed_class_name() == p_class_name &&
			_script_object(&script) == _script_object(p_script);
}

bool dictionary_type_matches(const Variant *p_value, uint32_t p_key_type, const StringName &p_key_class, const Variant *p_key_script, uint32_t p_value_type, const StringName &p_value_class, const Variant *p_value_script) {
	if (p_value->get_type() != Variant::DICTIONARY) {
		return false;
	}
	const Dictionary &dictionary = *VariantInternal::get_dictionary(p_value);
	const Variant key_script = dictionary.get_typed_key_script();
	const Variant value_script = dictionary.get_typed_value_script();
	return dictionary.get_typed_key_builtin() == p_key_type && dictionary.get_typed_key_class_name() == p_key_class &&
			_script_object(&key_script) == _script_object(p_key_script) &&
			dictionary.get_typed_value_builtin() == p_value_type && dictionary.get_typed_value_class_name() == p_value_class &&
			_script_object(&value_script) == _script_object(p_value_script);
}

Object *live_object(const Variant *p_value, bool &r_freed) {
	return p_value->get_validated_object_with_check(r_freed);
}

bool object_has_script(Object *p_object, const Variant *p_script) {
	Object *target = _script_object(p_script);
	if (!p_object || !target) {
		return false;
	}
	ScriptInstance *instance = p_object->get_script_instance();
	if (!instance) {
		return false;
	}
	return vxscript_script_inherits(instance->get_script(), target);
}

StringName native_class_name(const Variant *p_class) {
	switch (p_class->get_type()) {
		case Variant::STRING_NAME:
			return *VariantInternal::get_string_name(p_class);
		case Variant::STRING:
			return StringName(*VariantInternal::get_string(p_class));
		case Variant::OBJECT: {
			Object *object = p_class->get_validated_object();
			if (!object) {
				return StringName();
			}
			Callable::CallError ce;
			return object->callp("get_name", nullptr, 0, ce);
		}
		default:
			return StringName();
	}
}

bool construct_from(Variant::Type p_type, Variant *p_dst, const Variant *p_src) {
	Callable::CallError ce;
	Variant result;
	Variant::construct(p_type, result, &p_src, 1, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		VariantInternal::initialize(p_dst, p_type);
		return false;
	}
	*p_dst = std::move(result);
	return true;
}

void return_typed_builtin(const Variant *p_value, Variant::Type p_type, Variant &r_ret) {
	if (p_value->get_type() == p_type) {
		r_ret = *p_value;
		return;
	}
	if (Variant::can_convert_strict(p_value->get_type(), p_type) && construct_from(p_type, &r_ret, p_value)) {
		return;
	}
	VariantInternal::initialize(&r_ret, p_type);
}

bool object_iterate(Variant *p_container, Variant *p_counter, Variant *p_iterator, const StringName &p_method) {
	bool freed = false;
	Object *object = live_object(p_container, freed);
	if (!object) {
		return false;
	}
	Array ref;
	ref.push_back(*p_counter);
	Variant ref_value = ref;
	const Variant *args[1] = { &ref_value };
	Callable::CallError ce;
	const Variant more = object->callp(p_method, args, 1, ce);
	if (!more.booleanize()) {
		return false;
	}
	// The script method may have freed its own object.
	object = live_object(p_container, freed);
	if (!object) {
		return false;
	}
	*p_counter = ref[0];
	const Variant *get_args[1] = { p_counter };
	Variant value = object->callp("_iter_get", get_args, 1, ce);
	*p_iterator = std::move(value);
	return true;
}

void call_self_base(VXScriptClassRuntime *p_script, VXScriptInstanceRuntime *p_instance, const StringName &p_name, const Variant **p_args, int p_argcount, Variant *r_dst, Callable::CallError &r_error) {
	static const StringName init_name("_init");
	VXScriptClassRuntime *root = p_script;
	for (VXScriptClassRuntime *base = p_script ? p_script->base_class : nullptr; base; base = base->base_class) {
		root = base;
		if (VXScriptFunction *function = base->find_member_function(p_name)) {
			*r_dst = function->call(p_instance, p_args, p_argcount, r_error);
			return;
		}
	}
	if (p_name == init_name) {
		return;
	}
	if (root && root->native_base != StringName()) {
		MethodBind *method = ClassDB::get_method(root->native_base, p_name);
		Object *owner = p_instance ? p_instance->owner : nullptr;
		if (method && owner) {
			*r_dst = method->call(owner, p_args, p_argcount, r_error);
			return;
		}
	}
	r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
}

void check_call_error_argument(const Callable::CallError &p_error, const Variant **p_args, int p_argcount) {
	if (p_error.error != Callable::CallError::CALL_INVALID_ARGUMENT) {
		return;
	}
	if (p_error.argument < 0 || p_error.argument >= p_argcount) {
		err_print_index_error("_get_call_error", "modules/vxscript/vxscript_vm", __LINE__, p_error.argument, p_argcount, "p_err.argument", "p_argcount", "Bug: Invalid call error argument index.");
		return;
	}
	if (!p_args[p_error.argument]) {
		err_print_error("_get_call_error", "modules/vxscript/vxscript_vm", __LINE__, "Parameter \"p_argptrs[p_err.argument]\" is null.", "Bug: Argument is null pointer.");
	}
}

void get_keyed(const Variant *p_src, const Variant *p_key, Variant *p_dst) {
	bool valid = false;
	Variant value = p_src->get(*p_key, &valid);
	*p_dst = std::move(value);
}

void restore_typed_temporary(const Vector<Pair<int, Variant::Type>> &p_temporaries, Variant *p_stack, int p_stack_size, Variant *p_slot) {
	if (p_slot < p_stack || p_slot >= p_stack + p_stack_size) {
		return;
	}
	const int index = int(p_slot - p_stack);
	for (const Pair<int, Variant::Type> &temporary : p_temporaries) {
		if (temporary.first == index) {
			*p_slot = Variant();
			VariantInternal::initialize(p_slot, temporary.second);
			return;
		}
	}
}

void debugger_line(const VXScriptFunction *p_function, int p_line) {
	ScriptDebugger *script_debugger = EngineDebugger::get_script_debugger();
	bool stop = false;
	// Stepping counts lines only at the depth the step was given for.
	if (script_debugger->get_lines_left() > 0) {
		if (script_debugger->get_depth() <= 0) {
			script_debugger->set_lines_left(script_debugger->get_lines_left() - 1);
		}
		stop = script_debugger->get_lines_left() <= 0;
	}
	if (!stop && script_debugger->is_breakpoint(p_line, p_function->get_source())) {
		stop = true;
	}
	if (stop) {
		// Through the language, which keeps the stop's reason while the
		// debugger holds the thread, so its queries can tell it.
		VXScriptLanguage *language = VXScriptLanguage::get_singleton();
		if (language) {
			language->enter_debugger("Breakpoint", true);
		} else {
			script_debugger->debug(nullptr, true, false);
		}
	}
	EngineDebugger *debugger = EngineDebugger::get_singleton();
	if (debugger) {
		debugger->line_poll();
	}
}

} // namespace vxscript_vm
