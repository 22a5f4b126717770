// Hashing, equality, identity and ordering of Variants.

#include "core/object/object.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

#include <cmath>

// The float components of the float math types, in hashing order (rows of
// a basis, columns of a projection). Returns the count, 0 for other types.
static int _float_components(const Variant &p_variant, float *r_out) {
	int n = 0;
	auto put = [&](float p_value) { r_out[n++] = p_value; };
	auto put2 = [&](const Vector2 &p_v) {
		put(p_v.x);
		put(p_v.y);
	};
	auto put3 = [&](const Vector3 &p_v) {
		put(p_v.x);
		put(p_v.y);
		put(p_v.z);
	};
	auto put4 = [&](const Vector4 &p_v) {
		put(p_v.x);
		put(p_v.y);
		put(p_v.z);
		put(p_v.w);
	};
	switch (p_variant.get_type()) {
		case Variant::VECTOR2: {
			put2(*VariantInternal::inline_ptr<Vector2>(&p_variant));
		} break;
		case Variant::RECT2: {
			const Rect2 &r = *VariantInternal::inline_ptr<Rect2>(&p_variant);
			put2(r.position);
			put2(r.size);
		} break;
		case Variant::VECTOR3: {
			put3(*VariantInternal::inline_ptr<Vector3>(&p_variant));
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D &t = *VariantInternal::get_transform2d(&p_variant);
			for (int i = 0; i < 3; i++) {
				put2(t.columns[i]);
			}
		} break;
		case Variant::VECTOR4: {
			put4(*VariantInternal::inline_ptr<Vector4>(&p_variant));
		} break;
		case Variant::PLANE: {
			const Plane &p = *VariantInternal::inline_ptr<Plane>(&p_variant);
			put3(p.normal);
			put(p.d);
		} break;
		case Variant::QUATERNION: {
			const Quaternion &q = *VariantInternal::inline_ptr<Quaternion>(&p_variant);
			put(q.x);
			put(q.y);
			put(q.z);
			put(q.w);
		} break;
		case Variant::AABB: {
			const ::AABB &b = *VariantInternal::get_aabb(&p_variant);
			put3(b.position);
			put3(b.size);
		} break;
		case Variant::BASIS: {
			const Basis &b = *VariantInternal::get_basis(&p_variant);
			for (int i = 0; i < 3; i++) {
				put3(b.rows[i]);
			}
		} break;
		case Variant::TRANSFORM3D: {
			const Transform3D &t = *VariantInternal::get_transform3d(&p_variant);
			for (int i = 0; i < 3; i++) {
				put3(t.basis.rows[i]);
			}
			put3(t.origin);
		} break;
		case Variant::PROJECTION: {
			const Projection &p = *VariantInternal::get_projection(&p_variant);
			for (int i = 0; i < 4; i++) {
				put4(p.columns[i]);
			}
		} break;
		case Variant::COLOR: {
			const Color &c = *VariantInternal::inline_ptr<Color>(&p_variant);
			put(c.r);
			put(c.g);
			put(c.b);
			put(c.a);
		} break;
		default:
			break;
	}
	return n;
}

// The 32-bit components of the integer math types.
static int _int_components(const Variant &p_variant, int32_t *r_out) {
	int n = 0;
	switch (p_variant.get_type()) {
		case Variant::VECTOR2I: {
			const Vector2i &v = *VariantInternal::inline_ptr<Vector2i>(&p_variant);
			r_out[n++] = v.x;
			r_out[n++] = v.y;
		} break;
		case Variant::RECT2I: {
			const Rect2i &r = *VariantInternal::inline_ptr<Rect2i>(&p_variant);
			r_out[n++] = r.position.x;
			r_out[n++] = r.position.y;
			r_out[n++] = r.size.x;
			r_out[n++] = r.size.y;
		} break;
		case Variant::VECTOR3I: {
			const Vector3i &v = *VariantInternal::inline_ptr<Vector3i>(&p_variant);
			r_out[n++] = v.x;
			r_out[n++] = v.y;
			r_out[n++] = v.z;
		} break;
		case Variant::VECTOR4I: {
			const Vector4i &v = *VariantInternal::inline_ptr<Vector4i>(&p_variant);
			r_out[n++] = v.x;
			r_out[n++] = v.y;
			r_out[n++] = v.z;
			r_out[n++] = v.w;
		} break;
		default:
			break;
	}
	return n;
}

static _FORCE_INLINE_ uint32_t _hash_floats(const float *p_values, int64_t p_count, uint32_t p_seed = HASH_MURMUR3_SEED) {
	uint32_t h = p_seed;
	for (int64_t i = 0; i < p_count; i++) {
		h = hash_murmur3_one_float(p_values[i], h);
	}
	return h;
}

template <typename F>
static _FORCE_INLINE_ bool _same_float(F p_a, F p_b) {
	return p_a == p_b || (std::isnan(p_a) && std::isnan(p_b));
}

// Packed arrays of plain integers hash their bytes.
template <typename T>
static uint32_t _hash_packed_bytes(const Vector<T> &p_array) {
	if (p_array.is_empty()) {
		return hash_murmur3_one_64(0);
	}
	return hash_murmur3_buffer(p_array.ptr(), int(p_array.size() * sizeof(T)));
}

template <typename T>
static uint32_t _hash_packed_components(const Vector<T> &p_array) {
	// Chain over every component of every element in turn.
	uint32_t h = HASH_MURMUR3_SEED;
	const int64_t size = p_array.size();
	if (size == 0) {
		return h;
	}
	const T *r = p_array.ptr();
	for (int64_t i = 0; i < size; i++) {
		const Variant element(r[i]);
		float components[4];
		const int n = _float_components(element, components);
		h = _hash_floats(components, n, h);
	}
	return hash_fmix32(h);
}

template <typename T>
static bool _packed_same(const Vector<T> &p_a, const Vector<T> &p_b) {
	if (p_a.size() != p_b.size()) {
		return false;
	}
	const T *a = p_a.ptr();
	const T *b = p_b.ptr();
	for (int64_t i = 0; i < p_a.size(); i++) {
		if constexpr (std::is_floating_point_v<T>) {
			if (!_same_float(a[i], b[i])) {
				return false;
			}
		} else {
			float ca[4] = {};
			float cb[4] = {};
			const int n = _float_components(Variant(a[i]), ca);
			_float_components(Variant(b[i]), cb);
			for (int j = 0; j < n; j++) {
				if (!_same_float(ca[j], cb[j])) {
					return false;
				}
			}
		}
	}
	return true;
}

uint32_t Variant::hash() const {
	return recursive_hash(0);
}

uint32_t Variant::recursive_hash(int p_recursion_count) const {
	switch (type) {
		case NIL:
			return 0;
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return hash_one_uint64(uint64_t(_data._int));
		case FLOAT:
			return hash_murmur3_one_double(_data._float);
		case STRING:
			return VariantInternal::get_string(this)->hash();
		case VECTOR2:
		case RECT2:
		case VECTOR3:
		case TRANSFORM2D:
		case VECTOR4:
		case PLANE:
		case QUATERNION:
		case AABB:
		case BASIS:
		case TRANSFORM3D:
		case PROJECTION:
		case COLOR: {
			float components[16];
			const int n = _float_components(*this, components);
			return hash_fmix32(_hash_floats(components, n));
		}
		case VECTOR2I:
		case RECT2I:
		case VECTOR3I:
		case VECTOR4I: {
			int32_t components[4];
			const int n = _int_components(*this, components);
			uint32_t h = HASH_MURMUR3_SEED;
			for (int i = 0; i < n; i++) {
				h = hash_murmur3_one_32(uint32_t(components[i]), h);
			}
			return hash_fmix32(h);
		}
		case STRING_NAME:
			return VariantInternal::get_string_name(this)->hash();
		case NODE_PATH:
			return VariantInternal::get_node_path(this)->hash();
		case RID:
			return hash_one_uint64(VariantInternal::get_rid(this)->get_id());
		case OBJECT:
			return hash_one_uint64(uint64_t(uintptr_t(VariantInternal::get_obj_data(this)->obj)));
		case CALLABLE:
			return VariantInternal::get_callable(this)->hash();
		case SIGNAL: {
			const Signal &s = *VariantInternal::get_signal(this);
			const uint32_t h = s.get_name().hash();
			return hash_murmur3_one_64(uint64_t(s.get_object_id()), h);
		}
		case DICTIONARY:
			return VariantInternal::get_dictionary(this)->recursive_hash(p_recursion_count);
		case ARRAY:
			return VariantInternal::get_array(this)->recursive_hash(p_recursion_count);
		case PACKED_BYTE_ARRAY:
			return _hash_packed_bytes(*VariantInternal::get_packed<uint8_t>(this));
		case PACKED_INT32_ARRAY:
			return _hash_packed_bytes(*VariantInternal::get_packed<int32_t>(this));
		case PACKED_INT64_ARRAY:
			return _hash_packed_bytes(*VariantInternal::get_packed<int64_t>(this));
		case PACKED_FLOAT32_ARRAY: {
			const PackedFloat32Array &a = *VariantInternal::get_packed<float>(this);
			if (a.is_empty()) {
				return hash_murmur3_one_float(0.0f);
			}
			return hash_fmix32(_hash_floats(a.ptr(), a.size()));
		}
		case PACKED_FLOAT64_ARRAY: {
			const PackedFloat64Array &a = *VariantInternal::get_packed<double>(this);
			if (a.is_empty()) {
				return hash_murmur3_one_double(0.0);
			}
			uint32_t h = HASH_MURMUR3_SEED;
			for (int64_t i = 0; i < a.size(); i++) {
				h = hash_murmur3_one_double(a[i], h);
			}
			return hash_fmix32(h);
		}
		case PACKED_STRING_ARRAY: {
			const PackedStringArray &a = *VariantInternal::get_packed<String>(this);
			uint32_t h = HASH_MURMUR3_SEED;
			if (a.is_empty()) {
				return h;
			}
			for (int64_t i = 0; i < a.size(); i++) {
				h = hash_murmur3_one_32(a[i].hash(), h);
			}
			return hash_fmix32(h);
		}
		case PACKED_VECTOR2_ARRAY:
			return _hash_packed_components(*VariantInternal::get_packed<Vector2>(this));
		case PACKED_VECTOR3_ARRAY:
			return _hash_packed_components(*VariantInternal::get_packed<Vector3>(this));
		case PACKED_COLOR_ARRAY:
			return _hash_packed_components(*VariantInternal::get_packed<Color>(this));
		case PACKED_VECTOR4_ARRAY:
			return _hash_packed_components(*VariantInternal::get_packed<Vector4>(this));
		default:
			return 0;
	}
}

bool Variant::hash_compare(const Variant &p_variant, int p_recursion_count, bool p_semantic_comparison) const {
	if (type != p_variant.type) {
		return false;
	}

	switch (type) {
		case INT:
			return _data._int == p_variant._data._int;
		case FLOAT:
			return _data._float == p_variant._data._float || (p_semantic_comparison && std::isnan(_data._float) && std::isnan(p_variant._data._float));
		case STRING:
			return *VariantInternal::get_string(this) == *VariantInternal::get_string(&p_variant);
		case VECTOR2:
		case RECT2:
		case VECTOR3:
		case TRANSFORM2D:
		case VECTOR4:
		case PLANE:
		case QUATERNION:
		case AABB:
		case BASIS:
		case TRANSFORM3D:
		case PROJECTION:
		case COLOR: {
			// NaN components match NaN components whatever the flag.
			float a[16] = {};
			float b[16] = {};
			const int n = _float_components(*this, a);
			_float_components(p_variant, b);
			for (int i = 0; i < n; i++) {
				if (!_same_float(a[i], b[i])) {
					return false;
				}
			}
			return true;
		}
		case VECTOR2I:
		case RECT2I:
		case VECTOR3I:
		case VECTOR4I: {
			int32_t a[4] = {};
			int32_t b[4] = {};
			const int n = _int_components(*this, a);
			_int_components(p_variant, b);
			for (int i = 0; i < n; i++) {
				if (a[i] != b[i]) {
					return false;
				}
			}
			return true;
		}
		case STRING_NAME:
			return *VariantInternal::get_string_name(this) == *VariantInternal::get_string_name(&p_variant);
		case DICTIONARY:
			return VariantInternal::get_dictionary(this)->recursive_equal(*VariantInternal::get_dictionary(&p_variant), p_recursion_count + 1);
		case ARRAY:
			return VariantInternal::get_array(this)->recursive_equal(*VariantInternal::get_array(&p_variant), p_recursion_count + 1);
		case PACKED_FLOAT32_ARRAY:
			return _packed_same(*VariantInternal::get_packed<float>(this), *VariantInternal::get_packed<float>(&p_variant));
		case PACKED_FLOAT64_ARRAY:
			return _packed_same(*VariantInternal::get_packed<double>(this), *VariantInternal::get_packed<double>(&p_variant));
		case PACKED_VECTOR2_ARRAY:
			return _packed_same(*VariantInternal::get_packed<Vector2>(this), *VariantInternal::get_packed<Vector2>(&p_variant));
		case PACKED_VECTOR3_ARRAY:
			return _packed_same(*VariantInternal::get_packed<Vector3>(this), *VariantInternal::get_packed<Vector3>(&p_variant));
		case PACKED_COLOR_ARRAY:
			return _packed_same(*VariantInternal::get_packed<Color>(this), *VariantInternal::get_packed<Color>(&p_variant));
		case PACKED_VECTOR4_ARRAY:
			return _packed_same(*VariantInternal::get_packed<Vector4>(this), *VariantInternal::get_packed<Vector4>(&p_variant));
		default: {
			bool valid;
			Variant result;
			evaluate(OP_EQUAL, *this, p_variant, result, valid);
			return valid && result.booleanize();
		}
	}
}

bool Variant::identity_compare(const Variant &p_variant) const {
	if (type != p_variant.type) {
		return false;
	}
	switch (type) {
		case OBJECT:
			return VariantInternal::get_obj_data(this)->id == VariantInternal::get_obj_data(&p_variant)->id;
		case DICTIONARY:
			return VariantInternal::get_dictionary(this)->id() == VariantInternal::get_dictionary(&p_variant)->id();
		case ARRAY:
			return VariantInternal::get_array(this)->id() == VariantInternal::get_array(&p_variant)->id();
		default:
			if (VariantInternal::is_packed_array_type(type)) {
				return _data.packed_array == p_variant._data.packed_array;
			}
			return hash_compare(p_variant);
	}
}

bool Variant::operator==(const Variant &p_variant) const {
	return hash_compare(p_variant);
}

bool Variant::operator!=(const Variant &p_variant) const {
	return !hash_compare(p_variant);
}

bool Variant::operator<(const Variant &p_variant) const {
	if (type != p_variant.type) {
		return type < p_variant.type;
	}
	bool valid = true;
	Variant result;
	evaluate(OP_LESS, *this, p_variant, result, valid);
	return valid && result.booleanize();
}

bool StringLikeVariantComparator::compare(const Variant &p_lhs, const Variant &p_rhs) {
	if (p_lhs.hash_compare(p_rhs)) {
		return true;
	}
	if (p_lhs.get_type() == Variant::STRING && p_rhs.get_type() == Variant::STRING_NAME) {
		return *VariantInternal::get_string_name(&p_rhs) == *VariantInternal::get_string(&p_lhs);
	}
	if (p_lhs.get_type() == Variant::STRING_NAME && p_rhs.get_type() == Variant::STRING) {
		return *VariantInternal::get_string_name(&p_lhs) == *VariantInternal::get_string(&p_rhs);
	}
	return false;
}

bool StringLikeVariantOrder::compare(const Variant &p_lhs, const Variant &p_rhs) {
	if (p_lhs.is_string() && p_rhs.is_string()) {
		const String a = p_lhs.get_type() == Variant::STRING ? *VariantInternal::get_string(&p_lhs) : String(*VariantInternal::get_string_name(&p_lhs));
		const String b = p_rhs.get_type() == Variant::STRING ? *VariantInternal::get_string(&p_rhs) : String(*VariantInternal::get_string_name(&p_rhs));
		return a < b;
	}
	if (p_lhs.get_type() != p_rhs.get_type()) {
		return p_lhs.get_type() < p_rhs.get_type();
	}
	bool valid = true;
	Variant result;
	Variant::evaluate(Variant::OP_LESS, p_lhs, p_rhs, result, valid);
	return valid && result.booleanize();
}
