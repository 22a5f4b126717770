// The OS object's lifecycle, clocks, thread names and the system services
// that Wine answers.

#include "platform/windows/os_windows.h"
#include "platform/windows/windows_terminal_logger.h"
#include "platform/windows/windows_dinput_workaround.h"
#include "platform/windows/windows_thread.h"
#include "test_support/error_capture.h"
#include "windows_test_support.h"

#include "core/os/thread.h"

#include <gtest/gtest.h>

TEST(WindowsOS, LifetimeInstallsSingletonAndTerminalLogger) {
	EXPECT_EQ(OS::get_singleton(), nullptr);
	{
		OS_Windows os;
		EXPECT_EQ(OS::get_singleton(), &os);
		ASSERT_NE(os.get_logger(), nullptr);
		ASSERT_EQ(os.get_logger()->get_logger_count(), 1);
		EXPECT_NE(dynamic_cast<WindowsTerminalLogger *>(os.get_logger()->get_logger(0)), nullptr);
		os.initialize();
		EXPECT_EQ(os.get_main_loop(), nullptr);
		// Without a main loop there is nothing to run.
		os.run();
		os.finalize();
		os.finalize_core();
	}
	EXPECT_EQ(OS::get_singleton(), nullptr);
}

TEST(WindowsOS, FeaturesAndCrashHandler) {
	OS_Windows os;
	EXPECT_TRUE(os.check_internal_feature_support("pc"));
	EXPECT_FALSE(os.check_internal_feature_support("mobile"));
	EXPECT_FALSE(os.check_internal_feature_support("system_fonts"));
	EXPECT_FALSE(os.is_crash_handler_disabled());
	os.disable_crash_handler();
	EXPECT_TRUE(os.is_crash_handler_disabled());
}

TEST(WindowsOS, ClocksAdvanceAndAgreeWithTheSystem) {
	OS_Windows os;
	os.initialize();
	const uint64_t start = os.get_ticks_usec();
	os.delay_usec(2000);
	const uint64_t after = os.get_ticks_usec();
	EXPECT_GE(after - start, 2000u);
	EXPECT_LT(after, 60u * 1000000u); // Counted from initialize, not from boot.

	// The Unix time and the UTC date agree.
	const double unix_time = os.get_unix_time();
	const OS::DateTimeRecord utc = os.get_datetime(true);
	SYSTEMTIME st;
	GetSystemTime(&st);
	EXPECT_EQ(utc.year, st.wYear);
	EXPECT_FALSE(utc.dst);
	EXPECT_NEAR(unix_time, double(time(nullptr)), 2.0);

	const OS::TimeZoneRecord zone = os.get_time_zone_info();
	TIME_ZONE_INFORMATION info;
	const DWORD which = GetTimeZoneInformation(&info);
	const LONG bias = which == TIME_ZONE_ID_DAYLIGHT ? info.Bias + info.DaylightBias : info.Bias + info.StandardBias;
	EXPECT_EQ(zone.bias, -int(bias));
	os.finalize_core();
}

TEST(WindowsOS, FramePacingHoldsTheCadence) {
	OS_Windows os;
	os.initialize();
	OS::frame_limits_source = []() {
		OS::FrameLimits limits;
		limits.max_fps = 200;
		return limits;
	};
	os.add_frame_delay(true, false);
	const uint64_t start = os.get_ticks_usec();
	for (int i = 0; i < 10; i++) {
		os.add_frame_delay(true, false);
	}
	// Ten frames of 5 ms each, paced to the deadline.
	EXPECT_GE(os.get_ticks_usec() - start, 45000u);
	OS::frame_limits_source = nullptr;
	os.finalize_core();
}

TEST(WindowsOS, ThreadsAreNamedThroughTheSystem) {
	OS_Windows os;
	os.initialize();
	HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
	typedef HRESULT(WINAPI * GetDescription)(HANDLE, PWSTR *);
	GetDescription get_description = reinterpret_cast<GetDescription>(reinterpret_cast<void *>(GetProcAddress(kernel32, "GetThreadDescription")));
	if (GetProcAddress(kernel32, "SetThreadDescription") == nullptr) {
		// Without the system call every name is refused.
		EXPECT_EQ(Thread::set_name("worker"), ERR_INVALID_PARAMETER);
	} else {
		ASSERT_EQ(Thread::set_name(String::utf8("w\u00f6rker")), OK);
		if (get_description) {
			PWSTR name = nullptr;
			ASSERT_TRUE(SUCCEEDED(get_description(GetCurrentThread(), &name)));
			EXPECT_EQ(u8(from_wide(name)), "w\u00f6rker");
			LocalFree(name);
		}
		EXPECT_EQ(Thread::set_name(""), OK);
	}
	os.finalize_core();
	// Without the layer, names have nowhere to go.
	EXPECT_EQ(Thread::set_name("worker"), ERR_UNAVAILABLE);
}

TEST(WindowsOS, TrashRefusesMissingPaths) {
	OS_Windows os;
	ErrorCapture cap;
	EXPECT_EQ(os.move_to_trash("C:\\no\\such\\file.txt"), FAILED);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().error.rfind("SHFileOperation error: ", 0), 0u) << cap.last().error;
}

TEST(WindowsOS, RootCertificatesArePem) {
	OS_Windows os;
	const std::string pem = u8(os.get_system_ca_certificates());
	if (pem.empty()) {
		GTEST_SKIP() << "This system's root store holds no certificates.";
	}
	EXPECT_EQ(pem.rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
	EXPECT_EQ(pem.find('\r'), std::string::npos);
}

TEST(WindowsOS, DirectInputSeesOnlyGameControllersProductNames) {
	OS_Windows os;
	// DirectInput looks the function up by name and gets the replacement.
	HMODULE hid = LoadLibraryW(L"hid.dll");
	ASSERT_NE(hid, nullptr);
	EXPECT_EQ(reinterpret_cast<void *>(dinput_replacement_get_proc_address(hid, "HidD_GetProductString")), reinterpret_cast<void *>(dinput_replacement_hidd_get_product_string));
	EXPECT_EQ(reinterpret_cast<void *>(dinput_replacement_get_proc_address(hid, "HidD_GetAttributes")), reinterpret_cast<void *>(GetProcAddress(hid, "HidD_GetAttributes")));

	// A handle that is no game controller is never asked: it gets a fixed name
	// when the buffer holds it, and nothing otherwise.
	wchar_t buffer[32] = {};
	EXPECT_TRUE(dinput_replacement_hidd_get_product_string(INVALID_HANDLE_VALUE, buffer, 38));
	EXPECT_EQ(u8(from_wide(buffer)), "Unknown HID Device");
	wchar_t small[32] = {};
	EXPECT_FALSE(dinput_replacement_hidd_get_product_string(INVALID_HANDLE_VALUE, small, 37));
	EXPECT_EQ(small[0], L'\0');
	FreeLibrary(hid);
}
