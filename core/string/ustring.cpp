#include "core/string/ustring.h"

#include "core/error/error_macros.h"

#include <cstring>

// Storage, construction, concatenation and the basic editing operations.

static int _strlen32(const char32_t *p_str) {
	int len = 0;
	while (p_str[len] != 0) {
		len++;
	}
	return len;
}

Error String::_grow_by(int p_count) {
	const int64_t new_size = int64_t(length()) + p_count + 1;
	ERR_FAIL_COND_V_MSG(new_size > INT32_MAX, ERR_OUT_OF_MEMORY, "The text would be longer than a String can hold.");
	return resize(int(new_size));
}

void String::_append_range(const char32_t *p_data, int p_len) {
	// Appending a piece of this very text: a second holder keeps the old
	// buffer alive (and makes the resize copy) while it is read.
	const String keep = _overlaps(p_data) ? *this : String();
	const int cur = length();
	if (_grow_by(p_len) != OK) {
		return; // Reported by the resize; the text stays as it was.
	}
	char32_t *w = ptrw();
	memcpy(w + cur, p_data, size_t(p_len) * sizeof(char32_t));
	w[cur + p_len] = 0;
}

void String::append_latin1(const char *p_data, int p_len) {
	if (p_data == nullptr || p_len <= 0) {
		return;
	}
	const int cur = length();
	if (_grow_by(p_len) != OK) {
		return;
	}
	char32_t *w = ptrw() + cur;
	for (int i = 0; i < p_len; i++) {
		const uint8_t c = uint8_t(p_data[i]);
		if (unlikely(c == 0)) {
			print_unicode_error("Unexpected NUL character", true);
			w[i] = 0xFFFD;
		} else {
			w[i] = c;
		}
	}
	w[p_len] = 0;
}

Error String::append_utf32(const char32_t *p_data, int p_len) {
	if (p_data == nullptr || p_len <= 0) {
		return OK;
	}
	const String keep = _overlaps(p_data) ? *this : String();
	const int cur = length();
	if (_grow_by(p_len) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	Error result = OK;
	char32_t *w = ptrw() + cur;
	for (int i = 0; i < p_len; i++) {
		const char32_t c = p_data[i];
		if (unlikely(c == 0)) {
			print_unicode_error("Unexpected NUL character", true);
			w[i] = 0xFFFD;
			result = ERR_PARSE_ERROR;
		} else if (unlikely(c >= 0xD800 && c <= 0xDFFF)) {
			print_unicode_error(String("Unpaired surrogate (") + num_uint64(c, 16) + ")", true);
			w[i] = 0xFFFD;
			result = ERR_PARSE_ERROR;
		} else if (unlikely(c > 0x10FFFF)) {
			print_unicode_error(String("Invalid unicode codepoint (") + num_uint64(c, 16) + ")", true);
			w[i] = 0xFFFD;
			result = ERR_PARSE_ERROR;
		} else {
			w[i] = c;
		}
	}
	w[p_len] = 0;
	return result;
}

void String::append_unchecked(const char32_t *p_data, int p_len) {
	if (p_data == nullptr || p_len <= 0) {
		return;
	}
	_append_range(p_data, p_len);
}

char32_t String::unicode_at(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, length(), 0);
	return _cowdata.ptr()[p_idx];
}

// Construction.

String::String(const char *p_str) {
	if (p_str != nullptr) {
		append_latin1(p_str, int(strlen(p_str)));
	}
}

String::String(const char *p_str, int p_len) {
	append_latin1(p_str, p_len);
}

String::String(const char32_t *p_str) {
	if (p_str != nullptr) {
		append_utf32(p_str, _strlen32(p_str));
	}
}

String::String(const char32_t *p_str, int p_len) {
	append_utf32(p_str, p_len);
}

String::String(const char16_t *p_str) {
	parse_utf16(p_str, -1, true);
}

String &String::operator=(const char *p_str) {
	String tmp(p_str);
	*this = std::move(tmp);
	return *this;
}

String &String::operator=(const char32_t *p_str) {
	String tmp(p_str);
	*this = std::move(tmp);
	return *this;
}

String &String::operator=(const char16_t *p_str) {
	String tmp(p_str);
	*this = std::move(tmp);
	return *this;
}

// Concatenation.

String &String::operator+=(const String &p_str) {
	if (is_empty()) {
		// Share instead of copying; also fine when both already share.
		_cowdata = p_str._cowdata;
		return *this;
	}
	if (p_str.is_empty()) {
		return *this;
	}
	if (p_str._cowdata.ptr() == _cowdata.ptr()) {
		// Appending to itself: the resize may move the shared source.
		const String copy = p_str;
		append_unchecked(copy.ptr(), copy.length());
		return *this;
	}
	append_unchecked(p_str.ptr(), p_str.length());
	return *this;
}

String &String::operator+=(const char *p_str) {
	if (p_str != nullptr) {
		append_latin1(p_str, int(strlen(p_str)));
	}
	return *this;
}

String &String::operator+=(char32_t p_char) {
	append_utf32(&p_char, 1);
	return *this;
}

String &String::operator+=(const char32_t *p_str) {
	if (p_str != nullptr) {
		append_utf32(p_str, _strlen32(p_str));
	}
	return *this;
}

String &String::operator+=(const char16_t *p_str) {
	parse_utf16(p_str, -1, true);
	return *this;
}

String String::operator+(const String &p_str) const {
	String res = *this;
	res += p_str;
	return res;
}

String String::operator+(const char *p_str) const {
	String res = *this;
	res += p_str;
	return res;
}

String String::operator+(char32_t p_char) const {
	String res = *this;
	res += p_char;
	return res;
}

String String::operator+(const char32_t *p_str) const {
	String res = *this;
	res += p_str;
	return res;
}

String String::operator+(const char16_t *p_str) const {
	String res = *this;
	res += p_str;
	return res;
}

String operator+(const char *p_chr, const String &p_str) {
	String res(p_chr);
	res += p_str;
	return res;
}

String operator+(const char16_t *p_chr, const String &p_str) {
	String res(p_chr);
	res += p_str;
	return res;
}

String operator+(char32_t p_chr, const String &p_str) {
	String res;
	res += p_chr;
	res += p_str;
	return res;
}

// Editing.

// The code points [p_from, p_from + p_len), sharing the buffer when that is the
// whole text. The range must lie inside the text.
String String::_shared_or_copy(int p_from, int p_len) const {
	if (p_len <= 0) {
		return String();
	}
	if (p_from == 0 && p_len == length()) {
		return *this;
	}
	String res;
	res._append_range(get_data() + p_from, p_len);
	return res;
}

String String::substr(int p_from, int p_chars) const {
	const int len = length();
	if (p_chars == -1) {
		p_chars = len - p_from;
	}
	if (len == 0 || p_from < 0 || p_from >= len || p_chars <= 0) {
		return String();
	}
	if (p_chars > len - p_from) {
		p_chars = len - p_from;
	}
	return _shared_or_copy(p_from, p_chars);
}

String String::left(int p_len) const {
	const int len = length();
	if (p_len < 0) {
		p_len = len + p_len;
		if (p_len <= 0) {
			return String();
		}
	}
	if (p_len == 0) {
		return String();
	}
	if (p_len >= len) {
		return *this;
	}
	return _shared_or_copy(0, p_len);
}

String String::right(int p_len) const {
	const int len = length();
	if (p_len < 0) {
		p_len = len + p_len;
		if (p_len <= 0) {
			return String();
		}
	}
	if (p_len == 0) {
		return String();
	}
	if (p_len >= len) {
		return *this;
	}
	return _shared_or_copy(len - p_len, p_len);
}

String String::insert(int p_at_pos, const String &p_string) const {
	if (p_string.is_empty() || p_at_pos < 0) {
		return *this;
	}
	if (is_empty()) {
		String res;
		res._append_range(p_string.ptr(), p_string.length());
		return res;
	}
	const int len = length();
	if (p_at_pos > len) {
		p_at_pos = len;
	}
	const int ins = p_string.length();
	String res;
	if (res.resize(len + ins + 1) != OK) {
		return *this;
	}
	char32_t *w = res.ptrw();
	const char32_t *src = get_data();
	memcpy(w, src, size_t(p_at_pos) * sizeof(char32_t));
	memcpy(w + p_at_pos, p_string.get_data(), size_t(ins) * sizeof(char32_t));
	memcpy(w + p_at_pos + ins, src + p_at_pos, size_t(len - p_at_pos) * sizeof(char32_t));
	w[len + ins] = 0;
	return res;
}

String String::erase(int p_pos, int p_chars) const {
	ERR_FAIL_COND_V_MSG(p_pos < 0, "", String("Invalid starting position for `String.erase()`: ") + itos(p_pos) + ". Starting position must be positive or zero.");
	ERR_FAIL_COND_V_MSG(p_chars < 0, "", String("Invalid character count for `String.erase()`: ") + itos(p_chars) + ". Character count must be positive or zero.");
	const int len = length();
	if (p_pos >= len || p_chars == 0) {
		return *this;
	}
	// p_pos + p_chars may exceed the int range for huge counts.
	const int64_t tail_from = int64_t(p_pos) + p_chars;
	if (tail_from >= len) {
		return left(p_pos);
	}
	return left(p_pos) + substr(int(tail_from));
}

String String::repeat(int p_count) const {
	ERR_FAIL_COND_V_MSG(p_count < 0, "", "Parameter count should be a positive number.");
	if (p_count == 0 || is_empty()) {
		return String();
	}
	if (p_count == 1) {
		return *this;
	}
	const int len = length();
	const int64_t total = int64_t(len) * p_count;
	ERR_FAIL_COND_V_MSG(total >= INT32_MAX, "", "The repeated text would be too long.");
	String res;
	if (res.resize(int(total) + 1) != OK) {
		return String();
	}
	char32_t *w = res.ptrw();
	memcpy(w, get_data(), size_t(len) * sizeof(char32_t));
	// Double the filled prefix until all copies are there.
	int64_t filled = len;
	while (filled < total) {
		const int64_t chunk = MIN(filled, total - filled);
		memcpy(w + filled, w, size_t(chunk) * sizeof(char32_t));
		filled += chunk;
	}
	w[total] = 0;
	return res;
}

String String::reverse() const {
	const int len = length();
	if (len <= 1) {
		return *this;
	}
	String res;
	if (res.resize(len + 1) != OK) {
		return *this;
	}
	const char32_t *src = get_data();
	char32_t *w = res.ptrw();
	for (int i = 0; i < len; i++) {
		w[i] = src[len - 1 - i];
	}
	w[len] = 0;
	return res;
}
