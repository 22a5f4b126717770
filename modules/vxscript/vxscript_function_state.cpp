#include "modules/vxscript/vxscript_function_state.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/variant/array.h"
#include "modules/vxscript/vxscript_language.h"

Mutex &VXScriptFunctionState::get_pending_mutex() {
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	if (language) {
		return language->mutex;
	}
	static Mutex fallback;
	return fallback;
}

void VXScriptFunctionState::_bind_methods() {
	ClassDB::bind_method("resume", &VXScriptFunctionState::resume, Variant());
	ClassDB::bind_method("is_valid", &VXScriptFunctionState::is_valid, Variant(false));
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "_signal_callback", &VXScriptFunctionState::_signal_callback, MethodInfo("_signal_callback"));
	ADD_SIGNAL(MethodInfo("completed", PropertyInfo(Variant::NIL, "result", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT)));
}

Variant VXScriptFunctionState::resume(const Variant &p_arg) {
	ERR_FAIL_NULL_V(function, Variant());
	{
		MutexLock lock(get_pending_mutex());
		if (!script_link.in_list()) {
			return Variant();
		}
		if (state.instance && !instance_link.in_list()) {
			return Variant();
		}
		script_link.remove_from_list();
		instance_link.remove_from_list();
	}
	// The continued call runs on this state's own buffer; code it runs may
	// drop the last outside reference (a variable cleared, the awaited
	// object freed), so the state keeps itself alive until the call is over.
	Ref<VXScriptFunctionState> keep_alive(this);

	state.resume_value = p_arg;
	Callable::CallError err;
	Variant ret = function->call(nullptr, nullptr, 0, err, &state);
	function = nullptr;
	state.resume_value = Variant();
	return ret;
}

bool VXScriptFunctionState::is_valid(bool p_extended_check) const {
	if (!function) {
		return false;
	}
	if (!p_extended_check) {
		return true;
	}
	MutexLock lock(get_pending_mutex());
	return script_link.in_list() && (!state.instance || instance_link.in_list());
}

Variant VXScriptFunctionState::_signal_callback(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_argcount == 0) {
		r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
		return Variant();
	}
	Variant arg;
	if (p_argcount == 2) {
		arg = *p_args[0];
	} else if (p_argcount > 2) {
		Array extra;
		extra.resize(p_argcount - 1);
		for (int i = 0; i < p_argcount - 1; i++) {
			extra.set(i, *p_args[i]);
		}
		arg = extra;
	}
	Ref<VXScriptFunctionState> self(*p_args[p_argcount - 1]);
	if (self.is_null()) {
		r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
		r_error.argument = p_argcount - 1;
		r_error.expected = Variant::OBJECT;
		return Variant();
	}
	return resume(arg);
}

void VXScriptFunctionState::release_saved_stack() {
	Variant *slots = reinterpret_cast<Variant *>(state.saved_stack.ptrw());
	for (int i = VXScriptFunction::FIXED_ADDRESSES_MAX; i < state.saved_slot_count; i++) {
		slots[i].~Variant();
	}
	state.saved_slot_count = 0;
}

void VXScriptFunctionState::drop_connections() {
	List<Object::Connection> connections;
	get_incoming_connection_list(&connections);
	for (const Object::Connection &c : connections) {
		Object *source = c.signal.get_object();
		if (source) {
			source->disconnect(c.signal.get_name(), c.callable);
		}
	}
}

void VXScriptFunctionState::cut_off_list(SelfList<VXScriptFunctionState>::List &p_list) {
	MutexLock lock(get_pending_mutex());
	while (p_list.first()) {
		VXScriptFunctionState *state = p_list.first()->self();
		p_list.remove(p_list.first());
		const ObjectID id = state->get_instance_id();
		// Dropping the one-shot connection may free the state right here.
		state->drop_connections();
		if (ObjectDB::get_instance(id)) {
			state->release_saved_stack();
		}
	}
}

VXScriptFunctionState::~VXScriptFunctionState() {
	MutexLock lock(get_pending_mutex());
	script_link.remove_from_list();
	instance_link.remove_from_list();
	release_saved_stack();
}

void VXScriptClassRuntime::cut_off_pending_states() {
	VXScriptFunctionState::cut_off_list(pending_states);
}

void VXScriptInstanceRuntime::cut_off_pending_states() {
	VXScriptFunctionState::cut_off_list(pending_states);
}
