#pragma once

// The writing half of the binary resource format's values: one Variant as a
// u32 code and its payload, numbers in the file's byte order. The saver
// context derives from it and turns resources into references to its tables;
// on its own every object is written as "no object".

#include "core/io/file_access.h"
#include "core/io/resource_format_binary_common.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"

class Variant;

class ResourceBinaryWriter {
protected:
	// A value nested deeper than the reader accepts (a container holding
	// itself, most likely) was met: it was written as nil and reported.
	bool value_too_deep = false;

	// Writes the reference kind and its payload for an object value.
	virtual void _write_object_reference(FileAccess *p_f, const Variant &p_value);

	void _write_variant(FileAccess *p_f, const Variant &p_value, int p_depth);
	void _write_node_path(FileAccess *p_f, const Variant &p_value);
	void _write_packed(FileAccess *p_f, const Variant &p_value);

public:
	// Name -> string table position, for node-path names.
	HashMap<StringName, int> string_map;

	// N = UTF-8 bytes + 1, then the bytes and a zero. With p_bit_on_len, bit
	// 31 of N marks the inline form of a string reference.
	static void save_unicode_string(FileAccess *p_f, const String &p_string, bool p_bit_on_len = false);

	void write_variant(FileAccess *p_f, const Variant &p_value);
	bool is_value_too_deep() const { return value_too_deep; }

	virtual ~ResourceBinaryWriter() = default;
};
