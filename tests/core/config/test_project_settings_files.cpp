// The settings files: the text reader with its sections, versions and
// conversions, the binary reader over damaged files, and both writers.

#include "config_test_env.h"

#include "core/io/marshalls.h"
#include "core/io/marshalls_codec.h"
#include "core/variant/dictionary.h"
#include "test_support/error_capture.h"

namespace {

void put_u32(std::string &r_out, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		r_out.push_back(char((p_value >> (8 * i)) & 0xFF));
	}
}

void put_entry(std::string &r_out, const std::string &p_key, const Variant &p_value) {
	put_u32(r_out, uint32_t(p_key.size()));
	r_out += p_key;
	int len = 0;
	encode_variant(p_value, nullptr, len, true);
	std::string bytes(size_t(len), '\0');
	encode_variant(p_value, reinterpret_cast<uint8_t *>(bytes.data()), len, true);
	put_u32(r_out, uint32_t(len));
	r_out += bytes;
}

} // namespace

TEST_F(SettingsTest, TextSectionsAndTopLevelKeys) {
	write_file("p.vexlo", "; comment\nconfig_version=5\ntop_key=1\n\n[application]\n\nconfig/name=\"Game\"\n[]\nother=2\n[game]\n\"odd key\"=Vector2(1, 2)\n");
	ASSERT_EQ(ps->_load_settings_text(path("p.vexlo")), OK);
	EXPECT_EQ(to_std(ps->get_setting("application/config/name")), "Game");
	EXPECT_EQ(int(ps->get_setting("top_key")), 1);
	EXPECT_FALSE(ps->has_setting("config_version"));
	// An empty tag keeps the section.
	EXPECT_EQ(int(ps->get_setting("application/other")), 2);
	EXPECT_EQ(Vector2(ps->get_setting("game/odd key")), Vector2(1, 2));
	EXPECT_EQ(ps->_load_settings_text(path("absent.vexlo")), ERR_FILE_NOT_FOUND);
	// An empty file has no bytes to decode (it used to scan a null buffer).
	write_file("empty.vexlo", "");
	EXPECT_EQ(ps->_load_settings_text(path("empty.vexlo")), OK);
}

TEST_F(SettingsTest, TextVersionsAreConvertedOrRefused) {
	ErrorCapture capture;
	write_file("new.vexlo", "a=1\nconfig_version=6\nb=2\n");
	EXPECT_EQ(ps->_load_settings_text(path("new.vexlo")), ERR_FILE_CANT_OPEN);
	EXPECT_TRUE(ps->has_setting("a"));
	EXPECT_FALSE(ps->has_setting("b"));
	EXPECT_EQ(capture.last().error, "Condition \"config_version > CONFIG_VERSION\" is true. Returning: ERR_FILE_CANT_OPEN");
	EXPECT_EQ(capture.last().message, "Can't open project at '" + to_std(path("new.vexlo")) + "', its `config_version` (6) is from a more recent and incompatible version of the engine. Expected config version: 5.");

	// Version 3: input actions were plain event arrays.
	write_file("v3.vexlo", "config_version=3\n[input]\njump=[1, 2]\n");
	ASSERT_EQ(ps->_load_settings_text(path("v3.vexlo")), OK);
	const Dictionary jump = ps->get_setting("input/jump");
	ASSERT_EQ(jump.size(), 2);
	EXPECT_EQ(to_std(String(jump.keys()[0])), "deadzone");
	EXPECT_EQ(double(jump["deadzone"]), 0.5);
	EXPECT_EQ(Array(jump["events"]).size(), 2);

	write_file("v4.vexlo", "config_version=4\n[input]\nrun=[1]\n");
	ASSERT_EQ(ps->_load_settings_text(path("v4.vexlo")), OK);
	EXPECT_EQ(ps->get_setting("input/run").get_type(), Variant::ARRAY);

	write_file("v5.vexlo", "config_version=5\n[application]\nboot_splash/fullsize=true\n");
	ASSERT_EQ(ps->_load_settings_text(path("v5.vexlo")), OK);
	EXPECT_EQ(int(ps->get_setting("application/boot_splash/stretch_mode")), 1);
	EXPECT_FALSE(ps->has_setting("application/boot_splash/fullsize"));
}

TEST_F(SettingsTest, TextParseErrorKeepsEarlierKeys) {
	ErrorCapture capture;
	write_file("bad.vexlo", "first=1\nsecond=[1, \n");
	EXPECT_NE(ps->_load_settings_text(path("bad.vexlo")), OK);
	EXPECT_EQ(int(ps->get_setting("first")), 1);
	EXPECT_EQ(capture.last().error, "Condition \"err != OK\" is true. Returning: err");
	EXPECT_NE(capture.last().message.find("File might be corrupted."), std::string::npos);
}

TEST_F(SettingsTest, BinaryReaderKeepsGoodEntriesAndSkipsUndecodable) {
	std::string file = "ECFG";
	put_u32(file, 3);
	put_entry(file, "a/first", 1);
	put_u32(file, 5);
	file += "a/bad";
	put_u32(file, 4);
	put_u32(file, 0xFFFF); // No such value type.
	put_entry(file, "a/third", "three");
	write_file("p.binary", file);
	ErrorCapture capture;
	ASSERT_EQ(ps->_load_settings_binary(path("p.binary")), OK);
	EXPECT_EQ(int(ps->get_setting("a/first")), 1);
	EXPECT_FALSE(ps->has_setting("a/bad"));
	EXPECT_EQ(to_std(ps->get_setting("a/third")), "three");
	EXPECT_EQ(capture.last().message, "Error decoding property: 'a/bad'.");

	write_file("wrong.binary", "ECFX\0\0\0\0");
	EXPECT_EQ(ps->_load_settings_binary(path("wrong.binary")), ERR_FILE_CORRUPT);
	EXPECT_EQ(capture.last().message, "Corrupted header in binary project.binary (not ECFG).");
}

// A truncated or hostile file used to loop up to 2^32 times and allocate up
// to 4 GiB per field. Every length past the bytes left is a corrupt file;
// the entries before it stay.
TEST_F(SettingsTest, BinaryReaderRefusesLengthsPastTheEnd) {
	struct Case {
		const char *name;
		std::string tail; // After one good entry.
	};
	std::string huge_key;
	put_u32(huge_key, 0xFFFFFFF0u);
	std::string huge_value;
	put_u32(huge_value, 3);
	huge_value += "a/x";
	put_u32(huge_value, 0xFFFFFFF0u);
	const Case cases[] = {
		{ "no more entries", "" },
		{ "key length past the end", huge_key },
		{ "value length past the end", huge_value },
		{ "half a length", "\x01\x02" },
	};
	for (const Case &c : cases) {
		std::string file = "ECFG";
		put_u32(file, 0xFFFFFFFFu); // Claims four billion entries.
		put_entry(file, "ok/kept", 7);
		file += c.tail;
		write_file("t.binary", file);
		ps->set_setting("ok/kept", Variant());
		ErrorCapture capture;
		EXPECT_EQ(ps->_load_settings_binary(path("t.binary")), ERR_FILE_CORRUPT) << c.name;
		EXPECT_EQ(int(ps->get_setting("ok/kept")), 7) << c.name;
		EXPECT_EQ(capture.count(), 1u) << c.name;
	}
	write_file("short.binary", "ECFG\x01");
	ErrorCapture capture;
	EXPECT_EQ(ps->_load_settings_binary(path("short.binary")), ERR_FILE_CORRUPT);
}

TEST_F(SettingsTest, SavingDefaultsWritesOnlyTheHeader) {
	ASSERT_EQ(ps->save_custom(path("project.vexlo")), OK);
	EXPECT_EQ(read_file("project.vexlo"),
			"; Engine configuration file.\n"
			"; It's best edited using the editor UI and not directly,\n"
			"; since the parameters that go here are not all obvious.\n"
			";\n"
			"; Format:\n"
			";   [section] ; section goes between []\n"
			";   param=value ; assign values to parameters\n"
			"\n"
			"config_version=5\n"
			"\n");
}

TEST_F(SettingsTest, TextRoundTripOfOddKeysAndSections) {
	ps->set_setting("display/window/size/viewport_width", 640);
	ps->set_setting("plain", 1);
	const char *odd[] = { "game/with space", "game/é", "game/q\"uote", "game/semi;colon", "game/eq=ual", "game/[br]", "game/back\\slash" };
	for (const char *k : odd) {
		ps->set_setting(String::utf8(k), String::utf8(k));
	}
	ASSERT_EQ(ps->save_custom(path("project.vexlo")), OK);
	const std::string text = read_file("project.vexlo");
	EXPECT_NE(text.find("config_version=5\n\nplain=1\n\n[display]\n\nwindow/size/viewport_width=640\n"), std::string::npos) << text;
	EXPECT_NE(text.find("\"with space\"="), std::string::npos);

	ps->set_setting("plain", Variant());
	for (const char *k : odd) {
		ps->set_setting(String::utf8(k), Variant());
	}
	ASSERT_EQ(ps->_load_settings_text(path("project.vexlo")), OK);
	EXPECT_EQ(int(ps->get_setting("plain")), 1);
	for (const char *k : odd) {
		EXPECT_EQ(to_std(ps->get_setting(String::utf8(k))), k);
	}
}

TEST_F(SettingsTest, SaveChoosesTheWriterByEnding) {
	ErrorCapture capture;
	EXPECT_EQ(ps->save_custom(path("settings.json")), ERR_FILE_UNRECOGNIZED);
	EXPECT_FALSE(file_exists("settings.json"));
	EXPECT_EQ(capture.last().error, "Method/function failed. Returning: ERR_FILE_UNRECOGNIZED");
	EXPECT_EQ(ps->save_custom(""), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last().message, "Project settings save path cannot be empty.");
	EXPECT_EQ(ps->save_custom(path("override.cfg")), OK);
	EXPECT_EQ(read_file("override.cfg").rfind("; Engine configuration file.", 0), 0u);
}

TEST_F(SettingsTest, BinaryRoundTripWithCustomFeatures) {
	ps->set_setting("game/level", 3);
	ps->set_setting("game/name", "x");
	HashMap<String, Variant> custom;
	custom["extra/only_here"] = 9;
	Vector<String> features;
	features.push_back(" mobile ");
	features.push_back("q\"uoted");
	ASSERT_EQ(ps->save_custom(path("project.binary"), custom, features), OK);
	EXPECT_FALSE(file_exists("project.binary.tmp"));

	ps->set_setting("game/level", Variant());
	ASSERT_EQ(ps->_load_settings_binary(path("project.binary")), OK);
	EXPECT_EQ(int(ps->get_setting("game/level")), 3);
	EXPECT_EQ(int(ps->get_setting("extra/only_here")), 9);
	EXPECT_TRUE(ps->has_custom_feature_tag("mobile"));
	EXPECT_TRUE(ps->has_custom_feature_tag("quoted"));

	// The text form has no feature channel: the line reads back as a
	// setting.
	ASSERT_EQ(ps->save_custom(path("project.vexlo"), custom, features), OK);
	ASSERT_EQ(ps->_load_settings_text(path("project.vexlo")), OK);
	EXPECT_EQ(to_std(ps->get_setting("custom_features")), "mobile,quoted");
}

// Backslashes in custom features were written raw, so the text did not
// read back as written (or did not read at all).
TEST_F(SettingsTest, TextWriterEscapesBackslashesInCustomFeatures) {
	Vector<String> features;
	features.push_back("a\\b");
	features.push_back("end\\");
	ASSERT_EQ(ps->save_custom(path("project.vexlo"), HashMap<String, Variant>(), features), OK);
	ASSERT_EQ(ps->_load_settings_text(path("project.vexlo")), OK);
	EXPECT_EQ(to_std(ps->get_setting("custom_features")), "a\\b,end\\");
}

// A failed binary write left a partial file with a wrong count in place of
// a good one: the writer now writes beside it and renames at the end.
TEST_F(SettingsTest, FailedBinaryWriteKeepsThePreviousFile) {
	ps->set_setting("game/level", 3);
	ASSERT_EQ(ps->save_custom(path("project.binary")), OK);
	const std::string good = read_file("project.binary");

	// A value nested past the encoder's depth limit cannot be encoded: the
	// second entry fails after the first was written.
	Array deep;
	for (int i = 0; i < 2 * VariantEncoder::MAX_DEPTH; i++) {
		Array outer;
		outer.push_back(deep);
		deep = outer;
	}
	ps->set_setting("zz/deep", deep);
	ErrorCapture capture;
	const Error err = ps->save_custom(path("project.binary"));
	ps->set_setting("zz/deep", Variant());
	EXPECT_EQ(err, ERR_INVALID_DATA);
	EXPECT_EQ(read_file("project.binary"), good);
	EXPECT_FALSE(file_exists("project.binary.tmp"));
}
