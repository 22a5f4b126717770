// The script-facing resource loader and saver: reports, progress written
// into the caller's array only, and object checks.

#include "config_test_env.h"

#include "core/core_bind_resource.h"
#include "core/object/class_db.h"
#include "test_support/error_capture.h"

TEST_F(SettingsTest, ScriptResourceLoaderReportsAndProgress) {
	CoreBind::ResourceLoader *loader = CoreBind::ResourceLoader::get_singleton();
	ASSERT_NE(loader, nullptr);
	ErrorCapture capture;
	EXPECT_TRUE(loader->load(path("missing.tres")).is_null());
	EXPECT_TRUE(capture.contains("Error loading resource: '" + to_std(path("missing.tres")) + "'."));

	// The shared default is never written; the caller's array is, whatever
	// the status.
	const Array shared = ClassDB::get_default_array_argument();
	EXPECT_EQ(loader->load_threaded_get_status(path("never.tres"), shared), CoreBind::ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
	EXPECT_EQ(ClassDB::get_default_array_argument().size(), 0);
	Array mine;
	mine.push_back(1);
	mine.push_back(2);
	loader->load_threaded_get_status(path("never.tres"), mine);
	ASSERT_EQ(mine.size(), 1);
	EXPECT_EQ(mine[0].get_type(), Variant::FLOAT);
	EXPECT_EQ(double(mine[0]), 0.0);

	capture.clear();
	loader->add_resource_format_loader(nullptr);
	EXPECT_EQ(capture.last().error, "Required object \"rp_format_loader\" is null.");
	CoreBind::ResourceSaver *saver = CoreBind::ResourceSaver::get_singleton();
	EXPECT_EQ(saver->get_recognized_extensions(nullptr).size(), 0);
	EXPECT_EQ(capture.last().error, "Required object \"rp_resource\" is null.");
	saver->remove_resource_format_saver(nullptr);
	EXPECT_EQ(capture.last().error, "Required object \"rp_format_saver\" is null.");
	EXPECT_EQ(saver->get_resource_id_for_path(path("x.tres")), -1);
	EXPECT_EQ(ClassDB::get_integer_constant("ResourceSaver", "FLAG_COMPRESS"), 32);
	EXPECT_TRUE(ClassDB::is_enum_bitfield("ResourceSaver", "SaverFlags"));
}
