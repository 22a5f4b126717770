#pragma once

// The constructor table: per type, an ordered list of constructors, each in
// three calling forms (generic with checks and a call error, validated on
// exact argument types, pointer on bare values) with its argument types and
// names.

#include "core/templates/local_vector.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

#include <utility>

struct ConstructorRecord {
	void (*construct)(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) = nullptr;
	Variant::ValidatedConstructor validated_construct = nullptr;
	Variant::PTRConstructor ptr_construct = nullptr;
	Variant::Type (*get_argument_type)(int p_arg) = nullptr;
	int argument_count = 0;
	Vector<String> arg_names;
};

extern LocalVector<ConstructorRecord> construct_data[Variant::VARIANT_MAX];

// Appends one constructor of type T to T's list; the names must match the
// argument count.
template <typename T>
void add_constructor(const Vector<String> &arg_names) {
	ERR_FAIL_COND_MSG(arg_names.size() != T::get_argument_count(), vformat("Argument names size mismatch for '%s'.", Variant::get_type_name(T::get_base_type())));
	ConstructorRecord record;
	record.construct = T::construct;
	record.validated_construct = T::validated_construct;
	record.ptr_construct = T::ptr_construct;
	record.get_argument_type = T::get_argument_type;
	record.argument_count = T::get_argument_count();
	record.arg_names = arg_names;
	construct_data[T::get_base_type()].push_back(record);
}

// How a generic constructor reads one argument of declared type T.
template <typename T>
struct VariantCaster {
	static _FORCE_INLINE_ T cast(const Variant &p_variant) { return p_variant.operator T(); }
};
template <>
struct VariantCaster<bool> {
	static _FORCE_INLINE_ bool cast(const Variant &p_variant) { return p_variant.booleanize(); }
};
template <>
struct VariantCaster<int64_t> {
	static _FORCE_INLINE_ int64_t cast(const Variant &p_variant) { return p_variant.operator int64_t(); }
};
template <>
struct VariantCaster<double> {
	static _FORCE_INLINE_ double cast(const Variant &p_variant) { return p_variant.operator double(); }
};
template <>
struct VariantCaster<String> {
	static _FORCE_INLINE_ String cast(const Variant &p_variant) { return p_variant.operator String(); }
};

void register_variant_constructors();
