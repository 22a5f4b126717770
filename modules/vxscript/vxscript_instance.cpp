// The per-object state of a VXScript: property access, calls and
// notifications routed by the object model, resolved along the script's
// chain of base classes.
//
// Member variables are found in one lookup in the instance's own script
// (its member table already holds every inherited member); everything else
// (static variables, constants, signals, functions, inner classes, hooks)
// is searched class by class from the instance's script up to the root.

#include "modules/vxscript/vxscript_instance.h"

#include "core/error/error_macros.h"
#include "core/os/mutex.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_function_state.h"
#include "modules/vxscript/vxscript_language.h"

namespace {

// A value as a member or static variable of declared type p_type takes it:
// unchanged when it fits, otherwise built as the type's builtin type from
// it. False when neither fits (the stored value then stays as it was).
bool convert_for_member(const VXScriptDataType &p_type, const Variant &p_value, Variant &r_converted) {
	r_converted = p_value;
	if (p_type.is_type(r_converted)) {
		return true;
	}
	Callable::CallError ce;
	const Variant *arg = &p_value;
	Variant built;
	Variant::construct(p_type.builtin_type, built, &arg, 1, ce);
	if (ce.error != Callable::CallError::CALL_OK || !p_type.is_type(built)) {
		return false;
	}
	r_converted = built;
	return true;
}

VXScriptFunction *find_function(const VXScript *p_script, const StringName &p_name) {
	return p_script->find_member_function(p_name);
}

const StringName &ready_name() {
	static const StringName name("_ready");
	return name;
}

const StringName &to_string_name() {
	static const StringName name("_to_string");
	return name;
}

const StringName &hook(VXScriptLanguage::HookName p_hook) {
	static const StringName empty;
	VXScriptLanguage *language = VXScriptLanguage::get_singleton();
	return language ? language->get_hook_name(p_hook) : empty;
}

} // namespace

VXScriptInstance::VXScriptInstance(Object *p_owner, const Ref<VXScript> &p_script) {
	owner = p_owner;
	owner_id = p_owner ? p_owner->get_instance_id() : ObjectID();
	script_ref = p_script;
	script = p_script.ptr();
	if (p_script.is_valid()) {
		members.resize(p_script->member_indices.size());
	}
}

VXScriptInstance::~VXScriptInstance() {
	{
		// Suspended calls of this instance must not resume into it; they are
		// cut off before the instance leaves its script's list, all under the
		// lock the interpreter links them with.
		MutexLock lock(VXScriptFunctionState::get_pending_mutex());
		cut_off_pending_states();
		if (script_ref.is_valid()) {
			instance_list_element.remove_from_list();
		}
	}
	members.clear();
	// May free the script: nothing of it is used after this.
	script = nullptr;
	script_ref.unref();
}

void VXScriptInstance::clear_script() {
	script = nullptr;
	script_ref.unref();
}

Variant VXScriptInstance::_call_function(VXScriptFunction *p_function, const Variant **p_args, int p_argcount, Callable::CallError &r_error) const {
	// Hooks run script code on this instance even when reached through a
	// read-only query of the object model.
	return p_function->call(const_cast<VXScriptInstance *>(this), p_args, p_argcount, r_error);
}

bool VXScriptInstance::_call_property_hook(VXScriptFunction *p_function, const StringName &p_name, const Variant *p_value, Variant &r_ret) const {
	const Variant name = p_name;
	const Variant *args[2] = { &name, p_value };
	Callable::CallError ce;
	r_ret = _call_function(p_function, args, p_value ? 2 : 1, ce);
	return ce.error == Callable::CallError::CALL_OK;
}

// Only a real true counts as an answer of the boolean hooks; 1 does not.
static bool is_true(const Variant &p_value) {
	return p_value.get_type() == Variant::BOOL && bool(p_value);
}

bool VXScriptInstance::set_property(const StringName &p_name, const Variant &p_value) {
	VXScript *own = script_ref.ptr();
	if (own == nullptr) {
		return false;
	}
	if (const VXScript::MemberInfo *member = own->member_indices.getptr(p_name)) {
		Variant value;
		if (!convert_for_member(member->data_type, p_value, value)) {
			return false;
		}
		if (own->valid && member->setter != StringName()) {
			const Variant *args[1] = { &value };
			Callable::CallError ce;
			call_method(member->setter, args, 1, ce);
			return ce.error == Callable::CallError::CALL_OK;
		}
		ERR_FAIL_INDEX_V(member->index, members.size(), false);
		members.write[member->index] = value;
		return true;
	}

	const StringName &set_hook = hook(VXScriptLanguage::HOOK_SET);
	for (VXScript *s = own; s; s = s->base.ptr()) {
		if (const VXScript::MemberInfo *member = s->static_variable_indices.getptr(p_name)) {
			Variant value;
			if (!convert_for_member(member->data_type, p_value, value)) {
				return false;
			}
			if (s->valid && member->setter != StringName()) {
				const Variant *args[1] = { &value };
				Callable::CallError ce;
				call_method(member->setter, args, 1, ce);
				return ce.error == Callable::CallError::CALL_OK;
			}
			ERR_FAIL_INDEX_V(member->index, s->static_variables.size(), false);
			s->static_variables.write[member->index] = value;
			return true;
		}
		if (s->valid) {
			if (VXScriptFunction *function = find_function(s, set_hook)) {
				Variant ret;
				if (_call_property_hook(function, p_name, &p_value, ret) && is_true(ret)) {
					return true;
				}
			}
		}
	}
	return false;
}

bool VXScriptInstance::get_property(const StringName &p_name, Variant &r_ret) const {
	VXScript *own = script_ref.ptr();
	if (own == nullptr) {
		return false;
	}
	if (const VXScript::MemberInfo *member = own->member_indices.getptr(p_name)) {
		if (own->valid && member->getter != StringName()) {
			Callable::CallError ce;
			const Variant value = const_cast<VXScriptInstance *>(this)->call_method(member->getter, nullptr, 0, ce);
			r_ret = ce.error == Callable::CallError::CALL_OK ? value : Variant();
			return true;
		}
		ERR_FAIL_INDEX_V(member->index, members.size(), false);
		r_ret = members[member->index];
		return true;
	}

	const StringName &get_hook = hook(VXScriptLanguage::HOOK_GET);
	for (VXScript *s = own; s; s = s->base.ptr()) {
		if (const Variant *constant = s->constants.getptr(p_name)) {
			r_ret = *constant;
			return true;
		}
		if (const VXScript::MemberInfo *member = s->static_variable_indices.getptr(p_name)) {
			if (s->valid && member->getter != StringName()) {
				// A static getter runs on the class where the variable lives.
				Callable::CallError ce;
				const Variant value = s->callp(member->getter, nullptr, 0, ce);
				r_ret = ce.error == Callable::CallError::CALL_OK ? value : Variant();
				return true;
			}
			ERR_FAIL_INDEX_V(member->index, s->static_variables.size(), false);
			r_ret = s->static_variables[member->index];
			return true;
		}
		if (s->signals.has(p_name)) {
			r_ret = Signal(owner, p_name);
			return true;
		}
		if (s->valid && find_function(s, p_name)) {
			r_ret = s->make_method_callable(owner, p_name);
			return true;
		}
		if (const Ref<VXScript> *inner = s->subclasses.getptr(p_name)) {
			r_ret = *inner;
			return true;
		}
		if (s->valid) {
			if (VXScriptFunction *function = find_function(s, get_hook)) {
				Variant ret;
				if (_call_property_hook(function, p_name, nullptr, ret) && ret.get_type() != Variant::NIL) {
					r_ret = ret;
					return true;
				}
			}
		}
	}
	return false;
}

Variant::Type VXScriptInstance::property_type(const StringName &p_name, bool *r_is_valid) const {
	const VXScript *own = script_ref.ptr();
	if (own) {
		if (const VXScript::MemberInfo *member = own->member_indices.getptr(p_name)) {
			if (r_is_valid) {
				*r_is_valid = true;
			}
			return member->property_info.type;
		}
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return Variant::NIL;
}

void VXScriptInstance::list_properties(List<PropertyInfo> *p_properties) const {
	const StringName &list_hook = hook(VXScriptLanguage::HOOK_GET_PROPERTY_LIST);
	List<PropertyInfo> props;
	for (const VXScript *s = script_ref.ptr(); s; s = s->base.ptr()) {
		if (s->valid) {
			if (VXScriptFunction *function = find_function(s, list_hook)) {
				Callable::CallError ce;
				const Variant ret = _call_function(function, nullptr, 0, ce);
				if (ce.error == Callable::CallError::CALL_OK) {
					// A wrong answer stops the whole listing: what a base
					// would add cannot be placed without the derived part.
					ERR_FAIL_COND_MSG(ret.get_type() != Variant::ARRAY, "Wrong type for \"_get_property_list()\", must be an array of dictionaries.");
					const Array arr = ret;
					for (int i = 0; i < arr.size(); i++) {
						const Dictionary d = arr[i];
						ERR_CONTINUE(!d.has("name"));
						ERR_CONTINUE(!d.has("type"));
						// Read raw first: a type number out of range must not
						// become an enum value before it is checked.
						struct {
							String name;
							int64_t type = 0;
							uint32_t usage = PROPERTY_USAGE_DEFAULT;
						} pinfo;
						pinfo.name = d["name"];
						pinfo.type = d["type"];
						if (d.has("usage")) {
							pinfo.usage = uint32_t(int64_t(d["usage"]));
						}
						ERR_CONTINUE(pinfo.name.is_empty() && (pinfo.usage & PROPERTY_USAGE_STORAGE));
						ERR_CONTINUE(pinfo.type < 0 || pinfo.type >= Variant::VARIANT_MAX);
						PropertyInfo property;
						property.name = pinfo.name;
						property.type = Variant::Type(pinfo.type);
						property.usage = pinfo.usage;
						if (d.has("hint")) {
							property.hint = PropertyHint(int(d["hint"]));
						}
						if (d.has("hint_string")) {
							property.hint_string = d["hint_string"];
						}
						if (d.has("class_name")) {
							property.class_name = d["class_name"];
						}
						props.push_back(property);
					}
				}
			}
		}

		// The class's own members, in slot order, ahead of the hook's entries.
		struct Slot {
			int index;
			StringName name;
			bool operator<(const Slot &p_other) const { return index < p_other.index; }
		};
		LocalVector<Slot> own_slots;
		for (const KeyValue<StringName, VXScript::MemberInfo> &E : s->member_indices) {
			if (s->own_members.has(E.key)) {
				own_slots.push_back({ E.value.index, E.key });
			}
		}
		own_slots.sort();
		for (int i = int(own_slots.size()) - 1; i >= 0; i--) {
			props.push_front(s->member_indices[own_slots[i].name].property_info);
		}

		for (const PropertyInfo &property : props) {
			PropertyInfo validated = property;
			validate_property(validated);
			p_properties->push_back(validated);
		}
		props.clear();
	}
}

void VXScriptInstance::validate_property(PropertyInfo &p_property) const {
	const StringName &validate_hook = hook(VXScriptLanguage::HOOK_VALIDATE_PROPERTY);
	for (const VXScript *s = script_ref.ptr(); s; s = s->base.ptr()) {
		if (!s->valid) {
			continue;
		}
		VXScriptFunction *function = find_function(s, validate_hook);
		if (function == nullptr) {
			continue;
		}
		const Variant property = Dictionary(p_property);
		const Variant *args[1] = { &property };
		Callable::CallError ce;
		_call_function(function, args, 1, ce);
		if (ce.error == Callable::CallError::CALL_OK) {
			// The hook edits the dictionary it was given (shared storage).
			p_property = PropertyInfo::from_dict(property);
			return;
		}
	}
}

bool VXScriptInstance::can_revert(const StringName &p_name) const {
	const StringName &revert_hook = hook(VXScriptLanguage::HOOK_PROPERTY_CAN_REVERT);
	for (const VXScript *s = script_ref.ptr(); s; s = s->base.ptr()) {
		if (!s->valid) {
			continue;
		}
		if (VXScriptFunction *function = find_function(s, revert_hook)) {
			Variant ret;
			if (_call_property_hook(function, p_name, nullptr, ret) && is_true(ret)) {
				return true;
			}
		}
	}
	return false;
}

bool VXScriptInstance::revert_value(const StringName &p_name, Variant &r_ret) const {
	const StringName &revert_hook = hook(VXScriptLanguage::HOOK_PROPERTY_GET_REVERT);
	for (const VXScript *s = script_ref.ptr(); s; s = s->base.ptr()) {
		if (!s->valid) {
			continue;
		}
		if (VXScriptFunction *function = find_function(s, revert_hook)) {
			Variant ret;
			if (_call_property_hook(function, p_name, nullptr, ret) && ret.get_type() != Variant::NIL) {
				r_ret = ret;
				return true;
			}
		}
	}
	return false;
}

ScriptLanguage *VXScriptInstance::get_language() {
	return VXScriptLanguage::get_singleton();
}

void VXScriptInstance::list_methods(List<MethodInfo> *p_list) const {
	for (const VXScript *s = script_ref.ptr(); s; s = s->base.ptr()) {
		for (const KeyValue<StringName, VXScriptFunction *> &E : s->member_functions) {
			if (E.value) {
				p_list->push_back(E.value->method_info);
			}
		}
	}
}

bool VXScriptInstance::has_method(const StringName &p_method) const {
	for (const VXScript *s = script_ref.ptr(); s; s = s->base.ptr()) {
		if (s->member_functions.has(p_method)) {
			return true;
		}
	}
	return false;
}

int VXScriptInstance::method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	for (const VXScript *s = script_ref.ptr(); s; s = s->base.ptr()) {
		if (VXScriptFunction *function = find_function(s, p_method)) {
			if (r_is_valid) {
				*r_is_valid = true;
			}
			return function->get_argument_count();
		}
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

void VXScriptInstance::_call_implicit_ready_recursively(VXScript *p_script) {
	if (p_script->base.is_valid()) {
		_call_implicit_ready_recursively(p_script->base.ptr());
	}
	if (p_script->valid && p_script->implicit_ready) {
		Callable::CallError ce;
		p_script->implicit_ready->call(this, nullptr, 0, ce);
	}
}

Variant VXScriptInstance::call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	// The script may be dropped by the code it runs (an instance replaced
	// from inside its own call); hold it for the duration.
	const Ref<VXScript> hold = script_ref;
	if (hold.is_valid() && p_method == ready_name()) {
		_call_implicit_ready_recursively(hold.ptr());
	}
	for (VXScript *s = hold.ptr(); s; s = s->base.ptr()) {
		if (!s->valid) {
			continue;
		}
		if (VXScriptFunction *function = find_function(s, p_method)) {
			return function->call(this, p_args, p_argcount, r_error);
		}
	}
	r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	return Variant();
}

void VXScriptInstance::notify(int p_notification, bool p_reversed) {
	const Ref<VXScript> hold = script_ref;
	if (hold.is_null() || !hold->valid) {
		return;
	}
	LocalVector<VXScript *> chain;
	for (VXScript *s = hold.ptr(); s; s = s->base.ptr()) {
		chain.push_back(s);
	}
	const StringName &notification_hook = hook(VXScriptLanguage::HOOK_NOTIFICATION);
	const Variant what = p_notification;
	const Variant *args[1] = { &what };
	const int count = int(chain.size());
	// Bases first when going forwards, the instance's own class first when
	// reversed (as objects do for their engine classes).
	for (int i = 0; i < count; i++) {
		VXScript *s = p_reversed ? chain[i] : chain[count - 1 - i];
		if (!s->valid) {
			continue;
		}
		if (VXScriptFunction *function = find_function(s, notification_hook)) {
			Callable::CallError ce;
			function->call(this, args, 1, ce);
		}
	}
}

String VXScriptInstance::to_text(bool *r_valid) {
	if (!has_method(to_string_name())) {
		if (r_valid) {
			*r_valid = false;
		}
		return String();
	}
	Callable::CallError ce;
	const Variant ret = call_method(to_string_name(), nullptr, 0, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		if (r_valid) {
			*r_valid = false;
		}
		return String();
	}
	if (ret.get_type() != Variant::STRING) {
		if (r_valid) {
			*r_valid = false;
		}
		ERR_FAIL_V_MSG(String(), "Wrong type for " + String(to_string_name()) + ", must be a String.");
	}
	if (r_valid) {
		*r_valid = true;
	}
	return ret;
}

Object *VXScriptInstance::get_script() const {
	return script_ref.ptr();
}

Ref<Script> VXScriptInstance::get_script_reference() const {
	return Ref<Script>(script_ref.ptr());
}

Variant VXScriptInstance::get_rpc_config() const {
	return script_ref.is_valid() ? script_ref->get_rpc_config() : Variant();
}
