#include "string_test_support.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

// Number formatting and parsing.

TEST(StringNumber, NumFixedNotation) {
	struct Case {
		double value;
		int decimals;
		const char *expected;
	};
	const Case cases[] = {
		{ 2.0, 3, "2.0" },
		{ 2.5, 3, "2.5" },
		{ 2.4, 0, "2" },
		{ 3.14159, 2, "3.14" },
		{ 0.0, -1, "0.0" },
		{ -0.0, -1, "-0.0" },
		{ 10.0, -1, "10.0" },
		{ 123456.789, -1, "123456.789" },
		{ 0.000123, -1, "0.000123" },
		{ 1e-15, -1, "0.0" },
		{ 1e20, -1, "100000000000000000000.0" },
		{ NAN, -1, "nan" },
		{ -INFINITY, -1, "-inf" },
		{ INFINITY, 2, "inf" },
		{ 1.5, 100, "1.5" }, // Decimals are clamped to 32.
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8(String::num(c.value, c.decimals)), c.expected) << c.value << " / " << c.decimals;
	}
}

TEST(StringNumber, NumHasRoomForTheLongestText) {
	// The largest double with 32 decimals takes 309 + 1 + 32 characters; it
	// must come out whole, not cut off or overflowing a buffer.
	const double big = std::numeric_limits<double>::max();
	char expected[400];
	snprintf(expected, sizeof(expected), "%.32lf", -big);
	std::string e = expected;
	// Trailing zeros are dropped down to one decimal.
	while (e.back() == '0') {
		e.pop_back();
	}
	if (e.back() == '.') {
		e += '0';
	}
	const String s = String::num(-big, 32);
	EXPECT_EQ(u8(s), e);
	EXPECT_EQ(s.length(), 1 + 309 + 2);
	EXPECT_EQ(u8(String::num(big, 40)).size(), 309u + 2u);
}

TEST(StringNumber, NumReal) {
	EXPECT_EQ(u8(String::num_real(1.0)), "1.0");
	EXPECT_EQ(u8(String::num_real(1.0, false)), "1");
	EXPECT_EQ(u8(String::num_real(0.1)), "0.1");
	EXPECT_EQ(u8(String::num_real(-2.5)), "-2.5");
	EXPECT_EQ(u8(String::num_real(NAN)), "nan");
	EXPECT_EQ(u8(String::num_real(-INFINITY)), "-inf");
	EXPECT_EQ(u8(String::num_real(123.456)), "123.456");
	EXPECT_EQ(u8(String::num_real(0.1f)), "0.1");
	EXPECT_EQ(u8(String::num_real(3.0f, false)), "3");
}

TEST(StringNumber, NumRealBeyondTheIntegerRange) {
	// Values at or above 2^63 cannot be truncated to a 64-bit integer; they
	// still print as exact integers.
	EXPECT_EQ(u8(String::num_real(9223372036854775808.0)), "9223372036854775808.0");
	EXPECT_EQ(u8(String::num_real(-9223372036854775808.0, false)), "-9223372036854775808");
	EXPECT_EQ(u8(String::num_real(1e20)), "100000000000000000000.0");
	EXPECT_EQ(u8(String::num_real(1e300, false)).size(), 301u);
	EXPECT_EQ(u8(String::num_real(1e20f)), "100000002004087734272.0");
	EXPECT_EQ(u8(String::num_real(9.2233720e18, false)), "9223372000000000000");
}

TEST(StringNumber, NumScientific) {
	struct Case {
		double value;
		const char *expected;
	};
	const Case cases[] = {
		{ 1e15, "1e+15" },
		{ 1e14, "100000000000000" },
		{ 123.456, "123.456" },
		{ 0.0001, "0.0001" },
		{ 0.00001, "1e-05" },
		{ -0.0, "-0" },
		{ 0.0, "0" },
		{ 1.5e300, "1.5e+300" },
		{ 1e100, "1e+100" },
		{ 0.1, "0.1" },
		{ 1.0 / 3.0, "0.3333333333333333" },
		{ -42.0, "-42" },
		{ 5e-324, "5e-324" },
		{ 1.7976931348623157e308, "1.7976931348623157e+308" },
		{ 123456789012345.0, "123456789012345" },
		{ 1234567890123456.0, "1.234567890123456e+15" },
		{ NAN, "nan" },
		{ -INFINITY, "-inf" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8(String::num_scientific(c.value)), c.expected) << c.expected;
	}
	EXPECT_EQ(u8(String::num_scientific(0.1f)), "0.1");
	EXPECT_EQ(u8(String::num_scientific(3.4028235e38f)), "3.4028235e+38");
	EXPECT_EQ(u8(String::num_scientific(-1.5f)), "-1.5");
}

namespace {

// Digits and decimal exponent of the text, for comparing layouts.
void split_digits(const std::string &p_text, std::string &r_digits, int &r_exponent) {
	r_digits.clear();
	int exp = 0;
	int point = -1;
	size_t i = 0;
	for (; i < p_text.size() && p_text[i] != 'e'; i++) {
		if (p_text[i] == '.') {
			point = int(r_digits.size());
		} else if (p_text[i] != '-') {
			r_digits += p_text[i];
		}
	}
	if (i < p_text.size()) {
		exp = atoi(p_text.c_str() + i + 1);
	}
	if (point < 0) {
		point = int(r_digits.size());
	}
	// Normalise: strip leading and trailing zeros.
	size_t lead = 0;
	while (lead + 1 < r_digits.size() && r_digits[lead] == '0') {
		lead++;
		point--;
	}
	r_digits = r_digits.substr(lead);
	while (r_digits.size() > 1 && r_digits.back() == '0') {
		r_digits.pop_back();
	}
	r_exponent = exp + point;
}

} // namespace

TEST(StringNumber, NumScientificRoundTripsRandomDoubles) {
	std::mt19937_64 rng(42);
	int longer_than_shortest = 0;
	for (int i = 0; i < 100000; i++) {
		uint64_t bits = rng();
		double v;
		memcpy(&v, &bits, sizeof(v));
		if (!std::isfinite(v)) {
			continue;
		}
		const std::string text = u8(String::num_scientific(v));
		const double back = strtod(text.c_str(), nullptr);
		ASSERT_EQ(memcmp(&back, &v, sizeof(v)), 0) << text;

		char ref[64];
		const auto res = std::to_chars(ref, ref + sizeof(ref), v);
		std::string ref_digits;
		std::string our_digits;
		int ref_exp = 0;
		int our_exp = 0;
		split_digits(std::string(ref, res.ptr), ref_digits, ref_exp);
		split_digits(text, our_digits, our_exp);
		// Grisu2 gives more digits than the shortest form in rare cases (about
		// one value in a thousand), never more than a double can need.
		ASSERT_LE(our_digits.size(), 17u) << text;
		if (our_digits.size() != ref_digits.size()) {
			longer_than_shortest++;
		} else {
			EXPECT_EQ(our_exp, ref_exp) << text;
		}
	}
	EXPECT_LT(longer_than_shortest, 1000);
}

TEST(StringNumber, NumScientificRoundTripsRandomFloats) {
	std::mt19937 rng(7);
	for (int i = 0; i < 100000; i++) {
		uint32_t bits = rng();
		float v;
		memcpy(&v, &bits, sizeof(v));
		if (!std::isfinite(v)) {
			continue;
		}
		const std::string text = u8(String::num_scientific(v));
		const float back = strtof(text.c_str(), nullptr);
		ASSERT_EQ(memcmp(&back, &v, sizeof(v)), 0) << text;
	}
}

TEST(StringNumber, NumInt64) {
	EXPECT_EQ(u8(String::num_int64(-255, 16)), "-ff");
	EXPECT_EQ(u8(String::num_int64(-255, 16, true)), "-FF");
	EXPECT_EQ(u8(String::num_int64(INT64_MIN)), "-9223372036854775808");
	EXPECT_EQ(u8(String::num_int64(INT64_MAX)), "9223372036854775807");
	EXPECT_EQ(u8(String::num_int64(0)), "0");
	EXPECT_EQ(u8(String::num_int64(35, 36)), "z");
	EXPECT_EQ(u8(String::num_int64(5, 2)), "101");
	EXPECT_EQ(u8(String::num_uint64(UINT64_MAX)), "18446744073709551615");
	EXPECT_EQ(u8(String::num_uint64(255, 16, true)), "FF");
	EXPECT_EQ(u8(itos(-12)), "-12");
	EXPECT_EQ(u8(uitos(12)), "12");
	EXPECT_EQ(u8(rtos(0.5)), "0.5");
	EXPECT_EQ(u8(rtoss(1e15)), "1e+15");
	{
		ErrorCapture cap;
		EXPECT_EQ(u8(String::num_int64(5, 1)), "");
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "num_int64");
		EXPECT_EQ(cap.last().error, "Condition \"base < 2 || base > 36\" is true. Returning: \"\"");
		EXPECT_EQ(cap.last().message, "Cannot convert to base 1, since the value is less than 2.");
	}
	{
		ErrorCapture cap;
		EXPECT_EQ(u8(String::num_uint64(5, 37)), "");
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "num_uint64");
		EXPECT_EQ(cap.last().message, "Cannot convert to base 37, since the value is greater than 36.");
	}
	EXPECT_EQ(String::num_characters(0), 1);
	EXPECT_EQ(String::num_characters(-10), 3);
	EXPECT_EQ(String::num_characters(INT64_MIN), 20);
}

TEST(StringNumber, HumanizeSize) {
	EXPECT_EQ(u8(String::humanize_size(1024)), "1024 B");
	EXPECT_EQ(u8(String::humanize_size(0)), "0 B");
	EXPECT_EQ(u8(String::humanize_size(1025)), "1.00 KiB");
	EXPECT_EQ(u8(String::humanize_size(1048576)), "1024 KiB");
	EXPECT_EQ(u8(String::humanize_size(1536)), "1.50 KiB");
	EXPECT_EQ(u8(String::humanize_size(150 * 1024)), "150.0 KiB");
	EXPECT_EQ(u8(String::humanize_size(3ULL << 30)), "3.00 GiB");
	EXPECT_EQ(u8(String::humanize_size(UINT64_MAX)), "16.00 EiB");
}

TEST(StringNumber, ToInt) {
	struct Case {
		const char *text;
		int64_t expected;
	};
	const Case cases[] = {
		{ "12.9", 12 },
		{ ".5", 0 },
		{ "1a2", 12 },
		{ "--5", 5 },
		{ "-x5", -5 },
		{ "5-3", 53 },
		{ "0-5", -5 },
		{ "", 0 },
		{ "9223372036854775807", INT64_MAX },
		{ "-9223372036854775808", INT64_MIN },
		{ "  -42", -42 },
	};
	ErrorCapture cap;
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).to_int(), c.expected) << c.text;
		EXPECT_EQ(String::to_int(c.text), c.expected) << c.text;
		const String s(c.text);
		EXPECT_EQ(String::to_int(reinterpret_cast<const char16_t *>(s.utf16().get_data())), c.expected) << c.text;
	}
	EXPECT_TRUE(cap.empty());
	EXPECT_EQ(String::to_int("12345", 2), 12);
	EXPECT_EQ(String::to_int("1.5", 3), 15); // A counted range reads every unit.
}

TEST(StringNumber, ToIntOverflowIsReportedAndClamped) {
	ErrorCapture cap;
	EXPECT_EQ(String("9223372036854775808").to_int(), INT64_MAX);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "_to_int");
	EXPECT_EQ(cap.last().error, "Condition \"overflow\" is true. Returning: positive ? 9223372036854775807LL : (-9223372036854775807LL - 1)");
	EXPECT_EQ(cap.last().message, "Cannot represent 9223372036854775808 as a 64-bit signed integer, since the value is too large.");
	EXPECT_EQ(String("9999999999999999999").to_int(), INT64_MAX);
	EXPECT_EQ(cap.count(), 2u);
	EXPECT_EQ(String("-9223372036854775809").to_int(), INT64_MIN);
	EXPECT_EQ(cap.last().message, "Cannot represent -9223372036854775809 as a 64-bit signed integer, since the value is too small.");
	EXPECT_EQ(String::to_int("99999999999999999999"), INT64_MAX);
	EXPECT_EQ(cap.last().message, "Cannot represent 99999999999999999999 as a 64-bit signed integer, since the value is too large.");
}

TEST(StringNumber, ToIntCodePoints) {
	EXPECT_EQ(String::to_int(U"  -12abc"), -12);
	EXPECT_EQ(String::to_int(U"a1b2"), 1);
	EXPECT_EQ(String::to_int(U"--5"), 0);
	EXPECT_EQ(String::to_int(U"+7"), 7);
	EXPECT_EQ(String::to_int(U"123", 2), 12);
	EXPECT_EQ(String::to_int(U"123", 0), 0);
	EXPECT_EQ(String::to_int(U""), 0);
	{
		ErrorCapture cap;
		EXPECT_EQ(String::to_int(U"-99999999999999999999", -1, true), INT64_MIN);
		EXPECT_TRUE(cap.empty());
	}
	ErrorCapture cap;
	EXPECT_EQ(String::to_int(U"99999999999999999999"), INT64_MAX);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "to_int");
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL - 1)");
	EXPECT_EQ(cap.last().message, "Cannot represent 99999999999999999999 as a 64-bit signed integer, since the value is too large.");
}

TEST(StringNumber, HexAndBinary) {
	ErrorCapture cap;
	EXPECT_EQ(String("0xff").hex_to_int(), 255);
	EXPECT_EQ(String("FF").hex_to_int(), 255);
	EXPECT_EQ(String("-0x10").hex_to_int(), -16);
	EXPECT_EQ(String("-0x8000000000000000").hex_to_int(), INT64_MIN);
	EXPECT_EQ(String("0x7fffffffffffffff").hex_to_int(), INT64_MAX);
	EXPECT_EQ(String("").hex_to_int(), 0);
	EXPECT_EQ(String("-0x").hex_to_int(), 0);
	EXPECT_EQ(String("0b101").bin_to_int(), 5);
	EXPECT_EQ(String("-101").bin_to_int(), -5);
	EXPECT_EQ(String("102").bin_to_int(), 0);
	EXPECT_EQ(String("-0b" + String("1") + String("0").repeat(63)).bin_to_int(), INT64_MIN);
	EXPECT_TRUE(cap.empty());

	EXPECT_EQ(String("0x").hex_to_int(), 0);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "hex_to_int");
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: 0");
	EXPECT_EQ(cap.last().message, "Invalid hexadecimal notation character \"x\" (U+0078) in string \"0x\".");

	EXPECT_EQ(String("0x8000000000000000").hex_to_int(), INT64_MAX);
	EXPECT_EQ(cap.last().error, "Condition \"overflow\" is true. Returning: sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL - 1)");
	EXPECT_EQ(cap.last().message, "Cannot represent 0x8000000000000000 as a 64-bit signed integer, since the value is too large.");
	EXPECT_EQ(String("-0x8000000000000001").hex_to_int(), INT64_MIN);
	EXPECT_EQ(cap.last().message, "Cannot represent -0x8000000000000001 as a 64-bit signed integer, since the value is too small.");

	EXPECT_EQ(String("1" + String("0").repeat(63)).bin_to_int(), INT64_MAX);
	EXPECT_EQ(cap.last().function, "bin_to_int");
}

TEST(StringNumber, ToFloat) {
	EXPECT_DOUBLE_EQ(String(" \t1.5e3").to_float(), 1500.0);
	EXPECT_DOUBLE_EQ(String("").to_float(), 0.0);
	EXPECT_DOUBLE_EQ(String("0.5").to_float(), 0.5);
	EXPECT_DOUBLE_EQ(String("-2.25").to_float(), -2.25);
	EXPECT_DOUBLE_EQ(String("+3").to_float(), 3.0);
	EXPECT_DOUBLE_EQ(String("1e-3").to_float(), 0.001);
	EXPECT_DOUBLE_EQ(String("0.0000000000000000001").to_float(), 0.0);
	// Only tab, line feed and space are skipped in front.
	EXPECT_DOUBLE_EQ(String("\n 2").to_float(), 2.0);
	EXPECT_DOUBLE_EQ(String("\r1").to_float(), 0.0);
	EXPECT_DOUBLE_EQ(String("\v1").to_float(), 0.0);
	EXPECT_DOUBLE_EQ(String(".5e1").to_float(), 5.0);
	EXPECT_DOUBLE_EQ(String("2.5E-1x").to_float(), 0.25);
	// Digits past the 18th only scale the value.
	EXPECT_DOUBLE_EQ(String("123456789012345678901234").to_float(), 123456789012345678000000.0);
	EXPECT_DOUBLE_EQ(String("1234567890123456789.9").to_float(), 1234567890123456780.0);
	const double neg_zero = String("-").to_float();
	EXPECT_EQ(neg_zero, 0.0);
	EXPECT_TRUE(std::signbit(neg_zero));

	const char32_t *text = U"1.5e";
	const char32_t *end = nullptr;
	EXPECT_DOUBLE_EQ(String::to_float(text, &end), 1.5);
	EXPECT_EQ(end, text + 3);
	const char16_t *text16 = u"x";
	const char16_t *end16 = nullptr;
	EXPECT_DOUBLE_EQ(String::to_float(text16, &end16), 0.0);
	EXPECT_EQ(end16, text16);
	EXPECT_DOUBLE_EQ(String::to_float("2.5"), 2.5);

	ErrorCapture cap;
	EXPECT_TRUE(std::isinf(String("1e600").to_float()));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "built_in_strtod");
	EXPECT_EQ(cap.last().error, "Exponent too high");
	EXPECT_EQ(cap.last().type, ERROR_TYPE_WARNING);
	cap.clear();
	EXPECT_EQ(String("1e-600").to_float(), 0.0);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().error, "Exponent too high");
	// Huge exponent digit runs saturate instead of overflowing.
	EXPECT_EQ(String("1e-99999999999999999999").to_float(), 0.0);
	// Zero stays zero under any exponent (0 x 10^511 once gave NaN).
	EXPECT_EQ(String("0e600").to_float(), 0.0);
	EXPECT_EQ(String("-0e999999999").to_float(), 0.0);
	EXPECT_TRUE(std::signbit(String("-0e600").to_float()));
}

TEST(StringNumber, Predicates) {
	EXPECT_TRUE(String("+5").is_valid_int());
	EXPECT_TRUE(String("-12").is_valid_int());
	EXPECT_FALSE(String("+").is_valid_int());
	EXPECT_FALSE(String("").is_valid_int());
	EXPECT_FALSE(String("1.0").is_valid_int());

	for (const char *valid : { "1e", "1e+", ".5", "5.", "-1.5e-3", "+2", "1E5" }) {
		EXPECT_TRUE(String(valid).is_valid_float()) << valid;
	}
	for (const char *invalid : { "1.5.3", "e5", ".", "", "-", "1e5e", "1e+-5", "1x" }) {
		EXPECT_FALSE(String(invalid).is_valid_float()) << invalid;
	}

	EXPECT_TRUE(String("-0x1F").is_valid_hex_number(true));
	EXPECT_FALSE(String("0X1F").is_valid_hex_number(true));
	EXPECT_FALSE(String("0x").is_valid_hex_number(true));
	EXPECT_FALSE(String("0x1F").is_valid_hex_number(false));
	EXPECT_TRUE(String("1F").is_valid_hex_number(false));
	EXPECT_FALSE(String("").is_valid_hex_number(false));

	EXPECT_TRUE(String("-").is_numeric());
	EXPECT_TRUE(String(".").is_numeric());
	EXPECT_TRUE(String("-1.5").is_numeric());
	EXPECT_FALSE(String("").is_numeric());
	EXPECT_FALSE(String("1.2.3").is_numeric());
	EXPECT_FALSE(String("+1").is_numeric());
}

TEST(StringNumber, Padding) {
	EXPECT_EQ(u8(String("1.23456").pad_decimals(2)), "1.23");
	EXPECT_EQ(u8(String("5").pad_decimals(3)), "5.000");
	EXPECT_EQ(u8(String("1.5").pad_decimals(0)), "1");
	EXPECT_EQ(u8(String("1.5").pad_decimals(3)), "1.500");
	EXPECT_EQ(u8(String("5").pad_decimals(0)), "5");
	EXPECT_EQ(u8(String("7").pad_zeros(3)), "007");
	EXPECT_EQ(u8(String("-5.3").pad_zeros(3)), "-005.3");
	EXPECT_EQ(u8(String(".5").pad_zeros(3)), ".5");
	EXPECT_EQ(u8(String("1234").pad_zeros(3)), "1234");
	EXPECT_EQ(u8(String("").pad_zeros(3)), "");
	// Without digits the integer part is empty and ends where the text does.
	EXPECT_EQ(u8(String("ab").pad_zeros(2)), "ab00");
	EXPECT_EQ(u8(String("-.5").pad_zeros(2)), "-00.5");
}

// Reports about a number too large quote at most its first 64 characters.
TEST(StringNumber, OverflowReportsQuoteTheStartOfLongNumbers) {
	const std::string digits(1000000, '9');
	const std::string quoted = std::string(64, '9') + "...";
	const String big(digits.c_str());
	const std::u32string wide(big.get_data(), size_t(big.length()));
	const std::u16string units(digits.begin(), digits.end());

	ErrorCapture cap;
	EXPECT_EQ(big.to_int(), INT64_MAX);
	EXPECT_EQ(String::to_int(digits.c_str()), INT64_MAX);
	EXPECT_EQ(String::to_int(units.c_str()), INT64_MAX);
	EXPECT_EQ(String::to_int(wide.c_str()), INT64_MAX);
	EXPECT_EQ(("0x" + big).hex_to_int(), INT64_MAX);
	EXPECT_EQ(("-0b" + String(std::string(200, '1').c_str())).bin_to_int(), INT64_MIN);
	ASSERT_EQ(cap.count(), 6u);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(cap.errors[i].message, "Cannot represent " + quoted + " as a 64-bit signed integer, since the value is too large.");
	}
	EXPECT_EQ(cap.errors[4].message, "Cannot represent 0x" + std::string(62, '9') + "... as a 64-bit signed integer, since the value is too large.");
	EXPECT_EQ(cap.errors[5].message, "Cannot represent -0b" + std::string(61, '1') + "... as a 64-bit signed integer, since the value is too small.");

	// Exactly 64 characters are quoted whole.
	cap.clear();
	EXPECT_EQ(String(std::string(64, '9').c_str()).to_int(), INT64_MAX);
	EXPECT_EQ(cap.last().message, "Cannot represent " + std::string(64, '9') + " as a 64-bit signed integer, since the value is too large.");
}
