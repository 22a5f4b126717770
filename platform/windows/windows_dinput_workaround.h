#pragma once

// DirectInput asks every HID device for its product string while it lists
// game controllers, and some non-game devices hang or stall on that request.
// The work-around redirects DirectInput's HidD_GetProductString so that only
// joysticks, game pads and multi-axis controllers are really asked.

#include <windows.h>

// Patches the import tables of "dinput8.dll" once per process. A missing
// module or import leaves everything unchanged.
void install_dinput_workaround();

// The replacements, callable directly for their own sake.
FARPROC WINAPI dinput_replacement_get_proc_address(HMODULE p_module, LPCSTR p_name);
BOOLEAN WINAPI dinput_replacement_hidd_get_product_string(HANDLE p_device, PVOID r_buffer, ULONG p_buffer_length);
