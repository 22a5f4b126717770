#pragma once

// Direct access to a Variant's payload for the per-type tables (operators,
// constructors, conversions). Callers guarantee the Variant's type.

#include "core/variant/variant.h"
#include "core/variant/variant_pools.h"

#include <new>

struct VariantInternal {
	// Payload accessors; the Variant must hold the named type.
	_FORCE_INLINE_ static bool *get_bool(Variant *v) { return &v->_data._bool; }
	_FORCE_INLINE_ static const bool *get_bool(const Variant *v) { return &v->_data._bool; }
	_FORCE_INLINE_ static int64_t *get_int(Variant *v) { return &v->_data._int; }
	_FORCE_INLINE_ static const int64_t *get_int(const Variant *v) { return &v->_data._int; }
	_FORCE_INLINE_ static double *get_float(Variant *v) { return &v->_data._float; }
	_FORCE_INLINE_ static const double *get_float(const Variant *v) { return &v->_data._float; }

	template <typename T>
	_FORCE_INLINE_ static T *inline_ptr(Variant *v) { return reinterpret_cast<T *>(v->_data._mem); }
	template <typename T>
	_FORCE_INLINE_ static const T *inline_ptr(const Variant *v) { return reinterpret_cast<const T *>(v->_data._mem); }

	_FORCE_INLINE_ static String *get_string(Variant *v) { return inline_ptr<String>(v); }
	_FORCE_INLINE_ static const String *get_string(const Variant *v) { return inline_ptr<String>(v); }
	_FORCE_INLINE_ static StringName *get_string_name(Variant *v) { return inline_ptr<StringName>(v); }
	_FORCE_INLINE_ static const StringName *get_string_name(const Variant *v) { return inline_ptr<StringName>(v); }
	_FORCE_INLINE_ static NodePath *get_node_path(Variant *v) { return inline_ptr<NodePath>(v); }
	_FORCE_INLINE_ static const NodePath *get_node_path(const Variant *v) { return inline_ptr<NodePath>(v); }
	_FORCE_INLINE_ static Callable *get_callable(Variant *v) { return inline_ptr<Callable>(v); }
	_FORCE_INLINE_ static const Callable *get_callable(const Variant *v) { return inline_ptr<Callable>(v); }
	_FORCE_INLINE_ static Signal *get_signal(Variant *v) { return inline_ptr<Signal>(v); }
	_FORCE_INLINE_ static const Signal *get_signal(const Variant *v) { return inline_ptr<Signal>(v); }
	_FORCE_INLINE_ static Dictionary *get_dictionary(Variant *v) { return inline_ptr<Dictionary>(v); }
	_FORCE_INLINE_ static const Dictionary *get_dictionary(const Variant *v) { return inline_ptr<Dictionary>(v); }
	_FORCE_INLINE_ static Array *get_array(Variant *v) { return inline_ptr<Array>(v); }
	_FORCE_INLINE_ static const Array *get_array(const Variant *v) { return inline_ptr<Array>(v); }
	_FORCE_INLINE_ static Variant::ObjData *get_obj_data(Variant *v) { return inline_ptr<Variant::ObjData>(v); }
	_FORCE_INLINE_ static const Variant::ObjData *get_obj_data(const Variant *v) { return inline_ptr<Variant::ObjData>(v); }
	_FORCE_INLINE_ static ::RID *get_rid(Variant *v) { return inline_ptr<::RID>(v); }
	_FORCE_INLINE_ static const ::RID *get_rid(const Variant *v) { return inline_ptr<::RID>(v); }

	_FORCE_INLINE_ static Transform2D *get_transform2d(Variant *v) { return v->_data._transform2d; }
	_FORCE_INLINE_ static const Transform2D *get_transform2d(const Variant *v) { return v->_data._transform2d; }
	_FORCE_INLINE_ static ::AABB *get_aabb(Variant *v) { return v->_data._aabb; }
	_FORCE_INLINE_ static const ::AABB *get_aabb(const Variant *v) { return v->_data._aabb; }
	_FORCE_INLINE_ static Basis *get_basis(Variant *v) { return v->_data._basis; }
	_FORCE_INLINE_ static const Basis *get_basis(const Variant *v) { return v->_data._basis; }
	_FORCE_INLINE_ static Transform3D *get_transform3d(Variant *v) { return v->_data._transform3d; }
	_FORCE_INLINE_ static const Transform3D *get_transform3d(const Variant *v) { return v->_data._transform3d; }
	_FORCE_INLINE_ static Projection *get_projection(Variant *v) { return v->_data._projection; }
	_FORCE_INLINE_ static const Projection *get_projection(const Variant *v) { return v->_data._projection; }

	_FORCE_INLINE_ static Variant::PackedArrayRefBase *get_packed_holder(const Variant *v) { return v->_data.packed_array; }

	template <typename T>
	_FORCE_INLINE_ static Vector<T> *get_packed(Variant *v) { return Variant::PackedArrayRef<T>::get_array_ptr(v->_data.packed_array); }
	template <typename T>
	_FORCE_INLINE_ static const Vector<T> *get_packed(const Variant *v) { return Variant::PackedArrayRef<T>::get_array_ptr(v->_data.packed_array); }

	_FORCE_INLINE_ static Object **get_object(Variant *v) { return &get_obj_data(v)->obj; }
	_FORCE_INLINE_ static const Object *get_object(const Variant *v) { return get_obj_data(v)->obj; }

	// The packed array types close the type list and all share one holder layout.
	_FORCE_INLINE_ static bool is_packed_array_type(Variant::Type p_type) {
		return p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_VECTOR4_ARRAY;
	}

	// Releases what the Variant holds and gives it a fresh default payload
	// of p_type (pooled block, new packed holder, empty handle...). Nil,
	// bool, int and float are a tag and a zero payload, set inline: the
	// interpreter pre-types its temporaries this way on every call.
	_FORCE_INLINE_ static void initialize(Variant *v, Variant::Type p_type) {
		if (p_type <= Variant::FLOAT) {
			v->clear();
			v->_zero_payload();
			v->type = p_type;
			return;
		}
		initialize_general(v, p_type);
	}
	static void initialize_general(Variant *v, Variant::Type p_type);

	// Typed access by C++ type, for the templated table entries.
	template <typename T>
	static T *get(Variant *v);
	template <typename T>
	static const T *get(const Variant *v);
};

// The Variant type that holds a C++ type, for the templated table entries.
template <typename T>
struct GetTypeInfo;

#define VARIANT_TYPE_INFO(m_type, m_variant_type, m_getter)                                               \
	template <>                                                                                           \
	struct GetTypeInfo<m_type> {                                                                          \
		static constexpr Variant::Type VARIANT_TYPE = Variant::m_variant_type;                            \
	};                                                                                                    \
	template <>                                                                                           \
	_FORCE_INLINE_ m_type *VariantInternal::get<m_type>(Variant * v) { return m_getter(v); }             \
	template <>                                                                                           \
	_FORCE_INLINE_ const m_type *VariantInternal::get<m_type>(const Variant *v) { return m_getter(v); }

VARIANT_TYPE_INFO(bool, BOOL, get_bool)
VARIANT_TYPE_INFO(int64_t, INT, get_int)
VARIANT_TYPE_INFO(double, FLOAT, get_float)
VARIANT_TYPE_INFO(String, STRING, get_string)
VARIANT_TYPE_INFO(Vector2, VECTOR2, inline_ptr<Vector2>)
VARIANT_TYPE_INFO(Vector2i, VECTOR2I, inline_ptr<Vector2i>)
VARIANT_TYPE_INFO(Rect2, RECT2, inline_ptr<Rect2>)
VARIANT_TYPE_INFO(Rect2i, RECT2I, inline_ptr<Rect2i>)
VARIANT_TYPE_INFO(Vector3, VECTOR3, inline_ptr<Vector3>)
VARIANT_TYPE_INFO(Vector3i, VECTOR3I, inline_ptr<Vector3i>)
VARIANT_TYPE_INFO(Transform2D, TRANSFORM2D, get_transform2d)
VARIANT_TYPE_INFO(Vector4, VECTOR4, inline_ptr<Vector4>)
VARIANT_TYPE_INFO(Vector4i, VECTOR4I, inline_ptr<Vector4i>)
VARIANT_TYPE_INFO(Plane, PLANE, inline_ptr<Plane>)
VARIANT_TYPE_INFO(Quaternion, QUATERNION, inline_ptr<Quaternion>)
VARIANT_TYPE_INFO(::AABB, AABB, get_aabb)
VARIANT_TYPE_INFO(Basis, BASIS, get_basis)
VARIANT_TYPE_INFO(Transform3D, TRANSFORM3D, get_transform3d)
VARIANT_TYPE_INFO(Projection, PROJECTION, get_projection)
VARIANT_TYPE_INFO(Color, COLOR, inline_ptr<Color>)
VARIANT_TYPE_INFO(StringName, STRING_NAME, get_string_name)
VARIANT_TYPE_INFO(NodePath, NODE_PATH, get_node_path)
VARIANT_TYPE_INFO(::RID, RID, get_rid)
VARIANT_TYPE_INFO(Variant::ObjData, OBJECT, get_obj_data)
VARIANT_TYPE_INFO(Callable, CALLABLE, get_callable)
VARIANT_TYPE_INFO(Signal, SIGNAL, get_signal)
VARIANT_TYPE_INFO(Dictionary, DICTIONARY, get_dictionary)
VARIANT_TYPE_INFO(Array, ARRAY, get_array)
VARIANT_TYPE_INFO(PackedByteArray, PACKED_BYTE_ARRAY, get_packed<uint8_t>)
VARIANT_TYPE_INFO(PackedInt32Array, PACKED_INT32_ARRAY, get_packed<int32_t>)
VARIANT_TYPE_INFO(PackedInt64Array, PACKED_INT64_ARRAY, get_packed<int64_t>)
VARIANT_TYPE_INFO(PackedFloat32Array, PACKED_FLOAT32_ARRAY, get_packed<float>)
VARIANT_TYPE_INFO(PackedFloat64Array, PACKED_FLOAT64_ARRAY, get_packed<double>)
VARIANT_TYPE_INFO(PackedStringArray, PACKED_STRING_ARRAY, get_packed<String>)
VARIANT_TYPE_INFO(PackedVector2Array, PACKED_VECTOR2_ARRAY, get_packed<Vector2>)
VARIANT_TYPE_INFO(PackedVector3Array, PACKED_VECTOR3_ARRAY, get_packed<Vector3>)
VARIANT_TYPE_INFO(PackedColorArray, PACKED_COLOR_ARRAY, get_packed<Color>)
VARIANT_TYPE_INFO(PackedVector4Array, PACKED_VECTOR4_ARRAY, get_packed<Vector4>)

#undef VARIANT_TYPE_INFO

// Marker for a NIL operand in the templated table entries.
struct VariantNil {};
template <>
struct GetTypeInfo<VariantNil> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::NIL;
};

// Marker for "any Variant" (declared argument type Nil in constructors).
template <>
struct GetTypeInfo<Variant> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::NIL;
};

// Truncation of a float toward zero with a defined result for every input:
// NaN gives 0, values beyond the target range (infinities included)
// saturate to its bounds. Plain C++ conversion is undefined there.
_FORCE_INLINE_ int64_t variant_truncate_to_int64(double p_value) {
	if (p_value != p_value) {
		return 0;
	}
	if (p_value >= 9223372036854775808.0) {
		return INT64_MAX;
	}
	if (p_value < -9223372036854775808.0) {
		return INT64_MIN;
	}
	return int64_t(p_value);
}

_FORCE_INLINE_ int32_t variant_truncate_to_int32(double p_value) {
	if (p_value != p_value) {
		return 0;
	}
	if (p_value >= 2147483648.0) {
		return INT32_MAX;
	}
	if (p_value <= -2147483649.0) {
		return INT32_MIN;
	}
	return int32_t(p_value);
}

// Unsigned 64-bit truncation: values at or above 2^63 keep their magnitude
// through the top bit; negative values give the bit pattern of the signed
// truncation.
_FORCE_INLINE_ uint64_t variant_truncate_to_uint64(double p_value) {
	if (p_value != p_value) {
		return 0;
	}
	if (p_value >= 9223372036854775808.0) {
		if (p_value >= 18446744073709551616.0) {
			return UINT64_MAX;
		}
		return uint64_t(int64_t(p_value - 9223372036854775808.0)) | (uint64_t(1) << 63);
	}
	return uint64_t(variant_truncate_to_int64(p_value));
}

// Index checks of enum arguments that may hold any 32-bit number (a negative
// type number is out of range too).
#define VARIANT_FAIL_ENUM_INDEX(m_index, m_size)                                                                                  \
	if (unlikely(uint32_t(m_index) >= uint32_t(m_size))) {                                                                        \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(int32_t(m_index)), int64_t(m_size), _STR(m_index), _STR(m_size)); \
		return;                                                                                                                   \
	} else                                                                                                                        \
		((void)0)

#define VARIANT_FAIL_ENUM_INDEX_V(m_index, m_size, m_retval)                                                                      \
	if (unlikely(uint32_t(m_index) >= uint32_t(m_size))) {                                                                        \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(int32_t(m_index)), int64_t(m_size), _STR(m_index), _STR(m_size)); \
		return m_retval;                                                                                                          \
	} else                                                                                                                        \
		((void)0)
