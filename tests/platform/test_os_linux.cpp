#include "platform/linux/os_linux.h"

#include "core/os/logger.h"
#include "core/os/thread.h"
#include "platform/linux/terminal_logger.h"
#include "platform/io/file_test_env.h"
#include "recording_logger.h"

#include "test_support/error_capture.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace {

// Sets an environment variable for the length of a scope.
class ScopedEnv {
	std::string name;
	std::string old_value;
	bool had_value = false;

public:
	ScopedEnv(const char *p_name, const char *p_value) :
			name(p_name) {
		const char *old = getenv(p_name);
		had_value = old != nullptr;
		if (old) {
			old_value = old;
		}
		if (p_value) {
			setenv(p_name, p_value, 1);
		} else {
			unsetenv(p_name);
		}
	}
	~ScopedEnv() {
		if (had_value) {
			setenv(name.c_str(), old_value.c_str(), 1);
		} else {
			unsetenv(name.c_str());
		}
	}
};

TEST(OSLinux, LifetimeInstallsSingletonAndErrorHook) {
	EXPECT_EQ(OS::get_singleton(), nullptr);
	EXPECT_EQ(err_print_to_os, nullptr);
	{
		OS_Linux os;
		EXPECT_EQ(OS::get_singleton(), &os);
		EXPECT_NE(err_print_to_os, nullptr);
		ASSERT_NE(os.get_logger(), nullptr);
		EXPECT_EQ(os.get_logger()->get_logger_count(), 1);
	}
	EXPECT_EQ(OS::get_singleton(), nullptr);
	EXPECT_EQ(err_print_to_os, nullptr);
}

TEST(OSLinux, FailureReportsGoThroughTheLoggers) {
	OS_Linux os;
	std::vector<RecordingLogger::Line> lines;
	std::vector<RecordingLogger::Report> reports;
	os.add_logger(memnew(RecordingLogger(&lines, &reports)));

	ErrorCapture cap; // Marks output ready, as start-up does.
	err_print_error("some_function", "core/some/file.cpp", 12, "Condition \"x\" is true.", "Something broke.", false, ERROR_TYPE_WARNING);
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].function, "some_function");
	EXPECT_EQ(reports[0].code, "Condition \"x\" is true.");
	EXPECT_EQ(reports[0].rationale, "Something broke.");
	EXPECT_EQ(reports[0].type, ERROR_TYPE_WARNING);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].text, "WARNING: Something broke.\n");
	EXPECT_EQ(lines[1].text, "   at: some_function (core/some/file.cpp:12)\n");
	EXPECT_TRUE(lines[0].err);
	// The handlers still get the report after the OS.
	EXPECT_EQ(cap.count(), 1u);

	// Without a message the condition text is printed.
	lines.clear();
	err_print_error("f", "a.cpp", 1, "Condition \"y\" is true.");
	ASSERT_GE(lines.size(), 1u);
	EXPECT_EQ(lines[0].text, "ERROR: Condition \"y\" is true.\n");
}

TEST(OSLinux, SwitchesGatePrinting) {
	OS_Linux os;
	std::vector<RecordingLogger::Line> lines;
	std::vector<RecordingLogger::Report> reports;
	os.add_logger(memnew(RecordingLogger(&lines, &reports)));

	os.set_stdout_enabled(false);
	os.print("out %d\n", 1);
	os.print_rich("rich\n");
	os.printerr("err %s\n", "x");
	os.print_error("f", "a.cpp", 1, "code", "why");
	ASSERT_EQ(lines.size(), 3u); // printerr plus the two lines of the report
	EXPECT_EQ(lines[0].text, "err x\n");
	EXPECT_EQ(reports.size(), 1u);

	lines.clear();
	reports.clear();
	os.set_stdout_enabled(true);
	os.set_stderr_enabled(false);
	os.print("out %d\n", 2);
	os.printerr("hidden\n");
	os.print_error("f", "a.cpp", 1, "code", "why");
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_EQ(lines[0].text, "out 2\n");
	EXPECT_FALSE(lines[0].err);
	EXPECT_TRUE(reports.empty());
}

TEST(OSLinux, LoggersReceiveMessagesInOrder) {
	OS_Linux os;
	std::vector<RecordingLogger::Line> first;
	std::vector<RecordingLogger::Line> second;
	std::vector<RecordingLogger::Report> reports;
	os.add_logger(memnew(RecordingLogger(&first, &reports)));
	os.add_logger(memnew(RecordingLogger(&second, &reports)));
	EXPECT_EQ(os.get_logger()->get_logger_count(), 3);
	os.printerr("%s-%d\n", "same", 42);
	ASSERT_EQ(first.size(), 1u);
	ASSERT_EQ(second.size(), 1u);
	EXPECT_EQ(first[0].text, "same-42\n");
	EXPECT_EQ(second[0].text, "same-42\n");

	// Replacing the composite deletes the old one with its loggers.
	Vector<Logger *> fresh;
	std::vector<RecordingLogger::Line> third;
	fresh.push_back(memnew(RecordingLogger(&third, &reports)));
	os.set_logger(memnew(CompositeLogger(fresh)));
	os.printerr("after\n");
	EXPECT_EQ(first.size(), 1u);
	ASSERT_EQ(third.size(), 1u);
}

// Counts its own destruction, to see who deletes the loggers.
class CountedLogger : public Logger {
public:
	int *destroyed;
	explicit CountedLogger(int *p_destroyed) :
			destroyed(p_destroyed) {}
	void logv(const char *, va_list, bool) override {}
	~CountedLogger() override { (*destroyed)++; }
};

TEST(OSLinux, LoggersAreDeletedWithTheirComposite) {
	int destroyed = 0;
	{
		OS_Linux os;
		os.add_logger(memnew(CountedLogger(&destroyed)));
		os.add_logger(memnew(CountedLogger(&destroyed)));
		// A new composite deletes the old one together with every logger in it.
		Vector<Logger *> fresh;
		fresh.push_back(memnew(CountedLogger(&destroyed)));
		os.set_logger(memnew(CompositeLogger(fresh)));
		EXPECT_EQ(destroyed, 2);
		EXPECT_EQ(os.get_logger()->get_logger_count(), 1);
	}
	// The OS deletes the composite it holds at its end.
	EXPECT_EQ(destroyed, 3);
}

TEST(OSLinux, AlertWritesTitleAndTextToStandardError) {
	OS_Linux os;
	os.set_stderr_enabled(false);
	testing::internal::CaptureStderr();
	os.alert("Disk full", "Error");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Disk full\n");
}

TEST(OSLinux, TerminalLoggerColoursOnlyWhenAsked) {
	TerminalLogger logger;
	logger.set_colors_enabled(false);
	testing::internal::CaptureStderr();
	logger.log_error("fn", "file.cpp", 7, "Condition \"c\" is true.", "");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Condition \"c\" is true.\n   at: fn (file.cpp:7)\n");

	logger.set_colors_enabled(true);
	testing::internal::CaptureStderr();
	logger.log_error("fn", "file.cpp", 7, "code", "Careful.", false, ERROR_TYPE_WARNING);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "\E[1;33mWARNING:\E[0;93m Careful.\E[0m\n\E[0;90m   at: fn (file.cpp:7)\E[0m\n");
}

TEST(OSLinux, FeatureTags) {
	OS_Linux os;
	EXPECT_TRUE(os.has_feature("linux"));
	EXPECT_FALSE(os.has_feature("Linux"));
	EXPECT_TRUE(os.has_feature("pc"));
	EXPECT_TRUE(os.has_feature("threads"));
	EXPECT_FALSE(os.has_feature("nothreads"));
	EXPECT_TRUE(os.has_feature("template"));
	EXPECT_TRUE(os.has_feature("release"));
	EXPECT_FALSE(os.has_feature("editor"));
	EXPECT_FALSE(os.has_feature("debug"));
	EXPECT_FALSE(os.has_feature("windows"));
	EXPECT_FALSE(os.has_feature("movie"));
	os.set_writing_movie(true);
	EXPECT_TRUE(os.has_feature("movie"));
	os.set_server_feature_hook([](const String &p_feature) { return p_feature == "vulkan"; });
	EXPECT_TRUE(os.has_feature("vulkan"));
	EXPECT_FALSE(os.has_feature("metal"));
#if defined(__x86_64__)
	EXPECT_TRUE(os.has_feature("64"));
	EXPECT_TRUE(os.has_feature("x86_64"));
#endif
}

TEST(OSLinux, SafeDirNames) {
	struct Case {
		const char *in;
		bool allow_paths;
		const char *out;
	};
	const Case cases[] = {
		{ "My: Game?", false, "My- Game-" },
		{ " . ", false, "dot" },
		{ "..", false, "twodots" },
		{ "a/b\\c", false, "a-b-c" },
		{ "Game...", false, "Game" },
		{ "...", false, "" },
		{ "a\\\\b", true, "a/b" },
		{ "../x", true, "-/x" },
		{ "a///b", true, "a//b" },
		{ "<x>|\"y\"*", false, "-x---y--" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8(OS::get_safe_dir_name(c.in, c.allow_paths)), c.out) << c.in;
	}
}

TEST(OSLinux, LocaleFromTheEnvironment) {
	OS_Linux os;
	ScopedEnv all("LC_ALL", nullptr);
	ScopedEnv messages("LC_MESSAGES", nullptr);
	struct Case {
		const char *lang;
		const char *locale;
		const char *language;
	};
	const Case cases[] = {
		{ "en_US.UTF-8", "en_US", "en" },
		{ "zh_TW", "zh_TW", "zh" },
		{ "fil_PH.UTF-8", "fil_PH", "fil" },
		{ "de_DE@euro", "de_DE", "de" },
		{ "en", "en", "en" },
		{ "C", "en", "en" },
		{ "POSIX", "en", "en" },
		{ "", "en", "en" },
	};
	for (const Case &c : cases) {
		ScopedEnv lang("LANG", c.lang);
		EXPECT_EQ(u8(os.get_locale()), c.locale) << c.lang;
		EXPECT_EQ(u8(os.get_locale_language()), c.language) << c.lang;
	}
	ScopedEnv lang("LANG", "en_US.UTF-8");
	ScopedEnv override_all("LC_ALL", "pt_BR.UTF-8");
	EXPECT_EQ(u8(os.get_locale()), "pt_BR");
}

TEST(OSLinux, UserDataFolderFollowsXdg) {
	OS_Linux os;
	{
		ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
		EXPECT_EQ(u8(os.get_data_dir()), "/xdg/data");
		EXPECT_EQ(u8(os.get_user_data_dir("vexlo/app_userdata/My Game")), "/xdg/data/vexlo/app_userdata/My Game");
	}
	{
		ScopedEnv xdg("XDG_DATA_HOME", nullptr);
		ScopedEnv home("HOME", "/home/tester");
		EXPECT_EQ(u8(os.get_data_dir()), "/home/tester/.local/share");
		EXPECT_EQ(u8(os.get_config_dir()), "/home/tester/.config");
		EXPECT_EQ(u8(os.get_cache_dir()), "/home/tester/.cache");
		EXPECT_EQ(u8(os.expand_home_path("~/saves")), "/home/tester/saves");
		EXPECT_EQ(u8(os.expand_home_path("/abs/~x")), "/abs/~x");
	}
	{
		// A relative XDG value is ignored, as the XDG rules say.
		ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");
		ScopedEnv home("HOME", "/home/tester");
		EXPECT_EQ(u8(os.get_data_dir()), "/home/tester/.local/share");
	}
	EXPECT_EQ(u8(os.get_engine_dir_name()), "vexlo");
}

TEST(OSLinux, Environment) {
	OS_Linux os;
	const String name = "VEXLO_TEST_VARIABLE";
	os.unset_environment(name);
	EXPECT_FALSE(os.has_environment(name));
	os.set_environment(name, String::utf8("värde"));
	EXPECT_TRUE(os.has_environment(name));
	EXPECT_EQ(os.get_environment(name), String::utf8("värde"));
	os.unset_environment(name);
	EXPECT_FALSE(os.has_environment(name));
	EXPECT_EQ(os.get_environment(name), String());

	ErrorCapture cap;
	os.set_environment("A=B", "x");
	os.set_environment("", "x");
	EXPECT_EQ(cap.count(), 2u);
	EXPECT_FALSE(os.has_environment("A"));
}

TEST(OSLinux, ClocksAdvance) {
	OS_Linux os;
	const uint64_t t0 = os.get_ticks_usec();
	os.delay_usec(20000);
	const uint64_t t1 = os.get_ticks_usec();
	EXPECT_GE(t1 - t0, 20000u);
	EXPECT_EQ(os.get_ticks_msec(), os.get_ticks_usec() / 1000);
	const double unix_now = os.get_unix_time();
	EXPECT_NEAR(unix_now, double(time(nullptr)), 2.0);

	const OS::DateTimeRecord utc = os.get_datetime(true);
	EXPECT_FALSE(utc.dst);
	EXPECT_GE(utc.year, 2024);
	EXPECT_GE(utc.month, MONTH_JANUARY);
	EXPECT_LE(utc.month, MONTH_DECEMBER);
	EXPECT_LE(utc.hour, 23);
	EXPECT_LE(utc.second, 59);
}

TEST(OSLinux, TimeZoneFollowsTZ) {
	OS_Linux os;
	{
		ScopedEnv tz("TZ", "UTC0");
		tzset();
		const OS::TimeZoneRecord zone = os.get_time_zone_info();
		EXPECT_EQ(zone.bias, 0);
		EXPECT_EQ(u8(zone.name), "UTC");
	}
	{
		// Fixed zone five and a half hours east of UTC, no daylight saving.
		ScopedEnv tz("TZ", "IST-5:30");
		tzset();
		const OS::TimeZoneRecord zone = os.get_time_zone_info();
		EXPECT_EQ(zone.bias, 330);
		EXPECT_EQ(u8(zone.name), "IST");
		EXPECT_FALSE(os.get_datetime(false).dst);
	}
	tzset();
}

TEST(OSLinux, ProcessIdentityAndPaths) {
	OS_Linux os;
	EXPECT_EQ(os.get_process_id(), int(getpid()));
	EXPECT_TRUE(u8(os.get_executable_path()).find("/") == 0);
	EXPECT_GT(os.get_processor_count(), 0);
	EXPECT_EQ(os.get_default_thread_pool_size(), os.get_processor_count());
	EXPECT_EQ(u8(os.get_name()), "Linux");
	EXPECT_EQ(u8(os.get_os_identifier()), "linux");
	EXPECT_FALSE(os.get_version().is_empty());
	const String cwd = os.get_working_dir();
	EXPECT_EQ(os.set_working_dir("/"), OK);
	EXPECT_EQ(u8(os.get_working_dir()), "/");
	EXPECT_EQ(os.set_working_dir("/definitely/not/a/folder"), ERR_CANT_OPEN);
	EXPECT_EQ(os.set_working_dir(cwd), OK);
}

TEST(OSLinux, ChildProcesses) {
	OS_Linux os;
	int64_t pid = 0;
	List<String> args;
	args.push_back("-c");
	args.push_back("exit 3");
	ASSERT_EQ(os.create_process("/bin/sh", args, &pid), OK);
	EXPECT_GT(pid, 0);
	for (int i = 0; i < 500 && os.is_process_running(pid); i++) {
		os.delay_usec(10000);
	}
	EXPECT_FALSE(os.is_process_running(pid));
	EXPECT_EQ(os.get_process_exit_code(pid), 3);

	List<String> sleep_args;
	sleep_args.push_back("10");
	ASSERT_EQ(os.create_process("sleep", sleep_args, &pid), OK);
	EXPECT_TRUE(os.is_process_running(pid));
	EXPECT_EQ(os.kill(pid), OK);
	EXPECT_FALSE(os.is_process_running(pid));

	ErrorCapture cap;
	EXPECT_EQ(os.create_process("/no/such/program", List<String>(), &pid), ERR_CANT_FORK);
	EXPECT_EQ(cap.count(), 1u);
}

TEST(OSLinux, ExecuteCapturesOutputAndExitCode) {
	OS_Linux os;
	String output;
	int exit_code = -2;
	List<String> args;
	args.push_back("-c");
	args.push_back("printf 'h\\303\\251llo\\n'; echo oops >&2; exit 5");
	ASSERT_EQ(os.execute("/bin/sh", args, &output, &exit_code), OK);
	EXPECT_EQ(output, String::utf8("h\xc3\xa9llo\n"));
	EXPECT_EQ(exit_code, 5);

	Mutex lock;
	output = String();
	ASSERT_EQ(os.execute("/bin/sh", args, &output, &exit_code, true, &lock), OK);
	EXPECT_EQ(output, String::utf8("h\xc3\xa9llo\noops\n"));

	// Large output crosses many reads, with multi-byte characters cut at
	// read boundaries.
	List<String> big;
	big.push_back("-c");
	big.push_back("i=0; while [ $i -lt 3000 ]; do printf '\\303\\251\\342\\202\\254'; i=$((i+1)); done");
	output = String();
	ASSERT_EQ(os.execute("/bin/sh", big, &output, &exit_code), OK);
	EXPECT_EQ(output.length(), 6000);
	EXPECT_EQ(output[4097], U'\u20ac');
	EXPECT_EQ(exit_code, 0);

	ErrorCapture cap;
	EXPECT_EQ(os.execute("/no/such/program", List<String>(), &output), ERR_CANT_FORK);
	EXPECT_EQ(cap.count(), 1u);
}

TEST(OSLinux, EntropyFillsTheBuffer) {
	OS_Linux os;
	uint8_t a[64] = {};
	uint8_t b[64] = {};
	ASSERT_EQ(os.get_entropy(a, sizeof(a)), OK);
	ASSERT_EQ(os.get_entropy(b, sizeof(b)), OK);
	EXPECT_NE(memcmp(a, b, sizeof(a)), 0);
	ErrorCapture cap;
	EXPECT_EQ(os.get_entropy(nullptr, 4), ERR_INVALID_PARAMETER);
	EXPECT_EQ(os.get_entropy(a, -1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.count(), 2u);
}

TEST(OSLinux, DynamicLibraries) {
	OS_Linux os;
	void *handle = nullptr;
	String resolved;
	OS::LibraryOpenOptions options;
	options.resolved_path = &resolved;
	// The C math library is on every Linux system.
	const char *libm = "/lib/x86_64-linux-gnu/libm.so.6";
	if (access(libm, F_OK) != 0) {
		GTEST_SKIP() << "no libm at the usual path";
	}
	ASSERT_EQ(os.open_dynamic_library(libm, handle, &options), OK);
	EXPECT_EQ(u8(resolved), libm);
	void *symbol = nullptr;
	EXPECT_EQ(os.get_dynamic_library_symbol_handle(handle, "cos", symbol), OK);
	EXPECT_NE(symbol, nullptr);

	ErrorCapture cap;
	EXPECT_EQ(os.get_dynamic_library_symbol_handle(handle, "no_such_symbol_here", symbol, true), ERR_CANT_RESOLVE);
	EXPECT_TRUE(cap.empty());
	EXPECT_EQ(os.get_dynamic_library_symbol_handle(handle, "no_such_symbol_here", symbol), ERR_CANT_RESOLVE);
	EXPECT_EQ(cap.count(), 1u);
	EXPECT_EQ(os.close_dynamic_library(handle), OK);

	EXPECT_EQ(os.open_dynamic_library("/no/such/library.so", handle), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(cap.count(), 2u);
}

TEST(OSLinux, ThreadsCanBeNamed) {
	OS_Linux os;
	Error result = FAILED;
	std::thread t([&] { result = Thread::set_name("a very long worker thread name"); });
	t.join();
	EXPECT_EQ(result, OK);
}

TEST(OSLinux, PlatformStrings) {
	OS_Linux os;
	EXPECT_EQ(u8(os.get_platform_string(0)), "Open in File Manager");
	EXPECT_EQ(u8(os.get_platform_string(1)), "Show in File Manager");
	ErrorCapture cap;
	EXPECT_EQ(u8(os.get_platform_string(2)), "");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "get_platform_string");
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: \"\"");
	EXPECT_EQ(cap.last().message, "Couldn't find a string for platform string: 2.");
}

MainLoop *deleted_main_loop = nullptr;

TEST(OSLinux, MainLoopIsFreedThroughTheInstalledDeleter) {
	OS_Linux os;
	// Stands in for a main loop: only its address is used.
	alignas(16) static char fake[16];
	MainLoop *loop = reinterpret_cast<MainLoop *>(fake);

	os.set_main_loop(loop);
	EXPECT_EQ(os.get_main_loop(), loop);
	{
		ErrorCapture cap;
		os.delete_main_loop();
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().message, "No main-loop deleter is installed: the main loop cannot be freed.");
		EXPECT_EQ(os.get_main_loop(), loop);
	}
	OS::main_loop_deleter = [](MainLoop *p_loop) { deleted_main_loop = p_loop; };
	os.delete_main_loop();
	OS::main_loop_deleter = nullptr;
	EXPECT_EQ(deleted_main_loop, loop);
	EXPECT_EQ(os.get_main_loop(), nullptr);
	os.finalize(); // Nothing left to free.
}

TEST(OSLinux, StateDefaults) {
	OS_Linux os;
	EXPECT_FALSE(os.is_in_low_processor_usage_mode());
	EXPECT_EQ(os.get_low_processor_usage_mode_sleep_usec(), 10000);
	EXPECT_EQ(os.get_exit_code(), 0);
	EXPECT_TRUE(os.is_stdout_enabled());
	EXPECT_TRUE(os.is_stderr_enabled());
	EXPECT_FALSE(os.is_stdout_verbose());
	EXPECT_FALSE(os.is_restart_on_exit_set());
	EXPECT_EQ(u8(os.get_model_name()), "GenericDevice");

	List<String> args;
	args.push_back("--one");
	os.set_restart_on_exit(true, args);
	args.push_back("--two");
	EXPECT_TRUE(os.is_restart_on_exit_set());
	EXPECT_EQ(os.get_restart_on_exit_arguments().size(), 1);

	List<String> cmdline;
	cmdline.push_back("--x");
	List<String> user;
	user.push_back("level1");
	os.set_cmdline("/opt/g\xc3\xa4me/orvane", cmdline, user);
	EXPECT_EQ(os.get_cmdline_args().size(), 1);
	EXPECT_EQ(os.get_cmdline_user_args().front()->get(), String("level1"));
}

} // namespace

namespace {

// Time stands still except when the OS sleeps, so pacing is exact.
class FakeClockOS : public OS_Linux {
public:
	mutable uint64_t now = 0;
	mutable std::vector<uint32_t> sleeps;

	uint64_t get_ticks_usec() const override { return now; }
	void delay_usec(uint32_t p_usec) const override {
		sleeps.push_back(p_usec);
		now += p_usec;
	}
};

struct LimitsScope {
	static inline OS::FrameLimits limits;
	explicit LimitsScope(uint32_t p_delay_msec, int p_max_fps) {
		limits.frame_delay_msec = p_delay_msec;
		limits.max_fps = p_max_fps;
		OS::frame_limits_source = [] { return limits; };
	}
	~LimitsScope() { OS::frame_limits_source = nullptr; }
};

TEST(FramePacing, FrameDelayCombinesFixedAndDynamicParts) {
	FakeClockOS os;
	{
		LimitsScope limits(2, 60);
		EXPECT_EQ(os.get_frame_delay(true), 2000u + 16666u);
	}
	{
		LimitsScope limits(2, 0);
		EXPECT_EQ(os.get_frame_delay(true), 2000u);
		EXPECT_EQ(os.get_frame_delay(false), 2000u + 10000u);
		os.set_low_processor_usage_mode(true);
		EXPECT_EQ(os.get_frame_delay(true), 2000u + 10000u);
		os.set_low_processor_usage_mode(false);
	}
	{
		// The larger of the low-usage sleep and the frame-rate cap wins.
		LimitsScope limits(0, 200);
		EXPECT_EQ(os.get_frame_delay(false), 10000u);
		EXPECT_EQ(os.get_frame_delay(true), 5000u);
	}
	// Without a source: no delay at all.
	EXPECT_EQ(os.get_frame_delay(true), 0u);
}

TEST(FramePacing, NoDynamicDelaySleepsOnlyTheFixedDelay) {
	FakeClockOS os;
	LimitsScope limits(3, 0);
	os.now = 1000000;
	os.add_frame_delay(true, false);
	ASSERT_EQ(os.sleeps.size(), 1u);
	EXPECT_EQ(os.sleeps[0], 3000u);
}

TEST(FramePacing, LongFixedDelayIsSleptInFullNotWrapped) {
	FakeClockOS os;
	LimitsScope limits(5000000, 0); // 5000 s: beyond one 32-bit sleep.
	os.add_frame_delay(true, false);
	uint64_t total = 0;
	for (uint32_t s : os.sleeps) {
		total += s;
	}
	EXPECT_EQ(total, 5000000000u);
	EXPECT_EQ(os.get_frame_delay(true), 5000000000u);
}

TEST(FramePacing, CapHoldsASteadyCadenceAndForgivesStalls) {
	FakeClockOS os;
	LimitsScope limits(0, 100); // 10 ms per frame.
	os.now = 5000000;
	// The target starts one frame behind the clock and settles within a few
	// frames.
	for (int i = 0; i < 3; i++) {
		os.now += 4000;
		os.add_frame_delay(true, false);
	}
	os.sleeps.clear();

	// Frames that take 4 ms sleep the remaining 6 ms.
	for (int i = 0; i < 5; i++) {
		const uint64_t frame_start = os.now;
		os.now += 4000;
		os.add_frame_delay(true, false);
		EXPECT_EQ(os.now - frame_start, 10000u) << i;
	}
	// A 50 ms stall is not made up with a burst: the next frames pace
	// normally again within one frame.
	os.now += 50000;
	os.sleeps.clear();
	os.add_frame_delay(true, false);
	const uint64_t after_stall = os.now;
	os.now += 4000;
	os.add_frame_delay(true, false);
	EXPECT_LE(os.now - after_stall, 10000u);
	EXPECT_GE(os.now - after_stall, 4000u);
}

TEST(FramePacing, EarlyStartDoesNotWrapTheTarget) {
	FakeClockOS os;
	LimitsScope limits(0, 60);
	os.now = 100; // Far less than one frame after start-up.
	os.add_frame_delay(true, false);
	os.add_frame_delay(true, false);
	for (uint32_t s : os.sleeps) {
		EXPECT_LE(s, 2 * 16666u);
	}
}

} // namespace

namespace {

// Records what the base file-manager operation hands to shell_open.
class ShellRecordingOS : public OS_Linux {
public:
	String opened;
	Error shell_open(const String &p_uri) override {
		opened = p_uri;
		return OK;
	}
};

} // namespace

TEST(OSLinux, BaseShowInFileManagerOpensTheFolderAsAFileAddress) {
	// The folder test needs the file layer.
	file_test_setup();
	ShellRecordingOS os;
	const struct {
		const char *given;
		const char *opened;
	} cases[] = {
		{ "/usr/include", "file:///usr/include" },
		{ "/usr/include/stdio.h", "file:///usr/include" },
		{ "file:///usr/include/stdio.h", "file:///usr/include" },
		{ "/no/such/folder/file.txt", "file:///no/such/folder" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.given);
		EXPECT_EQ(os.OS::shell_show_in_file_manager(c.given), OK);
		EXPECT_EQ(u8(os.opened), c.opened);
	}
}

TEST(OSLinux, MidiWithoutDriver) {
	OS_Linux os;
	ErrorCapture capture;
	EXPECT_TRUE(os.get_connected_midi_inputs().is_empty());
	os.open_midi_inputs();
	os.close_midi_inputs();
	ASSERT_EQ(capture.count(), 3u);
	for (const CapturedError &e : capture.errors) {
		EXPECT_TRUE(e.message == "MIDI input isn't supported on Linux." || e.error == "MIDI input isn't supported on Linux.");
	}
}
