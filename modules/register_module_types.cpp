#include "modules/register_module_types.h"

#include "modules/vxscript/register_types.h"

// Every module sees every level in order; each acts at the levels it needs.
void initialize_modules() {
	for (int level = 0; level < VXSCRIPT_MODULE_LEVEL_MAX; level++) {
		initialize_vxscript_module(level);
	}
}

void uninitialize_modules() {
	for (int level = VXSCRIPT_MODULE_LEVEL_MAX - 1; level >= 0; level--) {
		uninitialize_vxscript_module(level);
	}
}
