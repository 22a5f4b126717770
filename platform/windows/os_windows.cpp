#include "platform/windows/os_windows.h"

#include "core/os/logger.h"
#include "core/os/thread.h"
#include "platform/windows/windows_dinput_workaround.h"
#include "platform/windows/windows_file_access_install.h"
#include "platform/windows/windows_terminal_logger.h"
#include "platform/windows/windows_thread.h"
#include "platform/windows/windows_utils.h"

#include <objbase.h>
#include <timeapi.h>

void OS_Windows::_start_clock() {
	LARGE_INTEGER value;
	QueryPerformanceFrequency(&value);
	ticks_per_second = uint64_t(value.QuadPart);
	QueryPerformanceCounter(&value);
	ticks_start = uint64_t(value.QuadPart);
}

OS_Windows::OS_Windows(HINSTANCE p_instance) :
		instance_handle(p_instance) {
	// Ticks are sane from construction on; initialize() starts them afresh.
	_start_clock();
	install_dinput_workaround();
	_fill_code_pages();

	// A working folder given in 8.3 short form becomes its long form, so paths
	// built from it compare equal to the ones the shell hands over.
	const DWORD cwd_size = GetCurrentDirectoryW(0, nullptr);
	if (cwd_size > 0) {
		Vector<wchar_t> cwd;
		cwd.resize(cwd_size + 1);
		if (GetCurrentDirectoryW(cwd_size + 1, cwd.ptrw()) > 0) {
			const DWORD long_size = GetLongPathNameW(cwd.ptr(), nullptr, 0);
			if (long_size > 0) {
				Vector<wchar_t> long_cwd;
				long_cwd.resize(long_size + 1);
				if (GetLongPathNameW(cwd.ptr(), long_cwd.ptrw(), long_size + 1) > 0) {
					SetCurrentDirectoryW(long_cwd.ptr());
				}
			}
		}
	}

	_attach_parent_console();
	SetConsoleOutputCP(CP_UTF8);
	SetConsoleCP(CP_UTF8);

	CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

	// Rich text carries ANSI escapes; the console shows them as colours once
	// it processes them.
	HANDLE stdout_handle = GetStdHandle(STD_OUTPUT_HANDLE);
	DWORD mode = 0;
	if (!GetConsoleMode(stdout_handle, &mode) || !SetConsoleMode(stdout_handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
		if (is_stdout_verbose()) {
			print("Can't set the ENABLE_VIRTUAL_TERMINAL_PROCESSING Windows console mode. `print_rich()` will not work as expected.\n");
		}
	}

	Vector<Logger *> loggers;
	loggers.push_back(memnew(WindowsTerminalLogger));
	set_logger(memnew(CompositeLogger(loggers)));
}

OS_Windows::~OS_Windows() {
	CoUninitialize();
}

void OS_Windows::initialize() {
	install_windows_thread_naming();
	_start_clock();

	// The finest sleep the system offers, for the whole life of the engine.
	TIMECAPS caps;
	if (timeGetDevCaps(&caps, sizeof(caps)) != MMSYSERR_NOERROR) {
		ERR_PRINT("Unable to detect sleep timer resolution.");
		delay_resolution = 1000;
		timer_period = 1;
	} else {
		delay_resolution = uint64_t(caps.wPeriodMin) * 1000;
		timer_period = caps.wPeriodMin;
	}
	timeBeginPeriod(timer_period);

	process_table = memnew((HashMap<int64_t, ProcessRecord>));
	ProcessRecord self;
	self.process_information.hProcess = GetCurrentProcess();
	self.process_information.dwProcessId = GetCurrentProcessId();
	process_table->insert(int64_t(GetCurrentProcessId()), self);

	main_loop = nullptr;
	register_windows_file_access();
}

void OS_Windows::delete_main_loop() {
	if (main_loop) {
		ERR_FAIL_NULL_MSG(main_loop_deleter, "No main-loop deleter is installed: the main loop cannot be freed.");
		main_loop_deleter(main_loop);
	}
	main_loop = nullptr;
}

void OS_Windows::finalize() {
	delete_main_loop();
	unregister_windows_file_access();
}

void OS_Windows::finalize_core() {
	while (!temp_libraries.is_empty()) {
		const uint64_t handle = temp_libraries.begin()->key;
		_remove_temp_library(reinterpret_cast<HMODULE>(handle));
	}
	if (timer_period != 0) {
		timeEndPeriod(timer_period);
		timer_period = 0;
	}
	if (process_table) {
		memdelete(process_table);
		process_table = nullptr;
	}
	Thread::set_platform_functions(Thread::PlatformFunctions());
}

void OS_Windows::run() {
	// The loop itself needs the display server and the engine's iteration,
	// which this build does not have yet: without a main loop there is
	// nothing to run.
	if (main_loop == nullptr) {
		return;
	}
}

bool OS_Windows::check_internal_feature_support(const String &p_feature) {
	return p_feature == "pc";
}

// --- Clocks ---

uint64_t OS_Windows::get_ticks_usec() const {
	LARGE_INTEGER now;
	QueryPerformanceCounter(&now);
	const uint64_t ticks = uint64_t(now.QuadPart) - ticks_start;
	// Split so the multiplication cannot overflow after days of running.
	return (ticks / ticks_per_second) * 1000000 + ((ticks % ticks_per_second) * 1000000) / ticks_per_second;
}

void OS_Windows::delay_usec(uint32_t p_usec) const {
	Sleep(p_usec >= 1000 ? p_usec / 1000 : 1);
}

void OS_Windows::add_frame_delay(bool p_can_draw, bool p_wake_for_events) {
	const FrameLimits limits = frame_limits_source ? frame_limits_source() : FrameLimits();
	if (limits.frame_delay_msec > 0) {
		delay_usec(uint32_t(MIN(uint64_t(limits.frame_delay_msec) * 1000, uint64_t(UINT32_MAX))));
	}

	uint64_t dynamic_delay = 0;
	if (is_in_low_processor_usage_mode() || !p_can_draw) {
		dynamic_delay = uint64_t(MAX(0, get_low_processor_usage_mode_sleep_usec()));
	}
	if (limits.max_fps > 0) {
		dynamic_delay = MAX(dynamic_delay, uint64_t(1000000 / limits.max_fps));
	}
	if (dynamic_delay == 0) {
		return;
	}

	target_ticks += dynamic_delay;
	uint64_t now = get_ticks_usec();
	if (is_in_low_processor_usage_mode()) {
		if (now < target_ticks) {
			delay_usec(uint32_t(target_ticks - now));
		}
	} else {
		// Sleep whole timer periods ending at least one period early, then
		// spin to the deadline: Sleep alone overshoots by up to a period.
		if (now + delay_resolution < target_ticks) {
			const uint64_t t = ((target_ticks - delay_resolution - now) / delay_resolution) * delay_resolution;
			if (t > 0) {
				delay_usec(uint32_t(MIN(t, uint64_t(UINT32_MAX))));
			}
		}
		while (get_ticks_usec() < target_ticks) {
			YieldProcessor();
		}
	}

	// Keep the deadline within one frame of the present in both directions.
	now = get_ticks_usec();
	target_ticks = MAX(target_ticks, now > dynamic_delay ? now - dynamic_delay : 0);
	target_ticks = MIN(target_ticks, now + dynamic_delay);
}

double OS_Windows::get_unix_time() const {
	SYSTEMTIME st;
	GetSystemTime(&st);
	FILETIME ft;
	SystemTimeToFileTime(&st, &ft);
	const uint64_t ticks = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
	// File times count 100 ns steps from 1601-01-01.
	return double(int64_t(ticks) - 116444736000000000LL) / 10000000.0;
}

OS::DateTimeRecord OS_Windows::get_datetime(bool p_utc) const {
	SYSTEMTIME st;
	bool dst = false;
	if (p_utc) {
		GetSystemTime(&st);
	} else {
		GetLocalTime(&st);
		TIME_ZONE_INFORMATION info;
		dst = GetTimeZoneInformation(&info) == TIME_ZONE_ID_DAYLIGHT;
	}
	DateTimeRecord ret;
	ret.year = st.wYear;
	ret.month = Month(st.wMonth);
	ret.day = uint8_t(st.wDay);
	ret.weekday = Weekday(st.wDayOfWeek);
	ret.hour = uint8_t(st.wHour);
	ret.minute = uint8_t(st.wMinute);
	ret.second = uint8_t(st.wSecond);
	ret.dst = dst;
	return ret;
}

OS::TimeZoneRecord OS_Windows::get_time_zone_info() const {
	TIME_ZONE_INFORMATION info;
	TimeZoneRecord ret;
	if (GetTimeZoneInformation(&info) == TIME_ZONE_ID_DAYLIGHT) {
		ret.name = from_wide(info.DaylightName);
		ret.bias = -int(info.Bias + info.DaylightBias);
	} else {
		ret.name = from_wide(info.StandardName);
		ret.bias = -int(info.Bias + info.StandardBias);
	}
	return ret;
}
