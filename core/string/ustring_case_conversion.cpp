#include "core/string/ustring.h"

#include "core/string/char_utils.h"
#include "core/templates/vector.h"

// Case conversion and the identifier styles built on word separation. Only
// the simple one-to-one Unicode mappings are used: no locale, no context.

namespace {

template <char32_t (*MAP)(char32_t)>
String map_code_points(const String &p_text) {
	if (p_text.is_empty()) {
		return p_text;
	}
	const int len = p_text.length();
	String out;
	if (out.resize(len + 1) != OK) {
		return p_text;
	}
	const char32_t *src = p_text.get_data();
	char32_t *w = out.ptrw();
	for (int i = 0; i < len; i++) {
		w[i] = MAP(src[i]);
	}
	w[len] = 0;
	return out;
}

// Separators that _split_into_words turns into spaces.
bool is_word_separator(char32_t p_char) {
	return p_char == '_' || p_char == '-' || p_char == 0x2010 || p_char == 0x2011 || is_whitespace(p_char);
}

enum WordStyle {
	STYLE_CAPITALIZE,
	STYLE_CAMEL,
	STYLE_PASCAL,
};

String join_words(const String &p_text, WordStyle p_style) {
	const String words = p_text._split_into_words().strip_edges();
	String out;
	const int len = words.length();
	const char32_t *src = words.get_data();
	bool first = true;
	int start = 0;
	// Words are the pieces between single spaces; empty ones are skipped.
	for (int i = 0; i <= len; i++) {
		if (i < len && src[i] != ' ') {
			continue;
		}
		if (i > start) {
			const bool lower_initial = p_style == STYLE_CAMEL && first;
			if (p_style == STYLE_CAPITALIZE && !first) {
				out += U' ';
			}
			const char32_t initial = lower_initial ? _find_lower(src[start]) : _find_upper(src[start]);
			out.append_unchecked(&initial, 1);
			out.append_unchecked(src + start + 1, i - start - 1);
			first = false;
		}
		start = i + 1;
	}
	return out;
}

} // namespace

String String::to_upper() const {
	return map_code_points<_find_upper>(*this);
}

String String::to_lower() const {
	return map_code_points<_find_lower>(*this);
}

String String::_split_into_words() const {
	if (is_empty()) {
		return *this;
	}
	const int len = length();
	const char32_t *src = get_data();

	String spaced;
	int start = 0;
	bool prev_upper = is_unicode_upper_case(src[0]);
	bool prev_lower = is_unicode_lower_case(src[0]);
	bool prev_digit = is_digit(src[0]);
	for (int i = 1; i < len; i++) {
		const bool cur_upper = is_unicode_upper_case(src[i]);
		const bool cur_lower = is_unicode_lower_case(src[i]);
		const bool cur_digit = is_digit(src[i]);
		const bool next_lower = i + 1 < len && is_unicode_lower_case(src[i + 1]);

		const bool boundary = (prev_lower && cur_upper) || // aB
				((prev_upper || prev_digit) && cur_upper && next_lower) || // ABc, 2Bc
				(prev_digit && cur_lower && next_lower) || // 2bc
				((prev_upper || prev_lower) && cur_digit); // a2, A2
		if (boundary) {
			spaced.append_unchecked(src + start, i - start);
			spaced += U' ';
			start = i;
		}
		prev_upper = cur_upper;
		prev_lower = cur_lower;
		prev_digit = cur_digit;
	}
	spaced.append_unchecked(src + start, len - start);

	// Existing separators become spaces (each one its own), then lower case.
	char32_t *w = spaced.ptrw();
	const int spaced_len = spaced.length();
	for (int i = 0; i < spaced_len; i++) {
		w[i] = is_word_separator(w[i]) ? U' ' : _find_lower(w[i]);
	}
	return spaced;
}

String String::capitalize() const {
	return join_words(*this, STYLE_CAPITALIZE);
}

String String::to_camel_case() const {
	return join_words(*this, STYLE_CAMEL);
}

String String::to_pascal_case() const {
	return join_words(*this, STYLE_PASCAL);
}

String String::to_snake_case() const {
	return _split_into_words().replace_char(' ', '_');
}

String String::to_kebab_case() const {
	return _split_into_words().replace_char(' ', '-');
}
