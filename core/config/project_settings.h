#pragma once

// The process-wide store of named settings: what a game is. Keys are
// slash-separated paths, values Variants. A key written with feature-tag
// suffixes ("a/b.pc") stands in for the plain key while the tag is active.
// The store also keeps the autoload and global-group registries fed by
// their key prefixes, reads and writes the settings files, and finds and
// mounts the game's pack at start-up.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/os/spin_lock.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "core/templates/pair.h"
#include "core/templates/rb_map.h"
#include "core/templates/rb_set.h"
#include "core/variant/array.h"

#include <atomic>

class FileAccess;

class ProjectSettings : public Object {
	VXCLASS(ProjectSettings, Object);

public:
	static constexpr int CONFIG_VERSION = 5;
	// Orders below this are built-in (engine-defined) settings.
	static constexpr int32_t USER_ORDER_BASE = 65536;
	// Custom values that the store does not know sort after every setting.
	static constexpr int32_t NO_ORDER_BASE = 0xFFFFFFF;

	struct AutoloadInfo {
		StringName name;
		String path;
		bool is_singleton = false;
	};

	// Used to sort settings for listing and saving: by order, then name.
	struct SettingSortKey {
		String name;
		int32_t type = 0;
		int32_t order = 0;
		uint32_t usage = 0;

		bool operator<(const SettingSortKey &p_other) const {
			return order == p_other.order ? name < p_other.name : order < p_other.order;
		}
	};

protected:
	struct SettingRecord {
		int32_t order = 0;
		bool basic = false;
		bool internal = false;
		Variant value;
		Variant initial;
		bool restart_if_changed = false;
	};

	mutable Mutex lock;
	bool change_signal_queued = false;
	// Read without the lock by the cached reads of hot paths.
	std::atomic<uint32_t> change_count = 1;
	HashSet<StringName> pending_changes;
	int32_t next_user_order = USER_ORDER_BASE;
	int32_t next_builtin_order = 0;
	RBMap<StringName, SettingRecord> props;
	String resource_path;
	HashMap<StringName, PropertyInfo> custom_property_info;
	bool pack_mounted = false;
	bool loaded = false;
	LocalVector<String> input_presets;
	HashSet<String> custom_feature_tags;
	HashMap<StringName, LocalVector<Pair<StringName, StringName>>> tag_overrides;
	LocalVector<String> hidden_prefixes;
	HashMap<StringName, AutoloadInfo> autoloads;
	HashMap<StringName, String> global_groups;
	HashMap<StringName, HashSet<StringName>> scene_groups_cache;
	Array cached_global_classes;
	bool global_classes_loaded = false;
	String data_folder_name;

	static ProjectSettings *singleton;

	bool set_by_name(const StringName &p_name, const Variant &p_value) override;
	bool get_by_name(const StringName &p_name, Variant &r_ret) const override;
	void get_property_list_by_name(List<PropertyInfo> *p_list, bool p_reversed) const override;
	bool property_can_revert_by_name(const StringName &p_name) const override;
	bool property_get_revert_by_name(const StringName &p_name, Variant &r_property) const override;

	void _queue_changed(const StringName &p_name);
	void _emit_changed();
	void _registry_hooks_on_set(const String &p_name, const Variant &p_value);
	void _registry_hooks_on_erase(const String &p_name);

	// Files (project_settings_files.cpp).
	Error _save_settings_text(const String &p_path, const RBMap<String, List<String>> &p_props, const HashMap<String, Variant> &p_custom, const String &p_custom_features);
	Error _save_settings_binary(const String &p_path, const RBMap<String, List<String>> &p_props, const HashMap<String, Variant> &p_custom, const String &p_custom_features);
	Variant _value_for_save(const String &p_full_name, const HashMap<String, Variant> &p_custom) const;
	void _convert_to_last_version(int p_from_version);

	// Setup (project_settings_setup.cpp).
	Error _setup(const String &p_path, const String &p_main_pack, bool p_upwards, bool p_ignore_override);
	Error _load_settings_text_or_binary(const String &p_text_path, const String &p_bin_path);
	bool _override_disabled() const;

	// Script-facing helpers (project_settings_bind.cpp).
	Variant _get_setting_bind(const String &p_name, const Variant &p_default) const;
	void _set_setting_bind(const String &p_name, const Variant &p_value);
	Variant _get_setting_with_override_bind(const StringName &p_name) const;
	Variant _get_setting_with_override_and_custom_features_bind(const StringName &p_name, const PackedStringArray &p_features) const;
	Array _get_global_class_list_bind();
	bool _load_resource_pack_bind(const String &p_pack, bool p_replace_files, int p_offset);
	Error _save_custom_bind(const String &p_file);
	void _add_property_info_bind(const Dictionary &p_info);
	static void _bind_methods();

public:
	static ProjectSettings *get_singleton() { return singleton; }

	// The input map's built-in actions (name -> events, in table order),
	// installed by the input layer before the store is constructed; the
	// constructor defines one "input/" setting per action.
	static inline HashMap<String, Array> (*builtin_input_actions)() = nullptr;

	// --- The store ---
	bool has_setting(const String &p_name) const;
	void set_setting(const String &p_name, const Variant &p_value);
	Variant get_setting(const String &p_name, const Variant &p_default_value = Variant()) const;
	Variant get_setting_with_override(const StringName &p_name) const;
	Variant get_setting_with_override_and_custom_features(const StringName &p_name, const Vector<String> &p_features) const;

	void set_initial_value(const String &p_name, const Variant &p_value);
	void set_restart_if_changed(const String &p_name, bool p_restart);
	void set_as_basic(const String &p_name, bool p_basic);
	void set_as_internal(const String &p_name, bool p_internal);
	void set_ignore_value_in_docs(const String &p_name, bool p_ignore);
	bool get_ignore_value_in_docs(const String &p_name) const;
	void set_order(const String &p_name, int p_order);
	int get_order(const String &p_name) const;
	void set_builtin_order(const String &p_name);
	bool is_builtin_setting(const String &p_name) const;
	void clear(const String &p_name);
	void set_custom_property_info(const PropertyInfo &p_info);

	String localize_path(const String &p_path) const;
	String globalize_path(const String &p_path) const;
	String get_resource_path() const { return resource_path; }
	String get_data_folder_name() const { return data_folder_name; }
	String get_data_folder_path() const { return "res://" + data_folder_name; }
	bool is_pack_mounted() const { return pack_mounted; }
	bool is_loaded() const { return loaded; }
	bool has_custom_feature_tag(const String &p_tag) const;
	uint32_t get_change_count() const { return change_count.load(std::memory_order_acquire); }
	PackedStringArray get_changed_settings() const;
	bool check_changed_settings_in_group(const String &p_prefix) const;
	// Runs a queued "settings_changed" emission; normally a deferred call.
	void emit_settings_changed() { _emit_changed(); }
	const LocalVector<String> &get_input_presets() const { return input_presets; }

	void store_editor_override(const String &p_name, const Variant &p_value);
	bool has_editor_override(const String &p_name) const;
	Variant read_editor_override(const String &p_name) const;

	// --- Files ---
	Error _load_settings_text(const String &p_path);
	Error _load_settings_binary(const String &p_path);
	// The reader behind _load_settings_text, over text already in memory.
	Error load_settings_text_from_string(const String &p_text, const String &p_path);
	// The reader behind _load_settings_binary, over an open file.
	Error load_settings_binary_from_access(const Ref<FileAccess> &p_file);
	Error save_custom(const String &p_path = "", const HashMap<String, Variant> &p_custom = HashMap<String, Variant>(), const Vector<String> &p_custom_features = Vector<String>(), bool p_merge_with_current = true);
	Error save();

	// --- Setup ---
	Error setup(const String &p_path, const String &p_main_pack, bool p_upwards = false, bool p_ignore_override = false);
	bool mount_resource_pack(const String &p_pack, bool p_replace_files, int p_offset, bool p_main_pack);
	bool load_resource_pack(const String &p_pack, bool p_replace_files = true, int p_offset = 0);

	// --- Registries and caches ---
	void add_autoload(const AutoloadInfo &p_autoload, bool p_front_insert = false);
	void remove_autoload(const StringName &p_autoload);
	AutoloadInfo get_autoload(const StringName &p_name) const;
	// Turns "uid://" autoload paths into the paths registered for them.
	void resolve_autoload_paths();
	bool is_autoload(const StringName &p_autoload) const { return autoloads.has(p_autoload); }
	const HashMap<StringName, AutoloadInfo> &list_autoloads() const { return autoloads; }
	void add_global_group(const StringName &p_name, const String &p_description);
	void remove_global_group(const StringName &p_name);
	bool is_global_group(const StringName &p_name) const { return global_groups.has(p_name); }
	const HashMap<StringName, String> &list_global_groups() const { return global_groups; }
	void add_hidden_prefix(const String &p_prefix);

	String global_class_cache_path() const;
	String scene_groups_cache_path() const;
	String imported_files_path() const;
	Array get_global_class_list();
	void save_global_class_list(const Array &p_classes);
	void reload_global_class_list();
	void read_scene_groups_cache();
	void save_scene_groups_cache();
	void add_scene_groups_cache(const StringName &p_path, const HashSet<StringName> &p_cache);
	void erase_scene_groups(const StringName &p_path);
	const HashMap<StringName, HashSet<StringName>> &list_scene_groups() const { return scene_groups_cache; }

	// Invariants of the store: orders in range, every tag pair naming a key
	// whose base is its owner. Run by the tests in debug builds.
	bool _validate() const;

	ProjectSettings();
	~ProjectSettings() override;
};

// Declares a setting with its default and flags and returns its current
// value with feature-tag overrides applied. A value loaded from the project
// file wins over the default, which becomes the setting's initial value.
Variant define_global_setting(const String &p_name, const Variant &p_default, bool p_restart_if_changed = false, bool p_ignore_value_in_docs = false, bool p_basic = false, bool p_internal = false);
Variant define_global_setting_with_hint(const PropertyInfo &p_info, const Variant &p_default, bool p_restart_if_changed = false, bool p_ignore_value_in_docs = false, bool p_basic = false, bool p_internal = false);

#define GLOBAL_DEF(m_var, m_value) define_global_setting(m_var, m_value)
#define GLOBAL_DEF_RST(m_var, m_value) define_global_setting(m_var, m_value, true)
#define GLOBAL_DEF_BASIC(m_var, m_value) define_global_setting(m_var, m_value, false, false, true)
#define GLOBAL_GET(m_var) ProjectSettings::get_singleton()->get_setting_with_override(m_var)

// The read pattern of hot paths: the converted value, a snapshot of the
// store's change counter and a one-byte spin flag per read site. The setting
// is fetched again only when the counter has moved, so a read costs one
// comparison instead of a locked map lookup.
template <typename T>
class CachedSetting {
	const char *name;
	T value{};
	uint32_t snapshot = 0;
	std::atomic<uint8_t> busy = 0;

public:
	explicit CachedSetting(const char *p_name) :
			name(p_name) {}

	T get() {
		uint8_t expected = 0;
		while (!busy.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
			expected = 0;
			SPIN_LOCK_PAUSE();
		}
		const uint32_t count = ProjectSettings::get_singleton()->get_change_count();
		if (count != snapshot) {
			snapshot = count;
			value = T(ProjectSettings::get_singleton()->get_setting_with_override(StringName(name)));
		}
		T result = value;
		busy.store(0, std::memory_order_release);
		return result;
	}
};

// One cached read site: `GLOBAL_GET_CACHED(int, "a/b")`.
#define GLOBAL_GET_CACHED(m_type, m_setting_name) ([]() -> m_type {       \
	static CachedSetting<m_type> _cached_site(m_setting_name);              \
	return _cached_site.get();                                              \
}())
