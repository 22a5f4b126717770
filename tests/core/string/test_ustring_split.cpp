#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include "string_test_support.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

Pieces pieces(const Vector<String> &p_vec) {
	Pieces out;
	for (const String &s : p_vec) {
		out.push_back(u8(s));
	}
	return out;
}

Vector<String> strings(std::initializer_list<const char *> p_list) {
	Vector<String> out;
	for (const char *s : p_list) {
		out.push_back(String(s));
	}
	return out;
}

struct SplitCase {
	const char *text;
	const char *delim;
	bool allow_empty;
	int maxsplit;
	Pieces expected;
};

} // namespace

TEST(StringSplit, ForwardSplitTable) {
	const SplitCase cases[] = {
		{ "a,b,,", ",", true, 0, { "a", "b", "", "" } },
		{ "a,b,,", ",", false, 0, { "a", "b" } },
		{ "a,b,c", ",", true, 1, { "a", "b,c" } },
		{ "a,b,c", ",", true, 2, { "a", "b", "c" } },
		{ "a,b,c", ",", true, 5, { "a", "b", "c" } },
		{ "abc", "", true, 0, { "a", "b", "c" } },
		{ "abc", "", true, 1, { "a", "bc" } },
		{ "abc", "", false, 0, { "a", "b", "c" } },
		{ "", ",", true, 0, { "" } },
		{ "", ",", false, 0, {} },
		{ "", "", true, 0, { "" } },
		{ "", "", false, 0, {} },
		{ "abc", ",", true, 0, { "abc" } },
		{ ",a", ",", true, 0, { "", "a" } },
		{ ",a", ",", false, 0, { "a" } },
		{ ",", ",", true, 0, { "", "" } },
		{ "a::b::", "::", true, 0, { "a", "b", "" } },
		{ "a:::b", "::", true, 0, { "a", ":b" } },
		{ ",,a,b", ",", false, 1, { "a", "b" } },
		{ ",,a,b,c", ",", false, 1, { "a", "b,c" } },
		{ "a,,b", ",", true, -1, { "a", "", "b" } },
	};
	for (const SplitCase &c : cases) {
		SCOPED_TRACE(std::string("'") + c.text + "' at '" + c.delim + "' allow_empty=" + std::to_string(c.allow_empty) + " max=" + std::to_string(c.maxsplit));
		EXPECT_EQ(pieces(String(c.text).split(c.delim, c.allow_empty, c.maxsplit)), c.expected);
		EXPECT_EQ(pieces(String(c.text).split(String(c.delim), c.allow_empty, c.maxsplit)), c.expected);
	}
}

TEST(StringSplit, SplitWithEmptyDelimiterTerminatesOnLongText) {
	const String text = String("xy").repeat(5000);
	const Vector<String> parts = text.split("");
	ASSERT_EQ(parts.size(), 10000);
	EXPECT_EQ(u8(parts[9999]), "y");
	const Vector<String> rparts = text.rsplit("");
	ASSERT_EQ(rparts.size(), 10000);
	EXPECT_EQ(u8(rparts[0]), "x");
}

TEST(StringSplit, RightSplitTable) {
	const SplitCase cases[] = {
		{ "a,b,c", ",", true, 1, { "a,b", "c" } },
		{ "a,b,c", ",", true, 0, { "a", "b", "c" } },
		{ ",a,", ",", false, 0, { "a" } },
		{ ",a,", ",", true, 0, { "", "a", "" } },
		{ "abc", "", true, 0, { "a", "b", "c" } },
		{ "abc", "", true, 1, { "ab", "c" } },
		{ "", "", true, 0, { "" } },
		{ "", ",", true, 0, { "" } },
		{ "", ",", false, 0, {} },
		{ "abc", ",", false, 0, { "abc" } },
		{ "a::b::c", "::", true, 1, { "a::b", "c" } },
		{ "a,b,c,d", ",", true, 2, { "a,b", "c", "d" } },
	};
	for (const SplitCase &c : cases) {
		SCOPED_TRACE(std::string("'") + c.text + "' at '" + c.delim + "' allow_empty=" + std::to_string(c.allow_empty) + " max=" + std::to_string(c.maxsplit));
		EXPECT_EQ(pieces(String(c.text).rsplit(c.delim, c.allow_empty, c.maxsplit)), c.expected);
		EXPECT_EQ(pieces(String(c.text).rsplit(String(c.delim), c.allow_empty, c.maxsplit)), c.expected);
	}
}

TEST(StringSplit, SplitSpaces) {
	struct Case {
		const char *text;
		int maxsplit;
		Pieces expected;
	};
	const Case cases[] = {
		{ "   ", 0, {} },
		{ "", 0, {} },
		{ " a  b ", 0, { "a", "b" } },
		{ " a  b ", 1, { "a", "b " } },
		{ "a\tb\nc\x01" "d", 0, { "a", "b", "c", "d" } },
		{ "one two three", 2, { "one", "two", "three" } },
		{ "one two three  ", 1, { "one", "two three  " } },
		{ "word", 1, { "word" } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(pieces(String(c.text).split_spaces(c.maxsplit)), c.expected);
	}
}

TEST(StringSplit, SplitFloatsAndInts) {
	EXPECT_EQ(String("1.5,2,,-3e2").split_floats(","), (Vector<double>{ 1.5, 2.0, 0.0, -300.0 }));
	EXPECT_EQ(String("1.5,2,,-3e2").split_floats(",", false), (Vector<double>{ 1.5, 2.0, -300.0 }));
	EXPECT_EQ(String("").split_floats(","), (Vector<double>{ 0.0 }));
	EXPECT_EQ(String("").split_floats(",", false), Vector<double>());
	// An empty delimiter is never found: the whole text is one number.
	EXPECT_EQ(String("12.5").split_floats(""), (Vector<double>{ 12.5 }));

	EXPECT_EQ(String("1,-2,,30").split_ints(","), (Vector<int32_t>{ 1, -2, 0, 30 }));
	EXPECT_EQ(String("1,-2,,30").split_ints(",", false), (Vector<int32_t>{ 1, -2, 30 }));
	EXPECT_EQ(String("12,34").split_ints(""), (Vector<int32_t>{ 12 }));
	// Each piece is parsed over exactly its own code points.
	EXPECT_EQ(String("7;8").split_ints(";"), (Vector<int32_t>{ 7, 8 }));
}

TEST(StringSplit, MultiDelimiterSplitting) {
	const Vector<String> delims = strings({ ", ", ";", "," });
	EXPECT_EQ(String("1, 2;3,4").split_ints_mk(delims), (Vector<int32_t>{ 1, 2, 3, 4 }));
	EXPECT_EQ(String("1;;2").split_ints_mk(delims), (Vector<int32_t>{ 1, 0, 2 }));
	EXPECT_EQ(String("1;;2").split_ints_mk(delims, false), (Vector<int32_t>{ 1, 2 }));
	EXPECT_EQ(String("0.5, 1.5;2").split_floats_mk(delims), (Vector<double>{ 0.5, 1.5, 2.0 }));
	EXPECT_EQ(String("42").split_ints_mk(Vector<String>()), (Vector<int32_t>{ 42 }));
}

TEST(StringSplit, MultiDelimiterSplittingRefusesEmptyDelimiter) {
	// An empty delimiter matches at every position without advancing; it is
	// refused rather than looping forever.
	const Vector<String> delims = strings({ ",", "" });
	ErrorCapture cap;
	EXPECT_TRUE(String("1,2").split_ints_mk(delims).is_empty());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "split_ints_mk");
	EXPECT_EQ(cap.last().error, "Condition \"has_empty_splitter(p_splitters)\" is true. Returning: ret");
	EXPECT_EQ(cap.last().message, "Splitters must not be empty.");

	EXPECT_TRUE(String("1,2").split_floats_mk(delims).is_empty());
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.last().function, "split_floats_mk");
}

TEST(StringSplit, SliceCountAndSlices) {
	const String ab("a,b");
	EXPECT_EQ(ab.get_slice_count(","), 2);
	EXPECT_EQ(ab.get_slice_count(";"), 1);
	EXPECT_EQ(ab.get_slice_count(""), 0);
	EXPECT_EQ(String().get_slice_count(","), 0);
	EXPECT_EQ(String("a,,b,").get_slice_count(String(",")), 4);
	EXPECT_EQ(String("aaaa").get_slice_count("aa"), 3);

	EXPECT_EQ(u8(ab.get_slice(",", 0)), "a");
	EXPECT_EQ(u8(ab.get_slice(",", 1)), "b");
	EXPECT_EQ(u8(ab.get_slice(",", 2)), "");
	EXPECT_EQ(u8(ab.get_slice(",", -1)), "");
	EXPECT_EQ(u8(ab.get_slice(";", 0)), "a,b");
	EXPECT_EQ(u8(ab.get_slice(";", 1)), "a,b");
	EXPECT_EQ(u8(ab.get_slice("", 0)), "");
	EXPECT_EQ(u8(String("a,b,").get_slice(",", 2)), "");
	EXPECT_EQ(u8(String("a,b,").get_slice(",", 3)), "");
	EXPECT_EQ(u8(String("x::y::z").get_slice(String("::"), 2)), "z");

	EXPECT_EQ(u8(ab.get_slicec(',', 0)), "a");
	EXPECT_EQ(u8(ab.get_slicec(',', 1)), "b");
	EXPECT_EQ(u8(ab.get_slicec(',', 2)), "");
	EXPECT_EQ(u8(ab.get_slicec(';', 0)), "a,b");
	EXPECT_EQ(u8(ab.get_slicec(';', 1)), "");
	EXPECT_EQ(u8(ab.get_slicec(',', -1)), "");
	EXPECT_EQ(u8(String().get_slicec(',', 0)), "");
}

TEST(StringSplit, SliceOfTheWholeTextSharesTheBuffer) {
	const String text("abc");
	const String slice = text.get_slice(",", 0);
	EXPECT_EQ(slice.get_data(), text.get_data());
}

TEST(StringSplit, Join) {
	EXPECT_EQ(u8(String(", ").join(Vector<String>())), "");
	EXPECT_EQ(u8(String(", ").join(strings({ "one" }))), "one");
	EXPECT_EQ(u8(String(", ").join(strings({ "a", "b", "c" }))), "a, b, c");
	EXPECT_EQ(u8(String("-").join(strings({ "", "", "" }))), "--");
	EXPECT_EQ(u8(String().join(strings({ "a", "b" }))), "ab");
	EXPECT_EQ(u8(String("/").join(String("a/b//c").split("/"))), "a/b//c");
}

TEST(StringSplit, SplitSliceAndJoinAgreeOnAllShortTexts) {
	// Every text of up to 6 code points over {a, ',', ';'}.
	const char32_t alphabet[] = { 'a', ',', ';' };
	for (int len = 0; len <= 6; len++) {
		int total = 1;
		for (int i = 0; i < len; i++) {
			total *= 3;
		}
		for (int n = 0; n < total; n++) {
			String text;
			for (int i = 0, k = n; i < len; i++, k /= 3) {
				text += alphabet[k % 3];
			}
			SCOPED_TRACE(u8(text));
			const Vector<String> parts = text.split(",");
			ASSERT_EQ(u8(String(",").join(parts)), u8(text));
			ASSERT_EQ(pieces(text.rsplit(",")), pieces(parts));
			if (!text.is_empty()) {
				ASSERT_EQ(text.get_slice_count(","), parts.size());
				for (int i = 0; i < parts.size(); i++) {
					ASSERT_EQ(u8(text.get_slice(",", i)), u8(parts[i]));
					ASSERT_EQ(u8(text.get_slicec(',', i)), u8(parts[i]));
				}
			}
			// Without empty pieces: the non-empty ones, in order.
			Pieces non_empty;
			for (const String &p : parts) {
				if (!p.is_empty()) {
					non_empty.push_back(u8(p));
				}
			}
			ASSERT_EQ(pieces(text.split(",", false)), non_empty);
			ASSERT_EQ(pieces(text.rsplit(",", false)), non_empty);
			// A maximum keeps the first pieces and the untouched rest.
			const Vector<String> two = text.split(",", true, 1);
			ASSERT_EQ(u8(String(",").join(two)), u8(text));
			ASSERT_LE(two.size(), 2);
			const Vector<String> rtwo = text.rsplit(",", true, 1);
			ASSERT_EQ(u8(String(",").join(rtwo)), u8(text));
			ASSERT_LE(rtwo.size(), 2);
		}
	}
}
