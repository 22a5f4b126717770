#pragma once

// The script language module. Its resource loader and saver join the resource
// lists here once those lists exist.

void initialize_vxscript_module();
void uninitialize_vxscript_module();
