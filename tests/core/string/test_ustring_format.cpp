#include "string_test_support.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// printf-style formatting and placeholder substitution.

namespace {

struct SprintfResult {
	std::string text;
	bool error;
};

SprintfResult fmt(const char *p_format, std::vector<FormatArg> p_args = {}) {
	bool error = false;
	const String res = String(p_format).sprintf(p_args.data(), int(p_args.size()), &error);
	return { u8(res), error };
}

std::string ok(const char *p_format, std::vector<FormatArg> p_args = {}) {
	const SprintfResult r = fmt(p_format, std::move(p_args));
	EXPECT_FALSE(r.error) << p_format << " -> " << r.text;
	return r.text;
}

std::string fails(const char *p_format, std::vector<FormatArg> p_args = {}) {
	const SprintfResult r = fmt(p_format, std::move(p_args));
	EXPECT_TRUE(r.error) << p_format << " -> " << r.text;
	return r.text;
}

} // namespace

TEST(StringFormat, Integers) {
	EXPECT_EQ(ok("%5d", { 42 }), "   42");
	EXPECT_EQ(ok("%-5d|", { 42 }), "42   |");
	EXPECT_EQ(ok("%05d", { 42 }), "00042");
	EXPECT_EQ(ok("%+d", { 42 }), "+42");
	EXPECT_EQ(ok("%+05d", { 42 }), "+0042");
	EXPECT_EQ(ok("%5d", { -42 }), "  -42");
	EXPECT_EQ(ok("%05d", { -42 }), "-0042");
	EXPECT_EQ(ok("%0-5d", { 42 }), "42000");
	EXPECT_EQ(ok("%10d", { 7 }), "         7");
	EXPECT_EQ(ok("%x", { 255 }), "ff");
	EXPECT_EQ(ok("%X", { 255 }), "FF");
	EXPECT_EQ(ok("%o", { 8 }), "10");
	EXPECT_EQ(ok("%d", { 3.9 }), "3");
	EXPECT_EQ(ok("%x", { -1 }), "-1");
	EXPECT_EQ(ok("%ux", { -1 }), "ffffffff");
	EXPECT_EQ(ok("%ud", { -1 }), "18446744073709551615");
	EXPECT_EQ(ok("%ux %d", { -1, -1 }), "ffffffff -1");
	// Only hexadecimal narrows small negatives to 32 bits.
	EXPECT_EQ(ok("%uo", { -1 }), "1777777777777777777777");
	EXPECT_EQ(ok("%ux", { (long long)-2147483649LL }), "ffffffff7fffffff");
	EXPECT_EQ(ok("%+ud", { 5 }), "+5");
	EXPECT_EQ(ok("%d", { (long long)INT64_MIN }), "-9223372036854775808");
	EXPECT_EQ(fails("%d", { true }), "a number is required");
	EXPECT_EQ(ok("%.3d", { 5 }), "5");
}

TEST(StringFormat, ZeroFlagAfterMinusWarns) {
	ErrorCapture cap;
	EXPECT_EQ(ok("%-05d", { 42 }), "42   ");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "sprintf");
	EXPECT_EQ(cap.last().error, "'0' flag ignored with '-' flag in string format");
	EXPECT_EQ(cap.last().type, ERROR_TYPE_WARNING);
}

TEST(StringFormat, Floats) {
	EXPECT_EQ(ok("%f", { 1.5 }), "1.500000");
	EXPECT_EQ(ok("%f", { 1 }), "1.000000");
	EXPECT_EQ(ok("%.2f", { 2 }), "2.00");
	EXPECT_EQ(ok("%.0f", { 2 }), "2");
	EXPECT_EQ(ok("%.2f", { 3.14159 }), "3.14");
	EXPECT_EQ(ok("%8.3f", { -1.5 }), "  -1.500");
	EXPECT_EQ(ok("%08.3f", { -1.5 }), "-001.500");
	EXPECT_EQ(ok("%-8.1f|", { -1.5 }), "-1.5    |");
	EXPECT_EQ(ok("%+.1f", { 1.5 }), "+1.5");
	EXPECT_EQ(ok("%f", { INFINITY }), "inf");
	EXPECT_EQ(ok("%08f", { INFINITY }), "     inf");
	// The zero flag still puts the sign in front of a non-finite value.
	EXPECT_EQ(ok("%08f", { -INFINITY }), "-    inf");
	EXPECT_EQ(ok("%8f", { -INFINITY }), "    -inf");
	EXPECT_EQ(ok("%f", { -0.0 }), "-0.000000");
	EXPECT_EQ(ok("%f", { -NAN }), "-nan");
	EXPECT_EQ(ok("%.40f", { 0.5 }), "0.5000000000000000000000000000000000000000");
}

TEST(StringFormat, StringsAndCharacters) {
	EXPECT_EQ(ok("%s", { true }), "true");
	EXPECT_EQ(ok("%s", { 12 }), "12");
	EXPECT_EQ(ok("%s", { 1.5 }), "1.5");
	EXPECT_EQ(ok("%s", { 2.0 }), "2.0");
	EXPECT_EQ(ok("%-4s|", { "a" }), "a   |");
	EXPECT_EQ(ok("%4s|", { "a" }), "   a|");
	EXPECT_EQ(ok("%s", { "caf\xC3\xA9" }), "caf\xC3\xA9");
	const String str = U"\u20AC";
	EXPECT_EQ(ok("[%s]", { str }), "[\xE2\x82\xAC]");
	EXPECT_EQ(ok("%c", { 65 }), "A");
	EXPECT_EQ(ok("%c", { "b" }), "b");
	EXPECT_EQ(ok("%3c", { 0x20AC }), "  \xE2\x82\xAC");
	EXPECT_EQ(fails("%c", { "ab" }), "%c requires number or single-character string");
	EXPECT_EQ(fails("%c", { FormatArg() }), "%c requires number or single-character string");
	EXPECT_EQ(fails("%c", { -1 }), "unsigned integer is lower than minimum");
	EXPECT_EQ(fails("%c", { 0xD800 }), "unsigned integer is invalid Unicode character");
	EXPECT_EQ(fails("%c", { 0x110000 }), "unsigned integer is greater than maximum");
	PrintCapture cap;
	EXPECT_EQ(ok("%c", { 0 }), "\xEF\xBF\xBD");
	EXPECT_EQ(cap.errors.size(), 1u);
}

TEST(StringFormat, Vectors) {
	EXPECT_EQ(ok("%v", { FormatArg::make_vector(3, false, 1, -2, 0.5f) }), "(1.000000, -2.000000, 0.500000)");
	EXPECT_EQ(ok("%.1v", { FormatArg::make_vector(2, false, 1, 2) }), "(1.0, 2.0)");
	EXPECT_EQ(ok("%v", { FormatArg::make_vector(2, true, 1, 2) }), "(1.000000, 2.000000)");
	EXPECT_EQ(ok("%+.0v", { FormatArg::make_vector(2, false, 1, -0.0f) }), "(1, 0)");
	EXPECT_EQ(ok("%05.1v", { FormatArg::make_vector(2, false, 1, -2) }), "(001.0, -02.0)");
	EXPECT_EQ(ok("%.0v", { FormatArg::make_vector(4, true, 1, 2, 3, 4) }), "(1, 2, 3, 4)");
	// Width and padding apply to each component on its own.
	EXPECT_EQ(ok("%012v", { FormatArg::make_vector(2, false, -1, 2) }), "(-0001.000000, 00002.000000)");
	EXPECT_EQ(ok("%10.2v", { FormatArg::make_vector(2, false, -1, 2) }), "(     -1.00,       2.00)");
	EXPECT_EQ(ok("%-6.1v|", { FormatArg::make_vector(2, false, -1, 2) }), "(-1.0  , 2.0   )|");
	EXPECT_EQ(fails("%v", { 5 }), "%v requires a vector type (Vector2/3/4/2i/3i/4i)");
}

TEST(StringFormat, StarsPositionsAndPercent) {
	EXPECT_EQ(ok("%*d", { 5, 42 }), "   42");
	EXPECT_EQ(ok("%.*f", { 2, 3.14159 }), "3.14");
	EXPECT_EQ(ok("%2$s %1$s", { "a", "b" }), "b a");
	EXPECT_EQ(ok("%1$s%1$s", { "a" }), "aa");
	EXPECT_EQ(fails("%1$s %s", { "a", "b" }), "not all arguments converted during string formatting");
	EXPECT_EQ(ok("100%%"), "100%");
	EXPECT_EQ(ok("%5%"), "%");
	EXPECT_EQ(ok(""), "");
	EXPECT_EQ(fails("%*d", { "x", 1 }), "* wants number or vector");
	EXPECT_EQ(ok("%*d", { FormatArg::make_vector(2, false, 9, 9), 1 }), "1");
	// A position makes '*' and the conversion read the same argument, so the
	// first one is never consumed.
	EXPECT_EQ(fails("%2$*d", { 5, 3 }), "not all arguments converted during string formatting");
	EXPECT_EQ(ok("%2$*d|%1$d", { 5, 3 }), "  3|5");
}

TEST(StringFormat, Failures) {
	EXPECT_EQ(fails("%"), "incomplete format");
	EXPECT_EQ(fails("abc %5"), "incomplete format");
	EXPECT_EQ(fails("%d"), "not enough arguments for format string");
	EXPECT_EQ(fails("%*d", { 1 }), "not enough arguments for format string");
	EXPECT_EQ(fails("abc", { 1 }), "not all arguments converted during string formatting");
	EXPECT_EQ(fails("", { 1 }), "not all arguments converted during string formatting");
	EXPECT_EQ(fails("%i", { 1 }), "unsupported format character");
	EXPECT_EQ(fails("% d", { 1 }), "unsupported format character");
	EXPECT_EQ(fails("%#x", { 1 }), "unsupported format character");
	EXPECT_EQ(fails("%1.2.3f", { 1.0 }), "too many decimal points in format");
	EXPECT_EQ(fails("%d", { "12" }), "a number is required");
	EXPECT_EQ(fails("%f", { FormatArg() }), "a number is required");
	// The error flag is optional.
	const FormatArg one = 1;
	EXPECT_EQ(u8(String("%q").sprintf(&one, 1)), "unsupported format character");
}

TEST(StringFormat, HugeWidthsAreRefused) {
	// A hostile format must not overflow the width or build gigabytes of padding.
	EXPECT_EQ(fails("%99999999999999999999d", { 1 }), "width or precision too large in format");
	EXPECT_EQ(fails("%.99999999999999999999f", { 1.0 }), "width or precision too large in format");
	EXPECT_EQ(fails("%*d", { 2000000000, 1 }), "width or precision too large in format");
	EXPECT_EQ(fails("%*d", { -2000000000, 1 }), "width or precision too large in format");
	// A negative width from '*' followed by more digits must not overflow either.
	EXPECT_EQ(fails("%*99999999999d", { -2000, 1 }), "width or precision too large in format");
	EXPECT_EQ(ok("%*d", { -3, 1 }), "1");
	EXPECT_EQ(ok("%1000d", { 1 }).size(), 1000u);
	// The bound holds for the width itself, not just before its last digit.
	EXPECT_EQ(ok("%1048576d", { 1 }).size(), 1048576u);
	EXPECT_EQ(fails("%9999999d", { 1 }), "width or precision too large in format");
	// One positioned argument converted again and again: the widths add up.
	EXPECT_EQ(ok("%1$1000000d%1$1000000d", { 1 }).size(), 2000000u);
	std::string many;
	for (int i = 0; i < 9; i++) {
		many += "%1$1000000d";
	}
	EXPECT_EQ(fails(many.c_str(), { 1 }), "width or precision too large in format");
}

TEST(StringFormat, ArgumentConversions) {
	EXPECT_EQ(FormatArg("42").to_int(), 42);
	EXPECT_DOUBLE_EQ(FormatArg("2.5").to_float(), 2.5);
	EXPECT_EQ(FormatArg(1e300).to_int(), INT64_MAX);
	EXPECT_EQ(FormatArg(NAN).to_int(), 0);
	EXPECT_EQ(FormatArg(true).to_float(), 1.0);
	EXPECT_EQ(u8(FormatArg().to_string()), "");
	EXPECT_EQ(u8(FormatArg(U"x").to_string()), "x");
}

// String::format

namespace {

String::FormatEntry indexed(int p_index, const String &p_value) {
	String::FormatEntry e;
	e.kind = String::FormatEntry::INDEXED;
	e.index = p_index;
	e.value = p_value;
	return e;
}

String::FormatEntry keyed(const String &p_key, const String &p_value) {
	String::FormatEntry e;
	e.kind = String::FormatEntry::KEYED;
	e.key = p_key;
	e.value = p_value;
	return e;
}

String::FormatEntry bad_pair(int p_index) {
	String::FormatEntry e;
	e.kind = String::FormatEntry::BAD_PAIR;
	e.index = p_index;
	return e;
}

std::string format(const char *p_template, const std::vector<String::FormatEntry> &p_entries, const char *p_placeholder = "{_}") {
	return u8(String(p_template).format(p_entries.data(), int(p_entries.size()), p_placeholder));
}

} // namespace

TEST(StringFormat, FormatPlaceholders) {
	EXPECT_EQ(format("{0} and {1}", { indexed(0, "a"), indexed(1, "b") }), "a and b");
	EXPECT_EQ(format("{0}{0}", { indexed(0, "a") }), "aa");
	EXPECT_EQ(format("{a}", { keyed("a", "1") }), "1");
	EXPECT_EQ(format("{x} {x}", { keyed("x", "5") }), "5 5");
	EXPECT_EQ(format("$ $", { indexed(0, "a"), indexed(1, "b") }, "$"), "a b");
	EXPECT_EQ(format("$ $ $", { indexed(0, "a") }, "$"), "a $ $");
	EXPECT_EQ(format("<name>", { keyed("name", "N") }, "<_>"), "N");
	EXPECT_EQ(format("{a}", { keyed("a", "1") }, ""), "{a}");
	EXPECT_EQ(format("", { keyed("a", "1") }), "");
}

TEST(StringFormat, FormatNeverReadsAValueAsAPlaceholder) {
	// An inserted value is final: placeholders inside it stay as they are.
	EXPECT_EQ(format("{0}{1}", { indexed(0, "{1}"), indexed(1, "x") }), "{1}x");
	EXPECT_EQ(format("{a} {b}", { keyed("a", "{b}"), keyed("b", "B") }), "{b} B");
	EXPECT_EQ(format("$ $", { indexed(0, "$"), indexed(1, "b") }, "$"), "$ b");
	// A placeholder cannot be formed across a value and the template.
	EXPECT_EQ(format("{a}b}", { keyed("a", "{"), keyed("b", "X") }), "{b}");
}

TEST(StringFormat, FormatReports) {
	ErrorCapture cap;
	EXPECT_EQ(format("{0} {2}", { indexed(0, "a"), bad_pair(1), indexed(2, "c") }), "a c");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "format");
	EXPECT_EQ(cap.last().error, "Invalid format: the inner Array at index 1 needs to contain only 2 elements, as a key-value pair.");

	String::format_report_invalid_type();
	EXPECT_EQ(cap.last().function, "format");
	EXPECT_EQ(cap.last().error, "Invalid type: use Array, Dictionary or Object.");
	String::format_report_null_object();
	EXPECT_EQ(cap.last().error, "Parameter \"obj\" is null.");
}

TEST(StringFormat, LineNumbers) {
	EXPECT_EQ(u8(String().with_line_numbers()), "   1 | ");
	EXPECT_EQ(u8(String("a\nb").with_line_numbers()), "   1 | a\n   2 | b");
	EXPECT_EQ(u8(String("a\n").with_line_numbers()), "   1 | a\n   2 | ");
	EXPECT_EQ(u8(String("x\n").repeat(12).with_line_numbers()).substr(0, 7), "   1 | ");
	const std::string many = u8(String("\n").repeat(10000).with_line_numbers());
	EXPECT_NE(many.find("\n10001 | "), std::string::npos);
}
