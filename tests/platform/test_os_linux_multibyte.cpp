#include "platform/linux/os_linux.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> bytes(const Vector<uint8_t> &p_v) {
	return std::vector<uint8_t>(p_v.ptr(), p_v.ptr() + p_v.size());
}

Vector<uint8_t> vec(std::initializer_list<uint8_t> p_bytes) {
	Vector<uint8_t> v;
	for (uint8_t b : p_bytes) {
		v.push_back(b);
	}
	return v;
}

TEST(OSLinuxMultibyte, RoundTripsThroughLegacyEncodings) {
	OS_Linux os;
	struct Case {
		const char *encoding;
		const char32_t *text;
		std::vector<uint8_t> expected;
	};
	const Case cases[] = {
		{ "latin1", U"caf\u00e9", { 'c', 'a', 'f', 0xE9 } },
		{ "windows-1252", U"\u20ac5", { 0x80, '5' } },
		{ "shift_jis", U"\u65e5\u672c", { 0x93, 0xFA, 0x96, 0x7B } },
		{ "cp866", U"\u0416", { 0x86 } },
		{ "latin1", U"", {} },
	};
	for (const Case &c : cases) {
		const String text(c.text);
		const Vector<uint8_t> encoded = os.string_to_multibyte(c.encoding, text);
		EXPECT_EQ(bytes(encoded), c.expected) << c.encoding;
		EXPECT_EQ(os.multibyte_to_string(c.encoding, encoded), text) << c.encoding;
	}
}

TEST(OSLinuxMultibyte, LongTextGrowsTheBuffer) {
	OS_Linux os;
	String text;
	for (int i = 0; i < 5000; i++) {
		text += U"\u65e5a";
	}
	const Vector<uint8_t> encoded = os.string_to_multibyte("UTF-16LE", text);
	EXPECT_EQ(encoded.size(), 20000);
	EXPECT_EQ(os.multibyte_to_string("utf-16le", encoded), text);
}

TEST(OSLinuxMultibyte, FailuresReportAndGiveEmpty) {
	OS_Linux os;
	ErrorCapture cap;
	EXPECT_TRUE(os.string_to_multibyte("no-such-encoding", "abc").is_empty());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "string_to_multibyte");
	EXPECT_EQ(cap.last().message, "Conversion failed: Unknown encoding");

	cap.clear();
	EXPECT_TRUE(os.multibyte_to_string("no-such-encoding", vec({ 'a' })).is_empty());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().message, "Conversion failed: Unknown encoding");

	// Latin-1 cannot hold a CJK character.
	cap.clear();
	EXPECT_TRUE(os.string_to_multibyte("latin1", U"a\u65e5").is_empty());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().message.rfind("Conversion failed: ", 0), 0u);

	// A Shift_JIS lead byte with nothing after it.
	cap.clear();
	EXPECT_TRUE(os.multibyte_to_string("shift_jis", vec({ 'a', 0x81 })).is_empty());
	EXPECT_EQ(cap.count(), 1u);
}

} // namespace
