// Reading a Variant back as a concrete engine type, and the two rule tables
// that say beforehand which conversions may stand in for a type. Conversions
// never fail: an unsuitable type gives the target's default.

#include "core/object/object.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

bool Variant::can_convert(Variant::Type p_type_from, Variant::Type p_type_to) {
	if (p_type_to == NIL || p_type_from == p_type_to) {
		return true;
	}
	if (p_type_from == NIL) {
		return p_type_to == OBJECT;
	}
	if (uint32_t(p_type_to) >= uint32_t(VARIANT_MAX)) {
		return false;
	}
	switch (p_type_to) {
		case BOOL:
			return p_type_from == INT || p_type_from == FLOAT || p_type_from == STRING;
		case INT:
			return p_type_from == BOOL || p_type_from == FLOAT || p_type_from == STRING;
		case FLOAT:
			return p_type_from == BOOL || p_type_from == INT || p_type_from == STRING;
		case STRING:
			return p_type_from != OBJECT;
		default:
			return can_convert_strict(p_type_from, p_type_to);
	}
}

bool Variant::can_convert_strict(Variant::Type p_type_from, Variant::Type p_type_to) {
	if (p_type_to == NIL || p_type_from == p_type_to) {
		return true;
	}
	if (p_type_from == NIL) {
		return p_type_to == OBJECT;
	}
	if (uint32_t(p_type_to) >= uint32_t(VARIANT_MAX)) {
		return false;
	}
	switch (p_type_to) {
		case BOOL:
			return p_type_from == INT || p_type_from == FLOAT;
		case INT:
			return p_type_from == BOOL || p_type_from == FLOAT;
		case FLOAT:
			return p_type_from == BOOL || p_type_from == INT;
		case STRING:
			return p_type_from == NODE_PATH || p_type_from == STRING_NAME;
		case VECTOR2:
			return p_type_from == VECTOR2I;
		case VECTOR2I:
			return p_type_from == VECTOR2;
		case RECT2:
			return p_type_from == RECT2I;
		case RECT2I:
			return p_type_from == RECT2;
		case VECTOR3:
			return p_type_from == VECTOR3I;
		case VECTOR3I:
			return p_type_from == VECTOR3;
		case TRANSFORM2D:
			return p_type_from == TRANSFORM3D;
		case VECTOR4:
			return p_type_from == VECTOR4I;
		case VECTOR4I:
			return p_type_from == VECTOR4;
		case QUATERNION:
			return p_type_from == BASIS;
		case BASIS:
			return p_type_from == QUATERNION;
		case TRANSFORM3D:
			return p_type_from == TRANSFORM2D || p_type_from == QUATERNION || p_type_from == BASIS || p_type_from == PROJECTION;
		case PROJECTION:
			return p_type_from == TRANSFORM3D;
		case COLOR:
			return p_type_from == STRING || p_type_from == INT;
		case STRING_NAME:
			return p_type_from == STRING;
		case NODE_PATH:
			return p_type_from == STRING;
		case RID:
			return p_type_from == OBJECT;
		case ARRAY:
			return VariantInternal::is_packed_array_type(p_type_from);
		default:
			return VariantInternal::is_packed_array_type(p_type_to) && p_type_from == ARRAY;
	}
}

// Integers. One rule for every width: the 64-bit value (or the float
// truncated at the width's intermediate) cut to the target's width.

template <typename T>
static _FORCE_INLINE_ T _to_integer(const Variant &p_variant, Variant::Type p_type) {
	switch (p_type) {
		case Variant::BOOL:
			return *VariantInternal::get_bool(&p_variant) ? 1 : 0;
		case Variant::INT:
			return T(uint64_t(*VariantInternal::get_int(&p_variant)));
		case Variant::FLOAT: {
			const double value = *VariantInternal::get_float(&p_variant);
			if constexpr (std::is_same_v<T, int64_t>) {
				return variant_truncate_to_int64(value);
			} else if constexpr (std::is_same_v<T, uint64_t>) {
				return variant_truncate_to_uint64(value);
			} else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, char32_t>) {
				return T(uint64_t(variant_truncate_to_int64(value)));
			} else {
				return T(uint32_t(variant_truncate_to_int32(value)));
			}
		}
		case Variant::STRING:
			return T(uint64_t(VariantInternal::get_string(&p_variant)->to_int()));
		default:
			return 0;
	}
}

Variant::operator int64_t() const {
	return _to_integer<int64_t>(*this, type);
}

Variant::operator int32_t() const {
	return _to_integer<int32_t>(*this, type);
}

Variant::operator int16_t() const {
	return _to_integer<int16_t>(*this, type);
}

Variant::operator int8_t() const {
	return _to_integer<int8_t>(*this, type);
}

Variant::operator uint64_t() const {
	return _to_integer<uint64_t>(*this, type);
}

Variant::operator uint32_t() const {
	return _to_integer<uint32_t>(*this, type);
}

Variant::operator uint16_t() const {
	return _to_integer<uint16_t>(*this, type);
}

Variant::operator uint8_t() const {
	return _to_integer<uint8_t>(*this, type);
}

Variant::operator char32_t() const {
	return _to_integer<char32_t>(*this, type);
}

Variant::operator ObjectID() const {
	if (type == INT) {
		return ObjectID(uint64_t(_data._int));
	} else if (type == OBJECT) {
		return VariantInternal::get_obj_data(this)->id;
	}
	return ObjectID();
}

Variant::operator bool() const {
	return booleanize();
}

bool Variant::booleanize() const {
	return !is_zero();
}

Variant::operator double() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1.0 : 0.0;
		case INT:
			return double(_data._int);
		case FLOAT:
			return _data._float;
		case STRING:
			return VariantInternal::get_string(this)->to_float();
		default:
			return 0.0;
	}
}

Variant::operator float() const {
	return float(operator double());
}

Variant::operator StringName() const {
	if (type == STRING_NAME) {
		return *VariantInternal::get_string_name(this);
	} else if (type == STRING) {
		return StringName(*VariantInternal::get_string(this));
	}
	return StringName();
}

Variant::operator ::RID() const {
	if (type == RID) {
		return *VariantInternal::get_rid(this);
	}
	if (type != OBJECT) {
		return ::RID();
	}
	// The held pointer is only used once the object database vouches for it:
	// a freed object must not be called.
	Object *object = get_validated_object();
	if (object == nullptr) {
		return ::RID();
	}
	Callable::CallError ce;
	const Variant ret = object->callp(StringName("get_rid"), nullptr, 0, ce);
	if (ce.error == Callable::CallError::CALL_OK && ret.get_type() == Variant::RID) {
		return *VariantInternal::get_rid(&ret);
	}
	return ::RID();
}

// Vectors.

Variant::operator Vector2() const {
	switch (type) {
		case VECTOR2:
			return *VariantInternal::inline_ptr<Vector2>(this);
		case VECTOR2I:
			return Vector2(*VariantInternal::inline_ptr<Vector2i>(this));
		case VECTOR3: {
			const Vector3 &v = *VariantInternal::inline_ptr<Vector3>(this);
			return Vector2(v.x, v.y);
		}
		case VECTOR3I: {
			const Vector3i &v = *VariantInternal::inline_ptr<Vector3i>(this);
			return Vector2(float(v.x), float(v.y));
		}
		case VECTOR4: {
			const Vector4 &v = *VariantInternal::inline_ptr<Vector4>(this);
			return Vector2(v.x, v.y);
		}
		case VECTOR4I: {
			const Vector4i &v = *VariantInternal::inline_ptr<Vector4i>(this);
			return Vector2(float(v.x), float(v.y));
		}
		default:
			return Vector2();
	}
}

Variant::operator Vector2i() const {
	switch (type) {
		case VECTOR2:
			return Vector2i(*VariantInternal::inline_ptr<Vector2>(this));
		case VECTOR2I:
			return *VariantInternal::inline_ptr<Vector2i>(this);
		case VECTOR3: {
			const Vector3 &v = *VariantInternal::inline_ptr<Vector3>(this);
			return Vector2i(Vector2(v.x, v.y));
		}
		case VECTOR3I: {
			// Through a 32-bit float: integers beyond 2^24 come back rounded.
			const Vector3i &v = *VariantInternal::inline_ptr<Vector3i>(this);
			return Vector2i(Vector2(float(v.x), float(v.y)));
		}
		case VECTOR4: {
			const Vector4 &v = *VariantInternal::inline_ptr<Vector4>(this);
			return Vector2i(Vector2(v.x, v.y));
		}
		case VECTOR4I: {
			const Vector4i &v = *VariantInternal::inline_ptr<Vector4i>(this);
			return Vector2i(Vector2(float(v.x), float(v.y)));
		}
		default:
			return Vector2i();
	}
}

Variant::operator Vector3() const {
	switch (type) {
		case VECTOR2: {
			const Vector2 &v = *VariantInternal::inline_ptr<Vector2>(this);
			return Vector3(v.x, v.y, 0);
		}
		case VECTOR2I: {
			const Vector2i &v = *VariantInternal::inline_ptr<Vector2i>(this);
			return Vector3(float(v.x), float(v.y), 0);
		}
		case VECTOR3:
			return *VariantInternal::inline_ptr<Vector3>(this);
		case VECTOR3I:
			return Vector3(*VariantInternal::inline_ptr<Vector3i>(this));
		case VECTOR4: {
			const Vector4 &v = *VariantInternal::inline_ptr<Vector4>(this);
			return Vector3(v.x, v.y, v.z);
		}
		case VECTOR4I: {
			const Vector4i &v = *VariantInternal::inline_ptr<Vector4i>(this);
			return Vector3(float(v.x), float(v.y), float(v.z));
		}
		default:
			return Vector3();
	}
}

Variant::operator Vector3i() const {
	switch (type) {
		case VECTOR2: {
			const Vector2i v = Vector2i(*VariantInternal::inline_ptr<Vector2>(this));
			return Vector3i(v.x, v.y, 0);
		}
		case VECTOR2I: {
			const Vector2i &v = *VariantInternal::inline_ptr<Vector2i>(this);
			return Vector3i(v.x, v.y, 0);
		}
		case VECTOR3:
			return Vector3i(*VariantInternal::inline_ptr<Vector3>(this));
		case VECTOR3I:
			return *VariantInternal::inline_ptr<Vector3i>(this);
		case VECTOR4: {
			const Vector4 &v = *VariantInternal::inline_ptr<Vector4>(this);
			return Vector3i(Vector3(v.x, v.y, v.z));
		}
		case VECTOR4I: {
			const Vector4i &v = *VariantInternal::inline_ptr<Vector4i>(this);
			return Vector3i(v.x, v.y, v.z);
		}
		default:
			return Vector3i();
	}
}

Variant::operator Vector4() const {
	switch (type) {
		case VECTOR2: {
			const Vector2 &v = *VariantInternal::inline_ptr<Vector2>(this);
			return Vector4(v.x, v.y, 0, 0);
		}
		case VECTOR2I: {
			const Vector2i &v = *VariantInternal::inline_ptr<Vector2i>(this);
			return Vector4(float(v.x), float(v.y), 0, 0);
		}
		case VECTOR3: {
			const Vector3 &v = *VariantInternal::inline_ptr<Vector3>(this);
			return Vector4(v.x, v.y, v.z, 0);
		}
		case VECTOR3I: {
			const Vector3i &v = *VariantInternal::inline_ptr<Vector3i>(this);
			return Vector4(float(v.x), float(v.y), float(v.z), 0);
		}
		case VECTOR4:
			return *VariantInternal::inline_ptr<Vector4>(this);
		case VECTOR4I:
			return Vector4(*VariantInternal::inline_ptr<Vector4i>(this));
		default:
			return Vector4();
	}
}

Variant::operator Vector4i() const {
	switch (type) {
		case VECTOR2: {
			const Vector2i v = Vector2i(*VariantInternal::inline_ptr<Vector2>(this));
			return Vector4i(v.x, v.y, 0, 0);
		}
		case VECTOR2I: {
			const Vector2i &v = *VariantInternal::inline_ptr<Vector2i>(this);
			return Vector4i(v.x, v.y, 0, 0);
		}
		case VECTOR3: {
			const Vector3i v = Vector3i(*VariantInternal::inline_ptr<Vector3>(this));
			return Vector4i(v.x, v.y, v.z, 0);
		}
		case VECTOR3I: {
			const Vector3i &v = *VariantInternal::inline_ptr<Vector3i>(this);
			return Vector4i(v.x, v.y, v.z, 0);
		}
		case VECTOR4:
			return Vector4i(*VariantInternal::inline_ptr<Vector4>(this));
		case VECTOR4I:
			return *VariantInternal::inline_ptr<Vector4i>(this);
		default:
			return Vector4i();
	}
}

// Rectangles and the other math types.

Variant::operator Rect2() const {
	if (type == RECT2) {
		return *VariantInternal::inline_ptr<Rect2>(this);
	} else if (type == RECT2I) {
		return Rect2(*VariantInternal::inline_ptr<Rect2i>(this));
	}
	return Rect2();
}

Variant::operator Rect2i() const {
	if (type == RECT2I) {
		return *VariantInternal::inline_ptr<Rect2i>(this);
	} else if (type == RECT2) {
		return Rect2i(*VariantInternal::inline_ptr<Rect2>(this));
	}
	return Rect2i();
}

Variant::operator Plane() const {
	if (type == PLANE) {
		return *VariantInternal::inline_ptr<Plane>(this);
	}
	return Plane();
}

Variant::operator ::AABB() const {
	if (type == AABB) {
		return *_data._aabb;
	}
	return ::AABB();
}

Variant::operator Basis() const {
	if (type == BASIS) {
		return *_data._basis;
	} else if (type == QUATERNION) {
		Basis basis;
		basis.set_quaternion(*VariantInternal::inline_ptr<Quaternion>(this));
		return basis;
	} else if (type == TRANSFORM3D) {
		return _data._transform3d->basis;
	}
	return Basis();
}

Variant::operator Quaternion() const {
	if (type == QUATERNION) {
		return *VariantInternal::inline_ptr<Quaternion>(this);
	} else if (type == BASIS) {
		return _data._basis->get_quaternion();
	} else if (type == TRANSFORM3D) {
		return _data._transform3d->basis.get_quaternion();
	}
	return Quaternion();
}

Variant::operator Transform2D() const {
	if (type == TRANSFORM2D) {
		return *_data._transform2d;
	} else if (type == TRANSFORM3D) {
		const Transform3D &t = *_data._transform3d;
		Transform2D m;
		m.columns[0] = Vector2(t.basis.rows[0].x, t.basis.rows[1].x);
		m.columns[1] = Vector2(t.basis.rows[0].y, t.basis.rows[1].y);
		m.columns[2] = Vector2(t.origin.x, t.origin.y);
		return m;
	}
	return Transform2D();
}

static Transform3D _transform3d_from(const Variant &p_variant, bool &r_found) {
	r_found = true;
	switch (p_variant.get_type()) {
		case Variant::TRANSFORM3D:
			return *VariantInternal::get_transform3d(&p_variant);
		case Variant::TRANSFORM2D: {
			const Transform2D &t = *VariantInternal::get_transform2d(&p_variant);
			Transform3D m;
			m.basis.rows[0] = Vector3(t.columns[0].x, t.columns[1].x, 0);
			m.basis.rows[1] = Vector3(t.columns[0].y, t.columns[1].y, 0);
			m.basis.rows[2] = Vector3(0, 0, 1);
			m.origin = Vector3(t.columns[2].x, t.columns[2].y, 0);
			return m;
		}
		case Variant::QUATERNION: {
			Transform3D m;
			m.basis.set_quaternion(*VariantInternal::inline_ptr<Quaternion>(&p_variant));
			return m;
		}
		case Variant::BASIS:
			return Transform3D(*VariantInternal::get_basis(&p_variant), Vector3());
		case Variant::PROJECTION:
			return Transform3D(*VariantInternal::get_projection(&p_variant));
		default:
			r_found = false;
			return Transform3D();
	}
}

Variant::operator Transform3D() const {
	bool found;
	return _transform3d_from(*this, found);
}

Variant::operator Projection() const {
	if (type == PROJECTION) {
		return *_data._projection;
	}
	if (type == TRANSFORM3D || type == TRANSFORM2D || type == QUATERNION || type == BASIS) {
		bool found;
		return Projection(_transform3d_from(*this, found));
	}
	return Projection();
}

// Shared values.

Variant::operator Callable() const {
	if (type == CALLABLE) {
		return *VariantInternal::get_callable(this);
	}
	return Callable();
}

Variant::operator Signal() const {
	if (type == SIGNAL) {
		return *VariantInternal::get_signal(this);
	}
	return Signal();
}

Variant::operator Dictionary() const {
	if (type == DICTIONARY) {
		return *VariantInternal::get_dictionary(this);
	}
	return Dictionary();
}
