#pragma once

// The engine's general-purpose array: a value type whose copies share one
// buffer until one of them writes (see CowData). Reads never copy; `write[i]`
// and the other writing operations give the writer a private buffer first.

#include "core/error/error_macros.h"
#include "core/templates/cowdata.h"
#include "core/templates/sort_array.h"

#include <cstring>
#include <initializer_list>
#include <utility>

template <typename T>
class Vector;

// Writable element access, the only indexing that may copy the buffer. It has
// no data and sits at the vector's own address.
template <typename T>
class VectorWriteProxy {
public:
	_FORCE_INLINE_ T &operator[](typename CowData<T>::Size p_index) {
		CRASH_BAD_INDEX(p_index, ((Vector<T> *)(this))->_cowdata.size());
		return ((Vector<T> *)(this))->_cowdata.ptrw()[p_index];
	}
};

template <typename T>
class Vector {
	friend class VectorWriteProxy<T>;

public:
	typedef typename CowData<T>::Size Size;

	[[no_unique_address]] VectorWriteProxy<T> write;

private:
	CowData<T> _cowdata;

public:
	_FORCE_INLINE_ Size size() const { return _cowdata.size(); }
	_FORCE_INLINE_ bool is_empty() const { return _cowdata.is_empty(); }
	// Slots allocated in the buffer, 0 when empty.
	_FORCE_INLINE_ uint64_t capacity() const { return _cowdata.capacity(); }

	_FORCE_INLINE_ const T *ptr() const { return _cowdata.ptr(); }
	_FORCE_INLINE_ T *ptrw() { return _cowdata.ptrw(); }

	_FORCE_INLINE_ const T &get(Size p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ const T &operator[](Size p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ void set(Size p_index, const T &p_elem) { _cowdata.set(p_index, p_elem); }

	_FORCE_INLINE_ Error resize(Size p_size) { return _cowdata.template resize<false>(p_size); }
	_FORCE_INLINE_ Error resize_initialized(Size p_size) { return _cowdata.template resize<true>(p_size); }

	Error reserve(Size p_size) {
		ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
		return _cowdata.template reserve<false>(uint64_t(p_size));
	}

	Error reserve_exact(Size p_size) {
		ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
		return _cowdata.template reserve<true>(uint64_t(p_size));
	}

	_FORCE_INLINE_ void clear() { _cowdata.clear(); }

	// True when it failed (out of memory); the vector is then unchanged.
	_FORCE_INLINE_ bool push_back(const T &p_elem) { return _cowdata.push_back(p_elem); }
	_FORCE_INLINE_ bool push_back(T &&p_elem) { return _cowdata.push_back(std::move(p_elem)); }

	_FORCE_INLINE_ Error insert(Size p_pos, const T &p_val) { return _cowdata.insert(p_pos, p_val); }
	_FORCE_INLINE_ Error insert(Size p_pos, T &&p_val) { return _cowdata.insert(p_pos, std::move(p_val)); }

	_FORCE_INLINE_ void remove_at(Size p_index) { _cowdata.remove_at(p_index); }

	bool erase(const T &p_val) {
		const Size idx = find(p_val);
		if (idx < 0) {
			return false;
		}
		remove_at(idx);
		return true;
	}

	// Taken by value: appending a vector to itself reads the old contents.
	void append_array(Vector<T> p_other) {
		const Size n = p_other.size();
		if (n == 0) {
			return;
		}
		const Size s = size();
		if (resize(s + n) != OK) {
			return;
		}
		T *w = ptrw();
		for (Size i = 0; i < n; i++) {
			w[s + i] = p_other[i];
		}
	}

	void fill(const T &p_elem) {
		if (is_empty()) {
			return;
		}
		T value = p_elem; // May be one of our own elements.
		T *w = ptrw();
		const Size n = size();
		for (Size i = 0; i < n; i++) {
			w[i] = value;
		}
	}

	void reverse() {
		if (is_empty()) {
			return;
		}
		T *w = ptrw();
		const Size n = size();
		for (Size i = 0; i < n / 2; i++) {
			SWAP(w[i], w[n - 1 - i]);
		}
	}

	template <typename Comparator, bool Validate = false, typename... Args>
	void sort_custom(Args &&...args) {
		if (is_empty()) {
			return;
		}
		T *data = ptrw();
		const Size len = size();
		if (len < 2) {
			return;
		}
		SortArray<T, Comparator, Validate> sorter{ Comparator(std::forward<Args>(args)...) };
		sorter.sort(data, len);
	}

	void sort() { sort_custom<::Comparator<T>>(); }

	Size find(const T &p_val, Size p_from = 0) const {
		const Size n = size();
		if (p_from < 0) {
			p_from += n;
			if (p_from < 0) {
				return -1;
			}
		}
		const T *r = ptr();
		for (Size i = p_from; i < n; i++) {
			if (r[i] == p_val) {
				return i;
			}
		}
		return -1;
	}

	Size rfind(const T &p_val, Size p_from = -1) const {
		const Size n = size();
		if (p_from < 0) {
			p_from += n;
		}
		if (p_from < 0 || p_from >= n) {
			return -1;
		}
		const T *r = ptr();
		for (Size i = p_from; i >= 0; i--) {
			if (r[i] == p_val) {
				return i;
			}
		}
		return -1;
	}

	Size count(const T &p_val) const {
		const Size n = size();
		const T *r = ptr();
		Size amount = 0;
		for (Size i = 0; i < n; i++) {
			if (r[i] == p_val) {
				amount++;
			}
		}
		return amount;
	}

	_FORCE_INLINE_ bool has(const T &p_val) const { return find(p_val) != -1; }

	// Insertion index in a sorted vector: the first possible position with
	// p_before set, the last one otherwise.
	template <typename C = ::Comparator<T>>
	Size bsearch_custom(const T &p_value, bool p_before, C p_compare = C()) const {
		Size lo = 0;
		Size hi = size();
		const T *r = ptr();
		while (lo < hi) {
			const Size mid = (lo + hi) / 2;
			if (p_before) {
				if (p_compare(r[mid], p_value)) {
					lo = mid + 1;
				} else {
					hi = mid;
				}
			} else {
				if (p_compare(p_value, r[mid])) {
					hi = mid;
				} else {
					lo = mid + 1;
				}
			}
		}
		return lo;
	}

	Size bsearch(const T &p_value, bool p_before = true) const { return bsearch_custom(p_value, p_before); }

	// Elements [p_begin, p_end); negative bounds count from the end.
	Vector<T> slice(Size p_begin, Size p_end = INT64_MAX) const {
		Vector<T> result;
		const Size n = size();
		Size begin = CLAMP(p_begin, -n, n);
		if (begin < 0) {
			begin += n;
		}
		Size end = CLAMP(p_end, -n, n);
		if (end < 0) {
			end += n;
		}
		ERR_FAIL_COND_V(begin > end, result);
		const Size count = end - begin;
		if (count == 0) {
			return result;
		}
		if (result.resize(count) != OK) {
			return Vector<T>();
		}
		T *w = result.ptrw();
		const T *r = ptr();
		if constexpr (std::is_trivially_copyable_v<T>) {
			memcpy((void *)w, (const void *)(r + begin), size_t(count) * sizeof(T));
		} else {
			for (Size i = 0; i < count; i++) {
				w[i] = r[begin + i];
			}
		}
		return result;
	}

	Vector<uint8_t> to_byte_array() const {
		Vector<uint8_t> ret;
		if (is_empty()) {
			return ret;
		}
		if (ret.resize(size() * Size(sizeof(T))) != OK) {
			return Vector<uint8_t>();
		}
		memcpy(ret.ptrw(), (const void *)ptr(), size_t(size()) * sizeof(T));
		return ret;
	}

	bool operator==(const Vector<T> &p_other) const {
		const Size n = size();
		if (n != p_other.size()) {
			return false;
		}
		const T *a = ptr();
		const T *b = p_other.ptr();
		if (a == b) {
			return true;
		}
		for (Size i = 0; i < n; i++) {
			if (!(a[i] == b[i])) {
				return false;
			}
		}
		return true;
	}
	bool operator!=(const Vector<T> &p_other) const { return !(*this == p_other); }

	// Read-only iteration never copies; the writable form copies a shared
	// buffer once, at begin().
	_FORCE_INLINE_ const T *begin() const { return ptr(); }
	_FORCE_INLINE_ const T *end() const { return ptr() + size(); }
	_FORCE_INLINE_ T *begin() { return ptrw(); }
	_FORCE_INLINE_ T *end() { return ptrw() + size(); }

	_FORCE_INLINE_ void operator=(const Vector<T> &p_from) { _cowdata = p_from._cowdata; }
	_FORCE_INLINE_ void operator=(Vector<T> &&p_from) { _cowdata = std::move(p_from._cowdata); }

	_FORCE_INLINE_ Vector() {}
	_FORCE_INLINE_ Vector(std::initializer_list<T> p_init) :
			_cowdata(p_init) {}
	_FORCE_INLINE_ Vector(const Vector<T> &p_from) :
			_cowdata(p_from._cowdata) {}
	_FORCE_INLINE_ Vector(Vector<T> &&p_from) :
			_cowdata(std::move(p_from._cowdata)) {}
	_FORCE_INLINE_ ~Vector() {}
};

// Script-visible packed arrays of plain elements; the others are declared with
// their element types.
typedef Vector<uint8_t> PackedByteArray;
typedef Vector<int32_t> PackedInt32Array;
typedef Vector<int64_t> PackedInt64Array;
typedef Vector<float> PackedFloat32Array;
typedef Vector<double> PackedFloat64Array;
