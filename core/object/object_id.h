#pragma once

// Identity of an object as the object database hands it out. The low 24 bits
// are the slot index, bits 24-62 the slot's validator, bit 63 marks objects
// that are reference-counted. Holders store and compare ids freely; only
// ObjectDB::get_instance turns one back into an object.

#include "core/typedefs.h"

class ObjectID {
	uint64_t id = 0;

public:
	static constexpr uint64_t SLOT_BITS = 24;
	static constexpr uint64_t SLOT_MASK = (uint64_t(1) << SLOT_BITS) - 1;
	static constexpr uint64_t VALIDATOR_BITS = 39;
	static constexpr uint64_t VALIDATOR_MASK = (uint64_t(1) << VALIDATOR_BITS) - 1;
	static constexpr uint64_t REF_COUNTED_BIT = uint64_t(1) << 63;

	_ALWAYS_INLINE_ bool is_ref_counted() const { return (id & REF_COUNTED_BIT) != 0; }
	_ALWAYS_INLINE_ bool is_valid() const { return id != 0; }
	_ALWAYS_INLINE_ bool is_null() const { return id == 0; }
	_ALWAYS_INLINE_ uint32_t get_slot() const { return uint32_t(id & SLOT_MASK); }
	_ALWAYS_INLINE_ uint64_t get_validator() const { return (id >> SLOT_BITS) & VALIDATOR_MASK; }

	_ALWAYS_INLINE_ operator uint64_t() const { return id; }
	_ALWAYS_INLINE_ operator int64_t() const { return int64_t(id); }

	_ALWAYS_INLINE_ bool operator==(const ObjectID &p_id) const { return id == p_id.id; }
	_ALWAYS_INLINE_ bool operator!=(const ObjectID &p_id) const { return id != p_id.id; }
	_ALWAYS_INLINE_ bool operator<(const ObjectID &p_id) const { return id < p_id.id; }

	_ALWAYS_INLINE_ void operator=(int64_t p_int64) { id = uint64_t(p_int64); }
	_ALWAYS_INLINE_ void operator=(uint64_t p_uint64) { id = p_uint64; }

	_ALWAYS_INLINE_ ObjectID() {}
	_ALWAYS_INLINE_ explicit ObjectID(const uint64_t p_id) { id = p_id; }
	_ALWAYS_INLINE_ explicit ObjectID(const int64_t p_id) { id = uint64_t(p_id); }
};

static_assert(sizeof(ObjectID) == 8, "ObjectID must stay one 64-bit word.");
