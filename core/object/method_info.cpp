#include "core/object/method_info.h"

#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

PropertyInfo::PropertyInfo(Variant::Type p_type, const String &p_name, uint32_t p_hint, const String &p_hint_string, uint32_t p_usage, const StringName &p_class_name) :
		type(p_type), name(p_name), hint(p_hint), hint_string(p_hint_string), usage(p_usage) {
	if (hint == PROPERTY_HINT_RESOURCE_TYPE) {
		class_name = hint_string;
	} else {
		class_name = p_class_name;
	}
}

PropertyInfo::operator Dictionary() const {
	Dictionary d;
	d["name"] = name;
	d["class_name"] = class_name;
	d["type"] = int64_t(type);
	d["hint"] = int64_t(hint);
	d["hint_string"] = hint_string;
	d["usage"] = int64_t(usage);
	return d;
}

PropertyInfo PropertyInfo::from_dict(const Dictionary &p_dict) {
	PropertyInfo pi;
	if (p_dict.has("type")) {
		pi.type = Variant::Type(int64_t(p_dict["type"]));
	}
	if (p_dict.has("name")) {
		pi.name = p_dict["name"];
	}
	if (p_dict.has("class_name")) {
		pi.class_name = p_dict["class_name"];
	}
	if (p_dict.has("hint")) {
		pi.hint = uint32_t(int64_t(p_dict["hint"]));
	}
	if (p_dict.has("hint_string")) {
		pi.hint_string = p_dict["hint_string"];
	}
	if (p_dict.has("usage")) {
		pi.usage = uint32_t(int64_t(p_dict["usage"]));
	}
	return pi;
}

static Array _typed_dictionary_array() {
	Array va;
	va.set_typed(Variant::DICTIONARY, StringName(), Variant());
	return va;
}

Array property_list_to_array(const List<PropertyInfo> &p_list) {
	Array va = _typed_dictionary_array();
	for (const PropertyInfo &pi : p_list) {
		va.push_back(Dictionary(pi));
	}
	return va;
}

Array property_list_to_array(const Vector<PropertyInfo> &p_list) {
	Array va = _typed_dictionary_array();
	for (int64_t i = 0; i < p_list.size(); i++) {
		va.push_back(Dictionary(p_list[i]));
	}
	return va;
}

MethodInfo::operator Dictionary() const {
	Dictionary d;
	d["name"] = name;
	d["args"] = property_list_to_array(arguments);
	Array da;
	for (int64_t i = 0; i < default_arguments.size(); i++) {
		da.push_back(default_arguments[i]);
	}
	d["default_args"] = da;
	d["flags"] = int64_t(flags);
	d["id"] = int64_t(id);
	d["return"] = Dictionary(return_val);
	return d;
}

MethodInfo MethodInfo::from_dict(const Dictionary &p_dict) {
	MethodInfo mi;
	if (p_dict.has("name")) {
		mi.name = p_dict["name"];
	}
	if (p_dict.has("args")) {
		const Array args = p_dict["args"];
		for (int i = 0; i < args.size(); i++) {
			mi.arguments.push_back(PropertyInfo::from_dict(args[i]));
		}
	}
	if (p_dict.has("default_args")) {
		const Array defs = p_dict["default_args"];
		for (int i = 0; i < defs.size(); i++) {
			mi.default_arguments.push_back(defs[i]);
		}
	}
	if (p_dict.has("return")) {
		mi.return_val = PropertyInfo::from_dict(p_dict["return"]);
	}
	if (p_dict.has("flags")) {
		mi.flags = uint32_t(int64_t(p_dict["flags"]));
	}
	return mi;
}

uint32_t MethodInfo::get_compatibility_hash() const {
	const bool has_return = return_val.type != Variant::NIL || (return_val.usage & PROPERTY_USAGE_NIL_IS_VARIANT);
	uint32_t h = hash_murmur3_one_32(has_return ? 1 : 0);
	h = hash_murmur3_one_32(uint32_t(arguments.size()), h);
	if (has_return) {
		h = hash_murmur3_one_32(uint32_t(return_val.type), h);
		if (return_val.class_name != StringName()) {
			h = hash_murmur3_one_32(return_val.class_name.hash(), h);
		}
	}
	for (int64_t i = 0; i < arguments.size(); i++) {
		h = hash_murmur3_one_32(uint32_t(arguments[i].type), h);
		if (arguments[i].class_name != StringName()) {
			h = hash_murmur3_one_32(arguments[i].class_name.hash(), h);
		}
	}
	h = hash_murmur3_one_32(uint32_t(default_arguments.size()), h);
	for (int64_t i = 0; i < default_arguments.size(); i++) {
		h = hash_murmur3_one_32(default_arguments[i].hash(), h);
	}
	h = hash_murmur3_one_32((flags & METHOD_FLAG_CONST) ? 1 : 0, h);
	h = hash_murmur3_one_32((flags & METHOD_FLAG_VARARG) ? 1 : 0, h);
	return hash_fmix32(h);
}
