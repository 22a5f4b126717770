// Logic ("and", "or", "xor", "not") and containment ("in") entries of the
// operator table.

#include "core/object/object.h"
#include "core/variant/variant_op.h"

namespace {

// Truth of a logic operand: NIL false, BOOL itself, numbers non-zero (NaN
// true), OBJECT a live object.
template <typename T>
_FORCE_INLINE_ bool truth(const T &p_value) {
	if constexpr (std::is_same_v<T, VariantNil>) {
		return false;
	} else if constexpr (std::is_same_v<T, Object *>) {
		return p_value != nullptr;
	} else if constexpr (std::is_same_v<T, double>) {
		return p_value != 0.0;
	} else {
		return p_value != 0;
	}
}

template <typename A, typename B>
bool op_and(const A &a, const B &b, OpStatus &) {
	const bool ta = truth(a);
	const bool tb = truth(b); // Both operands are always evaluated.
	return ta && tb;
}

template <typename A, typename B>
bool op_or(const A &a, const B &b, OpStatus &) {
	const bool ta = truth(a);
	const bool tb = truth(b);
	return ta || tb;
}

template <typename A, typename B>
bool op_xor(const A &a, const B &b, OpStatus &) {
	return truth(a) != truth(b);
}

template <typename A>
void register_logic_row(Variant::Type p_a) {
	register_op<OperatorEvaluator<bool, A, VariantNil, op_or<A, VariantNil>>>(Variant::OP_OR, p_a, Variant::NIL);
	register_op<OperatorEvaluator<bool, A, bool, op_or<A, bool>>>(Variant::OP_OR, p_a, Variant::BOOL);
	register_op<OperatorEvaluator<bool, A, int64_t, op_or<A, int64_t>>>(Variant::OP_OR, p_a, Variant::INT);
	register_op<OperatorEvaluator<bool, A, double, op_or<A, double>>>(Variant::OP_OR, p_a, Variant::FLOAT);
	register_op<OperatorEvaluator<bool, A, Object *, op_or<A, Object *>>>(Variant::OP_OR, p_a, Variant::OBJECT);

	if (p_a != Variant::NIL) {
		register_op<OperatorEvaluator<bool, A, VariantNil, op_and<A, VariantNil>>>(Variant::OP_AND, p_a, Variant::NIL);
		register_op<OperatorEvaluator<bool, A, VariantNil, op_xor<A, VariantNil>>>(Variant::OP_XOR, p_a, Variant::NIL);
	}
	register_op<OperatorEvaluator<bool, A, bool, op_and<A, bool>>>(Variant::OP_AND, p_a, Variant::BOOL);
	register_op<OperatorEvaluator<bool, A, int64_t, op_and<A, int64_t>>>(Variant::OP_AND, p_a, Variant::INT);
	register_op<OperatorEvaluator<bool, A, double, op_and<A, double>>>(Variant::OP_AND, p_a, Variant::FLOAT);
	register_op<OperatorEvaluator<bool, A, Object *, op_and<A, Object *>>>(Variant::OP_AND, p_a, Variant::OBJECT);
	register_op<OperatorEvaluator<bool, A, bool, op_xor<A, bool>>>(Variant::OP_XOR, p_a, Variant::BOOL);
	register_op<OperatorEvaluator<bool, A, int64_t, op_xor<A, int64_t>>>(Variant::OP_XOR, p_a, Variant::INT);
	register_op<OperatorEvaluator<bool, A, double, op_xor<A, double>>>(Variant::OP_XOR, p_a, Variant::FLOAT);
	register_op<OperatorEvaluator<bool, A, Object *, op_xor<A, Object *>>>(Variant::OP_XOR, p_a, Variant::OBJECT);
}

// "not": true when the operand equals its type's default value.
template <typename T>
struct OperatorEvaluatorNot {
	static void evaluate(const Variant &p_left, const Variant &, Variant *r_ret, bool &r_valid) {
		*r_ret = Variant(p_left.is_zero());
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_left, const Variant *, Variant *r_ret) {
		*VariantInternal::get_bool(r_ret) = p_left->is_zero();
	}
	static void ptr_evaluate(const void *p_left, const void *, void *r_ret) {
		bool zero;
		if constexpr (std::is_same_v<T, VariantNil>) {
			zero = true;
		} else if constexpr (std::is_same_v<T, Object *>) {
			zero = *static_cast<Object *const *>(p_left) == nullptr;
		} else {
			zero = Variant(*static_cast<const T *>(p_left)).is_zero();
		}
		*static_cast<bool *>(r_ret) = zero;
	}
	static Variant::Type get_return_type() { return Variant::BOOL; }
};

// "in": the element converted to a Variant.
template <typename A>
_FORCE_INLINE_ Variant as_variant(const A &p_value) {
	if constexpr (std::is_same_v<A, VariantNil>) {
		return Variant();
	} else if constexpr (std::is_same_v<A, Object *>) {
		return Variant(p_value);
	} else if constexpr (std::is_same_v<A, Variant::ObjData>) {
		return Variant(p_value.obj);
	} else {
		return Variant(p_value);
	}
}

template <typename A>
bool op_in_dictionary(const A &a, const Dictionary &b, OpStatus &) {
	return b.has(as_variant(a));
}

template <typename A>
bool op_in_array(const A &a, const Array &b, OpStatus &) {
	return b.find(as_variant(a)) != -1;
}

// Numbers in packed numeric arrays: the number is first converted to the
// element type, then compared exactly.
template <typename E, typename A>
bool op_in_packed_number(const A &a, const Vector<E> &b, OpStatus &) {
	E value;
	if constexpr (std::is_floating_point_v<E>) {
		value = E(a);
	} else if constexpr (std::is_same_v<A, double>) {
		if constexpr (std::is_same_v<E, int64_t>) {
			value = variant_truncate_to_int64(a);
		} else {
			value = E(variant_truncate_to_int32(a));
		}
	} else {
		value = E(a);
	}
	const E *r = b.ptr();
	for (int64_t i = 0; i < b.size(); i++) {
		if (r[i] == value) {
			return true;
		}
	}
	return false;
}

template <typename A, typename B>
bool op_in_text(const A &a, const B &b, OpStatus &) {
	return String(b).find(String(a)) != -1;
}

template <typename A>
bool op_in_object(const A &a, Object *const &b, OpStatus &r_status) {
	if (b == nullptr) {
		r_status.error = "Invalid base object for 'in'";
		r_status.report = "Invalid base object for 'in'.";
		return false;
	}
	bool exists = false;
	b->get(StringName(a), &exists);
	return exists;
}

template <typename A>
bool op_in_string_array(const A &a, const PackedStringArray &b, OpStatus &) {
	const String text = String(a);
	const String *r = b.ptr();
	for (int64_t i = 0; i < b.size(); i++) {
		if (r[i] == text) {
			return true;
		}
	}
	return false;
}

template <typename A>
bool op_in_packed_value(const A &a, const Vector<A> &b, OpStatus &) {
	const A *r = b.ptr();
	for (int64_t i = 0; i < b.size(); i++) {
		if (r[i] == a) {
			return true;
		}
	}
	return false;
}

template <typename A>
void register_in_containers(Variant::Type p_a) {
	register_op<OperatorEvaluator<bool, A, Dictionary, op_in_dictionary<A>>>(Variant::OP_IN, p_a, Variant::DICTIONARY);
	register_op<OperatorEvaluator<bool, A, Array, op_in_array<A>>>(Variant::OP_IN, p_a, Variant::ARRAY);
}

template <typename A>
void register_in_packed_numbers(Variant::Type p_a) {
	register_op<OperatorEvaluator<bool, A, PackedByteArray, op_in_packed_number<uint8_t, A>>>(Variant::OP_IN, p_a, Variant::PACKED_BYTE_ARRAY);
	register_op<OperatorEvaluator<bool, A, PackedInt32Array, op_in_packed_number<int32_t, A>>>(Variant::OP_IN, p_a, Variant::PACKED_INT32_ARRAY);
	register_op<OperatorEvaluator<bool, A, PackedInt64Array, op_in_packed_number<int64_t, A>>>(Variant::OP_IN, p_a, Variant::PACKED_INT64_ARRAY);
	register_op<OperatorEvaluator<bool, A, PackedFloat32Array, op_in_packed_number<float, A>>>(Variant::OP_IN, p_a, Variant::PACKED_FLOAT32_ARRAY);
	register_op<OperatorEvaluator<bool, A, PackedFloat64Array, op_in_packed_number<double, A>>>(Variant::OP_IN, p_a, Variant::PACKED_FLOAT64_ARRAY);
}

template <typename A>
void register_in_text(Variant::Type p_a) {
	register_op<OperatorEvaluator<bool, A, String, op_in_text<A, String>>>(Variant::OP_IN, p_a, Variant::STRING);
	register_op<OperatorEvaluator<bool, A, StringName, op_in_text<A, StringName>>>(Variant::OP_IN, p_a, Variant::STRING_NAME);
	register_op<OperatorEvaluator<bool, A, Object *, op_in_object<A>>>(Variant::OP_IN, p_a, Variant::OBJECT);
	register_op<OperatorEvaluator<bool, A, PackedStringArray, op_in_string_array<A>>>(Variant::OP_IN, p_a, Variant::PACKED_STRING_ARRAY);
}

template <typename T>
void register_not_and_in(Variant::Type p_type) {
	register_op<OperatorEvaluatorNot<T>>(Variant::OP_NOT, p_type, Variant::NIL);
	register_in_containers<T>(p_type);
}

} // namespace

void register_logic_operators() {
	register_logic_row<VariantNil>(Variant::NIL);
	register_logic_row<bool>(Variant::BOOL);
	register_logic_row<int64_t>(Variant::INT);
	register_logic_row<double>(Variant::FLOAT);
	register_logic_row<Object *>(Variant::OBJECT);
}

void register_containment_operators() {
	register_not_and_in<VariantNil>(Variant::NIL);
	register_not_and_in<bool>(Variant::BOOL);
	register_not_and_in<int64_t>(Variant::INT);
	register_not_and_in<double>(Variant::FLOAT);
	register_not_and_in<String>(Variant::STRING);
	register_not_and_in<Vector2>(Variant::VECTOR2);
	register_not_and_in<Vector2i>(Variant::VECTOR2I);
	register_not_and_in<Rect2>(Variant::RECT2);
	register_not_and_in<Rect2i>(Variant::RECT2I);
	register_not_and_in<Vector3>(Variant::VECTOR3);
	register_not_and_in<Vector3i>(Variant::VECTOR3I);
	register_not_and_in<Transform2D>(Variant::TRANSFORM2D);
	register_not_and_in<Vector4>(Variant::VECTOR4);
	register_not_and_in<Vector4i>(Variant::VECTOR4I);
	register_not_and_in<Plane>(Variant::PLANE);
	register_not_and_in<Quaternion>(Variant::QUATERNION);
	register_not_and_in<::AABB>(Variant::AABB);
	register_not_and_in<Basis>(Variant::BASIS);
	register_not_and_in<Transform3D>(Variant::TRANSFORM3D);
	register_not_and_in<Projection>(Variant::PROJECTION);
	register_not_and_in<Color>(Variant::COLOR);
	register_not_and_in<StringName>(Variant::STRING_NAME);
	register_not_and_in<NodePath>(Variant::NODE_PATH);
	register_not_and_in<::RID>(Variant::RID);
	register_not_and_in<Object *>(Variant::OBJECT);
	register_not_and_in<Callable>(Variant::CALLABLE);
	register_not_and_in<Signal>(Variant::SIGNAL);
	register_not_and_in<Dictionary>(Variant::DICTIONARY);
	register_not_and_in<Array>(Variant::ARRAY);
	register_not_and_in<PackedByteArray>(Variant::PACKED_BYTE_ARRAY);
	register_not_and_in<PackedInt32Array>(Variant::PACKED_INT32_ARRAY);
	register_not_and_in<PackedInt64Array>(Variant::PACKED_INT64_ARRAY);
	register_not_and_in<PackedFloat32Array>(Variant::PACKED_FLOAT32_ARRAY);
	register_not_and_in<PackedFloat64Array>(Variant::PACKED_FLOAT64_ARRAY);
	register_not_and_in<PackedStringArray>(Variant::PACKED_STRING_ARRAY);
	register_not_and_in<PackedVector2Array>(Variant::PACKED_VECTOR2_ARRAY);
	register_not_and_in<PackedVector3Array>(Variant::PACKED_VECTOR3_ARRAY);
	register_not_and_in<PackedColorArray>(Variant::PACKED_COLOR_ARRAY);
	register_not_and_in<PackedVector4Array>(Variant::PACKED_VECTOR4_ARRAY);

	register_in_packed_numbers<int64_t>(Variant::INT);
	register_in_packed_numbers<double>(Variant::FLOAT);
	register_in_text<String>(Variant::STRING);
	register_in_text<StringName>(Variant::STRING_NAME);
	register_op<OperatorEvaluator<bool, Vector2, PackedVector2Array, op_in_packed_value<Vector2>>>(Variant::OP_IN, Variant::VECTOR2, Variant::PACKED_VECTOR2_ARRAY);
	register_op<OperatorEvaluator<bool, Vector3, PackedVector3Array, op_in_packed_value<Vector3>>>(Variant::OP_IN, Variant::VECTOR3, Variant::PACKED_VECTOR3_ARRAY);
	register_op<OperatorEvaluator<bool, Color, PackedColorArray, op_in_packed_value<Color>>>(Variant::OP_IN, Variant::COLOR, Variant::PACKED_COLOR_ARRAY);
	register_op<OperatorEvaluator<bool, Vector4, PackedVector4Array, op_in_packed_value<Vector4>>>(Variant::OP_IN, Variant::VECTOR4, Variant::PACKED_VECTOR4_ARRAY);
}
