#include "core/math/color.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <atomic>
#include <thread>
#include <vector>

TEST(ColorHtml, ParsesShortAndLongCodes) {
	const Color expected(2.0f / 3.0f, 11.0f / 15.0f, 0.8f, 1);
	ErrorCapture cap;
	for (const char *code : { "#ABC", "abc", "AABBCC", "#aabbcc", "aabbccff", "#ABCF" }) {
		EXPECT_TRUE(nearc(Color::html(code), expected, 1e-6f)) << code;
		EXPECT_TRUE(Color::html_is_valid(code)) << code;
	}
	EXPECT_EQ(Color::html("#FF000080"), Color(1, 0, 0, 128 / 255.0f));
	EXPECT_EQ(Color::html("0f08"), Color(0, 1, 0, 8 / 15.0f));
	EXPECT_TRUE(cap.empty());
}

TEST(ColorHtml, RejectsBadCodes) {
	{
		ErrorCapture cap;
		EXPECT_EQ(Color::html(""), Color());
		EXPECT_TRUE(cap.empty());
	}
	for (const char *code : { "#", "#12345", "1234567", "#123456789" }) {
		ErrorCapture cap;
		EXPECT_EQ(Color::html(code), Color()) << code;
		ASSERT_EQ(cap.count(), 1u) << code;
		EXPECT_EQ(cap.last().function, "html");
		EXPECT_EQ(cap.last().error, "Method/function failed. Returning: Color()");
		EXPECT_EQ(cap.last().message, std::string("Invalid color code: ") + code + ".");
		EXPECT_FALSE(Color::html_is_valid(code));
	}
	EXPECT_FALSE(Color::html_is_valid(""));
	const struct {
		const char *code;
		const char *condition;
	} bad_digits[] = {
		{ "G00", "Condition \"r < 0.0f\" is true. Returning: Color()" },
		{ "0G0", "Condition \"g < 0.0f\" is true. Returning: Color()" },
		{ "00G", "Condition \"b < 0.0f\" is true. Returning: Color()" },
		{ "000G", "Condition \"a < 0.0f\" is true. Returning: Color()" },
		{ "00zz00", "Condition \"g < 0.0f\" is true. Returning: Color()" },
		{ "#GG000000", "Condition \"r < 0.0f\" is true. Returning: Color()" },
	};
	for (const auto &c : bad_digits) {
		ErrorCapture cap;
		EXPECT_EQ(Color::html(c.code), Color()) << c.code;
		ASSERT_EQ(cap.count(), 1u) << c.code;
		EXPECT_EQ(cap.last().error, c.condition);
		EXPECT_EQ(cap.last().message, std::string("Invalid color code: ") + c.code + ".");
		EXPECT_FALSE(Color::html_is_valid(c.code));
	}
}

TEST(ColorHtml, WritesCodes) {
	EXPECT_EQ(to_std(Color(1, 0.5f, 0, 1).to_html()), "ff8000ff");
	EXPECT_EQ(to_std(Color(1, 0.5f, 0, 1).to_html(false)), "ff8000");
	EXPECT_EQ(to_std(Color(2, -1, 0.2f, 0).to_html()), "ff003300");
	for (const char *code : { "336699ff", "00000000", "fedcba98" }) {
		EXPECT_EQ(to_std(Color::html(code).to_html()), code);
	}
}

TEST(ColorHtml, NamedColorLookup) {
	for (const char *name : { "Alice Blue", "alice-blue", "alice_blue", "ALICEBLUE", "alice.blue", "a'lice blue" }) {
		EXPECT_EQ(Color::find_named_color(name), 0) << name;
	}
	EXPECT_EQ(Color::find_named_color("grey"), -1);
	EXPECT_EQ(Color::find_named_color("YELLOW_GREEN"), 145);
	EXPECT_EQ(Color::find_named_color("transparent"), 134);

	ErrorCapture cap;
	EXPECT_EQ(Color::named("grey"), Color());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "named");
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: Color()");
	EXPECT_EQ(cap.last().message, "Invalid color name: grey.");
	cap.clear();
	EXPECT_EQ(Color::named("grey", Color(1, 2, 3, 4)), Color(1, 2, 3, 4));
	EXPECT_EQ(Color::from_string("grey", Color(1, 2, 3, 4)), Color(1, 2, 3, 4));
	EXPECT_TRUE(cap.empty());

	EXPECT_EQ(Color::from_string("red", Color()), Color(1, 0, 0, 1));
	EXPECT_EQ(Color::from_string("fff", Color()), Color(1, 1, 1, 1));
	EXPECT_EQ(Color(String("navy blue")), Color(0, 0, 128 / 255.0f, 1));
	EXPECT_EQ(Color(String("#ff0000")), Color(1, 0, 0, 1));
	EXPECT_TRUE(cap.empty());
	EXPECT_EQ(Color(String("grey")), Color());
	EXPECT_EQ(cap.count(), 1u);
}

TEST(ColorHtml, NamedColorTable) {
	EXPECT_EQ(Color::get_named_color_count(), 146);
	EXPECT_EQ(to_std(Color::get_named_color_name(0)), "ALICE_BLUE");
	EXPECT_EQ(to_std(Color::get_named_color_name(145)), "YELLOW_GREEN");
	EXPECT_EQ(Color::named("GRAY").to_rgba32(), 0xBEBEBEFFu);
	EXPECT_EQ(Color::named("WEB_GRAY").to_rgba32(), 0x808080FFu);
	EXPECT_EQ(Color::named("TRANSPARENT"), Color(1, 1, 1, 0));
	EXPECT_EQ(Color::named("AQUA"), Color::named("CYAN"));
	EXPECT_EQ(Color::named("FUCHSIA"), Color::named("MAGENTA"));
	EXPECT_EQ(Color::named("LIME"), Color::named("GREEN"));
	EXPECT_EQ(Color::named("REBECCA_PURPLE").to_rgba32(), 0x663399FFu);
	// Every entry is found again by its own name, and its key is unique.
	for (int i = 0; i < Color::get_named_color_count(); i++) {
		EXPECT_EQ(Color::find_named_color(Color::get_named_color_name(i)), i);
		EXPECT_EQ(Color::get_named_color(i), Color::named(Color::get_named_color_name(i)));
	}

	ErrorCapture cap;
	EXPECT_EQ(Color::get_named_color_name(146), String());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "get_named_color_name");
	EXPECT_EQ(cap.last().error, "Index p_idx = 146 is out of bounds (get_named_color_count() = 146).");
	EXPECT_EQ(Color::get_named_color(-1), Color());
	EXPECT_EQ(cap.last().function, "get_named_color");
	EXPECT_EQ(cap.last().error, "Index p_idx = -1 is out of bounds (get_named_color_count() = 146).");
}

TEST(ColorHtml, ConcurrentLookupsAgree) {
	std::atomic<int> mismatches = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&mismatches, t] {
			for (int i = 0; i < 200; i++) {
				const int idx = (i * 7 + t) % Color::get_named_color_count();
				if (Color::find_named_color(Color::get_named_color_name(idx)) != idx) {
					mismatches++;
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
}
