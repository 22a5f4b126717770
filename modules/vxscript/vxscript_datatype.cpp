// The script data type: equality (weak types match anything) and the text
// every message uses for a type.

#include "modules/vxscript/vxscript_parser.h"

#include "core/error/error_macros.h"

using DataType = VXScriptParser::DataType;

DataType &DataType::operator=(const DataType &p_other) {
	if (this == &p_other) {
		return *this;
	}
	container_element_types = p_other.container_element_types;
	kind = p_other.kind;
	type_source = p_other.type_source;
	is_constant = p_other.is_constant;
	is_read_only = p_other.is_read_only;
	is_meta_type = p_other.is_meta_type;
	is_pseudo_type = p_other.is_pseudo_type;
	is_coroutine = p_other.is_coroutine;
	builtin_type = p_other.builtin_type;
	native_type = p_other.native_type;
	enum_type = p_other.enum_type;
	script_path = p_other.script_path;
	class_type = p_other.class_type;
	enum_values = p_other.enum_values;
	return *this;
}

DataType DataType::get_variant_element_type() {
	DataType variant;
	variant.kind = VARIANT;
	variant.type_source = INFERRED;
	return variant;
}

DataType DataType::get_container_element_type(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, container_element_types.size(), get_variant_element_type());
	return container_element_types[p_index];
}

DataType DataType::get_container_element_type_or_variant(int p_index) const {
	if (!has_container_element_type(p_index)) {
		return get_variant_element_type();
	}
	return container_element_types[p_index];
}

void DataType::set_container_element_type(int p_index, const DataType &p_type) {
	ERR_FAIL_COND(p_index < 0);
	while (container_element_types.size() <= p_index) {
		container_element_types.push_back(get_variant_element_type());
	}
	container_element_types.write[p_index] = p_type;
}

bool DataType::operator==(const DataType &p_other) const {
	if (type_source == UNDETECTED || p_other.type_source == UNDETECTED) {
		return true; // Can be considered equal for parsing purposes.
	}
	if (type_source == INFERRED || p_other.type_source == INFERRED) {
		return true; // A weak type matches everything.
	}
	if (kind != p_other.kind) {
		return false;
	}
	switch (kind) {
		case BUILTIN:
			return builtin_type == p_other.builtin_type;
		case NATIVE:
		case ENUM:
			return native_type == p_other.native_type;
		case SCRIPT:
			return script_path == p_other.script_path;
		case CLASS:
			return class_type == p_other.class_type ||
					(class_type != nullptr && p_other.class_type != nullptr && class_type->qualified_name == p_other.class_type->qualified_name);
		case VARIANT:
			return true;
		case RESOLVING:
		case UNRESOLVED:
			return false;
	}
	return false;
}

String DataType::to_string() const {
	switch (kind) {
		case VARIANT:
			return "Variant";
		case BUILTIN:
			if (builtin_type == Variant::NIL) {
				return "null";
			}
			if (builtin_type == Variant::ARRAY && has_container_element_type(0)) {
				return vformat("Array[%s]", get_container_element_type(0).to_string());
			}
			if (builtin_type == Variant::DICTIONARY && has_container_element_types()) {
				return vformat("Dictionary[%s, %s]", get_container_element_type_or_variant(0).to_string(), get_container_element_type_or_variant(1).to_string());
			}
			return Variant::get_type_name(builtin_type);
		case NATIVE:
			if (is_meta_type) {
				return "VXScriptNativeClass";
			}
			return String(native_type);
		case CLASS:
			if (class_type != nullptr && class_type->identifier != nullptr && class_type->identifier->name != StringName()) {
				return String(class_type->identifier->name);
			}
			return class_type != nullptr ? class_type->qualified_name : String();
		case SCRIPT:
			if (!script_path.is_empty()) {
				return script_path;
			}
			return String(native_type);
		case ENUM:
			// The owner's path, when there is one, is not part of the name.
			return String(native_type).get_file();
		case RESOLVING:
		case UNRESOLVED:
			return "<unresolved type>";
	}
	ERR_FAIL_V_MSG("<unresolved type>", "Kind set outside the enum range.");
}

// The name a container's element type has inside a property hint string.
String DataType::to_property_info_hint_string() const {
	switch (kind) {
		case BUILTIN:
			return Variant::get_type_name(builtin_type);
		case NATIVE:
		case SCRIPT:
			return String(native_type);
		case CLASS:
			if (class_type && !class_type->outer && class_type->identifier && class_type->identifier->name != StringName()) {
				return String(class_type->identifier->name);
			}
			return String(native_type);
		case ENUM:
			return String(native_type).replace("::", ".");
		case VARIANT:
			return "Variant";
		case RESOLVING:
		case UNRESOLVED:
			break;
	}
	ERR_FAIL_V_MSG("Variant", "VXScript bug: Unexpected type kind.");
}

static bool is_variant_like(const DataType &p_type) {
	return p_type.kind == DataType::VARIANT || p_type.kind == DataType::RESOLVING || p_type.kind == DataType::UNRESOLVED;
}

// How a value of this type is described to the engine (method arguments,
// return values, members). Only hard types are typed descriptions.
PropertyInfo DataType::to_property_info(const String &p_name) const {
	PropertyInfo result;
	result.name = p_name;
	result.usage = PROPERTY_USAGE_NONE;
	if (!is_hard_type()) {
		result.usage = PROPERTY_USAGE_NIL_IS_VARIANT;
		return result;
	}
	switch (kind) {
		case BUILTIN:
			result.type = builtin_type;
			if (builtin_type == Variant::ARRAY && has_container_element_type(0) && !is_variant_like(get_container_element_type(0))) {
				result.hint = PROPERTY_HINT_ARRAY_TYPE;
				result.hint_string = get_container_element_type(0).to_property_info_hint_string();
			} else if (builtin_type == Variant::DICTIONARY && has_container_element_types()) {
				const DataType key = get_container_element_type_or_variant(0);
				const DataType value = get_container_element_type_or_variant(1);
				if (!is_variant_like(key) || !is_variant_like(value)) {
					result.hint = PROPERTY_HINT_DICTIONARY_TYPE;
					result.hint_string = key.to_property_info_hint_string() + ";" + value.to_property_info_hint_string();
				}
			}
			break;
		case NATIVE:
			result.type = Variant::OBJECT;
			result.class_name = is_meta_type ? StringName("VXScriptNativeClass") : native_type;
			break;
		case SCRIPT:
			result.type = Variant::OBJECT;
			result.class_name = is_meta_type ? StringName("Script") : native_type;
			break;
		case CLASS:
			result.type = Variant::OBJECT;
			if (is_meta_type) {
				result.class_name = StringName("VXScript");
			} else if (class_type && !class_type->outer && class_type->identifier && class_type->identifier->name != StringName()) {
				result.class_name = class_type->identifier->name;
			} else {
				result.class_name = native_type;
			}
			break;
		case ENUM:
			if (is_meta_type) {
				result.type = Variant::DICTIONARY;
			} else {
				result.type = Variant::INT;
				result.usage |= PROPERTY_USAGE_CLASS_IS_ENUM;
				result.class_name = String(native_type).replace("::", ".");
			}
			break;
		case VARIANT:
		case RESOLVING:
		case UNRESOLVED:
			result.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
			break;
	}
	return result;
}
