#include "modules/vxscript/register_types.h"

void initialize_vxscript_module() {
}

void uninitialize_vxscript_module() {
}
