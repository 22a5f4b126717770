#include "modules/vxscript/register_types.h"

#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "modules/vxscript/vxscript.h"
#include "modules/vxscript/vxscript_cache.h"
#include "modules/vxscript/vxscript_function_state.h"
#include "modules/vxscript/vxscript_language.h"
#include "modules/vxscript/vxscript_native_class.h"
#include "modules/vxscript/vxscript_utility_functions.h"

static VXScriptLanguage *script_language_vx = nullptr;
static VXScriptCache *script_cache = nullptr;

VXScriptLanguage *get_vxscript_module_language() {
	return script_language_vx;
}

void register_vxscript_runtime_types() {
	if (!ClassDB::class_exists(VXScriptFunctionState::get_class_static())) {
		ClassDB::register_internal_class<VXScriptFunctionState>();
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
}

void uninitialize_vxscript_module(int p_level) {
	if (p_level != VXSCRIPT_MODULE_LEVEL_SERVERS) {
		return;
	}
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
