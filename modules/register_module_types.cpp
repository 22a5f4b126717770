#include "modules/register_module_types.h"

#include "modules/vxscript/register_types.h"

void initialize_modules() {
	initialize_vxscript_module();
}

void uninitialize_modules() {
	uninitialize_vxscript_module();
}
