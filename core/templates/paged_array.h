#pragma once

// Growable arrays of plain values stored in fixed-size pages taken from a pool
// shared by many arrays. Resetting an array returns its pages to the pool (no
// frees, so lists rebuilt every frame reuse memory), and arrays of one pool
// are joined by moving page pointers instead of elements.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/os/spin_lock.h"

#include <cstring>
#include <type_traits>

template <typename T>
class PagedArrayPool {
	T **page_table = nullptr;
	uint32_t pages_allocated = 0;
	uint32_t *available_page_ids = nullptr;
	uint32_t pages_available = 0;
	uint32_t page_size = 0;
	SpinLock spin_lock;

public:
	struct PageInfo {
		T *page = nullptr;
		uint32_t page_id = 0;
	};

	PageInfo alloc_page() {
		spin_lock.lock();
		if (unlikely(pages_available == 0)) {
			T **new_table = static_cast<T **>(Memory::realloc_static(page_table, sizeof(T *) * (pages_allocated + 1), false));
			uint32_t *new_ids = new_table ? static_cast<uint32_t *>(Memory::realloc_static(available_page_ids, sizeof(uint32_t) * (pages_allocated + 1), false)) : nullptr;
			T *page = new_ids ? static_cast<T *>(Memory::alloc_static(sizeof(T) * page_size, false)) : nullptr;
			if (new_table) {
				page_table = new_table;
			}
			if (new_ids) {
				available_page_ids = new_ids;
			}
			if (page == nullptr) {
				spin_lock.unlock();
				CRASH_NOW_MSG("Out of memory.");
			}
			page_table[pages_allocated] = page;
			available_page_ids[0] = pages_allocated;
			pages_available = 1;
			pages_allocated++;
		}
		pages_available--;
		const uint32_t page_id = available_page_ids[pages_available];
		PageInfo info{ page_table[page_id], page_id };
		spin_lock.unlock();
		return info;
	}

	void free_page(uint32_t p_page_id) {
		spin_lock.lock();
		available_page_ids[pages_available] = p_page_id;
		pages_available++;
		spin_lock.unlock();
	}

	_FORCE_INLINE_ uint32_t get_page_size_shift() const {
		for (uint32_t k = 0; k < 32; k++) {
			if ((uint32_t(1) << k) == page_size) {
				return k;
			}
		}
		return ~uint32_t(0);
	}
	_FORCE_INLINE_ uint32_t get_page_size_mask() const { return page_size - 1; }
	_FORCE_INLINE_ uint32_t get_pages_allocated() const { return pages_allocated; }
	_FORCE_INLINE_ uint32_t get_pages_available() const { return pages_available; }

	PagedArrayPool(const PagedArrayPool &) = delete;
	PagedArrayPool &operator=(const PagedArrayPool &) = delete;

	// Page sizes must be powers of two; every pool of the engine uses 4096.
	PagedArrayPool(uint32_t p_page_size = 4096) {
		CRASH_COND_MSG(p_page_size == 0 || (p_page_size & (p_page_size - 1)) != 0, "Page size must be a power of two.");
		page_size = p_page_size;
	}

	~PagedArrayPool() {
		ERR_FAIL_COND_MSG(pages_available < pages_allocated, "Pages in use exist at exit in PagedArrayPool");
		for (uint32_t i = 0; i < pages_allocated; i++) {
			Memory::free_static(page_table[i], false);
		}
		if (page_table) {
			Memory::free_static(page_table, false);
			Memory::free_static(available_page_ids, false);
		}
	}
};

// Not synchronised itself: one thread at a time uses an array.
template <typename T>
class PagedArray {
	static_assert(std::is_trivially_destructible_v<T>, "PagedArray holds plain values only.");

	PagedArrayPool<T> *page_pool = nullptr;
	T **page_data = nullptr;
	uint32_t *page_ids = nullptr;
	uint32_t max_pages_used = 0;
	uint32_t page_size_shift = 0;
	uint32_t page_size_mask = 0;
	uint64_t count = 0;

	_FORCE_INLINE_ uint32_t _get_pages_in_use() const {
		return count == 0 ? 0 : uint32_t(((count - 1) >> page_size_shift) + 1);
	}

	void _grow_page_array() {
		max_pages_used = max_pages_used == 0 ? 1 : max_pages_used * 2;
		T **new_data = static_cast<T **>(Memory::realloc_static(page_data, sizeof(T *) * max_pages_used, false));
		CRASH_COND_MSG(new_data == nullptr, "Out of memory.");
		page_data = new_data;
		uint32_t *new_ids = static_cast<uint32_t *>(Memory::realloc_static(page_ids, sizeof(uint32_t) * max_pages_used, false));
		CRASH_COND_MSG(new_ids == nullptr, "Out of memory.");
		page_ids = new_ids;
	}

	// Appends a page at index p_index (the current number of pages in use).
	void _put_page(uint32_t p_index, T *p_page, uint32_t p_page_id) {
		if (max_pages_used < p_index + 1) {
			_grow_page_array();
		}
		page_data[p_index] = p_page;
		page_ids[p_index] = p_page_id;
	}

public:
	_FORCE_INLINE_ const T &operator[](uint64_t p_index) const {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return page_data[p_index >> page_size_shift][p_index & page_size_mask];
	}

	_FORCE_INLINE_ T &operator[](uint64_t p_index) {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return page_data[p_index >> page_size_shift][p_index & page_size_mask];
	}

	void push_back(const T &p_value) {
		if ((count & page_size_mask) == 0) {
			const uint32_t pages = _get_pages_in_use();
			if (max_pages_used < pages + 1) {
				ERR_FAIL_NULL(page_pool);
				_grow_page_array();
			}
			typename PagedArrayPool<T>::PageInfo info = page_pool->alloc_page();
			page_data[pages] = info.page;
			page_ids[pages] = info.page_id;
		}
		page_data[count >> page_size_shift][count & page_size_mask] = p_value;
		count++;
	}

	void pop_back() {
		ERR_FAIL_COND(count == 0);
		if ((count & page_size_mask) == 1) {
			page_pool->free_page(page_ids[(count - 1) >> page_size_shift]);
		} else if (page_size_mask == 0) {
			// One element per page: every element owns its page.
			page_pool->free_page(page_ids[count - 1]);
		}
		count--;
	}

	void reset() {
		const uint32_t pages = _get_pages_in_use();
		for (uint32_t i = 0; i < pages; i++) {
			page_pool->free_page(page_ids[i]);
		}
		count = 0;
	}

	void clear() {
		reset();
		if (page_data) {
			Memory::free_static(page_data, false);
			Memory::free_static(page_ids, false);
			page_data = nullptr;
			page_ids = nullptr;
		}
		max_pages_used = 0;
	}

	_FORCE_INLINE_ uint64_t size() const { return count; }
	_FORCE_INLINE_ uint32_t get_max_pages_used() const { return max_pages_used; }

	// Moves every element of p_array here, leaving it empty; order is not kept.
	void merge_unordered(PagedArray<T> &p_array) {
		ERR_FAIL_COND(page_pool != p_array.page_pool);
		ERR_FAIL_COND(&p_array == this);

		const uint32_t remainder = uint32_t(count & page_size_mask);
		T *remainder_page = nullptr;
		uint32_t remainder_page_id = 0;
		if (remainder > 0) {
			const uint32_t last_page = _get_pages_in_use() - 1;
			remainder_page = page_data[last_page];
			remainder_page_id = page_ids[last_page];
			count -= remainder;
		} else if (p_array.count == 0) {
			return;
		}

		const uint64_t page_size = uint64_t(page_size_mask) + 1;
		uint32_t taken = 0;
		while (p_array.count > 0) {
			const uint64_t moved = MIN(page_size, p_array.count);
			_put_page(_get_pages_in_use(), p_array.page_data[taken], p_array.page_ids[taken]);
			taken++;
			p_array.count -= moved;
			count += moved;
		}

		if (remainder_page) {
			const uint32_t partial = uint32_t(count & page_size_mask);
			if (partial > 0) {
				// Top up the new last page from the end of the detached one.
				const uint32_t m = MIN(remainder, uint32_t(page_size) - partial);
				T *last = page_data[_get_pages_in_use() - 1];
				memcpy((void *)&last[partial], (const void *)&remainder_page[remainder - m], sizeof(T) * m);
				count += m;
				if (remainder - m > 0) {
					_put_page(_get_pages_in_use(), remainder_page, remainder_page_id);
					count += remainder - m;
				} else {
					page_pool->free_page(remainder_page_id);
				}
			} else {
				_put_page(_get_pages_in_use(), remainder_page, remainder_page_id);
				count += remainder;
			}
		}
	}

	void set_page_pool(PagedArrayPool<T> *p_page_pool) {
		ERR_FAIL_COND(max_pages_used > 0);
		page_pool = p_page_pool;
		page_size_mask = p_page_pool->get_page_size_mask();
		page_size_shift = p_page_pool->get_page_size_shift();
	}

	PagedArray() {}
	PagedArray(const PagedArray &) = delete;
	PagedArray &operator=(const PagedArray &) = delete;

	~PagedArray() { clear(); }
};
