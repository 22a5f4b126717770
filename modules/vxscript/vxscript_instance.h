#pragma once

// The state an object gets when its script is a VXScript: the values of the
// script's member variables and nothing else. Functions, constants, static
// variables, signals and inner classes stay with the script and its bases
// and are looked up there, class by class, when the object model routes a
// property access, a call or a notification here.

#include "core/object/object_id.h"
#include "core/object/ref_counted.h"
#include "core/object/script_instance.h"
#include "core/templates/self_list.h"
#include "modules/vxscript/vxscript_function.h"

class Script;
class VXScript;

class VXScriptInstance : public ScriptInstance, public VXScriptInstanceRuntime {
	friend class VXScript;

	ObjectID owner_id;
	// Keeps the script alive while the instance lives. The interpreter reads
	// the same script through the runtime part's `script` pointer.
	Ref<VXScript> script_ref;

	// Runs the implicit ready initialisers of p_script's chain, base first.
	void _call_implicit_ready_recursively(VXScript *p_script);
	// Calls a hook function of one script of the chain on this instance.
	Variant _call_function(VXScriptFunction *p_function, const Variant **p_args, int p_argcount, Callable::CallError &r_error) const;
	// A property hook called with the property's name (and the value, for
	// the set hook); true when the call itself succeeded.
	bool _call_property_hook(VXScriptFunction *p_function, const StringName &p_name, const Variant *p_value, Variant &r_ret) const;

public:
	// Links the instance into its script's list of live instances; changed
	// only under the language mutex.
	SelfList<VXScriptInstance> instance_list_element{ this };

	// An instance of p_script for p_owner, with one nil member per entry of
	// the script's member table. Not yet attached nor linked: the script's
	// instantiation does both.
	VXScriptInstance(Object *p_owner, const Ref<VXScript> &p_script);
	~VXScriptInstance() override;

	ObjectID get_owner_id() const { return owner_id; }
	VXScript *get_vxscript() const { return script_ref.ptr(); }
	// Drops the strong reference (a failed construction does this before it
	// unlinks the instance itself), after which destruction unlinks nothing.
	void clear_script();

	// --- ScriptInstance ---
	bool set_property(const StringName &p_name, const Variant &p_value) override;
	bool get_property(const StringName &p_name, Variant &r_ret) const override;
	void list_properties(List<PropertyInfo> *p_properties) const override;
	Variant::Type property_type(const StringName &p_name, bool *r_is_valid = nullptr) const override;
	void validate_property(PropertyInfo &p_property) const override;
	bool can_revert(const StringName &p_name) const override;
	bool revert_value(const StringName &p_name, Variant &r_ret) const override;

	Object *get_owner() override { return owner; }
	ScriptLanguage *get_language() override;

	void list_methods(List<MethodInfo> *p_list) const override;
	bool has_method(const StringName &p_method) const override;
	int method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override;
	Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;

	void notify(int p_notification, bool p_reversed) override;
	String to_text(bool *r_valid) override;
	Object *get_script() const override;

	// A new strong reference to the script (empty once it cannot be
	// referenced any more).
	Ref<Script> get_script_reference() const;
	// The remote-call configuration of the instance's script.
	Variant get_rpc_config() const;
};
