// Zip archives mounted as packs: entries read back, folder records and
// traversal names are skipped, paths are normalised, entries seek back.

#include "core/io/file_access_zip.h"

#include "file_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string to_std(const String &p_s) {
	return std::string(p_s.utf8().get_data());
}

class ZipTest : public FileTest {
protected:
	PackedData *packed = nullptr;

	void SetUp() override {
		FileTest::SetUp();
		packed = memnew(PackedData);
		packed->add_pack_source(memnew(ZipArchive));
	}
	void TearDown() override {
		memdelete(packed);
		FileTest::TearDown();
	}
	// Builds an archive with Python's zipfile (names as given, traversal
	// included, which the zip tool would refuse to store).
	void make_zip(const String &p_name) {
		const std::string script = "import zipfile\n"
								   "z = zipfile.ZipFile('" + std::string(path(p_name).utf8().get_data()) + "', 'w', zipfile.ZIP_DEFLATED)\n"
								   "z.writestr('a.txt', 'alpha\\n' * 2000)\n"
								   "z.writestr('dir/', '')\n"
								   "z.writestr('dir/b.txt', 'bravo')\n"
								   "z.writestr('../evil.txt', 'x')\n"
								   "z.writestr('/abs.txt', 'x')\n"
								   "z.close()\n";
		write_bytes("make.py", script);
		ASSERT_EQ(system(("python3 '" + std::string(path("make.py").utf8().get_data()) + "'").c_str()), 0);
	}
};

} // namespace

TEST_F(ZipTest, MountsAndReadsEntries) {
	make_zip("game.zip");
	ErrorCapture capture;
	ASSERT_EQ(packed->add_pack(path("game.zip"), false, 0), OK);
	EXPECT_TRUE(capture.contains("skipping entry with unsafe path '../evil.txt'"));
	EXPECT_TRUE(capture.contains("skipping entry with unsafe path '/abs.txt'"));
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://dir/b.txt")), "bravo");
	// Paths are normalised as pack paths are.
	EXPECT_EQ(to_std(FileAccess::get_file_as_string("res://./dir/../dir/b.txt")), "bravo");
	EXPECT_EQ(FileAccess::get_file_as_string("res://a.txt").length(), 12000);
	// The folder record adds no file named "dir".
	EXPECT_FALSE(FileAccess::exists("res://dir"));
	Ref<DirAccess> da = DirAccessPack::create_pack();
	EXPECT_TRUE(da->dir_exists("dir"));
	EXPECT_TRUE(da->file_exists("dir/b.txt"));
	EXPECT_FALSE(FileAccess::exists("res://evil.txt"));
}

TEST_F(ZipTest, EntriesSeekBackByReopening) {
	make_zip("s.zip");
	ASSERT_EQ(packed->add_pack(path("s.zip"), false, 0), OK);
	Ref<FileAccess> f = FileAccess::open("res://a.txt", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	f->seek(6000);
	EXPECT_EQ(f->get_position(), 6000u);
	EXPECT_EQ(f->get_line(), "alpha");
	f->seek(0);
	EXPECT_EQ(f->get_position(), 0u);
	EXPECT_EQ(f->get_line(), "alpha");
	f->seek_end(-6);
	EXPECT_EQ(f->get_line(), "alpha");
	uint8_t b;
	EXPECT_EQ(f->get_buffer(&b, 1), 0u);
	EXPECT_TRUE(f->eof_reached());
}

TEST_F(ZipTest, OtherFilesAreLeftToOtherSources) {
	write_bytes("not.zip", "this is not a zip archive");
	ErrorCapture capture;
	EXPECT_EQ(packed->add_pack(path("not.zip"), false, 0), ERR_FILE_UNRECOGNIZED);
	write_bytes("x.txt", "text");
	EXPECT_EQ(packed->add_pack(path("x.txt"), false, 0), ERR_FILE_UNRECOGNIZED);
	make_zip("o.zip");
	EXPECT_EQ(packed->add_pack(path("o.zip"), false, 4), ERR_FILE_UNRECOGNIZED);
	EXPECT_TRUE(capture.contains("isn't supported with ZIP archives"));
}
