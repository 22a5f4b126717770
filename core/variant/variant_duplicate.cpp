// Duplicating a Variant: containers and packed arrays become independent
// copies (deep or shallow); a resource is copied when it is the value itself
// or when the sub-resource mode selects resources inside containers; every
// other value is copied as it is.

#include "core/io/resource.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

Variant Variant::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, Resource::DEEP_DUPLICATE_NONE, 0);
}

Variant Variant::duplicate_deep(int p_deep_subresources_mode) const {
	ERR_FAIL_INDEX_V(p_deep_subresources_mode, Resource::RESOURCE_DEEP_DUPLICATE_MAX, Variant());
	return recursive_duplicate(true, p_deep_subresources_mode, 0);
}

Variant Variant::recursive_duplicate(bool p_deep, int p_recursion_count) const {
	return recursive_duplicate(p_deep, Resource::DEEP_DUPLICATE_NONE, p_recursion_count);
}

Variant Variant::recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const {
	switch (type) {
		case OBJECT: {
			if (p_deep_subresources_mode == Resource::DEEP_DUPLICATE_NONE && p_recursion_count > 0) {
				return *this;
			}
			const Resource *resource = Object_cast<Resource>(get_validated_object());
			if (resource == nullptr) {
				return *this;
			}
			return resource->duplicate_for_variant(p_deep, p_deep_subresources_mode, p_recursion_count);
		}
		case DICTIONARY:
			return VariantInternal::get_dictionary(this)->recursive_duplicate(p_deep, p_deep_subresources_mode, p_recursion_count);
		case ARRAY:
			return VariantInternal::get_array(this)->recursive_duplicate(p_deep, p_deep_subresources_mode, p_recursion_count);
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
			return *this;
	}
}
