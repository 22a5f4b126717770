#pragma once

// In-place introsort: median-of-three quicksort down to ranges of 16, heap sort
// once the depth limit is spent, then one insertion sort over the whole range.
// Not stable; allocates nothing; the pivot is used in place, never copied
// (numbers and pointers under their own "<" aside, see VALUE_LESS).
//
// The scans are always bounded by the range, so even a comparator that breaks
// the strict-weak-ordering contract cannot make the sort read or write outside
// it. With p_validate on, such a comparator is also reported.

#include "core/error/error_macros.h"
#include "core/typedefs.h"

#include <cstdint>
#include <type_traits>

#define SORT_ARRAY_ERR_BAD_COMPARE(m_cond)                                                                                                                              \
	if (unlikely(m_cond)) {                                                                                                                                              \
		if constexpr (p_validate) {                                                                                                                                      \
			err_print_error(FUNCTION_STR, __FILE__, __LINE__, "bad comparison function; sorting will be broken");                                                     \
		}                                                                                                                                                                \
		break;                                                                                                                                                           \
	}

template <typename T, typename C = Comparator<T>, bool p_validate = false>
class SortArray {
	static constexpr int64_t INTROSORT_THRESHOLD = 16;

	// Numbers and pointers under their own "<". That comparison reads values
	// only, so a copy of the pivot compares exactly as the pivot does, and it
	// is never true for a value against itself, which is all it takes for the
	// partition scans to stop inside the range on their own (each side of the
	// range holds an element the scan stops at). The comparisons made, and
	// so the result, are exactly those of the general code.
	static constexpr bool VALUE_LESS = !p_validate && std::is_same_v<C, Comparator<T>> && (std::is_arithmetic_v<T> || std::is_pointer_v<T>);
	// Integers and pointers also never hold two equal values that can be told
	// apart (floats can: -0.0 and 0.0, and NaN is unordered), so any correct
	// sort gives the same array. They take a cheaper partition, with the
	// median moved to the front out of the scanned range, and an insertion
	// sort without the bound that only a broken order could reach.
	static constexpr bool EQUAL_MEANS_SAME = VALUE_LESS && !std::is_floating_point_v<T>;

public:
	C compare;

	inline int64_t median_of_3_index(int64_t p_a, int64_t p_b, int64_t p_c, const T *p_array) const {
		const T &a = p_array[p_a];
		const T &b = p_array[p_b];
		const T &c = p_array[p_c];
		if (compare(a, b)) {
			if (compare(b, c)) {
				return p_b;
			} else if (compare(a, c)) {
				return p_c;
			}
			return p_a;
		} else if (compare(a, c)) {
			return p_a;
		} else if (compare(b, c)) {
			return p_c;
		}
		return p_b;
	}

	inline int64_t bitlog(int64_t p_n) const {
		int64_t k = 0;
		while (p_n != 1) {
			p_n >>= 1;
			++k;
		}
		return k;
	}

	// Heap: children of k are 2k+1 and 2k+2, positions relative to p_first.

	inline void push_heap(int64_t p_first, int64_t p_hole_idx, int64_t p_top_index, T p_value, T *p_array) {
		int64_t parent = (p_hole_idx - 1) / 2;
		while (p_hole_idx > p_top_index && compare(p_array[p_first + parent], p_value)) {
			p_array[p_first + p_hole_idx] = p_array[p_first + parent];
			p_hole_idx = parent;
			parent = (p_hole_idx - 1) / 2;
		}
		p_array[p_first + p_hole_idx] = p_value;
	}

	inline void pop_heap(int64_t p_first, int64_t p_last, int64_t p_result, T p_value, T *p_array) {
		p_array[p_result] = p_array[p_first];
		adjust_heap(p_first, 0, p_last - p_first, p_value, p_array);
	}

	inline void pop_heap(int64_t p_first, int64_t p_last, T *p_array) {
		pop_heap(p_first, p_last - 1, p_last - 1, p_array[p_last - 1], p_array);
	}

	// Bottom-up repair: the hole descends along the children that come later in
	// the order to a leaf, then the value sifts up from there.
	inline void adjust_heap(int64_t p_first, int64_t p_hole_idx, int64_t p_len, T p_value, T *p_array) {
		const int64_t top_index = p_hole_idx;
		int64_t second_child = 2 * p_hole_idx + 2;
		while (second_child < p_len) {
			if (compare(p_array[p_first + second_child], p_array[p_first + (second_child - 1)])) {
				second_child--;
			}
			p_array[p_first + p_hole_idx] = p_array[p_first + second_child];
			p_hole_idx = second_child;
			second_child = 2 * (second_child + 1);
		}
		if (second_child == p_len) {
			p_array[p_first + p_hole_idx] = p_array[p_first + (second_child - 1)];
			p_hole_idx = second_child - 1;
		}
		push_heap(p_first, p_hole_idx, top_index, p_value, p_array);
	}

	inline void make_heap(int64_t p_first, int64_t p_last, T *p_array) {
		if (p_last - p_first < 2) {
			return;
		}
		const int64_t len = p_last - p_first;
		int64_t parent = (len - 2) / 2;
		while (true) {
			adjust_heap(p_first, parent, len, p_array[p_first + parent], p_array);
			if (parent == 0) {
				return;
			}
			parent--;
		}
	}

	inline void sort_heap(int64_t p_first, int64_t p_last, T *p_array) {
		while (p_last - p_first > 1) {
			p_last--;
			T value = p_array[p_last];
			p_array[p_last] = p_array[p_first];
			adjust_heap(p_first, 0, p_last - p_first, value, p_array);
		}
	}

	inline void partial_sort(int64_t p_first, int64_t p_last, int64_t p_middle, T *p_array) {
		make_heap(p_first, p_middle, p_array);
		for (int64_t i = p_middle; i < p_last; i++) {
			if (compare(p_array[i], p_array[p_first])) {
				pop_heap(p_first, p_middle, i, p_array[i], p_array);
			}
		}
		sort_heap(p_first, p_middle, p_array);
	}

	// Hoare partition around the element at p_pivot, referenced in place: when a
	// swap moves it, the reference follows it. The scans still stop at index
	// p_pivot itself.
	inline int64_t partitioner(int64_t p_first, int64_t p_last, int64_t p_pivot, T *p_array) {
		if constexpr (VALUE_LESS) {
			// The loop below over a copy of the pivot, without bounds (see
			// VALUE_LESS). Also serves the moved-median form, where the pivot
			// sits just before the range.
			const T pivot = p_array[p_pivot];
			T *first = p_array + p_first;
			T *last = p_array + p_last;
			while (true) {
				while (compare(*first, pivot)) {
					first++;
				}
				last--;
				while (compare(pivot, *last)) {
					last--;
				}
				if (!(first < last)) {
					return first - p_array;
				}
				SWAP(*first, *last);
				first++;
			}
		}
		const int64_t unmodified_first = p_first;
		const int64_t unmodified_last = p_last;
		const T *pivot_element_location = &p_array[p_pivot];

		while (true) {
			if constexpr (p_validate) {
				while (p_first != p_pivot && compare(p_array[p_first], *pivot_element_location)) {
					SORT_ARRAY_ERR_BAD_COMPARE(p_first == unmodified_last - 1)
					p_first++;
				}
				p_last--;
				while (p_last != p_pivot && compare(*pivot_element_location, p_array[p_last])) {
					SORT_ARRAY_ERR_BAD_COMPARE(p_last == unmodified_first)
					p_last--;
				}
			} else {
				// With a consistent comparator the scans stop at the pivot (or at
				// an element already swapped past it) on their own, so the stops
				// at p_pivot change nothing; only the range bounds are kept, as a
				// guard against broken comparators.
				const T &pivot = *pivot_element_location;
				while (compare(p_array[p_first], pivot) && p_first != unmodified_last - 1) {
					p_first++;
				}
				p_last--;
				while (compare(pivot, p_array[p_last]) && p_last != unmodified_first) {
					p_last--;
				}
			}

			if (!(p_first < p_last)) {
				return p_first;
			}

			if (pivot_element_location == &p_array[p_first]) {
				pivot_element_location = &p_array[p_last];
			} else if (pivot_element_location == &p_array[p_last]) {
				pivot_element_location = &p_array[p_first];
			}
			SWAP(p_array[p_first], p_array[p_last]);
			p_first++;
		}
	}

	inline void introsort(int64_t p_first, int64_t p_last, T *p_array, int64_t p_max_depth) {
		while (p_last - p_first > INTROSORT_THRESHOLD) {
			if (p_max_depth == 0) {
				make_heap(p_first, p_last, p_array);
				sort_heap(p_first, p_last, p_array);
				return;
			}
			p_max_depth--;
			int64_t cut;
			if constexpr (EQUAL_MEANS_SAME) {
				// The median of three goes to the front and the rest is
				// partitioned around it: the other two samples bound both scans,
				// and the front keeps a least element of the range in the
				// leftmost part, as the final unguarded insertion needs.
				const int64_t median = median_of_3_index(p_first + 1, p_first + ((p_last - p_first) >> 1), p_last - 1, p_array);
				SWAP(p_array[p_first], p_array[median]);
				cut = partitioner(p_first + 1, p_last, p_first, p_array);
			} else {
				cut = partitioner(
						p_first,
						p_last,
						median_of_3_index(p_first, p_first + ((p_last - p_first) >> 1), p_last - 1, p_array),
						p_array);
			}
			introsort(cut, p_last, p_array, p_max_depth);
			p_last = cut;
		}
	}

	// p_first bounds the scan so a broken comparator cannot walk below the
	// range; with a sound comparator the sentinel below stops it first.
	inline void unguarded_linear_insert(int64_t p_last, T p_value, T *p_array, int64_t p_first = 0) {
		int64_t next = p_last - 1;
		while (compare(p_value, p_array[next])) {
			if constexpr (!EQUAL_MEANS_SAME) {
				SORT_ARRAY_ERR_BAD_COMPARE(next == p_first)
			}
			p_array[p_last] = p_array[next];
			p_last = next;
			next--;
		}
		p_array[p_last] = p_value;
	}

	inline void linear_insert(int64_t p_first, int64_t p_last, T *p_array) {
		T val = p_array[p_last];
		if (compare(val, p_array[p_first])) {
			for (int64_t i = p_last; i > p_first; i--) {
				p_array[i] = p_array[i - 1];
			}
			p_array[p_first] = val;
		} else {
			unguarded_linear_insert(p_last, val, p_array, p_first);
		}
	}

	inline void insertion_sort(int64_t p_first, int64_t p_last, T *p_array) {
		if (p_first == p_last) {
			return;
		}
		for (int64_t i = p_first + 1; i != p_last; i++) {
			linear_insert(p_first, i, p_array);
		}
	}

	inline void unguarded_insertion_sort(int64_t p_first, int64_t p_last, T *p_array, int64_t p_range_first) {
		for (int64_t i = p_first; i != p_last; i++) {
			unguarded_linear_insert(i, p_array[i], p_array, p_range_first);
		}
	}

	inline void final_insertion_sort(int64_t p_first, int64_t p_last, T *p_array) {
		if (p_last - p_first > INTROSORT_THRESHOLD) {
			insertion_sort(p_first, p_first + INTROSORT_THRESHOLD, p_array);
			unguarded_insertion_sort(p_first + INTROSORT_THRESHOLD, p_last, p_array, p_first);
		} else {
			insertion_sort(p_first, p_last, p_array);
		}
	}

	inline void sort_range(int64_t p_first, int64_t p_last, T *p_array) {
		if (p_last - p_first < 2) {
			return;
		}
		introsort(p_first, p_last, p_array, bitlog(p_last - p_first) * 2);
		final_insertion_sort(p_first, p_last, p_array);
	}

	inline void sort(T *p_array, int64_t p_len) {
		sort_range(0, p_len, p_array);
	}
};

#undef SORT_ARRAY_ERR_BAD_COMPARE
