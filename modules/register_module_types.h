#pragma once

// Starts and stops every built-in module, in a fixed order (stopped in reverse).

void initialize_modules();
void uninitialize_modules();
