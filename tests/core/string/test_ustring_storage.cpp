#include "string_test_support.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Construction, sharing, concatenation and the basic editing operations.

TEST(StringStorage, EmptyStringsOwnNoBuffer) {
	const String a;
	const String b((const char *)nullptr);
	const String c("");
	for (const String *s : { &a, &b, &c }) {
		EXPECT_EQ(s->size(), 0);
		EXPECT_EQ(s->length(), 0);
		EXPECT_TRUE(s->is_empty());
		EXPECT_EQ(s->ptr(), nullptr);
		ASSERT_NE(s->get_data(), nullptr);
		EXPECT_EQ(s->get_data()[0], U'\0');
	}
}

TEST(StringStorage, SizeCountsTheTerminator) {
	const String s = "abc";
	EXPECT_EQ(s.length(), 3);
	EXPECT_EQ(s.size(), 4);
	EXPECT_EQ(s[3], U'\0');
	EXPECT_EQ(s[0], U'a');
	// A buffer holding only the terminator also reads as empty.
	String t;
	t.resize(1);
	t.ptrw()[0] = 0;
	EXPECT_TRUE(t.is_empty());
	EXPECT_EQ(t, String());
}

TEST(StringStorage, Latin1ConstructorMapsBytesToCodePoints) {
	const String s("\x41\xE9\xFF");
	EXPECT_EQ(u32(s), U"A\u00E9\u00FF");
}

TEST(StringStorage, AppendLatin1ReplacesNul) {
	PrintCapture cap;
	String s;
	const char bytes[] = { 0x41, 0x00, char(0xE9) };
	s.append_latin1(bytes, 3);
	EXPECT_EQ(u32(s), U"A\uFFFD\u00E9");
	ASSERT_EQ(cap.errors.size(), 1u);
	EXPECT_EQ(cap.errors[0], critical("Unexpected NUL character"));
}

TEST(StringStorage, AppendUtf32ValidatesEveryCodePoint) {
	PrintCapture cap;
	String s;
	const char32_t cps[] = { 0x41, 0xD800, 0x110000, 0 };
	EXPECT_EQ(s.append_utf32(cps, 4), ERR_PARSE_ERROR);
	EXPECT_EQ(u32(s), U"A\uFFFD\uFFFD\uFFFD");
	ASSERT_EQ(cap.errors.size(), 3u);
	EXPECT_EQ(cap.errors[0], critical("Unpaired surrogate (d800)"));
	EXPECT_EQ(cap.errors[1], critical("Invalid unicode codepoint (110000)"));
	EXPECT_EQ(cap.errors[2], critical("Unexpected NUL character"));

	String ok;
	EXPECT_EQ(ok.append_utf32(U"\U0001F600", 1), OK);
	EXPECT_EQ(ok.append_utf32(nullptr, 0), OK);
	EXPECT_EQ(u32(ok), U"\U0001F600");
}

TEST(StringStorage, AppendingCodePointZeroAppendsReplacement) {
	PrintCapture cap;
	String s = "a";
	s += char32_t(0);
	EXPECT_EQ(u32(s), U"a\uFFFD");
	EXPECT_EQ(cap.errors.size(), 1u);
}

TEST(StringStorage, CopiesShareUntilWritten) {
	String a = "hello";
	String b = a;
	EXPECT_EQ(a.ptr(), b.ptr());
	EXPECT_EQ(a.refcount(), 2u);
	b += "!";
	EXPECT_EQ(u8(a), "hello");
	EXPECT_EQ(u8(b), "hello!");
	EXPECT_NE(a.ptr(), b.ptr());
	String c = a;
	c.set(0, U'j');
	EXPECT_EQ(u8(a), "hello");
	EXPECT_EQ(u8(c), "jello");
}

TEST(StringStorage, ConcatenationWithEmptyLeftShares) {
	const String s = "text";
	const String a = String() + s;
	const String b = "" + s;
	String c;
	c += s;
	EXPECT_EQ(a.ptr(), s.ptr());
	EXPECT_EQ(b.ptr(), s.ptr());
	EXPECT_EQ(c.ptr(), s.ptr());
}

TEST(StringStorage, ConcatenationForms) {
	String s = "ab";
	EXPECT_EQ(u8(s + "cd"), "abcd");
	EXPECT_EQ(u8(s + U'\u00E9'), "ab\xC3\xA9");
	EXPECT_EQ(u8(s + U"\U0001F600"), "ab\xF0\x9F\x98\x80");
	EXPECT_EQ(u8(s + u"\u00E9\U0001F600"), "ab\xC3\xA9\xF0\x9F\x98\x80");
	EXPECT_EQ(u8("x" + s), "xab");
	EXPECT_EQ(u8(U'x' + s), "xab");
	EXPECT_EQ(u8(u"x" + s), "xab");
	EXPECT_EQ(u8(s + (const char *)nullptr), "ab");
	s += s;
	EXPECT_EQ(u8(s), "abab");
}

TEST(StringStorage, AppendingPartOfItself) {
	String s = "abcdef";
	s.append_unchecked(s.ptr() + 1, 3);
	EXPECT_EQ(u8(s), "abcdefbcd");
	for (int i = 0; i < 10; i++) {
		s.append_utf32(s.get_data(), s.length()); // Forces growth every round.
	}
	EXPECT_EQ(s.length(), 9 * 1024);
	EXPECT_EQ(u8(s.substr(9 * 1023)), "abcdefbcd");
}

TEST(StringStorage, Substr) {
	const String abc = "abc";
	EXPECT_EQ(u8(abc.substr(1)), "bc");
	EXPECT_EQ(u8(abc.substr(1, 100)), "bc");
	EXPECT_EQ(u8(abc.substr(3)), "");
	EXPECT_EQ(u8(abc.substr(-1)), "");
	EXPECT_EQ(u8(abc.substr(0, -2)), "");
	EXPECT_EQ(u8(abc.substr(1, 1)), "b");
	EXPECT_EQ(abc.substr(0, -1).ptr(), abc.ptr());
	EXPECT_EQ(abc.substr(0, 3).ptr(), abc.ptr());
}

TEST(StringStorage, LeftAndRight) {
	const String h = "hello";
	EXPECT_EQ(u8(h.left(-2)), "hel");
	EXPECT_EQ(u8(h.left(10)), "hello");
	EXPECT_EQ(h.left(10).ptr(), h.ptr());
	EXPECT_EQ(u8(h.left(-5)), "");
	EXPECT_EQ(u8(h.left(0)), "");
	EXPECT_EQ(u8(h.left(2)), "he");
	EXPECT_EQ(u8(h.right(-2)), "llo");
	EXPECT_EQ(u8(h.right(0)), "");
	EXPECT_EQ(u8(h.right(2)), "lo");
	EXPECT_EQ(h.right(5).ptr(), h.ptr());
	EXPECT_EQ(u8(h.right(-7)), "");
}

TEST(StringStorage, Insert) {
	const String abc = "abc";
	EXPECT_EQ(u8(abc.insert(10, "X")), "abcX");
	EXPECT_EQ(u8(abc.insert(1, "XY")), "aXYbc");
	EXPECT_EQ(u8(abc.insert(0, "X")), "Xabc");
	ErrorCapture cap;
	EXPECT_EQ(abc.insert(-1, "X").ptr(), abc.ptr());
	EXPECT_EQ(abc.insert(1, "").ptr(), abc.ptr());
	EXPECT_TRUE(cap.empty());
	EXPECT_EQ(u8(String().insert(0, "X")), "X");
}

TEST(StringStorage, Erase) {
	const String h = "hello";
	EXPECT_EQ(u8(h.erase(1, 2)), "hlo");
	EXPECT_EQ(u8(h.erase(10)), "hello");
	EXPECT_EQ(u8(h.erase(3, 100)), "hel");
	EXPECT_EQ(u8(h.erase(0, 2147483647)), "");
	{
		ErrorCapture cap;
		EXPECT_EQ(u8(h.erase(-1)), "");
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "erase");
		EXPECT_EQ(cap.last().error, "Condition \"p_pos < 0\" is true. Returning: \"\"");
		EXPECT_EQ(cap.last().message, "Invalid starting position for `String.erase()`: -1. Starting position must be positive or zero.");
	}
	{
		ErrorCapture cap;
		EXPECT_EQ(u8(h.erase(0, -3)), "");
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().error, "Condition \"p_chars < 0\" is true. Returning: \"\"");
		EXPECT_EQ(cap.last().message, "Invalid character count for `String.erase()`: -3. Character count must be positive or zero.");
	}
}

TEST(StringStorage, Repeat) {
	const String ab = "ab";
	EXPECT_EQ(u8(ab.repeat(3)), "ababab");
	EXPECT_EQ(u8(ab.repeat(0)), "");
	EXPECT_EQ(ab.repeat(1).ptr(), ab.ptr());
	EXPECT_EQ(u8(String().repeat(5)), "");
	// Sizes that are not powers of two exercise the last partial doubling.
	for (int n : { 2, 5, 7, 8, 33 }) {
		const String r = String("xyz").repeat(n);
		ASSERT_EQ(r.length(), 3 * n);
		for (int i = 0; i < r.length(); i++) {
			ASSERT_EQ(r[i], U"xyz"[i % 3]);
		}
	}
	ErrorCapture cap;
	EXPECT_EQ(u8(ab.repeat(-2)), "");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "repeat");
	EXPECT_EQ(cap.last().error, "Condition \"p_count < 0\" is true. Returning: \"\"");
	EXPECT_EQ(cap.last().message, "Parameter count should be a positive number.");
}

TEST(StringStorage, RepeatRefusesOverflowingLength) {
	ErrorCapture cap;
	EXPECT_EQ(u8(String("abcd").repeat(1 << 30)), "");
	EXPECT_EQ(cap.count(), 1u);
}

TEST(StringStorage, Reverse) {
	const String a = "a";
	EXPECT_EQ(a.reverse().ptr(), a.ptr());
	EXPECT_EQ(u8(String("abc").reverse()), "cba");
	EXPECT_EQ(u32(String(U"x\U0001F600y").reverse()), U"y\U0001F600x");
}

TEST(StringStorage, UnicodeAtChecksItsIndex) {
	const String s = "abc";
	EXPECT_EQ(s.unicode_at(2), U'c');
	ErrorCapture cap;
	EXPECT_EQ(s.unicode_at(3), U'\0');
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "unicode_at");
	EXPECT_EQ(cap.last().error, "Index p_idx = 3 is out of bounds (length() = 3).");
}

TEST(StringStorage, NegativeResizeIsRefused) {
	String s = "abc";
	ErrorCapture cap;
	EXPECT_EQ(s.resize(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(u8(s), "abc");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().error, "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
}

TEST(StringStorage, AppendingInALoopGrowsGeometrically) {
	String s;
	uint64_t reallocations = 0;
	const char32_t *last = nullptr;
	for (int i = 0; i < 10000; i++) {
		s += U'x';
		if (s.ptr() != last) {
			reallocations++;
			last = s.ptr();
		}
	}
	EXPECT_EQ(s.length(), 10000);
	EXPECT_LT(reallocations, 60u);
}

TEST(StringStorage, SharedBufferAcrossThreads) {
	const String shared = "shared text";
	std::vector<std::thread> threads;
	std::atomic<int> mismatches = 0;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&shared, &mismatches, t]() {
			for (int i = 0; i < 2000; i++) {
				String copy = shared;
				if (i % 2 == 0) {
					copy += char32_t('a' + t); // Makes the copy unique.
					if (copy.length() != shared.length() + 1) {
						mismatches++;
					}
				} else if (copy != shared) {
					mismatches++;
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
	EXPECT_EQ(u8(shared), "shared text");
	EXPECT_EQ(shared.refcount(), 1u);
}
