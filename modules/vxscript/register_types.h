#pragma once

// The script language module. It acts at the servers level only: there it
// creates and registers the language (and, as they join, the script class,
// the script-file loader and saver, the script cache and the language's
// utility functions), and tears them down again in reverse.

// The initialisation levels of the engine's module registry.
enum VXScriptModuleLevel {
	VXSCRIPT_MODULE_LEVEL_CORE = 0,
	VXSCRIPT_MODULE_LEVEL_SERVERS = 1,
	VXSCRIPT_MODULE_LEVEL_SCENE = 2,
	VXSCRIPT_MODULE_LEVEL_EDITOR = 3,
	VXSCRIPT_MODULE_LEVEL_MAX,
};

class VXScriptLanguage;

void initialize_vxscript_module(int p_level);
void uninitialize_vxscript_module(int p_level);

// The language this module created, or null outside its lifetime.
VXScriptLanguage *get_vxscript_module_language();

// The classes the module creates at run time (the suspended-call state, the
// script class, the script-file loader and saver); idempotent. Called by the
// servers level, and by tests without a language.
void register_vxscript_runtime_types();

// The loader and saver of script files (".vx" text, ".vxc" binary tokens),
// at the back of the engine's lists; idempotent. Part of the servers level.
void register_vxscript_resource_formats();
void unregister_vxscript_resource_formats();
