#pragma once

// A stand-in script language for tests: a script resource (TestScript) whose
// instances (TestScriptInstance) answer a configurable set of properties,
// one method and signals, and record the notifications they hear.

#include "core/object/ref_counted.h"
#include "core/object/script_instance.h"
#include "core/templates/hash_map.h"

#include <vector>

class TestScript;

class TestScriptInstance : public ScriptInstance {
public:
	Object *owner = nullptr;
	TestScript *script = nullptr;
	HashMap<StringName, Variant> properties;
	std::vector<std::pair<int, bool>> notifications;
	bool keep_alive = false;
	int references_added = 0;

	bool set_property(const StringName &p_name, const Variant &p_value) override;
	bool get_property(const StringName &p_name, Variant &r_ret) const override;
	void list_properties(List<PropertyInfo> *p_properties) const override;
	Variant::Type property_type(const StringName &p_name, bool *r_is_valid) const override;
	void list_methods(List<MethodInfo> *p_list) const override;
	bool has_method(const StringName &p_method) const override;
	int method_argument_count(const StringName &p_method, bool *r_is_valid) const override;
	Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;
	void notify(int p_notification, bool p_reversed) override;
	String to_text(bool *r_valid) override;
	Object *get_script() const override;
	void on_reference_added() override { references_added++; }
	bool on_reference_dropped() override { return !keep_alive; }
};

class TestScript : public RefCounted, public ScriptInterface {
	VXCLASS(TestScript, RefCounted);

public:
	// The script's one method: answers "script:<name>" and takes exactly
	// method_argument_count arguments.
	StringName method;
	int method_argument_count = 0;
	// Properties the instances handle, with their initial values.
	HashMap<StringName, Variant> properties;
	Vector<StringName> signals;
	String text;
	bool abstract = false;
	bool instantiable = true;
	TestScriptInstance *last_instance = nullptr;

	bool is_valid() const override { return true; }
	bool is_abstract() const override { return abstract; }
	bool can_instantiate() const override { return instantiable; }
	ScriptInstance *instance_create(Object *p_this) override;
	ScriptInterface *get_base_script_interface() const override { return nullptr; }
	bool has_static_method(const StringName &) const override { return false; }
	int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid) const override;
	bool has_script_signal(const StringName &p_signal) const override;
	void get_script_signal_list(List<MethodInfo> *r_signals) const override;
	String get_script_path() const override { return "res://test_script.gd"; }

	TestScript() { _define_ancestry(CLASS_SCRIPT); }
};
