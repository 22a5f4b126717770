#pragma once

// The banner and help text of the command line.

#include "core/string/ustring.h"

// The one-line engine banner. p_build_unix_time is the build's timestamp, or a
// negative value for a build without one (the time part is then left out).
String engine_banner(bool p_rich, int64_t p_build_unix_time);

// Prints the help text through the OS object.
void print_usage(const char *p_execpath, int64_t p_build_unix_time);
