#include "core/variant/variant_pools.h"

#include "core/templates/paged_allocator.h"

namespace {

// Function-local statics: the pools exist before the first Variant that
// needs them, even during other units' static initialisation. Pages of 4096
// blocks; a block is handed out uninitialised (the bucket unions construct
// nothing) and the value is copied in by the caller.
PagedAllocator<VariantPools::BucketSmall> &small_pool() {
	static PagedAllocator<VariantPools::BucketSmall> pool(4096);
	return pool;
}

PagedAllocator<VariantPools::BucketMedium> &medium_pool() {
	static PagedAllocator<VariantPools::BucketMedium> pool(4096);
	return pool;
}

PagedAllocator<VariantPools::BucketLarge> &large_pool() {
	static PagedAllocator<VariantPools::BucketLarge> pool(4096);
	return pool;
}

} // namespace

void *VariantPools::alloc_small() {
	return small_pool().alloc();
}

void *VariantPools::alloc_medium() {
	return medium_pool().alloc();
}

void *VariantPools::alloc_large() {
	return large_pool().alloc();
}

void VariantPools::free_small(void *p_block) {
	small_pool().free(static_cast<BucketSmall *>(p_block));
}

void VariantPools::free_medium(void *p_block) {
	medium_pool().free(static_cast<BucketMedium *>(p_block));
}

void VariantPools::free_large(void *p_block) {
	large_pool().free(static_cast<BucketLarge *>(p_block));
}
