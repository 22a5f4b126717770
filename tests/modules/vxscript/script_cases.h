#pragma once

// Data-driven script cases: every "<name>.vx" file of a folder under
// tests/modules/vxscript/scripts/ is run through a dump function and compared
// with its sibling "<name>.<suffix>" file. A new case is a new pair of files.
//
// With VXSCRIPT_UPDATE_EXPECTED=1 in the environment, missing or differing
// expected files are (re)written instead of compared; review the diff.

#include "core/string/ustring.h"

#include <functional>
#include <string>

// The tree of tests/modules/vxscript/scripts/ (relative to the source root).
std::string vxscript_case_dir(const char *p_folder);

// Reads a file as UTF-8 bytes (no decoding).
std::string read_case_file(const std::string &p_path);
String utf8_to_string(const std::string &p_bytes);
std::string string_to_utf8(const String &p_text);

// Runs p_dump on every .vx of the folder and compares with .<suffix>.
void run_script_cases(const char *p_folder, const char *p_suffix, const std::function<std::string(const String &p_source)> &p_dump);
