// JSON files as resources.

#include "resource_io_env.h"

#include "core/io/json.h"
#include "core/io/json_resource_format.h"
#include "test_support/error_capture.h"

namespace {
class JSONFormatTest : public ResourceIOTest {
protected:
	Ref<ResourceFormatLoaderJSON> json_loader;
	Ref<ResourceFormatSaverJSON> json_saver;

	void SetUp() override {
		ResourceIOTest::SetUp();
		json_loader.instantiate();
		json_saver.instantiate();
		ResourceLoader::add_resource_format_loader(json_loader);
		ResourceSaver::add_resource_format_saver(json_saver);
	}
};
} // namespace

TEST_F(JSONFormatTest, LoadParsesTheWholeFile) {
	write_text("a.json", "[1,2]");
	Error err = FAILED;
	Ref<JSON> json = ResourceLoader::load(path("a.json"), "", ResourceLoaderConstants::CACHE_MODE_REUSE, &err);
	ASSERT_TRUE(json.is_valid());
	EXPECT_EQ(err, OK);
	const Array data = json->get_data();
	ASSERT_EQ(data.size(), 2);
	EXPECT_EQ(data[0].get_type(), Variant::FLOAT);
	EXPECT_EQ(double(data[1]), 2.0);
	EXPECT_TRUE(json->get_parsed_text().is_empty());

	// A byte-order mark changes nothing.
	write_text("bom.json", "\xEF\xBB\xBF{\"k\": true}");
	Ref<JSON> bom = ResourceLoader::load(path("bom.json"));
	ASSERT_TRUE(bom.is_valid());
	EXPECT_EQ(Dictionary(bom->get_data())["k"], Variant(true));

	EXPECT_EQ(json_loader->get_resource_type("data.JSON"), "JSON");
	EXPECT_EQ(json_loader->get_resource_type("data.txt"), "");
	EXPECT_EQ(json_loader->get_resource_uid(path("a.json")), -1);
}

TEST_F(JSONFormatTest, BadTextIsReportedWithItsLine) {
	struct Case {
		const char *name;
		const char *text;
		const char *message;
	};
	const Case cases[] = {
		{ "syntax.json", "[1,,]", "on line 0: " },
		{ "empty.json", "", "on line 0: Unknown error getting token" },
	};
	for (const Case &c : cases) {
		write_text(c.name, c.text);
		ErrorCapture capture;
		Error err = OK;
		EXPECT_TRUE(json_loader->load(path(c.name), "", &err).is_null());
		EXPECT_EQ(err, ERR_PARSE_ERROR);
		const std::string expected = std::string("Error parsing JSON file at '") + path(c.name).utf8().get_data() + "', " + c.message;
		EXPECT_TRUE(capture.contains(expected)) << expected;
	}
	Error err = OK;
	EXPECT_TRUE(json_loader->load(path("missing.json"), "", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
}

TEST_F(JSONFormatTest, SaveWritesKeptTextOrFreshText) {
	Ref<JSON> kept;
	kept.instantiate();
	const char *original = "{ \"b\" : 1,   \"a\": [ ] }";
	ASSERT_EQ(kept->parse(String::utf8(original), true), OK);
	EXPECT_EQ(ResourceSaver::save(kept, path("kept.json")), OK);
	EXPECT_EQ(read_bytes("kept.json"), original);

	Ref<JSON> fresh;
	fresh.instantiate();
	Dictionary data;
	data["z"] = 0.1 + 0.2;
	data["a"] = 1;
	fresh->set_data(data);
	EXPECT_EQ(ResourceSaver::save(fresh, path("fresh.json")), OK);
	EXPECT_EQ(read_bytes("fresh.json"), "{\n\t\"z\": 0.30000000000000004,\n\t\"a\": 1\n}");

	// Only the class itself is recognised; a non-JSON resource is refused.
	Ref<LoaderTestResource> other;
	other.instantiate();
	EXPECT_FALSE(json_saver->recognize(other));
	EXPECT_FALSE(json_saver->recognize(Ref<Resource>()));
	ErrorCapture capture;
	EXPECT_EQ(json_saver->save(other, path("x.json")), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(capture.contains("Condition \"json.is_null()\" is true. Returning: ERR_INVALID_PARAMETER"));
	capture.clear();
	EXPECT_NE(json_saver->save(fresh, path("no/such/folder/x.json")), OK);
	EXPECT_TRUE(capture.contains("Cannot save json '"));
}
