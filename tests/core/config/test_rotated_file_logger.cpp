// The log file of a run: backups of earlier runs, their limit, and what the
// file receives.

#include "config_test_env.h"

#include "core/io/dir_access.h"
#include "core/io/rotated_file_logger.h"
#include "test_support/error_capture.h"

#include <algorithm>
#include <filesystem>

namespace {

std::vector<std::string> list_names(const String &p_dir) {
	std::vector<std::string> names;
	for (const auto &entry : std::filesystem::directory_iterator(p_dir.utf8().get_data())) {
		names.push_back(entry.path().filename().string());
	}
	std::sort(names.begin(), names.end());
	return names;
}

} // namespace

TEST_F(SettingsTest, RotatedLoggerKeepsBackupsUpToItsLimit) {
	const String log = path("logs/game.log");
	{
		RotatedFileLogger logger(log, 3);
		ASSERT_TRUE(logger.is_open());
		logger.logf("first run\n");
	}
	EXPECT_EQ(read_file("logs/game.log"), "first run\n");

	// Older backups (their stamps sort first) and an unrelated file.
	write_file("logs/game2000-01-01T00.00.00.log", "old");
	write_file("logs/game2001-01-01T00.00.00.log", "older than now");
	write_file("logs/other.log", "kept");
	{
		RotatedFileLogger logger(log, 3);
		logger.logf("second run\n");
	}
	const std::vector<std::string> names = list_names(path("logs"));
	// Two backups are kept beside the current file: the oldest went.
	ASSERT_EQ(names.size(), 4u);
	EXPECT_EQ(names[0], "game.log");
	EXPECT_EQ(names[1], "game2001-01-01T00.00.00.log");
	EXPECT_EQ(names[3], "other.log");
	EXPECT_EQ(read_file("logs/game.log"), "second run\n");
	EXPECT_EQ(read_file(String("logs/") + String::utf8(names[2].c_str())), "first run\n");
}

TEST_F(SettingsTest, RotatedLoggerWithOneFileOverwrites) {
	write_file("single.log", "previous");
	{
		RotatedFileLogger logger(path("single.log"), 1);
		// Past the stack buffer: formatted again from its own copy of the
		// arguments, never cut.
		const std::string long_text(3000, 'z');
		logger.logf("%s|%d\n", long_text.c_str(), 5);
		logger.logf("\x1b[1;31mred\x1b[0m\n");
	}
	EXPECT_EQ(list_names(dir).size(), 1u);
	EXPECT_EQ(read_file("single.log"), std::string(3000, 'z') + "|5\nred\n");
}

TEST_F(SettingsTest, RotatedLoggerReportsAFileItCannotOpen) {
	write_file("blocker", "a file where a folder should be");
	ErrorCapture capture;
	RotatedFileLogger logger(path("blocker/x.log"), 2);
	EXPECT_FALSE(logger.is_open());
	EXPECT_TRUE(capture.contains("Failed to open log file for writing: "));
	logger.logf("dropped\n");
}
