// The destructor table: per type, how to destroy a bare value in place.

#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

static Variant::PTRDestructor destruct_pointers[Variant::VARIANT_MAX] = {};

namespace {

template <typename T>
void destroy(void *p_base) {
	static_cast<T *>(p_base)->~T();
}

template <typename T>
void add_destructor(Variant::Type p_type) {
	destruct_pointers[p_type] = destroy<T>;
}

} // namespace

void Variant::register_destructors() {
	add_destructor<String>(STRING);
	add_destructor<StringName>(STRING_NAME);
	add_destructor<NodePath>(NODE_PATH);
	add_destructor<Callable>(CALLABLE);
	add_destructor<Signal>(SIGNAL);
	add_destructor<Dictionary>(DICTIONARY);
	add_destructor<Array>(ARRAY);
	add_destructor<PackedByteArray>(PACKED_BYTE_ARRAY);
	add_destructor<PackedInt32Array>(PACKED_INT32_ARRAY);
	add_destructor<PackedInt64Array>(PACKED_INT64_ARRAY);
	add_destructor<PackedFloat32Array>(PACKED_FLOAT32_ARRAY);
	add_destructor<PackedFloat64Array>(PACKED_FLOAT64_ARRAY);
	add_destructor<PackedStringArray>(PACKED_STRING_ARRAY);
	add_destructor<PackedVector2Array>(PACKED_VECTOR2_ARRAY);
	add_destructor<PackedVector3Array>(PACKED_VECTOR3_ARRAY);
	add_destructor<PackedColorArray>(PACKED_COLOR_ARRAY);
	add_destructor<PackedVector4Array>(PACKED_VECTOR4_ARRAY);
}

void Variant::unregister_destructors() {
	// The table stays as it is.
}

Variant::PTRDestructor Variant::get_ptr_destructor(Variant::Type p_type) {
	VARIANT_FAIL_ENUM_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return destruct_pointers[p_type];
}

bool Variant::has_destructor(Variant::Type p_type) {
	VARIANT_FAIL_ENUM_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return destruct_pointers[p_type] != nullptr;
}
