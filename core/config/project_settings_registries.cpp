// Registries that mirror some settings (autoloads, global groups), the
// hidden prefixes of the editor listing, and the project data folder's
// cache files (global script classes, scene groups).

#include "core/config/project_settings.h"

#include "core/error/error_macros.h"
#include "core/io/config_file.h"
#include "core/io/resource_uid.h"
#include "core/object/script_language.h"
#include "core/variant/dictionary.h"

namespace {

const char *const AUTOLOAD_PREFIX = "autoload/";
const char *const AUTOLOAD_PREPEND_PREFIX = "autoload_prepend/";
const char *const GLOBAL_GROUP_PREFIX = "global_group/";

} // namespace

// Runs inside the store's setter, under its lock, after a non-nil write.
void ProjectSettings::_registry_hooks_on_set(const String &p_name, const Variant &p_value) {
	const bool prepend = p_name.begins_with(AUTOLOAD_PREPEND_PREFIX);
	if (prepend || p_name.begins_with(AUTOLOAD_PREFIX)) {
		AutoloadInfo autoload;
		autoload.name = p_name.get_slicec('/', 1);
		String path = p_value;
		if (path.begins_with("*")) {
			autoload.is_singleton = true;
			path = path.substr(1);
		}
		autoload.path = path.simplify_path();
		add_autoload(autoload, prepend);
	} else if (p_name.begins_with(GLOBAL_GROUP_PREFIX)) {
		add_global_group(p_name.get_slicec('/', 1), p_value);
	}
}

// Runs inside the store's setter after a nil write. Erasing an
// "autoload_prepend/" key leaves the autoload, as it may also be named by
// an "autoload/" key of the same name.
void ProjectSettings::_registry_hooks_on_erase(const String &p_name) {
	if (p_name.begins_with(AUTOLOAD_PREFIX)) {
		const StringName name = p_name.get_slicec('/', 1);
		if (autoloads.has(name)) {
			remove_autoload(name);
		}
	} else if (p_name.begins_with(GLOBAL_GROUP_PREFIX)) {
		const StringName name = p_name.get_slicec('/', 1);
		if (global_groups.has(name)) {
			remove_global_group(name);
		}
	}
}

// --- Autoloads ---

void ProjectSettings::add_autoload(const AutoloadInfo &p_autoload, bool p_front_insert) {
	ERR_FAIL_COND_MSG(p_autoload.name == StringName(), "Trying to add autoload with no name.");
	if (p_front_insert) {
		autoloads.erase(p_autoload.name);
		autoloads.insert(p_autoload.name, p_autoload, true);
		return;
	}
	if (AutoloadInfo *existing = autoloads.getptr(p_autoload.name)) {
		*existing = p_autoload; // Keeps its position.
		return;
	}
	autoloads.insert(p_autoload.name, p_autoload);
}

void ProjectSettings::remove_autoload(const StringName &p_autoload) {
	ERR_FAIL_COND_MSG(!autoloads.has(p_autoload), "Trying to remove non-existent autoload.");
	autoloads.erase(p_autoload);
}

void ProjectSettings::resolve_autoload_paths() {
	for (KeyValue<StringName, AutoloadInfo> &kv : autoloads) {
		kv.value.path = ResourceUID::ensure_path(kv.value.path);
	}
}

ProjectSettings::AutoloadInfo ProjectSettings::get_autoload(const StringName &p_name) const {
	ERR_FAIL_COND_V_MSG(!autoloads.has(p_name), AutoloadInfo(), "Trying to get non-existent autoload.");
	return autoloads[p_name];
}

// --- Global groups ---

void ProjectSettings::add_global_group(const StringName &p_name, const String &p_description) {
	ERR_FAIL_COND_MSG(p_name == StringName(), "Trying to add global group with no name.");
	global_groups[p_name] = p_description;
}

void ProjectSettings::remove_global_group(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!global_groups.has(p_name), "Trying to remove non-existent global group.");
	global_groups.erase(p_name);
}

void ProjectSettings::add_hidden_prefix(const String &p_prefix) {
	for (const String &prefix : hidden_prefixes) {
		if (prefix == p_prefix) {
			ERR_PRINT(vformat("Hidden prefix '%s' already exists.", p_prefix));
			return;
		}
	}
	hidden_prefixes.push_back(p_prefix);
}

// --- Project data folder ---

String ProjectSettings::global_class_cache_path() const {
	return get_data_folder_path().path_join("global_script_class_cache.cfg");
}

String ProjectSettings::scene_groups_cache_path() const {
	return get_data_folder_path().path_join("scene_groups_cache.cfg");
}

String ProjectSettings::imported_files_path() const {
	return get_data_folder_path().path_join("imported");
}

Array ProjectSettings::get_global_class_list() {
	if (!global_classes_loaded) {
		Ref<ConfigFile> cf(memnew(ConfigFile));
		if (cf->load(global_class_cache_path()) == OK) {
			cached_global_classes = cf->get_value("", "list", Array());
		} else {
			ERR_PRINT("Could not load global script cache.");
		}
		// A missing file is reported once, not on every query.
		global_classes_loaded = true;
	}
	Array classes;
	classes.set_typed(Variant::DICTIONARY, StringName(), Variant());
	classes.assign(cached_global_classes);
	return classes;
}

void ProjectSettings::save_global_class_list(const Array &p_classes) {
	Ref<ConfigFile> cf(memnew(ConfigFile));
	cf->set_value("", "list", p_classes);
	cf->save(global_class_cache_path());
	cached_global_classes = p_classes;
}

void ProjectSettings::reload_global_class_list() {
	global_classes_loaded = false;
	const Array classes = get_global_class_list();
	for (int i = 0; i < classes.size(); i++) {
		const Dictionary c = classes[i];
		if (!c.has("class") || !c.has("language") || !c.has("path") || !c.has("base") || !c.has("is_abstract") || !c.has("is_tool")) {
			continue;
		}
		ScriptServer::add_global_class(c["class"], c["base"], c["language"], c["path"], c["is_abstract"], c["is_tool"]);
	}
}

void ProjectSettings::read_scene_groups_cache() {
	Ref<ConfigFile> cf(memnew(ConfigFile));
	if (cf->load(scene_groups_cache_path()) != OK) {
		return;
	}
	List<String> sections;
	cf->get_sections(&sections);
	for (const String &section : sections) {
		const Array groups = cf->get_value(section, "groups", Array());
		HashSet<StringName> set;
		for (int i = 0; i < groups.size(); i++) {
			set.insert(groups[i]);
		}
		scene_groups_cache[section] = set;
	}
}

void ProjectSettings::save_scene_groups_cache() {
	Ref<ConfigFile> cf(memnew(ConfigFile));
	for (const KeyValue<StringName, HashSet<StringName>> &kv : scene_groups_cache) {
		if (kv.value.is_empty()) {
			continue;
		}
		Array groups;
		for (const StringName &group : kv.value) {
			groups.push_back(group);
		}
		cf->set_value(kv.key, "groups", groups);
	}
	cf->save(scene_groups_cache_path());
}

void ProjectSettings::add_scene_groups_cache(const StringName &p_path, const HashSet<StringName> &p_cache) {
	scene_groups_cache[p_path] = p_cache;
}

void ProjectSettings::erase_scene_groups(const StringName &p_path) {
	scene_groups_cache.erase(p_path);
}

// --- Script-facing add_property_info ---

void ProjectSettings::_add_property_info_bind(const Dictionary &p_info) {
	ERR_FAIL_COND_MSG(!p_info.has("name"), "Property info is missing \"name\" field.");
	ERR_FAIL_COND_MSG(!p_info.has("type"), "Property info is missing \"type\" field.");
	if (p_info.has("usage")) {
		WARN_PRINT("\"usage\" is not supported in add_property_info().");
	}

	PropertyInfo pinfo;
	pinfo.name = p_info["name"];
	ERR_FAIL_COND(!props.has(pinfo.name));
	const int64_t type = p_info["type"];
	// Compared unsigned, so negative codes fail too.
	if (uint64_t(type) >= uint64_t(Variant::VARIANT_MAX)) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, type, Variant::VARIANT_MAX, "pinfo.type", "Variant::VARIANT_MAX");
		return;
	}
	pinfo.type = Variant::Type(type);
	if (p_info.has("hint")) {
		pinfo.hint = uint32_t(int64_t(p_info["hint"]));
	}
	if (p_info.has("hint_string")) {
		pinfo.hint_string = p_info["hint_string"];
	}
	set_custom_property_info(pinfo);
}
