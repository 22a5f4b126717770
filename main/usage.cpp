#include "main/usage.h"

#include "core/error/error_macros.h"
#include "core/os/os.h"
#include "core/os/time.h"
#include "main/version.h"

String engine_banner(bool p_rich, int64_t p_build_unix_time) {
	String banner = p_rich ? "\033[38;5;39mVexlo Engine\033[0m v" : "Vexlo Engine v";
	banner += full_version_text();
	if (p_build_unix_time >= 0) {
		const Time::DateTime dt = Time::datetime_from_unix_time(p_build_unix_time);
		const FormatArg args[] = { FormatArg(dt.year), FormatArg(dt.month), FormatArg(dt.day), FormatArg(dt.hour), FormatArg(dt.minute), FormatArg(dt.second) };
		banner += " (" + String("%04d-%02d-%02d %02d:%02d:%02d").sprintf(args, 6) + " UTC)";
	}
	banner += p_rich ? " - \033[4m" : " - ";
	banner += VEXLO_WEBSITE;
	return banner;
}

// One option row: the option column padded to 32 characters, with its
// placeholders coloured.
static void print_option(OS *p_os, const char *p_option, const char *p_description) {
	const String column = String(p_option).rpad(32).replace("[", "\033[96m[").replace("]", "]\033[0m").replace("<", "\033[95m<").replace(">", ">\033[0m");
	p_os->print("  \033[92m%s  %s\033[0m  %s", column.utf8().get_data(), "\033[1;92mR", p_description);
}

static void print_heading(OS *p_os, const char *p_heading) {
	p_os->print("\n\033[1;93m%s:\033[0m\n", p_heading);
}

void print_usage(const char *p_execpath, int64_t p_build_unix_time) {
	OS *os = OS::get_singleton();
	ERR_FAIL_NULL(os);

	// Rich lines end with a reset so the colours stop at the line's end.
	os->print("%s\033[0m\n", engine_banner(true, p_build_unix_time).utf8().get_data());
	os->print("\033[90m%s\033[0m\n", VEXLO_LICENSE_NOTICE);
	os->print("\033[90m%s\033[0m\n", VEXLO_COPYRIGHT_NOTICE);

	print_heading(os, "Usage");
	os->print("  %s \033[96m[options] [path to \"project.vexlo\" file]\033[0m\n", p_execpath ? p_execpath : "");

	print_heading(os, "Option legend (this build = release export template)");
	os->print("  \033[1;92mR\033[0m  Available in editor builds, debug export templates and release export templates.\n");

	// Only the options this build answers so far are listed.
	print_heading(os, "General options");
	print_option(os, "-h, --help", "Display this help message.\n");
	print_option(os, "--version", "Display the version string.\n");

	os->print("\n");
}
