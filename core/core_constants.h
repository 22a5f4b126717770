#pragma once

// The process-wide table of named integer constants that scripts use without
// a class in front: enumeration values (keys, buttons, error codes, property
// hints, value types, ...) and a few integer limits. Built once at start-up,
// in a fixed order that gives every constant its global index.

#include "core/string/string_name.h"
#include "core/templates/hash_map.h"

class CoreConstants {
public:
	static int get_global_constant_count();
	// Index accessors: 0 to get_global_constant_count() - 1. An index outside
	// is reported and gives an empty name, nullptr or 0.
	static StringName get_global_constant_enum(int p_idx);
	static const char *get_global_constant_name(int p_idx);
	static int64_t get_global_constant_value(int p_idx);

	static bool is_global_constant(const StringName &p_name);
	// -1 (reported) for a name that is not in the table.
	static int get_global_constant_index(const StringName &p_name);
	// Enumerations are named in dotted form ("Variant.Type").
	static bool is_global_enum(const StringName &p_enum);
	// Writes the enumeration's names and values into *p_values, overwriting
	// names already there and leaving other keys alone.
	static void get_enum_values(const StringName &p_enum, HashMap<StringName, int64_t> *p_values);

	// The enumeration name scripts see for a qualified C++ type name: the last
	// two "::"-separated parts joined with "." ("Variant::Type" -> "Variant.Type").
	static String get_enum_name_from_qualified(const String &p_qualified);

	static void register_global_constants();
	static void unregister_global_constants();
};
