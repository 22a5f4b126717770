// The settings files: the text form ("project.vexlo", "override.cfg") and
// the binary form ("project.binary", magic "ECFG"), their readers into the
// store and the writers behind save and save_custom.

#include "core/config/project_settings.h"

#include "core/error/error_macros.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/marshalls.h"
#include "core/variant/variant_parser.h"

namespace {

const char *const BINARY_MAGIC = "ECFG";

// Keys outside plain printable ASCII, or holding the format's own
// punctuation, are written quoted with their escapes.
String encode_key(const String &p_key) {
	for (int i = 0; i < p_key.length(); i++) {
		const char32_t c = p_key[i];
		if (c < 33 || c > 126 || c == '"' || c == ';' || c == '=' || c == '[' || c == ']') {
			return "\"" + p_key.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
		}
	}
	return p_key;
}

} // namespace

// --- Readers ---

Error ProjectSettings::_load_settings_text(const String &p_path) {
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (f.is_null()) {
		return ERR_FILE_NOT_FOUND;
	}
	return load_settings_text_from_string(f->get_as_utf8_string(), p_path);
}

Error ProjectSettings::load_settings_text_from_string(const String &p_text, const String &p_path) {
	VariantParser::StreamString stream;
	stream.text = p_text;

	String section;
	int config_version = 0;
	int lines = 0;
	String error_text;
	while (true) {
		String assign;
		Variant value;
		VariantParser::Tag next_tag;
		Error err = VariantParser::parse_tag_or_assignment(&stream, lines, error_text, next_tag, assign, value, nullptr, true);
		if (err == ERR_FILE_EOF) {
			_convert_to_last_version(config_version);
			return OK;
		}
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Error parsing '%s' at line %d: %s File might be corrupted.", p_path, lines, error_text));

		if (assign.is_empty()) {
			if (!next_tag.name.is_empty()) {
				section = next_tag.name;
			}
			continue;
		}
		if (section.is_empty()) {
			if (assign == "config_version") {
				config_version = int(value);
				ERR_FAIL_COND_V_MSG(config_version > CONFIG_VERSION, ERR_FILE_CANT_OPEN, vformat("Can't open project at '%s', its `config_version` (%d) is from a more recent and incompatible version of the engine. Expected config version: %d.", p_path, config_version, CONFIG_VERSION));
			} else {
				set(StringName(assign), value);
			}
		} else {
			set(StringName(section + "/" + assign), value);
		}
	}
}

// Older text files: input actions were plain event arrays (3 and below);
// the boot splash had a full-size switch instead of a stretch mode (4-6).
void ProjectSettings::_convert_to_last_version(int p_from_version) {
	if (p_from_version <= 3) {
		MutexLock guard(lock);
		for (KeyValue<StringName, SettingRecord> &kv : props) {
			const Variant &value = kv.value.value;
			if (String(kv.key).begins_with("input/") && value.get_type() == Variant::ARRAY) {
				const Array events = value;
				Dictionary action;
				action["deadzone"] = Variant(0.5);
				action["events"] = events;
				// In place: a conversion is not a change.
				kv.value.value = action;
			}
		}
	} else if (p_from_version <= 6) {
		if (has_setting("application/boot_splash/fullsize")) {
			const bool fullsize = get_setting("application/boot_splash/fullsize");
			set_setting("application/boot_splash/stretch_mode", fullsize ? 1 : 0);
			set_setting("application/boot_splash/fullsize", Variant());
		}
	}
}

Error ProjectSettings::_load_settings_binary(const String &p_path) {
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (f.is_null()) {
		return err;
	}
	return load_settings_binary_from_access(f);
}

// Every count and length comes from the file: none is trusted past the
// bytes left, so a truncated or hostile file ends the read with
// ERR_FILE_CORRUPT instead of billions of rounds or gigabyte allocations.
// Entries read before the damage stay in the store.
Error ProjectSettings::load_settings_binary_from_access(const Ref<FileAccess> &p_file) {
	const Ref<FileAccess> &f = p_file;
	uint8_t hdr[4] = {};
	f->get_buffer(hdr, 4);
	ERR_FAIL_COND_V_MSG((hdr[0] != 'E' || hdr[1] != 'C' || hdr[2] != 'F' || hdr[3] != 'G'), ERR_FILE_CORRUPT, "Corrupted header in binary project.binary (not ECFG).");

	const uint64_t length = f->get_length();
	auto bytes_left = [&]() -> uint64_t {
		const uint64_t pos = f->get_position();
		return pos < length ? length - pos : 0;
	};

	ERR_FAIL_COND_V_MSG(bytes_left() < 4, ERR_FILE_CORRUPT, "Truncated binary project settings: no entry count.");
	const uint32_t count = f->get_32();
	// Each round consumes at least eight bytes or stops: a huge count ends
	// at the end of the file, keeping the good entries before it.

	for (uint32_t i = 0; i < count; i++) {
		ERR_FAIL_COND_V_MSG(bytes_left() < 4, ERR_FILE_CORRUPT, "Truncated binary project settings: missing key length.");
		const uint32_t key_len = f->get_32();
		ERR_FAIL_COND_V_MSG(uint64_t(key_len) + 4 > bytes_left(), ERR_FILE_CORRUPT, "Truncated binary project settings: key longer than the bytes left.");
		Vector<uint8_t> key_bytes;
		key_bytes.resize(key_len);
		f->get_buffer(key_bytes.ptrw(), key_len);
		String key;
		key.parse_utf8(reinterpret_cast<const char *>(key_bytes.ptr()), int(key_len));

		const uint32_t value_len = f->get_32();
		ERR_FAIL_COND_V_MSG(uint64_t(value_len) > bytes_left(), ERR_FILE_CORRUPT, vformat("Truncated binary project settings: value of '%s' longer than the bytes left.", key));
		Vector<uint8_t> value_bytes;
		value_bytes.resize(value_len);
		f->get_buffer(value_bytes.ptrw(), value_len);

		Variant value;
		const Error err = decode_variant(value, value_bytes.ptr(), int(value_len), nullptr, true);
		ERR_CONTINUE_MSG(err != OK, vformat("Error decoding property: '%s'.", key));
		set(StringName(key), value);
	}
	return OK;
}

// --- Writers ---

Variant ProjectSettings::_value_for_save(const String &p_full_name, const HashMap<String, Variant> &p_custom) const {
	if (const Variant *custom = p_custom.getptr(p_full_name)) {
		return *custom;
	}
	return get(StringName(p_full_name));
}

Error ProjectSettings::save_custom(const String &p_path, const HashMap<String, Variant> &p_custom, const Vector<String> &p_custom_features, bool p_merge_with_current) {
	ERR_FAIL_COND_V_MSG(p_path.is_empty(), ERR_INVALID_PARAMETER, "Project settings save path cannot be empty.");

	RBSet<SettingSortKey> keys;
	if (p_merge_with_current) {
		MutexLock guard(lock);
		for (const KeyValue<StringName, SettingRecord> &kv : props) {
			if (p_custom.has(kv.key)) {
				continue;
			}
			// Only what differs from the defaults defined at run time.
			if (kv.value.value == kv.value.initial) {
				continue;
			}
			SettingSortKey key;
			key.name = kv.key;
			key.order = kv.value.order;
			key.type = kv.value.value.get_type();
			key.usage = PROPERTY_USAGE_DEFAULT;
			keys.insert(key);
		}
	}
	for (const KeyValue<String, Variant> &kv : p_custom) {
		SettingSortKey key;
		key.name = kv.key;
		key.type = kv.value.get_type();
		key.usage = PROPERTY_USAGE_STORAGE;
		MutexLock guard(lock);
		const RBMap<StringName, SettingRecord>::Element *e = props.find(StringName(kv.key));
		key.order = e ? e->value().order : NO_ORDER_BASE;
		keys.insert(key);
	}

	RBMap<String, List<String>> sections;
	for (const SettingSortKey &key : keys) {
		const int slash = key.name.find("/");
		const String section = slash == -1 ? String() : key.name.substr(0, slash);
		const String name = slash == -1 ? key.name : key.name.substr(slash + 1);
		if (!sections.has(section)) {
			sections.insert(section, List<String>());
		}
		sections[section].push_back(name);
	}

	String custom_features;
	for (int i = 0; i < p_custom_features.size(); i++) {
		if (i > 0) {
			custom_features += ",";
		}
		custom_features += p_custom_features[i].strip_edges().replace("\"", "");
	}

	if (p_path.ends_with(".vexlo") || p_path.ends_with("override.cfg")) {
		return _save_settings_text(p_path, sections, p_custom, custom_features);
	}
	if (p_path.ends_with(".binary")) {
		return _save_settings_binary(p_path, sections, p_custom, custom_features);
	}
	ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, vformat("Unknown config file format: '%s'.", p_path));
}

Error ProjectSettings::save() {
	return save_custom(resource_path.path_join("project.vexlo"));
}

Error ProjectSettings::_save_settings_text(const String &p_path, const RBMap<String, List<String>> &p_props, const HashMap<String, Variant> &p_custom, const String &p_custom_features) {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::WRITE, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Couldn't save project.vexlo - %s.", p_path));

	file->store_line("; Engine configuration file.");
	file->store_line("; It's best edited using the editor UI and not directly,");
	file->store_line("; since the parameters that go here are not all obvious.");
	file->store_line(";");
	file->store_line("; Format:");
	file->store_line(";   [section] ; section goes between []");
	file->store_line(";   param=value ; assign values to parameters");
	file->store_line("");
	file->store_string("config_version=" + itos(CONFIG_VERSION) + "\n");
	if (!p_custom_features.is_empty()) {
		// Backslashes are escaped so the text reads back as written.
		file->store_string("custom_features=\"" + p_custom_features.replace("\\", "\\\\") + "\"\n");
	}
	file->store_string("\n");

	bool first = true;
	for (const KeyValue<String, List<String>> &section : p_props) {
		if (!first) {
			file->store_string("\n");
		}
		first = false;
		if (!section.key.is_empty()) {
			file->store_string("[" + section.key + "]\n\n");
		}
		for (const String &key : section.value) {
			const String full_name = section.key.is_empty() ? key : section.key + "/" + key;
			String text;
			VariantWriter::write_to_string(_value_for_save(full_name, p_custom), text, nullptr, nullptr, true);
			file->store_string(encode_key(key) + "=" + text + "\n");
		}
	}
	return OK;
}

namespace {

// One entry's value: sized in a first pass, encoded in a second.
Error encode_entry_value(const Variant &p_value, bool p_full_objects, Vector<uint8_t> &r_bytes) {
	int len = 0;
	Error err = encode_variant(p_value, nullptr, len, p_full_objects);
	if (err != OK) {
		return err;
	}
	r_bytes.resize(len);
	return encode_variant(p_value, r_bytes.ptrw(), len, p_full_objects);
}

} // namespace

// Written to a temporary file beside the target and renamed over it only
// when complete: a failed write must not leave a partial file, with a count
// that does not match its entries, in place of a good one.
Error ProjectSettings::_save_settings_binary(const String &p_path, const RBMap<String, List<String>> &p_props, const HashMap<String, Variant> &p_custom, const String &p_custom_features) {
	const String temp_path = p_path + ".tmp";
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(temp_path, FileAccess::WRITE, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Couldn't save project.binary at '%s'.", p_path));

	auto discard = [&]() {
		file->close();
		DirAccess::remove_absolute(temp_path);
	};

	bool written = file->store_buffer(reinterpret_cast<const uint8_t *>(BINARY_MAGIC), 4);
	uint32_t count = 0;
	for (const KeyValue<String, List<String>> &section : p_props) {
		count += section.value.size();
	}
	if (!p_custom_features.is_empty()) {
		written = written && file->store_32(count + 1);
		Vector<uint8_t> bytes;
		err = encode_entry_value(p_custom_features, false, bytes);
		if (err != OK) {
			discard();
			ERR_FAIL_COND_V(err != OK, err);
		}
		written = written && file->store_pascal_string("_custom_features");
		written = written && file->store_32(uint32_t(bytes.size()));
		written = written && file->store_buffer(bytes.ptr(), bytes.size());
	} else {
		written = written && file->store_32(count);
	}

	for (const KeyValue<String, List<String>> &section : p_props) {
		for (const String &key : section.value) {
			const String full_name = section.key.is_empty() ? key : section.key + "/" + key;
			Vector<uint8_t> bytes;
			err = encode_entry_value(_value_for_save(full_name, p_custom), true, bytes);
			if (err != OK) {
				discard();
				ERR_FAIL_COND_V_MSG(err != OK, ERR_INVALID_DATA, "Error when trying to encode Variant.");
			}
			written = written && file->store_pascal_string(full_name);
			written = written && file->store_32(uint32_t(bytes.size()));
			written = written && file->store_buffer(bytes.ptr(), bytes.size());
		}
	}

	file->flush();
	written = written && file->get_error() == OK;
	if (!written) {
		discard();
		ERR_FAIL_V_MSG(ERR_FILE_CANT_WRITE, vformat("Couldn't save project.binary at '%s'.", p_path));
	}
	file->close();
	err = DirAccess::rename_absolute(temp_path, p_path);
	if (err != OK) {
		DirAccess::remove_absolute(temp_path);
		ERR_FAIL_V_MSG(err, vformat("Couldn't save project.binary at '%s'.", p_path));
	}
	return OK;
}
