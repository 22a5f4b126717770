#pragma once

// Compiles a script source and runs its "run" function on an instance,
// giving a text form for the data-driven compiler cases: "compile error
// LINE: message" when compilation fails, otherwise one line per element of
// the value run() returns ("type value"), then any errors reported while it
// ran ("runtime error: message").

#include "core/string/ustring.h"

#include <string>

std::string compile_and_run(const String &p_source);
