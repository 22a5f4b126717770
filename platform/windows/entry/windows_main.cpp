// The program entry of both programs on Windows. The chain runs: the
// processor gate (the executable's entry point), the C runtime's start-up,
// main, _main, widechar_main.

#include "core/error/error_macros.h"
#include "core/string/print_string.h"
#include "main/command_line.h"
#include "platform/windows/os_windows.h"

#include <clocale>
#include <cpuid.h>
#include <cwchar>
#include <shellapi.h>

// Read by the graphics drivers of hybrid-GPU laptops when they load the
// process: ask for the discrete GPU.
extern "C" {
__declspec(dllexport) DWORD NvOptimusEnablement = 1;
__declspec(dllexport) DWORD AmdPowerXpressRequestHighPerformance = 1;
__declspec(dllexport) void NoHotPatch() {}
}

#ifdef VEXLO_STAMPED_BUILD_TIME
// Written by the build into a source of its own, so stamping the time never
// forces this unit to recompile.
extern const int64_t vexlo_build_unix_time;
static const int64_t build_unix_time = vexlo_build_unix_time;
#else
static constexpr int64_t build_unix_time = -1;
#endif

// The C runtime's start-up of a GUI program: initialises the runtime, runs
// every static initialiser and calls main.
extern "C" int WinMainCRTStartup();

// The executable's entry point. It runs before the C runtime exists, so it
// uses only system calls and no static data: the engine is built for SSE4.2
// and may use it from the first static initialiser on.
extern "C" int vexlo_processor_gate() {
	unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
	__cpuid(1, eax, ebx, ecx, edx);
	if ((ecx & bit_SSE4_2) || IsProcessorFeaturePresent(PF_SSE4_2_INSTRUCTIONS_AVAILABLE)) {
		return WinMainCRTStartup();
	}
	MessageBoxW(nullptr, L"A CPU with SSE4.2 instruction set support is required.", L"Vexlo Engine", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
	return -1;
}

static HINSTANCE hinstance = nullptr;

// The arguments as UTF-8 copies, each with one spare terminating byte.
static char **utf8_arguments(int p_argc, wchar_t **p_wargv) {
	char **argv = new char *[p_argc];
	for (int i = 0; i < p_argc; i++) {
		const int size = WideCharToMultiByte(CP_UTF8, 0, p_wargv[i], -1, nullptr, 0, nullptr, nullptr);
		argv[i] = new char[size + 1];
		WideCharToMultiByte(CP_UTF8, 0, p_wargv[i], -1, argv[i], size, nullptr, nullptr);
		argv[i][size] = '\0';
	}
	return argv;
}

static void free_arguments(int p_argc, char **p_argv) {
	for (int i = 0; i < p_argc; i++) {
		delete[] p_argv[i];
	}
	delete[] p_argv;
}

int widechar_main(int argc, wchar_t **wargv) {
	// An unresponsive window of ours is never replaced by a ghost window.
	DisableProcessWindowsGhosting();

	OS_Windows os(nullptr);
	setlocale(LC_CTYPE, "");

	char **argv = utf8_arguments(argc, wargv);

	// Reports and prints now reach the OS loggers.
	set_output_ready(true);
	os.initialize();

	int exit_code = 0;
	if (!handle_help_and_version(argc, argv, build_unix_time)) {
		os.run();
		exit_code = os.get_exit_code();
	}
	os.finalize_core();
	set_output_ready(false);

	free_arguments(argc, argv);
	return exit_code;
}

int _main() {
	// The runtime's narrow arguments went through the ANSI code page and may
	// have lost characters: the command line is split again from UTF-16.
	int argc = 0;
	wchar_t **wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
	if (wargv == nullptr) {
		wprintf(L"CommandLineToArgvW failed\n");
		return 0;
	}
	const int result = widechar_main(argc, wargv);
	LocalFree(wargv);
	return result;
}

int main(int argc, char **argv) {
	return _main();
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd) {
	hinstance = hInstance;
	return _main();
}
