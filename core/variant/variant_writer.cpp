// Writes any Variant in the text Variant syntax, piece by piece through a
// store callback. Everything written reads back through VariantParser; the
// writer never stops early and writes a substitute where it cannot.

#include "core/crypto/crypto_core.h"
#include "core/object/method_info.h"
#include "core/object/object.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_parser.h"

namespace {

typedef VariantWriter VW;

struct Writer {
	VW::StoreStringFunc store;
	void *store_ud;
	VW::EncodeResourceFunc encode;
	void *encode_ud;
	bool compat;

	void put(const String &p_text) const { store(store_ud, p_text); }
};

// Text inside double quotes for a String value: only what the tokenizer
// treats specially is escaped, plus NUL, which would end the text early on
// reading.
String escape_string(const String &p_text) {
	String out;
	const char32_t *src = p_text.ptr();
	const int len = p_text.length();
	for (int i = 0; i < len; i++) {
		const char32_t c = src[i];
		switch (c) {
			case '\\':
				out += "\\\\";
				break;
			case '"':
				out += "\\\"";
				break;
			case 0:
				out += "\\u0000";
				break;
			default:
				out += c;
		}
	}
	return out;
}

// The full escape of names, paths and string array elements. BEL and VT get
// hexadecimal escapes: the tokenizer reads "\a" and "\v" as the plain
// letters, so the short forms would not read back.
String escape_full(const String &p_text) {
	String out;
	const char32_t *src = p_text.ptr();
	const int len = p_text.length();
	for (int i = 0; i < len; i++) {
		const char32_t c = src[i];
		switch (c) {
			case '\\':
				out += "\\\\";
				break;
			case 7:
				out += "\\u0007";
				break;
			case 8:
				out += "\\b";
				break;
			case 12:
				out += "\\f";
				break;
			case 10:
				out += "\\n";
				break;
			case 13:
				out += "\\r";
				break;
			case 9:
				out += "\\t";
				break;
			case 11:
				out += "\\u000b";
				break;
			case '\'':
				out += "\\'";
				break;
			case '"':
				out += "\\\"";
				break;
			case 0:
				out += "\\u0000";
				break;
			default:
				out += c;
		}
	}
	return out;
}

String real(double p_value, bool p_compat) {
	return VW::real_text(p_value, p_compat);
}

// A float value keeps a visible fraction so it reads back as a float.
String float_text(double p_value, bool p_compat) {
	String s = real(p_value, p_compat);
	if (s != "inf" && s != "-inf" && s != "nan" && s != "inf_neg" && !s.contains(".") && !s.contains("e") && !s.contains("E")) {
		s += ".0";
	}
	return s;
}

String reals(const real_t *p_values, int p_count, bool p_compat) {
	String s;
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			s += ", ";
		}
		s += real(p_values[i], p_compat);
	}
	return s;
}

void report_max_recursion() {
	err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Max recursion reached");
}

// The type text of a typed container side.
String container_type_text(uint32_t p_builtin, const StringName &p_class_name, const Variant &p_script, const char *p_script_error) {
	if (p_script.get_type() == Variant::OBJECT && p_script.get_validated_object() != nullptr) {
		// Scripts are written as resource references once resources exist.
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, p_script_error);
		return String(p_class_name);
	}
	if (!String(p_class_name).is_empty()) {
		return String(p_class_name);
	}
	if (p_builtin == Variant::NIL) {
		return "Variant";
	}
	return Variant::get_type_name(Variant::Type(p_builtin));
}

template <typename T>
void write_packed_numbers(const Writer &p_w, const char *p_name, const Vector<T> &p_array) {
	String s = p_name;
	s += "(";
	const T *r = p_array.ptr();
	for (int64_t i = 0; i < p_array.size(); i++) {
		if (i > 0) {
			s += ", ";
		}
		if constexpr (std::is_floating_point_v<T>) {
			s += real(double(r[i]), p_w.compat);
		} else {
			s += String::num_int64(int64_t(r[i]));
		}
	}
	s += ")";
	p_w.put(s);
}

template <typename T, int N>
void write_packed_vectors(const Writer &p_w, const char *p_name, const Vector<T> &p_array) {
	String s = p_name;
	s += "(";
	const T *r = p_array.ptr();
	for (int64_t i = 0; i < p_array.size(); i++) {
		for (int j = 0; j < N; j++) {
			if (i > 0 || j > 0) {
				s += ", ";
			}
			s += real(double(r[i][j]), p_w.compat);
		}
	}
	s += ")";
	p_w.put(s);
}

Error write_value(const Variant &p_variant, const Writer &p_w, int p_recursion_count);

void write_object(const Variant &p_variant, const Writer &p_w, int p_recursion_count) {
	if (p_recursion_count > VW::MAX_RECURSION_DEPTH) {
		report_max_recursion();
		p_w.put("null");
		return;
	}
	Object *obj = p_variant.get_validated_object();
	if (obj == nullptr) {
		p_w.put("null");
		return;
	}
	if (obj->has_ancestry(Object::CLASS_RESOURCE) && p_w.encode) {
		const String text = p_w.encode(p_w.encode_ud, obj);
		if (!text.is_empty()) {
			p_w.put(text);
			return;
		}
	}
	// Generic form: the stored and script properties, so the instance reads
	// back with them.
	p_w.put("Object(" + String(obj->get_class_name()) + ",");
	List<PropertyInfo> props;
	obj->get_property_list(&props);
	bool first = true;
	for (const PropertyInfo &pi : props) {
		if (!(pi.usage & (PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_SCRIPT_VARIABLE))) {
			continue;
		}
		if (!first) {
			p_w.put(",");
		}
		first = false;
		p_w.put("\"" + pi.name + "\":");
		write_value(obj->get(StringName(pi.name)), p_w, p_recursion_count + 1);
	}
	p_w.put(")\n");
}

struct Entry {
	const Variant *key = nullptr;
	const Variant *value = nullptr;
};

struct EntryOrder {
	bool operator()(const Entry &p_a, const Entry &p_b) const { return StringLikeVariantOrder::compare(*p_a.key, *p_b.key); }
};

void write_dictionary(const Dictionary &p_dict, const Writer &p_w, int p_recursion_count) {
	if (p_dict.is_typed()) {
		p_w.put("Dictionary[" +
				container_type_text(p_dict.get_typed_key_builtin(), p_dict.get_typed_key_class_name(), p_dict.get_typed_key_script(), "Failed to encode a path to a custom script for a dictionary key type.") +
				", " +
				container_type_text(p_dict.get_typed_value_builtin(), p_dict.get_typed_value_class_name(), p_dict.get_typed_value_script(), "Failed to encode a path to a custom script for a dictionary value type.") +
				"](");
	}
	if (p_recursion_count > VW::MAX_RECURSION_DEPTH) {
		report_max_recursion();
		p_w.put("{}");
	} else {
		// Entries are sorted as pairs: a key that does not find itself
		// again (NaN) is still written with its own value.
		Vector<Entry> entries;
		entries.resize(p_dict.size());
		Entry *w = entries.ptrw();
		int64_t count = 0;
		for (const std::pair<const Variant *, const Variant *> kv : p_dict) {
			w[count++] = Entry{ kv.first, kv.second };
		}
		entries.sort_custom<EntryOrder>();
		if (count == 0) {
			p_w.put("{}");
		} else {
			p_w.put("{\n");
			const Entry *r = entries.ptr();
			for (int64_t i = 0; i < count; i++) {
				write_value(*r[i].key, p_w, p_recursion_count + 1);
				p_w.put(": ");
				write_value(*r[i].value, p_w, p_recursion_count + 1);
				p_w.put(i + 1 < count ? ",\n" : "\n");
			}
			p_w.put("}");
		}
	}
	if (p_dict.is_typed()) {
		p_w.put(")");
	}
}

void write_array(const Array &p_array, const Writer &p_w, int p_recursion_count) {
	if (p_array.is_typed()) {
		p_w.put("Array[" + container_type_text(p_array.get_typed_builtin(), p_array.get_typed_class_name(), p_array.get_typed_script(), "Failed to encode a path to a custom script for an array type.") + "](");
	}
	if (p_recursion_count > VW::MAX_RECURSION_DEPTH) {
		report_max_recursion();
		p_w.put("[]");
	} else {
		p_w.put("[");
		for (int i = 0; i < p_array.size(); i++) {
			if (i > 0) {
				p_w.put(", ");
			}
			write_value(p_array[i], p_w, p_recursion_count + 1);
		}
		p_w.put("]");
	}
	if (p_array.is_typed()) {
		p_w.put(")");
	}
}

Error write_value(const Variant &p_variant, const Writer &p_w, int p_recursion_count) {
	const bool compat = p_w.compat;
	switch (p_variant.get_type()) {
		case Variant::NIL:
			p_w.put("null");
			break;
		case Variant::BOOL:
			p_w.put(*VariantInternal::get_bool(&p_variant) ? "true" : "false");
			break;
		case Variant::INT:
			p_w.put(String::num_int64(*VariantInternal::get_int(&p_variant)));
			break;
		case Variant::FLOAT:
			p_w.put(float_text(*VariantInternal::get_float(&p_variant), compat));
			break;
		case Variant::STRING:
			p_w.put("\"" + escape_string(*VariantInternal::get_string(&p_variant)) + "\"");
			break;
		case Variant::VECTOR2: {
			const Vector2 &v = *VariantInternal::inline_ptr<Vector2>(&p_variant);
			p_w.put("Vector2(" + reals(&v.x, 2, compat) + ")");
		} break;
		case Variant::VECTOR2I: {
			const Vector2i &v = *VariantInternal::inline_ptr<Vector2i>(&p_variant);
			p_w.put("Vector2i(" + itos(v.x) + ", " + itos(v.y) + ")");
		} break;
		case Variant::RECT2: {
			const Rect2 &r = *VariantInternal::inline_ptr<Rect2>(&p_variant);
			const real_t c[4] = { r.position.x, r.position.y, r.size.x, r.size.y };
			p_w.put("Rect2(" + reals(c, 4, compat) + ")");
		} break;
		case Variant::RECT2I: {
			const Rect2i &r = *VariantInternal::inline_ptr<Rect2i>(&p_variant);
			p_w.put("Rect2i(" + itos(r.position.x) + ", " + itos(r.position.y) + ", " + itos(r.size.x) + ", " + itos(r.size.y) + ")");
		} break;
		case Variant::VECTOR3: {
			const Vector3 &v = *VariantInternal::inline_ptr<Vector3>(&p_variant);
			p_w.put("Vector3(" + reals(&v.x, 3, compat) + ")");
		} break;
		case Variant::VECTOR3I: {
			const Vector3i &v = *VariantInternal::inline_ptr<Vector3i>(&p_variant);
			p_w.put("Vector3i(" + itos(v.x) + ", " + itos(v.y) + ", " + itos(v.z) + ")");
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D &t = *VariantInternal::get_transform2d(&p_variant);
			const real_t c[6] = { t.columns[0].x, t.columns[0].y, t.columns[1].x, t.columns[1].y, t.columns[2].x, t.columns[2].y };
			p_w.put("Transform2D(" + reals(c, 6, compat) + ")");
		} break;
		case Variant::VECTOR4: {
			const Vector4 &v = *VariantInternal::inline_ptr<Vector4>(&p_variant);
			p_w.put("Vector4(" + reals(&v.x, 4, compat) + ")");
		} break;
		case Variant::VECTOR4I: {
			const Vector4i &v = *VariantInternal::inline_ptr<Vector4i>(&p_variant);
			p_w.put("Vector4i(" + itos(v.x) + ", " + itos(v.y) + ", " + itos(v.z) + ", " + itos(v.w) + ")");
		} break;
		case Variant::PLANE: {
			const Plane &p = *VariantInternal::inline_ptr<Plane>(&p_variant);
			const real_t c[4] = { p.normal.x, p.normal.y, p.normal.z, p.d };
			p_w.put("Plane(" + reals(c, 4, compat) + ")");
		} break;
		case Variant::QUATERNION: {
			const Quaternion &q = *VariantInternal::inline_ptr<Quaternion>(&p_variant);
			p_w.put("Quaternion(" + reals(q.components, 4, compat) + ")");
		} break;
		case Variant::AABB: {
			const ::AABB &b = *VariantInternal::get_aabb(&p_variant);
			const real_t c[6] = { b.position.x, b.position.y, b.position.z, b.size.x, b.size.y, b.size.z };
			p_w.put("AABB(" + reals(c, 6, compat) + ")");
		} break;
		case Variant::BASIS: {
			const Basis &b = *VariantInternal::get_basis(&p_variant);
			real_t c[9];
			for (int i = 0; i < 9; i++) {
				c[i] = b.rows[i / 3][i % 3];
			}
			p_w.put("Basis(" + reals(c, 9, compat) + ")");
		} break;
		case Variant::TRANSFORM3D: {
			const Transform3D &t = *VariantInternal::get_transform3d(&p_variant);
			real_t c[12];
			for (int i = 0; i < 9; i++) {
				c[i] = t.basis.rows[i / 3][i % 3];
			}
			c[9] = t.origin.x;
			c[10] = t.origin.y;
			c[11] = t.origin.z;
			p_w.put("Transform3D(" + reals(c, 12, compat) + ")");
		} break;
		case Variant::PROJECTION: {
			const Projection &p = *VariantInternal::get_projection(&p_variant);
			real_t c[16];
			for (int i = 0; i < 16; i++) {
				c[i] = p.columns[i / 4][i % 4];
			}
			p_w.put("Projection(" + reals(c, 16, compat) + ")");
		} break;
		case Variant::COLOR: {
			const Color &c = *VariantInternal::inline_ptr<Color>(&p_variant);
			p_w.put("Color(" + reals(c.components, 4, compat) + ")");
		} break;
		case Variant::STRING_NAME:
			p_w.put("&\"" + escape_full(String(*VariantInternal::get_string_name(&p_variant))) + "\"");
			break;
		case Variant::NODE_PATH:
			p_w.put("NodePath(\"" + escape_full(String(*VariantInternal::get_node_path(&p_variant))) + "\")");
			break;
		case Variant::RID: {
			const uint64_t id = VariantInternal::get_rid(&p_variant)->get_id();
			// Signed: numbers read back as 64-bit signed integers, and the
			// parser takes their bits as the unsigned id.
			p_w.put(id == 0 ? String("RID()") : "RID(" + String::num_int64(int64_t(id)) + ")");
		} break;
		case Variant::OBJECT:
			write_object(p_variant, p_w, p_recursion_count);
			break;
		case Variant::CALLABLE:
			p_w.put("Callable()");
			break;
		case Variant::SIGNAL:
			p_w.put("Signal()");
			break;
		case Variant::DICTIONARY:
			write_dictionary(*VariantInternal::get_dictionary(&p_variant), p_w, p_recursion_count);
			break;
		case Variant::ARRAY:
			write_array(*VariantInternal::get_array(&p_variant), p_w, p_recursion_count);
			break;
		case Variant::PACKED_BYTE_ARRAY: {
			const PackedByteArray &bytes = *VariantInternal::get_packed<uint8_t>(&p_variant);
			if (compat) {
				write_packed_numbers(p_w, "PackedByteArray", bytes);
			} else if (bytes.is_empty()) {
				p_w.put("PackedByteArray()");
			} else {
				p_w.put("PackedByteArray(\"" + CryptoCore::b64_encode_str(bytes.ptr(), int(bytes.size())) + "\")");
			}
		} break;
		case Variant::PACKED_INT32_ARRAY:
			write_packed_numbers(p_w, "PackedInt32Array", *VariantInternal::get_packed<int32_t>(&p_variant));
			break;
		case Variant::PACKED_INT64_ARRAY:
			write_packed_numbers(p_w, "PackedInt64Array", *VariantInternal::get_packed<int64_t>(&p_variant));
			break;
		case Variant::PACKED_FLOAT32_ARRAY:
			write_packed_numbers(p_w, "PackedFloat32Array", *VariantInternal::get_packed<float>(&p_variant));
			break;
		case Variant::PACKED_FLOAT64_ARRAY:
			write_packed_numbers(p_w, "PackedFloat64Array", *VariantInternal::get_packed<double>(&p_variant));
			break;
		case Variant::PACKED_STRING_ARRAY: {
			const PackedStringArray &strings = *VariantInternal::get_packed<String>(&p_variant);
			String s = "PackedStringArray(";
			for (int64_t i = 0; i < strings.size(); i++) {
				if (i > 0) {
					s += ", ";
				}
				s += "\"" + escape_full(strings[i]) + "\"";
			}
			s += ")";
			p_w.put(s);
		} break;
		case Variant::PACKED_VECTOR2_ARRAY:
			write_packed_vectors<Vector2, 2>(p_w, "PackedVector2Array", *VariantInternal::get_packed<Vector2>(&p_variant));
			break;
		case Variant::PACKED_VECTOR3_ARRAY:
			write_packed_vectors<Vector3, 3>(p_w, "PackedVector3Array", *VariantInternal::get_packed<Vector3>(&p_variant));
			break;
		case Variant::PACKED_COLOR_ARRAY:
			write_packed_vectors<Color, 4>(p_w, "PackedColorArray", *VariantInternal::get_packed<Color>(&p_variant));
			break;
		case Variant::PACKED_VECTOR4_ARRAY:
			write_packed_vectors<Vector4, 4>(p_w, "PackedVector4Array", *VariantInternal::get_packed<Vector4>(&p_variant));
			break;
		default:
			ERR_PRINT("Unknown variant type");
			return ERR_BUG;
	}
	return OK;
}

} // namespace

Error VariantWriter::write(const Variant &p_variant, StoreStringFunc p_store_string_func, void *p_store_string_ud, EncodeResourceFunc p_encode_res_func, void *p_encode_res_ud, int p_recursion_count, bool p_compat) {
	const Writer w = { p_store_string_func, p_store_string_ud, p_encode_res_func, p_encode_res_ud, p_compat };
	return write_value(p_variant, w, p_recursion_count);
}

Error VariantWriter::write_to_string(const Variant &p_variant, String &r_string, EncodeResourceFunc p_encode_res_func, void *p_encode_res_ud, bool p_compat) {
	r_string = String();
	return write(p_variant, append_to_string, &r_string, p_encode_res_func, p_encode_res_ud, 0, p_compat);
}
