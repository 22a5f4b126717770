// The programs' entry chain, seen from outside: exit codes, the UTF-8
// arguments and the exported markers.

#include "main/version.h"
#include "windows_test_support.h"

#include <gtest/gtest.h>

namespace {

std::string without_cr(std::string p_text) {
	std::string out;
	for (char c : p_text) {
		if (c != '\r') {
			out += c;
		}
	}
	return out;
}

} // namespace

TEST(WindowsEntry, VersionOfBothProgramsEndsWithSuccess) {
	for (const char *program : { "orvane.exe", "orvane_launcher.exe" }) {
		SCOPED_TRACE(program);
		const RawRun run = run_raw("\"" + engine_bin_dir().path_join(program) + "\" --version");
		ASSERT_TRUE(run.started);
		EXPECT_EQ(run.exit_code, 0u);
		// Line ends reach the console as CR LF.
		EXPECT_EQ(run.output, u8(full_version_text()) + "\r\n");
	}
}

TEST(WindowsEntry, ArgumentsReachTheEngineAsUtf8) {
	// A program path outside the user's code page, and an empty argument that
	// still counts: the usage line shows the path exactly.
	ScratchDir dir(String::utf8("vexlo_entry_\u00e9\u4e2d"));
	const String copy = dir.get().path_join(String::utf8("\u0436\u00fc.exe"));
	ASSERT_TRUE(CopyFileW(wide(engine_bin_dir().path_join("orvane_launcher.exe").utf16()), wide(copy.utf16()), FALSE));
	const String native = copy.replace("/", "\\");
	const RawRun run = run_raw("\"" + native + "\" \"\" --help");
	ASSERT_TRUE(run.started);
	EXPECT_EQ(run.exit_code, 0u);
	EXPECT_NE(without_cr(run.output).find("  " + u8(native) + " "), std::string::npos) << run.output;
}

TEST(WindowsEntry, UserArgumentsAreNotOptions) {
	// Everything after "--" belongs to the game: "--version" there is not ours.
	const RawRun run = run_raw("\"" + engine_bin_dir().path_join("orvane_launcher.exe") + "\" -- --version");
	ASSERT_TRUE(run.started);
	EXPECT_EQ(run.exit_code, 0u);
	EXPECT_EQ(run.output, "");
}

TEST(WindowsEntry, GraphicsDriverMarkersAreExportedAsOne) {
	HMODULE program = LoadLibraryExW(wide(engine_bin_dir().path_join("orvane.exe").utf16()), nullptr, DONT_RESOLVE_DLL_REFERENCES);
	ASSERT_NE(program, nullptr);
	for (const char *name : { "NvOptimusEnablement", "AmdPowerXpressRequestHighPerformance" }) {
		SCOPED_TRACE(name);
		const DWORD *value = reinterpret_cast<const DWORD *>(GetProcAddress(program, name));
		ASSERT_NE(value, nullptr);
		EXPECT_EQ(*value, 1u);
	}
	EXPECT_NE(reinterpret_cast<void *>(GetProcAddress(program, "NoHotPatch")), nullptr);
	FreeLibrary(program);
}
