#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include "string_test_support.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
	std::u32string in;
	std::u32string out;
};

String S(const std::u32string &p_text) {
	return String(p_text.c_str());
}

std::string hex(const Vector<uint8_t> &p_bytes) {
	static const char digits[] = "0123456789abcdef";
	std::string s;
	for (const uint8_t b : p_bytes) {
		s += digits[b >> 4];
		s += digits[b & 0xF];
	}
	return s;
}

} // namespace

TEST(StringEscape, CEscape) {
	const EscapeCase cases[] = {
		{ U"\\\n", U"\\\\\\n" },
		{ U"'", U"\\'" },
		{ U"\"", U"\\\"" },
		{ U"\a\b\f\n\r\t\v", U"\\a\\b\\f\\n\\r\\t\\v" },
		{ U"\u00E9", U"\u00E9" },
		{ U"\x01\x1B", U"\x01\x1B" }, // No octal or hexadecimal forms.
		{ U"plain", U"plain" },
		{ U"", U"" },
	};
	for (const EscapeCase &c : cases) {
		SCOPED_TRACE(u8(S(c.in)));
		EXPECT_EQ(u32(S(c.in).c_escape()), c.out);
	}
	const String plain("plain");
	EXPECT_EQ(plain.c_escape().get_data(), plain.get_data());
}

TEST(StringEscape, CUnescape) {
	const EscapeCase cases[] = {
		{ U"\\\\\\n", U"\\\n" },
		{ U"\\a\\b\\f\\n\\r\\t\\v\\'\\\"", U"\a\b\f\n\r\t\v'\"" },
		{ U"\\q\\", U"\\q\\" }, // Unknown escapes and a final backslash stay.
		{ U"a\\x41", U"a\\x41" },
		{ U"no escapes", U"no escapes" },
		{ U"", U"" },
		// An escaped backslash never starts another escape.
		{ U"\\\\n", U"\\n" },
		{ U"\\\\\\\\t", U"\\\\t" },
	};
	for (const EscapeCase &c : cases) {
		SCOPED_TRACE(u8(S(c.in)));
		EXPECT_EQ(u32(S(c.in).c_unescape()), c.out);
	}
}

TEST(StringEscape, CEscapeRoundTrips) {
	const std::u32string samples[] = {
		U"\\n", U"\\\\", U"a\\tb", U"\"q\" 'q'", U"line\nbreak\ttab\\", U"\a\b\f\v\r", U"\u00E9\U0001F600",
	};
	for (const std::u32string &s : samples) {
		SCOPED_TRACE(u8(S(s)));
		EXPECT_EQ(u32(S(s).c_escape().c_unescape()), s);
	}
}

TEST(StringEscape, EscapeQuotesAndPropertyNames) {
	EXPECT_EQ(u32(S(U"a\\\"b\n").c_escape_quotes()), U"a\\\\\\\"b\n");

	const EscapeCase names[] = {
		{ U"speed", U"speed" },
		{ U"a b", U"\"a b\"" },
		{ U"a\"b", U"\"a\\\"b\"" },
		{ U"", U"" },
		{ U"x;y", U"\"x;y\"" },
		{ U"x=y", U"\"x=y\"" },
		{ U"x[0]", U"\"x[0]\"" },
		{ U"caf\u00E9", U"\"caf\u00E9\"" },
		{ U"a\\b", U"a\\b" }, // Backslash alone is printable: unquoted.
		{ U"~!/", U"~!/" },
	};
	for (const EscapeCase &c : names) {
		SCOPED_TRACE(u8(S(c.in)));
		EXPECT_EQ(u32(S(c.in).quote_property_name()), c.out);
	}
}

TEST(StringEscape, JsonEscape) {
	const EscapeCase cases[] = {
		{ U"\t/", U"\\t/" },
		{ U"\\\"", U"\\\\\\\"" },
		{ U"\b\f\n\r", U"\\b\\f\\n\\r" },
		{ U"'\a", U"'\\u0007" },
		// Every control character is escaped as JSON requires; \v has no
		// short form in JSON.
		{ U"\v", U"\\u000b" },
		{ U"\x01\x1F", U"\\u0001\\u001f" },
		{ U"\x7F\u00E9", U"\x7F\u00E9" },
		{ U"", U"" },
	};
	for (const EscapeCase &c : cases) {
		SCOPED_TRACE(u8(S(c.in)));
		EXPECT_EQ(u32(S(c.in).json_escape()), c.out);
	}
	// No raw control character survives.
	String all;
	for (char32_t c = 1; c < 0x20; c++) {
		all += c;
	}
	for (const char32_t c : all.json_escape()) {
		EXPECT_GE(uint32_t(c), 0x20u);
	}
}

TEST(StringEscape, XmlEscape) {
	EXPECT_EQ(u8(String("<a & b>").xml_escape()), "&lt;a &amp; b&gt;");
	EXPECT_EQ(u8(String("'\"").xml_escape()), "'\"");
	EXPECT_EQ(u8(String("'\"").xml_escape(true)), "&apos;&quot;");
	EXPECT_EQ(u8(String("&lt;").xml_escape()), "&amp;lt;");
	const String plain("plain");
	EXPECT_EQ(plain.xml_escape(true).get_data(), plain.get_data());
}

TEST(StringEscape, XmlUnescape) {
	const EscapeCase cases[] = {
		{ U"&#65;&#x42;&lt;&amp;", U"AB<&" },
		{ U"&#x;", U"&#x;" },
		{ U"&#0;", U"&#0;" },
		{ U"&X;", U"&X;" },
		{ U"&#X41;", U"&#X41;" },
		{ U"a&amp", U"a&amp" },
		{ U"&gt;&apos;&quot;", U">'\"" },
		{ U"&LT;", U"&LT;" },
		{ U"&#x1F600;", U"\U0001F600" },
		{ U"&#xe9;&#233;", U"\u00E9\u00E9" },
		{ U"&#6", U"&#6" },
		{ U"&#6a;", U"&#6a;" },
		{ U"&", U"&" },
		{ U"&&lt;", U"&<" },
		{ U"", U"" },
		// References to non-characters of text stay as written.
		{ U"&#xD800;", U"&#xD800;" },
		{ U"&#55296;", U"&#55296;" },
		{ U"&#x110000;", U"&#x110000;" },
		{ U"&#4294967295;", U"&#4294967295;" },
		{ U"&#99999999999999999999;", U"&#99999999999999999999;" },
		{ U"&#x10FFFF;", U"\U0010FFFF" },
	};
	for (const EscapeCase &c : cases) {
		SCOPED_TRACE(u8(S(c.in)));
		EXPECT_EQ(u32(S(c.in).xml_unescape()), c.out);
	}
}

TEST(StringEscape, XmlRoundTrip) {
	const String s(U"<tag attr='1' other=\"2\">&amp; \u00E9</tag>");
	EXPECT_EQ(u32(s.xml_escape(true).xml_unescape()), u32(s));
}

TEST(StringEscape, UriEncodeDecode) {
	const String text(U"a b/\u00FC");
	EXPECT_EQ(u8(text.uri_encode()), "a%20b%2F%C3%BC");
	EXPECT_EQ(u32(String("a%20b%2F%C3%BC").uri_decode()), u32(text));
	EXPECT_EQ(u8(String("AZaz09-._~").uri_encode()), "AZaz09-._~");
	EXPECT_EQ(u8(String("+&=").uri_encode()), "%2B%26%3D");
	EXPECT_EQ(u8(String().uri_encode()), "");

	EXPECT_EQ(u8(String("a+b").uri_decode()), "a b");
	EXPECT_EQ(u8(String("a+b").uri_file_decode()), "a+b");
	EXPECT_EQ(u8(String("%G1").uri_decode()), "%G1");
	EXPECT_EQ(u8(String("%4").uri_decode()), "%4");
	EXPECT_EQ(u8(String("ab%").uri_decode()), "ab%");
	EXPECT_EQ(u8(String("%%41").uri_decode()), "%A");
	EXPECT_EQ(u8(String().uri_decode()), "");
}

TEST(StringEscape, UriDecodeAcceptsLowerCaseHexDigits) {
	EXPECT_EQ(u8(String("%4a").uri_decode()), "J");
	EXPECT_EQ(u8(String("%4A").uri_decode()), "J");
	EXPECT_EQ(u32(String("%c3%bc").uri_file_decode()), U"\u00FC");
	EXPECT_EQ(u8(String("%2f%2F").uri_decode()), "//");
}

TEST(StringEscape, UriDecodeOfInvalidUtf8Complains) {
	PrintCapture prints;
	const String decoded = String("%FFa").uri_decode();
	EXPECT_EQ(u32(decoded), U"\uFFFDa");
	EXPECT_FALSE(prints.errors.empty());
}

TEST(StringEscape, HexEncode) {
	const uint8_t bytes[] = { 0x00, 0x0F, 0xAB, 0xFF };
	EXPECT_EQ(u8(String::hex_encode_buffer(bytes, 4)), "000fabff");
	EXPECT_EQ(u8(String::hex_encode_buffer(bytes, 0)), "");
	const uint8_t digest[16] = { 0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04, 0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e };
	EXPECT_EQ(u8(String::md5(digest)), "d41d8cd98f00b204e9800998ecf8427e");

	ErrorCapture cap;
	EXPECT_EQ(u8(String::hex_encode_buffer(nullptr, 3)), "");
	EXPECT_EQ(u8(String::hex_encode_buffer(bytes, -1)), "");
	EXPECT_EQ(cap.count(), 2u);
}

TEST(StringEscape, HexDecode) {
	EXPECT_EQ(hex(String("aB01").hex_decode()), "ab01");
	EXPECT_TRUE(String().hex_decode().is_empty());
	EXPECT_EQ(hex(String("000fabff").hex_decode()), "000fabff");

	ErrorCapture cap;
	EXPECT_TRUE(String("abc").hex_decode().is_empty());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "hex_decode");
	EXPECT_EQ(cap.last().error, "Condition \"length() % 2 != 0\" is true. Returning: Vector<uint8_t>()");
	EXPECT_EQ(cap.last().message, "Hexadecimal string of uneven length.");

	EXPECT_TRUE(String("0g").hex_decode().is_empty());
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.last().function, "hex_decode");
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: Vector<uint8_t>()");
	EXPECT_EQ(cap.last().message, "Invalid hexadecimal character \"g\" at index 1.");

	// The high digit of a pair is checked first.
	EXPECT_TRUE(String("00xy").hex_decode().is_empty());
	EXPECT_EQ(cap.last().message, "Invalid hexadecimal character \"x\" at index 2.");
}

TEST(StringEscape, Digests) {
	EXPECT_EQ(u8(String().md5_text()), "d41d8cd98f00b204e9800998ecf8427e");
	EXPECT_EQ(u8(String().sha1_text()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
	EXPECT_EQ(u8(String().sha256_text()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
	EXPECT_EQ(u8(String("abc").md5_text()), "900150983cd24fb0d6963f7d28e17f72");
	EXPECT_EQ(u8(String("abc").sha1_text()), "a9993e364706816aba3e25717850c26c9cd0d89d");
	EXPECT_EQ(u8(String("abc").sha256_text()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

	const Vector<uint8_t> md5 = String("abc").md5_buffer();
	const Vector<uint8_t> sha1 = String("abc").sha1_buffer();
	const Vector<uint8_t> sha256 = String("abc").sha256_buffer();
	EXPECT_EQ(md5.size(), 16);
	EXPECT_EQ(sha1.size(), 20);
	EXPECT_EQ(sha256.size(), 32);
	EXPECT_EQ(hex(md5), "900150983cd24fb0d6963f7d28e17f72");
	EXPECT_EQ(hex(sha1), "a9993e364706816aba3e25717850c26c9cd0d89d");
	EXPECT_EQ(hex(sha256), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

	// Digests are of the UTF-8 bytes: U+00E9 is C3 A9.
	EXPECT_EQ(u8(String(U"\u00E9").md5_text()), u8(String::utf8("\xC3\xA9").md5_text()));
	EXPECT_NE(u8(String(U"\u00E9").md5_text()), "");
}
