#include "core/string/char_utils.h"

#include <iterator>

namespace {

#include "core/string/char_case.inc"
#include "core/string/char_range.inc"

// Binary search from the middle entry; code points compare as signed 32-bit
// values so that out-of-range input (above U+10FFFF) simply finds nothing.
char32_t map_case(const CaseMapping *p_table, int p_size, char32_t p_char) {
	const int32_t c = int32_t(p_char);
	int low = 0;
	int high = p_size - 1;
	while (low <= high) {
		const int middle = (low + high) / 2;
		if (c < p_table[middle].from) {
			high = middle - 1;
		} else if (c > p_table[middle].from) {
			low = middle + 1;
		} else {
			return char32_t(p_table[middle].to);
		}
	}
	return p_char;
}

bool in_ranges(const CharRange *p_table, int p_size, char32_t p_char) {
	const int32_t c = int32_t(p_char);
	int low = 0;
	int high = p_size - 1;
	while (low <= high) {
		const int middle = (low + high) / 2;
		if (c < p_table[middle].first) {
			high = middle - 1;
		} else if (c > p_table[middle].last) {
			low = middle + 1;
		} else {
			return true;
		}
	}
	return false;
}

template <typename T, size_t N>
constexpr CharTable<T> table_of(const T (&p_table)[N]) {
	return CharTable<T>{ p_table, int(N) };
}

} // namespace

CharTable<CaseMapping> get_upper_case_table() {
	return table_of(upper_case_table);
}

CharTable<CaseMapping> get_lower_case_table() {
	return table_of(lower_case_table);
}

CharTable<CharRange> get_uppercase_property_table() {
	return table_of(uppercase_ranges);
}

CharTable<CharRange> get_lowercase_property_table() {
	return table_of(lowercase_ranges);
}

CharTable<CharRange> get_identifier_start_table() {
	return table_of(xid_start_ranges);
}

CharTable<CharRange> get_identifier_continue_table() {
	return table_of(xid_continue_ranges);
}

char32_t _find_upper(char32_t p_char) {
	return map_case(upper_case_table, int(std::size(upper_case_table)), p_char);
}

char32_t _find_lower(char32_t p_char) {
	return map_case(lower_case_table, int(std::size(lower_case_table)), p_char);
}

bool is_unicode_upper_case(char32_t p_char) {
	return in_ranges(uppercase_ranges, int(std::size(uppercase_ranges)), p_char);
}

bool is_unicode_lower_case(char32_t p_char) {
	return in_ranges(lowercase_ranges, int(std::size(lowercase_ranges)), p_char);
}

bool is_unicode_identifier_start(char32_t p_char) {
	return in_ranges(xid_start_ranges, int(std::size(xid_start_ranges)), p_char);
}

bool is_unicode_identifier_continue(char32_t p_char) {
	return in_ranges(xid_continue_ranges, int(std::size(xid_continue_ranges)), p_char);
}

// Character classes.

bool is_whitespace(char32_t p_char) {
	return (p_char >= 0x09 && p_char <= 0x0D) || p_char == 0x20 || p_char == 0x85 || p_char == 0xA0 || p_char == 0x1680 || (p_char >= 0x2000 && p_char <= 0x200B) || p_char == 0x2028 || p_char == 0x2029 || p_char == 0x202F || p_char == 0x205F || p_char == 0x3000;
}

bool is_linebreak(char32_t p_char) {
	return (p_char >= 0x0A && p_char <= 0x0D) || p_char == 0x85 || p_char == 0x2028 || p_char == 0x2029;
}

bool is_hex_digit(char32_t p_char) {
	return hex_digit_value(p_char) >= 0;
}
