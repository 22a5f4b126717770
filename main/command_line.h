#pragma once

// The command-line answers every program gives before the engine starts,
// shared by the entry points of all platforms.

#include "core/typedefs.h"

// "--version" prints the version and ends the parsing; "-h", "--help" and
// "/?" print the help text once the parsing is over. Arguments after "--" or
// "++" belong to the game and are not looked at. p_build_unix_time is the
// program's build timestamp (negative when it has none), shown in the help.
// Returns true when the program should stop with success.
bool handle_help_and_version(int p_argc, char **p_argv, int64_t p_build_unix_time);
