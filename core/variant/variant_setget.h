#pragma once

// Shared pieces of the member, element and key tables: how a checked
// accessor turns an incoming Variant into the stored component, and how an
// output Variant is made to hold the member's type before it is written.

#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

// Makes r_value hold exactly p_type, keeping its storage when it already
// does (a pooled Basis is reused, not taken again).
_FORCE_INLINE_ void variant_setget_prepare(Variant *r_value, Variant::Type p_type) {
	if (r_value->get_type() != p_type) {
		VariantInternal::initialize(r_value, p_type);
	}
}

// A number for a float component: floats and ints are accepted.
_FORCE_INLINE_ bool variant_setget_read_float(const Variant *p_value, double &r_out) {
	if (p_value->get_type() == Variant::FLOAT) {
		r_out = *VariantInternal::get_float(p_value);
		return true;
	}
	if (p_value->get_type() == Variant::INT) {
		r_out = double(*VariantInternal::get_int(p_value));
		return true;
	}
	return false;
}

// A number for a 32-bit integer component: an int keeps its low 32 bits
// (done by the store), a float is truncated toward zero to 32 bits.
_FORCE_INLINE_ bool variant_setget_read_int(const Variant *p_value, int64_t &r_out) {
	if (p_value->get_type() == Variant::INT) {
		r_out = *VariantInternal::get_int(p_value);
		return true;
	}
	if (p_value->get_type() == Variant::FLOAT) {
		r_out = variant_truncate_to_int32(*VariantInternal::get_float(p_value));
		return true;
	}
	return false;
}

// Low 32 bits of an integer, without the implementation-defined narrowing.
_FORCE_INLINE_ int32_t variant_low_int32(int64_t p_value) {
	return int32_t(uint32_t(uint64_t(p_value)));
}

void register_named_setters_getters();
void unregister_named_setters_getters();
void register_indexed_setters_getters();
void register_keyed_setters_getters();
