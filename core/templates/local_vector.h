#pragma once

// Plain growable array owned by one object: no reference count, no
// copy-on-write, copies copy every element. Elements are relocated bytewise
// when the block grows; the block never shrinks until destruction or reset().

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/sort_array.h"
#include "core/templates/verbose_hook.h"

#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>

template <typename T, typename U = uint32_t, bool tight = false>
class LocalVector {
	static_assert(std::is_unsigned_v<U>, "LocalVector counts are unsigned.");

	U count = 0;
	U capacity = 0;
	T *data = nullptr;

	// Growth to hold at least p_size elements (callers check capacity first).
	void _grow(U p_size) {
		if constexpr (tight) {
			capacity = p_size;
		} else {
			// 64-bit so growth near the top of the range clamps instead of wrapping.
			uint64_t grown = uint64_t(capacity) + ((uint64_t(capacity) + 1) >> 1);
			grown = MAX(grown, MAX(uint64_t(p_size), uint64_t(2)));
			capacity = U(MIN(grown, uint64_t(std::numeric_limits<U>::max())));
		}
		data = static_cast<T *>(Memory::realloc_static(data, uint64_t(capacity) * sizeof(T), false));
		CRASH_COND_MSG(!data, "Out of memory");
	}

	// count + 1 without wrapping past the size type.
	_FORCE_INLINE_ U _count_plus_one() const {
		CRASH_COND_MSG(count == std::numeric_limits<U>::max(), "Out of memory");
		return count + 1;
	}

public:
	_FORCE_INLINE_ T *ptr() { return data; }
	_FORCE_INLINE_ const T *ptr() const { return data; }
	_FORCE_INLINE_ U size() const { return count; }
	_FORCE_INLINE_ bool is_empty() const { return count == 0; }
	_FORCE_INLINE_ U get_capacity() const { return capacity; }

	void reserve(U p_size) {
		if (p_size > capacity) {
			_grow(p_size);
		} else if (p_size < count && is_print_verbose_enabled()) {
			WARN_PRINT("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		}
	}

	void resize(U p_size) {
		if (p_size < count) {
			if constexpr (!std::is_trivially_destructible_v<T>) {
				for (U i = p_size; i < count; i++) {
					data[i].~T();
				}
			}
			count = p_size;
		} else if (p_size > count) {
			if (unlikely(p_size > capacity)) {
				_grow(p_size);
			}
			if constexpr (!std::is_trivially_default_constructible_v<T>) {
				for (U i = count; i < p_size; i++) {
					memnew_placement(&data[i], T);
				}
			}
			count = p_size;
		}
	}

	_FORCE_INLINE_ void clear() { resize(0); }

	// Destroys the elements and releases the block.
	void reset() {
		clear();
		if (data) {
			Memory::free_static(data, false);
			data = nullptr;
			capacity = 0;
		}
	}

	void push_back(T p_elem) {
		// Taken by value: appending one of our own elements stays valid when
		// the block moves.
		if (unlikely(count == capacity)) {
			_grow(_count_plus_one());
		}
		memnew_placement(&data[count], T(std::move(p_elem)));
		count++;
	}

	void insert(U p_pos, T p_val) {
		ERR_FAIL_UNSIGNED_INDEX(p_pos, count + 1);
		if (p_pos == count) {
			push_back(std::move(p_val));
			return;
		}
		resize(_count_plus_one());
		for (U i = count - 1; i > p_pos; i--) {
			data[i] = std::move(data[i - 1]);
		}
		data[p_pos] = std::move(p_val);
	}

	void remove_at(U p_index) {
		ERR_FAIL_UNSIGNED_INDEX(p_index, count);
		count--;
		for (U i = p_index; i < count; i++) {
			data[i] = std::move(data[i + 1]);
		}
		if constexpr (!std::is_trivially_destructible_v<T>) {
			data[count].~T();
		}
	}

	// Removes by moving the last element into the hole; order is not kept.
	void remove_at_unordered(U p_index) {
		ERR_FAIL_UNSIGNED_INDEX(p_index, count);
		count--;
		if (count > p_index) {
			data[p_index] = std::move(data[count]);
		}
		if constexpr (!std::is_trivially_destructible_v<T>) {
			data[count].~T();
		}
	}

	int64_t find(const T &p_val, U p_from = 0) const {
		for (U i = p_from; i < count; i++) {
			if (data[i] == p_val) {
				return int64_t(i);
			}
		}
		return -1;
	}

	_FORCE_INLINE_ bool has(const T &p_val) const { return find(p_val) != -1; }

	void erase(const T &p_val) {
		const int64_t idx = find(p_val);
		if (idx >= 0) {
			remove_at(U(idx));
		}
	}

	bool erase_unordered(const T &p_val) {
		const int64_t idx = find(p_val);
		if (idx >= 0) {
			remove_at_unordered(U(idx));
			return true;
		}
		return false;
	}

	template <typename C, bool Validate = false, typename... Args>
	void sort_custom(Args &&...args) {
		if (count < 2) {
			return;
		}
		SortArray<T, C, Validate> sorter{ C(std::forward<Args>(args)...) };
		sorter.sort(data, int64_t(count));
	}

	void sort() { sort_custom<Comparator<T>>(); }

	_FORCE_INLINE_ const T &operator[](U p_index) const {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return data[p_index];
	}

	_FORCE_INLINE_ T &operator[](U p_index) {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return data[p_index];
	}

	_FORCE_INLINE_ T *begin() { return data; }
	_FORCE_INLINE_ T *end() { return data + count; }
	_FORCE_INLINE_ const T *begin() const { return data; }
	_FORCE_INLINE_ const T *end() const { return data + count; }

	void operator=(const LocalVector &p_from) {
		if (this == &p_from) {
			return;
		}
		resize(p_from.size());
		for (U i = 0; i < p_from.count; i++) {
			data[i] = p_from.data[i];
		}
	}

	void operator=(LocalVector &&p_from) {
		if (this == &p_from) {
			return;
		}
		reset();
		data = p_from.data;
		count = p_from.count;
		capacity = p_from.capacity;
		p_from.data = nullptr;
		p_from.count = 0;
		p_from.capacity = 0;
	}

	LocalVector() {}
	LocalVector(std::initializer_list<T> p_init) {
		reserve(U(p_init.size()));
		for (const T &element : p_init) {
			push_back(element);
		}
	}
	LocalVector(const LocalVector &p_from) {
		resize(p_from.size());
		for (U i = 0; i < p_from.count; i++) {
			data[i] = p_from.data[i];
		}
	}
	LocalVector(LocalVector &&p_from) {
		data = p_from.data;
		count = p_from.count;
		capacity = p_from.capacity;
		p_from.data = nullptr;
		p_from.count = 0;
		p_from.capacity = 0;
	}

	~LocalVector() { reset(); }
};

// Grows to exactly the count asked for: for arrays whose final size is known.
template <typename T, typename U = uint32_t>
using TightLocalVector = LocalVector<T, U, true>;
