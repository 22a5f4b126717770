// The script-facing "ProjectSettings": 21 methods and one signal, each
// reaching the store operation of the same role.

#include "core/config/project_settings.h"

#include "core/variant/dictionary.h"

Variant ProjectSettings::_get_setting_bind(const String &p_name, const Variant &p_default) const {
	return get_setting(p_name, p_default);
}

void ProjectSettings::_set_setting_bind(const String &p_name, const Variant &p_value) {
	set_setting(p_name, p_value);
}

Variant ProjectSettings::_get_setting_with_override_bind(const StringName &p_name) const {
	return get_setting_with_override(p_name);
}

Variant ProjectSettings::_get_setting_with_override_and_custom_features_bind(const StringName &p_name, const PackedStringArray &p_features) const {
	return get_setting_with_override_and_custom_features(p_name, p_features);
}

Array ProjectSettings::_get_global_class_list_bind() {
	return get_global_class_list();
}

bool ProjectSettings::_load_resource_pack_bind(const String &p_pack, bool p_replace_files, int p_offset) {
	return load_resource_pack(p_pack, p_replace_files, p_offset);
}

Error ProjectSettings::_save_custom_bind(const String &p_file) {
	return save_custom(p_file);
}

void ProjectSettings::_bind_methods() {
	ClassDB::bind_method("has_setting", &ProjectSettings::has_setting);
	ClassDB::bind_method("set_setting", &ProjectSettings::_set_setting_bind);
	ClassDB::bind_method("get_setting", &ProjectSettings::_get_setting_bind, Variant());
	ClassDB::bind_method("get_setting_with_override", &ProjectSettings::_get_setting_with_override_bind);
	ClassDB::bind_method("get_global_class_list", &ProjectSettings::_get_global_class_list_bind);
	ClassDB::bind_method("get_setting_with_override_and_custom_features", &ProjectSettings::_get_setting_with_override_and_custom_features_bind);
	ClassDB::bind_method("set_order", &ProjectSettings::set_order);
	ClassDB::bind_method("get_order", &ProjectSettings::get_order);
	ClassDB::bind_method("set_initial_value", &ProjectSettings::set_initial_value);
	ClassDB::bind_method("set_as_basic", &ProjectSettings::set_as_basic);
	ClassDB::bind_method("set_as_internal", &ProjectSettings::set_as_internal);
	ClassDB::bind_method("add_property_info", &ProjectSettings::_add_property_info_bind);
	ClassDB::bind_method("set_restart_if_changed", &ProjectSettings::set_restart_if_changed);
	ClassDB::bind_method("clear", &ProjectSettings::clear);
	ClassDB::bind_method("localize_path", &ProjectSettings::localize_path);
	ClassDB::bind_method("globalize_path", &ProjectSettings::globalize_path);
	ClassDB::bind_method("save", &ProjectSettings::save);
	ClassDB::bind_method("load_resource_pack", &ProjectSettings::_load_resource_pack_bind, true, 0);
	ClassDB::bind_method("save_custom", &ProjectSettings::_save_custom_bind);
	ClassDB::bind_method("get_changed_settings", &ProjectSettings::get_changed_settings);
	ClassDB::bind_method("check_changed_settings_in_group", &ProjectSettings::check_changed_settings_in_group);

	ADD_SIGNAL(MethodInfo("settings_changed"));
}
