// DirAccess over the platform's folders: creation, listing, copies that must
// not destroy their source, recursive removal and temporary folders.

#include "core/io/dir_access.h"
#include "core/io/file_access.h"

#include "file_test_env.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::string to_std(const String &p_s) {
	return std::string(p_s.utf8().get_data());
}

} // namespace

TEST_F(FileTest, MakeDirRecursiveAndListing) {
	Ref<DirAccess> da = DirAccess::open(dir);
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->make_dir_recursive(""), OK);
	EXPECT_EQ(da->make_dir_recursive("a\\b/c"), OK);
	EXPECT_EQ(da->make_dir_recursive(path("a/b/c")), OK); // Already there.
	EXPECT_TRUE(da->dir_exists("a/b/c"));
	write_bytes("a/f.txt", "x");
	write_bytes("a/.hidden", "x");
	ASSERT_EQ(da->change_dir("a"), OK);
	EXPECT_EQ(to_std(da->get_current_dir()), to_std(path("a")));
	PackedStringArray files = da->get_files();
	ASSERT_EQ(files.size(), 1);
	EXPECT_EQ(to_std(files[0]), "f.txt");
	da->set_include_hidden(true);
	EXPECT_EQ(da->get_files().size(), 2);
	EXPECT_EQ(da->get_directories().size(), 1);
	EXPECT_EQ(da->make_dir("b"), ERR_ALREADY_EXISTS);
	EXPECT_EQ(da->change_dir("nope"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(to_std(da->get_current_dir()), to_std(path("a")));
	EXPECT_GT(da->get_space_left(), 0u);
}

TEST_F(FileTest, CopyRefusesTheSameFileUnderAnotherName) {
	write_bytes("x", "precious");
	Ref<DirAccess> da = DirAccess::open(dir);
	ASSERT_TRUE(da.is_valid());
	ErrorCapture capture;
	// "./x" and "x" are different strings for one file: copying used to
	// truncate the source before reading it.
	EXPECT_EQ(da->copy(path("./x"), path("x")), ERR_INVALID_PARAMETER);
	ASSERT_EQ(link(path("x").utf8().get_data(), path("hard").utf8().get_data()), 0);
	EXPECT_EQ(da->copy(path("hard"), path("x")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(read_bytes("x"), "precious");
	capture.clear();
	EXPECT_EQ(da->copy(path("x"), path("y"), 0600), OK);
	EXPECT_EQ(read_bytes("y"), "precious");
	EXPECT_EQ(FileAccess::get_unix_permissions(path("y")), 0600u);
	write_bytes("empty", "");
	EXPECT_EQ(da->copy(path("empty"), path("empty2")), OK);
	EXPECT_TRUE(FileAccess::exists(path("empty2")));
}

TEST_F(FileTest, CopyDirRefusesADestinationInsideTheSource) {
	Ref<DirAccess> da = DirAccess::open(dir);
	ASSERT_TRUE(da.is_valid());
	ASSERT_EQ(da->make_dir_recursive("src/sub"), OK);
	write_bytes("src/a.txt", "a");
	write_bytes("src/sub/b.txt", "b");
	ErrorCapture capture;
	EXPECT_EQ(da->copy_dir(path("src"), path("src/sub/copy")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(da->copy_dir(path("src"), path("src")), ERR_INVALID_PARAMETER);
	EXPECT_FALSE(da->dir_exists(path("src/sub/copy")));
	capture.clear();
	EXPECT_EQ(da->copy_dir(path("missing"), path("out")), ERR_FILE_NOT_FOUND);

	EXPECT_EQ(da->copy_dir(path("src"), path("dst")), OK);
	EXPECT_EQ(read_bytes("dst/a.txt"), "a");
	EXPECT_EQ(read_bytes("dst/sub/b.txt"), "b");
	EXPECT_EQ(to_std(da->get_current_dir()), to_std(dir));
}

TEST_F(FileTest, RemoveContentsLeavesLinkedFoldersAlone) {
	Ref<DirAccess> da = DirAccess::open(dir);
	ASSERT_EQ(da->make_dir_recursive("victim/inner"), OK);
	ASSERT_EQ(da->make_dir_recursive("other"), OK);
	write_bytes("other/keep.txt", "k");
	write_bytes("victim/inner/f", "f");
	ASSERT_EQ(da->create_link(path("other"), path("victim/link")), OK);
	EXPECT_TRUE(da->is_link(path("victim/link")));
	ASSERT_EQ(da->change_dir("victim"), OK);
	EXPECT_EQ(da->remove_contents_recursive(), OK);
	EXPECT_TRUE(da->get_files().is_empty());
	EXPECT_TRUE(da->get_directories().is_empty());
	EXPECT_EQ(read_bytes("other/keep.txt"), "k");
}

TEST_F(FileTest, TemporaryFoldersGoAwayUnlessKept) {
	Error err = FAILED;
	String gone;
	{
		Ref<DirAccess> t = DirAccess::create_temp("vx", false, &err);
		ASSERT_EQ(err, OK);
		gone = t->get_current_dir();
		EXPECT_TRUE(gone.get_file().begins_with("vx-"));
		Ref<FileAccess> f = FileAccess::open(gone.path_join("inside"), FileAccess::WRITE);
		ASSERT_TRUE(f.is_valid());
	}
	EXPECT_FALSE(DirAccess::exists(gone));
	ErrorCapture capture;
	EXPECT_TRUE(DirAccess::create_temp("a/b", false, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_BAD_PATH);
}
