#include "core/os/memory.h"

#include <cstdlib>
#include <cstring>

// Requests whose size plus prefix would wrap around are refused like a heap
// failure instead of silently allocating a tiny block; they never reach the heap.
static _FORCE_INLINE_ void *heap_malloc(size_t p_bytes, size_t p_extra) {
	return p_bytes > SIZE_MAX - p_extra ? nullptr : malloc(p_bytes + p_extra);
}

static _FORCE_INLINE_ void *heap_calloc(size_t p_bytes, size_t p_extra) {
	return p_bytes > SIZE_MAX - p_extra ? nullptr : calloc(1, p_bytes + p_extra);
}

static _FORCE_INLINE_ void *heap_realloc(void *p_block, size_t p_bytes, size_t p_extra) {
	return p_bytes > SIZE_MAX - p_extra ? nullptr : realloc(p_block, p_bytes + p_extra);
}

void *Memory::alloc_static(size_t p_bytes, bool p_pad_align) {
	void *mem = heap_malloc(p_bytes, p_pad_align ? DATA_OFFSET : 0);
	ERR_FAIL_NULL_V(mem, nullptr);
	if (p_pad_align) {
		*reinterpret_cast<uint64_t *>(mem) = p_bytes;
		return static_cast<uint8_t *>(mem) + DATA_OFFSET;
	}
	return mem;
}

void *Memory::alloc_static_cleared(size_t p_bytes, bool p_pad_align) {
	// Reported under alloc_static's name, like the plain form.
	void *mem = heap_calloc(p_bytes, p_pad_align ? DATA_OFFSET : 0);
	if (unlikely(mem == nullptr)) {
		err_print_error("alloc_static", __FILE__, __LINE__, "Parameter \"mem\" is null.");
		return nullptr;
	}
	if (p_pad_align) {
		*reinterpret_cast<uint64_t *>(mem) = p_bytes;
		return static_cast<uint8_t *>(mem) + DATA_OFFSET;
	}
	return mem;
}

void *Memory::realloc_static(void *p_memory, size_t p_bytes, bool p_pad_align) {
	if (p_memory == nullptr) {
		return alloc_static(p_bytes, p_pad_align);
	}

	if (!p_pad_align) {
		void *mem = realloc(p_memory, p_bytes);
		ERR_FAIL_COND_V(mem == nullptr && p_bytes > 0, nullptr);
		return mem;
	}

	uint8_t *heap = static_cast<uint8_t *>(p_memory) - DATA_OFFSET;
	if (p_bytes == 0) {
		free(heap);
		return nullptr;
	}
	void *mem = heap_realloc(heap, p_bytes, DATA_OFFSET);
	ERR_FAIL_NULL_V(mem, nullptr);
	*reinterpret_cast<uint64_t *>(mem) = p_bytes;
	return static_cast<uint8_t *>(mem) + DATA_OFFSET;
}

void Memory::free_static(void *p_ptr, bool p_pad_align) {
	ERR_FAIL_NULL(p_ptr);
	free(p_pad_align ? static_cast<uint8_t *>(p_ptr) - DATA_OFFSET : p_ptr);
}

void *Memory::alloc_static_aligned(size_t p_bytes, size_t p_alignment) {
	// The rounding masks with the alignment's two's complement, which only
	// aligns for a power of two; the offset word limits it to 32 bits.
	ERR_FAIL_COND_V_MSG(p_alignment == 0 || (p_alignment & (p_alignment - 1)) != 0 || p_alignment > (size_t(1) << 31), nullptr, "The alignment must be a power of two.");
	void *heap = heap_malloc(p_bytes, p_alignment + sizeof(uint32_t) - 1);
	if (heap == nullptr) {
		return nullptr;
	}
	const uintptr_t base = reinterpret_cast<uintptr_t>(heap);
	const uintptr_t aligned = (base + p_alignment - 1 + sizeof(uint32_t)) & ~(uintptr_t(p_alignment) - 1);
	*reinterpret_cast<uint32_t *>(aligned - sizeof(uint32_t)) = uint32_t(aligned - base);
	return reinterpret_cast<void *>(aligned);
}

void *Memory::realloc_static_aligned(void *p_memory, size_t p_bytes, size_t p_prev_bytes, size_t p_alignment) {
	if (p_memory == nullptr) {
		return alloc_static_aligned(p_bytes, p_alignment);
	}
	// A failed move keeps the old block: the caller still owns it and its
	// contents, as with every other resize here.
	void *ret = alloc_static_aligned(p_bytes, p_alignment);
	if (ret == nullptr) {
		return nullptr;
	}
	// Never past the end of the new block, whatever the caller passed.
	memcpy(ret, p_memory, MIN(p_prev_bytes, p_bytes));
	free_static_aligned(p_memory);
	return ret;
}

void Memory::free_static_aligned(void *p_memory) {
	const uint32_t offset = *reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(p_memory) - sizeof(uint32_t));
	free(static_cast<uint8_t *>(p_memory) - offset);
}

uint64_t Memory::get_available_bytes() {
	return ~uint64_t(0);
}

uint64_t Memory::get_usage_bytes() {
	return 0;
}

uint64_t Memory::get_peak_usage_bytes() {
	return 0;
}
