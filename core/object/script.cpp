#include "core/object/script.h"

#include "core/object/class_db.h"
#include "core/object/script_language.h"

namespace {

// Script lists travel to scripts as arrays typed to Dictionary.
Array dictionary_array() {
	Array out;
	out.set_typed(Variant::DICTIONARY, StringName(), Variant());
	return out;
}

} // namespace

int Script::get_script_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	const MethodInfo info = get_method_info(p_method);
	// A default record (no id, no name) means the script lacks the method.
	if (info.id == 0 && info.name.is_empty()) {
		if (r_is_valid) {
			*r_is_valid = false;
		}
		return 0;
	}
	if (r_is_valid) {
		*r_is_valid = true;
	}
	return int(info.arguments.size());
}

ScriptInterface *Script::get_base_script_interface() const {
	// The base is held by this script's own state, not by the temporary.
	return get_base_script().ptr();
}

Variant Script::_get_property_default_value(const StringName &p_property) {
	Variant value;
	get_property_default_value(p_property, value);
	return value;
}

Array Script::_get_script_property_list() {
	Array out = dictionary_array();
	List<PropertyInfo> list;
	get_script_property_list(&list);
	for (const PropertyInfo &info : list) {
		out.push_back(Dictionary(info));
	}
	return out;
}

Array Script::_get_script_method_list() {
	Array out = dictionary_array();
	List<MethodInfo> list;
	get_script_method_list(&list);
	for (const MethodInfo &info : list) {
		out.push_back(Dictionary(info));
	}
	return out;
}

Array Script::_get_script_signal_list() {
	Array out = dictionary_array();
	List<MethodInfo> list;
	get_script_signal_list(&list);
	for (const MethodInfo &info : list) {
		out.push_back(Dictionary(info));
	}
	return out;
}

Dictionary Script::_get_script_constant_map() {
	Dictionary out;
	HashMap<StringName, Variant> constants;
	get_constants(&constants);
	for (const KeyValue<StringName, Variant> &E : constants) {
		out[E.key] = E.value;
	}
	return out;
}

Variant Script::_get_rpc_config_bind() const {
	// A copy: callers must not change the script's own configuration.
	return get_rpc_config().duplicate(true);
}

bool Script::_instance_has(Object *p_object) const {
	if (p_object == nullptr) {
		return false;
	}
	return p_object->get_script().get_validated_object() == this;
}

void Script::_bind_methods() {
	ClassDB::bind_method("can_instantiate", &Script::can_instantiate);
	ClassDB::bind_method("instance_has", &Script::_instance_has);
	ClassDB::bind_method("has_source_code", &Script::has_source_code);
	ClassDB::bind_method("get_source_code", &Script::get_source_code);
	ClassDB::bind_method("set_source_code", &Script::set_source_code);
	ClassDB::bind_method("reload", &Script::_reload_bind, false);
	ClassDB::bind_method("get_base_script", &Script::_get_base_script_bind);
	ClassDB::bind_method("get_instance_base_type", &Script::get_instance_base_type);
	ClassDB::bind_method("get_global_name", &Script::get_global_name);
	ClassDB::bind_method("has_script_method", &Script::_has_script_method);
	ClassDB::bind_method("has_script_signal", &Script::has_script_signal);
	ClassDB::bind_method("get_script_property_list", &Script::_get_script_property_list);
	ClassDB::bind_method("get_script_method_list", &Script::_get_script_method_list);
	ClassDB::bind_method("get_script_signal_list", &Script::_get_script_signal_list);
	ClassDB::bind_method("get_script_constant_map", &Script::_get_script_constant_map);
	ClassDB::bind_method("get_property_default_value", &Script::_get_property_default_value);
	ClassDB::bind_method("is_tool", &Script::is_tool);
	ClassDB::bind_method("is_abstract", &Script::is_abstract);
	ClassDB::bind_method("get_rpc_config", &Script::_get_rpc_config_bind);

	PropertyInfo source_info(Variant::STRING, "source_code");
	source_info.usage = PROPERTY_USAGE_NONE;
	ADD_PROPERTY(source_info, "set_source_code", "get_source_code");
}
