// The program entry of both programs on Linux: processor check, the platform
// OS object, then the command line.

#include "core/error/error_macros.h"
#include "core/string/print_string.h"
#include "main/command_line.h"
#include "platform/linux/os_linux.h"

#include <clocale>
#include <cstdio>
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

int main(int argc, char **argv) {
	// Every static of every unit has been built by the C runtime at this point.
	OS_Linux os;
	setlocale(LC_CTYPE, "");
	// Reports and prints now reach the OS loggers.
	set_output_ready(true);

	os.initialize();
	int exit_code = 0;
	if (!handle_help_and_version(argc, argv, build_unix_time)) {
		exit_code = os.get_exit_code();
	}
	os.finalize_core();

	set_output_ready(false);
	return exit_code;
}
