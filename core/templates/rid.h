#pragma once

// Opaque 64-bit handle to a server-side object: slot index in the low 32 bits,
// the slot's validator in the high 32 bits. Id 0 is the null handle.

#include "core/templates/hashfuncs.h"
#include "core/typedefs.h"

class RID_AllocBase;

class RID {
	friend class RID_AllocBase;
	uint64_t _id = 0;

public:
	_ALWAYS_INLINE_ bool operator==(const RID &p_rid) const { return _id == p_rid._id; }
	_ALWAYS_INLINE_ bool operator<(const RID &p_rid) const { return _id < p_rid._id; }
	_ALWAYS_INLINE_ bool operator<=(const RID &p_rid) const { return _id <= p_rid._id; }
	_ALWAYS_INLINE_ bool operator>(const RID &p_rid) const { return _id > p_rid._id; }
	_ALWAYS_INLINE_ bool operator>=(const RID &p_rid) const { return _id >= p_rid._id; }
	_ALWAYS_INLINE_ bool operator!=(const RID &p_rid) const { return _id != p_rid._id; }
	_ALWAYS_INLINE_ bool is_valid() const { return _id != 0; }
	_ALWAYS_INLINE_ bool is_null() const { return _id == 0; }
	_ALWAYS_INLINE_ uint32_t get_local_index() const { return uint32_t(_id & 0xFFFFFFFF); }
	_ALWAYS_INLINE_ uint64_t get_id() const { return _id; }
	_ALWAYS_INLINE_ uint32_t hash() const { return hash_one_uint64(_id); }

	static _ALWAYS_INLINE_ RID from_uint64(uint64_t p_id) {
		RID r;
		r._id = p_id;
		return r;
	}

	_ALWAYS_INLINE_ RID() {}
};
