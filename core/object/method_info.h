#pragma once

// Descriptions of properties, arguments and methods, as the class registry,
// the constructor table and script tooling exchange them.

#include "core/templates/vector.h"
#include "core/variant/variant.h"

enum PropertyHint {
	PROPERTY_HINT_NONE = 0,
};

enum PropertyUsageFlags {
	PROPERTY_USAGE_NONE = 0,
	PROPERTY_USAGE_STORAGE = 1 << 1,
	PROPERTY_USAGE_EDITOR = 1 << 2,
	PROPERTY_USAGE_SCRIPT_VARIABLE = 1 << 12,
	PROPERTY_USAGE_NIL_IS_VARIANT = 1 << 17,
	PROPERTY_USAGE_DEFAULT = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR,
};

enum MethodFlags {
	METHOD_FLAG_NORMAL = 1,
	METHOD_FLAG_VARARG = 16,
};

struct PropertyInfo {
	Variant::Type type = Variant::NIL;
	String name;
	StringName class_name;
	uint32_t hint = PROPERTY_HINT_NONE;
	String hint_string;
	uint32_t usage = PROPERTY_USAGE_DEFAULT;

	PropertyInfo() {}
	PropertyInfo(Variant::Type p_type, const String &p_name) :
			type(p_type), name(p_name) {}
};

struct MethodInfo {
	String name;
	PropertyInfo return_val;
	uint32_t flags = METHOD_FLAG_NORMAL;
	int32_t id = 0;
	Vector<PropertyInfo> arguments;
	Vector<Variant> default_arguments;
};
