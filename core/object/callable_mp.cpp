#include "core/object/callable_mp.h"

#include "core/templates/hashfuncs.h"

void CallableCustomMethodPointerBase::_setup(uint32_t *p_base_ptr, uint32_t p_ptr_size) {
	comp_ptr = p_base_ptr;
	comp_size = p_ptr_size / 4;
	if (comp_size == 0) {
		return;
	}
	// Block steps only: no length and no final mix, so the hash is a pure
	// function of the target's bytes.
	uint32_t hash = HASH_MURMUR3_SEED;
	for (uint32_t i = 0; i < comp_size; i++) {
		hash = hash_murmur3_one_32(comp_ptr[i], hash);
	}
	h = hash;
}

bool CallableCustomMethodPointerBase::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomMethodPointerBase *a = static_cast<const CallableCustomMethodPointerBase *>(p_a);
	const CallableCustomMethodPointerBase *b = static_cast<const CallableCustomMethodPointerBase *>(p_b);
	if (a->comp_size != b->comp_size) {
		return false;
	}
	return memcmp(a->comp_ptr, b->comp_ptr, a->comp_size * 4) == 0;
}

bool CallableCustomMethodPointerBase::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomMethodPointerBase *a = static_cast<const CallableCustomMethodPointerBase *>(p_a);
	const CallableCustomMethodPointerBase *b = static_cast<const CallableCustomMethodPointerBase *>(p_b);
	if (a->comp_size != b->comp_size) {
		return a->comp_size < b->comp_size;
	}
	return memcmp(a->comp_ptr, b->comp_ptr, a->comp_size * 4) < 0;
}

void callable_mp_report_invalid_object(uint64_t p_object_id) {
	ERR_FAIL_MSG("Invalid Object id '" + uitos(p_object_id) + "', can't call method.");
}
