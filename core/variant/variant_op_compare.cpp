// Equality and ordering entries of the operator table.

#include "core/object/object.h"
#include "core/variant/variant_op.h"

namespace {

// Element-wise equality of packed arrays (floats compare exactly).
template <typename T>
bool packed_equal(const Vector<T> &p_a, const Vector<T> &p_b) {
	if (p_a.size() != p_b.size()) {
		return false;
	}
	const T *a = p_a.ptr();
	const T *b = p_b.ptr();
	for (int64_t i = 0; i < p_a.size(); i++) {
		if (!(a[i] == b[i])) {
			return false;
		}
	}
	return true;
}

template <typename A, typename B>
bool op_equal(const A &a, const B &b, OpStatus &) {
	if constexpr (std::is_same_v<A, VariantNil> || std::is_same_v<B, VariantNil>) {
		if constexpr (std::is_same_v<A, Object *>) {
			return a == nullptr; // An object equals NIL once it is gone.
		} else if constexpr (std::is_same_v<B, Object *>) {
			return b == nullptr;
		} else {
			return std::is_same_v<A, B>; // NIL only equals NIL.
		}
	} else if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, double>) {
		return double(a) == b;
	} else if constexpr (std::is_same_v<A, double> && std::is_same_v<B, int64_t>) {
		return a == double(b);
	} else if constexpr (std::is_same_v<A, String> && std::is_same_v<B, StringName>) {
		return b == a;
	} else if constexpr (std::is_same_v<A, StringName> && std::is_same_v<B, String>) {
		return a == b;
	} else if constexpr (std::is_same_v<A, Vector<uint8_t>> || std::is_same_v<A, Vector<int32_t>> || std::is_same_v<A, Vector<int64_t>> || std::is_same_v<A, Vector<float>> || std::is_same_v<A, Vector<double>> || std::is_same_v<A, Vector<String>> || std::is_same_v<A, Vector<Vector2>> || std::is_same_v<A, Vector<Vector3>> || std::is_same_v<A, Vector<Color>> || std::is_same_v<A, Vector<Vector4>>) {
		return packed_equal(a, b);
	} else {
		return a == b;
	}
}

template <typename A, typename B>
bool op_not_equal(const A &a, const B &b, OpStatus &p_status) {
	return !op_equal<A, B>(a, b, p_status);
}

template <typename A, typename B>
bool op_less(const A &a, const B &b, OpStatus &) {
	if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, double>) {
		return double(a) < b;
	} else if constexpr (std::is_same_v<A, double> && std::is_same_v<B, int64_t>) {
		return a < double(b);
	} else {
		return a < b;
	}
}

template <typename A, typename B>
bool op_greater(const A &a, const B &b, OpStatus &p_status) {
	return op_less<B, A>(b, a, p_status);
}

template <typename A, typename B>
bool op_less_equal(const A &a, const B &b, OpStatus &p_status) {
	return !op_less<B, A>(b, a, p_status);
}

template <typename A, typename B>
bool op_greater_equal(const A &a, const B &b, OpStatus &p_status) {
	return !op_less<A, B>(a, b, p_status);
}

template <typename A, typename B>
void register_equality(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluator<bool, A, B, op_equal<A, B>>>(Variant::OP_EQUAL, p_a, p_b);
	register_op<OperatorEvaluator<bool, A, B, op_not_equal<A, B>>>(Variant::OP_NOT_EQUAL, p_a, p_b);
}

template <typename A, typename B>
void register_ordering(Variant::Type p_a, Variant::Type p_b, bool p_with_or_equal = true) {
	register_op<OperatorEvaluator<bool, A, B, op_less<A, B>>>(Variant::OP_LESS, p_a, p_b);
	register_op<OperatorEvaluator<bool, A, B, op_greater<A, B>>>(Variant::OP_GREATER, p_a, p_b);
	if (p_with_or_equal) {
		register_op<OperatorEvaluator<bool, A, B, op_less_equal<A, B>>>(Variant::OP_LESS_EQUAL, p_a, p_b);
		register_op<OperatorEvaluator<bool, A, B, op_greater_equal<A, B>>>(Variant::OP_GREATER_EQUAL, p_a, p_b);
	}
}

// NIL against every type and every type against NIL.
template <typename T>
void register_nil_equality(Variant::Type p_type) {
	register_equality<VariantNil, T>(Variant::NIL, p_type);
	register_equality<T, VariantNil>(p_type, Variant::NIL);
}

} // namespace

void register_comparison_operators() {
	register_equality<VariantNil, VariantNil>(Variant::NIL, Variant::NIL);
	register_nil_equality<bool>(Variant::BOOL);
	register_nil_equality<int64_t>(Variant::INT);
	register_nil_equality<double>(Variant::FLOAT);
	register_nil_equality<String>(Variant::STRING);
	register_nil_equality<Vector2>(Variant::VECTOR2);
	register_nil_equality<Vector2i>(Variant::VECTOR2I);
	register_nil_equality<Rect2>(Variant::RECT2);
	register_nil_equality<Rect2i>(Variant::RECT2I);
	register_nil_equality<Vector3>(Variant::VECTOR3);
	register_nil_equality<Vector3i>(Variant::VECTOR3I);
	register_nil_equality<Transform2D>(Variant::TRANSFORM2D);
	register_nil_equality<Vector4>(Variant::VECTOR4);
	register_nil_equality<Vector4i>(Variant::VECTOR4I);
	register_nil_equality<Plane>(Variant::PLANE);
	register_nil_equality<Quaternion>(Variant::QUATERNION);
	register_nil_equality<::AABB>(Variant::AABB);
	register_nil_equality<Basis>(Variant::BASIS);
	register_nil_equality<Transform3D>(Variant::TRANSFORM3D);
	register_nil_equality<Projection>(Variant::PROJECTION);
	register_nil_equality<Color>(Variant::COLOR);
	register_nil_equality<StringName>(Variant::STRING_NAME);
	register_nil_equality<NodePath>(Variant::NODE_PATH);
	register_nil_equality<::RID>(Variant::RID);
	register_nil_equality<Object *>(Variant::OBJECT);
	register_nil_equality<Callable>(Variant::CALLABLE);
	register_nil_equality<Signal>(Variant::SIGNAL);
	register_nil_equality<Dictionary>(Variant::DICTIONARY);
	register_nil_equality<Array>(Variant::ARRAY);
	register_nil_equality<PackedByteArray>(Variant::PACKED_BYTE_ARRAY);
	register_nil_equality<PackedInt32Array>(Variant::PACKED_INT32_ARRAY);
	register_nil_equality<PackedInt64Array>(Variant::PACKED_INT64_ARRAY);
	register_nil_equality<PackedFloat32Array>(Variant::PACKED_FLOAT32_ARRAY);
	register_nil_equality<PackedFloat64Array>(Variant::PACKED_FLOAT64_ARRAY);
	register_nil_equality<PackedStringArray>(Variant::PACKED_STRING_ARRAY);
	register_nil_equality<PackedVector2Array>(Variant::PACKED_VECTOR2_ARRAY);
	register_nil_equality<PackedVector3Array>(Variant::PACKED_VECTOR3_ARRAY);
	register_nil_equality<PackedColorArray>(Variant::PACKED_COLOR_ARRAY);
	register_nil_equality<PackedVector4Array>(Variant::PACKED_VECTOR4_ARRAY);

	register_equality<bool, bool>(Variant::BOOL, Variant::BOOL);
	register_equality<int64_t, int64_t>(Variant::INT, Variant::INT);
	register_equality<int64_t, double>(Variant::INT, Variant::FLOAT);
	register_equality<double, int64_t>(Variant::FLOAT, Variant::INT);
	register_equality<double, double>(Variant::FLOAT, Variant::FLOAT);
	register_equality<String, String>(Variant::STRING, Variant::STRING);
	register_equality<String, StringName>(Variant::STRING, Variant::STRING_NAME);
	register_equality<StringName, String>(Variant::STRING_NAME, Variant::STRING);
	register_equality<Vector2, Vector2>(Variant::VECTOR2, Variant::VECTOR2);
	register_equality<Vector2i, Vector2i>(Variant::VECTOR2I, Variant::VECTOR2I);
	register_equality<Rect2, Rect2>(Variant::RECT2, Variant::RECT2);
	register_equality<Rect2i, Rect2i>(Variant::RECT2I, Variant::RECT2I);
	register_equality<Vector3, Vector3>(Variant::VECTOR3, Variant::VECTOR3);
	register_equality<Vector3i, Vector3i>(Variant::VECTOR3I, Variant::VECTOR3I);
	register_equality<Transform2D, Transform2D>(Variant::TRANSFORM2D, Variant::TRANSFORM2D);
	register_equality<Vector4, Vector4>(Variant::VECTOR4, Variant::VECTOR4);
	register_equality<Vector4i, Vector4i>(Variant::VECTOR4I, Variant::VECTOR4I);
	register_equality<Plane, Plane>(Variant::PLANE, Variant::PLANE);
	register_equality<Quaternion, Quaternion>(Variant::QUATERNION, Variant::QUATERNION);
	register_equality<::AABB, ::AABB>(Variant::AABB, Variant::AABB);
	register_equality<Basis, Basis>(Variant::BASIS, Variant::BASIS);
	register_equality<Transform3D, Transform3D>(Variant::TRANSFORM3D, Variant::TRANSFORM3D);
	register_equality<Projection, Projection>(Variant::PROJECTION, Variant::PROJECTION);
	register_equality<Color, Color>(Variant::COLOR, Variant::COLOR);
	register_equality<StringName, StringName>(Variant::STRING_NAME, Variant::STRING_NAME);
	register_equality<NodePath, NodePath>(Variant::NODE_PATH, Variant::NODE_PATH);
	register_equality<::RID, ::RID>(Variant::RID, Variant::RID);
	register_equality<Object *, Object *>(Variant::OBJECT, Variant::OBJECT);
	register_equality<Callable, Callable>(Variant::CALLABLE, Variant::CALLABLE);
	register_equality<Signal, Signal>(Variant::SIGNAL, Variant::SIGNAL);
	register_equality<Dictionary, Dictionary>(Variant::DICTIONARY, Variant::DICTIONARY);
	register_equality<Array, Array>(Variant::ARRAY, Variant::ARRAY);
	register_equality<PackedByteArray, PackedByteArray>(Variant::PACKED_BYTE_ARRAY, Variant::PACKED_BYTE_ARRAY);
	register_equality<PackedInt32Array, PackedInt32Array>(Variant::PACKED_INT32_ARRAY, Variant::PACKED_INT32_ARRAY);
	register_equality<PackedInt64Array, PackedInt64Array>(Variant::PACKED_INT64_ARRAY, Variant::PACKED_INT64_ARRAY);
	register_equality<PackedFloat32Array, PackedFloat32Array>(Variant::PACKED_FLOAT32_ARRAY, Variant::PACKED_FLOAT32_ARRAY);
	register_equality<PackedFloat64Array, PackedFloat64Array>(Variant::PACKED_FLOAT64_ARRAY, Variant::PACKED_FLOAT64_ARRAY);
	register_equality<PackedStringArray, PackedStringArray>(Variant::PACKED_STRING_ARRAY, Variant::PACKED_STRING_ARRAY);
	register_equality<PackedVector2Array, PackedVector2Array>(Variant::PACKED_VECTOR2_ARRAY, Variant::PACKED_VECTOR2_ARRAY);
	register_equality<PackedVector3Array, PackedVector3Array>(Variant::PACKED_VECTOR3_ARRAY, Variant::PACKED_VECTOR3_ARRAY);
	register_equality<PackedColorArray, PackedColorArray>(Variant::PACKED_COLOR_ARRAY, Variant::PACKED_COLOR_ARRAY);
	register_equality<PackedVector4Array, PackedVector4Array>(Variant::PACKED_VECTOR4_ARRAY, Variant::PACKED_VECTOR4_ARRAY);

	register_ordering<bool, bool>(Variant::BOOL, Variant::BOOL, false);
	register_ordering<int64_t, int64_t>(Variant::INT, Variant::INT);
	register_ordering<int64_t, double>(Variant::INT, Variant::FLOAT);
	register_ordering<double, int64_t>(Variant::FLOAT, Variant::INT);
	register_ordering<double, double>(Variant::FLOAT, Variant::FLOAT);
	register_ordering<String, String>(Variant::STRING, Variant::STRING);
	register_ordering<Vector2, Vector2>(Variant::VECTOR2, Variant::VECTOR2);
	register_ordering<Vector2i, Vector2i>(Variant::VECTOR2I, Variant::VECTOR2I);
	register_ordering<Vector3, Vector3>(Variant::VECTOR3, Variant::VECTOR3);
	register_ordering<Vector3i, Vector3i>(Variant::VECTOR3I, Variant::VECTOR3I);
	register_ordering<Vector4, Vector4>(Variant::VECTOR4, Variant::VECTOR4);
	register_ordering<Vector4i, Vector4i>(Variant::VECTOR4I, Variant::VECTOR4I);
	register_ordering<StringName, StringName>(Variant::STRING_NAME, Variant::STRING_NAME);
	register_ordering<::RID, ::RID>(Variant::RID, Variant::RID);
	register_ordering<Array, Array>(Variant::ARRAY, Variant::ARRAY);
}
