#pragma once

// What the object model needs of scripts: the running instance of a script
// attached to one object (owned by that object, destroyed through the
// virtual destructor), and the few operations asked of the script resource
// itself. The script layer implements both; the object model only calls.

#include "core/object/method_info.h"
#include "core/templates/list.h"
#include "core/templates/pair.h"
#include "core/variant/variant.h"

class Object;
class ScriptLanguage;

class ScriptInstance {
public:
	// True when the script handled the property.
	virtual bool set_property(const StringName &p_name, const Variant &p_value) = 0;
	virtual bool get_property(const StringName &p_name, Variant &r_ret) const = 0;
	virtual void list_properties(List<PropertyInfo> *p_properties) const = 0;
	virtual Variant::Type property_type(const StringName &p_name, bool *r_is_valid = nullptr) const = 0;
	virtual void validate_property(PropertyInfo &) const {}
	virtual bool can_revert(const StringName &) const { return false; }
	virtual bool revert_value(const StringName &, Variant &) const { return false; }

	// The object this instance belongs to, when the implementation keeps it.
	virtual Object *get_owner() { return nullptr; }
	// Every stored property the instance answers, in property-list order.
	virtual void get_property_state(List<Pair<StringName, Variant>> &r_state) {
		List<PropertyInfo> properties;
		list_properties(&properties);
		for (const PropertyInfo &property : properties) {
			if (!(property.usage & PROPERTY_USAGE_STORAGE)) {
				continue;
			}
			Variant value;
			if (get_property(property.name, value)) {
				r_state.push_back(Pair<StringName, Variant>(property.name, value));
			}
		}
	}
	virtual bool is_placeholder() const { return false; }
	// A second way to reach properties the instance does not otherwise handle.
	virtual void property_set_fallback(const StringName &, const Variant &, bool *r_valid) {
		if (r_valid) {
			*r_valid = false;
		}
	}
	virtual Variant property_get_fallback(const StringName &, bool *r_valid) {
		if (r_valid) {
			*r_valid = false;
		}
		return Variant();
	}
	virtual ScriptLanguage *get_language() { return nullptr; }

	virtual void list_methods(List<MethodInfo> *p_list) const = 0;
	virtual bool has_method(const StringName &p_method) const = 0;
	virtual int method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const = 0;
	virtual Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) = 0;
	virtual Variant call_method_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		return call_method(p_method, p_args, p_argcount, r_error);
	}

	virtual void notify(int p_notification, bool p_reversed) = 0;
	virtual String to_text(bool *r_valid) {
		*r_valid = false;
		return String();
	}
	// The script object this instance runs (a reference-counted resource).
	virtual Object *get_script() const = 0;

	// Reference-count hooks of a RefCounted owner. Dropping answers false to
	// keep the owner alive.
	virtual void on_reference_added() {}
	virtual bool on_reference_dropped() { return true; }

	ScriptInstance() {}
	ScriptInstance(const ScriptInstance &) = delete;
	ScriptInstance &operator=(const ScriptInstance &) = delete;
	virtual ~ScriptInstance() {}
};

// Calls the method a script may implement in place of a built-in operation:
// true with the result in r_ret when the instance answered, false when
// there is no instance or the call did not go through (the caller then runs
// its own default).
inline bool call_script_override(ScriptInstance *p_instance, const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret) {
	if (!p_instance) {
		return false;
	}
	Callable::CallError ce;
	Variant ret = p_instance->call_method(p_method, p_args, p_argcount, ce);
	if (ce.error != Callable::CallError::CALL_OK) {
		return false;
	}
	r_ret = ret;
	return true;
}

// The operations of a script resource the object model uses when a script is
// attached or queried. Script classes (whose objects carry the Script
// ancestry bit) implement it next to their resource base.
class ScriptInterface {
public:
	virtual bool is_valid() const = 0;
	virtual bool is_abstract() const = 0;
	virtual bool can_instantiate() const = 0;
	virtual ScriptInstance *instance_create(Object *p_this) = 0;
	virtual ScriptInterface *get_base_script_interface() const = 0;
	virtual bool has_static_method(const StringName &p_method) const = 0;
	virtual int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid) const = 0;
	virtual bool has_script_signal(const StringName &p_signal) const = 0;
	virtual void get_script_signal_list(List<MethodInfo> *r_signals) const = 0;
	virtual String get_script_path() const = 0;

	virtual ~ScriptInterface() {}
};
