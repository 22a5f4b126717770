#pragma once

// Copy-on-write array storage: one heap block (header + elements) shared by
// every copy until one of them writes. The object itself is a single pointer
// to the first element, null while empty.
//
// Elements must tolerate being relocated as raw bytes: growing reallocates the
// block and insert/remove shift elements with memmove.

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/verbose_hook.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <type_traits>

template <typename T>
class CowData {
public:
	typedef int64_t Size;
	typedef uint64_t USize;
	static constexpr USize MAX_INT = INT64_MAX;

private:
	// Header words, laid out before the element slots.
	static constexpr size_t REF_COUNT_OFFSET = 0;
	static constexpr size_t CAPACITY_OFFSET = REF_COUNT_OFFSET + sizeof(std::atomic<USize>);
	static constexpr size_t SIZE_OFFSET = CAPACITY_OFFSET + sizeof(USize);
	static constexpr size_t HEADER_SIZE = SIZE_OFFSET + sizeof(Size);
	static constexpr size_t ELEMENT_ALIGN = alignof(T) > alignof(std::max_align_t) ? alignof(T) : alignof(std::max_align_t);
	static constexpr size_t DATA_OFFSET = (HEADER_SIZE + ELEMENT_ALIGN - 1) / ELEMENT_ALIGN * ELEMENT_ALIGN;

	static_assert(std::atomic<USize>::is_always_lock_free, "The reference count must be lock-free.");

	mutable T *_ptr = nullptr;

	_FORCE_INLINE_ uint8_t *_block() const { return reinterpret_cast<uint8_t *>(_ptr) - DATA_OFFSET; }
	_FORCE_INLINE_ std::atomic<USize> *_get_refcount() const { return reinterpret_cast<std::atomic<USize> *>(_block() + REF_COUNT_OFFSET); }
	_FORCE_INLINE_ USize *_get_capacity() const { return reinterpret_cast<USize *>(_block() + CAPACITY_OFFSET); }
	_FORCE_INLINE_ Size *_get_size() const { return reinterpret_cast<Size *>(_block() + SIZE_OFFSET); }

	_FORCE_INLINE_ USize _capacity() const { return _ptr ? *_get_capacity() : 0; }

	// max(cap + ceil(cap / 2), need, 2): amortised O(1) appends.
	static _FORCE_INLINE_ USize _grow_capacity(USize p_capacity, USize p_need) {
		USize grown = p_capacity + (p_capacity + 1) / 2;
		if (grown < p_need) {
			grown = p_need;
		}
		return grown < 2 ? 2 : grown;
	}

	// Capacity after the size drops to p_size: only shrinks once the size is
	// below a quarter of the capacity, so oscillating sizes don't thrash.
	static _FORCE_INLINE_ USize _shrunk_capacity(USize p_capacity, USize p_size) {
		const USize candidate = p_size + (p_size + 1) / 2;
		if (p_size < p_capacity / 4 && candidate < p_capacity) {
			return candidate;
		}
		return p_capacity;
	}

	// Byte size of a block with p_capacity slots, or 0 when it cannot be
	// represented (treated as an allocation failure, never wrapped).
	static _FORCE_INLINE_ size_t _block_bytes(USize p_capacity) {
		if (p_capacity > (SIZE_MAX - DATA_OFFSET) / sizeof(T)) {
			return 0;
		}
		return DATA_OFFSET + size_t(p_capacity) * sizeof(T);
	}

	static void _destroy_range(T *p_elems, Size p_from, Size p_to) {
		if constexpr (!std::is_trivially_destructible_v<T>) {
			for (Size i = p_from; i < p_to; i++) {
				p_elems[i].~T();
			}
		}
	}

	static void _copy_range(T *p_dst, const T *p_src, Size p_count) {
		if (p_count <= 0) {
			return;
		}
		if constexpr (std::is_trivially_copyable_v<T>) {
			memcpy((void *)p_dst, (const void *)p_src, size_t(p_count) * sizeof(T));
		} else {
			for (Size i = 0; i < p_count; i++) {
				memnew_placement(&p_dst[i], T(p_src[i]));
			}
		}
	}

	static void _construct_range(T *p_elems, Size p_from, Size p_to, bool p_initialize) {
		if (p_from >= p_to) {
			return;
		}
		if constexpr (std::is_trivially_default_constructible_v<T>) {
			if (p_initialize) {
				memset((void *)(p_elems + p_from), 0, size_t(p_to - p_from) * sizeof(T));
			}
		} else {
			for (Size i = p_from; i < p_to; i++) {
				memnew_placement(&p_elems[i], T);
			}
		}
	}

	Error _alloc_exact(USize p_capacity) {
		const size_t bytes = _block_bytes(p_capacity);
		uint8_t *mem_new = bytes ? static_cast<uint8_t *>(Memory::alloc_static(bytes, false)) : nullptr;
		ERR_FAIL_NULL_V(mem_new, ERR_OUT_OF_MEMORY);
		new (mem_new + REF_COUNT_OFFSET) std::atomic<USize>(1);
		*reinterpret_cast<USize *>(mem_new + CAPACITY_OFFSET) = p_capacity;
		*reinterpret_cast<Size *>(mem_new + SIZE_OFFSET) = 0;
		_ptr = reinterpret_cast<T *>(mem_new + DATA_OFFSET);
		return OK;
	}

	// Unique blocks only.
	Error _realloc_exact(USize p_capacity) {
		const size_t bytes = _block_bytes(p_capacity);
		uint8_t *mem_new = bytes ? static_cast<uint8_t *>(Memory::realloc_static(_block(), bytes, false)) : nullptr;
		ERR_FAIL_NULL_V(mem_new, ERR_OUT_OF_MEMORY);
		_ptr = reinterpret_cast<T *>(mem_new + DATA_OFFSET);
		*_get_capacity() = p_capacity;
		return OK;
	}

	// Releases a block that nobody references any more.
	static void _free_block(T *p_ptr) {
		uint8_t *block = reinterpret_cast<uint8_t *>(p_ptr) - DATA_OFFSET;
		const Size count = *reinterpret_cast<Size *>(block + SIZE_OFFSET);
		_destroy_range(p_ptr, 0, count);
		Memory::free_static(block, false);
	}

	static void _unref_ptr(T *p_ptr) {
		if (p_ptr == nullptr) {
			return;
		}
		std::atomic<USize> *rc = reinterpret_cast<std::atomic<USize> *>(reinterpret_cast<uint8_t *>(p_ptr) - DATA_OFFSET + REF_COUNT_OFFSET);
		const USize previous = rc->fetch_sub(1, std::memory_order_acq_rel);
		// A block with no holder left was freed already: releasing it again
		// would free it twice.
		DEV_ASSERT(previous != 0);
		if (previous == 1) {
			_free_block(p_ptr);
		}
	}

	void _unref() {
		T *old = _ptr;
		_ptr = nullptr;
		_unref_ptr(old);
	}

	void _ref(const CowData &p_from) {
		if (_ptr == p_from._ptr) {
			return;
		}
		_unref();
		T *other = p_from._ptr;
		if (other == nullptr) {
			return;
		}
		std::atomic<USize> *rc = reinterpret_cast<std::atomic<USize> *>(reinterpret_cast<uint8_t *>(other) - DATA_OFFSET + REF_COUNT_OFFSET);
		USize count = rc->load(std::memory_order_acquire);
		while (true) {
			// A count of 0 means another holder is releasing the block right now.
			if (count == 0 || count + 1 == 0) {
				return;
			}
			if (rc->compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
				break;
			}
		}
		_ptr = other;
	}

	// Private copy of the block with p_gap unset slots after the first p_front
	// elements, followed by the last p_back elements.
	Error _copy_with_gap(USize p_capacity, Size p_front, Size p_gap, Size p_back) {
		T *old = _ptr;
		const Size old_size = old ? *_get_size() : 0;
		_ptr = nullptr;
		if (_alloc_exact(p_capacity) != OK) {
			_ptr = old;
			return ERR_OUT_OF_MEMORY;
		}
		if (old) {
			_copy_range(_ptr, old, p_front);
			_copy_range(_ptr + p_front + p_gap, old + (old_size - p_back), p_back);
		}
		*_get_size() = p_front + p_gap + p_back;
		_unref_ptr(old);
		return OK;
	}

	Error _copy_on_write() {
		if (_ptr == nullptr || _get_refcount()->load(std::memory_order_relaxed) == 1) {
			return OK;
		}
		return _copy_with_gap(*_get_capacity(), *_get_size(), 0, 0);
	}

	_FORCE_INLINE_ bool _is_shared() const { return _get_refcount()->load(std::memory_order_relaxed) != 1; }

	// Makes room for one more element at the end: the gap slot is left unset.
	Error _prepare_append() {
		if (_ptr == nullptr) {
			Error err = _alloc_exact(2);
			if (err == OK) {
				*_get_size() = 1;
			}
			return err;
		}
		const Size size = *_get_size();
		const USize cap = *_get_capacity();
		if (!_is_shared()) {
			if (cap < USize(size) + 1) {
				Error err = _realloc_exact(_grow_capacity(cap, 2));
				if (err != OK) {
					return err;
				}
			}
			*_get_size() = size + 1;
			return OK;
		}
		const USize new_cap = cap < USize(size) + 1 ? _grow_capacity(cap, USize(size) + 1) : cap;
		return _copy_with_gap(new_cap, size, 1, 0);
	}

	Error _prepare_insert(Size p_pos) {
		const Size size = this->size();
		const Size new_size = size + 1;
		if (_ptr == nullptr) {
			Error err = _alloc_exact(2);
			if (err == OK) {
				*_get_size() = 1;
			}
			return err;
		}
		const USize cap = *_get_capacity();
		if (!_is_shared()) {
			if (cap < USize(new_size)) {
				Error err = _realloc_exact(_grow_capacity(cap, 2));
				if (err != OK) {
					return err;
				}
			}
			memmove((void *)(_ptr + p_pos + 1), (const void *)(_ptr + p_pos), size_t(size - p_pos) * sizeof(T));
			*_get_size() = new_size;
			return OK;
		}
		const USize new_cap = cap < USize(new_size) ? _grow_capacity(cap, USize(new_size)) : cap;
		return _copy_with_gap(new_cap, p_pos, 1, size - p_pos);
	}

public:
	_FORCE_INLINE_ Size size() const { return _ptr ? *_get_size() : 0; }
	_FORCE_INLINE_ USize capacity() const { return _capacity(); }
	_FORCE_INLINE_ bool is_empty() const { return _ptr == nullptr || *_get_size() == 0; }
	// Holders of this block, 0 when empty (tests and diagnostics).
	_FORCE_INLINE_ USize refcount() const { return _ptr ? _get_refcount()->load(std::memory_order_relaxed) : 0; }

	// Checks the block header: a live block has at least one holder and no
	// more elements than slots. Reports the first broken one and returns false.
	bool _validate() const {
		if (_ptr == nullptr) {
			return true;
		}
		ERR_FAIL_COND_V_MSG(_get_refcount()->load(std::memory_order_acquire) == 0, false, "CowData block is held with a reference count of 0.");
		ERR_FAIL_COND_V_MSG(*_get_size() < 0, false, "CowData size is negative.");
		ERR_FAIL_COND_V_MSG(USize(*_get_size()) > *_get_capacity(), false, "CowData holds more elements than its capacity.");
		return true;
	}

	_FORCE_INLINE_ const T *ptr() const { return _ptr; }

	_FORCE_INLINE_ T *ptrw() {
		CRASH_COND(_copy_on_write());
		return _ptr;
	}

	_FORCE_INLINE_ const T &get(Size p_index) const {
		CRASH_BAD_INDEX(p_index, size());
		return _ptr[p_index];
	}

	void set(Size p_index, const T &p_elem) {
		ERR_FAIL_INDEX(p_index, size());
		T tmp = p_elem; // p_elem may live in this very buffer.
		CRASH_COND(_copy_on_write());
		_ptr[p_index] = std::move(tmp);
	}

	template <bool p_initialize = false>
	Error resize(Size p_size) {
		ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);

		if (_ptr == nullptr) {
			if (p_size == 0) {
				return OK;
			}
			Error err = _alloc_exact(USize(p_size) < 2 ? 2 : USize(p_size));
			if (err != OK) {
				return err;
			}
			_construct_range(_ptr, 0, p_size, p_initialize);
			*_get_size() = p_size;
			return OK;
		}

		const Size cur_size = *_get_size();
		if (p_size == cur_size) {
			return OK;
		}
		if (p_size == 0) {
			_unref();
			return OK;
		}

		const USize cap = *_get_capacity();
		const bool shared = _is_shared();

		if (p_size < cur_size) {
			if (shared) {
				return _copy_with_gap(_shrunk_capacity(cap, USize(p_size)), p_size, 0, 0);
			}
			_destroy_range(_ptr, p_size, cur_size);
			const USize new_cap = _shrunk_capacity(cap, USize(p_size));
			if (new_cap != cap) {
				Error err = _realloc_exact(new_cap);
				CRASH_COND(err);
			}
			*_get_size() = p_size;
			return OK;
		}

		if (!shared) {
			if (cap < USize(p_size)) {
				Error err = _realloc_exact(_grow_capacity(cap, USize(p_size)));
				if (err != OK) {
					return err;
				}
			}
		} else {
			const USize new_cap = cap < USize(p_size) ? _grow_capacity(cap, USize(p_size)) : cap;
			Error err = _copy_with_gap(new_cap, cur_size, 0, 0);
			if (err != OK) {
				return err;
			}
		}
		_construct_range(_ptr, cur_size, p_size, p_initialize);
		*_get_size() = p_size;
		return OK;
	}

	template <bool p_exact = false>
	Error reserve(USize p_min_capacity) {
		if (_ptr == nullptr) {
			if (p_min_capacity == 0) {
				return OK;
			}
			return _alloc_exact(p_exact ? p_min_capacity : (p_min_capacity < 2 ? 2 : p_min_capacity));
		}
		const USize cap = *_get_capacity();
		if (cap < p_min_capacity) {
			const USize new_cap = p_exact ? p_min_capacity : _grow_capacity(cap, p_min_capacity);
			if (_is_shared()) {
				return _copy_with_gap(new_cap, *_get_size(), 0, 0);
			}
			return _realloc_exact(new_cap);
		}
		if (p_min_capacity < USize(*_get_size()) && is_print_verbose_enabled()) {
			WARN_PRINT("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		}
		return OK;
	}

	Error insert(Size p_pos, const T &p_val) {
		T tmp = p_val; // Taken before the buffer moves: p_val may be one of our elements.
		return insert(p_pos, std::move(tmp));
	}

	Error insert(Size p_pos, T &&p_val) {
		const Size new_size = size() + 1;
		ERR_FAIL_INDEX_V(p_pos, new_size, ERR_INVALID_PARAMETER);
		Error err = _prepare_insert(p_pos);
		if (err != OK) {
			return err;
		}
		memnew_placement(&_ptr[p_pos], T(std::move(p_val)));
		return OK;
	}

	// Appends one value; true when it failed (the buffer is then unchanged).
	bool push_back(const T &p_val) {
		T tmp = p_val;
		return push_back(std::move(tmp));
	}

	bool push_back(T &&p_val) {
		if (_prepare_append() != OK) {
			return true;
		}
		memnew_placement(&_ptr[*_get_size() - 1], T(std::move(p_val)));
		return false;
	}

	void remove_at(Size p_index) {
		const Size prev_size = size();
		ERR_FAIL_INDEX(p_index, prev_size);
		if (prev_size == 1) {
			_unref();
			return;
		}
		const Size new_size = prev_size - 1;
		const USize cap = *_get_capacity();
		if (!_is_shared()) {
			_destroy_range(_ptr, p_index, p_index + 1);
			memmove((void *)(_ptr + p_index), (const void *)(_ptr + p_index + 1), size_t(new_size - p_index) * sizeof(T));
			const USize new_cap = _shrunk_capacity(cap, USize(new_size));
			if (new_cap != cap) {
				Error err = _realloc_exact(new_cap);
				CRASH_COND(err);
			}
			*_get_size() = new_size;
			return;
		}
		Error err = _copy_with_gap(_shrunk_capacity(cap, USize(new_size)), p_index, 0, new_size - p_index);
		CRASH_COND(err);
	}

	_FORCE_INLINE_ void clear() { _unref(); }

	_FORCE_INLINE_ void operator=(const CowData<T> &p_from) { _ref(p_from); }
	void operator=(CowData<T> &&p_from) {
		if (this == &p_from) {
			return;
		}
		_unref();
		_ptr = p_from._ptr;
		p_from._ptr = nullptr;
	}

	_FORCE_INLINE_ CowData() {}
	_FORCE_INLINE_ CowData(const CowData<T> &p_from) { _ref(p_from); }
	_FORCE_INLINE_ CowData(CowData<T> &&p_from) {
		_ptr = p_from._ptr;
		p_from._ptr = nullptr;
	}
	CowData(std::initializer_list<T> p_init) {
		if (p_init.size() == 0) {
			return;
		}
		CRASH_COND(_alloc_exact(p_init.size()));
		_copy_range(_ptr, p_init.begin(), Size(p_init.size()));
		*_get_size() = Size(p_init.size());
	}
	_FORCE_INLINE_ ~CowData() { _unref(); }
};
