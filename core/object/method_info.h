#pragma once

// Descriptions of properties, arguments and methods, as the class registry,
// the constructor table, script tooling and native extensions exchange them.

#include "core/templates/list.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

class Dictionary;
class Array;

enum PropertyHint {
	PROPERTY_HINT_NONE = 0,
	PROPERTY_HINT_ENUM = 2,
	PROPERTY_HINT_RESOURCE_TYPE = 17,
	PROPERTY_HINT_LOCALE_ID = 32,
};

enum PropertyUsageFlags {
	PROPERTY_USAGE_NONE = 0,
	PROPERTY_USAGE_STORAGE = 1 << 1,
	PROPERTY_USAGE_EDITOR = 1 << 2,
	PROPERTY_USAGE_INTERNAL = 1 << 3,
	PROPERTY_USAGE_GROUP = 1 << 6,
	PROPERTY_USAGE_CATEGORY = 1 << 7,
	PROPERTY_USAGE_SUBGROUP = 1 << 8,
	PROPERTY_USAGE_CLASS_IS_BITFIELD = 1 << 9,
	PROPERTY_USAGE_SCRIPT_VARIABLE = 1 << 12,
	PROPERTY_USAGE_NIL_IS_VARIANT = 1 << 17,
	PROPERTY_USAGE_ARRAY = 1 << 18,
	PROPERTY_USAGE_ALWAYS_DUPLICATE = 1 << 19,
	PROPERTY_USAGE_NEVER_DUPLICATE = 1 << 20,
	PROPERTY_USAGE_DEFAULT = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR,
};

enum MethodFlags {
	METHOD_FLAG_NORMAL = 1,
	METHOD_FLAG_EDITOR = 2,
	METHOD_FLAG_CONST = 4,
	METHOD_FLAG_VIRTUAL = 8,
	METHOD_FLAG_VARARG = 16,
	METHOD_FLAG_STATIC = 32,
	METHOD_FLAG_OBJECT_CORE = 64,
	METHOD_FLAG_VIRTUAL_REQUIRED = 128,
	METHOD_FLAGS_DEFAULT = METHOD_FLAG_NORMAL,
};

struct PropertyInfo {
	Variant::Type type = Variant::NIL;
	String name;
	StringName class_name;
	uint32_t hint = PROPERTY_HINT_NONE;
	String hint_string;
	uint32_t usage = PROPERTY_USAGE_DEFAULT;

	PropertyInfo() {}
	// A resource-type hint names the class in its hint string.
	PropertyInfo(Variant::Type p_type, const String &p_name, uint32_t p_hint = PROPERTY_HINT_NONE, const String &p_hint_string = String(), uint32_t p_usage = PROPERTY_USAGE_DEFAULT, const StringName &p_class_name = StringName());
	PropertyInfo(const StringName &p_class_name) :
			type(Variant::OBJECT), class_name(p_class_name) {}

	operator Dictionary() const;
	static PropertyInfo from_dict(const Dictionary &p_dict);

	bool operator==(const PropertyInfo &p_info) const {
		return type == p_info.type && name == p_info.name && class_name == p_info.class_name && hint == p_info.hint && hint_string == p_info.hint_string && usage == p_info.usage;
	}
};

Array property_list_to_array(const List<PropertyInfo> &p_list);
Array property_list_to_array(const Vector<PropertyInfo> &p_list);

struct MethodInfo {
	String name;
	PropertyInfo return_val;
	uint32_t flags = METHOD_FLAGS_DEFAULT;
	int32_t id = 0;
	Vector<PropertyInfo> arguments;
	Vector<Variant> default_arguments;
	int32_t return_val_metadata = 0;
	Vector<int32_t> arguments_metadata;

	MethodInfo() {}
	explicit MethodInfo(const String &p_name) :
			name(p_name) {}
	template <typename... VarArgs>
	MethodInfo(const String &p_name, const PropertyInfo &p_first, VarArgs... p_rest) :
			name(p_name) {
		arguments.push_back(p_first);
		(arguments.push_back(PropertyInfo(p_rest)), ...);
	}
	template <typename... VarArgs>
	MethodInfo(const PropertyInfo &p_ret, const String &p_name, VarArgs... p_args) :
			name(p_name), return_val(p_ret) {
		(arguments.push_back(PropertyInfo(p_args)), ...);
	}

	operator Dictionary() const;
	static MethodInfo from_dict(const Dictionary &p_dict);

	// The signature hash native extensions look methods up by: types, class
	// names, defaults, constness and variadic-ness, never names.
	uint32_t get_compatibility_hash() const;
};
