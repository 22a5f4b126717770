#pragma once

// The whole road of a script: source text set on a VXScript, reload (parse,
// analyse, compile), an object given the script, and its "run" called. The
// text form for the data-driven class cases: "reload error N" with the
// script errors reported, otherwise one line per element of what run()
// returns ("type value"), then any errors reported while it ran.

#include "core/string/ustring.h"

#include <string>

class VXScriptLanguage;

// Makes the language singleton for the length of a test when none exists,
// and deletes the one it made when it goes.
class TestLanguageScope {
	VXScriptLanguage *made = nullptr;

public:
	TestLanguageScope();
	~TestLanguageScope();
	TestLanguageScope(const TestLanguageScope &) = delete;
	TestLanguageScope &operator=(const TestLanguageScope &) = delete;
};

std::string reload_and_run(const String &p_source);

// The same, with the script taking a "res://" path first, so that code which
// loads the script back by path (instance dictionaries) finds it in the cache.
std::string reload_and_run_at_path(const String &p_source, const String &p_path);

// Writes a script file into a test's folder and gives its path.
String write_script_file(const String &p_folder, const String &p_name, const String &p_text);
