#pragma once

// What a started engine offers scripts besides classes: project settings
// with autoloads, engine singletons, and the language's table of globals.
// A scope sets them up for one test and takes down what it made.

#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/local_vector.h"

class Engine;
class Object;
class ProjectSettings;
class VXScriptLanguage;

// Registers the engine class whose instances serve as singletons; call from
// the thread that binds classes, once.
void register_analyzer_case_classes();

class AnalyzerGlobals {
	ProjectSettings *own_settings = nullptr;
	Engine *own_engine = nullptr;
	VXScriptLanguage *own_language = nullptr;
	bool own_utility_functions = false;
	LocalVector<Object *> services;
	LocalVector<StringName> singletons;
	LocalVector<StringName> autoloads;

public:
	// The data-driven cases see: autoload singletons "Hud" (a script that
	// cannot be loaded) and "Music" (a scene), the plain autoload "Helper",
	// the engine singletons "AnalyzerCaseService" (named like its class) and
	// "Telemetry", and the language global "Score" = 42.
	AnalyzerGlobals();
	~AnalyzerGlobals();

	void add_autoload(const StringName &p_name, const String &p_path, bool p_singleton);
};
