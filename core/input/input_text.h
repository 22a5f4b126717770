#pragma once

// Helpers shared by the input units.

#include "core/error/error_macros.h"
#include "core/string/ustring.h"

// Words shown to users pass through the runtime translation; while no
// translation server exists they read as written.
inline String input_translate(const char *p_text) {
	return String(p_text);
}

// A required event reference that is empty: the report names the argument
// as script callers see it.
#define INPUT_FAIL_NULL_EVENT_V(m_event, m_retval, ...)                                                         \
	if (unlikely((m_event).is_null())) {                                                                       \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Required object \"rp_event\" is null." __VA_OPT__(, ) __VA_ARGS__); \
		return m_retval;                                                                                       \
	} else                                                                                                     \
		((void)0)

#define INPUT_FAIL_NULL_EVENT(m_event, ...)                                                                     \
	if (unlikely((m_event).is_null())) {                                                                       \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Required object \"rp_event\" is null." __VA_OPT__(, ) __VA_ARGS__); \
		return;                                                                                                \
	} else                                                                                                     \
		((void)0)

// The state bit of a mouse button, 0 for a button without one (any integer
// may arrive from scripts: no shift is ever out of range).
int64_t input_mouse_button_mask(int64_t p_button);
// The key of a joypad button or axis in the state sets: device << 20 | index.
int input_joy_key(int p_device, int p_index);
