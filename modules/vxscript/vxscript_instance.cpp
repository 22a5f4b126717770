// The per-object state of a VXScript: property access, calls and
// notifications routed by the object model, resolved along the script's
// chain of base classes.

#include "modules/vxscript/vxscript_instance.h"

#include "modules/vxscript/vxscript_language.h"

ScriptLanguage *VXScriptInstance::get_language() {
	return VXScriptLanguage::get_singleton();
}
