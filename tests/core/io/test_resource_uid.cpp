#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/file_access_memory.h"
#include "core/io/resource_uid.h"
#include "core/variant/variant_parser.h"
#include "resource_fixtures.h"
#include "test_support/error_capture.h"
#include "test_support/platform_os.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

// A cache file image built by hand, little-endian.
struct CacheImage {
	std::vector<uint8_t> bytes;

	CacheImage &u32(uint32_t p_value) {
		for (int i = 0; i < 4; i++) {
			bytes.push_back(uint8_t(p_value >> (8 * i)));
		}
		return *this;
	}
	CacheImage &u64(uint64_t p_value) {
		for (int i = 0; i < 8; i++) {
			bytes.push_back(uint8_t(p_value >> (8 * i)));
		}
		return *this;
	}
	CacheImage &entry(int64_t p_uid, const char *p_path) {
		u64(uint64_t(p_uid));
		u32(uint32_t(strlen(p_path)));
		bytes.insert(bytes.end(), p_path, p_path + strlen(p_path));
		return *this;
	}
	Ref<FileAccessMemory> open() {
		Ref<FileAccessMemory> f;
		f.instantiate();
		f->open_memory(bytes.data(), bytes.size());
		return f;
	}
};

class ResourceUIDTest : public testing::Test {
protected:
	PlatformOS os;
	ResourceUID *uids = nullptr;

	void SetUp() override {
		resource_test_setup();
		os.initialize(); // The platform's file and folder access.
		uids = ResourceUID::get_singleton();
		ASSERT_NE(uids, nullptr);
		uids->clear();
		uids->set_use_path_table(true);
	}
	void TearDown() override {
		uids->clear();
		ResourceUID::data_folder_func = nullptr;
	}

	Error load(CacheImage &p_image, bool p_reset) {
		Ref<FileAccessMemory> f = p_image.open();
		return uids->load_from_file(f.ptr(), p_reset);
	}
};

TEST_F(ResourceUIDTest, TextForms) {
	const struct {
		int64_t id;
		const char *text;
	} written[] = {
		{ 0, "uid://a" },
		{ 33, "uid://8" },
		{ 34, "uid://ba" },
		{ -1, "uid://<invalid>" },
		{ -5, "uid://<invalid>" },
	};
	for (const auto &c : written) {
		EXPECT_EQ(text(uids->id_to_text(c.id)), c.text) << c.id;
	}
	EXPECT_EQ(text(uids->id_to_text(INT64_MAX)), "uid://d4n4ub6itg400"); // 13 digits.
	EXPECT_EQ(text(uids->id_to_text(INT64_C(8820261991282862441))), "uid://dxwuoq34r1hrl");

	const struct {
		const char *text;
		int64_t id;
	} read[] = {
		{ "uid://ba", 34 },
		{ "uid://", 0 },
		{ "uid://<invalid>", -1 },
		{ "res://ba", -1 },
		{ "UID://ba", -1 },
		{ "uid://bA", -1 },
		{ "uid://b a", -1 },
		{ "uid://z", 25 },
		{ "uid://0", 25 },
		{ "uid://9", 34 },
	};
	for (const auto &c : read) {
		EXPECT_EQ(uids->text_to_id(c.text), c.id) << c.text;
	}
	// Wrapping arithmetic still ends with bit 63 clear.
	EXPECT_GE(uids->text_to_id("uid://8888888888888888888888"), 0);

	const int64_t samples[] = { 0, 1, 24, 25, 33, 34, 1155, 123456789, int64_t(1) << 40, INT64_MAX - 1, INT64_MAX };
	for (int64_t id : samples) {
		EXPECT_EQ(uids->text_to_id(uids->id_to_text(id)), id) << id;
	}
}

TEST_F(ResourceUIDTest, RegistryOperationsAndTheirReports) {
	{
		ErrorCapture errors;
		// Nothing loaded or added yet: an unknown uid is quiet.
		EXPECT_TRUE(uids->get_id_path(77).is_empty());
		EXPECT_TRUE(errors.empty());
	}
	uids->add_id(10, "res://a.res");
	EXPECT_TRUE(uids->has_id(10));
	EXPECT_EQ(text(uids->get_id_path(10)), "res://a.res");
	EXPECT_EQ(uids->lookup_path_id("res://a.res"), 10);
	EXPECT_EQ(uids->lookup_path_id("res://A.res"), ResourceUID::INVALID_ID);
	{
		ErrorCapture errors;
		uids->add_id(10, "res://other.res");
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "Condition \"unique_ids.has(p_id)\" is true.");
		EXPECT_EQ(text(uids->get_id_path(10)), "res://a.res");

		errors.clear();
		uids->set_id(11, "res://b.res");
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "Condition \"!unique_ids.has(p_id)\" is true.");
		EXPECT_FALSE(uids->has_id(11));

		errors.clear();
		EXPECT_TRUE(uids->get_id_path(ResourceUID::INVALID_ID).is_empty());
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "Condition \"p_id == INVALID_ID\" is true. Returning: String()");
		EXPECT_EQ(errors.last().message, "Invalid UID.");

		errors.clear();
		EXPECT_TRUE(uids->get_id_path(34).is_empty());
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_TRUE(errors.contains("Unrecognized UID: \"uid://ba\"."));
	}
	uids->set_id(10, "res://moved.res");
	EXPECT_EQ(text(uids->get_id_path(10)), "res://moved.res");
	EXPECT_EQ(uids->lookup_path_id("res://moved.res"), 10);

	EXPECT_EQ(text(ResourceUID::uid_to_path("uid://k")), "res://moved.res");
	EXPECT_EQ(text(ResourceUID::ensure_path("uid://k")), "res://moved.res");
	EXPECT_EQ(text(ResourceUID::ensure_path("res://x.res")), "res://x.res");
	EXPECT_EQ(text(ResourceUID::path_to_uid("res://moved.res")), "uid://k");
	EXPECT_EQ(text(ResourceUID::path_to_uid("res://none.res")), "res://none.res");

	uids->remove_id(10);
	EXPECT_FALSE(uids->has_id(10));
	EXPECT_EQ(uids->lookup_path_id("res://moved.res"), ResourceUID::INVALID_ID);
	{
		ErrorCapture errors;
		uids->remove_id(10);
		ASSERT_EQ(errors.count(), 1u);
		EXPECT_EQ(errors.last().error, "Condition \"!unique_ids.has(p_id)\" is true.");
	}
}

TEST_F(ResourceUIDTest, TextSyntaxResolvesRegisteredUids) {
	uids->add_id(34, "res://hero.res");
	EXPECT_EQ(text(VariantWriter::external_resource_text("res://hero.res")), "Resource(\"uid://ba\", \"res://hero.res\")");
	String path;
	EXPECT_TRUE(VariantParser::resource_uid_path_func("uid://ba", path));
	EXPECT_EQ(text(path), "res://hero.res");
}

TEST_F(ResourceUIDTest, CreatedIdsAreValidAndUnregistered) {
	for (int i = 0; i < 100; i++) {
		const int64_t id = uids->create_id();
		ASSERT_GE(id, 0);
		EXPECT_FALSE(uids->has_id(id));
	}
}

TEST_F(ResourceUIDTest, PathDerivedIdsDependOnNameCaseFreePathAndContents) {
	Error err;
	Ref<DirAccess> dir = DirAccess::create_temp("uidtest", false, &err);
	ASSERT_TRUE(dir.is_valid());
	const String file = dir->get_current_dir().path_join("icon.txt");
	{
		Ref<FileAccess> f = FileAccess::open(file, FileAccess::WRITE);
		ASSERT_TRUE(f.is_valid());
		f->store_string("pixels");
	}
	const int64_t first = uids->create_id_for_path(file);
	EXPECT_GE(first, 0);
	EXPECT_EQ(uids->create_id_for_path(file), first);
	{
		Ref<FileAccess> f = FileAccess::open(file, FileAccess::WRITE);
		f->store_string("other pixels");
	}
	const int64_t changed = uids->create_id_for_path(file);
	EXPECT_NE(changed, first);

	// A taken uid moves on to the generator's next outputs.
	uids->add_id(changed, "res://taken.res");
	const int64_t next = uids->create_id_for_path(file);
	EXPECT_NE(next, changed);
	EXPECT_GE(next, 0);

	ResourceUID::project_name_func = [] { return String("Another game"); };
	EXPECT_NE(uids->create_id_for_path(file), next);
	ResourceUID::project_name_func = nullptr;
}

// The uid a path gets is fixed by the project name, the path in lower case
// and the file's digest (empty for a file that cannot be read): other
// machines must derive the same number, so it is pinned here.
TEST_F(ResourceUIDTest, PathDerivedIdsArePinned) {
	ResourceUID::project_name_func = [] { return String("Game"); };
	ErrorCapture errors; // An unreadable file may be reported; the uid is still made.
	EXPECT_EQ(uids->create_id_for_path("res://missing/icon.png"), INT64_C(8820261991282862441));
	EXPECT_EQ(uids->create_id_for_path("RES://Missing/ICON.png"), INT64_C(8820261991282862441));
	// Taken: the generator's next two outputs.
	uids->add_id(INT64_C(8820261991282862441), "res://missing/icon.png");
	EXPECT_EQ(uids->create_id_for_path("res://missing/icon.png"), INT64_C(2124138799902436559));
	ResourceUID::project_name_func = nullptr;
	EXPECT_EQ(uids->create_id_for_path("res://missing/icon.png"), INT64_C(4739524159377114525));
}

TEST_F(ResourceUIDTest, CacheLoadKeepsOrderAndLastOccurrence) {
	CacheImage image;
	image.u32(3).entry(5, "res://a.res").entry(6, "res://b.res").entry(5, "res://c.res");
	ASSERT_EQ(load(image, true), OK);
	EXPECT_EQ(text(uids->get_id_path(5)), "res://c.res");
	EXPECT_EQ(uids->get_cache_entry_count(), 3u);
	EXPECT_FALSE(uids->is_changed());
	// Again without reset: each uid once.
	ASSERT_EQ(load(image, false), OK);
	EXPECT_EQ(text(uids->get_id_path(6)), "res://b.res");
	EXPECT_EQ(uids->lookup_path_id("res://c.res"), 5);
}

TEST_F(ResourceUIDTest, CorruptCachesAreRefusedWithoutHugeAllocations) {
	struct Case {
		const char *name;
		CacheImage image;
		int kept; // Entries registered before the damage.
	};
	std::vector<Case> cases;
	cases.push_back({ "empty file", CacheImage(), 0 });
	cases.push_back({ "count beyond entries", CacheImage(), 1 });
	cases.back().image.u32(3).entry(1, "res://one.res");
	cases.push_back({ "uid cut off", CacheImage(), 0 });
	cases.back().image.u32(1).u32(7);
	cases.push_back({ "length cut off", CacheImage(), 0 });
	cases.back().image.u32(1).u64(7).bytes.push_back(3);
	cases.push_back({ "path longer than the file", CacheImage(), 0 });
	cases.back().image.u32(1).u64(7).u32(100).bytes.push_back('r');
	// 0xFFFFFFFF + 1 wraps to 0 in 32 bits: must not read into a 0-byte buffer.
	cases.push_back({ "length 0xFFFFFFFF", CacheImage(), 1 });
	cases.back().image.u32(2).entry(1, "res://one.res").u64(7).u32(0xFFFFFFFFu);

	for (Case &c : cases) {
		SCOPED_TRACE(c.name);
		uids->clear();
		ErrorCapture errors;
		EXPECT_EQ(load(c.image, true), ERR_FILE_CORRUPT);
		EXPECT_FALSE(errors.empty());
		EXPECT_EQ(uids->has_id(1), c.kept == 1);
		EXPECT_EQ(uids->get_cache_entry_count(), 0u);
	}
}

TEST_F(ResourceUIDTest, SaveUpdateAndLookUpTheCacheFile) {
	Error err;
	Ref<DirAccess> dir = DirAccess::create_temp("uidcache", false, &err);
	ASSERT_TRUE(dir.is_valid());
	static String folder;
	folder = dir->get_current_dir().path_join("data");
	ResourceUID::data_folder_func = [] { return folder; };

	uids->add_id(1, "res://one.res");
	uids->add_id(2, "res://two.res");
	EXPECT_EQ(uids->update_cache(), OK); // Empty cache: a full save (folder made).
	EXPECT_EQ(uids->get_cache_entry_count(), 2u);
	EXPECT_FALSE(uids->is_changed());
	EXPECT_EQ(uids->update_cache(), OK);

	uids->add_id(3, "res://three.res");
	EXPECT_EQ(uids->update_cache(), OK); // Appended.
	EXPECT_EQ(uids->get_cache_entry_count(), 3u);

	// A removed uid stays in the file and comes back.
	uids->remove_id(2);
	uids->clear();
	ASSERT_EQ(uids->load_from_cache(true), OK);
	EXPECT_EQ(text(uids->get_id_path(2)), "res://two.res");
	EXPECT_EQ(text(uids->get_id_path(3)), "res://three.res");

	Ref<FileAccess> f = FileAccess::open(ResourceUID::get_cache_file(), FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(text(ResourceUID::get_path_from_cache(f.ptr(), uids->id_to_text(3))), "res://three.res");
	f->seek(0);
	EXPECT_TRUE(ResourceUID::get_path_from_cache(f.ptr(), "uid://zz9").is_empty());
	f->seek(0);
	EXPECT_TRUE(ResourceUID::get_path_from_cache(f.ptr(), "res://x").is_empty());

	EXPECT_EQ(uids->save_to_cache(), OK);
	uids->clear();
	ASSERT_EQ(uids->load_from_cache(true), OK);
	EXPECT_EQ(uids->get_cache_entry_count(), 3u);
}

TEST_F(ResourceUIDTest, MissingCacheFileIsCantOpen) {
	static String folder;
	folder = "/nonexistent-vexlo-folder";
	ResourceUID::data_folder_func = [] { return folder; };
	EXPECT_EQ(uids->load_from_cache(true), ERR_CANT_OPEN);
}

TEST_F(ResourceUIDTest, SecondInstanceIsRefused) {
	ErrorCapture errors;
	ResourceUID *second = memnew(ResourceUID);
	EXPECT_EQ(ResourceUID::get_singleton(), uids);
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Condition \"singleton != nullptr\" is true.");
	memdelete(second);
	EXPECT_EQ(ResourceUID::get_singleton(), uids);
}

} // namespace
