// The settings store: writes with their special keys, feature-tag overrides,
// order numbers, the change counter with its coalesced notice, the property
// listing and the virtual/real path mapping.

#include "core/config/project_settings.h"

#include "core/error/error_macros.h"
#include "core/io/dir_access.h"
#include "core/io/resource_uid.h"
#include "core/object/callable_mp.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/string/char_utils.h"
#include "core/templates/list.h"

ProjectSettings *ProjectSettings::singleton = nullptr;

namespace {

const StringName &custom_features_key() {
	static const StringName name("_custom_features");
	return name;
}

const char *const EDITOR_OVERRIDES_PREFIX = "editor_overrides/";

} // namespace

// --- Plain store queries ---

bool ProjectSettings::has_setting(const String &p_name) const {
	MutexLock guard(lock);
	return props.has(StringName(p_name));
}

void ProjectSettings::set_setting(const String &p_name, const Variant &p_value) {
	set(StringName(p_name), p_value);
}

Variant ProjectSettings::get_setting(const String &p_name, const Variant &p_default_value) const {
	if (has_setting(p_name)) {
		return get(StringName(p_name));
	}
	return p_default_value;
}

// --- The write path ---

bool ProjectSettings::set_by_name(const StringName &p_name, const Variant &p_value) {
	MutexLock guard(lock);

	if (p_value.get_type() == Variant::NIL) {
		props.erase(p_name);
		_registry_hooks_on_erase(p_name);
		change_count.fetch_add(1, std::memory_order_acq_rel);
		_queue_changed(p_name);
		return true;
	}

	RBMap<StringName, SettingRecord>::Element *existing = props.find(p_name);
	// Reloading a file or re-applying a default must not count as a change.
	if (existing && existing->value().value.hash_compare(p_value)) {
		return true;
	}

	if (p_name == custom_features_key()) {
		// Pieces are kept exactly as written: "a, b" gives "a" and " b".
		const Vector<String> features = String(p_value).split(",");
		for (const String &feature : features) {
			custom_feature_tags.insert(feature);
		}
		change_count.fetch_add(1, std::memory_order_acq_rel);
		_queue_changed(p_name);
		return true;
	}

	const String name = p_name;
	if (name.contains(".")) {
		// Every tag after the base selects this key; a key written every
		// frame must not grow the list, so a pair is appended once.
		const Vector<String> pieces = name.split(".");
		const StringName base(pieces[0]);
		LocalVector<Pair<StringName, StringName>> *list = tag_overrides.getptr(base);
		if (!list) {
			list = &tag_overrides.insert(base, LocalVector<Pair<StringName, StringName>>())->value;
		}
		for (int i = 1; i < pieces.size(); i++) {
			const StringName tag(pieces[i].strip_edges());
			bool present = false;
			for (const Pair<StringName, StringName> &pair : *list) {
				if (pair.first == tag && pair.second == p_name) {
					present = true;
					break;
				}
			}
			if (!present) {
				list->push_back(Pair<StringName, StringName>(tag, p_name));
			}
		}
	}

	if (existing) {
		existing->value().value = p_value;
	} else {
		SettingRecord record;
		record.order = next_user_order++;
		record.value = p_value;
		props.insert(p_name, record);
	}

	_registry_hooks_on_set(name, p_value);
	change_count.fetch_add(1, std::memory_order_acq_rel);
	_queue_changed(p_name);
	return true;
}

bool ProjectSettings::get_by_name(const StringName &p_name, Variant &r_ret) const {
	MutexLock guard(lock);
	const RBMap<StringName, SettingRecord>::Element *e = props.find(p_name);
	if (!e) {
		return false;
	}
	r_ret = e->value().value;
	return true;
}

// --- Change notice ---

void ProjectSettings::_queue_changed(const StringName &p_name) {
	pending_changes.insert(p_name);
	CallQueue *queue = MessageQueue::get_singleton();
	// Early in start-up no queue has ever held a message: nothing would
	// flush it, so the names wait in pending_changes for a later write.
	if (!queue || queue->get_max_buffer_usage() == 0 || change_signal_queued) {
		return;
	}
	change_signal_queued = true;
	queue->push_callable(callable_mp(this, &ProjectSettings::_emit_changed));
}

void ProjectSettings::_emit_changed() {
	if (!change_signal_queued) {
		return;
	}
	change_signal_queued = false;
	emit_signal(StringName("settings_changed"));
	// Handlers still saw every name; what they wrote themselves is dropped
	// with the rest, as the running emission already covers it.
	MutexLock guard(lock);
	pending_changes.clear();
}

PackedStringArray ProjectSettings::get_changed_settings() const {
	MutexLock guard(lock);
	PackedStringArray names;
	for (const StringName &name : pending_changes) {
		names.push_back(name);
	}
	return names;
}

bool ProjectSettings::check_changed_settings_in_group(const String &p_prefix) const {
	MutexLock guard(lock);
	for (const StringName &name : pending_changes) {
		if (String(name).begins_with(p_prefix)) {
			return true;
		}
	}
	return false;
}

bool ProjectSettings::has_custom_feature_tag(const String &p_tag) const {
	MutexLock guard(lock);
	return custom_feature_tags.has(p_tag);
}

// --- Reads with overrides ---

Variant ProjectSettings::get_setting_with_override(const StringName &p_name) const {
	MutexLock guard(lock);
	if (const LocalVector<Pair<StringName, StringName>> *list = tag_overrides.getptr(p_name)) {
		OS *os = OS::get_singleton();
		for (const Pair<StringName, StringName> &pair : *list) {
			const bool active = os ? os->has_feature(pair.first) : has_custom_feature_tag(pair.first);
			if (!active) {
				continue;
			}
			if (const RBMap<StringName, SettingRecord>::Element *e = props.find(pair.second)) {
				return e->value().value;
			}
		}
	}
	if (const RBMap<StringName, SettingRecord>::Element *e = props.find(p_name)) {
		return e->value().value;
	}
	WARN_PRINT(vformat("Property not found: '%s'.", String(p_name)));
	return Variant();
}

Variant ProjectSettings::get_setting_with_override_and_custom_features(const StringName &p_name, const Vector<String> &p_features) const {
	MutexLock guard(lock);
	if (const LocalVector<Pair<StringName, StringName>> *list = tag_overrides.getptr(p_name)) {
		for (const Pair<StringName, StringName> &pair : *list) {
			// The tag is lower-cased, the given features are not.
			if (!p_features.has(String(pair.first).to_lower())) {
				continue;
			}
			if (const RBMap<StringName, SettingRecord>::Element *e = props.find(pair.second)) {
				return e->value().value;
			}
		}
	}
	if (const RBMap<StringName, SettingRecord>::Element *e = props.find(p_name)) {
		return e->value().value;
	}
	WARN_PRINT(String("Property not found: ") + String(p_name));
	return Variant();
}

// --- Flags and orders ---
// These take the lock too: other threads read the records while start-up
// or a script changes them.

#define SETTING_OR_FAIL(m_name)                                                                                      \
	const StringName p_name(m_name);                                                                                 \
	MutexLock guard(lock);                                                                                           \
	ERR_FAIL_COND_MSG(!props.has(p_name), vformat("Request for nonexistent project setting: '%s'.", String(p_name))); \
	SettingRecord &record = props[p_name]

void ProjectSettings::set_initial_value(const String &p_setting, const Variant &p_value) {
	SETTING_OR_FAIL(p_setting);
	record.initial = p_value.duplicate(false);
}

void ProjectSettings::set_restart_if_changed(const String &p_setting, bool p_restart) {
	SETTING_OR_FAIL(p_setting);
	record.restart_if_changed = p_restart;
}

void ProjectSettings::set_as_basic(const String &p_setting, bool p_basic) {
	SETTING_OR_FAIL(p_setting);
	record.basic = p_basic;
}

void ProjectSettings::set_as_internal(const String &p_setting, bool p_internal) {
	SETTING_OR_FAIL(p_setting);
	record.internal = p_internal;
}

void ProjectSettings::set_ignore_value_in_docs(const String &p_setting, bool p_ignore) {
	SETTING_OR_FAIL(p_setting);
	(void)record;
	(void)p_ignore; // Only documentation tools read it; nothing is kept.
}

void ProjectSettings::set_order(const String &p_setting, int p_order) {
	SETTING_OR_FAIL(p_setting);
	record.order = p_order;
}

void ProjectSettings::set_builtin_order(const String &p_setting) {
	SETTING_OR_FAIL(p_setting);
	if (record.order >= USER_ORDER_BASE) {
		record.order = next_builtin_order++;
	}
}

#undef SETTING_OR_FAIL

bool ProjectSettings::get_ignore_value_in_docs(const String &p_setting) const {
	const StringName p_name(p_setting);
	MutexLock guard(lock);
	ERR_FAIL_COND_V_MSG(!props.has(p_name), false, vformat("Request for nonexistent project setting: '%s'.", String(p_name)));
	return false;
}

int ProjectSettings::get_order(const String &p_setting) const {
	const StringName p_name(p_setting);
	MutexLock guard(lock);
	ERR_FAIL_COND_V_MSG(!props.has(p_name), -1, vformat("Request for nonexistent project setting: '%s'.", String(p_name)));
	return props[p_name].order;
}

bool ProjectSettings::is_builtin_setting(const String &p_setting) const {
	const StringName p_name(p_setting);
	MutexLock guard(lock);
	ERR_FAIL_COND_V_MSG(!props.has(p_name), true, vformat("Request for nonexistent project setting: '%s'.", String(p_name)));
	return props[p_name].order < USER_ORDER_BASE;
}

void ProjectSettings::clear(const String &p_setting) {
	const StringName p_name(p_setting);
	MutexLock guard(lock);
	ERR_FAIL_COND_MSG(!props.has(p_name), vformat("Request for nonexistent project setting: '%s'.", String(p_name)));
	props.erase(p_name);
	_queue_changed(p_name);
}

void ProjectSettings::set_custom_property_info(const PropertyInfo &p_info) {
	const StringName prop_name(p_info.name);
	MutexLock guard(lock);
	ERR_FAIL_COND(!props.has(prop_name));
	custom_property_info[prop_name] = p_info;
}

// --- Editor overrides ---

void ProjectSettings::store_editor_override(const String &p_name, const Variant &p_value) {
	set_setting(EDITOR_OVERRIDES_PREFIX + p_name, p_value);
}

bool ProjectSettings::has_editor_override(const String &p_name) const {
	return has_setting(EDITOR_OVERRIDES_PREFIX + p_name);
}

Variant ProjectSettings::read_editor_override(const String &p_name) const {
	MutexLock guard(lock);
	if (const RBMap<StringName, SettingRecord>::Element *e = props.find(StringName(EDITOR_OVERRIDES_PREFIX + p_name))) {
		return e->value().value;
	}
	return Variant();
}

// --- Revert ---

bool ProjectSettings::property_can_revert_by_name(const StringName &p_name) const {
	MutexLock guard(lock);
	return props.has(p_name) && !String(p_name).begins_with(EDITOR_OVERRIDES_PREFIX);
}

bool ProjectSettings::property_get_revert_by_name(const StringName &p_name, Variant &r_property) const {
	MutexLock guard(lock);
	const RBMap<StringName, SettingRecord>::Element *e = props.find(p_name);
	if (!e) {
		return false;
	}
	r_property = e->value().initial.duplicate(false);
	return true;
}

// --- Property list ---

void ProjectSettings::get_property_list_by_name(List<PropertyInfo> *p_list, bool p_reversed) const {
	(void)p_reversed;
	MutexLock guard(lock);

	RBSet<SettingSortKey> sorted;
	// Tagged variants are listed right after their base, in store order.
	HashMap<String, List<SettingSortKey>> variants;

	for (const KeyValue<StringName, SettingRecord> &kv : props) {
		const SettingRecord &record = kv.value;
		SettingSortKey key;
		key.name = kv.key;
		key.order = record.order;
		key.type = record.value.get_type();

		if (record.internal) {
			key.usage = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL;
		} else {
			key.usage = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR;
			for (const String &prefix : hidden_prefixes) {
				if (key.name.begins_with(prefix)) {
					key.usage = PROPERTY_USAGE_STORAGE;
					break;
				}
			}
		}
		if (record.basic) {
			key.usage |= PROPERTY_USAGE_EDITOR_BASIC_SETTING;
		}
		if (record.restart_if_changed) {
			key.usage |= PROPERTY_USAGE_RESTART_IF_CHANGED;
		}

		const int dot = key.name.rfind(".");
		if (dot != -1) {
			const String base = key.name.substr(0, dot);
			if (props.has(StringName(base))) {
				if (!variants.has(base)) {
					variants.insert(base, List<SettingSortKey>());
				}
				variants[base].push_back(key);
				continue;
			}
		}
		sorted.insert(key);
	}

	for (const SettingSortKey &key : sorted) {
		const PropertyInfo *custom = custom_property_info.getptr(StringName(key.name));
		if (custom) {
			PropertyInfo info = *custom;
			info.name = key.name;
			info.usage = key.usage;
			p_list->push_back(info);
		} else {
			p_list->push_back(PropertyInfo(Variant::Type(key.type), key.name, PROPERTY_HINT_NONE, String(), key.usage));
		}

		const List<SettingSortKey> *tagged = variants.getptr(key.name);
		if (!tagged) {
			continue;
		}
		for (const SettingSortKey &variant : *tagged) {
			const PropertyInfo *own = custom_property_info.getptr(StringName(variant.name));
			const PropertyInfo *source = own ? own : custom;
			if (source) {
				PropertyInfo info = *source;
				info.name = variant.name;
				info.usage = variant.usage;
				p_list->push_back(info);
			} else {
				p_list->push_back(PropertyInfo(Variant::Type(variant.type), variant.name, PROPERTY_HINT_NONE, String(), variant.usage));
			}
		}
	}
}

// --- Paths ---

String ProjectSettings::localize_path(const String &p_path) const {
	const String path = p_path.simplify_path();
	if (resource_path.is_empty() || (path.is_absolute_path() && !path.begins_with(resource_path))) {
		return path;
	}

	// Already virtual: "res://", "user://", "uid://" and the like.
	const int scheme_end = path.find("://");
	if (scheme_end > 0) {
		bool plain_scheme = true;
		for (int i = 0; i < scheme_end; i++) {
			if (!is_ascii_alphanumeric_char(path[i])) {
				plain_scheme = false;
				break;
			}
		}
		if (plain_scheme) {
			return path;
		}
	}

	Ref<DirAccess> dir = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	if (dir.is_null()) {
		return path;
	}
	if (dir->change_dir(path) == OK) {
		// Compared with trailing slashes, so a sibling folder whose name
		// merely starts with the project folder's stays outside.
		const String cwd = dir->get_current_dir().replace("\\", "/").path_join("");
		const String root = resource_path.path_join("");
		if (cwd.begins_with(root)) {
			return cwd.replace_first(root, "res://");
		}
		return path;
	}

	const int sep = path.rfind("/");
	if (sep == -1) {
		return "res://" + path;
	}
	const String parent = localize_path(path.substr(0, sep));
	if (parent.is_empty()) {
		return String();
	}
	const int from = parent.ends_with("/") ? sep + 1 : sep;
	return parent + path.substr(from);
}

String ProjectSettings::globalize_path(const String &p_path) const {
	if (p_path.begins_with("uid://")) {
		const String path = ResourceUID::uid_to_path(p_path);
		return path.begins_with("uid://") ? path : globalize_path(path);
	}
	// Only the prefix is replaced: an inner "res:/" is part of a file name.
	if (p_path.begins_with("res://")) {
		if (!resource_path.is_empty()) {
			return resource_path + p_path.substr(5);
		}
		return p_path.substr(6);
	}
	if (p_path.begins_with("user://")) {
		const String data_dir = OS::get_singleton() ? OS::get_singleton()->get_user_data_dir(String()) : String();
		if (!data_dir.is_empty()) {
			return data_dir + p_path.substr(6);
		}
		return p_path.substr(7);
	}
	return p_path;
}

// --- Invariants ---

bool ProjectSettings::_validate() const {
	MutexLock guard(lock);
	bool ok = true;
	for (const KeyValue<StringName, SettingRecord> &kv : props) {
		// A nil write erases: no record ever holds nil.
		ok = ok && kv.value.value.get_type() != Variant::NIL;
	}
	ok = ok && next_builtin_order >= 0 && next_user_order >= USER_ORDER_BASE;
	for (const KeyValue<StringName, LocalVector<Pair<StringName, StringName>>> &kv : tag_overrides) {
		const String base = kv.key;
		for (uint32_t i = 0; i < kv.value.size(); i++) {
			const String key = kv.value[i].second;
			ok = ok && key.get_slicec('.', 0) == base;
			for (uint32_t j = i + 1; j < kv.value.size(); j++) {
				ok = ok && !(kv.value[i].first == kv.value[j].first && kv.value[i].second == kv.value[j].second);
			}
		}
	}
	return ok;
}
