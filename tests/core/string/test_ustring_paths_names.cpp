#include "core/string/ustring.h"

#include "string_test_support.h"

#include <gtest/gtest.h>

// Validation of node names, file names, identifiers, addresses and colours.

TEST(StringNames, NodeNames) {
	EXPECT_EQ(u8(String("a.b:c").validate_node_name()), "a_b_c");
	EXPECT_EQ(u8(String("x@y/z\"w%v").validate_node_name()), "x_y_z_w_v");
	const String ok("Player_1");
	EXPECT_EQ(ok.validate_node_name().get_data(), ok.get_data());

	const String all = String::get_invalid_node_name_characters();
	EXPECT_EQ(u8(all), ". : @ / \" %");
	EXPECT_EQ(all.length(), 11);
	const String internal = String::get_invalid_node_name_characters(true);
	EXPECT_EQ(u8(internal), ". : / \" %");
	EXPECT_EQ(internal.length(), 9);
}

TEST(StringNames, FileNames) {
	struct Case {
		const char *name;
		bool valid;
		const char *validated;
	};
	const Case cases[] = {
		{ "file.txt", true, "file.txt" },
		{ " a", false, "a" },
		{ "a ", false, "a" },
		{ "a?b", false, "a_b" },
		{ "", false, "" },
		{ " a:b ", false, "a_b" },
		{ "a/b\\c*d\"e|f%g<h>i", false, "a_b_c_d_e_f_g_h_i" },
		{ "   ", false, "" },
		{ "a b", true, "a b" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(String(c.name).is_valid_filename(), c.valid);
		EXPECT_EQ(u8(String(c.name).validate_filename()), c.validated);
	}
}

TEST(StringNames, AsciiIdentifiers) {
	struct Case {
		const char *text;
		bool valid;
		const char *validated;
	};
	const Case cases[] = {
		{ "_a1", true, "_a1" },
		{ "1a", false, "_1a" },
		{ "", false, "_" },
		{ "1a-b", false, "_1a_b" },
		{ "a b", false, "a_b" },
		{ "\xE9", false, "_" },
		{ "Z", true, "Z" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(String(c.text).is_valid_ascii_identifier(), c.valid);
		EXPECT_EQ(String(c.text).is_valid_identifier(), c.valid);
		EXPECT_EQ(u8(String(c.text).validate_ascii_identifier()), c.validated);
	}
}

TEST(StringNames, UnicodeIdentifiers) {
	struct Case {
		const char32_t *text;
		bool valid;
		const char32_t *validated;
	};
	const Case cases[] = {
		{ U"-x", false, U"__x" },
		{ U"\u00E91", true, U"\u00E91" },
		{ U"", false, U"_" },
		{ U"_", true, U"_" },
		{ U"1a", false, U"_1a" },
		{ U"a\u00B7b", true, U"a\u00B7b" }, // Middle dot may follow.
		{ U"\u00B7a", false, U"_\u00B7a" }, // ...but not begin.
		{ U"a\u0301", true, U"a\u0301" }, // Combining mark after a letter.
		{ U"\u4E2D\u6587", true, U"\u4E2D\u6587" },
		{ U"a$b", false, U"a_b" },
		{ U"\U0001F600", false, U"__" },
	};
	for (const Case &c : cases) {
		const String s(c.text);
		SCOPED_TRACE(u8(s));
		EXPECT_EQ(s.is_valid_unicode_identifier(), c.valid);
		EXPECT_EQ(u32(s.validate_unicode_identifier()), c.validated);
	}
}

TEST(StringNames, IpAddresses) {
	struct Case {
		const char *text;
		bool valid;
	};
	const Case cases[] = {
		{ "127.0.0.1", true },
		{ "255.255.255.255", true },
		{ "0.0.0.0", true },
		{ "256.0.0.1", false },
		{ "1.2.3", false },
		{ "1.2.3.4.5", false },
		{ "1..2.3", false },
		{ "1.2.3.", false },
		{ "a.b.c.d", false },
		{ "", false },
		{ "::", true },
		{ "::1", true },
		{ "fe80::1", true },
		{ "2001:db8:0:0:0:0:2:1", true },
		{ "2001:DB8::2:1", true },
		{ "::ffff:192.168.0.1", true },
		{ "1:2:3:4:5:6:7:8", true },
		{ "1:2:3:4:5:6:7", false },
		{ "1:2:3:4:5:6:7:8:9", false },
		{ "1::2::3", false },
		{ ":1", false },
		{ "1:", false },
		{ "12345::", false },
		{ "g::1", false },
		{ "1:2:3:4:5:6:7::", true },
		{ "::ffff:1.2.3", false },
		{ "0000:0000:0000:0000:0000:0000:0000:00001", false }, // Over 39 code points.
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(String(c.text).is_valid_ip_address(), c.valid);
	}
}

TEST(StringNames, HtmlColors) {
	struct Case {
		const char *text;
		bool valid;
	};
	const Case cases[] = {
		{ "#fff", true },
		{ "fff", true },
		{ "#FFFA", true },
		{ "#a0b1c2", true },
		{ "#a0b1c2d3", true },
		{ "#ab", false },
		{ "#abcde", false },
		{ "#abcdefg", false },
		{ "#ggg", false },
		{ "", false },
		{ "#", false },
		{ "##fff", false },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(String(c.text).is_valid_html_color(), c.valid);
	}
}
