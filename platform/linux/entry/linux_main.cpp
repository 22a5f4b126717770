// The program entry of both programs on Linux: processor check, the platform
// OS object, then the command line.

#include "core/error/error_macros.h"
#include "core/string/print_string.h"
#include "main/usage.h"
#include "main/version.h"
#include "platform/linux/os_linux.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
// Runs before every other static initialiser: the engine is built for
// SSE4.2 and may use it from its first instruction.
__attribute__((constructor(101))) static void check_processor() {
	__builtin_cpu_init();
	if (!__builtin_cpu_supports("sse4.2")) {
		fputs("A CPU with SSE4.2 instruction set support is required.\n", stderr);
		_exit(-1);
	}
}
#endif

#ifdef VEXLO_STAMPED_BUILD_TIME
// Written by the build into a source of its own, so stamping the time never
// forces this unit to recompile.
extern const int64_t vexlo_build_unix_time;
static const int64_t build_unix_time = vexlo_build_unix_time;
#else
static constexpr int64_t build_unix_time = -1;
#endif

// The early command-line answers: "--version" prints the version and ends
// the parsing; "-h", "--help" and "/?" print the help text at the end.
// Returns true when the program should stop with success.
static bool handle_help_and_version(int p_argc, char **p_argv) {
	bool show_help = false;
	bool stop = false;
	for (int i = 1; i < p_argc && !stop; i++) {
		const char *arg = p_argv[i];
		if (strcmp(arg, "--") == 0 || strcmp(arg, "++") == 0) {
			break; // User arguments follow.
		}
		if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0 || strcmp(arg, "/?") == 0) {
			show_help = true;
		} else if (strcmp(arg, "--version") == 0) {
			print_line(full_version_text());
			stop = true;
		}
	}
	if (show_help) {
		print_usage(p_argv[0], build_unix_time);
	}
	return show_help || stop;
}

int main(int argc, char **argv) {
	// Every static of every unit has been built by the C runtime at this point.
	OS_Linux os;
	setlocale(LC_CTYPE, "");
	// Reports and prints now reach the OS loggers.
	output_ready = true;

	os.initialize();
	int exit_code = 0;
	if (!handle_help_and_version(argc, argv)) {
		exit_code = os.get_exit_code();
	}
	os.finalize_core();

	output_ready = false;
	return exit_code;
}
