#include "modules/vxscript/register_types.h"

#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_function_state.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_native_class.h"
#include "modules/vxscript/vxscript_resource_format.h"
#include "modules/vxscript/vxscript_utility_functions.h"

static VXScriptLanguage *script_language_vx = nullptr;
static VXScriptCache *script_cache = nullptr;
static Ref<ResourceFormatLoaderVXScript> resource_loader_vx;
static Ref<ResourceFormatSaverVXScript> resource_saver_vx;

VXScriptLanguage *get_vxscript_module_language() {
	return script_language_vx;
}

void register_vxscript_runtime_types() {
	if (!ClassDB::class_exists(VXScriptFunctionState::get_class_static())) {
		ClassDB::register_internal_class<VXScriptFunctionState>();
	}
	if (!ClassDB::class_exists(ResourceFormatLoaderVXScript::get_class_static())) {
		ClassDB::register_internal_class<ResourceFormatLoaderVXScript>();
	}
	if (!ClassDB::class_exists(ResourceFormatSaverVXScript::get_class_static())) {
		ClassDB::register_internal_class<ResourceFormatSaverVXScript>();
	}
	if (!ClassDB::class_exists(VXScript::get_class_static())) {
		ClassDB::register_class<VXScript>();
	}
}

void initialize_vxscript_module(int p_level) {
	if (p_level != VXSCRIPT_MODULE_LEVEL_SERVERS) {
		return;
	}
	VXScriptLanguage::initialize_class();
	VXScriptNativeClass::initialize_class();
	register_vxscript_runtime_types();
	ClassDB::register_internal_class<VXScriptParserRef>();

	script_language_vx = memnew(VXScriptLanguage);
	ScriptServer::register_language(script_language_vx);
	VXScriptUtilityFunctions::register_functions();
	script_cache = memnew(VXScriptCache);

	register_vxscript_resource_formats();
}

void register_vxscript_resource_formats() {
	register_vxscript_runtime_types();
	if (resource_loader_vx.is_null()) {
		resource_loader_vx.instantiate();
		ResourceLoader::add_resource_format_loader(resource_loader_vx);
	}
	if (resource_saver_vx.is_null()) {
		resource_saver_vx.instantiate();
		ResourceSaver::add_resource_format_saver(resource_saver_vx);
	}
}

void unregister_vxscript_resource_formats() {
	if (resource_loader_vx.is_valid()) {
		ResourceLoader::remove_resource_format_loader(resource_loader_vx);
		resource_loader_vx.unref();
	}
	if (resource_saver_vx.is_valid()) {
		ResourceSaver::remove_resource_format_saver(resource_saver_vx);
		resource_saver_vx.unref();
	}
}

void uninitialize_vxscript_module(int p_level) {
	if (p_level != VXSCRIPT_MODULE_LEVEL_SERVERS) {
		return;
	}
	unregister_vxscript_resource_formats();
	if (script_cache != nullptr) {
		memdelete(script_cache);
		script_cache = nullptr;
	}
	VXScriptUtilityFunctions::unregister_functions();
	if (script_language_vx) {
		// A language that never got registered answers ERR_DOES_NOT_EXIST;
		// the rest of the tear-down runs regardless.
		ScriptServer::unregister_language(script_language_vx);
		memdelete(script_language_vx);
		script_language_vx = nullptr;
	}
}
