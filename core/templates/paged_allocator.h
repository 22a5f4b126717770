#pragma once

// Pool of fixed-size records carved from pages of many records each. Freed
// records go on a stack of free addresses and are handed out again, most
// recently freed first; pages are only released with the allocator. Every
// operation holds a one-byte spin lock, so any thread may alloc and free;
// records are constructed and destroyed outside the lock.
//
// Freeing a record that is not handed out (twice, or never from this pool)
// would hand it out twice later: debug builds track every record and refuse
// such a free with a report; all builds refuse a push onto a full stack.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/os/spin_lock.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <utility>

// Whether pools report records still in use at exit (core runtime switch).
extern bool report_leaks_at_exit;

template <typename T>
class PagedAllocator {
	T **page_pool = nullptr;
	T ***available_pool = nullptr;
	uint32_t pages_allocated = 0;
	uint32_t allocs_available = 0;
	uint32_t page_shift = 0;
	uint32_t page_mask = 0;
	uint32_t page_size = 0;
	SpinLock spin_lock;
#ifdef DEBUG_ENABLED
	// One bit per record, set while it is handed out.
	uint64_t **in_use_bits = nullptr;
	// Page indices ordered by page address, to find a record's page quickly.
	uint32_t *pages_by_address = nullptr;
#endif

	// The body of _validate(); the caller holds the lock.
	bool _validate_locked() const {
		const uint64_t records = uint64_t(pages_allocated) * page_size;
		ERR_FAIL_COND_V_MSG(uint64_t(allocs_available) > records, false, "PagedAllocator free stack is deeper than its records.");
		for (uint32_t i = 0; i < allocs_available; i++) {
			const T *record = available_pool[i >> page_shift][i & page_mask];
#ifdef DEBUG_ENABLED
			uint32_t page = 0;
			uint32_t index = 0;
			ERR_FAIL_COND_V_MSG(!_locate(record, page, index), false, "PagedAllocator free stack holds a foreign pointer.");
			ERR_FAIL_COND_V_MSG(in_use_bits[page][index / 64] & (uint64_t(1) << (index % 64)), false, "PagedAllocator free stack holds a record in use (or one twice).");
#else
			bool ours = false;
			for (uint32_t p = 0; p < pages_allocated && !ours; p++) {
				ours = record >= page_pool[p] && record < page_pool[p] + page_size;
			}
			ERR_FAIL_COND_V_MSG(!ours, false, "PagedAllocator free stack holds a foreign pointer.");
#endif
		}
#ifdef DEBUG_ENABLED
		// Records in use plus free ones account for every record: with the
		// check above, no free record is listed twice.
		uint64_t in_use = 0;
		for (uint32_t p = 0; p < pages_allocated; p++) {
			for (uint32_t w = 0; w < (page_size + 63) / 64; w++) {
				in_use += uint64_t(__builtin_popcountll(in_use_bits[p][w]));
			}
		}
		ERR_FAIL_COND_V_MSG(in_use + allocs_available != records, false, "PagedAllocator records in use and free do not add up.");
#endif
		return true;
	}

	// Adds a page; the caller holds the lock. False when out of memory.
	bool _add_page() {
		const uint32_t n = pages_allocated;
		T **new_pool = static_cast<T **>(Memory::realloc_static(page_pool, sizeof(T *) * (n + 1), false));
		if (new_pool == nullptr) {
			return false;
		}
		page_pool = new_pool;
		T ***new_available = static_cast<T ***>(Memory::realloc_static(available_pool, sizeof(T **) * (n + 1), false));
		if (new_available == nullptr) {
			return false;
		}
		available_pool = new_available;
#ifdef DEBUG_ENABLED
		uint64_t **new_bits = static_cast<uint64_t **>(Memory::realloc_static(in_use_bits, sizeof(uint64_t *) * (n + 1), false));
		if (new_bits == nullptr) {
			return false;
		}
		in_use_bits = new_bits;
		uint32_t *new_order = static_cast<uint32_t *>(Memory::realloc_static(pages_by_address, sizeof(uint32_t) * (n + 1), false));
		if (new_order == nullptr) {
			return false;
		}
		pages_by_address = new_order;
		uint64_t *bits = static_cast<uint64_t *>(Memory::alloc_static_cleared(sizeof(uint64_t) * ((page_size + 63) / 64), false));
		if (bits == nullptr) {
			return false;
		}
#endif
		T *page = static_cast<T *>(Memory::alloc_static(sizeof(T) * page_size, false));
		T **stack = page ? static_cast<T **>(Memory::alloc_static(sizeof(T *) * page_size, false)) : nullptr;
		if (stack == nullptr) {
			if (page) {
				Memory::free_static(page, false);
			}
#ifdef DEBUG_ENABLED
			Memory::free_static(bits, false);
#endif
			return false;
		}
		page_pool[n] = page;
		available_pool[n] = stack;
#ifdef DEBUG_ENABLED
		in_use_bits[n] = bits;
		uint32_t at = n;
		while (at > 0 && reinterpret_cast<uintptr_t>(page_pool[pages_by_address[at - 1]]) > reinterpret_cast<uintptr_t>(page)) {
			pages_by_address[at] = pages_by_address[at - 1];
			at--;
		}
		pages_by_address[at] = n;
#endif
		pages_allocated = n + 1;
		// The stack is empty, so positions 0 .. page_size - 1 are all in the
		// first stack array.
		for (uint32_t i = 0; i < page_size; i++) {
			available_pool[0][i] = &page[i];
		}
		allocs_available = page_size;
		return true;
	}

#ifdef DEBUG_ENABLED
	// Finds the page and slot of p_mem; false when it is no record of ours.
	bool _locate(const T *p_mem, uint32_t &r_page, uint32_t &r_index) const {
		const uintptr_t addr = reinterpret_cast<uintptr_t>(p_mem);
		// Last page starting at or below addr.
		uint32_t lo = 0;
		uint32_t hi = pages_allocated;
		while (lo < hi) {
			const uint32_t mid = lo + (hi - lo) / 2;
			if (reinterpret_cast<uintptr_t>(page_pool[pages_by_address[mid]]) <= addr) {
				lo = mid + 1;
			} else {
				hi = mid;
			}
		}
		if (lo == 0) {
			return false;
		}
		const uint32_t page = pages_by_address[lo - 1];
		const uintptr_t start = reinterpret_cast<uintptr_t>(page_pool[page]);
		if (addr >= start + sizeof(T) * page_size || (addr - start) % sizeof(T) != 0) {
			return false;
		}
		r_page = page;
		r_index = uint32_t((addr - start) / sizeof(T));
		return true;
	}

	_FORCE_INLINE_ void _set_in_use(const T *p_mem, bool p_in_use) {
		uint32_t page = 0;
		uint32_t index = 0;
		if (_locate(p_mem, page, index)) {
			if (p_in_use) {
				in_use_bits[page][index / 64] |= uint64_t(1) << (index % 64);
			} else {
				in_use_bits[page][index / 64] &= ~(uint64_t(1) << (index % 64));
			}
		}
	}

	// Claims p_mem back from its holder: false when it is not handed out.
	bool _release_check(const T *p_mem) {
		uint32_t page = 0;
		uint32_t index = 0;
		if (!_locate(p_mem, page, index)) {
			return false;
		}
		uint64_t &word = in_use_bits[page][index / 64];
		const uint64_t bit = uint64_t(1) << (index % 64);
		if (!(word & bit)) {
			return false;
		}
		word &= ~bit;
		return true;
	}
#endif

public:
	template <typename... Args>
	T *alloc(Args &&...p_args) {
		spin_lock.lock();
		if (unlikely(allocs_available == 0)) {
			if (!_add_page()) {
				spin_lock.unlock();
				CRASH_NOW_MSG("Out of memory.");
			}
		}
		allocs_available--;
		T *alloc = available_pool[allocs_available >> page_shift][allocs_available & page_mask];
#ifdef DEBUG_ENABLED
		_set_in_use(alloc, true);
#endif
		spin_lock.unlock();
		memnew_placement(alloc, T(std::forward<Args>(p_args)...));
		return alloc;
	}

	void free(T *p_mem) {
		spin_lock.lock();
#ifdef DEBUG_ENABLED
		const bool handed_out = _release_check(p_mem);
#else
		// Without tracking, only a free with every record already back is caught.
		const bool handed_out = uint64_t(allocs_available) < uint64_t(pages_allocated) * page_size;
#endif
		spin_lock.unlock();
		ERR_FAIL_COND_MSG(!handed_out, "Freeing a record that is not in use in this PagedAllocator (already freed, or foreign).");
		p_mem->~T();
		spin_lock.lock();
		if (unlikely(uint64_t(allocs_available) >= uint64_t(pages_allocated) * page_size)) {
			// Raced with another bad free: pushing would overrun the stack.
			spin_lock.unlock();
			ERR_FAIL_MSG("Freeing more records than were allocated from this PagedAllocator.");
		}
		available_pool[allocs_available >> page_shift][allocs_available & page_mask] = p_mem;
		allocs_available++;
		spin_lock.unlock();
	}

	// Same as alloc() and free(), spelled as the hash maps' node allocators expect.
	template <typename... Args>
	_FORCE_INLINE_ T *new_allocation(Args &&...p_args) { return alloc(std::forward<Args>(p_args)...); }
	_FORCE_INLINE_ void delete_allocation(T *p_mem) { free(p_mem); }

	// Checks the free stack: no deeper than the records of all pages, every
	// entry a record of one of our pages and (in debug builds, which track
	// records) every entry a record not handed out, so no record is free
	// twice. Reports the first broken invariant and returns false.
	// O(records): for tests and debug checks.
	bool _validate() {
		spin_lock.lock();
		const bool valid = _validate_locked();
		spin_lock.unlock();
		return valid;
	}

	void configure(uint32_t p_page_size) {
		spin_lock.lock();
		if (unlikely(page_pool != nullptr)) {
			spin_lock.unlock();
			ERR_FAIL_COND(page_pool != nullptr);
		}
		if (unlikely(p_page_size == 0)) {
			spin_lock.unlock();
			ERR_FAIL_COND(p_page_size == 0);
		}
		page_size = next_power_of_2(p_page_size);
		if (page_size == 0) {
			page_size = uint32_t(1) << 31; // Above 2^31 there is no 32-bit power of two.
		}
		page_mask = page_size - 1;
		page_shift = nearest_shift(page_mask);
		spin_lock.unlock();
	}

	_FORCE_INLINE_ uint32_t get_page_size() const { return page_size; }
	_FORCE_INLINE_ uint32_t get_page_mask() const { return page_mask; }
	_FORCE_INLINE_ uint32_t get_page_shift() const { return page_shift; }
	_FORCE_INLINE_ uint32_t get_pages_allocated() const { return pages_allocated; }

	PagedAllocator(uint32_t p_page_size = 4096) { configure(p_page_size); }
	PagedAllocator(const PagedAllocator &) = delete;
	PagedAllocator &operator=(const PagedAllocator &) = delete;

	~PagedAllocator() {
		spin_lock.lock();
		if (uint64_t(allocs_available) < uint64_t(pages_allocated) * page_size) {
			spin_lock.unlock();
			if (report_leaks_at_exit) {
				static const char prefix[] = "Pages in use exist at exit in PagedAllocator: ";
				const char *type_name = typeid(T).name();
				const size_t len = sizeof(prefix) + strlen(type_name);
				char *text = static_cast<char *>(Memory::alloc_static(len, false));
				if (text) {
					snprintf(text, len, "%s%s", prefix, type_name);
					ERR_PRINT(text);
					Memory::free_static(text, false);
				} else {
					ERR_PRINT(prefix);
				}
			}
			return; // Records in use keep their pages until the process ends.
		}
		for (uint32_t i = 0; i < pages_allocated; i++) {
			Memory::free_static(page_pool[i], false);
			Memory::free_static(available_pool[i], false);
#ifdef DEBUG_ENABLED
			Memory::free_static(in_use_bits[i], false);
#endif
		}
		if (page_pool) {
			Memory::free_static(page_pool, false);
			Memory::free_static(available_pool, false);
#ifdef DEBUG_ENABLED
			Memory::free_static(in_use_bits, false);
			Memory::free_static(pages_by_address, false);
#endif
		}
		page_pool = nullptr;
		available_pool = nullptr;
		pages_allocated = 0;
		allocs_available = 0;
		spin_lock.unlock();
	}
};
