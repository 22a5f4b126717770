#include "core/string/char_utils.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

template <typename T>
int64_t covered(const CharTable<T> &p_table) {
	int64_t n = 0;
	for (int i = 0; i < p_table.size; i++) {
		n += int64_t(p_table.data[i].last) - p_table.data[i].first + 1;
	}
	return n;
}

// Sorted, non-overlapping and not adjacent (adjacent ranges would have been merged).
void expect_well_formed(const CharTable<CharRange> &p_table) {
	for (int i = 0; i < p_table.size; i++) {
		EXPECT_LE(p_table.data[i].first, p_table.data[i].last) << i;
		if (i > 0) {
			EXPECT_GT(p_table.data[i].first, p_table.data[i - 1].last + 1) << i;
		}
	}
}

void expect_sorted_without_identity(const CharTable<CaseMapping> &p_table) {
	for (int i = 0; i < p_table.size; i++) {
		EXPECT_NE(p_table.data[i].from, p_table.data[i].to) << i;
		if (i > 0) {
			EXPECT_GT(p_table.data[i].from, p_table.data[i - 1].from) << i;
		}
	}
}

} // namespace

TEST(CharUtils, CaseTablesHaveTheUnicode17Sizes) {
	const CharTable<CaseMapping> upper = get_upper_case_table();
	const CharTable<CaseMapping> lower = get_lower_case_table();
	ASSERT_EQ(upper.size, 1505);
	ASSERT_EQ(lower.size, 1488);
	EXPECT_EQ(upper.data[0].from, 0x61);
	EXPECT_EQ(upper.data[upper.size - 1].from, 0x1E943);
	EXPECT_EQ(lower.data[0].from, 0x41);
	EXPECT_EQ(lower.data[lower.size - 1].from, 0x1E921);
	expect_sorted_without_identity(upper);
	expect_sorted_without_identity(lower);
}

TEST(CharUtils, PropertyTablesHaveTheUnicode17Sizes) {
	struct Case {
		const char *name;
		CharTable<CharRange> table;
		int ranges;
		int64_t code_points;
		CharRange first;
		CharRange last;
	};
	const Case cases[] = {
		{ "Uppercase", get_uppercase_property_table(), 660, 2006, { 0x41, 0x5A }, { 0x1F170, 0x1F189 } },
		{ "Lowercase", get_lowercase_property_table(), 677, -1, { 0x61, 0x7A }, { 0x1E922, 0x1E943 } },
		{ "XID_Start+_", get_identifier_start_table(), 692, 145894, { 0x41, 0x5A }, { 0x31350, 0x33479 } },
		{ "XID_Continue", get_identifier_continue_table(), 806, 149221, { 0x30, 0x39 }, { 0xE0100, 0xE01EF } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		ASSERT_EQ(c.table.size, c.ranges);
		if (c.code_points >= 0) {
			EXPECT_EQ(covered(c.table), c.code_points);
		}
		EXPECT_EQ(c.table.data[0].first, c.first.first);
		EXPECT_EQ(c.table.data[0].last, c.first.last);
		EXPECT_EQ(c.table.data[c.table.size - 1].first, c.last.first);
		EXPECT_EQ(c.table.data[c.table.size - 1].last, c.last.last);
		expect_well_formed(c.table);
	}
}

TEST(CharUtils, IdentifierTablesStartAsDocumented) {
	const CharTable<CharRange> start = get_identifier_start_table();
	const CharRange expected_start[] = { { 0x41, 0x5A }, { 0x5F, 0x5F }, { 0x61, 0x7A }, { 0xAA, 0xAA }, { 0xB5, 0xB5 }, { 0xBA, 0xBA }, { 0xC0, 0xD6 } };
	for (size_t i = 0; i < std::size(expected_start); i++) {
		EXPECT_EQ(start.data[i].first, expected_start[i].first) << i;
		EXPECT_EQ(start.data[i].last, expected_start[i].last) << i;
	}
	EXPECT_EQ(start.data[start.size - 2].first, 0x30000);
	EXPECT_EQ(start.data[start.size - 2].last, 0x3134A);

	const CharTable<CharRange> cont = get_identifier_continue_table();
	const CharRange expected_continue[] = { { 0x30, 0x39 }, { 0x41, 0x5A }, { 0x5F, 0x5F }, { 0x61, 0x7A }, { 0xAA, 0xAA }, { 0xB5, 0xB5 }, { 0xB7, 0xB7 } };
	for (size_t i = 0; i < std::size(expected_continue); i++) {
		EXPECT_EQ(cont.data[i].first, expected_continue[i].first) << i;
		EXPECT_EQ(cont.data[i].last, expected_continue[i].last) << i;
	}
	EXPECT_EQ(cont.data[cont.size - 2].first, 0x31350);
	EXPECT_EQ(cont.data[cont.size - 2].last, 0x33479);

	const CharTable<CharRange> upper = get_uppercase_property_table();
	const CharRange expected_upper[] = { { 0x41, 0x5A }, { 0xC0, 0xD6 }, { 0xD8, 0xDE }, { 0x100, 0x100 }, { 0x102, 0x102 } };
	for (size_t i = 0; i < std::size(expected_upper); i++) {
		EXPECT_EQ(upper.data[i].first, expected_upper[i].first) << i;
		EXPECT_EQ(upper.data[i].last, expected_upper[i].last) << i;
	}
	EXPECT_EQ(upper.data[upper.size - 3].first, 0x1F130);
	EXPECT_EQ(upper.data[upper.size - 2].first, 0x1F150);
}

TEST(CharUtils, SimpleCaseMappings) {
	struct Case {
		char32_t in;
		char32_t upper;
		char32_t lower;
	};
	const Case cases[] = {
		{ U'a', U'A', U'a' },
		{ U'Z', U'Z', U'z' },
		{ U'1', U'1', U'1' },
		{ 0xB5, 0x39C, 0xB5 }, // Micro sign upper-cases to Greek capital mu.
		{ 0xFF, 0x178, 0xFF },
		{ 0x131, U'I', 0x131 }, // Dotless i.
		{ 0x17F, U'S', 0x17F }, // Long s.
		{ 0x1C5, 0x1C4, 0x1C6 }, // Title-case digraph maps both ways.
		{ 0x130, 0x130, U'i' }, // Capital I with dot above.
		{ 0x1E9E, 0x1E9E, 0xDF }, // Capital sharp s.
		{ 0xDF, 0xDF, 0xDF }, // Sharp s has no one-to-one upper case.
		{ 0x212A, 0x212A, U'k' }, // Kelvin sign.
		{ 0x13A0, 0x13A0, 0xAB70 }, // Cherokee.
		{ 0xA7CE, 0xA7CE, 0xA7CF }, // Pairs new in Unicode 17.
		{ 0xA7CF, 0xA7CE, 0xA7CF },
		{ 0x16EA0, 0x16EA0, 0x16EBB },
		{ 0x1E943, 0x1E921, 0x1E943 },
		{ 0, 0, 0 },
		{ 0x10FFFF, 0x10FFFF, 0x10FFFF },
		{ 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF }, // Not a code point: unchanged.
	};
	for (const Case &c : cases) {
		EXPECT_EQ(uint32_t(_find_upper(c.in)), uint32_t(c.upper)) << std::hex << uint32_t(c.in);
		EXPECT_EQ(uint32_t(_find_lower(c.in)), uint32_t(c.lower)) << std::hex << uint32_t(c.in);
	}
}

TEST(CharUtils, CaseTablesAgreeWithTheirLookups) {
	for (const CharTable<CaseMapping> &t : { get_upper_case_table(), get_lower_case_table() }) {
		const bool upper = t.data == get_upper_case_table().data;
		for (int i = 0; i < t.size; i++) {
			const char32_t mapped = upper ? _find_upper(char32_t(t.data[i].from)) : _find_lower(char32_t(t.data[i].from));
			EXPECT_EQ(uint32_t(mapped), uint32_t(t.data[i].to));
		}
	}
}

TEST(CharUtils, CaseAndIdentifierProperties) {
	struct Case {
		char32_t c;
		bool upper;
		bool lower;
		bool id_start;
		bool id_continue;
	};
	const Case cases[] = {
		{ U'A', true, false, true, true },
		{ U'z', false, true, true, true },
		{ U'_', false, false, true, true },
		{ U'5', false, false, false, true },
		{ U'$', false, false, false, false },
		{ U'-', false, false, false, false },
		{ U' ', false, false, false, false },
		{ 0xB7, false, false, false, true }, // Middle dot continues only.
		{ 0x301, false, false, false, true }, // Combining acute accent.
		{ 0xE9, false, true, true, true },
		{ 0xAA, false, true, true, true }, // Feminine ordinal: Other_Lowercase.
		{ 0x2160, true, false, true, true }, // Roman numeral one: Other_Uppercase.
		{ 0x1F170, true, false, false, false },
		{ 0x1F189, true, false, false, false },
		{ 0x1F18A, false, false, false, false },
		{ 0x4E00, false, false, true, true },
		{ 0x33479, false, false, true, true },
		{ 0x3347A, false, false, false, false },
		{ 0xE0100, false, false, false, true },
		{ 0x110000, false, false, false, false },
		{ 0xFFFFFFFF, false, false, false, false },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << uint32_t(c.c));
		EXPECT_EQ(is_unicode_upper_case(c.c), c.upper);
		EXPECT_EQ(is_unicode_lower_case(c.c), c.lower);
		EXPECT_EQ(is_unicode_identifier_start(c.c), c.id_start);
		EXPECT_EQ(is_unicode_identifier_continue(c.c), c.id_continue);
	}
}

TEST(CharUtils, AsciiClasses) {
	for (char32_t c = 0; c < 0x100; c++) {
		const bool digit = c >= '0' && c <= '9';
		const bool up = c >= 'A' && c <= 'Z';
		const bool low = c >= 'a' && c <= 'z';
		EXPECT_EQ(is_digit(c), digit) << uint32_t(c);
		EXPECT_EQ(is_ascii_upper_case(c), up) << uint32_t(c);
		EXPECT_EQ(is_ascii_lower_case(c), low) << uint32_t(c);
		EXPECT_EQ(is_ascii_alphabet_char(c), up || low) << uint32_t(c);
		EXPECT_EQ(is_ascii_alphanumeric_char(c), up || low || digit) << uint32_t(c);
		EXPECT_EQ(is_ascii_identifier_char(c), up || low || digit || c == '_') << uint32_t(c);
		EXPECT_EQ(is_control_or_space(c), c <= 32) << uint32_t(c);
		const bool hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
		EXPECT_EQ(hex_digit_value(c) >= 0, hex) << uint32_t(c);
	}
	EXPECT_EQ(hex_digit_value('7'), 7);
	EXPECT_EQ(hex_digit_value('a'), 10);
	EXPECT_EQ(hex_digit_value('F'), 15);
	EXPECT_TRUE(is_binary_digit('1'));
	EXPECT_FALSE(is_binary_digit('2'));
}
