#include "core/string/ustring.h"

#include "core/error/error_macros.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"

#include <climits>
#include <cstring>

// Splitting, slicing, joining, replacing and removing. Every operation is
// const; one that finds nothing to change hands back the same shared buffer.

namespace {

// Walks the pieces of a text of p_len code points. p_find_next(from, r_delim)
// gives the start of the next delimiter at or after `from` (and its length),
// or -1. p_on_piece(from, end) receives each piece that is kept and returns
// false to stop. An empty text is one empty piece (when empty pieces are
// allowed); a text that ends with a delimiter ends with an empty piece.
template <typename FindNext, typename OnPiece>
void walk_pieces(int p_len, bool p_allow_empty, FindNext p_find_next, OnPiece p_on_piece) {
	int from = 0;
	while (true) {
		int delim = 0;
		int end = p_find_next(from, delim);
		if (end < 0) {
			if (from >= p_len && !p_allow_empty) {
				return;
			}
			end = p_len;
		}
		if (p_allow_empty || end > from) {
			if (!p_on_piece(from, end)) {
				return;
			}
		}
		if (end >= p_len) {
			return;
		}
		from = end + delim;
	}
}

bool has_empty_splitter(const Vector<String> &p_splitters) {
	for (const String &splitter : p_splitters) {
		if (splitter.is_empty()) {
			return true;
		}
	}
	return false;
}

// Length of a C string key; a null key counts as empty.
int key_length(const char *p_key) {
	return p_key ? int(strlen(p_key)) : 0;
}

int key_length(const String &p_key) {
	return p_key.length();
}

// The text is searched with the find operation that matches the key's type,
// so C-string keys keep their byte semantics (Latin-1 for case-sensitive
// search, signed bytes for case-insensitive search).
template <bool CASE_INSENSITIVE, typename K>
int find_key(const String &p_text, const K &p_key, int p_from) {
	if constexpr (CASE_INSENSITIVE) {
		return p_text.findn(p_key, p_from);
	} else {
		return p_text.find(p_key, p_from);
	}
}

template <bool CASE_INSENSITIVE, typename K>
String _replace_common(const String &p_this, const K &p_key, const String &p_with) {
	const int64_t key_length = ::key_length(p_key);
	const int len = p_this.length();
	if (key_length == 0 || len == 0) {
		return p_this;
	}

	LocalVector<int> found;
	int64_t result = find_key<CASE_INSENSITIVE>(p_this, p_key, 0);
	while (result >= 0) {
		found.push_back(int(result));
		ERR_FAIL_COND_V_MSG((result + key_length) > 2147483647, p_this, "Key length too long");
		result = find_key<CASE_INSENSITIVE>(p_this, p_key, int(result + key_length));
	}
	if (found.is_empty()) {
		return p_this;
	}

	const int with_length = p_with.length();
	const int64_t new_length = int64_t(len) + (int64_t(with_length) - key_length) * int64_t(found.size());
	ERR_FAIL_COND_V_MSG(new_length >= INT_MAX, p_this, "The result would be too long.");

	String out;
	if (new_length == 0) {
		return out;
	}
	ERR_FAIL_COND_V(out.resize(int(new_length) + 1) != OK, p_this);
	char32_t *w = out.ptrw();
	const char32_t *src = p_this.get_data();
	const char32_t *with = p_with.get_data();
	int read = 0;
	for (uint32_t i = 0; i < found.size(); i++) {
		const int stretch = found[i] - read;
		memcpy(w, src + read, size_t(stretch) * sizeof(char32_t));
		w += stretch;
		memcpy(w, with, size_t(with_length) * sizeof(char32_t));
		w += with_length;
		read = found[i] + int(key_length);
	}
	memcpy(w, src + read, size_t(len - read) * sizeof(char32_t));
	w[len - read] = 0;
	return out;
}

String replace_at(const String &p_this, int p_pos, int p_key_length, const String &p_with) {
	const int len = p_this.length();
	const int with_length = p_with.length();
	const int64_t new_length = int64_t(len) - p_key_length + with_length;
	ERR_FAIL_COND_V_MSG(new_length >= INT_MAX, p_this, "The result would be too long.");
	String out;
	if (new_length == 0) {
		return out;
	}
	ERR_FAIL_COND_V(out.resize(int(new_length) + 1) != OK, p_this);
	char32_t *w = out.ptrw();
	const char32_t *src = p_this.get_data();
	memcpy(w, src, size_t(p_pos) * sizeof(char32_t));
	memcpy(w + p_pos, p_with.get_data(), size_t(with_length) * sizeof(char32_t));
	const int tail = len - p_pos - p_key_length;
	memcpy(w + p_pos + with_length, src + p_pos + p_key_length, size_t(tail) * sizeof(char32_t));
	w[new_length] = 0;
	return out;
}

template <typename C>
bool in_set(const C *p_set, int p_set_len, char32_t p_char) {
	for (int i = 0; i < p_set_len; i++) {
		if (char32_t(std::make_unsigned_t<C>(p_set[i])) == p_char) {
			return true;
		}
	}
	return false;
}

template <typename C>
String _replace_chars_common(const String &p_this, const C *p_keys, int p_keys_len, char32_t p_with) {
	ERR_FAIL_COND_V_MSG(p_with == 0, p_this, "`with` must not be the NUL character.");
	if (p_keys_len == 0) {
		return p_this;
	}
	if (p_keys_len == 1) {
		return p_this.replace_char(char32_t(std::make_unsigned_t<C>(p_keys[0])), p_with);
	}
	const int len = p_this.length();
	const char32_t *src = p_this.get_data();
	int first = 0;
	while (first < len && !in_set(p_keys, p_keys_len, src[first])) {
		first++;
	}
	if (first == len) {
		return p_this;
	}
	String out = p_this;
	char32_t *w = out.ptrw();
	for (int i = first; i < len; i++) {
		if (in_set(p_keys, p_keys_len, w[i])) {
			w[i] = p_with;
		}
	}
	return out;
}

template <typename C>
String remove_chars_common(const String &p_this, const C *p_chars, int p_chars_len) {
	if (p_chars_len == 0) {
		return p_this;
	}
	if (p_chars_len == 1) {
		return p_this.remove_char(char32_t(std::make_unsigned_t<C>(p_chars[0])));
	}
	const int len = p_this.length();
	const char32_t *src = p_this.get_data();
	int first = 0;
	while (first < len && !in_set(p_chars, p_chars_len, src[first])) {
		first++;
	}
	if (first == len) {
		return p_this;
	}
	String out;
	ERR_FAIL_COND_V(out.resize(len + 1) != OK, p_this);
	char32_t *w = out.ptrw();
	memcpy(w, src, size_t(first) * sizeof(char32_t));
	int n = first;
	for (int i = first + 1; i < len; i++) {
		if (!in_set(p_chars, p_chars_len, src[i])) {
			w[n++] = src[i];
		}
	}
	w[n] = 0;
	out.resize(n == 0 ? 0 : n + 1);
	return out;
}

} // namespace

// Splitting.

Vector<String> String::split(const String &p_splitter, bool p_allow_empty, int p_maxsplit) const {
	Vector<String> ret;
	const int len = length();
	if (len == 0) {
		if (p_allow_empty) {
			ret.push_back(String());
		}
		return ret;
	}
	const int d = p_splitter.length();
	walk_pieces(
			len, p_allow_empty,
			[&](int p_from, int &r_delim) {
				r_delim = d;
				// An empty splitter cuts after every code point.
				return d == 0 ? p_from + 1 : find(p_splitter, p_from);
			},
			[&](int p_from, int p_end) {
				if (p_maxsplit > 0 && ret.size() == p_maxsplit) {
					ret.push_back(substr(p_from));
					return false;
				}
				ret.push_back(substr(p_from, p_end - p_from));
				return true;
			});
	return ret;
}

Vector<String> String::split(const char *p_splitter, bool p_allow_empty, int p_maxsplit) const {
	return split(String(p_splitter), p_allow_empty, p_maxsplit);
}

Vector<String> String::rsplit(const String &p_splitter, bool p_allow_empty, int p_maxsplit) const {
	Vector<String> ret;
	const int d = p_splitter.length();
	int remaining = length();
	while (true) {
		if (remaining < d || (p_maxsplit > 0 && ret.size() == p_maxsplit)) {
			if (remaining > 0 || p_allow_empty) {
				ret.push_back(substr(0, remaining));
			}
			break;
		}
		int left_edge;
		if (d == 0) {
			// Single code points; the first one is left for the final piece.
			left_edge = remaining - 1;
			if (left_edge == 0) {
				left_edge = -1;
			}
		} else {
			left_edge = rfind(p_splitter, remaining - d);
		}
		if (left_edge < 0) {
			ret.push_back(substr(0, remaining));
			break;
		}
		const int start = left_edge + d;
		if (remaining > start || p_allow_empty) {
			ret.push_back(substr(start, remaining - start));
		}
		remaining = left_edge;
	}
	ret.reverse();
	return ret;
}

Vector<String> String::rsplit(const char *p_splitter, bool p_allow_empty, int p_maxsplit) const {
	return rsplit(String(p_splitter), p_allow_empty, p_maxsplit);
}

Vector<String> String::split_spaces(int p_maxsplit) const {
	Vector<String> ret;
	const int len = length();
	const char32_t *src = get_data();
	int word_start = -1;
	// The terminator at src[len] closes the last word.
	for (int i = 0; i <= len; i++) {
		const bool blank = src[i] <= 32;
		if (word_start < 0) {
			if (!blank) {
				word_start = i;
			}
		} else if (blank) {
			if (p_maxsplit > 0 && ret.size() == p_maxsplit) {
				ret.push_back(substr(word_start));
				break;
			}
			ret.push_back(substr(word_start, i - word_start));
			word_start = -1;
		}
	}
	return ret;
}

Vector<double> String::split_floats(const String &p_splitter, bool p_allow_empty) const {
	Vector<double> ret;
	const int d = p_splitter.length();
	walk_pieces(
			length(), p_allow_empty,
			[&](int p_from, int &r_delim) {
				r_delim = d;
				return d == 0 ? -1 : find(p_splitter, p_from);
			},
			[&](int p_from, int p_end) {
				ret.push_back(p_end > p_from ? String::to_float(substr(p_from, p_end - p_from).get_data()) : 0.0);
				return true;
			});
	return ret;
}

Vector<double> String::split_floats_mk(const Vector<String> &p_splitters, bool p_allow_empty) const {
	Vector<double> ret;
	// An empty splitter would match everywhere without moving on.
	ERR_FAIL_COND_V_MSG(has_empty_splitter(p_splitters), ret, "Splitters must not be empty.");
	walk_pieces(
			length(), p_allow_empty,
			[&](int p_from, int &r_delim) {
				int key = -1;
				const int at = findmk(p_splitters, p_from, &key);
				r_delim = at >= 0 ? p_splitters[key].length() : 0;
				return at;
			},
			[&](int p_from, int p_end) {
				ret.push_back(p_end > p_from ? String::to_float(substr(p_from, p_end - p_from).get_data()) : 0.0);
				return true;
			});
	return ret;
}

Vector<int32_t> String::split_ints(const String &p_splitter, bool p_allow_empty) const {
	Vector<int32_t> ret;
	const int d = p_splitter.length();
	walk_pieces(
			length(), p_allow_empty,
			[&](int p_from, int &r_delim) {
				r_delim = d;
				return d == 0 ? -1 : find(p_splitter, p_from);
			},
			[&](int p_from, int p_end) {
				ret.push_back(p_end > p_from ? int32_t(String::to_int(get_data() + p_from, p_end - p_from)) : 0);
				return true;
			});
	return ret;
}

Vector<int32_t> String::split_ints_mk(const Vector<String> &p_splitters, bool p_allow_empty) const {
	Vector<int32_t> ret;
	// An empty splitter would match everywhere without moving on.
	ERR_FAIL_COND_V_MSG(has_empty_splitter(p_splitters), ret, "Splitters must not be empty.");
	walk_pieces(
			length(), p_allow_empty,
			[&](int p_from, int &r_delim) {
				int key = -1;
				const int at = findmk(p_splitters, p_from, &key);
				r_delim = at >= 0 ? p_splitters[key].length() : 0;
				return at;
			},
			[&](int p_from, int p_end) {
				ret.push_back(p_end > p_from ? int32_t(String::to_int(get_data() + p_from, p_end - p_from)) : 0);
				return true;
			});
	return ret;
}

// Slices.

int String::get_slice_count(const String &p_splitter) const {
	if (is_empty() || p_splitter.is_empty()) {
		return 0;
	}
	const int d = p_splitter.length();
	int slices = 1;
	int pos = find(p_splitter);
	while (pos >= 0) {
		slices++;
		pos = find(p_splitter, pos + d);
	}
	return slices;
}

int String::get_slice_count(const char *p_splitter) const {
	return get_slice_count(String(p_splitter));
}

String String::get_slice(const String &p_splitter, int p_slice) const {
	if (is_empty() || p_splitter.is_empty() || p_slice < 0) {
		return String();
	}
	int pos = find(p_splitter);
	if (pos < 0) {
		return *this;
	}
	const int len = length();
	const int d = p_splitter.length();
	int piece_start = 0;
	for (int i = 0;; i++) {
		if (pos < 0) {
			pos = len; // The last piece runs to the end.
		}
		if (i == p_slice) {
			return substr(piece_start, pos - piece_start);
		}
		if (pos == len) {
			return String();
		}
		piece_start = pos + d;
		pos = find(p_splitter, piece_start);
	}
}

String String::get_slice(const char *p_splitter, int p_slice) const {
	return get_slice(String(p_splitter), p_slice);
}

String String::get_slicec(char32_t p_splitter, int p_slice) const {
	if (is_empty() || p_slice < 0) {
		return String();
	}
	const int len = length();
	int piece_start = 0;
	int pos = find_char(p_splitter);
	for (int i = 0;; i++) {
		if (pos < 0) {
			pos = len;
		}
		if (i == p_slice) {
			return substr(piece_start, pos - piece_start);
		}
		if (pos == len) {
			return String();
		}
		piece_start = pos + 1;
		pos = find_char(p_splitter, piece_start);
	}
}

// Joining.

String String::join(const Vector<String> &p_parts) const {
	const int64_t n = p_parts.size();
	if (n == 0) {
		return String();
	}
	if (n == 1) {
		return p_parts[0];
	}
	const int sep_length = length();
	int64_t total = int64_t(sep_length) * (n - 1);
	for (const String &part : p_parts) {
		total += part.length();
	}
	ERR_FAIL_COND_V_MSG(total >= INT_MAX, String(), "The joined text would be too long.");
	String out;
	if (total == 0) {
		return out;
	}
	ERR_FAIL_COND_V(out.resize(int(total) + 1) != OK, String());
	char32_t *w = out.ptrw();
	const char32_t *sep = get_data();
	for (int64_t i = 0; i < n; i++) {
		if (i > 0) {
			memcpy(w, sep, size_t(sep_length) * sizeof(char32_t));
			w += sep_length;
		}
		const String &part = p_parts[i];
		memcpy(w, part.get_data(), size_t(part.length()) * sizeof(char32_t));
		w += part.length();
	}
	*w = 0;
	return out;
}

// Replacing.

String String::replace(const String &p_key, const String &p_with) const {
	return _replace_common<false>(*this, p_key, p_with);
}

String String::replace(const char *p_key, const char *p_with) const {
	return _replace_common<false>(*this, p_key, String(p_with));
}

String String::replacen(const String &p_key, const String &p_with) const {
	return _replace_common<true>(*this, p_key, p_with);
}

String String::replacen(const char *p_key, const char *p_with) const {
	return _replace_common<true>(*this, p_key, String(p_with));
}

String String::replace_first(const String &p_key, const String &p_with) const {
	const int pos = find(p_key);
	if (pos < 0) {
		return *this;
	}
	return replace_at(*this, pos, p_key.length(), p_with);
}

String String::replace_first(const char *p_key, const char *p_with) const {
	if (p_key == nullptr) {
		return *this;
	}
	const int pos = find(p_key);
	if (pos < 0) {
		return *this;
	}
	return replace_at(*this, pos, key_length(p_key), String(p_with));
}

String String::replace_char(char32_t p_key, char32_t p_with) const {
	ERR_FAIL_COND_V_MSG(p_with == 0, *this, "`with` must not be the NUL character.");
	if (p_key == 0 || is_empty()) {
		return *this;
	}
	const int first = find_char(p_key);
	if (first < 0) {
		return *this;
	}
	String out = *this;
	char32_t *w = out.ptrw();
	const int len = length();
	for (int i = first; i < len; i++) {
		if (w[i] == p_key) {
			w[i] = p_with;
		}
	}
	return out;
}

String String::replace_chars(const String &p_keys, char32_t p_with) const {
	return _replace_chars_common(*this, p_keys.get_data(), p_keys.length(), p_with);
}

String String::replace_chars(const char *p_keys, char32_t p_with) const {
	return _replace_chars_common(*this, p_keys ? p_keys : "", key_length(p_keys), p_with);
}

// Removing.

String String::remove_char(char32_t p_what) const {
	if (p_what == 0) {
		return *this;
	}
	const int first = find_char(p_what);
	if (first < 0) {
		return *this;
	}
	const int len = length();
	const char32_t *src = get_data();
	String out;
	ERR_FAIL_COND_V(out.resize(len + 1) != OK, *this);
	char32_t *w = out.ptrw();
	memcpy(w, src, size_t(first) * sizeof(char32_t));
	int n = first;
	for (int i = first + 1; i < len; i++) {
		if (src[i] != p_what) {
			w[n++] = src[i];
		}
	}
	w[n] = 0;
	out.resize(n == 0 ? 0 : n + 1);
	return out;
}

String String::remove_chars(const String &p_chars) const {
	return remove_chars_common(*this, p_chars.get_data(), p_chars.length());
}

String String::remove_chars(const char *p_chars) const {
	return remove_chars_common(*this, p_chars ? p_chars : "", key_length(p_chars));
}
