// The iteration protocol a script loop drives (iter_init, iter_next,
// iter_get) over numbers, ranges, text, arrays, dictionaries and iterable
// objects, and duplication with a sub-resource mode.

#include "core/object/object.h"
#include "core/variant/variant_setget.h"

namespace {

// Object iteration: the hook writes the iterator into a one-element array,
// so the script can replace it. A hook that fails or leaves anything but
// one element behind ends the loop as invalid.
bool object_iter_step(const Variant &p_self, const char *p_hook, Variant &r_iter, bool &r_valid) {
	Object *obj = p_self.get_validated_object();
	if (obj == nullptr) {
		r_valid = false;
		return false;
	}
	Array ref;
	ref.push_back(r_iter);
	const Variant arg = ref;
	const Variant *argptr = &arg;
	Callable::CallError ce;
	const Variant ret = obj->callp(StringName(p_hook), &argptr, 1, ce);
	if (ce.error != Callable::CallError::CALL_OK || ref.size() != 1) {
		r_valid = false;
		return false;
	}
	r_iter = ref[0];
	return ret.booleanize();
}

template <typename T>
bool packed_iter_next(const Vector<T> &p_array, Variant &r_iter) {
	// The 64-bit array compares positions in 64 bits; the others in 32.
	if constexpr (std::is_same_v<T, int64_t>) {
		const int64_t pos = r_iter;
		if (pos + 1 >= p_array.size()) {
			return false;
		}
		r_iter = pos + 1;
	} else {
		const int32_t pos = r_iter;
		if (int64_t(pos) + 1 >= p_array.size()) {
			return false;
		}
		r_iter = pos + 1;
	}
	return true;
}

} // namespace

bool Variant::iter_init(Variant &r_iter, bool &r_valid) const {
	r_valid = true;
	switch (type) {
		case INT:
			r_iter = int64_t(0);
			return _data._int > 0;
		case FLOAT:
			r_iter = 0.0;
			return _data._float > 0.0;
		case VECTOR2: {
			const Vector2 &v = *VariantInternal::inline_ptr<Vector2>(this);
			r_iter = double(v.x);
			return double(v.x) < double(v.y);
		}
		case VECTOR2I: {
			const Vector2i &v = *VariantInternal::inline_ptr<Vector2i>(this);
			r_iter = int64_t(v.x);
			return v.x < v.y;
		}
		case VECTOR3: {
			const Vector3 &v = *VariantInternal::inline_ptr<Vector3>(this);
			r_iter = double(v.x);
			if (v.x == v.y) {
				return false;
			}
			return v.x < v.y ? v.z > 0 : v.z < 0;
		}
		case VECTOR3I: {
			const Vector3i &v = *VariantInternal::inline_ptr<Vector3i>(this);
			r_iter = int64_t(v.x);
			if (v.x == v.y) {
				return false;
			}
			return v.x < v.y ? v.z > 0 : v.z < 0;
		}
		case STRING:
			if (VariantInternal::get_string(this)->is_empty()) {
				return false;
			}
			r_iter = int64_t(0);
			return true;
		case DICTIONARY: {
			const Variant *first = VariantInternal::get_dictionary(this)->next(nullptr);
			if (first == nullptr) {
				return false;
			}
			r_iter = *first;
			return true;
		}
		case ARRAY:
			if (VariantInternal::get_array(this)->is_empty()) {
				return false;
			}
			r_iter = int64_t(0);
			return true;
		case PACKED_BYTE_ARRAY:
		case PACKED_INT32_ARRAY:
		case PACKED_INT64_ARRAY:
		case PACKED_FLOAT32_ARRAY:
		case PACKED_FLOAT64_ARRAY:
		case PACKED_STRING_ARRAY:
		case PACKED_VECTOR2_ARRAY:
		case PACKED_VECTOR3_ARRAY:
		case PACKED_COLOR_ARRAY:
		case PACKED_VECTOR4_ARRAY:
			if (get_indexed_size() == 0) {
				return false;
			}
			r_iter = int64_t(0);
			return true;
		case OBJECT:
			return object_iter_step(*this, "_iter_init", r_iter, r_valid);
		default:
			r_valid = false;
			return false;
	}
}

bool Variant::iter_next(Variant &r_iter, bool &r_valid) const {
	r_valid = true;
	switch (type) {
		case INT: {
			// Unsigned addition: an iterator handed in at INT64_MAX must not
			// overflow.
			const int64_t next = int64_t(uint64_t(int64_t(r_iter)) + 1);
			if (next < _data._int && next > int64_t(r_iter)) {
				r_iter = next;
				return true;
			}
			return false;
		}
		case FLOAT: {
			const double next = double(r_iter) + 1.0;
			if (_data._float <= next) {
				return false;
			}
			r_iter = next;
			return true;
		}
		case VECTOR2: {
			const Vector2 &v = *VariantInternal::inline_ptr<Vector2>(this);
			const double next = double(r_iter) + 1.0;
			if (next >= double(v.y)) {
				return false;
			}
			r_iter = next;
			return true;
		}
		case VECTOR2I: {
			// Compared before adding: an iterator handed in at the top of the
			// range must not overflow.
			const Vector2i &v = *VariantInternal::inline_ptr<Vector2i>(this);
			const int64_t current = int64_t(r_iter);
			if (current < int64_t(v.y) - 1) {
				r_iter = current + 1;
				return true;
			}
			return false;
		}
		case VECTOR3: {
			const Vector3 &v = *VariantInternal::inline_ptr<Vector3>(this);
			const double step = v.z;
			const double to = v.y;
			const double next = double(r_iter) + step;
			if ((step < 0 && to >= next) || (step > 0 && to <= next) || step == 0) {
				return false;
			}
			r_iter = next;
			return true;
		}
		case VECTOR3I: {
			const Vector3i &v = *VariantInternal::inline_ptr<Vector3i>(this);
			const int64_t step = v.z;
			const int64_t to = v.y;
			int64_t next;
			if (__builtin_add_overflow(int64_t(r_iter), step, &next)) {
				return false;
			}
			if ((step < 0 && to >= next) || (step > 0 && next >= to) || step == 0) {
				return false;
			}
			r_iter = next;
			return true;
		}
		case STRING: {
			const int32_t pos = r_iter;
			if (int64_t(pos) + 1 >= VariantInternal::get_string(this)->length()) {
				return false;
			}
			r_iter = int64_t(pos) + 1;
			return true;
		}
		case DICTIONARY: {
			const Variant *next = VariantInternal::get_dictionary(this)->next(&r_iter);
			if (next == nullptr) {
				return false;
			}
			r_iter = *next;
			return true;
		}
		case ARRAY: {
			const int32_t pos = r_iter.get_type() == INT ? int32_t(*VariantInternal::get_int(&r_iter)) : int32_t(r_iter);
			if (int64_t(pos) + 1 >= VariantInternal::get_array(this)->size()) {
				return false;
			}
			r_iter = int64_t(pos) + 1;
			return true;
		}
		case PACKED_BYTE_ARRAY:
			return packed_iter_next(*VariantInternal::get_packed<uint8_t>(this), r_iter);
		case PACKED_INT32_ARRAY:
			return packed_iter_next(*VariantInternal::get_packed<int32_t>(this), r_iter);
		case PACKED_INT64_ARRAY:
			return packed_iter_next(*VariantInternal::get_packed<int64_t>(this), r_iter);
		case PACKED_FLOAT32_ARRAY:
			return packed_iter_next(*VariantInternal::get_packed<float>(this), r_iter);
		case PACKED_FLOAT64_ARRAY:
			return packed_iter_next(*VariantInternal::get_packed<double>(this), r_iter);
		case PACKED_STRING_ARRAY:
			return packed_iter_next(*VariantInternal::get_packed<String>(this), r_iter);
		case PACKED_VECTOR2_ARRAY:
			return packed_iter_next(*VariantInternal::get_packed<Vector2>(this), r_iter);
		case PACKED_VECTOR3_ARRAY:
			return packed_iter_next(*VariantInternal::get_packed<Vector3>(this), r_iter);
		case PACKED_COLOR_ARRAY:
			return packed_iter_next(*VariantInternal::get_packed<Color>(this), r_iter);
		case PACKED_VECTOR4_ARRAY:
			return packed_iter_next(*VariantInternal::get_packed<Vector4>(this), r_iter);
		case OBJECT:
			return object_iter_step(*this, "_iter_next", r_iter, r_valid);
		default:
			r_valid = false;
			return false;
	}
}

Variant Variant::iter_get(const Variant &r_iter, bool &r_valid) const {
	r_valid = true;
	switch (type) {
		case INT:
		case FLOAT:
		case VECTOR2:
		case VECTOR2I:
		case VECTOR3:
		case VECTOR3I:
		case DICTIONARY:
			return r_iter;
		case ARRAY: {
			// The hot path of script loops: read the element directly.
			const Array &array = *VariantInternal::get_array(this);
			const int64_t index = r_iter.get_type() == INT ? int64_t(int32_t(*VariantInternal::get_int(&r_iter))) : int64_t(int32_t(r_iter));
			if (index < 0 || index >= array.size()) {
				r_valid = false;
				return Variant();
			}
			return array[int(index)];
		}
		case STRING:
		case PACKED_BYTE_ARRAY:
		case PACKED_INT32_ARRAY:
		case PACKED_INT64_ARRAY:
		case PACKED_FLOAT32_ARRAY:
		case PACKED_FLOAT64_ARRAY:
		case PACKED_STRING_ARRAY:
		case PACKED_VECTOR2_ARRAY:
		case PACKED_VECTOR3_ARRAY:
		case PACKED_COLOR_ARRAY:
		case PACKED_VECTOR4_ARRAY: {
			// The container may have shrunk inside the loop: a position past
			// its end is refused (invalid, Nil) instead of read.
			bool oob = false;
			const int64_t index = type == PACKED_INT64_ARRAY ? int64_t(r_iter) : int64_t(int32_t(r_iter));
			Variant ret = get_indexed(index, r_valid, oob);
			return ret;
		}
		case OBJECT: {
			Object *obj = get_validated_object();
			if (obj == nullptr) {
				r_valid = false;
				return Variant();
			}
			const Variant *argptr = &r_iter;
			Callable::CallError ce;
			Variant ret = obj->callp(StringName("_iter_get"), &argptr, 1, ce);
			if (ce.error != Callable::CallError::CALL_OK) {
				r_valid = false;
				return Variant();
			}
			return ret;
		}
		default:
			r_valid = false;
			return Variant();
	}
}
