// ConfigFile: section and key order, the exact text written, what reading
// accepts, and names that could not be read back.

#include "core/io/config_file.h"
#include "core/variant/variant.h"

#include "file_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string to_std(const String &p_s) {
	return std::string(p_s.utf8().get_data());
}

} // namespace

TEST_F(FileTest, ConfigWritesTheExactText) {
	Ref<ConfigFile> cf(memnew(ConfigFile));
	cf->set_value("s", "b", "x");
	cf->set_value("", "a", 1);
	EXPECT_EQ(to_std(cf->encode_to_text()), "a=1\n\n[s]\n\nb=\"x\"\n");
	ASSERT_EQ(cf->save(path("c.cfg")), OK);
	EXPECT_EQ(read_bytes("c.cfg"), "a=1\n\n[s]\n\nb=\"x\"\n");

	Ref<ConfigFile> empty(memnew(ConfigFile));
	EXPECT_EQ(to_std(empty->encode_to_text()), "");
	ASSERT_EQ(empty->save(path("e.cfg")), OK);
	EXPECT_EQ(read_bytes("e.cfg"), "");
}

TEST_F(FileTest, ConfigRoundTripsAwkwardNames) {
	Ref<ConfigFile> cf(memnew(ConfigFile));
	const char *keys[] = { "with space", "caf\xC3\xA9", "a=b", "semi;colon", "[x]", "q\"uote", "back\\slash" };
	for (const char *k : keys) {
		cf->set_value("sec]tion", String::utf8(k), 5);
	}
	PackedByteArray bytes;
	bytes.push_back(1);
	bytes.push_back(200);
	cf->set_value("v", "bytes", bytes);
	cf->set_value("v", "neg", -INFINITY);
	const String text = cf->encode_to_text();
	EXPECT_TRUE(text.contains("[sec\\]tion]"));
	EXPECT_TRUE(text.contains("inf_neg"));
	ASSERT_EQ(cf->save(path("r.cfg")), OK);

	Ref<ConfigFile> back(memnew(ConfigFile));
	ASSERT_EQ(back->load(path("r.cfg")), OK);
	for (const char *k : keys) {
		EXPECT_TRUE(back->has_section_key("sec]tion", String::utf8(k))) << k;
	}
	EXPECT_EQ(back->get_value("v", "bytes"), Variant(bytes));
	Ref<ConfigFile> parsed(memnew(ConfigFile));
	ASSERT_EQ(parsed->parse(text), OK);
	EXPECT_EQ(to_std(parsed->encode_to_text()), to_std(text));
}

TEST_F(FileTest, ConfigRefusesSectionNamesEndingInABackslash) {
	// "[a\]" reads back as an escaped bracket: the rest of the file would
	// become part of the header.
	Ref<ConfigFile> cf(memnew(ConfigFile));
	cf->set_value("a\\", "k", 1);
	write_bytes("keep.cfg", "old=1\n");
	ErrorCapture capture;
	EXPECT_EQ(cf->save(path("keep.cfg")), ERR_INVALID_DATA);
	EXPECT_TRUE(capture.contains("may not end with a backslash"));
	EXPECT_EQ(read_bytes("keep.cfg"), "old=1\n");
}

TEST_F(FileTest, ConfigReadingRules) {
	Ref<ConfigFile> cf(memnew(ConfigFile));
	ASSERT_EQ(cf->parse("k=1\nk2=2\n[empty]\n[ sp ]\nx=1 y=2\n[sp]\nk=null\nunfinished"), OK);
	EXPECT_FALSE(cf->has_section("empty"));
	EXPECT_TRUE(cf->has_section_key("sp", "x"));
	EXPECT_TRUE(cf->has_section_key("sp", "y"));
	EXPECT_FALSE(cf->has_section_key("sp", "unfinished"));
	// A later set in the empty-named section keeps it first.
	cf->set_value("", "late", true);
	EXPECT_EQ(to_std(cf->get_section_names()[0]), "");

	ErrorCapture capture;
	Ref<ConfigFile> bad(memnew(ConfigFile));
	EXPECT_NE(bad->parse("a=1\nb=\"open"), OK);
	EXPECT_TRUE(capture.contains("ConfigFile parse error at <string>:1"));
	EXPECT_TRUE(bad->has_section_key("", "a"));
}

TEST_F(FileTest, ConfigLookupsAndErasures) {
	Ref<ConfigFile> cf(memnew(ConfigFile));
	cf->set_value("s", "k", 1);
	ErrorCapture capture;
	EXPECT_EQ(cf->get_value("s", "missing", 7), Variant(7));
	EXPECT_TRUE(capture.empty());
	EXPECT_EQ(cf->get_value("s", "missing"), Variant());
	EXPECT_TRUE(capture.contains("Couldn't find the given section \"s\" and key \"missing\", and no default was given."));
	cf->erase_section_key("s", "nope");
	EXPECT_TRUE(capture.contains("Cannot erase nonexistent key \"nope\" from section \"s\"."));
	cf->erase_section("nope");
	EXPECT_TRUE(capture.contains("Cannot erase nonexistent section \"nope\"."));
	cf->erase_section_key("s", "k");
	EXPECT_FALSE(cf->has_section("s"));
	EXPECT_EQ(cf->load(path("none.cfg")), ERR_FILE_NOT_FOUND);
}
