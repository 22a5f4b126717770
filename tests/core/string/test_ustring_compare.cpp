#include "string_test_support.h"

#include "core/string/char_utils.h"
#include "core/templates/vector.h"

#include <gtest/gtest.h>

// Comparison, hashing and searching.

TEST(StringCompare, Equality) {
	EXPECT_TRUE(String("abc") == String("abc"));
	EXPECT_FALSE(String("abc") == String("abd"));
	EXPECT_FALSE(String("abc") == String("ab"));
	String only_nul;
	only_nul.resize(1);
	only_nul.ptrw()[0] = 0;
	EXPECT_TRUE(only_nul == String());
	EXPECT_TRUE(String("abc") == "abc");
	EXPECT_TRUE("abc" == String("abc"));
	EXPECT_TRUE(String() == "");
	EXPECT_FALSE(String() == "a");
	EXPECT_TRUE(String("abc") != "abd");
	EXPECT_TRUE(String(U"\u00E9") == "\xE9"); // Latin-1 byte.
	EXPECT_TRUE(String(U"\u00E9x") == U"\u00E9x");
	EXPECT_TRUE(String(U"\U0001F600") == u"\xD83D\xDE00");
	EXPECT_TRUE(u"\xD83D\xDE00" == String(U"\U0001F600"));
	EXPECT_TRUE(String("ab").equals(U"abc", 2));
	// Null C strings read as empty instead of crashing.
	EXPECT_TRUE(String() == (const char *)nullptr);
	EXPECT_FALSE(String("a") == (const char *)nullptr);
	EXPECT_TRUE(String() == (const char32_t *)nullptr);
	EXPECT_FALSE(String("a") < (const char *)nullptr);
	EXPECT_EQ(String::hash((const char *)nullptr), 5381u);
	EXPECT_EQ(String::hash((const char32_t *)nullptr, 3), 5381u);
	EXPECT_FALSE(String("ab").equals(U"abc", 3));
}

TEST(StringCompare, Ordering) {
	EXPECT_TRUE(String("a") < String("b"));
	EXPECT_TRUE(String("ab") < String("abc"));
	EXPECT_FALSE(String("abc") < String("ab"));
	EXPECT_FALSE(String("abc") < String("abc"));
	EXPECT_TRUE(String() < String("a"));
	EXPECT_FALSE(String() < String());
	EXPECT_FALSE(String("a") < String());
	EXPECT_TRUE(String("abc") <= String("abc"));
	EXPECT_TRUE(String("b") > String("a"));
	EXPECT_TRUE(String("b") >= String("b"));
	EXPECT_TRUE(String("a") < "b");
	EXPECT_TRUE(String(U"\U0010FFFF") < "\xE9"); // A high byte orders after every code point.
	EXPECT_TRUE(String("a") < U"b");
	EXPECT_TRUE(String("a") < u"b");
}

TEST(StringCompare, ThreeWay) {
	EXPECT_EQ(String("ABC").nocasecmp_to("abd"), -1);
	EXPECT_EQ(String("abc").casecmp_to("ABC"), 1);
	EXPECT_EQ(String().casecmp_to(String()), 0);
	EXPECT_EQ(String().casecmp_to("a"), -1);
	EXPECT_EQ(String("a").casecmp_to(""), 1);
	EXPECT_EQ(String("abc").nocasecmp_to("ABC"), 0);
	EXPECT_EQ(String("ab").casecmp_to("abc"), -1);
	EXPECT_EQ(String(U"\u00E9").nocasecmp_to(U"\u00C9"), 0);
}

TEST(StringCompare, NaturalOrder) {
	struct Case {
		const char *a;
		const char *b;
		int expected;
	};
	const Case cases[] = {
		{ "file10", "file2", 1 },
		{ "file02", "file2", 0 },
		{ "a1b", "ab", -1 },
		{ ".hidden", "a", -1 },
		{ "", ".", 1 },
		{ ".", ".", 0 },
		{ "..", "..", 0 },
		{ ".", "..", -1 },
		{ "abc", "abd", -1 },
		{ "x", "", 1 },
		{ "", "", 0 },
		{ "file1", "file1a", -1 },
		{ "a00", "a0", 0 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.a).naturalcasecmp_to(c.b), c.expected) << c.a << " vs " << c.b;
	}
	EXPECT_EQ(String("File10").naturalnocasecmp_to("file2"), 1);
	EXPECT_EQ(String("ABC").naturalcasecmp_to("abc"), -1);
	EXPECT_EQ(String("ABC").naturalnocasecmp_to("abc"), 0);
}

TEST(StringCompare, FileOrder) {
	EXPECT_EQ(String("_a").filecasecmp_to("a"), -1);
	EXPECT_EQ(String(".a").filecasecmp_to("_a"), -1);
	EXPECT_EQ(String("__a").filecasecmp_to("_b"), -1);
	EXPECT_EQ(String("a").filecasecmp_to("_a"), 1);
	EXPECT_EQ(String("_a").filecasecmp_to(".a"), 1);
	EXPECT_EQ(String("B").filenocasecmp_to("a"), 1);
	EXPECT_EQ(String("B").filecasecmp_to("a"), -1);
}

TEST(StringCompare, Hashes) {
	EXPECT_EQ(String().hash(), 5381u);
	EXPECT_EQ(String("a").hash(), 177670u);
	EXPECT_EQ(String("a").hash64(), 177670u);
	EXPECT_EQ(String::hash("a"), 177670u);
	EXPECT_EQ(String::hash(u"a"), 177670u);
	EXPECT_EQ(String::hash(U"a"), 177670u);
	// The C-string and String forms agree on Latin-1 text.
	EXPECT_EQ(String("h\xE9llo").hash(), String::hash("h\xE9llo"));
	EXPECT_EQ(String::hash("ab", 0), 5381u);
	EXPECT_EQ(String::hash("ab", -4), 5381u);
	const char with_nul[] = { 'a', 0, 'b' };
	EXPECT_NE(String::hash(with_nul, 3), String::hash("a"));
	EXPECT_EQ(String::hash(U"abc", 2), String::hash(U"ab"));
	EXPECT_EQ(String::hash(u"abc", 2), String::hash(u"ab"));
	// Wrapping arithmetic, same value as the modular formula.
	const String long_text = String("0123456789").repeat(20);
	uint32_t h = 5381;
	uint64_t h64 = 5381;
	for (char32_t c : long_text) {
		h = h * 33 + c;
		h64 = h64 * 33 + c;
	}
	EXPECT_EQ(long_text.hash(), h);
	EXPECT_EQ(long_text.hash64(), h64);
}

TEST(StringCompare, Find) {
	const String abcabc = "abcabc";
	EXPECT_EQ(abcabc.find("c", -1), 5);
	EXPECT_EQ(abcabc.find("bc", -2), 4);
	EXPECT_EQ(String("abc").find("c", -5), -1);
	EXPECT_EQ(abcabc.find("bc"), 1);
	EXPECT_EQ(abcabc.find("bc", 2), 4);
	EXPECT_EQ(abcabc.find("bc", 5), -1);
	EXPECT_EQ(abcabc.find(String("cab")), 2);
	EXPECT_EQ(abcabc.find(""), -1);
	EXPECT_EQ(String("abc").find(""), -1);
	EXPECT_EQ(abcabc.find("abcabcd"), -1);
	EXPECT_EQ(String(U"x\u00E9").find("\xE9"), 1);
	EXPECT_EQ(abcabc.find((const char *)nullptr), -1);
}

TEST(StringCompare, FindCaseInsensitive) {
	EXPECT_EQ(String("Hello World").findn("WORLD"), 6);
	EXPECT_EQ(String("Hello World").findn(String("o w")), 4);
	EXPECT_EQ(String(U"\u00C9t\u00E9").findn(String(U"\u00C9")), 0);
	EXPECT_EQ(String(U"\u00C9t\u00E9").rfindn(String(U"\u00C9")), 2);
	EXPECT_EQ(String("abcABC").rfindn("abc"), 3);
	EXPECT_TRUE(String("Hello").containsn("ELL"));
	EXPECT_FALSE(String("Hello").contains("ELL"));
}

TEST(StringCompare, ReverseFind) {
	EXPECT_EQ(String("abcabc").rfind("b"), 4);
	EXPECT_EQ(String("abc").rfind("c", 5), -1);
	EXPECT_EQ(String("abcabc").rfind("abc"), 3);
	EXPECT_EQ(String("abcabc").rfind("abc", 2), 0);
	EXPECT_EQ(String("abcabc").rfind(""), -1);
	EXPECT_EQ(String("abc").rfind_char('a', -1), 0);
	EXPECT_EQ(String("abca").rfind_char('a'), 3);
	EXPECT_EQ(String("abca").rfind_char('a', 2), 0);
	EXPECT_EQ(String("abca").rfind_char('a', 4), -1);
	EXPECT_EQ(String("abca").find_char('a', 1), 3);
	EXPECT_EQ(String("abca").find_char('a', -1), 3);
	EXPECT_EQ(String("abca").find_char('a', -9), -1);
	EXPECT_EQ(String("abca").find_char('z'), -1);
}

TEST(StringCompare, FindMultipleKeys) {
	Vector<String> keys;
	keys.push_back("b");
	keys.push_back("ab");
	int key = -1;
	EXPECT_EQ(String("cab").findmk(keys, 0, &key), 1);
	EXPECT_EQ(key, 1);
	Vector<String> with_empty;
	with_empty.push_back("");
	with_empty.push_back("x");
	key = -1;
	EXPECT_EQ(String("abc").findmk(with_empty, 2, &key), 2);
	EXPECT_EQ(key, 0);
	key = 7;
	EXPECT_EQ(String("abc").findmk(keys, -1, &key), -1);
	EXPECT_EQ(String("xyz").findmk(keys, 0, &key), -1);
	EXPECT_EQ(key, 7);
	EXPECT_EQ(String().findmk(keys), -1);
	EXPECT_EQ(String("abc").findmk(Vector<String>()), -1);
}

TEST(StringCompare, Count) {
	EXPECT_EQ(String("aaaa").count("aa"), 2);
	EXPECT_EQ(String("a.b.c").count(".", 2), 1);
	EXPECT_EQ(String("xxxx").count("x", 3, 2), 0);
	EXPECT_EQ(String("xxxx").count("x", 1, 3), 2);
	EXPECT_EQ(String("xxxx").count(""), 0);
	EXPECT_EQ(String("xxxx").count("x", -1), 0);
	EXPECT_EQ(String("AaAa").countn("a"), 4);
	EXPECT_EQ(String("AaAa").countn(String("aA")), 2);
	EXPECT_FALSE(String("abc").contains(""));
}

TEST(StringCompare, BeginsAndEndsWith) {
	const String s = "hello";
	EXPECT_TRUE(s.begins_with("he"));
	EXPECT_TRUE(s.begins_with(String("")));
	EXPECT_TRUE(s.begins_with(""));
	EXPECT_FALSE(s.begins_with("hello!"));
	EXPECT_FALSE(s.begins_with((const char *)nullptr));
	EXPECT_TRUE(String().begins_with(""));
	EXPECT_FALSE(String().begins_with("a"));
	EXPECT_TRUE(s.ends_with("llo"));
	EXPECT_TRUE(s.ends_with(String("llo")));
	EXPECT_TRUE(s.ends_with(""));
	EXPECT_FALSE(s.ends_with("hhello"));
	EXPECT_FALSE(s.ends_with((const char *)nullptr));
	EXPECT_TRUE(String("'x'").is_enclosed_in("'"));
	EXPECT_FALSE(String("'x").is_enclosed_in("'"));
	// A high byte is never a code point for these tests, unlike for find.
	EXPECT_FALSE(String(U"\u00E9").begins_with("\xE9"));
	EXPECT_EQ(String(U"\u00E9").find("\xE9"), 0);
}

TEST(StringCompare, Subsequence) {
	EXPECT_TRUE(String().is_subsequence_of("x"));
	EXPECT_TRUE(String("ace").is_subsequence_of("abcde"));
	EXPECT_FALSE(String("aec").is_subsequence_of("abcde"));
	EXPECT_FALSE(String("abc").is_subsequence_of("ab"));
	EXPECT_TRUE(String("ACE").is_subsequence_ofn("abcde"));
	EXPECT_FALSE(String("ACE").is_subsequence_of("abcde"));
}

TEST(StringCompare, Wildcards) {
	EXPECT_FALSE(String().match("*"));
	EXPECT_FALSE(String("a").match(""));
	EXPECT_FALSE(String("a.b").match("a?b"));
	EXPECT_TRUE(String("a.b").match("a*b"));
	EXPECT_TRUE(String("ABC").matchn("a*"));
	EXPECT_FALSE(String("ABC").match("a*"));
	EXPECT_TRUE(String("abc").match("*"));
	EXPECT_TRUE(String("abc").match("a?c"));
	EXPECT_TRUE(String("abcbd").match("*b*d"));
	EXPECT_FALSE(String("abcbe").match("*b*d"));
	EXPECT_TRUE(String("aaa").match("a*a*a"));
	EXPECT_FALSE(String("aa").match("a*a*a"));
	// Many stars against a long text must stay fast.
	const String text = String("a").repeat(2000);
	EXPECT_FALSE(text.match(String("*a").repeat(30) + "b"));
}

TEST(StringCompare, BigramsAndSimilarity) {
	const Vector<String> b = String("abc").bigrams();
	ASSERT_EQ(b.size(), 2);
	EXPECT_EQ(u8(b[0]), "ab");
	EXPECT_EQ(u8(b[1]), "bc");
	EXPECT_TRUE(String("a").bigrams().is_empty());
	EXPECT_FLOAT_EQ(String().similarity(String()), 1.0f);
	EXPECT_FLOAT_EQ(String("a").similarity("ab"), 0.0f);
	EXPECT_FLOAT_EQ(String("aaaa").similarity("aa"), 1.5f);
	EXPECT_FLOAT_EQ(String("night").similarity("nacht"), 0.25f);
}

TEST(StringCompare, CharacterClasses) {
	EXPECT_TRUE(String().is_lowercase());
	EXPECT_TRUE(String("abc").is_lowercase());
	EXPECT_TRUE(String("123").is_lowercase());
	EXPECT_FALSE(String("aBc").is_lowercase());
	EXPECT_FALSE(String(U"\u00C9").is_lowercase());
	EXPECT_FALSE(is_whitespace(0x200C));
	EXPECT_TRUE(is_whitespace(0x200B));
	EXPECT_TRUE(is_whitespace(' '));
	EXPECT_TRUE(is_whitespace(0x3000));
	EXPECT_FALSE(is_whitespace('a'));
	EXPECT_TRUE(is_linebreak('\n'));
	EXPECT_TRUE(is_linebreak(0x2029));
	EXPECT_FALSE(is_linebreak(' '));
	EXPECT_TRUE(is_hex_digit('F'));
	EXPECT_TRUE(is_hex_digit('a'));
	EXPECT_FALSE(is_hex_digit('g'));
}
