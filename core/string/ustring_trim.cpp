#include "core/string/ustring.h"

#include "core/error/error_macros.h"

#include <climits>
#include <cstring>

// Trimming, padding, quoting and indentation. Blank here means any code point
// up to 32 (space and the C0 controls), not the Unicode white-space class.

namespace {

bool contains_code_point(const String &p_set, char32_t p_char) {
	for (const char32_t c : p_set) {
		if (c == p_char) {
			return true;
		}
	}
	return false;
}

// C-string prefixes and suffixes are Latin-1: each byte is one code point.
bool matches_latin1_at(const String &p_text, int p_at, const char *p_bytes, int p_len) {
	const char32_t *src = p_text.get_data() + p_at;
	for (int i = 0; i < p_len; i++) {
		if (src[i] != char32_t(uint8_t(p_bytes[i]))) {
			return false;
		}
	}
	return true;
}

String pad(const String &p_text, int p_min_length, const String &p_pad, bool p_left) {
	const int missing = p_min_length - p_text.length();
	if (missing <= 0 || p_pad.is_empty()) {
		return p_text;
	}
	ERR_FAIL_COND_V_MSG(int64_t(missing) * p_pad.length() + p_text.length() >= INT_MAX, p_text, "The padded text would be too long.");
	const String padding = p_pad.repeat(missing);
	return p_left ? padding + p_text : p_text + padding;
}

} // namespace

String String::strip_edges(bool p_left, bool p_right) const {
	const int len = length();
	const char32_t *src = get_data();
	int begin = 0;
	int end = len;
	if (p_left) {
		while (begin < len && src[begin] <= 32) {
			begin++;
		}
	}
	if (p_right) {
		while (end > begin && src[end - 1] <= 32) {
			end--;
		}
	}
	if (begin == 0 && end == len) {
		return *this;
	}
	return substr(begin, end - begin);
}

String String::strip_escapes() const {
	String out;
	const int len = length();
	const char32_t *src = get_data();
	// Kept runs go through the validating append, so a code point that is not
	// valid text comes out as U+FFFD with a complaint.
	int run = 0;
	for (int i = 0; i <= len; i++) {
		if (i == len || src[i] < 32) {
			if (i > run) {
				out.append_utf32(src + run, i - run);
			}
			run = i + 1;
		}
	}
	return out;
}

String String::lstrip(const String &p_chars) const {
	const int len = length();
	if (len == 0 || p_chars.is_empty()) {
		return *this;
	}
	const char32_t *src = get_data();
	int begin = 0;
	while (begin < len && contains_code_point(p_chars, src[begin])) {
		begin++;
	}
	if (begin == 0) {
		return *this;
	}
	return substr(begin);
}

String String::rstrip(const String &p_chars) const {
	const int len = length();
	if (len == 0 || p_chars.is_empty()) {
		return *this;
	}
	const char32_t *src = get_data();
	int end = len;
	while (end > 0 && contains_code_point(p_chars, src[end - 1])) {
		end--;
	}
	if (end == len) {
		return *this;
	}
	return substr(0, end);
}

String String::trim_prefix(const String &p_prefix) const {
	if (p_prefix.is_empty() || !begins_with(p_prefix)) {
		return *this;
	}
	return substr(p_prefix.length());
}

String String::trim_prefix(const char *p_prefix) const {
	const int n = p_prefix ? int(strlen(p_prefix)) : 0;
	if (n == 0 || n > length() || !matches_latin1_at(*this, 0, p_prefix, n)) {
		return *this;
	}
	return substr(n);
}

String String::trim_suffix(const String &p_suffix) const {
	if (p_suffix.is_empty() || !ends_with(p_suffix)) {
		return *this;
	}
	return left(length() - p_suffix.length());
}

String String::trim_suffix(const char *p_suffix) const {
	const int n = p_suffix ? int(strlen(p_suffix)) : 0;
	const int len = length();
	if (n == 0 || n > len || !matches_latin1_at(*this, len - n, p_suffix, n)) {
		return *this;
	}
	return substr(0, len - n);
}

String String::lpad(int p_min_length, const String &p_character) const {
	return pad(*this, p_min_length, p_character, true);
}

String String::rpad(int p_min_length, const String &p_character) const {
	return pad(*this, p_min_length, p_character, false);
}

String String::quote(const String &p_quotechar) const {
	return p_quotechar + *this + p_quotechar;
}

bool String::is_quoted() const {
	return is_enclosed_in("\"") || is_enclosed_in("'");
}

String String::unquote() const {
	if (!is_quoted()) {
		return *this;
	}
	return substr(1, length() - 2);
}

String String::indent(const String &p_prefix) const {
	String out;
	const int len = length();
	const char32_t *src = get_data();
	int line_start = 0;
	for (int i = 0; i < len; i++) {
		if (src[i] != '\n') {
			continue;
		}
		if (i > line_start) {
			out += p_prefix;
		}
		out.append_unchecked(src + line_start, i - line_start + 1);
		line_start = i + 1;
	}
	if (line_start < len) {
		out += p_prefix;
		out.append_unchecked(src + line_start, len - line_start);
	}
	return out;
}

String String::dedent() const {
	String out;
	String indentation;
	bool has_indentation = false;
	bool has_text = false;
	int line_start = 0;
	int indent_stop = -1;
	const int len = length();
	const char32_t *src = get_data();

	for (int i = 0; i < len; i++) {
		const char32_t c = src[i];
		if (c == '\n') {
			if (has_text) {
				out.append_unchecked(src + indent_stop, i - indent_stop);
			}
			out += U'\n';
			has_text = false;
			line_start = i + 1;
			indent_stop = -1;
			continue;
		}
		if (has_text) {
			continue;
		}
		if (c > 32) {
			has_text = true;
			if (!has_indentation) {
				// The first line with text decides what is removed everywhere.
				has_indentation = true;
				indentation = substr(line_start, i - line_start);
				indent_stop = i;
			}
		}
		if (has_indentation && indent_stop < 0) {
			const int j = i - line_start;
			if (j >= indentation.length() || c != indentation[j]) {
				indent_stop = i;
			}
		}
	}
	if (has_text) {
		out.append_unchecked(src + indent_stop, len - indent_stop);
	}
	return out;
}
