// Duplicating a Variant: containers and packed arrays become independent
// copies (deep or shallow); every other value is copied as it is.

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

Variant Variant::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0);
}

Variant Variant::recursive_duplicate(bool p_deep, int p_recursion_count) const {
	switch (type) {
		case DICTIONARY:
			return VariantInternal::get_dictionary(this)->recursive_duplicate(p_deep, p_recursion_count);
		case ARRAY:
			return VariantInternal::get_array(this)->recursive_duplicate(p_deep, p_recursion_count);
		// Packed arrays become independent copies (a new holder).
		case PACKED_BYTE_ARRAY:
			return Variant(PackedByteArray(*VariantInternal::get_packed<uint8_t>(this)));
		case PACKED_INT32_ARRAY:
			return Variant(PackedInt32Array(*VariantInternal::get_packed<int32_t>(this)));
		case PACKED_INT64_ARRAY:
			return Variant(PackedInt64Array(*VariantInternal::get_packed<int64_t>(this)));
		case PACKED_FLOAT32_ARRAY:
			return Variant(PackedFloat32Array(*VariantInternal::get_packed<float>(this)));
		case PACKED_FLOAT64_ARRAY:
			return Variant(PackedFloat64Array(*VariantInternal::get_packed<double>(this)));
		case PACKED_STRING_ARRAY:
			return Variant(PackedStringArray(*VariantInternal::get_packed<String>(this)));
		case PACKED_VECTOR2_ARRAY:
			return Variant(PackedVector2Array(*VariantInternal::get_packed<Vector2>(this)));
		case PACKED_VECTOR3_ARRAY:
			return Variant(PackedVector3Array(*VariantInternal::get_packed<Vector3>(this)));
		case PACKED_COLOR_ARRAY:
			return Variant(PackedColorArray(*VariantInternal::get_packed<Color>(this)));
		case PACKED_VECTOR4_ARRAY:
			return Variant(PackedVector4Array(*VariantInternal::get_packed<Vector4>(this)));
		default:
			// Resources are not part of the core yet: objects stay shared.
			return *this;
	}
}
