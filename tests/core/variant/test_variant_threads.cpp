#include "variant_test_env.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Shared values copied and released from many threads at once: every count
// stays exact (checked under ThreadSanitizer and AddressSanitizer).
TEST(VariantThreads, SharedValuesAcrossThreads) {
	const Variant values[] = {
		Array({ 1, "two" }),
		Dictionary({ { "k", 1 } }),
		PackedInt32Array({ 1, 2, 3 }),
		String("shared text"),
		StringName("shared_name"),
		Transform3D(),
		Callable(ObjectID(), StringName("m")),
	};
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&values]() {
			for (int i = 0; i < 500; i++) {
				for (const Variant &v : values) {
					Variant copy = v;
					Variant other;
					other = copy;
					copy = Variant();
				}
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(Array(values[0]).size(), 2);
	EXPECT_EQ(PackedInt32Array(values[2]).size(), 3);
	EXPECT_EQ(String(values[3]), String("shared text"));
}

// Pooled blocks are taken and returned from several threads.
TEST(VariantThreads, PooledBlocksAcrossThreads) {
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([t]() {
			for (int i = 0; i < 2000; i++) {
				Variant a = Transform2D(float(t), Vector2(float(i), 0));
				Variant b = Projection();
				Variant c = a;
				c = Basis();
				EXPECT_EQ(Transform2D(a).get_origin().x, float(i));
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
}

TEST(VariantThreads, PooledTypesReuseTheirBlocks) {
	{
		Variant warm = Transform3D(); // Makes sure a page exists.
	}
	const uint64_t before = Memory::get_usage_bytes();
	for (int i = 0; i < 100; i++) {
		Variant a = Transform3D();
		Variant b = a;
		b = Transform3D();
	}
	EXPECT_EQ(Memory::get_usage_bytes(), before);
}

} // namespace
