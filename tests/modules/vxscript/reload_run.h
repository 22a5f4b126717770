#pragma once

// The whole road of a script: source text set on a VXScript, reload (parse,
// analyse, compile), an object given the script, and its "run" called. The
// text form for the data-driven class cases: "reload error N" with the
// script errors reported, otherwise one line per element of what run()
// returns ("type value"), then any errors reported while it ran.

#include "core/string/ustring.h"

#include <string>

class VXScriptLanguage;

// The language singleton the class tests share; made once.
VXScriptLanguage *ensure_test_language();

std::string reload_and_run(const String &p_source);
