// Moving files to the freedesktop trash: the file and its record, names
// that collide, and what stays when the move cannot happen.

#include "platform/linux/os_linux.h"

#include "core/string/string_name.h"
#include "test_support/error_capture.h"
#include "test_support/object_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string slurp(const std::filesystem::path &p_path) {
	std::ifstream in(p_path);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(OSLinuxTrash, MovesFilesWithARecordAndKeepsSameNamesApart) {
	setup_names_and_variant_tables();
	namespace fs = std::filesystem;
	const fs::path root = fs::temp_directory_path() / ("vexlo_trash_" + std::to_string(getpid()));
	fs::remove_all(root);
	fs::create_directories(root / "a");
	fs::create_directories(root / "b");
	std::ofstream(root / "a" / "save file.txt") << "one";
	std::ofstream(root / "b" / "save file.txt") << "two";
	const char *old_data_home = getenv("XDG_DATA_HOME");
	const std::string saved = old_data_home ? old_data_home : "";
	setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
	{
		OS_Linux os;
		EXPECT_EQ(os.move_to_trash(String::utf8((root / "a" / "save file.txt").c_str())), OK);
		EXPECT_EQ(os.move_to_trash(String::utf8((root / "b" / "save file.txt").c_str())), OK);
		ErrorCapture capture;
		EXPECT_EQ(os.move_to_trash(String::utf8((root / "missing").c_str())), ERR_FILE_NOT_FOUND);
		EXPECT_FALSE(capture.empty());
	}
	if (old_data_home) {
		setenv("XDG_DATA_HOME", saved.c_str(), 1);
	} else {
		unsetenv("XDG_DATA_HOME");
	}

	const fs::path trash = root / "data" / "Trash";
	EXPECT_FALSE(fs::exists(root / "a" / "save file.txt"));
	EXPECT_EQ(slurp(trash / "files" / "save file.txt"), "one");
	EXPECT_EQ(slurp(trash / "files" / "save file.txt.2"), "two");
	const std::string info = slurp(trash / "info" / "save file.txt.trashinfo");
	EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
	EXPECT_NE(info.find("/a/save%20file.txt\nDeletionDate="), std::string::npos) << info;
	EXPECT_TRUE(fs::exists(trash / "info" / "save file.txt.2.trashinfo"));
	fs::remove_all(root);
}
