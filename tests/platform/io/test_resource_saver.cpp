// The saver front end: choosing a saver, path handling and the registry.

#include "resource_io_env.h"

#include "test_support/error_capture.h"

namespace {
int callback_calls = 0;
String callback_path;
void on_saved(const Ref<Resource> &, const String &p_path) {
	callback_calls++;
	callback_path = p_path;
}
} // namespace

TEST_F(ResourceIOTest, SaveUsesTheResourcePathWhenNoneIsGiven) {
	Ref<TestFormatSaver> saver;
	saver.instantiate();
	ResourceSaver::add_resource_format_saver(saver);
	Ref<LoaderTestResource> res;
	res.instantiate();
	res->value = 7;

	ErrorCapture capture;
	EXPECT_EQ(ResourceSaver::save(res), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(capture.contains("Can't save resource to empty path. Provide non-empty path or a Resource with non-empty resource_path."));
	EXPECT_EQ(saver->saves, 0);
	capture.clear();
	EXPECT_EQ(ResourceSaver::save(Ref<Resource>(), path("x.tload")), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(capture.contains("Required object \"rp_resource\" is null."));
	EXPECT_TRUE(capture.contains("Can't save empty resource to path '" + std::string(path("x.tload").utf8().get_data()) + "'."));

	res->set_path(path("own.tload"));
	EXPECT_EQ(ResourceSaver::save(res), OK);
	EXPECT_EQ(saver->last_path, path("own.tload"));
	EXPECT_EQ(read_bytes("own.tload"), "value 7\n");
}

TEST_F(ResourceIOTest, SaveWithoutAnAcceptingSaverIsUnrecognised) {
	Ref<LoaderTestResource> res;
	res.instantiate();
	EXPECT_EQ(ResourceSaver::save(res, path("a.tload")), ERR_FILE_UNRECOGNIZED);
	Ref<TestFormatSaver> saver;
	saver.instantiate();
	ResourceSaver::add_resource_format_saver(saver);
	EXPECT_EQ(ResourceSaver::save(res, path("a.other")), ERR_FILE_UNRECOGNIZED);
	Ref<Resource> plain;
	plain.instantiate();
	EXPECT_EQ(ResourceSaver::save(plain, path("a.tload")), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(saver->saves, 0);
}

TEST_F(ResourceIOTest, AFailingSaverGivesWayToTheNext) {
	Ref<TestFormatSaver> failing, working;
	failing.instantiate();
	failing->result = ERR_FILE_CANT_WRITE;
	working.instantiate();
	ResourceSaver::add_resource_format_saver(failing);
	ResourceSaver::add_resource_format_saver(working);
	Ref<LoaderTestResource> res;
	res.instantiate();

	callback_calls = 0;
	ResourceSaver::set_save_callback(&on_saved);
	EXPECT_EQ(ResourceSaver::save(res, path("a.tload")), OK);
	EXPECT_EQ(failing->saves, 1);
	EXPECT_EQ(working->saves, 1);
	EXPECT_EQ(callback_calls, 0); // Only saves into the project are announced.
	ResourceSaver::set_save_callback(nullptr);

	// Only failing savers: the last one's error.
	ResourceSaver::remove_resource_format_saver(working);
	EXPECT_EQ(ResourceSaver::save(res, path("a.tload")), ERR_FILE_CANT_WRITE);
}

TEST_F(ResourceIOTest, ChangePathFlagRestoresThePathOnlyOnSuccess) {
	Ref<TestFormatSaver> saver;
	saver.instantiate();
	ResourceSaver::add_resource_format_saver(saver);
	Ref<LoaderTestResource> res;
	res.instantiate();
	res->set_path(path("old.tload"));

	// The saver sees the resource under the target's local form.
	EXPECT_EQ(ResourceSaver::save(res, dir + "/./new.tload", ResourceSaver::FLAG_CHANGE_PATH), OK);
	EXPECT_EQ(saver->path_during_save, path("new.tload"));
	EXPECT_EQ(res->get_path(), path("old.tload"));

	saver->result = ERR_FILE_CANT_WRITE;
	EXPECT_EQ(ResourceSaver::save(res, dir + "/./failed.tload", ResourceSaver::FLAG_CHANGE_PATH), ERR_FILE_CANT_WRITE);
	EXPECT_EQ(res->get_path(), path("failed.tload"));
}

TEST_F(ResourceIOTest, SaverRegistryAndUidForwarding) {
	ErrorCapture capture;
	EXPECT_EQ(ResourceSaver::set_uid("", 3), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(capture.contains("Can't update UID to empty path. Provide non-empty path."));
	EXPECT_EQ(ResourceSaver::set_uid(path("a.tload"), 3), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(ResourceSaver::get_resource_id_for_path(path("a.tload"), true), -1);
	EXPECT_EQ(ResourceSaver::get_resource_id_for_path(path("a.tload"), false), -1);

	Ref<TestFormatSaver> saver;
	saver.instantiate();
	capture.clear();
	ResourceSaver::remove_resource_format_saver(saver);
	EXPECT_TRUE(capture.contains("Condition \"i >= saver_count\" is true."));
	while (ResourceSaver::get_saver_count() < ResourceSaver::MAX_SAVERS) {
		ResourceSaver::add_resource_format_saver(saver);
	}
	capture.clear();
	ResourceSaver::add_resource_format_saver(saver, true);
	EXPECT_TRUE(capture.contains("Condition \"saver_count >= MAX_SAVERS\" is true."));
	EXPECT_EQ(ResourceSaver::get_saver_count(), ResourceSaver::MAX_SAVERS);

	List<String> extensions;
	Ref<LoaderTestResource> res;
	res.instantiate();
	ResourceSaver::get_recognized_extensions(res, &extensions);
	EXPECT_EQ(extensions.size(), ResourceSaver::MAX_SAVERS); // Duplicates included.
}
