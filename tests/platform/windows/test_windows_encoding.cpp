// Legacy encodings through the system's code pages, and the engine's own
// UTF-8 and UTF-16 conversions checked against the system's.

#include "platform/windows/os_windows.h"
#include "test_support/error_capture.h"
#include "windows_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Vector<uint8_t> bytes_of(const std::string &p_bytes) {
	Vector<uint8_t> v;
	for (char c : p_bytes) {
		v.push_back(uint8_t(c));
	}
	return v;
}

std::string as_string(const Vector<uint8_t> &p_bytes) {
	return std::string(reinterpret_cast<const char *>(p_bytes.ptr()), size_t(p_bytes.size()));
}

} // namespace

TEST(WindowsEncoding, NamesMatchInAnyLetterCase) {
	OS_Windows os;
	const String text = String::utf8("\u00e9t\u00e9 \u20ac");
	for (const char *name : { "UTF-8", "utf-8", "Utf-8" }) {
		SCOPED_TRACE(name);
		// The terminator is converted too.
		EXPECT_EQ(as_string(os.string_to_multibyte(name, text)), std::string("\u00e9t\u00e9 \u20ac") + '\0');
	}
	EXPECT_EQ(u8(os.multibyte_to_string("windows-1252", bytes_of("\xE9t\xE9 \x80"))), "\u00e9t\u00e9 \u20ac");
}

TEST(WindowsEncoding, SingleByteCodePagesRoundTrip) {
	OS_Windows os;
	const Vector<uint8_t> abc = os.string_to_multibyte("WINDOWS-1252", "abc");
	EXPECT_EQ(as_string(abc), std::string("abc", 4));
	const String cyrillic = String::utf8("\u041f\u0440\u0438\u0432\u0435\u0442");
	const Vector<uint8_t> cp1251 = os.string_to_multibyte("WINDOWS-1251", cyrillic);
	EXPECT_EQ(as_string(cp1251), std::string("\xCF\xF0\xE8\xE2\xE5\xF2", 7));
	EXPECT_EQ(os.multibyte_to_string("windows-1251", bytes_of("\xCF\xF0\xE8\xE2\xE5\xF2")), cyrillic);
	// The empty name is the system's ANSI code page.
	EXPECT_EQ(os.multibyte_to_string("", bytes_of("abc")), String("abc"));
	EXPECT_EQ(os.multibyte_to_string("ebcdic-cn-ext", Vector<uint8_t>()), String()); // Known name, nothing to convert.
}

TEST(WindowsEncoding, FailuresAreReported) {
	OS_Windows os;
	{
		ErrorCapture cap;
		EXPECT_EQ(os.multibyte_to_string("NO-SUCH-ENCODING", bytes_of("abc")), String());
		EXPECT_TRUE(os.string_to_multibyte("NO-SUCH-ENCODING", "abc").is_empty());
		ASSERT_EQ(cap.count(), 2u);
		EXPECT_EQ(cap.errors[0].error, "Parameter \"code_page\" is null.");
		EXPECT_EQ(cap.errors[0].message, "Conversion failed: Unknown encoding");
		EXPECT_EQ(cap.errors[1].function, "string_to_multibyte");
	}
	{
		// Nothing to decode is a failed conversion.
		ErrorCapture cap;
		EXPECT_EQ(os.multibyte_to_string("UTF-8", Vector<uint8_t>()), String());
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().error, "Method/function failed. Returning: String()");
		EXPECT_EQ(cap.last().message.rfind("Conversion failed: Error ", 0), 0u) << cap.last().message;
	}
}

// Windows has no iconv: the system's own converter is the independent
// reference for the engine's UTF-8 and UTF-16 forms.
TEST(WindowsEncoding, EngineAgreesWithTheSystemConverterOnValidText) {
	std::mt19937 rng(1234);
	for (int round = 0; round < 50; round++) {
		std::u32string text;
		for (int i = 0; i < 1 + round * 37; i++) {
			char32_t c;
			do {
				c = std::uniform_int_distribution<char32_t>(1, 0x10FFFF)(rng);
			} while (c >= 0xD800 && c <= 0xDFFF);
			text += c;
		}
		const String s(text.c_str());
		const Char16String utf16 = s.utf16();
		const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide(utf16), utf16.length(), nullptr, 0, nullptr, nullptr);
		ASSERT_GT(bytes, 0);
		std::string system_utf8(size_t(bytes), '\0');
		WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide(utf16), utf16.length(), system_utf8.data(), bytes, nullptr, nullptr);
		EXPECT_EQ(std::string(s.utf8().get_data()), system_utf8);

		const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, system_utf8.data(), bytes, nullptr, 0);
		std::wstring system_utf16(size_t(units), L'\0');
		MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, system_utf8.data(), bytes, system_utf16.data(), units);
		EXPECT_EQ(from_wide(system_utf16.c_str(), units), s);
	}
}
