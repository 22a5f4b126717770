#pragma once

// Character classification and one-code-point case mapping.
//
// The Unicode lookups are binary searches over the generated tables of
// char_case.inc and char_range.inc (Unicode 17.0; regenerate them with
// tools/unicode/generate_char_tables.mjs). The ASCII helpers are inline.

#include "core/typedefs.h"

// One simple (one-to-one) case mapping.
struct CaseMapping {
	int32_t from;
	int32_t to;
};

// An inclusive range of code points.
struct CharRange {
	int32_t first;
	int32_t last;
};

// A table of either kind, sorted by its first field.
template <typename T>
struct CharTable {
	const T *data;
	int size;
};

// The generated tables, exposed for diagnostics and tests.
CharTable<CaseMapping> get_upper_case_table(); // Lower-case letter -> upper case.
CharTable<CaseMapping> get_lower_case_table(); // Upper-case letter -> lower case.
CharTable<CharRange> get_uppercase_property_table();
CharTable<CharRange> get_lowercase_property_table();
CharTable<CharRange> get_identifier_start_table(); // XID_Start plus '_'.
CharTable<CharRange> get_identifier_continue_table(); // XID_Continue.

// Simple case mappings; a code point without a mapping maps to itself.
// No mapping depends on a locale or on the neighbouring characters.
char32_t _find_upper(char32_t p_char);
char32_t _find_lower(char32_t p_char);

// Derived properties Uppercase and Lowercase.
bool is_unicode_upper_case(char32_t p_char);
bool is_unicode_lower_case(char32_t p_char);

// Identifier characters: XID_Start plus '_' may begin an identifier,
// XID_Continue may follow.
bool is_unicode_identifier_start(char32_t p_char);
bool is_unicode_identifier_continue(char32_t p_char);

// Unicode white space and line breaks, and hexadecimal digits of either case.
bool is_whitespace(char32_t p_char);
bool is_linebreak(char32_t p_char);
bool is_hex_digit(char32_t p_char);

// ASCII classes.
constexpr bool is_digit(char32_t p_char) {
	return p_char >= '0' && p_char <= '9';
}

constexpr bool is_binary_digit(char32_t p_char) {
	return p_char == '0' || p_char == '1';
}

constexpr bool is_ascii_upper_case(char32_t p_char) {
	return p_char >= 'A' && p_char <= 'Z';
}

constexpr bool is_ascii_lower_case(char32_t p_char) {
	return p_char >= 'a' && p_char <= 'z';
}

constexpr bool is_ascii_alphabet_char(char32_t p_char) {
	return is_ascii_upper_case(p_char) || is_ascii_lower_case(p_char);
}

constexpr bool is_ascii_alphanumeric_char(char32_t p_char) {
	return is_ascii_alphabet_char(p_char) || is_digit(p_char);
}

// 'A'..'Z', 'a'..'z', '0'..'9' and '_'.
constexpr bool is_ascii_identifier_char(char32_t p_char) {
	return is_ascii_alphanumeric_char(p_char) || p_char == '_';
}

// Space and the C0 controls: what the trimming and word-splitting operations
// treat as blank.
constexpr bool is_control_or_space(char32_t p_char) {
	return p_char <= 32;
}

// Value of a hexadecimal digit of either case, or -1.
constexpr int hex_digit_value(char32_t p_char) {
	if (p_char >= '0' && p_char <= '9') {
		return int(p_char - '0');
	}
	if (p_char >= 'a' && p_char <= 'f') {
		return int(p_char - 'a') + 10;
	}
	if (p_char >= 'A' && p_char <= 'F') {
		return int(p_char - 'A') + 10;
	}
	return -1;
}
