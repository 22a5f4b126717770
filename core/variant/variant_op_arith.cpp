// Arithmetic and bitwise entries of the operator table.
//
// Integer arithmetic wraps (two's complement) instead of overflowing, and
// integer division and modulo are guarded in all three forms: a zero divisor
// fails, and INT64_MIN / -1 gives INT64_MIN (remainder 0) instead of
// trapping the process.

#include "core/variant/variant_op.h"

#include <cmath>

namespace {

template <typename T>
constexpr bool is_scalar_v = std::is_same_v<T, int64_t> || std::is_same_v<T, double>;

template <typename T>
struct is_packed : std::false_type {};
template <typename T>
struct is_packed<Vector<T>> : std::true_type {};

template <typename T>
constexpr bool is_int_vector_v = std::is_same_v<T, Vector2i> || std::is_same_v<T, Vector3i> || std::is_same_v<T, Vector4i>;

// The float vector of the same size as an integer vector.
template <typename T>
struct FloatVectorOf;
template <>
struct FloatVectorOf<Vector2i> {
	typedef Vector2 Type;
};
template <>
struct FloatVectorOf<Vector3i> {
	typedef Vector3 Type;
};
template <>
struct FloatVectorOf<Vector4i> {
	typedef Vector4 Type;
};

template <typename T>
constexpr int components_of() {
	if constexpr (std::is_same_v<T, Vector2i>) {
		return 2;
	} else if constexpr (std::is_same_v<T, Vector3i>) {
		return 3;
	} else {
		return 4;
	}
}

_FORCE_INLINE_ int64_t wrap_add(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
_FORCE_INLINE_ int64_t wrap_sub(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
_FORCE_INLINE_ int64_t wrap_mul(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }

// Guarded integer division and remainder (callers check for zero first).
_FORCE_INLINE_ int64_t safe_div(int64_t a, int64_t b) {
	if (b == 0) {
		return 0;
	}
	if (b == -1) {
		return wrap_sub(0, a); // INT64_MIN / -1 wraps to INT64_MIN.
	}
	return a / b;
}

_FORCE_INLINE_ int64_t safe_mod(int64_t a, int64_t b) {
	if (b == 0 || b == -1) {
		return 0;
	}
	return a % b;
}

// Component access of the integer vectors as 64-bit values.
template <typename V>
_FORCE_INLINE_ int64_t comp(const V &v, int i) {
	return int64_t(v[i]);
}

template <typename V, typename F>
V int_vector_map(const V &a, F f) {
	V result;
	for (int i = 0; i < components_of<V>(); i++) {
		result[i] = int32_t(uint32_t(uint64_t(f(i))));
	}
	return result;
}

// OP_ADD.

template <typename R, typename A, typename B>
R op_add(const A &a, const B &b, OpStatus &) {
	if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, int64_t>) {
		return wrap_add(a, b);
	} else if constexpr (is_scalar_v<A> && is_scalar_v<B>) {
		return double(a) + double(b);
	} else if constexpr (std::is_same_v<R, String>) {
		return String(a) + String(b);
	} else if constexpr (std::is_same_v<A, Array>) {
		Array sum;
		if (a.is_typed() && a.is_same_typed(b)) {
			sum.set_typed(a.get_typed_builtin(), a.get_typed_class_name(), a.get_typed_script());
		}
		sum.append_array(a);
		sum.append_array(b);
		return sum;
	} else {
		return a + b;
	}
}

// Packed arrays concatenate.
template <typename T>
Vector<T> op_add_packed(const Vector<T> &a, const Vector<T> &b, OpStatus &) {
	Vector<T> sum = a;
	sum.append_array(b);
	return sum;
}

// OP_SUBTRACT.

template <typename R, typename A, typename B>
R op_sub(const A &a, const B &b, OpStatus &) {
	if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, int64_t>) {
		return wrap_sub(a, b);
	} else if constexpr (is_scalar_v<A> && is_scalar_v<B>) {
		return double(a) - double(b);
	} else {
		return a - b;
	}
}

// OP_MULTIPLY.

template <typename R, typename A, typename B>
R op_mul(const A &a, const B &b, OpStatus &) {
	if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, int64_t>) {
		return wrap_mul(a, b);
	} else if constexpr (is_scalar_v<A> && is_scalar_v<B>) {
		return double(a) * double(b);
	} else if constexpr (is_int_vector_v<A> && std::is_same_v<B, int64_t>) {
		return int_vector_map(a, [&](int i) { return wrap_mul(comp(a, i), b); });
	} else if constexpr (std::is_same_v<A, int64_t> && is_int_vector_v<B>) {
		return int_vector_map(b, [&](int i) { return wrap_mul(a, comp(b, i)); });
	} else if constexpr (is_int_vector_v<A> && is_int_vector_v<B>) {
		return int_vector_map(a, [&](int i) { return wrap_mul(comp(a, i), comp(b, i)); });
	} else if constexpr (is_int_vector_v<A> && std::is_same_v<B, double>) {
		return typename FloatVectorOf<A>::Type(a) * real_t(b);
	} else if constexpr (std::is_same_v<A, double> && is_int_vector_v<B>) {
		return typename FloatVectorOf<B>::Type(b) * real_t(a);
	} else if constexpr (is_scalar_v<A>) {
		return b * real_t(a);
	} else if constexpr (is_scalar_v<B>) {
		return a * real_t(b);
	} else {
		return a * b;
	}
}

// A transform on the left transforms what is on its right.
template <typename R, typename A, typename B>
R op_xform(const A &a, const B &b, OpStatus &) {
	if constexpr (is_packed<B>::value) {
		R result = b;
		const int64_t size = b.size();
		if (size) {
			auto *w = result.ptrw();
			for (int64_t i = 0; i < size; i++) {
				w[i] = a.xform(w[i]);
			}
		}
		return result;
	} else {
		return a.xform(b);
	}
}

// Something on the left of a transform is transformed by its inverse.
template <typename R, typename A, typename B>
R op_xform_inv(const A &a, const B &b, OpStatus &) {
	if constexpr (is_packed<A>::value) {
		R result = a;
		const int64_t size = a.size();
		if (size) {
			auto *w = result.ptrw();
			for (int64_t i = 0; i < size; i++) {
				w[i] = b.xform_inv(w[i]);
			}
		}
		return result;
	} else if constexpr (std::is_same_v<A, Plane> || std::is_same_v<A, ::AABB>) {
		// The inverse of an orthonormal transform: transposed basis, the
		// origin taken back.
		return b.inverse().xform(a);
	} else {
		return b.xform_inv(a);
	}
}

// OP_DIVIDE.

template <typename V>
bool has_zero_component(const V &v) {
	for (int i = 0; i < components_of<V>(); i++) {
		if (v[i] == 0) {
			return true;
		}
	}
	return false;
}

template <typename R, typename A, typename B>
R op_div(const A &a, const B &b, OpStatus &r_status) {
	if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, int64_t>) {
		if (b == 0) {
			r_status.error = "Division by zero error";
			return 0;
		}
		return safe_div(a, b);
	} else if constexpr (is_scalar_v<A> && is_scalar_v<B>) {
		return double(a) / double(b); // IEEE: never fails.
	} else if constexpr (is_int_vector_v<A> && std::is_same_v<B, int64_t>) {
		if (b == 0) {
			r_status.error = "Division by zero error";
			return A();
		}
		return int_vector_map(a, [&](int i) { return safe_div(comp(a, i), b); });
	} else if constexpr (is_int_vector_v<A> && is_int_vector_v<B>) {
		if (has_zero_component(b)) {
			r_status.error = "Division by zero error";
			return A();
		}
		return int_vector_map(a, [&](int i) { return safe_div(comp(a, i), comp(b, i)); });
	} else if constexpr (is_int_vector_v<A> && std::is_same_v<B, double>) {
		if (b == 0.0) {
			r_status.error = "Division by zero error";
			return R();
		}
		return typename FloatVectorOf<A>::Type(a) / real_t(b);
	} else if constexpr (std::is_same_v<A, Transform2D> && is_scalar_v<B>) {
		Transform2D result = a;
		for (int i = 0; i < 3; i++) {
			result.columns[i] = a.columns[i] / real_t(b);
		}
		return result;
	} else if constexpr (std::is_same_v<A, Transform3D> && is_scalar_v<B>) {
		Transform3D result = a;
		result.basis = a.basis / real_t(b);
		result.origin = a.origin / real_t(b);
		return result;
	} else if constexpr (is_scalar_v<B>) {
		return a / real_t(b);
	} else {
		return a / b;
	}
}

// OP_MODULE (integers only; text formatting lives in its own unit).

template <typename R, typename A, typename B>
R op_mod(const A &a, const B &b, OpStatus &r_status) {
	if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, int64_t>) {
		if (b == 0) {
			r_status.error = "Modulo by zero error";
			return 0;
		}
		return safe_mod(a, b);
	} else if constexpr (is_int_vector_v<A> && std::is_same_v<B, int64_t>) {
		if (b == 0) {
			r_status.error = "Modulo by zero error";
			return A();
		}
		return int_vector_map(a, [&](int i) { return safe_mod(comp(a, i), b); });
	} else {
		static_assert(is_int_vector_v<A> && is_int_vector_v<B>);
		if (has_zero_component(b)) {
			r_status.error = "Modulo by zero error";
			return A();
		}
		return int_vector_map(a, [&](int i) { return safe_mod(comp(a, i), comp(b, i)); });
	}
}

// OP_POWER: computed in double precision; INT ** INT is truncated with a
// defined result even when the true value lies outside the 64-bit range.

template <typename R, typename A, typename B>
R op_pow(const A &a, const B &b, OpStatus &) {
	const double value = std::pow(double(a), double(b));
	if constexpr (std::is_same_v<R, int64_t>) {
		return variant_truncate_to_int64(value);
	} else {
		return value;
	}
}

// Bitwise operators on INT.

int64_t op_shl(const int64_t &a, const int64_t &b, OpStatus &) {
	return int64_t(uint64_t(a) << (uint64_t(b) & 63));
}

int64_t op_shr(const int64_t &a, const int64_t &b, OpStatus &) {
	return a >> (uint64_t(b) & 63); // Arithmetic shift.
}

int64_t op_bit_and(const int64_t &a, const int64_t &b, OpStatus &) {
	return a & b;
}

int64_t op_bit_or(const int64_t &a, const int64_t &b, OpStatus &) {
	return a | b;
}

int64_t op_bit_xor(const int64_t &a, const int64_t &b, OpStatus &) {
	return a ^ b;
}

int64_t op_bit_negate(const int64_t &a, const VariantNil &, OpStatus &) {
	return ~a;
}

// Unary operators (right operand NIL).

template <typename T>
T op_negate(const T &a, const VariantNil &, OpStatus &) {
	if constexpr (std::is_same_v<T, int64_t>) {
		return wrap_sub(0, a);
	} else if constexpr (is_int_vector_v<T>) {
		return int_vector_map(a, [&](int i) { return wrap_sub(0, comp(a, i)); });
	} else {
		return -a;
	}
}

template <typename T>
T op_positive(const T &a, const VariantNil &, OpStatus &) {
	return a;
}

template <typename R, typename A, typename B>
void reg_add(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluator<R, A, B, op_add<R, A, B>>>(Variant::OP_ADD, p_a, p_b);
}
template <typename R, typename A, typename B>
void reg_sub(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluator<R, A, B, op_sub<R, A, B>>>(Variant::OP_SUBTRACT, p_a, p_b);
}
template <typename R, typename A, typename B>
void reg_mul(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluator<R, A, B, op_mul<R, A, B>>>(Variant::OP_MULTIPLY, p_a, p_b);
}
template <typename R, typename A, typename B>
void reg_xform(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluator<R, A, B, op_xform<R, A, B>>>(Variant::OP_MULTIPLY, p_a, p_b);
}
template <typename R, typename A, typename B>
void reg_xform_inv(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluator<R, A, B, op_xform_inv<R, A, B>>>(Variant::OP_MULTIPLY, p_a, p_b);
}
template <typename R, typename A, typename B>
void reg_div(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluator<R, A, B, op_div<R, A, B>>>(Variant::OP_DIVIDE, p_a, p_b);
}
template <typename R, typename A, typename B>
void reg_mod(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluator<R, A, B, op_mod<R, A, B>>>(Variant::OP_MODULE, p_a, p_b);
}
template <typename R, typename A, typename B>
void reg_pow(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluator<R, A, B, op_pow<R, A, B>>>(Variant::OP_POWER, p_a, p_b);
}
template <typename T>
void reg_unary(Variant::Type p_type) {
	register_op<OperatorEvaluator<T, T, VariantNil, op_negate<T>>>(Variant::OP_NEGATE, p_type, Variant::NIL);
	register_op<OperatorEvaluator<T, T, VariantNil, op_positive<T>>>(Variant::OP_POSITIVE, p_type, Variant::NIL);
}
template <typename T>
void reg_add_packed(Variant::Type p_type) {
	register_op<OperatorEvaluator<Vector<T>, Vector<T>, Vector<T>, op_add_packed<T>>>(Variant::OP_ADD, p_type, p_type);
}

} // namespace

void register_arithmetic_operators() {
	typedef Variant V;

	// OP_ADD (27).
	reg_add<int64_t, int64_t, int64_t>(V::INT, V::INT);
	reg_add<double, int64_t, double>(V::INT, V::FLOAT);
	reg_add<double, double, int64_t>(V::FLOAT, V::INT);
	reg_add<double, double, double>(V::FLOAT, V::FLOAT);
	reg_add<String, String, String>(V::STRING, V::STRING);
	reg_add<String, String, StringName>(V::STRING, V::STRING_NAME);
	reg_add<String, StringName, String>(V::STRING_NAME, V::STRING);
	reg_add<String, StringName, StringName>(V::STRING_NAME, V::STRING_NAME);
	reg_add<Vector2, Vector2, Vector2>(V::VECTOR2, V::VECTOR2);
	reg_add<Vector2i, Vector2i, Vector2i>(V::VECTOR2I, V::VECTOR2I);
	reg_add<Vector3, Vector3, Vector3>(V::VECTOR3, V::VECTOR3);
	reg_add<Vector3i, Vector3i, Vector3i>(V::VECTOR3I, V::VECTOR3I);
	reg_add<Vector4, Vector4, Vector4>(V::VECTOR4, V::VECTOR4);
	reg_add<Vector4i, Vector4i, Vector4i>(V::VECTOR4I, V::VECTOR4I);
	reg_add<Quaternion, Quaternion, Quaternion>(V::QUATERNION, V::QUATERNION);
	reg_add<Color, Color, Color>(V::COLOR, V::COLOR);
	reg_add<Array, Array, Array>(V::ARRAY, V::ARRAY);
	reg_add_packed<uint8_t>(V::PACKED_BYTE_ARRAY);
	reg_add_packed<int32_t>(V::PACKED_INT32_ARRAY);
	reg_add_packed<int64_t>(V::PACKED_INT64_ARRAY);
	reg_add_packed<float>(V::PACKED_FLOAT32_ARRAY);
	reg_add_packed<double>(V::PACKED_FLOAT64_ARRAY);
	reg_add_packed<String>(V::PACKED_STRING_ARRAY);
	reg_add_packed<Vector2>(V::PACKED_VECTOR2_ARRAY);
	reg_add_packed<Vector3>(V::PACKED_VECTOR3_ARRAY);
	reg_add_packed<Color>(V::PACKED_COLOR_ARRAY);
	reg_add_packed<Vector4>(V::PACKED_VECTOR4_ARRAY);

	// OP_SUBTRACT (12).
	reg_sub<int64_t, int64_t, int64_t>(V::INT, V::INT);
	reg_sub<double, int64_t, double>(V::INT, V::FLOAT);
	reg_sub<double, double, int64_t>(V::FLOAT, V::INT);
	reg_sub<double, double, double>(V::FLOAT, V::FLOAT);
	reg_sub<Vector2, Vector2, Vector2>(V::VECTOR2, V::VECTOR2);
	reg_sub<Vector2i, Vector2i, Vector2i>(V::VECTOR2I, V::VECTOR2I);
	reg_sub<Vector3, Vector3, Vector3>(V::VECTOR3, V::VECTOR3);
	reg_sub<Vector3i, Vector3i, Vector3i>(V::VECTOR3I, V::VECTOR3I);
	reg_sub<Vector4, Vector4, Vector4>(V::VECTOR4, V::VECTOR4);
	reg_sub<Vector4i, Vector4i, Vector4i>(V::VECTOR4I, V::VECTOR4I);
	reg_sub<Quaternion, Quaternion, Quaternion>(V::QUATERNION, V::QUATERNION);
	reg_sub<Color, Color, Color>(V::COLOR, V::COLOR);

	// OP_MULTIPLY (74).
	reg_mul<int64_t, int64_t, int64_t>(V::INT, V::INT);
	reg_mul<double, int64_t, double>(V::INT, V::FLOAT);
	reg_mul<Vector2, int64_t, Vector2>(V::INT, V::VECTOR2);
	reg_mul<Vector2i, int64_t, Vector2i>(V::INT, V::VECTOR2I);
	reg_mul<Vector3, int64_t, Vector3>(V::INT, V::VECTOR3);
	reg_mul<Vector3i, int64_t, Vector3i>(V::INT, V::VECTOR3I);
	reg_mul<Vector4, int64_t, Vector4>(V::INT, V::VECTOR4);
	reg_mul<Vector4i, int64_t, Vector4i>(V::INT, V::VECTOR4I);
	reg_mul<Quaternion, int64_t, Quaternion>(V::INT, V::QUATERNION);
	reg_mul<Color, int64_t, Color>(V::INT, V::COLOR);

	reg_mul<double, double, int64_t>(V::FLOAT, V::INT);
	reg_mul<double, double, double>(V::FLOAT, V::FLOAT);
	reg_mul<Vector2, double, Vector2>(V::FLOAT, V::VECTOR2);
	reg_mul<Vector2, double, Vector2i>(V::FLOAT, V::VECTOR2I);
	reg_mul<Vector3, double, Vector3>(V::FLOAT, V::VECTOR3);
	reg_mul<Vector3, double, Vector3i>(V::FLOAT, V::VECTOR3I);
	reg_mul<Vector4, double, Vector4>(V::FLOAT, V::VECTOR4);
	reg_mul<Vector4, double, Vector4i>(V::FLOAT, V::VECTOR4I);
	reg_mul<Quaternion, double, Quaternion>(V::FLOAT, V::QUATERNION);
	reg_mul<Color, double, Color>(V::FLOAT, V::COLOR);

	reg_mul<Vector2, Vector2, int64_t>(V::VECTOR2, V::INT);
	reg_mul<Vector2, Vector2, double>(V::VECTOR2, V::FLOAT);
	reg_mul<Vector2, Vector2, Vector2>(V::VECTOR2, V::VECTOR2);
	reg_xform_inv<Vector2, Vector2, Transform2D>(V::VECTOR2, V::TRANSFORM2D);
	reg_mul<Vector3, Vector3, int64_t>(V::VECTOR3, V::INT);
	reg_mul<Vector3, Vector3, double>(V::VECTOR3, V::FLOAT);
	reg_mul<Vector3, Vector3, Vector3>(V::VECTOR3, V::VECTOR3);
	reg_xform_inv<Vector3, Vector3, Quaternion>(V::VECTOR3, V::QUATERNION);
	reg_xform_inv<Vector3, Vector3, Basis>(V::VECTOR3, V::BASIS);
	reg_xform_inv<Vector3, Vector3, Transform3D>(V::VECTOR3, V::TRANSFORM3D);
	reg_mul<Vector4, Vector4, int64_t>(V::VECTOR4, V::INT);
	reg_mul<Vector4, Vector4, double>(V::VECTOR4, V::FLOAT);
	reg_mul<Vector4, Vector4, Vector4>(V::VECTOR4, V::VECTOR4);
	reg_xform_inv<Vector4, Vector4, Projection>(V::VECTOR4, V::PROJECTION);

	reg_mul<Vector2i, Vector2i, int64_t>(V::VECTOR2I, V::INT);
	reg_mul<Vector2, Vector2i, double>(V::VECTOR2I, V::FLOAT);
	reg_mul<Vector2i, Vector2i, Vector2i>(V::VECTOR2I, V::VECTOR2I);
	reg_mul<Vector3i, Vector3i, int64_t>(V::VECTOR3I, V::INT);
	reg_mul<Vector3, Vector3i, double>(V::VECTOR3I, V::FLOAT);
	reg_mul<Vector3i, Vector3i, Vector3i>(V::VECTOR3I, V::VECTOR3I);
	reg_mul<Vector4i, Vector4i, int64_t>(V::VECTOR4I, V::INT);
	reg_mul<Vector4, Vector4i, double>(V::VECTOR4I, V::FLOAT);
	reg_mul<Vector4i, Vector4i, Vector4i>(V::VECTOR4I, V::VECTOR4I);

	reg_xform_inv<Rect2, Rect2, Transform2D>(V::RECT2, V::TRANSFORM2D);
	reg_xform_inv<Plane, Plane, Transform3D>(V::PLANE, V::TRANSFORM3D);
	reg_xform_inv<::AABB, ::AABB, Transform3D>(V::AABB, V::TRANSFORM3D);

	reg_mul<Transform2D, Transform2D, int64_t>(V::TRANSFORM2D, V::INT);
	reg_mul<Transform2D, Transform2D, double>(V::TRANSFORM2D, V::FLOAT);
	reg_mul<Transform2D, Transform2D, Transform2D>(V::TRANSFORM2D, V::TRANSFORM2D);
	reg_xform<Vector2, Transform2D, Vector2>(V::TRANSFORM2D, V::VECTOR2);
	reg_xform<Rect2, Transform2D, Rect2>(V::TRANSFORM2D, V::RECT2);
	reg_xform<PackedVector2Array, Transform2D, PackedVector2Array>(V::TRANSFORM2D, V::PACKED_VECTOR2_ARRAY);

	reg_mul<Transform3D, Transform3D, int64_t>(V::TRANSFORM3D, V::INT);
	reg_mul<Transform3D, Transform3D, double>(V::TRANSFORM3D, V::FLOAT);
	reg_mul<Transform3D, Transform3D, Transform3D>(V::TRANSFORM3D, V::TRANSFORM3D);
	reg_xform<Vector3, Transform3D, Vector3>(V::TRANSFORM3D, V::VECTOR3);
	reg_xform<Plane, Transform3D, Plane>(V::TRANSFORM3D, V::PLANE);
	reg_xform<::AABB, Transform3D, ::AABB>(V::TRANSFORM3D, V::AABB);
	reg_xform<PackedVector3Array, Transform3D, PackedVector3Array>(V::TRANSFORM3D, V::PACKED_VECTOR3_ARRAY);

	reg_mul<Quaternion, Quaternion, int64_t>(V::QUATERNION, V::INT);
	reg_mul<Quaternion, Quaternion, double>(V::QUATERNION, V::FLOAT);
	reg_mul<Quaternion, Quaternion, Quaternion>(V::QUATERNION, V::QUATERNION);
	reg_xform<Vector3, Quaternion, Vector3>(V::QUATERNION, V::VECTOR3);

	reg_mul<Basis, Basis, int64_t>(V::BASIS, V::INT);
	reg_mul<Basis, Basis, double>(V::BASIS, V::FLOAT);
	reg_mul<Basis, Basis, Basis>(V::BASIS, V::BASIS);
	reg_xform<Vector3, Basis, Vector3>(V::BASIS, V::VECTOR3);

	reg_xform<Vector4, Projection, Vector4>(V::PROJECTION, V::VECTOR4);
	reg_mul<Projection, Projection, Projection>(V::PROJECTION, V::PROJECTION);

	reg_mul<Color, Color, int64_t>(V::COLOR, V::INT);
	reg_mul<Color, Color, double>(V::COLOR, V::FLOAT);
	reg_mul<Color, Color, Color>(V::COLOR, V::COLOR);

	reg_xform_inv<PackedVector2Array, PackedVector2Array, Transform2D>(V::PACKED_VECTOR2_ARRAY, V::TRANSFORM2D);
	reg_xform_inv<PackedVector3Array, PackedVector3Array, Transform3D>(V::PACKED_VECTOR3_ARRAY, V::TRANSFORM3D);

	// OP_DIVIDE (33).
	reg_div<int64_t, int64_t, int64_t>(V::INT, V::INT);
	reg_div<double, int64_t, double>(V::INT, V::FLOAT);
	reg_div<double, double, int64_t>(V::FLOAT, V::INT);
	reg_div<double, double, double>(V::FLOAT, V::FLOAT);
	reg_div<Vector2, Vector2, int64_t>(V::VECTOR2, V::INT);
	reg_div<Vector2, Vector2, double>(V::VECTOR2, V::FLOAT);
	reg_div<Vector2, Vector2, Vector2>(V::VECTOR2, V::VECTOR2);
	reg_div<Vector3, Vector3, int64_t>(V::VECTOR3, V::INT);
	reg_div<Vector3, Vector3, double>(V::VECTOR3, V::FLOAT);
	reg_div<Vector3, Vector3, Vector3>(V::VECTOR3, V::VECTOR3);
	reg_div<Vector4, Vector4, int64_t>(V::VECTOR4, V::INT);
	reg_div<Vector4, Vector4, double>(V::VECTOR4, V::FLOAT);
	reg_div<Vector4, Vector4, Vector4>(V::VECTOR4, V::VECTOR4);
	reg_div<Vector2i, Vector2i, int64_t>(V::VECTOR2I, V::INT);
	reg_div<Vector2, Vector2i, double>(V::VECTOR2I, V::FLOAT);
	reg_div<Vector2i, Vector2i, Vector2i>(V::VECTOR2I, V::VECTOR2I);
	reg_div<Vector3i, Vector3i, int64_t>(V::VECTOR3I, V::INT);
	reg_div<Vector3, Vector3i, double>(V::VECTOR3I, V::FLOAT);
	reg_div<Vector3i, Vector3i, Vector3i>(V::VECTOR3I, V::VECTOR3I);
	reg_div<Vector4i, Vector4i, int64_t>(V::VECTOR4I, V::INT);
	reg_div<Vector4, Vector4i, double>(V::VECTOR4I, V::FLOAT);
	reg_div<Vector4i, Vector4i, Vector4i>(V::VECTOR4I, V::VECTOR4I);
	reg_div<Transform2D, Transform2D, int64_t>(V::TRANSFORM2D, V::INT);
	reg_div<Transform2D, Transform2D, double>(V::TRANSFORM2D, V::FLOAT);
	reg_div<Quaternion, Quaternion, int64_t>(V::QUATERNION, V::INT);
	reg_div<Quaternion, Quaternion, double>(V::QUATERNION, V::FLOAT);
	reg_div<Basis, Basis, int64_t>(V::BASIS, V::INT);
	reg_div<Basis, Basis, double>(V::BASIS, V::FLOAT);
	reg_div<Transform3D, Transform3D, int64_t>(V::TRANSFORM3D, V::INT);
	reg_div<Transform3D, Transform3D, double>(V::TRANSFORM3D, V::FLOAT);
	reg_div<Color, Color, int64_t>(V::COLOR, V::INT);
	reg_div<Color, Color, double>(V::COLOR, V::FLOAT);
	reg_div<Color, Color, Color>(V::COLOR, V::COLOR);

	// OP_NEGATE and OP_POSITIVE (11 each).
	reg_unary<int64_t>(V::INT);
	reg_unary<double>(V::FLOAT);
	reg_unary<Vector2>(V::VECTOR2);
	reg_unary<Vector2i>(V::VECTOR2I);
	reg_unary<Vector3>(V::VECTOR3);
	reg_unary<Vector3i>(V::VECTOR3I);
	reg_unary<Vector4>(V::VECTOR4);
	reg_unary<Vector4i>(V::VECTOR4I);
	reg_unary<Plane>(V::PLANE);
	reg_unary<Quaternion>(V::QUATERNION);
	reg_unary<Color>(V::COLOR);

	// OP_MODULE on integers (7; the 78 text-formatting entries are separate).
	reg_mod<int64_t, int64_t, int64_t>(V::INT, V::INT);
	reg_mod<Vector2i, Vector2i, int64_t>(V::VECTOR2I, V::INT);
	reg_mod<Vector2i, Vector2i, Vector2i>(V::VECTOR2I, V::VECTOR2I);
	reg_mod<Vector3i, Vector3i, int64_t>(V::VECTOR3I, V::INT);
	reg_mod<Vector3i, Vector3i, Vector3i>(V::VECTOR3I, V::VECTOR3I);
	reg_mod<Vector4i, Vector4i, int64_t>(V::VECTOR4I, V::INT);
	reg_mod<Vector4i, Vector4i, Vector4i>(V::VECTOR4I, V::VECTOR4I);

	// OP_POWER (4).
	reg_pow<int64_t, int64_t, int64_t>(V::INT, V::INT);
	reg_pow<double, int64_t, double>(V::INT, V::FLOAT);
	reg_pow<double, double, int64_t>(V::FLOAT, V::INT);
	reg_pow<double, double, double>(V::FLOAT, V::FLOAT);

	// Bitwise (6).
	register_op<OperatorEvaluator<int64_t, int64_t, int64_t, op_shl>>(V::OP_SHIFT_LEFT, V::INT, V::INT);
	register_op<OperatorEvaluator<int64_t, int64_t, int64_t, op_shr>>(V::OP_SHIFT_RIGHT, V::INT, V::INT);
	register_op<OperatorEvaluator<int64_t, int64_t, int64_t, op_bit_and>>(V::OP_BIT_AND, V::INT, V::INT);
	register_op<OperatorEvaluator<int64_t, int64_t, int64_t, op_bit_or>>(V::OP_BIT_OR, V::INT, V::INT);
	register_op<OperatorEvaluator<int64_t, int64_t, int64_t, op_bit_xor>>(V::OP_BIT_XOR, V::INT, V::INT);
	register_op<OperatorEvaluator<int64_t, int64_t, VariantNil, op_bit_negate>>(V::OP_BIT_NEGATE, V::INT, V::NIL);
}
