// Reading a Variant as a list (Array, packed arrays, engine vectors) and the
// values built from text (Color, NodePath). Total: an unsuitable value gives
// an empty list or a default.

#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

// Element views and conversions shared by every list conversion.
template <typename T>
static _FORCE_INLINE_ T _convert_element(const Variant &p_value) {
	if constexpr (std::is_same_v<T, Variant>) {
		return p_value;
	} else if constexpr (std::is_same_v<T, uint8_t>) {
		return p_value.operator uint8_t();
	} else if constexpr (std::is_same_v<T, int32_t>) {
		return p_value.operator int32_t();
	} else if constexpr (std::is_same_v<T, int64_t>) {
		return p_value.operator int64_t();
	} else if constexpr (std::is_same_v<T, float>) {
		return p_value.operator float();
	} else if constexpr (std::is_same_v<T, double>) {
		return p_value.operator double();
	} else if constexpr (std::is_same_v<T, String>) {
		return p_value.operator String();
	} else if constexpr (std::is_same_v<T, Vector2>) {
		return p_value.operator Vector2();
	} else if constexpr (std::is_same_v<T, Vector3>) {
		return p_value.operator Vector3();
	} else if constexpr (std::is_same_v<T, Color>) {
		return p_value.operator Color();
	} else {
		static_assert(std::is_same_v<T, Vector4>);
		return p_value.operator Vector4();
	}
}

template <typename S, typename T>
static void _convert_packed(const Vector<S> &p_source, Vector<T> &r_target) {
	const int64_t size = p_source.size();
	r_target.resize(size);
	if (size == 0) {
		return;
	}
	T *w = r_target.ptrw();
	const S *r = p_source.ptr();
	for (int64_t i = 0; i < size; i++) {
		// Each source element is seen through the Variant of its own kind.
		w[i] = _convert_element<T>(Variant(r[i]));
	}
}

template <typename T>
static void _convert_from_array(const Array &p_source, Vector<T> &r_target) {
	const int size = p_source.size();
	r_target.resize(size);
	if (size == 0) {
		return;
	}
	T *w = r_target.ptrw();
	for (int i = 0; i < size; i++) {
		w[i] = _convert_element<T>(p_source[i]);
	}
}

// Builds a list of element type T from whatever list p_variant holds.
template <typename T>
static Vector<T> _convert_list_to_vector(const Variant &p_variant) {
	Vector<T> result;
	switch (p_variant.get_type()) {
		case Variant::ARRAY:
			_convert_from_array(*VariantInternal::get_array(&p_variant), result);
			break;
		case Variant::PACKED_BYTE_ARRAY:
			_convert_packed(*VariantInternal::get_packed<uint8_t>(&p_variant), result);
			break;
		case Variant::PACKED_INT32_ARRAY:
			_convert_packed(*VariantInternal::get_packed<int32_t>(&p_variant), result);
			break;
		case Variant::PACKED_INT64_ARRAY:
			_convert_packed(*VariantInternal::get_packed<int64_t>(&p_variant), result);
			break;
		case Variant::PACKED_FLOAT32_ARRAY:
			_convert_packed(*VariantInternal::get_packed<float>(&p_variant), result);
			break;
		case Variant::PACKED_FLOAT64_ARRAY:
			_convert_packed(*VariantInternal::get_packed<double>(&p_variant), result);
			break;
		case Variant::PACKED_STRING_ARRAY:
			_convert_packed(*VariantInternal::get_packed<String>(&p_variant), result);
			break;
		case Variant::PACKED_VECTOR2_ARRAY:
			_convert_packed(*VariantInternal::get_packed<Vector2>(&p_variant), result);
			break;
		case Variant::PACKED_VECTOR3_ARRAY:
			_convert_packed(*VariantInternal::get_packed<Vector3>(&p_variant), result);
			break;
		case Variant::PACKED_COLOR_ARRAY:
			_convert_packed(*VariantInternal::get_packed<Color>(&p_variant), result);
			break;
		case Variant::PACKED_VECTOR4_ARRAY:
			_convert_packed(*VariantInternal::get_packed<Vector4>(&p_variant), result);
			break;
		default:
			break;
	}
	return result;
}

Variant::operator Array() const {
	if (type == ARRAY) {
		return *VariantInternal::get_array(this);
	}
	// A new untyped Array, sized once and filled through set().
	Array result;
	if (type < PACKED_BYTE_ARRAY) {
		return result;
	}
	const Vector<Variant> elements = _convert_list_to_vector<Variant>(*this);
	result.resize(int(elements.size()));
	for (int i = 0; i < int(elements.size()); i++) {
		result.set(i, elements[i]);
	}
	return result;
}

#define VARIANT_PACKED_CONVERSION(m_type, m_elem, m_variant_type) \
	Variant::operator m_type() const {                            \
		if (type == m_variant_type) {                             \
			return *VariantInternal::get_packed<m_elem>(this);    \
		}                                                         \
		return _convert_list_to_vector<m_elem>(*this);            \
	}

VARIANT_PACKED_CONVERSION(PackedByteArray, uint8_t, PACKED_BYTE_ARRAY)
VARIANT_PACKED_CONVERSION(PackedInt32Array, int32_t, PACKED_INT32_ARRAY)
VARIANT_PACKED_CONVERSION(PackedInt64Array, int64_t, PACKED_INT64_ARRAY)
VARIANT_PACKED_CONVERSION(PackedFloat32Array, float, PACKED_FLOAT32_ARRAY)
VARIANT_PACKED_CONVERSION(PackedFloat64Array, double, PACKED_FLOAT64_ARRAY)
VARIANT_PACKED_CONVERSION(PackedStringArray, String, PACKED_STRING_ARRAY)
VARIANT_PACKED_CONVERSION(PackedVector2Array, Vector2, PACKED_VECTOR2_ARRAY)
VARIANT_PACKED_CONVERSION(PackedVector3Array, Vector3, PACKED_VECTOR3_ARRAY)
VARIANT_PACKED_CONVERSION(PackedColorArray, Color, PACKED_COLOR_ARRAY)
VARIANT_PACKED_CONVERSION(PackedVector4Array, Vector4, PACKED_VECTOR4_ARRAY)

#undef VARIANT_PACKED_CONVERSION

Variant::operator Vector<Variant>() const {
	const Array array = operator Array();
	Vector<Variant> result;
	result.resize(array.size());
	for (int i = 0; i < array.size(); i++) {
		result.write[i] = array[i];
	}
	return result;
}

Variant::operator Vector<::RID>() const {
	const Array array = operator Array();
	Vector<::RID> result;
	result.resize(array.size());
	for (int i = 0; i < array.size(); i++) {
		result.write[i] = array[i].operator ::RID();
	}
	return result;
}

Variant::operator Vector<Plane>() const {
	const Array array = operator Array();
	Vector<Plane> result;
	result.resize(array.size());
	for (int i = 0; i < array.size(); i++) {
		const Variant &element = array[i];
		result.write[i] = element.get_type() == PLANE ? *VariantInternal::inline_ptr<Plane>(&element) : Plane();
	}
	return result;
}

Variant::operator Vector<StringName>() const {
	const PackedStringArray strings = operator PackedStringArray();
	Vector<StringName> result;
	result.resize(strings.size());
	for (int64_t i = 0; i < strings.size(); i++) {
		result.write[i] = StringName(strings[i]);
	}
	return result;
}

Variant::operator Vector<Face3>() const {
	const PackedVector3Array vertices = operator PackedVector3Array();
	const int64_t face_count = vertices.size() / 3;
	Vector<Face3> faces;
	faces.resize(face_count);
	if (face_count == 0) {
		return faces;
	}
	Face3 *w = faces.ptrw();
	const Vector3 *r = vertices.ptr();
	for (int64_t i = 0; i < face_count; i++) {
		for (int j = 0; j < 3; j++) {
			w[i].vertex[j] = r[i * 3 + j];
		}
	}
	return faces;
}

// Values built from text.

Variant::operator Color() const {
	if (type == COLOR) {
		return *VariantInternal::inline_ptr<Color>(this);
	} else if (type == STRING) {
		const String &text = *VariantInternal::get_string(this);
		if (Color::html_is_valid(text)) {
			return Color::html(text);
		}
		return Color::named(text);
	} else if (type == INT) {
		return Color::hex(uint32_t(uint64_t(_data._int)));
	}
	return Color();
}

Variant::operator NodePath() const {
	if (type == NODE_PATH) {
		return *VariantInternal::get_node_path(this);
	} else if (type == STRING) {
		return NodePath(*VariantInternal::get_string(this));
	}
	return NodePath();
}
