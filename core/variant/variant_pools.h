#pragma once

// Fixed-size block pools for the five math types larger than a Variant's
// payload. Taking and returning a block is a constant-time stack operation
// under the pool's own spin lock; pages of 4096 blocks are added on demand.

#include "core/variant/variant.h"

#include <new>

class VariantPools {
public:
	// One block holds one value; values are copied in and out as plain data.
	union BucketSmall {
		BucketSmall() {}
		~BucketSmall() {}
		Transform2D _transform2d;
		::AABB _aabb;
	};
	union BucketMedium {
		BucketMedium() {}
		~BucketMedium() {}
		Basis _basis;
		Transform3D _transform3d;
	};
	union BucketLarge {
		BucketLarge() {}
		~BucketLarge() {}
		Projection _projection;
	};

	static_assert(std::is_trivially_copyable_v<Transform2D> && std::is_trivially_copyable_v<::AABB>);
	static_assert(std::is_trivially_copyable_v<Basis> && std::is_trivially_copyable_v<Transform3D>);
	static_assert(std::is_trivially_copyable_v<Projection>);

	static void *alloc_small();
	static void *alloc_medium();
	static void *alloc_large();
	static void free_small(void *p_block);
	static void free_medium(void *p_block);
	static void free_large(void *p_block);

	template <typename T>
	static T *create(const T &p_value) {
		void *block;
		if constexpr (std::is_same_v<T, Transform2D> || std::is_same_v<T, ::AABB>) {
			block = alloc_small();
		} else if constexpr (std::is_same_v<T, Basis> || std::is_same_v<T, Transform3D>) {
			block = alloc_medium();
		} else {
			static_assert(std::is_same_v<T, Projection>);
			block = alloc_large();
		}
		return ::new (block) T(p_value);
	}

	template <typename T>
	static void destroy(T *p_value) {
		if constexpr (std::is_same_v<T, Transform2D> || std::is_same_v<T, ::AABB>) {
			free_small(p_value);
		} else if constexpr (std::is_same_v<T, Basis> || std::is_same_v<T, Transform3D>) {
			free_medium(p_value);
		} else {
			static_assert(std::is_same_v<T, Projection>);
			free_large(p_value);
		}
	}
};
