// Objects, Arrays and Dictionaries in the binary Variant form: the full and
// the id form of objects, and the element-type descriptors of typed
// containers.

#include "core/error/error_macros.h"
#include "core/io/encoded_object_as_id.h"
#include "core/io/marshalls_codec.h"
#include "core/object/class_db.h"
#include "core/object/method_info.h"
#include "core/templates/list.h"
#include "core/string/ustring.h"
#include "core/variant/array.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

static constexpr uint32_t HEADER_FLAG_OBJECT_AS_ID = 1 << 16;
static const char *const ENCODED_OBJECT_CLASS = "EncodedObjectAsID";

namespace {

enum ContainerKind : uint32_t {
	KIND_NONE = 0,
	KIND_BUILTIN = 1,
	KIND_CLASS_NAME = 2,
	KIND_SCRIPT = 3,
};

// The "res://" path of a script, or an empty text when it has none. Scripts
// are resources; until resources exist no script has a path, and the
// callers refuse it as the format requires.
String script_resource_path(const Variant &p_script) {
	(void)p_script;
	return String();
}

bool is_script_path(const String &p_path) {
	return !p_path.is_empty() && p_path.begins_with("res://");
}

ContainerKind container_kind(const ContainerTypeInfo &p_type, bool p_full_objects) {
	if (p_type.builtin_type == Variant::NIL) {
		return KIND_NONE;
	}
	if (p_type.script.get_type() != Variant::NIL) {
		return p_full_objects ? KIND_SCRIPT : KIND_CLASS_NAME;
	}
	if (p_type.class_name != StringName()) {
		return KIND_CLASS_NAME;
	}
	return KIND_BUILTIN;
}

Error put_container_type(VariantEncoder &p_enc, const ContainerTypeInfo &p_type, ContainerKind p_kind) {
	switch (p_kind) {
		case KIND_NONE:
			break;
		case KIND_BUILTIN:
			p_enc.put_u32(uint32_t(p_type.builtin_type));
			break;
		case KIND_CLASS_NAME:
			p_enc.put_string(p_enc.full_objects ? String(p_type.class_name) : String(ENCODED_OBJECT_CLASS));
			break;
		case KIND_SCRIPT: {
			const String path = script_resource_path(p_type.script);
			ERR_FAIL_COND_V_MSG(!is_script_path(path), ERR_UNAVAILABLE, "Failed to encode a path to a custom script for a container type.");
			p_enc.put_string(path);
		} break;
	}
	return OK;
}

// Reads one descriptor of the given kind into r_type (left untyped for kind 0).
Error take_container_type(VariantDecoder &p_dec, uint32_t p_kind, ContainerTypeInfo &r_type) {
	switch (p_kind) {
		case KIND_NONE:
			return OK;
		case KIND_BUILTIN: {
			ERR_FAIL_COND_V(p_dec.left < 4, ERR_INVALID_DATA);
			const int64_t type = p_dec.take_u32();
			ERR_FAIL_INDEX_V(type, Variant::VARIANT_MAX, ERR_INVALID_DATA);
			r_type.builtin_type = Variant::Type(type);
			if (r_type.builtin_type == Variant::OBJECT && !p_dec.allow_objects) {
				r_type.class_name = ENCODED_OBJECT_CLASS;
			}
			return OK;
		}
		case KIND_CLASS_NAME: {
			String name;
			const Error err = p_dec.take_string(name);
			if (err != OK) {
				return err;
			}
			r_type.builtin_type = Variant::OBJECT;
			r_type.class_name = p_dec.allow_objects ? StringName(name) : StringName(ENCODED_OBJECT_CLASS);
			return OK;
		}
		default: {
			String path;
			const Error err = p_dec.take_string(path);
			if (err != OK) {
				return err;
			}
			r_type.builtin_type = Variant::OBJECT;
			if (!p_dec.allow_objects) {
				r_type.class_name = ENCODED_OBJECT_CLASS;
				return OK;
			}
			// No script loads before resources exist: every path is unknown.
			ERR_FAIL_V_MSG(ERR_INVALID_DATA, vformat("Invalid script path \"%s\".", path));
		}
	}
	return ERR_BUG;
}

// The stored properties of a fully encoded object, applied by name.
Error decode_object_properties(VariantDecoder &p_dec, Object *p_obj, int p_depth) {
	ERR_FAIL_COND_V(p_dec.left < 4, ERR_INVALID_DATA);
	const int32_t count = int32_t(p_dec.take_u32());
	for (int32_t i = 0; i < count; i++) {
		String name;
		Error err = p_dec.take_string(name);
		if (err != OK) {
			return err;
		}
		Variant value;
		err = p_dec.decode(value, p_depth + 1);
		if (err != OK) {
			return err;
		}
		if (name == "script" && value.get_type() != Variant::NIL) {
			ERR_FAIL_COND_V_MSG(value.get_type() != Variant::STRING, ERR_INVALID_DATA, "Invalid value for \"script\" property, expected script path as String.");
			const String path = value;
			// No script loads before resources exist: every path is unknown.
			ERR_FAIL_V_MSG(ERR_INVALID_DATA, vformat("Invalid script path \"%s\".", path));
		}
		p_obj->set(name, value);
	}
	return OK;
}

} // namespace

Error encode_object(VariantEncoder &p_enc, const Variant &p_value, int p_depth) {
	Object *obj = p_value.get_validated_object();
	if (!obj) {
		// Freed or absent: a bare Nil, in both forms.
		p_enc.put_u32(Variant::NIL);
		return OK;
	}
	if (!p_enc.full_objects) {
		p_enc.put_u32(uint32_t(Variant::OBJECT) | HEADER_FLAG_OBJECT_AS_ID);
		p_enc.put_u64(uint64_t(obj->get_instance_id()));
		return OK;
	}
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(obj->get_class()), ERR_INVALID_PARAMETER);

	p_enc.put_u32(uint32_t(Variant::OBJECT));
	p_enc.put_string(obj->get_class());
	List<PropertyInfo> props;
	obj->get_property_list(&props);
	uint32_t stored = 0;
	for (const PropertyInfo &pi : props) {
		if (pi.usage & PROPERTY_USAGE_STORAGE) {
			stored++;
		}
	}
	p_enc.put_u32(stored);
	for (const PropertyInfo &pi : props) {
		if (!(pi.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		p_enc.put_string(pi.name);
		Variant value;
		if (pi.name == "script") {
			// A script travels as its resource path, never as an object.
			const Variant script = obj->get_script();
			if (script.get_type() != Variant::NIL) {
				const String path = script_resource_path(script);
				ERR_FAIL_COND_V_MSG(!is_script_path(path), ERR_UNAVAILABLE, "Failed to encode a path to a custom script.");
				value = path;
			}
		} else {
			value = obj->get(pi.name);
		}
		const Error err = p_enc.put_nested(value, p_depth + 1);
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

Error encode_array(VariantEncoder &p_enc, const Variant &p_value, int p_depth) {
	const Array array = p_value;
	const ContainerTypeInfo type = array.get_element_type();
	const ContainerKind kind = container_kind(type, p_enc.full_objects);

	p_enc.put_u32(uint32_t(Variant::ARRAY) | (uint32_t(kind) << 16));
	Error err = put_container_type(p_enc, type, kind);
	if (err != OK) {
		return err;
	}
	p_enc.put_u32(uint32_t(array.size()));
	for (int i = 0; i < array.size(); i++) {
		err = p_enc.put_nested(array[i], p_depth + 1);
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

Error encode_dictionary(VariantEncoder &p_enc, const Variant &p_value, int p_depth) {
	const Dictionary dict = p_value;
	const ContainerTypeInfo key_type = dict.get_key_type_info();
	const ContainerTypeInfo value_type = dict.get_value_type_info();
	const ContainerKind key_kind = container_kind(key_type, p_enc.full_objects);
	const ContainerKind value_kind = container_kind(value_type, p_enc.full_objects);

	p_enc.put_u32(uint32_t(Variant::DICTIONARY) | (uint32_t(key_kind) << 16) | (uint32_t(value_kind) << 18));
	Error err = put_container_type(p_enc, key_type, key_kind);
	if (err == OK) {
		err = put_container_type(p_enc, value_type, value_kind);
	}
	if (err != OK) {
		return err;
	}
	p_enc.put_u32(uint32_t(dict.size()));
	for (const std::pair<const Variant *, const Variant *> entry : dict) {
		err = p_enc.put_nested(*entry.first, p_depth + 1);
		if (err == OK) {
			err = p_enc.put_nested(*entry.second, p_depth + 1);
		}
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

Error decode_object(VariantDecoder &p_dec, uint32_t p_header, Variant &r_value, int p_depth) {
	if (p_header & HEADER_FLAG_OBJECT_AS_ID) {
		ERR_FAIL_COND_V(p_dec.left < 8, ERR_INVALID_DATA);
		const ObjectID id = ObjectID(p_dec.take_u64());
		if (id.is_null()) {
			r_value = static_cast<Object *>(nullptr);
			return OK;
		}
		Ref<EncodedObjectAsID> encoded;
		encoded.instantiate();
		encoded->set_object_id(id);
		r_value = encoded;
		return OK;
	}

	ERR_FAIL_COND_V(!p_dec.allow_objects, ERR_UNAUTHORIZED);
	String class_name;
	const Error err = p_dec.take_string(class_name);
	if (err != OK) {
		return err;
	}
	if (class_name.is_empty()) {
		r_value = static_cast<Object *>(nullptr);
		return OK;
	}
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(class_name), ERR_INVALID_DATA);
	Object *obj = ClassDB::instantiate(class_name);
	ERR_FAIL_NULL_V(obj, ERR_UNAVAILABLE);
	// A counted object is held by reference from here on; any other object is
	// deleted again if the rest of the input fails, never handed out half set.
	Variant holder;
	RefCounted *counted = dynamic_cast<RefCounted *>(obj);
	if (counted) {
		holder = Ref<RefCounted>(counted);
	}
	const Error result = decode_object_properties(p_dec, obj, p_depth);
	if (result != OK) {
		if (!counted) {
			memdelete(obj);
		}
		return result;
	}
	if (!counted) {
		p_dec.made_plain_objects.push_back(obj->get_instance_id());
	}
	r_value = counted ? holder : Variant(obj);
	return OK;
}

void VariantDecoder::delete_made_objects() {
	for (const ObjectID &id : made_plain_objects) {
		Object *obj = ObjectDB::get_instance(id);
		if (obj) {
			memdelete(obj);
		}
	}
	made_plain_objects.clear();
}

Error decode_array(VariantDecoder &p_dec, uint32_t p_header, Variant &r_value, int p_depth) {
	ContainerTypeInfo type;
	Error err = take_container_type(p_dec, (p_header >> 16) & 3, type);
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V(p_dec.left < 4, ERR_INVALID_DATA);
	// Bit 31 of the count is not part of it. No room is reserved up front:
	// every element takes at least four bytes, so a hostile count runs out of
	// input long before it runs out of memory.
	const uint32_t count = p_dec.take_u32() & 0x7FFFFFFFu;

	Array array;
	if (type.builtin_type != Variant::NIL) {
		array.set_typed(type);
	}
	for (uint32_t i = 0; i < count; i++) {
		Variant element;
		err = p_dec.decode(element, p_depth + 1);
		ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
		array.push_back(element);
	}
	r_value = array;
	return OK;
}

Error decode_dictionary(VariantDecoder &p_dec, uint32_t p_header, Variant &r_value, int p_depth) {
	ContainerTypeInfo key_type;
	ContainerTypeInfo value_type;
	Error err = take_container_type(p_dec, (p_header >> 16) & 3, key_type);
	if (err == OK) {
		err = take_container_type(p_dec, (p_header >> 18) & 3, value_type);
	}
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V(p_dec.left < 4, ERR_INVALID_DATA);
	const uint32_t count = p_dec.take_u32() & 0x7FFFFFFFu;

	Dictionary dict;
	if (key_type.builtin_type != Variant::NIL || value_type.builtin_type != Variant::NIL) {
		dict.set_typed(key_type, value_type);
	}
	for (uint32_t i = 0; i < count; i++) {
		Variant key;
		Variant value;
		err = p_dec.decode(key, p_depth + 1);
		ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
		err = p_dec.decode(value, p_depth + 1);
		ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
		dict[key] = value;
	}
	r_value = dict;
	return OK;
}
