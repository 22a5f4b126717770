// Arbitrary text fed to the parsers of this folder must give a report or a
// value, never a crash or a read outside a table (the sanitizer builds check
// the latter).

#include "core/os/keyboard.h"
#include "core/os/time.h"
#include "core/string/ustring.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

String random_text(std::mt19937 &p_rng, const char32_t *p_alphabet, int p_alphabet_size) {
	std::uniform_int_distribution<int> length(0, 24);
	std::uniform_int_distribution<int> pick(0, p_alphabet_size - 1);
	String text;
	const int len = length(p_rng);
	for (int i = 0; i < len; i++) {
		text += p_alphabet[pick(p_rng)];
	}
	return text;
}

TEST(Robustness, RandomDateTextNeverCrashes) {
	static const char32_t alphabet[] = U"0123456789-:T +x\u00e99999999999";
	std::mt19937 rng(1234);
	Time time;
	Time::DateTime dt;
	ErrorCapture cap;
	for (int i = 0; i < 20000; i++) {
		const String text = random_text(rng, alphabet, int(std::size(alphabet)) - 1);
		const int64_t unix_time = time.get_unix_time_from_datetime_string(text);
		if (time.parse_datetime_string(text, dt, true)) {
			ASSERT_GE(dt.weekday, 0);
			ASSERT_LE(dt.weekday, 6);
		}
		// A value that parsed and validated converts back to the same moment.
		if (unix_time > 0 && cap.empty()) {
			ASSERT_EQ(time.get_unix_time_from_datetime_string(time.get_datetime_string_from_unix_time(unix_time)), unix_time) << text.utf8().get_data();
		}
		cap.clear();
	}
}

TEST(Robustness, RandomKeyTextNeverCrashes) {
	static const char32_t alphabet[] = U"+CtrlShiftAltWindowsKp Enter-abcF1235\u00e9\u20ac";
	std::mt19937 rng(99);
	ErrorCapture cap;
	for (int i = 0; i < 5000; i++) {
		const String text = random_text(rng, alphabet, int(std::size(alphabet)) - 1);
		const Key code = key_code_from_text(text);
		// Whatever parsed writes back to text that parses to the same code.
		ASSERT_EQ(key_code_from_text(key_code_to_text(code)), code) << text.utf8().get_data();
	}
	EXPECT_TRUE(cap.empty());
}

TEST(Robustness, EveryCodePointHasAKeyText) {
	ErrorCapture cap;
	for (uint32_t c = 0; c < 0x800000; c += 499) {
		const String text = key_code_to_text(Key(c));
		ASSERT_EQ(text.is_empty(), c == 0) << c;
	}
}

} // namespace
