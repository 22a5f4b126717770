#pragma once

// The command-line answers every program gives before the engine starts.

#include "core/typedefs.h"

// "--version" prints the version and ends the parsing; "-h", "--help" and
// "/?" print the help text at the end. Arguments after "--" or "++" belong to
// the game. Returns true when the program should stop with success.
bool handle_help_and_version(int p_argc, char **p_argv, int64_t p_build_unix_time);
