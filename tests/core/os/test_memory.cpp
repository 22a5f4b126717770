#include "core/os/memory.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(Memory, PaddedBlockRecordsSizeAndKeepsCallerWord) {
	void *p = Memory::alloc_static(24, true);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(*Memory::get_size_ptr(p), 24u);
	*Memory::get_element_count_ptr(p) = 77;
	p = Memory::realloc_static(p, 4096, true);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(*Memory::get_size_ptr(p), 4096u);
	EXPECT_EQ(*Memory::get_element_count_ptr(p), 77u);
	ErrorCapture capture;
	EXPECT_EQ(Memory::realloc_static(p, 0, true), nullptr);
	EXPECT_TRUE(capture.empty());
}

TEST(Memory, ClearedBlockIsZero) {
	uint8_t *p = static_cast<uint8_t *>(Memory::alloc_static_cleared(64, true));
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(*Memory::get_size_ptr(p), 64u);
	EXPECT_EQ(*Memory::get_element_count_ptr(p), 0u);
	for (int i = 0; i < 64; i++) {
		EXPECT_EQ(p[i], 0);
	}
	Memory::free_static(p, true);
}

TEST(Memory, FreeNullReportsOnce) {
	ErrorCapture capture;
	Memory::free_static(nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().function, "free_static");
	EXPECT_EQ(capture.last().error, "Parameter \"p_ptr\" is null.");
}

TEST(Memory, AlignedBlocks) {
	for (size_t alignment : { 16u, 32u, 64u, 256u, 4096u }) {
		void *p = Memory::alloc_static_aligned(100, alignment);
		ASSERT_NE(p, nullptr);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
		const uint32_t distance = reinterpret_cast<uint32_t *>(p)[-1];
		EXPECT_GE(distance, 4u);
		EXPECT_LE(distance, alignment + 3);
		memset(p, 0xAB, 100);
		void *q = Memory::realloc_static_aligned(p, 300, 100, alignment);
		ASSERT_NE(q, nullptr);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % alignment, 0u);
		EXPECT_EQ(static_cast<uint8_t *>(q)[99], 0xAB);
		Memory::free_static_aligned(q);
	}
}

TEST(Memory, FailedAllocationsReportAndKeepOldBlock) {
	ErrorCapture capture;
	const size_t huge = SIZE_MAX - 64;
	EXPECT_EQ(Memory::alloc_static(huge), nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().function, "alloc_static");
	EXPECT_EQ(capture.last().error, "Parameter \"mem\" is null.");

	void *p = Memory::alloc_static(16);
	memset(p, 7, 16);
	capture.clear();
	EXPECT_EQ(Memory::realloc_static(p, huge), nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().function, "realloc_static");
	EXPECT_EQ(capture.last().error, "Condition \"mem == nullptr && p_bytes > 0\" is true. Returning: nullptr");
	EXPECT_EQ(static_cast<uint8_t *>(p)[15], 7); // Still ours.

	// A failed aligned move keeps the old block too.
	void *a = Memory::alloc_static_aligned(32, 64);
	memset(a, 9, 32);
	EXPECT_EQ(Memory::realloc_static_aligned(a, huge, 32, 64), nullptr);
	EXPECT_EQ(static_cast<uint8_t *>(a)[31], 9);
	Memory::free_static_aligned(a);
	Memory::free_static(p);
}

struct Counted {
	static inline int alive = 0;
	Counted() { alive++; }
	~Counted() { alive--; }
};

TEST(Memory, ArraysStoreTheirCount) {
	Counted *arr = memnew_arr(Counted, 3);
	EXPECT_EQ(Counted::alive, 3);
	EXPECT_EQ(memarr_len(arr), 3u);
	memdelete_arr(arr);
	EXPECT_EQ(Counted::alive, 0);
}

TEST(Memory, EmptyArrayIsARealBlock) {
	Counted *arr = memnew_arr(Counted, 0);
	ASSERT_NE(arr, nullptr);
	EXPECT_EQ(memarr_len(arr), 0u);
	EXPECT_EQ(*Memory::get_size_ptr(arr), 0u);
	ErrorCapture capture;
	memdelete_arr(arr);
	EXPECT_TRUE(capture.empty());
	EXPECT_EQ(Counted::alive, 0);
}

TEST(Memory, OversizedArrayIsRefusedNotWrapped) {
	ErrorCapture capture;
	// sizeof(uint64_t) * count wraps around to a small number.
	uint64_t *arr = memnew_arr(uint64_t, (SIZE_MAX / 8) + 2);
	EXPECT_EQ(arr, nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().function, "memnew_arr_template");
	EXPECT_EQ(capture.last().message, "Array too large to allocate.");
	// A plain failed allocation reports the null block.
	capture.clear();
	EXPECT_EQ(memnew_arr(uint8_t, SIZE_MAX - 64), nullptr);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.last().function, "memnew_arr_template");
	EXPECT_EQ(capture.last().error, "Parameter \"mem\" is null.");
}

TEST(Memory, DeletingANullArrayIsReported) {
	ErrorCapture capture;
	memdelete_arr(static_cast<Counted *>(nullptr));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().function, "memdelete_arr");
	EXPECT_EQ(capture.last().error, "Parameter \"p_class\" is null.");
}

TEST(Memory, ZeroByteRequestsAreRealBlocks) {
	void *padded = Memory::alloc_static(0, true);
	ASSERT_NE(padded, nullptr);
	EXPECT_EQ(*Memory::get_size_ptr(padded), 0u);
	ErrorCapture capture;
	EXPECT_EQ(Memory::realloc_static(padded, 0, true), nullptr);
	void *plain = Memory::alloc_static(8);
	EXPECT_EQ(Memory::realloc_static(plain, 0), nullptr);
	EXPECT_TRUE(capture.empty());
	// A null block resizes like a fresh allocation.
	void *fresh = Memory::realloc_static(nullptr, 24, true);
	ASSERT_NE(fresh, nullptr);
	EXPECT_EQ(*Memory::get_size_ptr(fresh), 24u);
	Memory::free_static(fresh, true);
}

TEST(Memory, AlignedBlockOnAlignedHeapPointerSitsOneAlignmentIn) {
	// glibc hands out 16-byte aligned blocks, so alignment 16 always puts the
	// data exactly 16 bytes in.
	void *p = Memory::alloc_static_aligned(10, 16);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(reinterpret_cast<uint32_t *>(p)[-1], 16u);
	Memory::free_static_aligned(p);
	void *q = Memory::realloc_static_aligned(nullptr, 10, 0, 32);
	ASSERT_NE(q, nullptr);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 32, 0u);
	Memory::free_static_aligned(q);
}

TEST(Memory, UsageQueriesAreFixed) {
	void *p = Memory::alloc_static(1 << 20);
	EXPECT_EQ(Memory::get_usage_bytes(), 0u);
	EXPECT_EQ(Memory::get_peak_usage_bytes(), 0u);
	EXPECT_EQ(Memory::get_available_bytes(), ~uint64_t(0));
	Memory::free_static(p);
}

TEST(Memory, AlignmentThatIsNoPowerOfTwoIsRefused) {
	for (size_t alignment : { size_t(0), size_t(3), size_t(24), size_t(1) << 32 }) {
		SCOPED_TRACE(alignment);
		ErrorCapture cap;
		EXPECT_EQ(Memory::alloc_static_aligned(16, alignment), nullptr);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "alloc_static_aligned");
		EXPECT_EQ(cap.last().message, "The alignment must be a power of two.");
	}
}

TEST(Memory, AlignedShrinkCopiesNoMoreThanTheNewBlock) {
	// A previous size larger than the new one must not write past the new block.
	uint8_t *p = static_cast<uint8_t *>(Memory::alloc_static_aligned(256, 32));
	ASSERT_NE(p, nullptr);
	for (int i = 0; i < 256; i++) {
		p[i] = uint8_t(i);
	}
	uint8_t *q = static_cast<uint8_t *>(Memory::realloc_static_aligned(p, 8, 256, 32));
	ASSERT_NE(q, nullptr);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 32, 0u);
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(q[i], uint8_t(i));
	}
	Memory::free_static_aligned(q);
}

} // namespace
