#pragma once

// Named sections of ordered keys with Variant values, read and written as a
// small line-oriented text file: "[section]" headers and "key=value" lines,
// values in the engine's text Variant syntax.

#include "core/io/file_access.h"
#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/variant/variant.h"

class VariantParserStream;

class ConfigFile : public RefCounted {
	VXCLASS(ConfigFile, RefCounted);

	HashMap<String, HashMap<String, Variant>> values;

	PackedStringArray _get_sections() const;
	PackedStringArray _get_section_keys(const String &p_section) const;
	Error _parse(const String &p_path, void *p_stream);
	// The text of the whole object; false when a section name cannot be
	// written so that it reads back (a name ending in a backslash).
	bool _encode(String &r_text) const;

protected:
	static void _bind_methods();

public:
	void set_value(const String &p_section, const String &p_key, const Variant &p_value);
	Variant get_value(const String &p_section, const String &p_key, const Variant &p_default = Variant()) const;

	bool has_section(const String &p_section) const;
	bool has_section_key(const String &p_section, const String &p_key) const;

	void get_sections(List<String> *r_sections) const;
	PackedStringArray get_section_names() const { return _get_sections(); }
	void get_section_keys(const String &p_section, List<String> *r_keys) const;

	void erase_section(const String &p_section);
	void erase_section_key(const String &p_section, const String &p_key);

	Error save(const String &p_path);
	Error load(const String &p_path);
	Error parse(const String &p_data);
	String encode_to_text() const;

	Error load_encrypted(const String &p_path, const Vector<uint8_t> &p_key);
	Error load_encrypted_pass(const String &p_path, const String &p_password);
	Error save_encrypted(const String &p_path, const Vector<uint8_t> &p_key);
	Error save_encrypted_pass(const String &p_path, const String &p_password);

	Error load_from_access(Ref<FileAccess> p_file, const String &p_path);
	Error save_to_access(Ref<FileAccess> p_file) const;

	void clear();
};
