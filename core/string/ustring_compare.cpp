#include "core/string/ustring.h"

#include "core/string/char_utils.h"
#include "core/templates/vector.h"

#include <cstring>

// Comparison, hashing and searching. Nothing here reports an error: a search
// that cannot succeed gives -1, a count 0 and a test false.

static _FORCE_INLINE_ int _strlen8(const char *p_str) {
	return int(strlen(p_str));
}

// The ordering operator, begins_with, ends_with and the case-insensitive
// searches widen C-string bytes as signed, so 0x80..0xFF never equal a code
// point there (and order after every one).
static _FORCE_INLINE_ char32_t _signed_byte(char p_c) {
	return char32_t(int32_t(int8_t(p_c)));
}

// Equality.

bool String::operator==(const String &p_str) const {
	const int len = length();
	if (len != p_str.length()) {
		return false;
	}
	if (len == 0) {
		return true;
	}
	return memcmp(get_data(), p_str.get_data(), size_t(len) * sizeof(char32_t)) == 0;
}

bool String::operator==(const char *p_str) const {
	if (p_str == nullptr) {
		return is_empty(); // As the constructor reads a null C string.
	}
	const int len = length();
	const int other = _strlen8(p_str);
	if (len != other) {
		return false;
	}
	const char32_t *s = get_data();
	for (int i = 0; i < len; i++) {
		if (s[i] != char32_t(uint8_t(p_str[i]))) {
			return false;
		}
	}
	return true;
}

bool String::operator==(const char32_t *p_str) const {
	if (p_str == nullptr) {
		return is_empty();
	}
	int other = 0;
	while (p_str[other] != 0) {
		other++;
	}
	return equals(p_str, other);
}

bool String::equals(const char32_t *p_data, int p_len) const {
	const int len = length();
	if (len != p_len) {
		return false;
	}
	return len == 0 || memcmp(get_data(), p_data, size_t(len) * sizeof(char32_t)) == 0;
}

bool String::operator==(const char16_t *p_str) const {
	return *this == String(p_str);
}

bool operator==(const char *p_chr, const String &p_str) {
	return p_str == p_chr;
}

bool operator!=(const char *p_chr, const String &p_str) {
	return !(p_str == p_chr);
}

bool operator==(const char16_t *p_chr, const String &p_str) {
	return p_str == String(p_chr);
}

bool operator!=(const char16_t *p_chr, const String &p_str) {
	return !(p_str == String(p_chr));
}

// Ordering.

template <typename T, typename W>
static bool _less(const String &p_this, const T *p_other, W p_widen) {
	if (p_this.is_empty()) {
		return p_other[0] != 0;
	}
	const char32_t *a = p_this.get_data();
	while (true) {
		const char32_t o = p_widen(*p_other);
		if (*a == 0 || *a != o) {
			return o > *a;
		}
		a++;
		p_other++;
	}
}

bool String::operator<(const String &p_str) const {
	return _less(*this, p_str.get_data(), [](char32_t c) { return c; });
}

bool String::operator<(const char *p_str) const {
	if (p_str == nullptr) {
		return false;
	}
	return _less(*this, p_str, [](char c) { return _signed_byte(c); });
}

bool String::operator<(const char32_t *p_str) const {
	if (p_str == nullptr) {
		return false;
	}
	return _less(*this, p_str, [](char32_t c) { return c; });
}

bool String::operator<(const char16_t *p_str) const {
	return *this < String(p_str);
}

// Three-way comparisons.

template <bool CASE_INSENSITIVE>
static signed char _cmp(const String &p_a, const String &p_b) {
	if (p_a.is_empty() && p_b.is_empty()) {
		return 0;
	}
	if (p_a.is_empty()) {
		return -1;
	}
	if (p_b.is_empty()) {
		return 1;
	}
	const char32_t *t = p_a.get_data();
	const char32_t *o = p_b.get_data();
	while (true) {
		if (*o == 0) {
			return *t == 0 ? 0 : 1;
		}
		if (*t == 0) {
			return -1;
		}
		const int32_t tc = CASE_INSENSITIVE ? int32_t(_find_upper(*t)) : int32_t(*t);
		const int32_t oc = CASE_INSENSITIVE ? int32_t(_find_upper(*o)) : int32_t(*o);
		if (tc < oc) {
			return -1;
		}
		if (tc > oc) {
			return 1;
		}
		t++;
		o++;
	}
}

signed char String::casecmp_to(const String &p_str) const {
	if (is_empty() && p_str.is_empty()) {
		return 0;
	}
	if (is_empty()) {
		return -1;
	}
	if (p_str.is_empty()) {
		return 1;
	}
	const char32_t *t = get_data();
	const char32_t *o = p_str.get_data();
	while (true) {
		if (*o == 0) {
			return *t == 0 ? 0 : 1;
		}
		if (*t == 0 || *t < *o) {
			return -1;
		}
		if (*t > *o) {
			return 1;
		}
		t++;
		o++;
	}
}

signed char String::nocasecmp_to(const String &p_str) const {
	return _cmp<true>(*this, p_str);
}

static _FORCE_INLINE_ bool _is_digit(char32_t c) {
	return c >= '0' && c <= '9';
}

// Natural order from the positions a and b (both NUL-terminated).
template <bool CASE_INSENSITIVE>
static signed char _natural_cmp(const char32_t *a, const char32_t *b) {
	// Leading dots: names with more of them sort first.
	while (*a == '.' || *b == '.') {
		if (*a != '.') {
			return 1;
		}
		if (*b != '.') {
			return -1;
		}
		a++;
		b++;
		if (*a == 0 && *b == 0) {
			return 0;
		}
		if (*b == 0) {
			return 1;
		}
		if (*a == 0) {
			return -1;
		}
	}
	while (*a != 0) {
		if (*b == 0) {
			return 1;
		}
		if (_is_digit(*a)) {
			if (!_is_digit(*b)) {
				return -1;
			}
			// Digit runs compare as numbers; leading zeros never break a tie.
			while (*a == '0') {
				a++;
			}
			while (*b == '0') {
				b++;
			}
			const char32_t *a_end = a;
			const char32_t *b_end = b;
			while (_is_digit(*a_end)) {
				a_end++;
			}
			while (_is_digit(*b_end)) {
				b_end++;
			}
			if (a_end - a < b_end - b) {
				return -1;
			}
			if (a_end - a > b_end - b) {
				return 1;
			}
			for (; a < a_end; a++, b++) {
				if (*a < *b) {
					return -1;
				}
				if (*a > *b) {
					return 1;
				}
			}
			continue;
		}
		if (_is_digit(*b)) {
			return 1;
		}
		const int32_t ac = CASE_INSENSITIVE ? int32_t(_find_upper(*a)) : int32_t(*a);
		const int32_t bc = CASE_INSENSITIVE ? int32_t(_find_upper(*b)) : int32_t(*b);
		if (ac < bc) {
			return -1;
		}
		if (ac > bc) {
			return 1;
		}
		a++;
		b++;
	}
	return *b != 0 ? -1 : 0;
}

template <bool CASE_INSENSITIVE>
static signed char _file_cmp(const char32_t *a, const char32_t *b) {
	// '.' sorts first, then '_', then everything else.
	while ((*a == '_' && *b != 0) || (*a != 0 && *b == '_')) {
		if (*a != '_') {
			return *a == '.' ? -1 : 1;
		}
		if (*b != '_') {
			return *b == '.' ? 1 : -1;
		}
		a++;
		b++;
	}
	return _natural_cmp<CASE_INSENSITIVE>(a, b);
}

signed char String::naturalcasecmp_to(const String &p_str) const {
	return _natural_cmp<false>(get_data(), p_str.get_data());
}

signed char String::naturalnocasecmp_to(const String &p_str) const {
	return _natural_cmp<true>(get_data(), p_str.get_data());
}

signed char String::filecasecmp_to(const String &p_str) const {
	return _file_cmp<false>(get_data(), p_str.get_data());
}

signed char String::filenocasecmp_to(const String &p_str) const {
	return _file_cmp<true>(get_data(), p_str.get_data());
}

// Hashes (djb2).

uint32_t String::hash() const {
	uint32_t h = 5381;
	for (const char32_t *c = get_data(); *c != 0; c++) {
		h = h * 33 + uint32_t(*c);
	}
	return h;
}

uint64_t String::hash64() const {
	uint64_t h = 5381;
	for (const char32_t *c = get_data(); *c != 0; c++) {
		h = h * 33 + uint64_t(*c);
	}
	return h;
}

uint32_t String::hash(const char *p_cstr) {
	uint32_t h = 5381;
	if (p_cstr == nullptr) {
		return h;
	}
	for (const char *c = p_cstr; *c != 0; c++) {
		h = h * 33 + uint32_t(uint8_t(*c));
	}
	return h;
}

uint32_t String::hash(const char *p_cstr, int p_len) {
	uint32_t h = 5381;
	if (p_cstr == nullptr) {
		return h;
	}
	for (int i = 0; i < p_len; i++) {
		h = h * 33 + uint32_t(uint8_t(p_cstr[i]));
	}
	return h;
}

uint32_t String::hash(const char16_t *p_cstr) {
	uint32_t h = 5381;
	if (p_cstr == nullptr) {
		return h;
	}
	for (const char16_t *c = p_cstr; *c != 0; c++) {
		h = h * 33 + uint32_t(*c);
	}
	return h;
}

uint32_t String::hash(const char16_t *p_cstr, int p_len) {
	uint32_t h = 5381;
	if (p_cstr == nullptr) {
		return h;
	}
	for (int i = 0; i < p_len; i++) {
		h = h * 33 + uint32_t(p_cstr[i]);
	}
	return h;
}

uint32_t String::hash(const char32_t *p_cstr) {
	uint32_t h = 5381;
	if (p_cstr == nullptr) {
		return h;
	}
	for (const char32_t *c = p_cstr; *c != 0; c++) {
		h = h * 33 + uint32_t(*c);
	}
	return h;
}

uint32_t String::hash(const char32_t *p_cstr, int p_len) {
	uint32_t h = 5381;
	if (p_cstr == nullptr) {
		return h;
	}
	for (int i = 0; i < p_len; i++) {
		h = h * 33 + uint32_t(p_cstr[i]);
	}
	return h;
}

// Searching. A needle is read through an accessor so String and C-string
// needles share one body: a C string's bytes are widened by the caller's rule.

struct NeedleString {
	const char32_t *data;
	int len;
	_FORCE_INLINE_ char32_t operator[](int i) const { return data[i]; }
};

struct NeedleLatin1 {
	const char *data;
	int len;
	_FORCE_INLINE_ char32_t operator[](int i) const { return char32_t(uint8_t(data[i])); }
};

struct NeedleSigned {
	const char *data;
	int len;
	_FORCE_INLINE_ char32_t operator[](int i) const { return _signed_byte(data[i]); }
};

template <bool CASE_INSENSITIVE, typename N>
static _FORCE_INLINE_ bool _match_at(const char32_t *p_src, int p_pos, const N &p_needle) {
	for (int j = 0; j < p_needle.len; j++) {
		char32_t a = p_src[p_pos + j];
		char32_t b = p_needle[j];
		if (CASE_INSENSITIVE) {
			a = _find_lower(a);
			b = _find_lower(b);
		}
		if (a != b) {
			return false;
		}
	}
	return true;
}

template <bool CASE_INSENSITIVE, typename N>
static int _find(const String &p_this, const N &p_needle, int p_from) {
	const int len = p_this.length();
	const int n = p_needle.len;
	if (n == 0) {
		return -1;
	}
	if (p_from < 0) {
		p_from += len - n + 1;
		if (p_from < 0) {
			return -1;
		}
	}
	if (p_from > len - n) {
		return -1;
	}
	const char32_t *src = p_this.get_data();
	if (n == 1 && !CASE_INSENSITIVE) {
		const char32_t c = p_needle[0];
		for (int i = p_from; i < len; i++) {
			if (src[i] == c) {
				return i;
			}
		}
		return -1;
	}
	if constexpr (std::is_same_v<N, NeedleString> && !CASE_INSENSITIVE) {
		for (int i = p_from; i <= len - n; i++) {
			if (src[i] == p_needle.data[0] && memcmp(src + i, p_needle.data, size_t(n) * sizeof(char32_t)) == 0) {
				return i;
			}
		}
		return -1;
	}
	for (int i = p_from; i <= len - n; i++) {
		if (_match_at<CASE_INSENSITIVE>(src, i, p_needle)) {
			return i;
		}
	}
	return -1;
}

template <bool CASE_INSENSITIVE, typename N>
static int _rfind(const String &p_this, const N &p_needle, int p_from) {
	const int len = p_this.length();
	const int n = p_needle.len;
	if (n == 0) {
		return -1;
	}
	if (p_from < 0) {
		p_from += len - n + 1;
		if (p_from < 0) {
			return -1;
		}
	}
	if (p_from > len - n) {
		return -1;
	}
	const char32_t *src = p_this.get_data();
	for (int i = p_from; i >= 0; i--) {
		if (_match_at<CASE_INSENSITIVE>(src, i, p_needle)) {
			return i;
		}
	}
	return -1;
}

int String::find(const String &p_str, int p_from) const {
	return _find<false>(*this, NeedleString{ p_str.get_data(), p_str.length() }, p_from);
}

int String::find(const char *p_str, int p_from) const {
	if (p_str == nullptr) {
		return -1;
	}
	return _find<false>(*this, NeedleLatin1{ p_str, _strlen8(p_str) }, p_from);
}

int String::findn(const String &p_str, int p_from) const {
	return _find<true>(*this, NeedleString{ p_str.get_data(), p_str.length() }, p_from);
}

int String::findn(const char *p_str, int p_from) const {
	if (p_str == nullptr) {
		return -1;
	}
	return _find<true>(*this, NeedleSigned{ p_str, _strlen8(p_str) }, p_from);
}

int String::rfind(const String &p_str, int p_from) const {
	return _rfind<false>(*this, NeedleString{ p_str.get_data(), p_str.length() }, p_from);
}

int String::rfind(const char *p_str, int p_from) const {
	if (p_str == nullptr) {
		return -1;
	}
	return _rfind<false>(*this, NeedleLatin1{ p_str, _strlen8(p_str) }, p_from);
}

int String::rfindn(const String &p_str, int p_from) const {
	return _rfind<true>(*this, NeedleString{ p_str.get_data(), p_str.length() }, p_from);
}

int String::rfindn(const char *p_str, int p_from) const {
	if (p_str == nullptr) {
		return -1;
	}
	return _rfind<true>(*this, NeedleSigned{ p_str, _strlen8(p_str) }, p_from);
}

int String::find_char(char32_t p_char, int p_from) const {
	const int len = length();
	if (p_from < 0) {
		p_from += len;
		if (p_from < 0) {
			return -1;
		}
	}
	const char32_t *src = get_data();
	for (int i = p_from; i < len; i++) {
		if (src[i] == p_char) {
			return i;
		}
	}
	return -1;
}

int String::rfind_char(char32_t p_char, int p_from) const {
	const int len = length();
	if (p_from < 0) {
		p_from += len;
		if (p_from < 0) {
			return -1;
		}
	}
	if (p_from >= len) {
		return -1;
	}
	const char32_t *src = get_data();
	for (int i = p_from; i >= 0; i--) {
		if (src[i] == p_char) {
			return i;
		}
	}
	return -1;
}

int String::findmk(const Vector<String> &p_keys, int p_from, int *r_key) const {
	const int len = length();
	if (p_from < 0 || p_keys.is_empty() || len == 0) {
		return -1;
	}
	const char32_t *src = get_data();
	const int key_count = int(p_keys.size());
	for (int i = p_from; i < len; i++) {
		for (int k = 0; k < key_count; k++) {
			const String &key = p_keys[k];
			const int kl = key.length();
			if (i + kl > len) {
				continue;
			}
			if (kl == 0 || memcmp(src + i, key.get_data(), size_t(kl) * sizeof(char32_t)) == 0) {
				if (r_key) {
					*r_key = k;
				}
				return i;
			}
		}
	}
	return -1;
}

template <bool CASE_INSENSITIVE, typename N>
static int _count(const String &p_this, const N &p_needle, int p_from, int p_to) {
	const int len = p_this.length();
	const int n = p_needle.len;
	if (n == 0 || len < n || p_from < 0 || p_to < 0 || (p_to != 0 && p_from >= p_to)) {
		return 0;
	}
	String range;
	if (p_from == 0 && (p_to == 0 || p_to == len)) {
		range = p_this;
	} else {
		range = p_this.substr(p_from, (p_to == 0 ? len : p_to) - p_from);
	}
	int c = 0;
	int pos = _find<CASE_INSENSITIVE>(range, p_needle, 0);
	while (pos != -1) {
		c++;
		pos = _find<CASE_INSENSITIVE>(range, p_needle, pos + n);
	}
	return c;
}

int String::count(const String &p_string, int p_from, int p_to) const {
	return _count<false>(*this, NeedleString{ p_string.get_data(), p_string.length() }, p_from, p_to);
}

int String::count(const char *p_string, int p_from, int p_to) const {
	if (p_string == nullptr) {
		return 0;
	}
	return _count<false>(*this, NeedleLatin1{ p_string, _strlen8(p_string) }, p_from, p_to);
}

int String::countn(const String &p_string, int p_from, int p_to) const {
	return _count<true>(*this, NeedleString{ p_string.get_data(), p_string.length() }, p_from, p_to);
}

int String::countn(const char *p_string, int p_from, int p_to) const {
	if (p_string == nullptr) {
		return 0;
	}
	return _count<true>(*this, NeedleSigned{ p_string, _strlen8(p_string) }, p_from, p_to);
}

bool String::begins_with(const String &p_string) const {
	const int n = p_string.length();
	if (n == 0) {
		return true;
	}
	if (n > length()) {
		return false;
	}
	return memcmp(get_data(), p_string.get_data(), size_t(n) * sizeof(char32_t)) == 0;
}

bool String::begins_with(const char *p_string) const {
	if (p_string == nullptr) {
		return false;
	}
	const char32_t *s = get_data();
	for (; *p_string != 0; p_string++, s++) {
		if (*s == 0 || *s != _signed_byte(*p_string)) {
			return false;
		}
	}
	return true;
}

bool String::ends_with(const String &p_string) const {
	const int n = p_string.length();
	if (n == 0) {
		return true;
	}
	const int len = length();
	if (n > len) {
		return false;
	}
	return memcmp(get_data() + len - n, p_string.get_data(), size_t(n) * sizeof(char32_t)) == 0;
}

bool String::ends_with(const char *p_string) const {
	if (p_string == nullptr) {
		return false;
	}
	const int n = _strlen8(p_string);
	if (n == 0) {
		return true;
	}
	const int len = length();
	if (n > len) {
		return false;
	}
	const char32_t *s = get_data() + len - n;
	for (int i = 0; i < n; i++) {
		if (s[i] != _signed_byte(p_string[i])) {
			return false;
		}
	}
	return true;
}

bool String::is_enclosed_in(const String &p_string) const {
	return begins_with(p_string) && ends_with(p_string);
}

template <bool CASE_INSENSITIVE>
static bool _is_subsequence(const String &p_this, const String &p_text) {
	const int len = p_this.length();
	if (len == 0) {
		return true;
	}
	if (len > p_text.length()) {
		return false;
	}
	const char32_t *s = p_this.get_data();
	const char32_t *t = p_text.get_data();
	for (; *s != 0; s++) {
		const char32_t want = CASE_INSENSITIVE ? _find_lower(*s) : *s;
		while (true) {
			if (*t == 0) {
				return false;
			}
			const char32_t have = CASE_INSENSITIVE ? _find_lower(*t) : *t;
			t++;
			if (have == want) {
				break;
			}
		}
	}
	return true;
}

bool String::is_subsequence_of(const String &p_string) const {
	return _is_subsequence<false>(*this, p_string);
}

bool String::is_subsequence_ofn(const String &p_string) const {
	return _is_subsequence<true>(*this, p_string);
}

// Wildcards: '*' any run (dots included), '?' one code point other than '.'.
// Iterative with one backtrack point, so a pattern of many '*' cannot blow up.
template <bool CASE_INSENSITIVE>
static bool _wildcard_match(const char32_t *p_pattern, const char32_t *p_text) {
	const char32_t *star = nullptr;
	const char32_t *star_text = nullptr;
	while (true) {
		if (*p_pattern == '*') {
			star = p_pattern++;
			star_text = p_text;
			continue;
		}
		if (*p_text == 0 && *p_pattern == 0) {
			return true;
		}
		bool step = false;
		if (*p_pattern != 0 && *p_text != 0) {
			if (*p_pattern == '?') {
				step = *p_text != '.';
			} else if (CASE_INSENSITIVE) {
				step = _find_upper(*p_pattern) == _find_upper(*p_text);
			} else {
				step = *p_pattern == *p_text;
			}
		}
		if (step) {
			p_pattern++;
			p_text++;
			continue;
		}
		// Let the last '*' take one more code point, if any remain.
		if (star == nullptr || *star_text == 0) {
			return false;
		}
		star_text++;
		p_text = star_text;
		p_pattern = star + 1;
	}
}

bool String::match(const String &p_wildcard) const {
	if (p_wildcard.is_empty() || is_empty()) {
		return false;
	}
	return _wildcard_match<false>(p_wildcard.get_data(), get_data());
}

bool String::matchn(const String &p_wildcard) const {
	if (p_wildcard.is_empty() || is_empty()) {
		return false;
	}
	return _wildcard_match<true>(p_wildcard.get_data(), get_data());
}

Vector<String> String::bigrams() const {
	Vector<String> b;
	const int len = length();
	if (len < 2) {
		return b;
	}
	b.resize(len - 1);
	for (int i = 0; i < len - 1; i++) {
		b.write[i] = substr(i, 2);
	}
	return b;
}

float String::similarity(const String &p_string) const {
	if (*this == p_string) {
		return 1.0f;
	}
	const int la = length();
	const int lb = p_string.length();
	if (la < 2 || lb < 2) {
		return 0.0f;
	}
	const char32_t *a = get_data();
	const char32_t *b = p_string.get_data();
	int inter = 0;
	for (int i = 0; i < la - 1; i++) {
		for (int j = 0; j < lb - 1; j++) {
			if (a[i] == b[j] && a[i + 1] == b[j + 1]) {
				inter++;
				break;
			}
		}
	}
	return float(2 * inter) / float((la - 1) + (lb - 1));
}

bool String::is_lowercase() const {
	for (const char32_t *c = get_data(); *c != 0; c++) {
		if (is_unicode_upper_case(*c)) {
			return false;
		}
	}
	return true;
}
