#pragma once

// NUL-terminated copy-on-write buffers of encoded text: CharString holds 8-bit
// units (UTF-8, ASCII or Latin-1), Char16String UTF-16 units in host order.
// The stored size counts the terminating NUL; an empty buffer owns no block
// and still hands out a pointer to an empty C string.

#include "core/templates/cowdata.h"
#include "core/typedefs.h"

#include <cstring>

template <typename T>
class CharStringT {
	CowData<T> _cowdata;
	static constexpr T _null = 0;

public:
	_FORCE_INLINE_ T *ptrw() { return _cowdata.ptrw(); }
	_FORCE_INLINE_ const T *ptr() const { return _cowdata.ptr(); }
	_FORCE_INLINE_ const T *get_data() const { return _cowdata.ptr() ? _cowdata.ptr() : &_null; }
	_FORCE_INLINE_ int size() const { return int(_cowdata.size()); }
	_FORCE_INLINE_ int length() const { return _cowdata.size() ? int(_cowdata.size()) - 1 : 0; }
	_FORCE_INLINE_ bool is_empty() const { return length() == 0; }
	_FORCE_INLINE_ Error resize(int p_size) { return _cowdata.resize(p_size); }
	_FORCE_INLINE_ void clear() { _cowdata.clear(); }

	_FORCE_INLINE_ T get(int p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ void set(int p_index, const T &p_elem) { _cowdata.set(p_index, p_elem); }
	_FORCE_INLINE_ const T &operator[](int p_index) const {
		if (unlikely(p_index == _cowdata.size())) {
			return _null;
		}
		return _cowdata.get(p_index);
	}

	// Iteration over the units before the terminator.
	_FORCE_INLINE_ const T *begin() const { return get_data(); }
	_FORCE_INLINE_ const T *end() const { return get_data() + length(); }

	CharStringT &operator+=(T p_char) {
		const int len = length();
		if (_cowdata.resize(len + 2) != OK) {
			return *this;
		}
		T *w = _cowdata.ptrw();
		w[len] = p_char;
		w[len + 1] = 0;
		return *this;
	}

	bool operator==(const CharStringT &p_other) const {
		const int len = length();
		if (len != p_other.length()) {
			return false;
		}
		return len == 0 || memcmp(ptr(), p_other.ptr(), size_t(len) * sizeof(T)) == 0;
	}
	bool operator!=(const CharStringT &p_other) const { return !(*this == p_other); }
	bool operator<(const CharStringT &p_other) const {
		const int la = length();
		const int lb = p_other.length();
		const T *a = get_data();
		const T *b = p_other.get_data();
		for (int i = 0; i < la && i < lb; i++) {
			if (a[i] != b[i]) {
				return a[i] < b[i];
			}
		}
		return la < lb;
	}

	// Replaces the content with the units before the first NUL (null gives empty).
	void copy_from(const T *p_cstr) {
		if (p_cstr == nullptr) {
			_cowdata.clear();
			return;
		}
		int len = 0;
		while (p_cstr[len] != 0) {
			len++;
		}
		copy_from(p_cstr, len);
	}

	// Replaces the content with exactly p_len units (a NUL among them is kept).
	void copy_from(const T *p_data, int p_len) {
		if (p_len <= 0) {
			_cowdata.clear();
			return;
		}
		if (_cowdata.resize(p_len + 1) != OK) {
			return;
		}
		T *w = _cowdata.ptrw();
		memcpy(w, p_data, size_t(p_len) * sizeof(T));
		w[p_len] = 0;
	}

	CharStringT() {}
	CharStringT(const CharStringT &p_from) :
			_cowdata(p_from._cowdata) {}
	CharStringT(CharStringT &&p_from) :
			_cowdata(std::move(p_from._cowdata)) {}
	CharStringT(const T *p_cstr) { copy_from(p_cstr); }
	CharStringT(const T *p_data, int p_len) { copy_from(p_data, p_len); }
	CharStringT &operator=(const CharStringT &p_from) {
		_cowdata = p_from._cowdata;
		return *this;
	}
	CharStringT &operator=(CharStringT &&p_from) {
		_cowdata = std::move(p_from._cowdata);
		return *this;
	}
	CharStringT &operator=(const T *p_cstr) {
		copy_from(p_cstr);
		return *this;
	}
};

typedef CharStringT<char> CharString;
typedef CharStringT<char16_t> Char16String;
