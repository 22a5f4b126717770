// Starting, watching and ending programs; command lines; the working folder.

#include "platform/windows/os_windows.h"
#include "test_support/error_capture.h"
#include "windows_test_support.h"

#include <gtest/gtest.h>

namespace {

// Waits for a process to end without polling the layer under test.
void wait_for_exit(int64_t p_pid) {
	HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(p_pid));
	ASSERT_NE(process, nullptr);
	WaitForSingleObject(process, INFINITE);
	CloseHandle(process);
}

String cmd_exe() {
	wchar_t system[MAX_PATH];
	const UINT length = GetSystemDirectoryW(system, MAX_PATH);
	return from_wide(system, int(length)).replace("\\", "/").path_join("cmd.exe");
}

} // namespace

TEST(WindowsProcess, ArgumentsAreQuotedOnlyWhenNeeded) {
	struct Case {
		const char *argument;
		const char *expected;
	};
	const Case cases[] = {
		{ "plain123", "plain123" },
		{ "with space", "\"with space\"" },
		{ "a=b", "\"a=b\"" },
		{ "x&y", "\"x&y\"" },
		{ "semi;colon", "\"semi;colon\"" },
		{ "tilde~", "\"tilde~\"" },
		{ "", "" },
		// Embedded quotes pass unchanged: the caller decides about them.
		{ "say\"hi\"", "say\"hi\"" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.argument);
		EXPECT_EQ(u8(quote_argument_if_needed(c.argument)), c.expected);
	}
}

TEST(WindowsProcess, LongPathsGetTheExtendedPrefix) {
	EXPECT_EQ(u8(to_native_long_path("C:/games/./demo/../x.dll")), "C:\\games\\x.dll");
	const String long_path = "C:/" + String("d").repeat(300) + "/lib.dll";
	const String native = to_native_long_path(long_path);
	EXPECT_TRUE(native.begins_with("\\\\?\\C:\\")) << u8(native);
	EXPECT_EQ(to_native_long_path(native.replace("\\", "/")).length(), native.length());
	// Relative paths are resolved against the working folder.
	OS_Windows os;
	EXPECT_EQ(to_native_long_path("lib.dll"), (os.get_working_dir() + "/lib.dll").simplify_path().replace("/", "\\"));
}

TEST(WindowsProcess, ExecuteCapturesOutputAndExitCode) {
	OS_Windows os;
	String output;
	int exit_code = -1;
	List<String> args;
	args.push_back("--version");
	ASSERT_EQ(os.execute(engine_bin_dir().path_join("orvane_launcher.exe"), args, &output, &exit_code), OK);
	EXPECT_EQ(exit_code, 0);
	EXPECT_TRUE(output.begins_with("4.7.2.")) << u8(output);
	EXPECT_TRUE(output.ends_with("\r\n"));

	List<String> exit_args;
	exit_args.push_back("/c");
	exit_args.push_back("exit");
	exit_args.push_back("7");
	exit_code = -1;
	ASSERT_EQ(os.execute(cmd_exe(), exit_args, nullptr, &exit_code), OK);
	EXPECT_EQ(exit_code, 7);
}

TEST(WindowsProcess, ExecuteReadsStandardErrorOnlyWhenAsked) {
	OS_Windows os;
	List<String> args;
	args.push_back("/c");
	args.push_back("echo out& echo err 1>&2");
	String without_err;
	ASSERT_EQ(os.execute(cmd_exe(), args, &without_err), OK);
	EXPECT_NE(u8(without_err).find("out"), std::string::npos);
	EXPECT_EQ(u8(without_err).find("err"), std::string::npos);
	String with_err;
	ASSERT_EQ(os.execute(cmd_exe(), args, &with_err, nullptr, true), OK);
	EXPECT_NE(u8(with_err).find("err"), std::string::npos);
}

TEST(WindowsProcess, MissingProgramIsReported) {
	OS_Windows os;
	List<String> args;
	args.push_back("x y");
	ErrorCapture cap;
	EXPECT_EQ(os.execute("C:/no/such/program.exe", args), ERR_CANT_FORK);
	int64_t pid = -1;
	EXPECT_EQ(os.create_process("C:/no/such/program.exe", args, &pid), ERR_CANT_FORK);
	EXPECT_EQ(pid, -1);
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.errors[0].error, "Condition \"ret == 0\" is true. Returning: ERR_CANT_FORK");
	EXPECT_EQ(cap.errors[0].message, "Could not create child process: C:\\no\\such\\program.exe \"x y\"");
	EXPECT_EQ(cap.errors[1].function, "create_process");
}

TEST(WindowsProcess, ChildExitCodeIsReadOnceAndKept) {
	OS_Windows os;
	os.initialize();
	List<String> args;
	args.push_back("/c");
	args.push_back("exit");
	args.push_back("3");
	int64_t pid = -1;
	ASSERT_EQ(os.create_process(cmd_exe(), args, &pid), OK);
	ASSERT_GT(pid, 0);
	wait_for_exit(pid);
	EXPECT_FALSE(os.is_process_running(pid));
	EXPECT_EQ(os.get_process_exit_code(pid), 3);
	EXPECT_EQ(os.get_process_exit_code(pid), 3);
	// kill still removes the record of an ended child.
	os.kill(pid);
	EXPECT_EQ(os.get_process_exit_code(pid), -1);
	// Ids the engine did not start are unknown to it.
	EXPECT_FALSE(os.is_process_running(pid));
	os.finalize_core();
}

// The child of RunningChildIsKilled: this program again, running only this
// test, which waits until it is killed.
TEST(WindowsProcessChild, DISABLED_WaitsUntilKilled) {
	Sleep(INFINITE);
}

TEST(WindowsProcess, RunningChildIsKilled) {
	OS_Windows os;
	os.initialize();
	List<String> args;
	args.push_back("--gtest_also_run_disabled_tests");
	args.push_back("--gtest_filter=WindowsProcessChild.DISABLED_WaitsUntilKilled");
	int64_t pid = -1;
	ASSERT_EQ(os.create_process(os.get_executable_path(), args, &pid), OK);
	EXPECT_TRUE(os.is_process_running(pid));
	EXPECT_EQ(os.get_process_exit_code(pid), -1);
	EXPECT_EQ(os.kill(pid), OK);
	wait_for_exit(pid);
	// The record went with the kill.
	EXPECT_FALSE(os.is_process_running(pid));
	EXPECT_EQ(os.get_process_exit_code(pid), -1);
	os.finalize_core();
}

TEST(WindowsProcess, OwnProcessIsKnown) {
	OS_Windows os;
	os.initialize();
	const int64_t self = os.get_process_id();
	EXPECT_EQ(self, int64_t(GetCurrentProcessId()));
	EXPECT_TRUE(os.is_process_running(self));
	EXPECT_EQ(os.get_process_exit_code(self), -1);
	os.finalize_core();
}

TEST(WindowsProcess, WorkingFolder) {
	OS_Windows os;
	const String before = os.get_working_dir();
	EXPECT_FALSE(before.contains_char('\\'));
	ScratchDir dir(String::utf8("vexlo_cwd_\u00f8"));
	ASSERT_EQ(os.set_working_dir(dir.get()), OK);
	EXPECT_EQ(os.get_working_dir().to_lower(), dir.get().to_lower());
	EXPECT_EQ(os.set_working_dir(dir.get().path_join("missing")), ERR_CANT_OPEN);
	ASSERT_EQ(os.set_working_dir(before), OK);
}
