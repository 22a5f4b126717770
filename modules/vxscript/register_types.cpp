#include "modules/vxscript/register_types.h"

#include "core/object/class_db.h"
#include "modules/vxscript/vxscript_cache.h"

static VXScriptCache *script_cache = nullptr;

void initialize_vxscript_module() {
	ClassDB::register_internal_class<VXScriptParserRef>();
	script_cache = memnew(VXScriptCache);
}

void uninitialize_vxscript_module() {
	if (script_cache != nullptr) {
		memdelete(script_cache);
		script_cache = nullptr;
	}
}
