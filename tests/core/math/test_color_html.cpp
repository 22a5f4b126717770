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
		{ "0G0000", "Condition \"r < 0.0f\" is true. Returning: Color()" }, // 16 * 0 - 1
		{ "##abc", "Condition \"r < 0.0f\" is true. Returning: Color()" }, // Only one "#" is skipped.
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

TEST(ColorHtml, PairWithOnlyABadSecondDigitIsNotNegative) {
	// A pair is rejected only when 16 * first + second is below 0: "1G" is
	// 16 - 1 = 15, accepted without a report, though the code is not valid.
	ErrorCapture cap;
	EXPECT_EQ(Color::html("1G0000"), Color(15 / 255.0f, 0, 0, 1));
	EXPECT_TRUE(cap.empty());
	EXPECT_FALSE(Color::html_is_valid("1G0000"));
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

TEST(ColorHtml, NamedColorTableEntries) {
	// Every entry, in table order, with its 8-bit RRGGBBAA value.
	const struct {
		const char *name;
		uint32_t rgba;
	} entries[] = {
		{ "ALICE_BLUE", 0xF0F8FFFFu },
		{ "ANTIQUE_WHITE", 0xFAEBD7FFu },
		{ "AQUA", 0x00FFFFFFu },
		{ "AQUAMARINE", 0x7FFFD4FFu },
		{ "AZURE", 0xF0FFFFFFu },
		{ "BEIGE", 0xF5F5DCFFu },
		{ "BISQUE", 0xFFE4C4FFu },
		{ "BLACK", 0x000000FFu },
		{ "BLANCHED_ALMOND", 0xFFEBCDFFu },
		{ "BLUE", 0x0000FFFFu },
		{ "BLUE_VIOLET", 0x8A2BE2FFu },
		{ "BROWN", 0xA52A2AFFu },
		{ "BURLYWOOD", 0xDEB887FFu },
		{ "CADET_BLUE", 0x5F9EA0FFu },
		{ "CHARTREUSE", 0x7FFF00FFu },
		{ "CHOCOLATE", 0xD2691EFFu },
		{ "CORAL", 0xFF7F50FFu },
		{ "CORNFLOWER_BLUE", 0x6495EDFFu },
		{ "CORNSILK", 0xFFF8DCFFu },
		{ "CRIMSON", 0xDC143CFFu },
		{ "CYAN", 0x00FFFFFFu },
		{ "DARK_BLUE", 0x00008BFFu },
		{ "DARK_CYAN", 0x008B8BFFu },
		{ "DARK_GOLDENROD", 0xB8860BFFu },
		{ "DARK_GRAY", 0xA9A9A9FFu },
		{ "DARK_GREEN", 0x006400FFu },
		{ "DARK_KHAKI", 0xBDB76BFFu },
		{ "DARK_MAGENTA", 0x8B008BFFu },
		{ "DARK_OLIVE_GREEN", 0x556B2FFFu },
		{ "DARK_ORANGE", 0xFF8C00FFu },
		{ "DARK_ORCHID", 0x9932CCFFu },
		{ "DARK_RED", 0x8B0000FFu },
		{ "DARK_SALMON", 0xE9967AFFu },
		{ "DARK_SEA_GREEN", 0x8FBC8FFFu },
		{ "DARK_SLATE_BLUE", 0x483D8BFFu },
		{ "DARK_SLATE_GRAY", 0x2F4F4FFFu },
		{ "DARK_TURQUOISE", 0x00CED1FFu },
		{ "DARK_VIOLET", 0x9400D3FFu },
		{ "DEEP_PINK", 0xFF1493FFu },
		{ "DEEP_SKY_BLUE", 0x00BFFFFFu },
		{ "DIM_GRAY", 0x696969FFu },
		{ "DODGER_BLUE", 0x1E90FFFFu },
		{ "FIREBRICK", 0xB22222FFu },
		{ "FLORAL_WHITE", 0xFFFAF0FFu },
		{ "FOREST_GREEN", 0x228B22FFu },
		{ "FUCHSIA", 0xFF00FFFFu },
		{ "GAINSBORO", 0xDCDCDCFFu },
		{ "GHOST_WHITE", 0xF8F8FFFFu },
		{ "GOLD", 0xFFD700FFu },
		{ "GOLDENROD", 0xDAA520FFu },
		{ "GRAY", 0xBEBEBEFFu },
		{ "GREEN", 0x00FF00FFu },
		{ "GREEN_YELLOW", 0xADFF2FFFu },
		{ "HONEYDEW", 0xF0FFF0FFu },
		{ "HOT_PINK", 0xFF69B4FFu },
		{ "INDIAN_RED", 0xCD5C5CFFu },
		{ "INDIGO", 0x4B0082FFu },
		{ "IVORY", 0xFFFFF0FFu },
		{ "KHAKI", 0xF0E68CFFu },
		{ "LAVENDER", 0xE6E6FAFFu },
		{ "LAVENDER_BLUSH", 0xFFF0F5FFu },
		{ "LAWN_GREEN", 0x7CFC00FFu },
		{ "LEMON_CHIFFON", 0xFFFACDFFu },
		{ "LIGHT_BLUE", 0xADD8E6FFu },
		{ "LIGHT_CORAL", 0xF08080FFu },
		{ "LIGHT_CYAN", 0xE0FFFFFFu },
		{ "LIGHT_GOLDENROD", 0xFAFAD2FFu },
		{ "LIGHT_GRAY", 0xD3D3D3FFu },
		{ "LIGHT_GREEN", 0x90EE90FFu },
		{ "LIGHT_PINK", 0xFFB6C1FFu },
		{ "LIGHT_SALMON", 0xFFA07AFFu },
		{ "LIGHT_SEA_GREEN", 0x20B2AAFFu },
		{ "LIGHT_SKY_BLUE", 0x87CEFAFFu },
		{ "LIGHT_SLATE_GRAY", 0x778899FFu },
		{ "LIGHT_STEEL_BLUE", 0xB0C4DEFFu },
		{ "LIGHT_YELLOW", 0xFFFFE0FFu },
		{ "LIME", 0x00FF00FFu },
		{ "LIME_GREEN", 0x32CD32FFu },
		{ "LINEN", 0xFAF0E6FFu },
		{ "MAGENTA", 0xFF00FFFFu },
		{ "MAROON", 0xB03060FFu },
		{ "MEDIUM_AQUAMARINE", 0x66CDAAFFu },
		{ "MEDIUM_BLUE", 0x0000CDFFu },
		{ "MEDIUM_ORCHID", 0xBA55D3FFu },
		{ "MEDIUM_PURPLE", 0x9370DBFFu },
		{ "MEDIUM_SEA_GREEN", 0x3CB371FFu },
		{ "MEDIUM_SLATE_BLUE", 0x7B68EEFFu },
		{ "MEDIUM_SPRING_GREEN", 0x00FA9AFFu },
		{ "MEDIUM_TURQUOISE", 0x48D1CCFFu },
		{ "MEDIUM_VIOLET_RED", 0xC71585FFu },
		{ "MIDNIGHT_BLUE", 0x191970FFu },
		{ "MINT_CREAM", 0xF5FFFAFFu },
		{ "MISTY_ROSE", 0xFFE4E1FFu },
		{ "MOCCASIN", 0xFFE4B5FFu },
		{ "NAVAJO_WHITE", 0xFFDEADFFu },
		{ "NAVY_BLUE", 0x000080FFu },
		{ "OLD_LACE", 0xFDF5E6FFu },
		{ "OLIVE", 0x808000FFu },
		{ "OLIVE_DRAB", 0x6B8E23FFu },
		{ "ORANGE", 0xFFA500FFu },
		{ "ORANGE_RED", 0xFF4500FFu },
		{ "ORCHID", 0xDA70D6FFu },
		{ "PALE_GOLDENROD", 0xEEE8AAFFu },
		{ "PALE_GREEN", 0x98FB98FFu },
		{ "PALE_TURQUOISE", 0xAFEEEEFFu },
		{ "PALE_VIOLET_RED", 0xDB7093FFu },
		{ "PAPAYA_WHIP", 0xFFEFD5FFu },
		{ "PEACH_PUFF", 0xFFDAB9FFu },
		{ "PERU", 0xCD853FFFu },
		{ "PINK", 0xFFC0CBFFu },
		{ "PLUM", 0xDDA0DDFFu },
		{ "POWDER_BLUE", 0xB0E0E6FFu },
		{ "PURPLE", 0xA020F0FFu },
		{ "REBECCA_PURPLE", 0x663399FFu },
		{ "RED", 0xFF0000FFu },
		{ "ROSY_BROWN", 0xBC8F8FFFu },
		{ "ROYAL_BLUE", 0x4169E1FFu },
		{ "SADDLE_BROWN", 0x8B4513FFu },
		{ "SALMON", 0xFA8072FFu },
		{ "SANDY_BROWN", 0xF4A460FFu },
		{ "SEA_GREEN", 0x2E8B57FFu },
		{ "SEASHELL", 0xFFF5EEFFu },
		{ "SIENNA", 0xA0522DFFu },
		{ "SILVER", 0xC0C0C0FFu },
		{ "SKY_BLUE", 0x87CEEBFFu },
		{ "SLATE_BLUE", 0x6A5ACDFFu },
		{ "SLATE_GRAY", 0x708090FFu },
		{ "SNOW", 0xFFFAFAFFu },
		{ "SPRING_GREEN", 0x00FF7FFFu },
		{ "STEEL_BLUE", 0x4682B4FFu },
		{ "TAN", 0xD2B48CFFu },
		{ "TEAL", 0x008080FFu },
		{ "THISTLE", 0xD8BFD8FFu },
		{ "TOMATO", 0xFF6347FFu },
		{ "TRANSPARENT", 0xFFFFFF00u },
		{ "TURQUOISE", 0x40E0D0FFu },
		{ "VIOLET", 0xEE82EEFFu },
		{ "WEB_GRAY", 0x808080FFu },
		{ "WEB_GREEN", 0x008000FFu },
		{ "WEB_MAROON", 0x800000FFu },
		{ "WEB_PURPLE", 0x800080FFu },
		{ "WHEAT", 0xF5DEB3FFu },
		{ "WHITE", 0xFFFFFFFFu },
		{ "WHITE_SMOKE", 0xF5F5F5FFu },
		{ "YELLOW", 0xFFFF00FFu },
		{ "YELLOW_GREEN", 0x9ACD32FFu },
	};
	ASSERT_EQ(int(std_size(entries)), Color::get_named_color_count());
	for (int i = 0; i < Color::get_named_color_count(); i++) {
		EXPECT_EQ(to_std(Color::get_named_color_name(i)), entries[i].name) << i;
		EXPECT_EQ(Color::get_named_color(i).to_rgba32(), entries[i].rgba) << entries[i].name;
		// Components are exact 8-bit fractions.
		EXPECT_EQ(Color::get_named_color(i), Color::hex(entries[i].rgba)) << entries[i].name;
	}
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
