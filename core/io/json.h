#pragma once

// JSON text to engine values and back, and the JSON-safe form of every engine
// value (from_native/to_native). The reader is lenient in fixed ways
// (trailing commas, control characters as whitespace, every number a float);
// the writer produces text this reader accepts.
//
// A parsed document is a resource, so JSON files load and save like any
// other resource.

#include "core/io/resource.h"

class JSON : public Resource {
	VXCLASS(JSON, Resource);

	String text;
	Variant data;
	String err_str;
	int err_line = 0;

protected:
	static void _bind_methods();

public:
	// Nesting limit of both directions: a value inside 1024 containers is
	// read and written, one level deeper is refused.
	static constexpr int MAX_DEPTH = 1024;

	static String stringify(const Variant &p_var, const String &p_indent = "", bool p_sort_keys = true, bool p_full_precision = false);
	// Parses p_json; on failure reports "Parse JSON failed. ..." and gives nil.
	static Variant parse_string(const String &p_json);

	// OK, ERR_PARSE_ERROR, or ERR_OUT_OF_MEMORY for text nested too deep.
	Error parse(const String &p_json, bool p_keep_text = false);

	Variant get_data() const { return data; }
	void set_data(const Variant &p_data);
	String get_parsed_text() const { return text; }
	int get_error_line() const { return err_line; }
	String get_error_message() const { return err_str; }

	// The JSON-safe form of any engine value, and back. Objects travel only
	// when the caller allows them.
	static Variant from_native(const Variant &p_variant, bool p_full_objects = false);
	static Variant to_native(const Variant &p_json, bool p_allow_objects = false);
};
