// Method tables of the ten packed array types, with the element accessors
// the call layer implements itself. The byte array's codecs live in
// builtin_methods_packed_bytes.cpp.

#include "core/variant/builtin_methods_packed.h"

// Element access with a bounds check of its own: no index counts from the
// end. One pair per type, named for the reports.
#define PACKED_ELEMENT_ACCESS(m_packed, m_elem)                                                       \
	static m_elem func_##m_packed##_get(const m_packed &p_self, int64_t p_index) {                     \
		const m_packed *p_instance = &p_self;                                                          \
		ERR_FAIL_INDEX_V(p_index, p_instance->size(), m_elem());                                       \
		return p_instance->get(p_index);                                                               \
	}                                                                                                  \
	static void func_##m_packed##_set(m_packed &p_self, int64_t p_index, BuiltinParam<m_elem> p_value) { \
		m_packed *p_instance = &p_self;                                                                \
		ERR_FAIL_INDEX(p_index, p_instance->size());                                                   \
		p_instance->set(p_index, p_value);                                                             \
	}

PACKED_ELEMENT_ACCESS(PackedByteArray, uint8_t)
PACKED_ELEMENT_ACCESS(PackedColorArray, Color)
PACKED_ELEMENT_ACCESS(PackedFloat32Array, float)
PACKED_ELEMENT_ACCESS(PackedFloat64Array, double)
PACKED_ELEMENT_ACCESS(PackedInt32Array, int32_t)
PACKED_ELEMENT_ACCESS(PackedInt64Array, int64_t)
PACKED_ELEMENT_ACCESS(PackedStringArray, String)
PACKED_ELEMENT_ACCESS(PackedVector2Array, Vector2)
PACKED_ELEMENT_ACCESS(PackedVector3Array, Vector3)
PACKED_ELEMENT_ACCESS(PackedVector4Array, Vector4)

#undef PACKED_ELEMENT_ACCESS

// Each string followed by one zero byte, in order.
static PackedByteArray func_PackedStringArray_to_byte_array(const PackedStringArray &p_self) {
	PackedByteArray ret;
	for (const String &s : p_self) {
		ret.append_array(s.to_utf8_buffer());
		ret.push_back(0);
	}
	return ret;
}

// Element order of sort and bsearch: the type's own, and for colours
// lexicographic over r, g, b, a like the vectors.
template <typename T>
struct PackedElementLess {
	_FORCE_INLINE_ bool operator()(const T &p_a, const T &p_b) const { return p_a < p_b; }
};

template <>
struct PackedElementLess<Color> {
	_FORCE_INLINE_ bool operator()(const Color &p_a, const Color &p_b) const {
		if (p_a.r != p_b.r) {
			return p_a.r < p_b.r;
		}
		if (p_a.g != p_b.g) {
			return p_a.g < p_b.g;
		}
		if (p_a.b != p_b.b) {
			return p_a.b < p_b.b;
		}
		return p_a.a < p_b.a;
	}
};

// The 21 methods every packed type shares after get and set; the byte
// array leaves out to_byte_array.
template <typename T>
void register_packed_common_methods() {
	using P = Vector<T>;
	using E = BuiltinParam<T>;
	bind_builtin<[](const P &a) { return a.size(); }>("size");
	bind_builtin<[](const P &a) { return a.is_empty(); }>("is_empty");
	bind_builtin<[](P &a, E v) { return a.push_back(v); }>("push_back");
	bind_builtin<[](P &a, E v) { return a.push_back(v); }>("append");
	bind_builtin<[](P &a, const P &other) { a.append_array(other); }>("append_array");
	bind_builtin<[](P &a, int64_t index) { a.remove_at(index); }>("remove_at");
	bind_builtin<[](P &a, int64_t index, E v) { return a.insert(index, v); }>("insert");
	bind_builtin<[](P &a, E v) { a.fill(v); }>("fill");
	bind_builtin<[](P &a, int64_t size) { return a.resize(size); }>("resize");
	bind_builtin<[](P &a) { a.clear(); }>("clear");
	bind_builtin<[](const P &a, E v) { return a.has(v); }>("has");
	bind_builtin<[](P &a) { a.reverse(); }>("reverse");
	bind_builtin<[](const P &a, int64_t begin, int64_t end) { return a.slice(begin, end); }>("slice", { INT32_MAX });
	if constexpr (std::is_same_v<T, String>) {
		bind_builtin<&func_PackedStringArray_to_byte_array>("to_byte_array");
	} else if constexpr (!std::is_same_v<T, uint8_t>) {
		bind_builtin<[](const P &a) { return a.to_byte_array(); }>("to_byte_array");
	}
	bind_builtin<[](P &a) { a.template sort_custom<PackedElementLess<T>>(); }>("sort");
	bind_builtin<[](const P &a, E v, bool before) { return a.bsearch_custom(v, before, PackedElementLess<T>()); }>("bsearch", { true });
	bind_builtin<[](const P &a) { return P(a); }>("duplicate");
	// The older signatures: the same operations, registered as changing the
	// value, so only their hashes differ.
	bind_builtin_compat<[](P &a) { return P(a); }>("duplicate");
	bind_builtin_compat<[](P &a, E v, bool before) { return a.bsearch_custom(v, before, PackedElementLess<T>()); }>("bsearch", { true });
	bind_builtin<[](const P &a, E v, int64_t from) { return a.find(v, from); }>("find", { 0 });
	bind_builtin<[](const P &a, E v, int64_t from) { return a.rfind(v, from); }>("rfind", { -1 });
	bind_builtin<[](const P &a, E v) { return a.count(v); }>("count");
	bind_builtin<[](P &a, E v) { return a.erase(v); }>("erase");
}

void register_packed_array_method_tables() {
	bind_builtin<&func_PackedByteArray_get>("get");
	bind_builtin<&func_PackedColorArray_get>("get");
	bind_builtin<&func_PackedFloat32Array_get>("get");
	bind_builtin<&func_PackedFloat64Array_get>("get");
	bind_builtin<&func_PackedInt32Array_get>("get");
	bind_builtin<&func_PackedInt64Array_get>("get");
	bind_builtin<&func_PackedStringArray_get>("get");
	bind_builtin<&func_PackedVector2Array_get>("get");
	bind_builtin<&func_PackedVector3Array_get>("get");
	bind_builtin<&func_PackedVector4Array_get>("get");

	bind_builtin<&func_PackedByteArray_set, Variant::PACKED_BYTE_ARRAY, BIND_KEEP_RESULT>("set");
	bind_builtin<&func_PackedColorArray_set, Variant::PACKED_COLOR_ARRAY, BIND_KEEP_RESULT>("set");
	bind_builtin<&func_PackedFloat32Array_set, Variant::PACKED_FLOAT32_ARRAY, BIND_KEEP_RESULT>("set");
	bind_builtin<&func_PackedFloat64Array_set, Variant::PACKED_FLOAT64_ARRAY, BIND_KEEP_RESULT>("set");
	bind_builtin<&func_PackedInt32Array_set, Variant::PACKED_INT32_ARRAY, BIND_KEEP_RESULT>("set");
	bind_builtin<&func_PackedInt64Array_set, Variant::PACKED_INT64_ARRAY, BIND_KEEP_RESULT>("set");
	bind_builtin<&func_PackedStringArray_set, Variant::PACKED_STRING_ARRAY, BIND_KEEP_RESULT>("set");
	bind_builtin<&func_PackedVector2Array_set, Variant::PACKED_VECTOR2_ARRAY, BIND_KEEP_RESULT>("set");
	bind_builtin<&func_PackedVector3Array_set, Variant::PACKED_VECTOR3_ARRAY, BIND_KEEP_RESULT>("set");
	bind_builtin<&func_PackedVector4Array_set, Variant::PACKED_VECTOR4_ARRAY, BIND_KEEP_RESULT>("set");

	register_packed_common_methods<uint8_t>();
	register_packed_byte_array_codecs();

	register_packed_common_methods<int32_t>();
	register_packed_common_methods<int64_t>();
	register_packed_common_methods<float>();
	register_packed_common_methods<double>();
	register_packed_common_methods<String>();
	register_packed_common_methods<Vector2>();
	register_packed_common_methods<Vector3>();
	register_packed_common_methods<Color>();
	register_packed_common_methods<Vector4>();
}
