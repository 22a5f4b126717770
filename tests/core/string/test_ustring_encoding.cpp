#include "string_test_support.h"

#include "core/templates/vector.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <iconv.h>
#endif

#include <iterator>
#include <random>

// UTF-8, UTF-16, ASCII and Latin-1 conversions.

namespace {

struct Utf8Case {
	const char *name;
	std::string bytes;
	int len; // -1: NUL-terminated.
	std::u32string expected;
	Error error;
	std::vector<std::string> complaints;
};

} // namespace

TEST(StringEncoding, Utf8DecodingTable) {
	const std::vector<Utf8Case> cases = {
		{ "bom skipped, counted", std::string("\xEF\xBB\xBF\x41", 4), 4, U"A", OK, {} },
		{ "bom skipped, terminated", "\xEF\xBB\xBF\x41", -1, U"A", OK, {} },
		{ "short input never checked for bom", std::string("\xEF\xBB", 2), 2, U"\uFFFD\uFFFD", ERR_INVALID_DATA, { critical("Missing ef bb UTF-8 continuation byte"), critical("Invalid UTF-8 leading byte (bb)") } },
		{ "bad continuation", "\xC3\x28", -1, U"\uFFFD(", ERR_INVALID_DATA, { plain("Byte 28 is not a correct continuation byte after c3") } },
		{ "overlong two-byte", "\xC0\x80", -1, U"\uFFFD\uFFFD", ERR_INVALID_DATA, { plain("Overlong encoding (c0 80)"), critical("Invalid UTF-8 leading byte (80)") } },
		{ "encoded surrogate", "\xED\xA0\x80", -1, U"\uFFFD\uFFFD\uFFFD", ERR_INVALID_DATA, { plain("Byte a0 is not a correct continuation byte after ed"), critical("Invalid UTF-8 leading byte (a0)"), critical("Invalid UTF-8 leading byte (80)") } },
		{ "above U+10FFFF by second byte", "\xF4\x90\x80\x80", -1, U"\uFFFD\uFFFD\uFFFD\uFFFD", ERR_INVALID_DATA, { plain("Byte 90 is not a correct continuation byte after f4"), critical("Invalid UTF-8 leading byte (90)"), critical("Invalid UTF-8 leading byte (80)"), critical("Invalid UTF-8 leading byte (80)") } },
		{ "above U+10FFFF by lead", "\xF5\x80\x80\x80", -1, U"\uFFFD\uFFFD\uFFFD\uFFFD", ERR_INVALID_DATA, { critical("Invalid unicode codepoint (1310720)"), critical("Invalid UTF-8 leading byte (80)"), critical("Invalid UTF-8 leading byte (80)"), critical("Invalid UTF-8 leading byte (80)") } },
		{ "truncated four-byte", "\xF0\x9F\x98", -1, U"\uFFFD\uFFFD\uFFFD", ERR_INVALID_DATA, { critical("Missing f0 9f 98 UTF-8 continuation byte"), critical("Invalid UTF-8 leading byte (9f)"), critical("Invalid UTF-8 leading byte (98)") } },
		{ "two-byte lead last", "a\xC3", -1, U"a\uFFFD", ERR_INVALID_DATA, { critical("Missing c3 UTF-8 continuation byte") } },
		{ "invalid leads", "\xFF\xF8", -1, U"\uFFFD\uFFFD", ERR_INVALID_DATA, { critical("Invalid UTF-8 leading byte (ff)"), critical("Invalid UTF-8 leading byte (f8)") } },
		{ "all lengths valid", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", -1, U"a\u00E9\u20AC\U0001F600", OK, {} },
		{ "control characters pass", "\r\n\t\x01", -1, U"\r\n\t\x01", OK, {} },
		{ "counted input stops at its length", "abcdef", 3, U"abc", OK, {} },
		// A given length is honoured: a NUL inside it is replaced and reported
		// instead of silently dropping the rest of the input.
		{ "nul inside counted input", std::string("A\0B", 3), 3, U"A\uFFFDB", ERR_INVALID_DATA, { critical("Unexpected NUL character") } },
		{ "nul as continuation", std::string("\xE2\x82\0", 3), 3, U"\uFFFD\uFFFD", ERR_INVALID_DATA, { plain("Byte 0 is not a correct continuation byte after e2 82"), critical("Unexpected NUL character") } },
		{ "terminated input ends at nul", std::string("A\0B", 3), -1, U"A", OK, {} },
	};
	for (const Utf8Case &c : cases) {
		SCOPED_TRACE(c.name);
		PrintCapture cap;
		String s;
		EXPECT_EQ(s.parse_utf8(c.bytes.data(), c.len), c.error);
		EXPECT_EQ(u32(s), c.expected);
		EXPECT_EQ(cap.errors, c.complaints);
	}
}

TEST(StringEncoding, Utf8DecodingAppends) {
	String s = "x";
	EXPECT_EQ(s.parse_utf8("\xC3\xA9"), OK);
	EXPECT_EQ(u32(s), U"x\u00E9");
	EXPECT_EQ(s.parse_utf8(nullptr), ERR_INVALID_DATA);
	EXPECT_EQ(u32(s), U"x\u00E9");
	EXPECT_EQ(s.parse_utf8("", 0), OK);
	EXPECT_EQ(u32(String::utf8("\xE2\x82\xAC")), U"\u20AC");
}

TEST(StringEncoding, Utf8DecodingOfLongAsciiRunsAndMixedText) {
	std::string text;
	std::u32string expected;
	for (int i = 0; i < 100; i++) {
		text += "plain ascii text ";
		expected += U"plain ascii text ";
		text += "\xC3\xA9";
		expected += U"\u00E9";
	}
	String s;
	EXPECT_EQ(s.parse_utf8(text.data(), int(text.size())), OK);
	EXPECT_EQ(u32(s), expected);
}

TEST(StringEncoding, Utf8Encoding) {
	EXPECT_EQ(String().utf8().length(), 0);
	EXPECT_EQ(String().utf8().ptr(), nullptr);
	EXPECT_EQ(u8(String(U"\U0010FFFF")), "\xF4\x8F\xBF\xBF");
	EXPECT_EQ(u8(String(U"a\u00E9\u20AC\U0001F600")), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(StringEncoding, Utf8EncodingReplacesWhatUtf8CannotHold) {
	// Only scalar values are written; anything else would be unreadable (or
	// read back differently) by every conforming decoder.
	const char32_t bad[] = { 'a', 0xD800, 0x110000, 0x200000, 0x7FFFFFFF, 0x80000000, 'b' };
	String s;
	s.resize(8);
	memcpy(s.ptrw(), bad, sizeof(bad));
	s.ptrw()[7] = 0;

	PrintCapture cap;
	Vector<uint8_t> map;
	const CharString cs = s.utf8(&map);
	EXPECT_EQ(std::string(cs.get_data()), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b");
	const std::vector<std::string> expected = {
		critical("Unpaired surrogate (d800), cannot represent as UTF-8"),
		critical("Invalid unicode codepoint (110000), cannot represent as UTF-8"),
		critical("Invalid unicode codepoint (200000), cannot represent as UTF-8"),
		critical("Invalid unicode codepoint (7fffffff), cannot represent as UTF-8"),
		critical("Invalid unicode codepoint (80000000), cannot represent as UTF-8"),
	};
	EXPECT_EQ(cap.errors, expected);
	const uint8_t lengths[] = { 1, 3, 3, 3, 3, 3, 1 };
	ASSERT_EQ(size_t(map.size()), std::size(lengths));
	for (int i = 0; i < int(std::size(lengths)); i++) {
		EXPECT_EQ(map[i], lengths[i]) << i;
	}
	// The result is valid UTF-8 that decodes without complaint.
	cap.errors.clear();
	String back;
	EXPECT_EQ(back.parse_utf8(cs.get_data(), cs.length()), OK);
	EXPECT_TRUE(cap.errors.empty());
}

TEST(StringEncoding, Utf8LengthMap) {
	Vector<uint8_t> map;
	String(U"a\u00E9\u20AC\U0001F600").utf8(&map);
	ASSERT_EQ(map.size(), 4);
	EXPECT_EQ(map[0], 1);
	EXPECT_EQ(map[1], 2);
	EXPECT_EQ(map[2], 3);
	EXPECT_EQ(map[3], 4);
}

TEST(StringEncoding, Utf16Decoding) {
	struct Case {
		const char *name;
		std::u16string units;
		int len;
		bool little_endian;
		std::u32string expected;
		Error error;
		std::vector<std::string> complaints;
	};
	const std::vector<Case> cases = {
		{ "swapped mark", std::u16string(u"\uFFFE\u4100"), 2, true, U"A", OK, {} },
		{ "host mark", std::u16string(u"\uFEFFA"), -1, true, U"A", OK, {} },
		{ "mark alone", std::u16string(u"\uFEFF"), 1, true, U"", OK, {} },
		{ "pair", std::u16string(u"\xD83D\xDE00"), -1, true, U"\U0001F600", OK, {} },
		{ "lead then letter", std::u16string(u"\xD800\x0041"), -1, true, U"\xD800\x41", ERR_PARSE_ERROR, { plain("Unpaired lead surrogate (d800 [trail?] 41)") } },
		{ "trail alone", std::u16string(u"\xDC00"), -1, true, U"\xDC00", ERR_PARSE_ERROR, { plain("Unpaired trail surrogate (0 [lead?] dc00)") } },
		{ "two leads", std::u16string(u"\xD800\xD801\xDC00"), -1, true, U"\xD800\U00010400", ERR_PARSE_ERROR, { plain("Unpaired lead surrogate (d800 [trail?] d801)") } },
		{ "lead at end", std::u16string(u"a\xD800"), -1, true, U"a\xD800", ERR_PARSE_ERROR, { plain("Unpaired lead surrogate (d800 [eol])") } },
		{ "big endian default", std::u16string(u"\u4100\u4200"), 2, false, U"AB", OK, {} },
		{ "zero ends counted input", std::u16string(u"A\0B", 3), 3, true, U"A", OK, {} },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		PrintCapture cap;
		String s;
		EXPECT_EQ(s.parse_utf16(c.units.c_str(), c.len, c.little_endian), c.error);
		EXPECT_EQ(u32(s), c.expected);
		EXPECT_EQ(cap.errors, c.complaints);
	}
	String s;
	EXPECT_EQ(s.parse_utf16(nullptr), ERR_INVALID_DATA);
	EXPECT_EQ(s.parse_utf16(u"abc", 0), OK);
	EXPECT_TRUE(s.is_empty());
}

TEST(StringEncoding, Utf16Encoding) {
	const Char16String pair = String(U"\U0001F600").utf16();
	ASSERT_EQ(pair.length(), 2);
	EXPECT_EQ(pair[0], 0xD83D);
	EXPECT_EQ(pair[1], 0xDE00);
	EXPECT_EQ(pair[2], 0);

	String big;
	big.resize(2);
	big.ptrw()[0] = 0x110000;
	big.ptrw()[1] = 0;
	PrintCapture cap;
	const Char16String r = big.utf16();
	ASSERT_EQ(r.length(), 1);
	EXPECT_EQ(r[0], 0xFFFD);
	ASSERT_EQ(cap.errors.size(), 1u);
	EXPECT_EQ(cap.errors[0], critical("Invalid unicode codepoint (110000), cannot represent as UTF-16"));

	// Unpaired surrogates from UTF-16 input convert back to the same units.
	cap.errors.clear();
	const String lone = String::utf16(u"a\xD800");
	const Char16String back = lone.utf16();
	ASSERT_EQ(back.length(), 2);
	EXPECT_EQ(back[1], 0xD800);
	EXPECT_EQ(cap.errors.back(), plain("Unpaired surrogate (d800)"));
}

TEST(StringEncoding, AsciiAndLatin1) {
	PrintCapture cap;
	EXPECT_EQ(std::string(String(U"\u00E9").ascii(true).get_data()), "\xE9");
	EXPECT_TRUE(cap.errors.empty());
	EXPECT_EQ(std::string(String(U"a\u00E9").ascii().get_data()), "a ");
	ASSERT_EQ(cap.errors.size(), 1u);
	EXPECT_EQ(cap.errors[0], plain("Invalid unicode codepoint (e9), cannot represent as ASCII/Latin-1"));
	EXPECT_EQ(std::string(String(U"\u20AC").latin1().get_data()), " ");

	cap.errors.clear();
	String s;
	EXPECT_EQ(s.append_ascii("a\0b", 3), OK);
	EXPECT_EQ(u32(s), U"a\uFFFDb");
	EXPECT_EQ(cap.errors, std::vector<std::string>{ critical("Unexpected NUL character") });
	cap.errors.clear();
	String t;
	EXPECT_EQ(t.append_ascii("\xE9", 1), ERR_INVALID_DATA);
	EXPECT_EQ(u32(t), U"\uFFFD");
	EXPECT_EQ(cap.errors, std::vector<std::string>{ critical("Invalid ASCII codepoint (e9)") });
}

TEST(StringEncoding, ValidityTest) {
	EXPECT_TRUE(String().is_valid_string());
	EXPECT_TRUE(String(U"a\U0010FFFF\uE000").is_valid_string());
	EXPECT_FALSE(String::utf16(u"\xD800").is_valid_string());
}

TEST(StringEncoding, ByteVectors) {
	const String ab = "AB";
	const Vector<uint8_t> u32b = ab.to_utf32_buffer();
	const uint8_t expected32[] = { 0x41, 0, 0, 0, 0x42, 0, 0, 0 };
	ASSERT_EQ(u32b.size(), 8);
	EXPECT_EQ(memcmp(u32b.ptr(), expected32, 8), 0);

	const Vector<uint8_t> u16b = String(U"A\U0001F600").to_utf16_buffer();
	const uint8_t expected16[] = { 0x41, 0, 0x3D, 0xD8, 0x00, 0xDE };
	ASSERT_EQ(u16b.size(), 6);
	EXPECT_EQ(memcmp(u16b.ptr(), expected16, 6), 0);
	EXPECT_EQ(String(U"A\U0001F600").to_wchar_buffer().size(), 6);

	const Vector<uint8_t> u8b = String(U"\u00E9").to_utf8_buffer();
	ASSERT_EQ(u8b.size(), 2);
	EXPECT_EQ(u8b[0], 0xC3);
	EXPECT_EQ(u8b[1], 0xA9);

	EXPECT_EQ(String(U"a\u00E9").to_ascii_buffer().size(), 2);
	EXPECT_TRUE(String().to_utf8_buffer().is_empty());
	EXPECT_TRUE(String().to_utf32_buffer().is_empty());
}

// Agreement with an independent converter on valid text. Windows has no
// iconv: there the Windows layer's tests compare with the system's converter.

#ifndef _WIN32
namespace {

std::string iconv_convert(const char *p_to, const char *p_from, const std::string &p_in) {
	iconv_t cd = iconv_open(p_to, p_from);
	if (cd == (iconv_t)-1) {
		ADD_FAILURE() << "iconv_open failed";
		return std::string();
	}
	std::string out(p_in.size() * 4 + 16, '\0');
	char *in_ptr = const_cast<char *>(p_in.data());
	size_t in_left = p_in.size();
	char *out_ptr = out.data();
	size_t out_left = out.size();
	const size_t r = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
	iconv_close(cd);
	EXPECT_NE(r, size_t(-1));
	out.resize(out.size() - out_left);
	return out;
}

std::u32string random_scalars(std::mt19937 &p_rng, int p_count) {
	std::u32string s;
	std::uniform_int_distribution<int> kind(0, 3);
	for (int i = 0; i < p_count; i++) {
		char32_t c = 0;
		switch (kind(p_rng)) {
			case 0:
				c = std::uniform_int_distribution<char32_t>(1, 0x7F)(p_rng);
				break;
			case 1:
				c = std::uniform_int_distribution<char32_t>(0x80, 0x7FF)(p_rng);
				break;
			case 2:
				c = std::uniform_int_distribution<char32_t>(0x800, 0xFFFF - 0x800)(p_rng);
				if (c >= 0xD800) {
					c += 0x800; // Skip the surrogates.
				}
				break;
			default:
				c = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(p_rng);
				break;
		}
		s += c;
	}
	return s;
}

} // namespace
#endif

TEST(StringEncoding, AgreesWithIconvOnValidText) {
#ifdef _WIN32
	GTEST_SKIP() << "Windows has no iconv; the Windows layer's tests compare with the system's UTF-8 converter instead.";
#else
	std::mt19937 rng(1234);
	for (int round = 0; round < 50; round++) {
		const std::u32string text = random_scalars(rng, 1 + round * 37);
		const std::string utf32_bytes(reinterpret_cast<const char *>(text.data()), text.size() * 4);
		const std::string iconv_utf8 = iconv_convert("UTF-8", "UTF-32LE", utf32_bytes);
		const std::string iconv_utf16 = iconv_convert("UTF-16LE", "UTF-32LE", utf32_bytes);

		const String s(text.c_str());
		EXPECT_EQ(std::string(s.utf8().get_data()), iconv_utf8);
		const Char16String u16 = s.utf16();
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(u16.get_data()), size_t(u16.length()) * 2), iconv_utf16);

		String from8;
		EXPECT_EQ(from8.parse_utf8(iconv_utf8.data(), int(iconv_utf8.size())), OK);
		EXPECT_EQ(u32(from8), text);
		String from16;
		EXPECT_EQ(from16.parse_utf16(reinterpret_cast<const char16_t *>(iconv_utf16.data()), int(iconv_utf16.size() / 2)), OK);
		EXPECT_EQ(u32(from16), text);
	}
#endif
}

// One hostile text prints at most 16 complaints and then one summary line;
// the decoded text keeps every replacement character.
TEST(StringEncoding, DecodingComplaintsAreCappedPerCall) {
	struct Case {
		int bad_bytes;
		size_t lines;
		const char *summary; // Expected last line, or null.
	};
	const Case cases[] = {
		{ 1, 1, nullptr },
		{ 16, 16, nullptr },
		{ 17, 17, "1 more errors in this text were not reported." },
		{ 1000000, 17, "999984 more errors in this text were not reported." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.bad_bytes);
		const std::string bytes(size_t(c.bad_bytes), '\xFF');
		PrintCapture cap;
		String s;
		EXPECT_EQ(s.parse_utf8(bytes.data(), int(bytes.size())), ERR_INVALID_DATA);
		EXPECT_EQ(u32(s), std::u32string(size_t(c.bad_bytes), U'\uFFFD'));
		ASSERT_EQ(cap.errors.size(), c.lines);
		EXPECT_EQ(cap.errors[0], critical("Invalid UTF-8 leading byte (ff)"));
		EXPECT_EQ(cap.errors[c.lines - 1], c.summary ? plain(c.summary) : critical("Invalid UTF-8 leading byte (ff)"));
	}

	// Each call has its own allowance.
	PrintCapture cap;
	const std::string twenty(20, '\x80');
	String a = String::utf8(twenty.data(), int(twenty.size()));
	String b = String::utf8(twenty.data(), int(twenty.size()));
	EXPECT_EQ(cap.errors.size(), 34u);
	EXPECT_EQ(u32(a), std::u32string(20, U'\uFFFD'));
}

TEST(StringEncoding, Utf16SurrogateComplaintsAreCappedPerCall) {
	std::u16string units;
	for (int i = 0; i < 100000; i++) {
		units += u'a';
		units += char16_t(0xDC00 + (i % 16)); // A trail surrogate with no lead.
	}
	PrintCapture cap;
	String s;
	EXPECT_EQ(s.parse_utf16(units.data(), int(units.size()), true), ERR_PARSE_ERROR);
	ASSERT_EQ(cap.errors.size(), 17u);
	EXPECT_EQ(cap.errors[0], plain("Unpaired trail surrogate (61 [lead?] dc00)"));
	EXPECT_EQ(cap.errors[16], plain("99984 more errors in this text were not reported."));
	// Unpaired surrogates are kept as they are.
	ASSERT_EQ(s.length(), 200000);
	EXPECT_EQ(s[199999], char32_t(0xDC00 + 99999 % 16));
}

TEST(StringEncoding, NoComplaintTextWhilePrintingIsOff) {
	PrintCapture cap;
	print_error_enabled = false;
	const std::string bytes(100, '\xFF');
	String s;
	EXPECT_EQ(s.parse_utf8(bytes.data(), int(bytes.size())), ERR_INVALID_DATA);
	print_error_enabled = true;
	EXPECT_TRUE(cap.errors.empty());
	EXPECT_EQ(s.length(), 100);
}
