#pragma once

// A script: one script file or script class, as a resource. It reports on
// the class it defines (base, methods, signals, properties, constants,
// defaults) and creates the per-object instances that run it. Script
// languages implement it; the object model reaches it through the
// ScriptInterface view.

#include "core/io/resource.h"
#include "core/object/script_instance.h"
#include "core/templates/hash_set.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

class PlaceHolderScriptInstance;
class ScriptLanguage;

class Script : public Resource, public ScriptInterface {
	VXCLASS(Script, Resource);

	// Script-facing forms.
	Variant _get_property_default_value(const StringName &p_property);
	Array _get_script_property_list();
	Array _get_script_method_list();
	Array _get_script_signal_list();
	Dictionary _get_script_constant_map();
	Variant _get_rpc_config_bind() const;
	bool _instance_has(Object *p_object) const;
	Ref<Script> _get_base_script_bind() const { return get_base_script(); }
	bool _has_script_method(const StringName &p_method) const { return has_method(p_method); }
	Error _reload_bind(bool p_keep_state) { return reload(p_keep_state); }

protected:
	static void _bind_methods();

public:
	// The editor never reloads a script in place from its file.
	bool editor_can_reload_from_file() override { return false; }
	void reload_from_path() override { Resource::reload_from_path(); }

	virtual void _placeholder_erased(PlaceHolderScriptInstance *p_placeholder) {}
	bool can_instantiate() const override = 0;
	virtual Ref<Script> get_base_script() const = 0;
	virtual StringName get_global_name() const = 0;
	virtual bool inherits_script(const Ref<Script> &p_script) const = 0;
	// The engine class the instances extend.
	virtual StringName get_instance_base_type() const = 0;
	ScriptInstance *instance_create(Object *p_this) override = 0;
	virtual PlaceHolderScriptInstance *placeholder_instance_create(Object *p_this) { return nullptr; }
	virtual bool has_source_code() const = 0;
	virtual String get_source_code() const = 0;
	virtual void set_source_code(const String &p_code) = 0;
	virtual Error reload(bool p_keep_state = false) = 0;
	virtual bool has_method(const StringName &p_method) const = 0;
	bool has_static_method(const StringName &p_method) const override { return false; }
	// From get_method_info: 0 with the flag false when the method is unknown.
	int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override;
	virtual MethodInfo get_method_info(const StringName &p_method) const = 0;
	virtual bool is_tool() const = 0;
	bool is_valid() const override = 0;
	bool is_abstract() const override = 0;
	virtual ScriptLanguage *get_language() const = 0;
	bool has_script_signal(const StringName &p_signal) const override = 0;
	void get_script_signal_list(List<MethodInfo> *r_signals) const override = 0;
	virtual bool get_property_default_value(const StringName &p_property, Variant &r_value) const = 0;
	virtual void update_exports() {}
	virtual void get_script_method_list(List<MethodInfo> *p_list) const = 0;
	virtual void get_script_property_list(List<PropertyInfo> *p_list) const = 0;
	virtual int get_member_line(const StringName &p_member) const { return -1; }
	virtual void get_constants(HashMap<StringName, Variant> *p_constants) {}
	virtual void get_members(HashSet<StringName> *p_members) {}
	virtual bool is_placeholder_fallback_enabled() const { return false; }
	virtual Variant get_rpc_config() const = 0;

	// The object model's view.
	ScriptInterface *get_base_script_interface() const override;
	String get_script_path() const override { return get_path(); }

	Script() { _define_ancestry(CLASS_SCRIPT); }
};
