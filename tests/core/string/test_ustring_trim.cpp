#include "core/string/ustring.h"

#include "string_test_support.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

TEST(StringTrim, StripEdges) {
	struct Case {
		const char *text;
		bool left;
		bool right;
		const char *out;
	};
	const Case cases[] = {
		{ "\t a b \n", true, true, "a b" },
		{ "\t a b \n", true, false, "a b \n" },
		{ "\t a b \n", false, true, "\t a b" },
		{ "\t a b \n", false, false, "\t a b \n" },
		{ "   ", true, true, "" },
		{ "   ", false, true, "" },
		{ "", true, true, "" },
		{ "\x01x\x1F", true, true, "x" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(u8(String(c.text).strip_edges(c.left, c.right)), c.out);
	}
	// U+00A0 is not blank here.
	EXPECT_EQ(u32(String(U"\u00A0x\u00A0").strip_edges()), U"\u00A0x\u00A0");
	const String tight("x");
	EXPECT_EQ(tight.strip_edges().get_data(), tight.get_data());
}

TEST(StringTrim, StripEscapes) {
	EXPECT_EQ(u8(String("a\tb\n").strip_escapes()), "ab");
	EXPECT_EQ(u8(String("\x01\x02").strip_escapes()), "");
	EXPECT_EQ(u32(String(U"\u00E9 x\x7F").strip_escapes()), U"\u00E9 x\x7F");
}

TEST(StringTrim, LstripRstrip) {
	EXPECT_EQ(u8(String("xxaxx").lstrip("x")), "axx");
	EXPECT_EQ(u8(String("xxaxx").rstrip("x")), "xxa");
	EXPECT_EQ(u8(String("xxx").lstrip("x")), "");
	EXPECT_EQ(u8(String("xxx").rstrip("x")), "");
	EXPECT_EQ(u8(String("xyzaxyz").lstrip("zyx")), "axyz");
	EXPECT_EQ(u8(String("abc").lstrip("")), "abc");
	EXPECT_EQ(u8(String().rstrip("x")), "");
	const String s("abc");
	EXPECT_EQ(s.lstrip("x").get_data(), s.get_data());
	EXPECT_EQ(s.rstrip("x").get_data(), s.get_data());
}

TEST(StringTrim, TrimPrefixSuffix) {
	EXPECT_EQ(u8(String("file.txt").trim_suffix(".txt")), "file");
	EXPECT_EQ(u8(String("file.txt").trim_suffix(String(".txt"))), "file");
	EXPECT_EQ(u8(String("file.txt").trim_suffix(".png")), "file.txt");
	EXPECT_EQ(u8(String("file.txt").trim_prefix("file")), ".txt");
	EXPECT_EQ(u8(String("file.txt").trim_prefix(String("fi"))), "le.txt");
	EXPECT_EQ(u8(String("file.txt").trim_prefix("")), "file.txt");
	EXPECT_EQ(u8(String("ab").trim_prefix("abc")), "ab");
	EXPECT_EQ(u8(String("ab").trim_suffix("ab")), "");
	// C-string forms compare bytes as code points.
	EXPECT_EQ(u8(String(U"\u00E9t\u00E9").trim_prefix("\xE9")), u8(String("t\xE9")));
	EXPECT_EQ(u8(String(U"\u00E9t\u00E9").trim_suffix("\xE9")), u8(String("\xE9t")));
}

TEST(StringTrim, Padding) {
	EXPECT_EQ(u8(String("7").lpad(3, "0")), "007");
	EXPECT_EQ(u8(String("7").lpad(3, "ab")), "abab7");
	EXPECT_EQ(u8(String("abc").rpad(2)), "abc");
	EXPECT_EQ(u8(String("a").rpad(3)), "a  ");
	EXPECT_EQ(u8(String("a").lpad(3)), "  a");
	EXPECT_EQ(u8(String("a").lpad(3, "")), "a");
	EXPECT_EQ(u8(String().lpad(2, "-")), "--");
}

TEST(StringTrim, PaddingTooLongIsRefused) {
	ErrorCapture cap;
	EXPECT_EQ(u8(String("a").lpad(2000000000, "abcdef")), "a");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().message, "The padded text would be too long.");
}

TEST(StringTrim, Quoting) {
	EXPECT_EQ(u8(String("x").quote()), "\"x\"");
	EXPECT_EQ(u8(String().quote()), "\"\"");
	EXPECT_EQ(u8(String("x").quote("'")), "'x'");

	struct Case {
		const char *text;
		bool quoted;
		const char *unquoted;
	};
	const Case cases[] = {
		{ "\"", true, "" },
		{ "'", true, "" },
		{ "\"a\"", true, "a" },
		{ "'a'", true, "a" },
		{ "\"a'", false, "\"a'" },
		{ "a", false, "a" },
		{ "", false, "" },
		{ "\"\"", true, "" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(String(c.text).is_quoted(), c.quoted);
		EXPECT_EQ(u8(String(c.text).unquote()), c.unquoted);
	}
}

TEST(StringTrim, Indent) {
	EXPECT_EQ(u8(String("a\n\nb").indent("> ")), "> a\n\n> b");
	EXPECT_EQ(u8(String("a\n").indent("\t")), "\ta\n");
	EXPECT_EQ(u8(String("\n").indent("\t")), "\n");
	EXPECT_EQ(u8(String().indent("\t")), "");
	EXPECT_EQ(u8(String(" \n").indent("#")), "# \n");
}

TEST(StringTrim, Dedent) {
	struct Case {
		const char *text;
		const char *out;
	};
	const Case cases[] = {
		{ "    a\n      b\n  c", "a\n  b\nc" },
		{ "  a\n\t b", "a\n\t b" },
		{ "\n  a\n  \n  b\n", "\na\n\nb\n" },
		{ "a\n  b", "a\n  b" },
		{ "", "" },
		{ "   ", "" },
		{ "\t\tx\n\ty", "x\ny" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(u8(String(c.text).dedent()), c.out);
	}
}
