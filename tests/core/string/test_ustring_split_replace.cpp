#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include "string_test_support.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

// Replacing, removing and case conversion.

TEST(StringReplace, ReplaceTable) {
	struct Case {
		const char *text;
		const char *key;
		const char *with;
		const char *all;
		const char *first;
	};
	const Case cases[] = {
		{ "aaa", "aa", "b", "ba", "ba" },
		{ "a.b.c", ".", "::", "a::b::c", "a::b.c" },
		{ "abc", "x", "y", "abc", "abc" },
		{ "abc", "", "y", "abc", "abc" },
		{ "", "a", "y", "", "" },
		{ "abcabc", "abc", "", "", "abc" },
		{ "abab", "ab", "abab", "abababab", "ababab" },
		{ "xyz", "xyz", "1", "1", "1" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(u8(String(c.text).replace(c.key, c.with)), c.all);
		EXPECT_EQ(u8(String(c.text).replace(String(c.key), String(c.with))), c.all);
		EXPECT_EQ(u8(String(c.text).replace_first(c.key, c.with)), c.first);
		EXPECT_EQ(u8(String(c.text).replace_first(String(c.key), String(c.with))), c.first);
	}
}

TEST(StringReplace, ReplaceCaseInsensitive) {
	EXPECT_EQ(u8(String("Hello hello").replacen("HELLO", "x")), "x x");
	EXPECT_EQ(u8(String("Hello hello").replacen(String("hElLo"), String("x"))), "x x");
	EXPECT_EQ(u8(String("Hello hello").replace("HELLO", "x")), "Hello hello");
	// Unicode case folding through the tables.
	EXPECT_EQ(u8(String(U"\u00C9t\u00E9").replacen(String(U"\u00E9"), String("e"))), "ete");
}

TEST(StringReplace, NothingFoundSharesTheBuffer) {
	const String text("abc");
	EXPECT_EQ(text.replace("x", "y").get_data(), text.get_data());
	EXPECT_EQ(text.replacen("x", "y").get_data(), text.get_data());
	EXPECT_EQ(text.replace_first("x", "y").get_data(), text.get_data());
	EXPECT_EQ(text.replace_char('x', 'y').get_data(), text.get_data());
	EXPECT_EQ(text.replace_chars("xy", 'z').get_data(), text.get_data());
	EXPECT_EQ(text.remove_char('x').get_data(), text.get_data());
	EXPECT_EQ(text.remove_chars("xy").get_data(), text.get_data());
	// The source stays unchanged when something is replaced.
	const String replaced = text.replace_char('b', 'B');
	EXPECT_EQ(u8(replaced), "aBc");
	EXPECT_EQ(u8(text), "abc");
}

TEST(StringReplace, ReplaceCharAndChars) {
	EXPECT_EQ(u8(String("a-b-c").replace_char('-', '+')), "a+b+c");
	EXPECT_EQ(u8(String("a-b-c").replace_char(0, '+')), "a-b-c");
	EXPECT_EQ(u8(String("a-b_c").replace_chars("-_", ' ')), "a b c");
	EXPECT_EQ(u8(String("a-b_c").replace_chars(String("-"), ' ')), "a b_c");
	EXPECT_EQ(u8(String("a-b_c").replace_chars("", ' ')), "a-b_c");
	// C-string key sets are Latin-1: 0xE9 is U+00E9.
	EXPECT_EQ(u32(String(U"caf\u00E9").replace_chars("\xE9\xE8", 'e')), U"cafe");
}

TEST(StringReplace, NulReplacementIsRefused) {
	ErrorCapture cap;
	EXPECT_EQ(u8(String("abc").replace_char('b', 0)), "abc");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "replace_char");
	EXPECT_EQ(cap.last().error, "Condition \"p_with == 0\" is true. Returning: *this");
	EXPECT_EQ(cap.last().message, "`with` must not be the NUL character.");

	EXPECT_EQ(u8(String("abc").replace_chars("bc", 0)), "abc");
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.last().function, "_replace_chars_common");
	EXPECT_EQ(cap.last().error, "Condition \"p_with == 0\" is true. Returning: p_this");
	EXPECT_EQ(cap.last().message, "`with` must not be the NUL character.");
}

TEST(StringReplace, RemoveCharAndChars) {
	EXPECT_EQ(u8(String("a-b-c").remove_char('-')), "abc");
	EXPECT_EQ(u8(String("---").remove_char('-')), "");
	EXPECT_EQ(String("---").remove_char('-').size(), 0);
	EXPECT_EQ(u8(String("a-b_c").remove_chars("-_")), "abc");
	EXPECT_EQ(u8(String("a-b_c").remove_chars(String("_"))), "a-bc");
	EXPECT_EQ(u8(String("abc").remove_chars("")), "abc");
	EXPECT_EQ(u8(String("abc").remove_char(0)), "abc");
	EXPECT_EQ(u8(String("abc").remove_chars("abc")), "");
}

TEST(StringCase, UpperAndLower) {
	EXPECT_EQ(u32(String(U"stra\u00DFe").to_upper()), U"STRA\u00DFE");
	EXPECT_EQ(u32(String(U"\u0130").to_lower()), U"i");
	EXPECT_EQ(u32(String(U"\u00C9t\u00E9 \u03A3\u03C3").to_upper()), U"\u00C9T\u00C9 \u03A3\u03A3");
	EXPECT_EQ(u32(String(U"\u00C9t\u00E9 \u03A3\u03C3").to_lower()), U"\u00E9t\u00E9 \u03C3\u03C3");
	EXPECT_EQ(u8(String("MiXeD 123").to_lower()), "mixed 123");
	EXPECT_EQ(u8(String().to_upper()), "");
}

TEST(StringCase, SplitIntoWords) {
	struct Case {
		const char *text;
		const char *expected;
	};
	const Case cases[] = {
		{ "XMLParser2Go", "xml parser 2 go" },
		{ "snake_case-name", "snake case name" },
		{ "Vector3D", "vector 3d" },
		{ "aB", "a b" },
		{ "ABc", "a bc" },
		{ "2Bc", "2 bc" },
		{ "2bc", "2 bc" },
		{ "a2", "a 2" },
		{ "A2", "a 2" },
		{ "a__b", "a  b" },
		{ "", "" },
		{ "x", "x" },
		{ "some_nodeName", "some node name" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(u8(String(c.text)._split_into_words()), c.expected);
	}
	// Unicode separators and Unicode case properties.
	EXPECT_EQ(u32(String(U"a\u2010b\u3000c")._split_into_words()), U"a b c");
	EXPECT_EQ(u32(String(U"\u00E9t\u00C9")._split_into_words()), U"\u00E9t \u00E9");
}

TEST(StringCase, IdentifierStyles) {
	struct Case {
		const char *text;
		const char *capitalized;
		const char *camel;
		const char *pascal;
		const char *snake;
		const char *kebab;
	};
	const Case cases[] = {
		{ "some_nodeName", "Some Node Name", "someNodeName", "SomeNodeName", "some_node_name", "some-node-name" },
		{ "  two  words ", "Two Words", "twoWords", "TwoWords", "__two__words_", "--two--words-" },
		{ "Node2D", "Node 2d", "node2d", "Node2d", "node_2d", "node-2d" },
		{ "ABCDefg", "Abc Defg", "abcDefg", "AbcDefg", "abc_defg", "abc-defg" },
		{ "", "", "", "", "", "" },
		{ "   ", "", "", "", "___", "---" },
		// A leading separator is kept by the joined styles only as an empty word.
		{ "_Foo", "Foo", "foo", "Foo", "_foo", "-foo" },
		{ "2bcD", "2 Bc D", "2BcD", "2BcD", "2_bc_d", "2-bc-d" },
		{ "a-B", "A B", "aB", "AB", "a_b", "a-b" },
		{ "HTTPRequest", "Http Request", "httpRequest", "HttpRequest", "http_request", "http-request" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		const String s(c.text);
		EXPECT_EQ(u8(s.capitalize()), c.capitalized);
		EXPECT_EQ(u8(s.to_camel_case()), c.camel);
		EXPECT_EQ(u8(s.to_pascal_case()), c.pascal);
		EXPECT_EQ(u8(s.to_snake_case()), c.snake);
		EXPECT_EQ(u8(s.to_kebab_case()), c.kebab);
	}
}
