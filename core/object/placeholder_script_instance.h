#pragma once

// The instance an object gets when its script cannot run its code (an
// editor-only script, a script of a language that is missing). It runs
// nothing: it keeps the property values set on the object, reports the
// script's exported properties and constants, answers method queries from
// the script's declarations and fails every call.
//
// In fallback mode (the script's is_placeholder_fallback_enabled, asked on
// every operation) it keeps any property nobody else handles, inventing a
// description for it; otherwise only properties the script gives a default
// are kept, and a value equal to the default is not stored at all.

#include "core/object/script.h"
#include "core/object/script_instance.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

class PlaceHolderScriptInstance : public ScriptInstance {
	Object *owner = nullptr;
	List<PropertyInfo> properties;
	HashMap<StringName, Variant> values;
	HashMap<StringName, Variant> constants;
	ScriptLanguage *language = nullptr;
	Ref<Script> script;

	bool _fallback() const { return script.is_valid() && script->is_placeholder_fallback_enabled(); }
	bool _default_of(const StringName &p_name, Variant &r_value) const;

public:
	bool set_property(const StringName &p_name, const Variant &p_value) override;
	bool get_property(const StringName &p_name, Variant &r_ret) const override;
	void list_properties(List<PropertyInfo> *p_properties) const override;
	Variant::Type property_type(const StringName &p_name, bool *r_is_valid = nullptr) const override;

	Object *get_owner() override { return owner; }
	bool is_placeholder() const override { return true; }
	void property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid) override;
	Variant property_get_fallback(const StringName &p_name, bool *r_valid) override;
	ScriptLanguage *get_language() override { return language; }

	void list_methods(List<MethodInfo> *p_list) const override;
	bool has_method(const StringName &p_method) const override;
	int method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override;
	Variant call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;
	void notify(int p_notification, bool p_reversed) override {}
	Object *get_script() const override { return script.ptr(); }

	// Adopts a fresh property list from the script, keeping the values set
	// on the owner while their property still exists with a fitting type.
	void update(const List<PropertyInfo> &p_properties, const HashMap<StringName, Variant> &p_values);

	PlaceHolderScriptInstance(ScriptLanguage *p_language, Ref<Script> p_script, Object *p_owner);
	~PlaceHolderScriptInstance() override;
};
