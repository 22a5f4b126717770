#include "main/command_line.h"

#include "core/string/print_string.h"
#include "main/usage.h"
#include "main/version.h"

#include <cstring>

bool handle_help_and_version(int p_argc, char **p_argv, int64_t p_build_unix_time) {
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
		print_usage(p_argv[0], p_build_unix_time);
	}
	return show_help || stop;
}
