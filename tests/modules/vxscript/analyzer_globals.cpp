#include "analyzer_globals.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_native_class.h"
#include "modules/vxscript/vxscript_utility_functions.h"

namespace {

// An engine service: one instance registered as a singleton under the
// class's own name, one under another name.
class AnalyzerCaseService : public Object {
	VXCLASS(AnalyzerCaseService, Object);

public:
	int64_t ping() const { return 7; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("ping", &AnalyzerCaseService::ping);
	}
};

// The engine's scene node class lives above this module; scripts that
// extend a node (ready-time initial values, node paths) need a class of
// that name to extend.
class Node : public Object {
	VXCLASS(Node, Object);

protected:
	static void _bind_methods() {}
};

} // namespace

void register_analyzer_case_classes() {
	ClassDB::register_class<AnalyzerCaseService>();
	if (!ClassDB::class_exists(StringName("Node"))) {
		ClassDB::register_class<Node>();
	}
	// Classes whose records are otherwise set up on first construction,
	// which the scopes do off the main thread.
	ProjectSettings::initialize_class();
	VXScriptLanguage::initialize_class();
	VXScriptNativeClass::initialize_class();
}

AnalyzerGlobals::AnalyzerGlobals() {
	if (ProjectSettings::get_singleton() == nullptr) {
		own_settings = memnew(ProjectSettings);
	}
	if (Engine::get_singleton() == nullptr) {
		own_engine = memnew(Engine);
	}
	for (const char *name : { "AnalyzerCaseService", "Telemetry" }) {
		Object *service = memnew(AnalyzerCaseService);
		services.push_back(service);
		singletons.push_back(StringName(name));
		Engine::get_singleton()->add_singleton(Engine::Singleton(StringName(name), service, StringName("AnalyzerCaseService")));
	}
	add_autoload("Hud", "res://hud.vx", true);
	add_autoload("Music", "res://music.tscn", true);
	add_autoload("Helper", "res://helper.vx", false);
	if (VXScriptLanguage::get_singleton() == nullptr) {
		own_language = memnew(VXScriptLanguage);
		own_language->init();
	}
	VXScriptLanguage::get_singleton()->add_named_global_constant("Score", 42);
	if (!VXScriptUtilityFunctions::function_exists("len")) {
		VXScriptUtilityFunctions::register_functions();
		own_utility_functions = true;
	}
}

AnalyzerGlobals::~AnalyzerGlobals() {
	if (own_utility_functions) {
		VXScriptUtilityFunctions::unregister_functions();
	}
	VXScriptLanguage::get_singleton()->remove_named_global_constant("Score");
	if (own_language != nullptr) {
		own_language->finish();
		memdelete(own_language);
	}
	for (const StringName &name : autoloads) {
		ProjectSettings::get_singleton()->remove_autoload(name);
	}
	for (const StringName &name : singletons) {
		Engine::get_singleton()->remove_singleton(name);
	}
	for (Object *service : services) {
		memdelete(service);
	}
	if (own_engine != nullptr) {
		memdelete(own_engine);
	}
	if (own_settings != nullptr) {
		memdelete(own_settings);
	}
}

void AnalyzerGlobals::add_autoload(const StringName &p_name, const String &p_path, bool p_singleton) {
	ProjectSettings::AutoloadInfo info;
	info.name = p_name;
	info.path = p_path;
	info.is_singleton = p_singleton;
	ProjectSettings::get_singleton()->add_autoload(info);
	autoloads.push_back(p_name);
}
