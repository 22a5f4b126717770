// The JSON-safe form of engine values: scalars as type-prefixed strings
// ("i:5", "f:0.5", "s:abc", "sn:", "np:"), structured values as dictionaries
// tagged with their type name, so that every type survives a trip through
// JSON text. Objects travel only when the caller allows them.

#include "core/error/error_macros.h"
#include "core/io/json.h"
#include "core/object/class_db.h"
#include "core/object/method_info.h"
#include "core/object/ref_counted.h"
#include "core/templates/list.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/dictionary.h"

#include <cmath>

namespace {

// The "res://" path of a script. Scripts are resources; until resources exist
// no script has one, and the callers refuse it as the format requires.
String script_path(const Variant &p_script) {
	(void)p_script;
	return String();
}

// Components of the math types, in the order of their JSON-safe "args".
Array math_components(const Variant &p_var) {
	Array args;
	auto put = [&](std::initializer_list<double> p_values) {
		for (double v : p_values) {
			args.push_back(v);
		}
	};
	auto put_ints = [&](std::initializer_list<int64_t> p_values) {
		for (int64_t v : p_values) {
			args.push_back(v);
		}
	};
	switch (p_var.get_type()) {
		case Variant::VECTOR2: {
			const Vector2 v = p_var;
			put({ v.x, v.y });
		} break;
		case Variant::VECTOR2I: {
			const Vector2i v = p_var;
			put_ints({ v.x, v.y });
		} break;
		case Variant::RECT2: {
			const Rect2 r = p_var;
			put({ r.position.x, r.position.y, r.size.x, r.size.y });
		} break;
		case Variant::RECT2I: {
			const Rect2i r = p_var;
			put_ints({ r.position.x, r.position.y, r.size.x, r.size.y });
		} break;
		case Variant::VECTOR3: {
			const Vector3 v = p_var;
			put({ v.x, v.y, v.z });
		} break;
		case Variant::VECTOR3I: {
			const Vector3i v = p_var;
			put_ints({ v.x, v.y, v.z });
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D t = p_var;
			put({ t.columns[0].x, t.columns[0].y, t.columns[1].x, t.columns[1].y, t.columns[2].x, t.columns[2].y });
		} break;
		case Variant::VECTOR4: {
			const Vector4 v = p_var;
			put({ v.x, v.y, v.z, v.w });
		} break;
		case Variant::VECTOR4I: {
			const Vector4i v = p_var;
			put_ints({ v.x, v.y, v.z, v.w });
		} break;
		case Variant::PLANE: {
			const Plane p = p_var;
			put({ p.normal.x, p.normal.y, p.normal.z, p.d });
		} break;
		case Variant::QUATERNION: {
			const Quaternion q = p_var;
			put({ q.x, q.y, q.z, q.w });
		} break;
		case Variant::AABB: {
			const ::AABB b = p_var;
			put({ b.position.x, b.position.y, b.position.z, b.size.x, b.size.y, b.size.z });
		} break;
		case Variant::BASIS:
		case Variant::TRANSFORM3D: {
			const Transform3D t = p_var.get_type() == Variant::BASIS ? Transform3D(Basis(p_var), Vector3()) : Transform3D(p_var);
			// Axis n is column n: element (r, c) lands at 3c + r.
			for (int c = 0; c < 3; c++) {
				const Vector3 axis = t.basis.get_column(c);
				put({ axis.x, axis.y, axis.z });
			}
			if (p_var.get_type() == Variant::TRANSFORM3D) {
				put({ t.origin.x, t.origin.y, t.origin.z });
			}
		} break;
		case Variant::PROJECTION: {
			const Projection p = p_var;
			for (int c = 0; c < 4; c++) {
				put({ p.columns[c].x, p.columns[c].y, p.columns[c].z, p.columns[c].w });
			}
		} break;
		case Variant::COLOR: {
			const Color c = p_var;
			put({ c.r, c.g, c.b, c.a });
		} break;
		default:
			break;
	}
	return args;
}

template <typename T>
void append_all(Array &r_args, const Vector<T> &p_values) {
	for (const T &v : p_values) {
		r_args.push_back(v);
	}
}

template <typename T, int N>
void append_flat(Array &r_args, const Vector<T> &p_values) {
	for (const T &v : p_values) {
		for (int i = 0; i < N; i++) {
			r_args.push_back(double(v.coord[i]));
		}
	}
}

Array packed_components(const Variant &p_var) {
	Array args;
	switch (p_var.get_type()) {
		case Variant::PACKED_BYTE_ARRAY:
			for (uint8_t b : PackedByteArray(p_var)) {
				args.push_back(int64_t(b));
			}
			break;
		case Variant::PACKED_INT32_ARRAY:
			append_all(args, PackedInt32Array(p_var));
			break;
		case Variant::PACKED_INT64_ARRAY:
			append_all(args, PackedInt64Array(p_var));
			break;
		case Variant::PACKED_FLOAT32_ARRAY:
			for (float f : PackedFloat32Array(p_var)) {
				args.push_back(double(f));
			}
			break;
		case Variant::PACKED_FLOAT64_ARRAY:
			append_all(args, PackedFloat64Array(p_var));
			break;
		case Variant::PACKED_STRING_ARRAY:
			append_all(args, PackedStringArray(p_var));
			break;
		case Variant::PACKED_VECTOR2_ARRAY:
			append_flat<Vector2, 2>(args, PackedVector2Array(p_var));
			break;
		case Variant::PACKED_VECTOR3_ARRAY:
			append_flat<Vector3, 3>(args, PackedVector3Array(p_var));
			break;
		case Variant::PACKED_COLOR_ARRAY:
			for (const Color &c : PackedColorArray(p_var)) {
				for (int i = 0; i < 4; i++) {
					args.push_back(double(c.components[i]));
				}
			}
			break;
		case Variant::PACKED_VECTOR4_ARRAY:
			append_flat<Vector4, 4>(args, PackedVector4Array(p_var));
			break;
		default:
			break;
	}
	return args;
}

bool _encode_container_type(Dictionary &r_dict, const String &p_key, const ContainerTypeInfo &p_type, bool p_full_objects) {
	if (p_type.builtin_type == Variant::NIL) {
		return true;
	}
	if (p_type.script.get_type() != Variant::NIL) {
		ERR_FAIL_COND_V(!p_full_objects, false);
		const String path = script_path(p_type.script);
		ERR_FAIL_COND_V_MSG(path.is_empty() || !path.begins_with("res://"), false, "Failed to encode a path to a custom script for a container type.");
		r_dict[p_key] = path;
	} else if (p_type.class_name != StringName()) {
		ERR_FAIL_COND_V(!p_full_objects, false);
		r_dict[p_key] = String(p_type.class_name);
	} else {
		r_dict[p_key] = Variant::get_type_name(p_type.builtin_type);
	}
	return true;
}

Variant _from_native(const Variant &p_variant, bool p_full_objects, int p_depth);

Variant object_from_native(const Variant &p_variant, bool p_full_objects, int p_depth) {
	ERR_FAIL_COND_V(!p_full_objects, Variant());
	ERR_FAIL_COND_V_MSG(p_depth > JSON::MAX_DEPTH, Variant(), "Variant is too deep. Bailing.");
	const Object *obj = p_variant.get_validated_object();
	if (obj == nullptr) {
		return Variant();
	}
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(obj->get_class()), Variant());

	Array props;
	List<PropertyInfo> list;
	obj->get_property_list(&list);
	for (const PropertyInfo &pi : list) {
		if (!(pi.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		Variant value;
		if (pi.name == "script") {
			// A script travels as its resource path, never as an object.
			const Variant script = obj->get_script();
			if (script.get_type() != Variant::NIL) {
				const String path = script_path(script);
				ERR_FAIL_COND_V_MSG(path.is_empty() || !path.begins_with("res://"), Variant(), "Failed to encode a path to a custom script.");
				value = path;
			}
		} else {
			value = obj->get(pi.name);
		}
		props.push_back(pi.name);
		props.push_back(_from_native(value, true, p_depth + 1));
	}
	Dictionary ret;
	ret["type"] = obj->get_class();
	ret["props"] = props;
	return ret;
}

Variant _from_native(const Variant &p_variant, bool p_full_objects, int p_depth) {
	const Variant::Type type = p_variant.get_type();
	switch (type) {
		case Variant::NIL:
		case Variant::BOOL:
			return p_variant;
		case Variant::INT:
			return "i:" + p_variant.operator String();
		case Variant::FLOAT:
			return "f:" + p_variant.operator String();
		case Variant::STRING:
			return "s:" + p_variant.operator String();
		case Variant::STRING_NAME:
			return "sn:" + p_variant.operator String();
		case Variant::NODE_PATH:
			return "np:" + p_variant.operator String();
		case Variant::RID:
		case Variant::CALLABLE:
		case Variant::SIGNAL: {
			Dictionary d;
			d["type"] = Variant::get_type_name(type);
			return d;
		}
		case Variant::OBJECT:
			return object_from_native(p_variant, p_full_objects, p_depth);
		case Variant::DICTIONARY: {
			const Dictionary dict = p_variant;
			Dictionary ret;
			ret["type"] = Variant::get_type_name(type);
			if (!_encode_container_type(ret, "key_type", dict.get_key_type_info(), p_full_objects) ||
					!_encode_container_type(ret, "value_type", dict.get_value_type_info(), p_full_objects)) {
				return Variant();
			}
			Array args;
			ret["args"] = args;
			ERR_FAIL_COND_V_MSG(p_depth > JSON::MAX_DEPTH, ret, "Variant is too deep. Bailing.");
			for (const std::pair<const Variant *, const Variant *> entry : dict) {
				args.push_back(_from_native(*entry.first, p_full_objects, p_depth + 1));
				args.push_back(_from_native(*entry.second, p_full_objects, p_depth + 1));
			}
			return ret;
		}
		case Variant::ARRAY: {
			const Array array = p_variant;
			Variant ret;
			Array args;
			if (array.is_typed()) {
				Dictionary d;
				d["type"] = Variant::get_type_name(type);
				if (!_encode_container_type(d, "elem_type", array.get_element_type(), p_full_objects)) {
					return Variant();
				}
				d["args"] = args;
				ret = d;
			} else {
				ret = args;
			}
			ERR_FAIL_COND_V_MSG(p_depth > JSON::MAX_DEPTH, ret, "Variant is too deep. Bailing.");
			for (int i = 0; i < array.size(); i++) {
				args.push_back(_from_native(array[i], p_full_objects, p_depth + 1));
			}
			return ret;
		}
		default:
			break;
	}
	if (type >= Variant::VARIANT_MAX) {
		ERR_FAIL_V_MSG(Variant(), vformat("Unhandled Variant type \"%s\".", Variant::get_type_name(type)));
	}
	Dictionary d;
	d["type"] = Variant::get_type_name(type);
	d["args"] = type >= Variant::PACKED_BYTE_ARRAY ? packed_components(p_variant) : math_components(p_variant);
	return d;
}

bool _decode_container_type(const Dictionary &p_dict, const String &p_key, ContainerTypeInfo &r_type, bool p_allow_objects) {
	if (!p_dict.has(p_key)) {
		return true;
	}
	const String name = p_dict[p_key];
	const Variant::Type builtin = Variant::get_type_by_name(name);
	if (builtin < Variant::VARIANT_MAX && builtin != Variant::OBJECT) {
		r_type.builtin_type = builtin;
		return true;
	}
	if (ClassDB::class_exists(name)) {
		ERR_FAIL_COND_V(!p_allow_objects, false);
		r_type.builtin_type = Variant::OBJECT;
		r_type.class_name = name;
		return true;
	}
	if (name.begins_with("res://")) {
		ERR_FAIL_COND_V(!p_allow_objects, false);
		// No script loads before resources exist: every path is unknown.
		ERR_FAIL_V_MSG(false, vformat("Invalid script path \"%s\".", name));
	}
	ERR_FAIL_V_MSG(false, vformat("Invalid type \"%s\".", name));
	return false;
}

// Reads one component of a math type's "args".
real_t arg_real(const Array &p_args, int p_index) {
	return real_t(float(p_args[p_index]));
}

int32_t arg_int(const Array &p_args, int p_index) {
	return int32_t(p_args[p_index]);
}

#define CHECK_ARGS_SIZE(m_count) ERR_FAIL_COND_V(args.size() != (m_count), Variant())
#define CHECK_ARGS_MULTIPLE(m_count) ERR_FAIL_COND_V(args.size() % (m_count) != 0, Variant())

Variant math_from_args(Variant::Type p_type, const Array &args) {
	switch (p_type) {
		case Variant::VECTOR2:
			CHECK_ARGS_SIZE(2);
			return Vector2(arg_real(args, 0), arg_real(args, 1));
		case Variant::VECTOR2I:
			CHECK_ARGS_SIZE(2);
			return Vector2i(arg_int(args, 0), arg_int(args, 1));
		case Variant::RECT2:
			CHECK_ARGS_SIZE(4);
			return Rect2(arg_real(args, 0), arg_real(args, 1), arg_real(args, 2), arg_real(args, 3));
		case Variant::RECT2I:
			CHECK_ARGS_SIZE(4);
			return Rect2i(arg_int(args, 0), arg_int(args, 1), arg_int(args, 2), arg_int(args, 3));
		case Variant::VECTOR3:
			CHECK_ARGS_SIZE(3);
			return Vector3(arg_real(args, 0), arg_real(args, 1), arg_real(args, 2));
		case Variant::VECTOR3I:
			CHECK_ARGS_SIZE(3);
			return Vector3i(arg_int(args, 0), arg_int(args, 1), arg_int(args, 2));
		case Variant::TRANSFORM2D:
			CHECK_ARGS_SIZE(6);
			return Transform2D(arg_real(args, 0), arg_real(args, 1), arg_real(args, 2), arg_real(args, 3), arg_real(args, 4), arg_real(args, 5));
		case Variant::VECTOR4:
			CHECK_ARGS_SIZE(4);
			return Vector4(arg_real(args, 0), arg_real(args, 1), arg_real(args, 2), arg_real(args, 3));
		case Variant::VECTOR4I:
			CHECK_ARGS_SIZE(4);
			return Vector4i(arg_int(args, 0), arg_int(args, 1), arg_int(args, 2), arg_int(args, 3));
		case Variant::PLANE:
			CHECK_ARGS_SIZE(4);
			return Plane(arg_real(args, 0), arg_real(args, 1), arg_real(args, 2), arg_real(args, 3));
		case Variant::QUATERNION:
			CHECK_ARGS_SIZE(4);
			return Quaternion(arg_real(args, 0), arg_real(args, 1), arg_real(args, 2), arg_real(args, 3));
		case Variant::AABB:
			CHECK_ARGS_SIZE(6);
			return ::AABB(Vector3(arg_real(args, 0), arg_real(args, 1), arg_real(args, 2)), Vector3(arg_real(args, 3), arg_real(args, 4), arg_real(args, 5)));
		case Variant::BASIS:
		case Variant::TRANSFORM3D: {
			if (p_type == Variant::BASIS) {
				CHECK_ARGS_SIZE(9);
			} else {
				CHECK_ARGS_SIZE(12);
			}
			Basis b;
			for (int c = 0; c < 3; c++) {
				b.set_column(c, Vector3(arg_real(args, 3 * c), arg_real(args, 3 * c + 1), arg_real(args, 3 * c + 2)));
			}
			if (p_type == Variant::BASIS) {
				return b;
			}
			return Transform3D(b, Vector3(arg_real(args, 9), arg_real(args, 10), arg_real(args, 11)));
		}
		case Variant::PROJECTION: {
			CHECK_ARGS_SIZE(16);
			Projection p;
			for (int c = 0; c < 4; c++) {
				p.columns[c] = Vector4(arg_real(args, 4 * c), arg_real(args, 4 * c + 1), arg_real(args, 4 * c + 2), arg_real(args, 4 * c + 3));
			}
			return p;
		}
		default:
			CHECK_ARGS_SIZE(4);
			return Color(arg_real(args, 0), arg_real(args, 1), arg_real(args, 2), arg_real(args, 3));
	}
}

template <typename T>
Vector<T> read_all(const Array &p_args) {
	Vector<T> out;
	out.resize(p_args.size());
	for (int i = 0; i < p_args.size(); i++) {
		out.ptrw()[i] = T(p_args[i]);
	}
	return out;
}

template <typename T, int N>
Vector<T> read_flat(const Array &p_args) {
	Vector<T> out;
	out.resize(p_args.size() / N);
	for (int i = 0; i < out.size(); i++) {
		for (int c = 0; c < N; c++) {
			out.ptrw()[i].coord[c] = real_t(float(p_args[i * N + c]));
		}
	}
	return out;
}

Variant packed_from_args(Variant::Type p_type, const Array &args) {
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY: {
			PackedByteArray out;
			out.resize(args.size());
			for (int i = 0; i < args.size(); i++) {
				out.ptrw()[i] = uint8_t(args[i]);
			}
			return out;
		}
		case Variant::PACKED_INT32_ARRAY:
			return read_all<int32_t>(args);
		case Variant::PACKED_INT64_ARRAY:
			return read_all<int64_t>(args);
		case Variant::PACKED_FLOAT32_ARRAY:
			return read_all<float>(args);
		case Variant::PACKED_FLOAT64_ARRAY:
			return read_all<double>(args);
		case Variant::PACKED_STRING_ARRAY:
			return read_all<String>(args);
		case Variant::PACKED_VECTOR2_ARRAY:
			CHECK_ARGS_MULTIPLE(2);
			return read_flat<Vector2, 2>(args);
		case Variant::PACKED_VECTOR3_ARRAY:
			CHECK_ARGS_MULTIPLE(3);
			return read_flat<Vector3, 3>(args);
		case Variant::PACKED_VECTOR4_ARRAY:
			CHECK_ARGS_MULTIPLE(4);
			return read_flat<Vector4, 4>(args);
		default: {
			CHECK_ARGS_MULTIPLE(4);
			PackedColorArray out;
			out.resize(args.size() / 4);
			for (int i = 0; i < out.size(); i++) {
				for (int c = 0; c < 4; c++) {
					out.ptrw()[i].components[c] = float(args[i * 4 + c]);
				}
			}
			return out;
		}
	}
}

Variant _to_native(const Variant &p_json, bool p_allow_objects, int p_depth);

Variant tagged_to_native(const Dictionary &dict, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V(!dict.has("type"), Variant());
	const String tag = dict["type"];
	const Variant::Type type = Variant::get_type_by_name(tag);

	switch (type) {
		case Variant::NIL:
		case Variant::BOOL:
			ERR_FAIL_V_MSG(Variant(), vformat("Unexpected \"%s\": Variant type \"%s\" is JSON-compliant.", "type", tag));
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::STRING:
		case Variant::STRING_NAME:
		case Variant::NODE_PATH:
			ERR_FAIL_V_MSG(Variant(), vformat("Unexpected \"%s\": Variant type \"%s\" must be represented as a string.", "type", tag));
		case Variant::RID:
			return ::RID();
		case Variant::CALLABLE:
			return Callable();
		case Variant::SIGNAL:
			return Signal();
		case Variant::DICTIONARY: {
			ERR_FAIL_COND_V(!dict.has("args"), Variant());
			const Array args = dict["args"];
			ERR_FAIL_COND_V(args.size() % 2 != 0, Variant());
			ContainerTypeInfo key_type;
			ContainerTypeInfo value_type;
			if (!_decode_container_type(dict, "key_type", key_type, p_allow_objects) ||
					!_decode_container_type(dict, "value_type", value_type, p_allow_objects)) {
				return Variant();
			}
			Dictionary ret;
			if (key_type.builtin_type != Variant::NIL || value_type.builtin_type != Variant::NIL) {
				ret.set_typed(key_type, value_type);
			}
			ERR_FAIL_COND_V_MSG(p_depth > JSON::MAX_DEPTH, ret, "Variant is too deep. Bailing.");
			for (int i = 0; i < args.size() / 2; i++) {
				const Variant value = _to_native(args[i * 2 + 1], p_allow_objects, p_depth + 1);
				const Variant key = _to_native(args[i * 2], p_allow_objects, p_depth + 1);
				ret[key] = value;
			}
			return ret;
		}
		case Variant::ARRAY: {
			ERR_FAIL_COND_V(!dict.has("args"), Variant());
			const Array args = dict["args"];
			ContainerTypeInfo elem_type;
			if (!_decode_container_type(dict, "elem_type", elem_type, p_allow_objects)) {
				return Variant();
			}
			Array ret;
			if (elem_type.builtin_type != Variant::NIL) {
				ret.set_typed(elem_type);
			}
			ERR_FAIL_COND_V_MSG(p_depth > JSON::MAX_DEPTH, ret, "Variant is too deep. Bailing.");
			// Placed as converted; the element-type test is the array's own.
			for (int i = 0; i < args.size(); i++) {
				ret.push_back(_to_native(args[i], p_allow_objects, p_depth + 1));
			}
			return ret;
		}
		default:
			break;
	}

	if (type < Variant::VARIANT_MAX && type != Variant::OBJECT) {
		ERR_FAIL_COND_V(!dict.has("args"), Variant());
		const Array args = dict["args"];
		return type >= Variant::PACKED_BYTE_ARRAY ? packed_from_args(type, args) : math_from_args(type, args);
	}

	// "Object" and every other tag name a class.
	ERR_FAIL_COND_V_MSG(!ClassDB::class_exists(tag), Variant(), vformat("Invalid type \"%s\".", dict["type"]));
	ERR_FAIL_COND_V(!p_allow_objects, Variant());
	ERR_FAIL_COND_V_MSG(p_depth > JSON::MAX_DEPTH, Variant(), "Variant is too deep. Bailing.");
	ERR_FAIL_COND_V(!dict.has("props"), Variant());
	const Array props = dict["props"];
	ERR_FAIL_COND_V(props.size() % 2 != 0, Variant());
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(tag), Variant());
	Object *obj = ClassDB::instantiate(tag);
	ERR_FAIL_NULL_V(obj, Variant());
	// The result holds the object from here on (a counted object by
	// reference), so an early return releases a counted one.
	RefCounted *counted = dynamic_cast<RefCounted *>(obj);
	const Variant ret = counted ? Variant(Ref<RefCounted>(counted)) : Variant(obj);
	for (int i = 0; i < props.size() / 2; i++) {
		const StringName name = props[i * 2];
		const Variant value = _to_native(props[i * 2 + 1], true, p_depth + 1);
		if (name == StringName("script") && value.get_type() != Variant::NIL) {
			const String path = value;
			if (!counted) {
				memdelete(obj);
			}
			// No script loads before resources exist: every path is unknown.
			ERR_FAIL_V_MSG(Variant(), vformat("Invalid script path \"%s\".", path));
		}
		obj->set(name, value);
	}
	return ret;
}

Variant string_to_native(const String &s) {
	if (s.begins_with("i:")) {
		return s.substr(2).to_int();
	}
	if (s.begins_with("f:")) {
		const String f = s.substr(2);
		if (f == "inf") {
			return INFINITY;
		}
		if (f == "-inf") {
			return -INFINITY;
		}
		if (f == "nan") {
			return NAN;
		}
		return f.to_float();
	}
	if (s.begins_with("s:")) {
		return s.substr(2);
	}
	if (s.begins_with("sn:")) {
		return StringName(s.substr(3));
	}
	if (s.begins_with("np:")) {
		return NodePath(s.substr(3));
	}
	ERR_FAIL_V_MSG(Variant(), "Invalid string, the type prefix is not recognized.");
}

Variant _to_native(const Variant &p_json, bool p_allow_objects, int p_depth) {
	switch (p_json.get_type()) {
		case Variant::NIL:
		case Variant::BOOL:
			return p_json;
		case Variant::STRING:
			return string_to_native(p_json);
		case Variant::ARRAY: {
			ERR_FAIL_COND_V_MSG(p_depth > JSON::MAX_DEPTH, Array(), "Variant is too deep. Bailing.");
			const Array array = p_json;
			Array ret;
			ret.resize(array.size());
			for (int i = 0; i < array.size(); i++) {
				ret[i] = _to_native(array[i], p_allow_objects, p_depth + 1);
			}
			return ret;
		}
		case Variant::DICTIONARY:
			return tagged_to_native(p_json, p_allow_objects, p_depth);
		default:
			ERR_FAIL_V_MSG(Variant(), vformat("Variant type \"%s\" is not JSON-compliant.", Variant::get_type_name(p_json.get_type())));
	}
}

} // namespace

Variant JSON::from_native(const Variant &p_variant, bool p_full_objects) {
	return _from_native(p_variant, p_full_objects, 0);
}

Variant JSON::to_native(const Variant &p_json, bool p_allow_objects) {
	return _to_native(p_json, p_allow_objects, 0);
}
