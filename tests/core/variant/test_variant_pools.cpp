#include "variant_test_env.h"

#include "core/variant/variant_internal.h"
#include "core/variant/variant_pools.h"

#include <gtest/gtest.h>

namespace {

TEST(VariantPools, BlockSizes) {
	EXPECT_EQ(sizeof(VariantPools::BucketSmall), 24u);
	EXPECT_EQ(sizeof(VariantPools::BucketMedium), 48u);
	EXPECT_EQ(sizeof(VariantPools::BucketLarge), 64u);
}

// Blocks are reused last-in first-out, per pool.
TEST(VariantPools, GivenBackBlockIsTakenNext) {
	void *small = VariantPools::alloc_small();
	void *medium = VariantPools::alloc_medium();
	void *large = VariantPools::alloc_large();
	VariantPools::free_small(small);
	VariantPools::free_medium(medium);
	VariantPools::free_large(large);
	EXPECT_EQ(VariantPools::alloc_large(), large);
	EXPECT_EQ(VariantPools::alloc_medium(), medium);
	EXPECT_EQ(VariantPools::alloc_small(), small);
	VariantPools::free_small(small);
	VariantPools::free_medium(medium);
	VariantPools::free_large(large);

	// A Variant of a pooled type takes its block from the matching pool.
	void *probe = VariantPools::alloc_medium();
	VariantPools::free_medium(probe);
	{
		const Variant v(Transform3D(Basis(), Vector3(1, 2, 3)));
		EXPECT_EQ(static_cast<const void *>(VariantInternal::get_transform3d(&v)), probe);
	}
	EXPECT_EQ(VariantPools::alloc_medium(), probe);
	VariantPools::free_medium(probe);
}

// Many live blocks at once (more than one page) stay distinct and intact.
TEST(VariantPools, ManyBlocksAcrossPages) {
	Vector<Variant> values;
	values.resize(5000);
	for (int i = 0; i < 5000; i++) {
		values.write[i] = AABB(Vector3(float(i), 0, 0), Vector3(1, 1, 1));
	}
	for (int i = 0; i < 5000; i++) {
		EXPECT_EQ(::AABB(values[i]).position.x, float(i));
	}
}

} // namespace
