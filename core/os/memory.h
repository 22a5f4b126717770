#pragma once

// The engine's single gateway to the heap. Plain blocks are exactly what the
// runtime heap returns; padded blocks carry a 16-byte prefix (requested size at
// offset 0, a caller word at offset 8, used by arrays for their element count).

#include "core/error/error_macros.h"
#include "core/typedefs.h"

#include <new>

class Memory {
public:
	static constexpr size_t SIZE_OFFSET = 0;
	static constexpr size_t ELEMENT_OFFSET = 8;
	static constexpr size_t DATA_OFFSET = 16;

	static void *alloc_static(size_t p_bytes, bool p_pad_align = false);
	static void *alloc_static_cleared(size_t p_bytes, bool p_pad_align = false);
	static void *realloc_static(void *p_memory, size_t p_bytes, bool p_pad_align = false);
	static void free_static(void *p_ptr, bool p_pad_align = false);

	static void *alloc_static_aligned(size_t p_bytes, size_t p_alignment);
	static void *realloc_static_aligned(void *p_memory, size_t p_bytes, size_t p_prev_bytes, size_t p_alignment);
	static void free_static_aligned(void *p_memory);

	static uint64_t get_available_bytes();
	static uint64_t get_usage_bytes();
	static uint64_t get_peak_usage_bytes();

	// Prefix words of a padded block, from its data pointer.
	_FORCE_INLINE_ static uint64_t *get_size_ptr(void *p_data) { return reinterpret_cast<uint64_t *>(static_cast<uint8_t *>(p_data) - DATA_OFFSET + SIZE_OFFSET); }
	_FORCE_INLINE_ static uint64_t *get_element_count_ptr(void *p_data) { return reinterpret_cast<uint64_t *>(static_cast<uint8_t *>(p_data) - DATA_OFFSET + ELEMENT_OFFSET); }
};

// The default element allocator of the node-based containers.
class DefaultAllocator {
public:
	_FORCE_INLINE_ static void *alloc(size_t p_memory) { return Memory::alloc_static(p_memory, false); }
	_FORCE_INLINE_ static void free(void *p_ptr) { Memory::free_static(p_ptr, false); }
};

#define memalloc(m_size) Memory::alloc_static(m_size)
#define memalloc_zeroed(m_size) Memory::alloc_static_cleared(m_size)
#define memrealloc(m_mem, m_size) Memory::realloc_static(m_mem, m_size)
#define memfree(m_mem) Memory::free_static(m_mem)

// Hooks run after construction and before destruction. The object model adds
// overloads for its own classes; everything else goes through these.
_ALWAYS_INLINE_ void postinitialize_handler(void *) {}
_ALWAYS_INLINE_ bool predelete_handler(void *) { return true; }

template <typename T>
_ALWAYS_INLINE_ T *_post_initialize(T *p_obj) {
	postinitialize_handler(p_obj);
	return p_obj;
}

// memnew(Type(args)) allocates a plain block of sizeof(Type) and constructs in it.
struct MemnewTag {};
_ALWAYS_INLINE_ void *operator new(size_t p_size, MemnewTag) { return Memory::alloc_static(p_size, false); }
_ALWAYS_INLINE_ void operator delete(void *p_mem, MemnewTag) { Memory::free_static(p_mem, false); }

#define memnew(m_class) _post_initialize(::new (MemnewTag{}) m_class)
#define memnew_placement(m_placement, m_class) _post_initialize(::new (m_placement) m_class)

template <typename T>
void memdelete(T *p_class) {
	if (!predelete_handler(p_class)) {
		return; // The object refused to be deleted.
	}
	if constexpr (!std::is_trivially_destructible_v<T>) {
		p_class->~T();
	}
	Memory::free_static(const_cast<std::remove_cv_t<T> *>(p_class), false);
}

template <typename T, typename A>
void memdelete_allocator(T *p_class) {
	if (!predelete_handler(p_class)) {
		return;
	}
	if constexpr (!std::is_trivially_destructible_v<T>) {
		p_class->~T();
	}
	A::free(p_class);
}

#define memdelete_notnull(m_v) \
	{                          \
		if (m_v) {             \
			memdelete(m_v);    \
		}                      \
	}

// Arrays: one padded block with the element count in the prefix's second word.
// An empty array is a real block too, so memdelete_arr() works on it.
template <typename T>
T *memnew_arr_template(size_t p_elements) {
	size_t bytes = 0;
	// A wrapped size would hand out a block far smaller than the array.
	ERR_FAIL_COND_V_MSG(__builtin_mul_overflow(sizeof(T), p_elements, &bytes), nullptr, "Array too large to allocate.");
	void *mem = Memory::alloc_static(bytes, true);
	ERR_FAIL_NULL_V(mem, nullptr);
	*Memory::get_element_count_ptr(mem) = p_elements;
	T *elems = static_cast<T *>(mem);
	if constexpr (!std::is_trivially_constructible_v<T>) {
		for (size_t i = 0; i < p_elements; i++) {
			::new (&elems[i]) T;
		}
	}
	return elems;
}

#define memnew_arr(m_class, m_count) memnew_arr_template<m_class>(m_count)

// Element count of an array made by memnew_arr.
template <typename T>
size_t memarr_len(const T *p_class) {
	return *Memory::get_element_count_ptr(const_cast<T *>(p_class));
}

template <typename T>
void memdelete_arr(T *p_class) {
	// The element count lives in front of the block: never read it through null.
	ERR_FAIL_NULL(p_class);
	if constexpr (!std::is_trivially_destructible_v<T>) {
		const uint64_t elem_count = *Memory::get_element_count_ptr(p_class);
		for (uint64_t i = 0; i < elem_count; i++) {
			p_class[i].~T();
		}
	}
	Memory::free_static(p_class, true);
}
