#include "core/core_constants.h"

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/os/input_enums.h"
#include "core/os/keyboard.h"
#include "core/templates/vector.h"

struct CoreConstant {
	StringName enum_name;
	const char *name = nullptr;
	int64_t value = 0;
};

static Vector<CoreConstant> _global_constants;
static HashMap<StringName, int> _global_constants_map;
static HashMap<StringName, Vector<CoreConstant>> _global_enums;

// One row of the registration table: the enumeration's qualified C++ type
// name (null for the plain integer limits), the constant's name and value.
struct CoreConstantRow {
	const char *qualified_enum;
	const char *name;
	int64_t value;
};

// The registration order is binding: it gives each constant its global index.
static const CoreConstantRow core_constant_rows[] = {
	// Side
	{ "Side", "SIDE_LEFT", 0 },
	{ "Side", "SIDE_TOP", 1 },
	{ "Side", "SIDE_RIGHT", 2 },
	{ "Side", "SIDE_BOTTOM", 3 },
	// Corner
	{ "Corner", "CORNER_TOP_LEFT", 0 },
	{ "Corner", "CORNER_TOP_RIGHT", 1 },
	{ "Corner", "CORNER_BOTTOM_RIGHT", 2 },
	{ "Corner", "CORNER_BOTTOM_LEFT", 3 },
	// Orientation
	{ "Orientation", "VERTICAL", 1 },
	{ "Orientation", "HORIZONTAL", 0 },
	// ClockDirection
	{ "ClockDirection", "CLOCKWISE", 0 },
	{ "ClockDirection", "COUNTERCLOCKWISE", 1 },
	// HorizontalAlignment
	{ "HorizontalAlignment", "HORIZONTAL_ALIGNMENT_LEFT", 0 },
	{ "HorizontalAlignment", "HORIZONTAL_ALIGNMENT_CENTER", 1 },
	{ "HorizontalAlignment", "HORIZONTAL_ALIGNMENT_RIGHT", 2 },
	{ "HorizontalAlignment", "HORIZONTAL_ALIGNMENT_FILL", 3 },
	// VerticalAlignment
	{ "VerticalAlignment", "VERTICAL_ALIGNMENT_TOP", 0 },
	{ "VerticalAlignment", "VERTICAL_ALIGNMENT_CENTER", 1 },
	{ "VerticalAlignment", "VERTICAL_ALIGNMENT_BOTTOM", 2 },
	{ "VerticalAlignment", "VERTICAL_ALIGNMENT_FILL", 3 },
	// InlineAlignment
	{ "InlineAlignment", "INLINE_ALIGNMENT_TOP_TO", 0 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_CENTER_TO", 1 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_BASELINE_TO", 3 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_BOTTOM_TO", 2 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_TO_TOP", 0 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_TO_CENTER", 4 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_TO_BASELINE", 8 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_TO_BOTTOM", 12 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_TOP", 0 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_CENTER", 5 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_BOTTOM", 14 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_IMAGE_MASK", 3 },
	{ "InlineAlignment", "INLINE_ALIGNMENT_TEXT_MASK", 12 },
	// EulerOrder
	{ "EulerOrder", "EULER_ORDER_XYZ", 0 },
	{ "EulerOrder", "EULER_ORDER_XZY", 1 },
	{ "EulerOrder", "EULER_ORDER_YXZ", 2 },
	{ "EulerOrder", "EULER_ORDER_YZX", 3 },
	{ "EulerOrder", "EULER_ORDER_ZXY", 4 },
	{ "EulerOrder", "EULER_ORDER_ZYX", 5 },
	// Key
	{ "Key", "KEY_NONE", KEY_NONE },
	{ "Key", "KEY_SPECIAL", KEY_SPECIAL },
	{ "Key", "KEY_ESCAPE", KEY_ESCAPE },
	{ "Key", "KEY_TAB", KEY_TAB },
	{ "Key", "KEY_BACKTAB", KEY_BACKTAB },
	{ "Key", "KEY_BACKSPACE", KEY_BACKSPACE },
	{ "Key", "KEY_ENTER", KEY_ENTER },
	{ "Key", "KEY_KP_ENTER", KEY_KP_ENTER },
	{ "Key", "KEY_INSERT", KEY_INSERT },
	{ "Key", "KEY_DELETE", KEY_DELETE },
	{ "Key", "KEY_PAUSE", KEY_PAUSE },
	{ "Key", "KEY_PRINT", KEY_PRINT },
	{ "Key", "KEY_SYSREQ", KEY_SYSREQ },
	{ "Key", "KEY_CLEAR", KEY_CLEAR },
	{ "Key", "KEY_HOME", KEY_HOME },
	{ "Key", "KEY_END", KEY_END },
	{ "Key", "KEY_LEFT", KEY_LEFT },
	{ "Key", "KEY_UP", KEY_UP },
	{ "Key", "KEY_RIGHT", KEY_RIGHT },
	{ "Key", "KEY_DOWN", KEY_DOWN },
	{ "Key", "KEY_PAGEUP", KEY_PAGEUP },
	{ "Key", "KEY_PAGEDOWN", KEY_PAGEDOWN },
	{ "Key", "KEY_SHIFT", KEY_SHIFT },
	{ "Key", "KEY_CTRL", KEY_CTRL },
	{ "Key", "KEY_META", KEY_META },
	{ "Key", "KEY_ALT", KEY_ALT },
	{ "Key", "KEY_CAPSLOCK", KEY_CAPSLOCK },
	{ "Key", "KEY_NUMLOCK", KEY_NUMLOCK },
	{ "Key", "KEY_SCROLLLOCK", KEY_SCROLLLOCK },
	{ "Key", "KEY_F1", KEY_F1 },
	{ "Key", "KEY_F2", KEY_F2 },
	{ "Key", "KEY_F3", KEY_F3 },
	{ "Key", "KEY_F4", KEY_F4 },
	{ "Key", "KEY_F5", KEY_F5 },
	{ "Key", "KEY_F6", KEY_F6 },
	{ "Key", "KEY_F7", KEY_F7 },
	{ "Key", "KEY_F8", KEY_F8 },
	{ "Key", "KEY_F9", KEY_F9 },
	{ "Key", "KEY_F10", KEY_F10 },
	{ "Key", "KEY_F11", KEY_F11 },
	{ "Key", "KEY_F12", KEY_F12 },
	{ "Key", "KEY_F13", KEY_F13 },
	{ "Key", "KEY_F14", KEY_F14 },
	{ "Key", "KEY_F15", KEY_F15 },
	{ "Key", "KEY_F16", KEY_F16 },
	{ "Key", "KEY_F17", KEY_F17 },
	{ "Key", "KEY_F18", KEY_F18 },
	{ "Key", "KEY_F19", KEY_F19 },
	{ "Key", "KEY_F20", KEY_F20 },
	{ "Key", "KEY_F21", KEY_F21 },
	{ "Key", "KEY_F22", KEY_F22 },
	{ "Key", "KEY_F23", KEY_F23 },
	{ "Key", "KEY_F24", KEY_F24 },
	{ "Key", "KEY_F25", KEY_F25 },
	{ "Key", "KEY_F26", KEY_F26 },
	{ "Key", "KEY_F27", KEY_F27 },
	{ "Key", "KEY_F28", KEY_F28 },
	{ "Key", "KEY_F29", KEY_F29 },
	{ "Key", "KEY_F30", KEY_F30 },
	{ "Key", "KEY_F31", KEY_F31 },
	{ "Key", "KEY_F32", KEY_F32 },
	{ "Key", "KEY_F33", KEY_F33 },
	{ "Key", "KEY_F34", KEY_F34 },
	{ "Key", "KEY_F35", KEY_F35 },
	{ "Key", "KEY_KP_MULTIPLY", KEY_KP_MULTIPLY },
	{ "Key", "KEY_KP_DIVIDE", KEY_KP_DIVIDE },
	{ "Key", "KEY_KP_SUBTRACT", KEY_KP_SUBTRACT },
	{ "Key", "KEY_KP_PERIOD", KEY_KP_PERIOD },
	{ "Key", "KEY_KP_ADD", KEY_KP_ADD },
	{ "Key", "KEY_KP_0", KEY_KP_0 },
	{ "Key", "KEY_KP_1", KEY_KP_1 },
	{ "Key", "KEY_KP_2", KEY_KP_2 },
	{ "Key", "KEY_KP_3", KEY_KP_3 },
	{ "Key", "KEY_KP_4", KEY_KP_4 },
	{ "Key", "KEY_KP_5", KEY_KP_5 },
	{ "Key", "KEY_KP_6", KEY_KP_6 },
	{ "Key", "KEY_KP_7", KEY_KP_7 },
	{ "Key", "KEY_KP_8", KEY_KP_8 },
	{ "Key", "KEY_KP_9", KEY_KP_9 },
	{ "Key", "KEY_MENU", KEY_MENU },
	{ "Key", "KEY_HYPER", KEY_HYPER },
	{ "Key", "KEY_HELP", KEY_HELP },
	{ "Key", "KEY_BACK", KEY_BACK },
	{ "Key", "KEY_FORWARD", KEY_FORWARD },
	{ "Key", "KEY_STOP", KEY_STOP },
	{ "Key", "KEY_REFRESH", KEY_REFRESH },
	{ "Key", "KEY_VOLUMEDOWN", KEY_VOLUMEDOWN },
	{ "Key", "KEY_VOLUMEMUTE", KEY_VOLUMEMUTE },
	{ "Key", "KEY_VOLUMEUP", KEY_VOLUMEUP },
	{ "Key", "KEY_MEDIAPLAY", KEY_MEDIAPLAY },
	{ "Key", "KEY_MEDIASTOP", KEY_MEDIASTOP },
	{ "Key", "KEY_MEDIAPREVIOUS", KEY_MEDIAPREVIOUS },
	{ "Key", "KEY_MEDIANEXT", KEY_MEDIANEXT },
	{ "Key", "KEY_MEDIARECORD", KEY_MEDIARECORD },
	{ "Key", "KEY_HOMEPAGE", KEY_HOMEPAGE },
	{ "Key", "KEY_FAVORITES", KEY_FAVORITES },
	{ "Key", "KEY_SEARCH", KEY_SEARCH },
	{ "Key", "KEY_STANDBY", KEY_STANDBY },
	{ "Key", "KEY_OPENURL", KEY_OPENURL },
	{ "Key", "KEY_LAUNCHMAIL", KEY_LAUNCHMAIL },
	{ "Key", "KEY_LAUNCHMEDIA", KEY_LAUNCHMEDIA },
	{ "Key", "KEY_LAUNCH0", KEY_LAUNCH0 },
	{ "Key", "KEY_LAUNCH1", KEY_LAUNCH1 },
	{ "Key", "KEY_LAUNCH2", KEY_LAUNCH2 },
	{ "Key", "KEY_LAUNCH3", KEY_LAUNCH3 },
	{ "Key", "KEY_LAUNCH4", KEY_LAUNCH4 },
	{ "Key", "KEY_LAUNCH5", KEY_LAUNCH5 },
	{ "Key", "KEY_LAUNCH6", KEY_LAUNCH6 },
	{ "Key", "KEY_LAUNCH7", KEY_LAUNCH7 },
	{ "Key", "KEY_LAUNCH8", KEY_LAUNCH8 },
	{ "Key", "KEY_LAUNCH9", KEY_LAUNCH9 },
	{ "Key", "KEY_LAUNCHA", KEY_LAUNCHA },
	{ "Key", "KEY_LAUNCHB", KEY_LAUNCHB },
	{ "Key", "KEY_LAUNCHC", KEY_LAUNCHC },
	{ "Key", "KEY_LAUNCHD", KEY_LAUNCHD },
	{ "Key", "KEY_LAUNCHE", KEY_LAUNCHE },
	{ "Key", "KEY_LAUNCHF", KEY_LAUNCHF },
	{ "Key", "KEY_GLOBE", KEY_GLOBE },
	{ "Key", "KEY_KEYBOARD", KEY_KEYBOARD },
	{ "Key", "KEY_JIS_EISU", KEY_JIS_EISU },
	{ "Key", "KEY_JIS_KANA", KEY_JIS_KANA },
	{ "Key", "KEY_UNKNOWN", KEY_UNKNOWN },
	{ "Key", "KEY_SPACE", KEY_SPACE },
	{ "Key", "KEY_EXCLAM", KEY_EXCLAM },
	{ "Key", "KEY_QUOTEDBL", KEY_QUOTEDBL },
	{ "Key", "KEY_NUMBERSIGN", KEY_NUMBERSIGN },
	{ "Key", "KEY_DOLLAR", KEY_DOLLAR },
	{ "Key", "KEY_PERCENT", KEY_PERCENT },
	{ "Key", "KEY_AMPERSAND", KEY_AMPERSAND },
	{ "Key", "KEY_APOSTROPHE", KEY_APOSTROPHE },
	{ "Key", "KEY_PARENLEFT", KEY_PARENLEFT },
	{ "Key", "KEY_PARENRIGHT", KEY_PARENRIGHT },
	{ "Key", "KEY_ASTERISK", KEY_ASTERISK },
	{ "Key", "KEY_PLUS", KEY_PLUS },
	{ "Key", "KEY_COMMA", KEY_COMMA },
	{ "Key", "KEY_MINUS", KEY_MINUS },
	{ "Key", "KEY_PERIOD", KEY_PERIOD },
	{ "Key", "KEY_SLASH", KEY_SLASH },
	{ "Key", "KEY_0", KEY_0 },
	{ "Key", "KEY_1", KEY_1 },
	{ "Key", "KEY_2", KEY_2 },
	{ "Key", "KEY_3", KEY_3 },
	{ "Key", "KEY_4", KEY_4 },
	{ "Key", "KEY_5", KEY_5 },
	{ "Key", "KEY_6", KEY_6 },
	{ "Key", "KEY_7", KEY_7 },
	{ "Key", "KEY_8", KEY_8 },
	{ "Key", "KEY_9", KEY_9 },
	{ "Key", "KEY_COLON", KEY_COLON },
	{ "Key", "KEY_SEMICOLON", KEY_SEMICOLON },
	{ "Key", "KEY_LESS", KEY_LESS },
	{ "Key", "KEY_EQUAL", KEY_EQUAL },
	{ "Key", "KEY_GREATER", KEY_GREATER },
	{ "Key", "KEY_QUESTION", KEY_QUESTION },
	{ "Key", "KEY_AT", KEY_AT },
	{ "Key", "KEY_A", KEY_A },
	{ "Key", "KEY_B", KEY_B },
	{ "Key", "KEY_C", KEY_C },
	{ "Key", "KEY_D", KEY_D },
	{ "Key", "KEY_E", KEY_E },
	{ "Key", "KEY_F", KEY_F },
	{ "Key", "KEY_G", KEY_G },
	{ "Key", "KEY_H", KEY_H },
	{ "Key", "KEY_I", KEY_I },
	{ "Key", "KEY_J", KEY_J },
	{ "Key", "KEY_K", KEY_K },
	{ "Key", "KEY_L", KEY_L },
	{ "Key", "KEY_M", KEY_M },
	{ "Key", "KEY_N", KEY_N },
	{ "Key", "KEY_O", KEY_O },
	{ "Key", "KEY_P", KEY_P },
	{ "Key", "KEY_Q", KEY_Q },
	{ "Key", "KEY_R", KEY_R },
	{ "Key", "KEY_S", KEY_S },
	{ "Key", "KEY_T", KEY_T },
	{ "Key", "KEY_U", KEY_U },
	{ "Key", "KEY_V", KEY_V },
	{ "Key", "KEY_W", KEY_W },
	{ "Key", "KEY_X", KEY_X },
	{ "Key", "KEY_Y", KEY_Y },
	{ "Key", "KEY_Z", KEY_Z },
	{ "Key", "KEY_BRACKETLEFT", KEY_BRACKETLEFT },
	{ "Key", "KEY_BACKSLASH", KEY_BACKSLASH },
	{ "Key", "KEY_BRACKETRIGHT", KEY_BRACKETRIGHT },
	{ "Key", "KEY_ASCIICIRCUM", KEY_ASCIICIRCUM },
	{ "Key", "KEY_UNDERSCORE", KEY_UNDERSCORE },
	{ "Key", "KEY_QUOTELEFT", KEY_QUOTELEFT },
	{ "Key", "KEY_BRACELEFT", KEY_BRACELEFT },
	{ "Key", "KEY_BAR", KEY_BAR },
	{ "Key", "KEY_BRACERIGHT", KEY_BRACERIGHT },
	{ "Key", "KEY_ASCIITILDE", KEY_ASCIITILDE },
	{ "Key", "KEY_YEN", KEY_YEN },
	{ "Key", "KEY_SECTION", KEY_SECTION },
	// KeyModifierMask
	{ "KeyModifierMask", "KEY_CODE_MASK", KEY_CODE_MASK },
	{ "KeyModifierMask", "KEY_MODIFIER_MASK", KEY_MODIFIER_MASK },
	{ "KeyModifierMask", "KEY_MASK_CMD_OR_CTRL", KEY_MASK_CMD_OR_CTRL },
	{ "KeyModifierMask", "KEY_MASK_SHIFT", KEY_MASK_SHIFT },
	{ "KeyModifierMask", "KEY_MASK_ALT", KEY_MASK_ALT },
	{ "KeyModifierMask", "KEY_MASK_META", KEY_MASK_META },
	{ "KeyModifierMask", "KEY_MASK_CTRL", KEY_MASK_CTRL },
	{ "KeyModifierMask", "KEY_MASK_KPAD", KEY_MASK_KPAD },
	{ "KeyModifierMask", "KEY_MASK_GROUP_SWITCH", KEY_MASK_GROUP_SWITCH },
	// KeyLocation
	{ "KeyLocation", "KEY_LOCATION_UNSPECIFIED", KEY_LOCATION_UNSPECIFIED },
	{ "KeyLocation", "KEY_LOCATION_LEFT", KEY_LOCATION_LEFT },
	{ "KeyLocation", "KEY_LOCATION_RIGHT", KEY_LOCATION_RIGHT },
	// MouseButton
	{ "MouseButton", "MOUSE_BUTTON_NONE", MOUSE_BUTTON_NONE },
	{ "MouseButton", "MOUSE_BUTTON_LEFT", MOUSE_BUTTON_LEFT },
	{ "MouseButton", "MOUSE_BUTTON_RIGHT", MOUSE_BUTTON_RIGHT },
	{ "MouseButton", "MOUSE_BUTTON_MIDDLE", MOUSE_BUTTON_MIDDLE },
	{ "MouseButton", "MOUSE_BUTTON_WHEEL_UP", MOUSE_BUTTON_WHEEL_UP },
	{ "MouseButton", "MOUSE_BUTTON_WHEEL_DOWN", MOUSE_BUTTON_WHEEL_DOWN },
	{ "MouseButton", "MOUSE_BUTTON_WHEEL_LEFT", MOUSE_BUTTON_WHEEL_LEFT },
	{ "MouseButton", "MOUSE_BUTTON_WHEEL_RIGHT", MOUSE_BUTTON_WHEEL_RIGHT },
	{ "MouseButton", "MOUSE_BUTTON_XBUTTON1", MOUSE_BUTTON_XBUTTON1 },
	{ "MouseButton", "MOUSE_BUTTON_XBUTTON2", MOUSE_BUTTON_XBUTTON2 },
	// MouseButtonMask
	{ "MouseButtonMask", "MOUSE_BUTTON_MASK_LEFT", MOUSE_BUTTON_MASK_LEFT },
	{ "MouseButtonMask", "MOUSE_BUTTON_MASK_RIGHT", MOUSE_BUTTON_MASK_RIGHT },
	{ "MouseButtonMask", "MOUSE_BUTTON_MASK_MIDDLE", MOUSE_BUTTON_MASK_MIDDLE },
	{ "MouseButtonMask", "MOUSE_BUTTON_MASK_MB_XBUTTON1", MOUSE_BUTTON_MASK_MB_XBUTTON1 },
	{ "MouseButtonMask", "MOUSE_BUTTON_MASK_MB_XBUTTON2", MOUSE_BUTTON_MASK_MB_XBUTTON2 },
	// JoyButton
	{ "JoyButton", "JOY_BUTTON_INVALID", JOY_BUTTON_INVALID },
	{ "JoyButton", "JOY_BUTTON_A", JOY_BUTTON_A },
	{ "JoyButton", "JOY_BUTTON_B", JOY_BUTTON_B },
	{ "JoyButton", "JOY_BUTTON_X", JOY_BUTTON_X },
	{ "JoyButton", "JOY_BUTTON_Y", JOY_BUTTON_Y },
	{ "JoyButton", "JOY_BUTTON_BACK", JOY_BUTTON_BACK },
	{ "JoyButton", "JOY_BUTTON_GUIDE", JOY_BUTTON_GUIDE },
	{ "JoyButton", "JOY_BUTTON_START", JOY_BUTTON_START },
	{ "JoyButton", "JOY_BUTTON_LEFT_STICK", JOY_BUTTON_LEFT_STICK },
	{ "JoyButton", "JOY_BUTTON_RIGHT_STICK", JOY_BUTTON_RIGHT_STICK },
	{ "JoyButton", "JOY_BUTTON_LEFT_SHOULDER", JOY_BUTTON_LEFT_SHOULDER },
	{ "JoyButton", "JOY_BUTTON_RIGHT_SHOULDER", JOY_BUTTON_RIGHT_SHOULDER },
	{ "JoyButton", "JOY_BUTTON_DPAD_UP", JOY_BUTTON_DPAD_UP },
	{ "JoyButton", "JOY_BUTTON_DPAD_DOWN", JOY_BUTTON_DPAD_DOWN },
	{ "JoyButton", "JOY_BUTTON_DPAD_LEFT", JOY_BUTTON_DPAD_LEFT },
	{ "JoyButton", "JOY_BUTTON_DPAD_RIGHT", JOY_BUTTON_DPAD_RIGHT },
	{ "JoyButton", "JOY_BUTTON_MISC1", JOY_BUTTON_MISC1 },
	{ "JoyButton", "JOY_BUTTON_PADDLE1", JOY_BUTTON_PADDLE1 },
	{ "JoyButton", "JOY_BUTTON_PADDLE2", JOY_BUTTON_PADDLE2 },
	{ "JoyButton", "JOY_BUTTON_PADDLE3", JOY_BUTTON_PADDLE3 },
	{ "JoyButton", "JOY_BUTTON_PADDLE4", JOY_BUTTON_PADDLE4 },
	{ "JoyButton", "JOY_BUTTON_TOUCHPAD", JOY_BUTTON_TOUCHPAD },
	{ "JoyButton", "JOY_BUTTON_MISC2", JOY_BUTTON_MISC2 },
	{ "JoyButton", "JOY_BUTTON_MISC3", JOY_BUTTON_MISC3 },
	{ "JoyButton", "JOY_BUTTON_MISC4", JOY_BUTTON_MISC4 },
	{ "JoyButton", "JOY_BUTTON_MISC5", JOY_BUTTON_MISC5 },
	{ "JoyButton", "JOY_BUTTON_MISC6", JOY_BUTTON_MISC6 },
	{ "JoyButton", "JOY_BUTTON_SDL_MAX", JOY_BUTTON_SDL_MAX },
	{ "JoyButton", "JOY_BUTTON_MAX", JOY_BUTTON_MAX },
	// JoyAxis
	{ "JoyAxis", "JOY_AXIS_INVALID", JOY_AXIS_INVALID },
	{ "JoyAxis", "JOY_AXIS_LEFT_X", JOY_AXIS_LEFT_X },
	{ "JoyAxis", "JOY_AXIS_LEFT_Y", JOY_AXIS_LEFT_Y },
	{ "JoyAxis", "JOY_AXIS_RIGHT_X", JOY_AXIS_RIGHT_X },
	{ "JoyAxis", "JOY_AXIS_RIGHT_Y", JOY_AXIS_RIGHT_Y },
	{ "JoyAxis", "JOY_AXIS_TRIGGER_LEFT", JOY_AXIS_TRIGGER_LEFT },
	{ "JoyAxis", "JOY_AXIS_TRIGGER_RIGHT", JOY_AXIS_TRIGGER_RIGHT },
	{ "JoyAxis", "JOY_AXIS_SDL_MAX", JOY_AXIS_SDL_MAX },
	{ "JoyAxis", "JOY_AXIS_MAX", JOY_AXIS_MAX },
	// MIDIMessage
	{ "MIDIMessage", "MIDI_MESSAGE_NONE", MIDI_MESSAGE_NONE },
	{ "MIDIMessage", "MIDI_MESSAGE_NOTE_OFF", MIDI_MESSAGE_NOTE_OFF },
	{ "MIDIMessage", "MIDI_MESSAGE_NOTE_ON", MIDI_MESSAGE_NOTE_ON },
	{ "MIDIMessage", "MIDI_MESSAGE_AFTERTOUCH", MIDI_MESSAGE_AFTERTOUCH },
	{ "MIDIMessage", "MIDI_MESSAGE_CONTROL_CHANGE", MIDI_MESSAGE_CONTROL_CHANGE },
	{ "MIDIMessage", "MIDI_MESSAGE_PROGRAM_CHANGE", MIDI_MESSAGE_PROGRAM_CHANGE },
	{ "MIDIMessage", "MIDI_MESSAGE_CHANNEL_PRESSURE", MIDI_MESSAGE_CHANNEL_PRESSURE },
	{ "MIDIMessage", "MIDI_MESSAGE_PITCH_BEND", MIDI_MESSAGE_PITCH_BEND },
	{ "MIDIMessage", "MIDI_MESSAGE_SYSTEM_EXCLUSIVE", MIDI_MESSAGE_SYSTEM_EXCLUSIVE },
	{ "MIDIMessage", "MIDI_MESSAGE_QUARTER_FRAME", MIDI_MESSAGE_QUARTER_FRAME },
	{ "MIDIMessage", "MIDI_MESSAGE_SONG_POSITION_POINTER", MIDI_MESSAGE_SONG_POSITION_POINTER },
	{ "MIDIMessage", "MIDI_MESSAGE_SONG_SELECT", MIDI_MESSAGE_SONG_SELECT },
	{ "MIDIMessage", "MIDI_MESSAGE_TUNE_REQUEST", MIDI_MESSAGE_TUNE_REQUEST },
	{ "MIDIMessage", "MIDI_MESSAGE_TIMING_CLOCK", MIDI_MESSAGE_TIMING_CLOCK },
	{ "MIDIMessage", "MIDI_MESSAGE_START", MIDI_MESSAGE_START },
	{ "MIDIMessage", "MIDI_MESSAGE_CONTINUE", MIDI_MESSAGE_CONTINUE },
	{ "MIDIMessage", "MIDI_MESSAGE_STOP", MIDI_MESSAGE_STOP },
	{ "MIDIMessage", "MIDI_MESSAGE_ACTIVE_SENSING", MIDI_MESSAGE_ACTIVE_SENSING },
	{ "MIDIMessage", "MIDI_MESSAGE_SYSTEM_RESET", MIDI_MESSAGE_SYSTEM_RESET },
	// Error
	{ "Error", "OK", OK },
	{ "Error", "FAILED", FAILED },
	{ "Error", "ERR_UNAVAILABLE", ERR_UNAVAILABLE },
	{ "Error", "ERR_UNCONFIGURED", ERR_UNCONFIGURED },
	{ "Error", "ERR_UNAUTHORIZED", ERR_UNAUTHORIZED },
	{ "Error", "ERR_PARAMETER_RANGE_ERROR", ERR_PARAMETER_RANGE_ERROR },
	{ "Error", "ERR_OUT_OF_MEMORY", ERR_OUT_OF_MEMORY },
	{ "Error", "ERR_FILE_NOT_FOUND", ERR_FILE_NOT_FOUND },
	{ "Error", "ERR_FILE_BAD_DRIVE", ERR_FILE_BAD_DRIVE },
	{ "Error", "ERR_FILE_BAD_PATH", ERR_FILE_BAD_PATH },
	{ "Error", "ERR_FILE_NO_PERMISSION", ERR_FILE_NO_PERMISSION },
	{ "Error", "ERR_FILE_ALREADY_IN_USE", ERR_FILE_ALREADY_IN_USE },
	{ "Error", "ERR_FILE_CANT_OPEN", ERR_FILE_CANT_OPEN },
	{ "Error", "ERR_FILE_CANT_WRITE", ERR_FILE_CANT_WRITE },
	{ "Error", "ERR_FILE_CANT_READ", ERR_FILE_CANT_READ },
	{ "Error", "ERR_FILE_UNRECOGNIZED", ERR_FILE_UNRECOGNIZED },
	{ "Error", "ERR_FILE_CORRUPT", ERR_FILE_CORRUPT },
	{ "Error", "ERR_FILE_MISSING_DEPENDENCIES", ERR_FILE_MISSING_DEPENDENCIES },
	{ "Error", "ERR_FILE_EOF", ERR_FILE_EOF },
	{ "Error", "ERR_CANT_OPEN", ERR_CANT_OPEN },
	{ "Error", "ERR_CANT_CREATE", ERR_CANT_CREATE },
	{ "Error", "ERR_QUERY_FAILED", ERR_QUERY_FAILED },
	{ "Error", "ERR_ALREADY_IN_USE", ERR_ALREADY_IN_USE },
	{ "Error", "ERR_LOCKED", ERR_LOCKED },
	{ "Error", "ERR_TIMEOUT", ERR_TIMEOUT },
	{ "Error", "ERR_CANT_CONNECT", ERR_CANT_CONNECT },
	{ "Error", "ERR_CANT_RESOLVE", ERR_CANT_RESOLVE },
	{ "Error", "ERR_CONNECTION_ERROR", ERR_CONNECTION_ERROR },
	{ "Error", "ERR_CANT_ACQUIRE_RESOURCE", ERR_CANT_ACQUIRE_RESOURCE },
	{ "Error", "ERR_CANT_FORK", ERR_CANT_FORK },
	{ "Error", "ERR_INVALID_DATA", ERR_INVALID_DATA },
	{ "Error", "ERR_INVALID_PARAMETER", ERR_INVALID_PARAMETER },
	{ "Error", "ERR_ALREADY_EXISTS", ERR_ALREADY_EXISTS },
	{ "Error", "ERR_DOES_NOT_EXIST", ERR_DOES_NOT_EXIST },
	{ "Error", "ERR_DATABASE_CANT_READ", ERR_DATABASE_CANT_READ },
	{ "Error", "ERR_DATABASE_CANT_WRITE", ERR_DATABASE_CANT_WRITE },
	{ "Error", "ERR_COMPILATION_FAILED", ERR_COMPILATION_FAILED },
	{ "Error", "ERR_METHOD_NOT_FOUND", ERR_METHOD_NOT_FOUND },
	{ "Error", "ERR_LINK_FAILED", ERR_LINK_FAILED },
	{ "Error", "ERR_SCRIPT_FAILED", ERR_SCRIPT_FAILED },
	{ "Error", "ERR_CYCLIC_LINK", ERR_CYCLIC_LINK },
	{ "Error", "ERR_INVALID_DECLARATION", ERR_INVALID_DECLARATION },
	{ "Error", "ERR_DUPLICATE_SYMBOL", ERR_DUPLICATE_SYMBOL },
	{ "Error", "ERR_PARSE_ERROR", ERR_PARSE_ERROR },
	{ "Error", "ERR_BUSY", ERR_BUSY },
	{ "Error", "ERR_SKIP", ERR_SKIP },
	{ "Error", "ERR_HELP", ERR_HELP },
	{ "Error", "ERR_BUG", ERR_BUG },
	{ "Error", "ERR_PRINTER_ON_FIRE", ERR_PRINTER_ON_FIRE },
	// PropertyHint
	{ "PropertyHint", "PROPERTY_HINT_NONE", 0 },
	{ "PropertyHint", "PROPERTY_HINT_RANGE", 1 },
	{ "PropertyHint", "PROPERTY_HINT_ENUM", 2 },
	{ "PropertyHint", "PROPERTY_HINT_ENUM_SUGGESTION", 3 },
	{ "PropertyHint", "PROPERTY_HINT_EXP_EASING", 4 },
	{ "PropertyHint", "PROPERTY_HINT_LINK", 5 },
	{ "PropertyHint", "PROPERTY_HINT_FLAGS", 6 },
	{ "PropertyHint", "PROPERTY_HINT_LAYERS_2D_RENDER", 7 },
	{ "PropertyHint", "PROPERTY_HINT_LAYERS_2D_PHYSICS", 8 },
	{ "PropertyHint", "PROPERTY_HINT_LAYERS_2D_NAVIGATION", 9 },
	{ "PropertyHint", "PROPERTY_HINT_LAYERS_3D_RENDER", 10 },
	{ "PropertyHint", "PROPERTY_HINT_LAYERS_3D_PHYSICS", 11 },
	{ "PropertyHint", "PROPERTY_HINT_LAYERS_3D_NAVIGATION", 12 },
	{ "PropertyHint", "PROPERTY_HINT_LAYERS_AVOIDANCE", 37 },
	{ "PropertyHint", "PROPERTY_HINT_FILE", 13 },
	{ "PropertyHint", "PROPERTY_HINT_DIR", 14 },
	{ "PropertyHint", "PROPERTY_HINT_GLOBAL_FILE", 15 },
	{ "PropertyHint", "PROPERTY_HINT_GLOBAL_DIR", 16 },
	{ "PropertyHint", "PROPERTY_HINT_RESOURCE_TYPE", 17 },
	{ "PropertyHint", "PROPERTY_HINT_MULTILINE_TEXT", 18 },
	{ "PropertyHint", "PROPERTY_HINT_EXPRESSION", 19 },
	{ "PropertyHint", "PROPERTY_HINT_PLACEHOLDER_TEXT", 20 },
	{ "PropertyHint", "PROPERTY_HINT_COLOR_NO_ALPHA", 21 },
	{ "PropertyHint", "PROPERTY_HINT_OBJECT_ID", 22 },
	{ "PropertyHint", "PROPERTY_HINT_TYPE_STRING", 23 },
	{ "PropertyHint", "PROPERTY_HINT_NODE_PATH_TO_EDITED_NODE", 24 },
	{ "PropertyHint", "PROPERTY_HINT_OBJECT_TOO_BIG", 25 },
	{ "PropertyHint", "PROPERTY_HINT_NODE_PATH_VALID_TYPES", 26 },
	{ "PropertyHint", "PROPERTY_HINT_SAVE_FILE", 27 },
	{ "PropertyHint", "PROPERTY_HINT_GLOBAL_SAVE_FILE", 28 },
	{ "PropertyHint", "PROPERTY_HINT_INT_IS_OBJECTID", 29 },
	{ "PropertyHint", "PROPERTY_HINT_INT_IS_POINTER", 30 },
	{ "PropertyHint", "PROPERTY_HINT_ARRAY_TYPE", 31 },
	{ "PropertyHint", "PROPERTY_HINT_DICTIONARY_TYPE", 38 },
	{ "PropertyHint", "PROPERTY_HINT_LOCALE_ID", 32 },
	{ "PropertyHint", "PROPERTY_HINT_LOCALIZABLE_STRING", 33 },
	{ "PropertyHint", "PROPERTY_HINT_NODE_TYPE", 34 },
	{ "PropertyHint", "PROPERTY_HINT_HIDE_QUATERNION_EDIT", 35 },
	{ "PropertyHint", "PROPERTY_HINT_PASSWORD", 36 },
	{ "PropertyHint", "PROPERTY_HINT_TOOL_BUTTON", 39 },
	{ "PropertyHint", "PROPERTY_HINT_ONESHOT", 40 },
	{ "PropertyHint", "PROPERTY_HINT_GROUP_ENABLE", 42 },
	{ "PropertyHint", "PROPERTY_HINT_INPUT_NAME", 43 },
	{ "PropertyHint", "PROPERTY_HINT_FILE_PATH", 44 },
	{ "PropertyHint", "PROPERTY_HINT_MAX", 45 },
	// PropertyUsageFlags
	{ "PropertyUsageFlags", "PROPERTY_USAGE_NONE", 0 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_STORAGE", 2 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_EDITOR", 4 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_INTERNAL", 8 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_CHECKABLE", 16 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_CHECKED", 32 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_GROUP", 64 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_CATEGORY", 128 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_SUBGROUP", 256 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_CLASS_IS_BITFIELD", 512 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_NO_INSTANCE_STATE", 1024 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_RESTART_IF_CHANGED", 2048 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_SCRIPT_VARIABLE", 4096 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_STORE_IF_NULL", 8192 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_UPDATE_ALL_IF_MODIFIED", 16384 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_SCRIPT_DEFAULT_VALUE", 32768 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_CLASS_IS_ENUM", 65536 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_NIL_IS_VARIANT", 131072 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_ARRAY", 262144 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_ALWAYS_DUPLICATE", 524288 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_NEVER_DUPLICATE", 1048576 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_HIGH_END_GFX", 2097152 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_NODE_PATH_FROM_SCENE_ROOT", 4194304 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT", 8388608 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_KEYING_INCREMENTS", 16777216 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_DEFERRED_SET_RESOURCE", 33554432 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_EDITOR_INSTANTIATE_OBJECT", 67108864 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_EDITOR_BASIC_SETTING", 134217728 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_READ_ONLY", 268435456 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_SECRET", 536870912 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_DEFAULT", 6 },
	{ "PropertyUsageFlags", "PROPERTY_USAGE_NO_EDITOR", 2 },
	// MethodFlags
	{ "MethodFlags", "METHOD_FLAG_NORMAL", 1 },
	{ "MethodFlags", "METHOD_FLAG_EDITOR", 2 },
	{ "MethodFlags", "METHOD_FLAG_CONST", 4 },
	{ "MethodFlags", "METHOD_FLAG_VIRTUAL", 8 },
	{ "MethodFlags", "METHOD_FLAG_VARARG", 16 },
	{ "MethodFlags", "METHOD_FLAG_STATIC", 32 },
	{ "MethodFlags", "METHOD_FLAG_OBJECT_CORE", 64 },
	{ "MethodFlags", "METHOD_FLAG_VIRTUAL_REQUIRED", 128 },
	{ "MethodFlags", "METHOD_FLAGS_DEFAULT", 1 },
	// Integer limits, no enumeration.
	{ nullptr, "UINT8_MAX", 255 },
	{ nullptr, "UINT16_MAX", 65535 },
	{ nullptr, "UINT32_MAX", 4294967295LL },
	{ nullptr, "INT8_MIN", -128 },
	{ nullptr, "INT8_MAX", 127 },
	{ nullptr, "INT16_MIN", -32768 },
	{ nullptr, "INT16_MAX", 32767 },
	{ nullptr, "INT32_MIN", -2147483648LL },
	{ nullptr, "INT32_MAX", 2147483647 },
	{ nullptr, "INT64_MIN", INT64_MIN },
	{ nullptr, "INT64_MAX", INT64_MAX },
	// Variant::Type
	{ "Variant::Type", "TYPE_NIL", 0 },
	{ "Variant::Type", "TYPE_BOOL", 1 },
	{ "Variant::Type", "TYPE_INT", 2 },
	{ "Variant::Type", "TYPE_FLOAT", 3 },
	{ "Variant::Type", "TYPE_STRING", 4 },
	{ "Variant::Type", "TYPE_VECTOR2", 5 },
	{ "Variant::Type", "TYPE_VECTOR2I", 6 },
	{ "Variant::Type", "TYPE_RECT2", 7 },
	{ "Variant::Type", "TYPE_RECT2I", 8 },
	{ "Variant::Type", "TYPE_VECTOR3", 9 },
	{ "Variant::Type", "TYPE_VECTOR3I", 10 },
	{ "Variant::Type", "TYPE_TRANSFORM2D", 11 },
	{ "Variant::Type", "TYPE_VECTOR4", 12 },
	{ "Variant::Type", "TYPE_VECTOR4I", 13 },
	{ "Variant::Type", "TYPE_PLANE", 14 },
	{ "Variant::Type", "TYPE_QUATERNION", 15 },
	{ "Variant::Type", "TYPE_AABB", 16 },
	{ "Variant::Type", "TYPE_BASIS", 17 },
	{ "Variant::Type", "TYPE_TRANSFORM3D", 18 },
	{ "Variant::Type", "TYPE_PROJECTION", 19 },
	{ "Variant::Type", "TYPE_COLOR", 20 },
	{ "Variant::Type", "TYPE_STRING_NAME", 21 },
	{ "Variant::Type", "TYPE_NODE_PATH", 22 },
	{ "Variant::Type", "TYPE_RID", 23 },
	{ "Variant::Type", "TYPE_OBJECT", 24 },
	{ "Variant::Type", "TYPE_CALLABLE", 25 },
	{ "Variant::Type", "TYPE_SIGNAL", 26 },
	{ "Variant::Type", "TYPE_DICTIONARY", 27 },
	{ "Variant::Type", "TYPE_ARRAY", 28 },
	{ "Variant::Type", "TYPE_PACKED_BYTE_ARRAY", 29 },
	{ "Variant::Type", "TYPE_PACKED_INT32_ARRAY", 30 },
	{ "Variant::Type", "TYPE_PACKED_INT64_ARRAY", 31 },
	{ "Variant::Type", "TYPE_PACKED_FLOAT32_ARRAY", 32 },
	{ "Variant::Type", "TYPE_PACKED_FLOAT64_ARRAY", 33 },
	{ "Variant::Type", "TYPE_PACKED_STRING_ARRAY", 34 },
	{ "Variant::Type", "TYPE_PACKED_VECTOR2_ARRAY", 35 },
	{ "Variant::Type", "TYPE_PACKED_VECTOR3_ARRAY", 36 },
	{ "Variant::Type", "TYPE_PACKED_COLOR_ARRAY", 37 },
	{ "Variant::Type", "TYPE_PACKED_VECTOR4_ARRAY", 38 },
	{ "Variant::Type", "TYPE_MAX", 39 },
	// Variant::Operator
	{ "Variant::Operator", "OP_EQUAL", 0 },
	{ "Variant::Operator", "OP_NOT_EQUAL", 1 },
	{ "Variant::Operator", "OP_LESS", 2 },
	{ "Variant::Operator", "OP_LESS_EQUAL", 3 },
	{ "Variant::Operator", "OP_GREATER", 4 },
	{ "Variant::Operator", "OP_GREATER_EQUAL", 5 },
	{ "Variant::Operator", "OP_ADD", 6 },
	{ "Variant::Operator", "OP_SUBTRACT", 7 },
	{ "Variant::Operator", "OP_MULTIPLY", 8 },
	{ "Variant::Operator", "OP_DIVIDE", 9 },
	{ "Variant::Operator", "OP_NEGATE", 10 },
	{ "Variant::Operator", "OP_POSITIVE", 11 },
	{ "Variant::Operator", "OP_MODULE", 12 },
	{ "Variant::Operator", "OP_POWER", 13 },
	{ "Variant::Operator", "OP_SHIFT_LEFT", 14 },
	{ "Variant::Operator", "OP_SHIFT_RIGHT", 15 },
	{ "Variant::Operator", "OP_BIT_AND", 16 },
	{ "Variant::Operator", "OP_BIT_OR", 17 },
	{ "Variant::Operator", "OP_BIT_XOR", 18 },
	{ "Variant::Operator", "OP_BIT_NEGATE", 19 },
	{ "Variant::Operator", "OP_AND", 20 },
	{ "Variant::Operator", "OP_OR", 21 },
	{ "Variant::Operator", "OP_XOR", 22 },
	{ "Variant::Operator", "OP_NOT", 23 },
	{ "Variant::Operator", "OP_IN", 24 },
	{ "Variant::Operator", "OP_MAX", 25 },
};

static_assert(std_size(core_constant_rows) == 528);

String CoreConstants::get_enum_name_from_qualified(const String &p_qualified) {
	const Vector<String> parts = p_qualified.split("::", false);
	if (parts.size() > 2) {
		// A namespace in front is dropped.
		Vector<String> last_two;
		last_two.push_back(parts[parts.size() - 2]);
		last_two.push_back(parts[parts.size() - 1]);
		return String(".").join(last_two);
	}
	return String(".").join(parts);
}

static void register_constant(const StringName &p_enum_name, const char *p_name, int64_t p_value) {
	CoreConstant constant;
	constant.enum_name = p_enum_name;
	constant.name = p_name;
	constant.value = p_value;

	const int index = _global_constants.size();
	_global_constants.push_back(constant);
	_global_constants_map[StringName(p_name)] = index;
	if (p_enum_name != StringName()) {
		_global_enums[p_enum_name].push_back(constant);
	}
}

void CoreConstants::register_global_constants() {
	// Rows of one enumeration are contiguous: derive each name once.
	const char *last_qualified = nullptr;
	StringName enum_name;
	for (const CoreConstantRow &row : core_constant_rows) {
		if (row.qualified_enum != last_qualified) {
			last_qualified = row.qualified_enum;
			enum_name = row.qualified_enum ? StringName(get_enum_name_from_qualified(row.qualified_enum)) : StringName();
		}
		register_constant(enum_name, row.name, row.value);
	}
}

void CoreConstants::unregister_global_constants() {
	_global_constants.clear();
	_global_constants_map.clear();
	_global_enums.clear();
}

int CoreConstants::get_global_constant_count() {
	return _global_constants.size();
}

StringName CoreConstants::get_global_constant_enum(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, _global_constants.size(), StringName());
	return _global_constants[p_idx].enum_name;
}

const char *CoreConstants::get_global_constant_name(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, _global_constants.size(), nullptr);
	return _global_constants[p_idx].name;
}

int64_t CoreConstants::get_global_constant_value(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, _global_constants.size(), 0);
	return _global_constants[p_idx].value;
}

bool CoreConstants::is_global_constant(const StringName &p_name) {
	return _global_constants_map.has(p_name);
}

int CoreConstants::get_global_constant_index(const StringName &p_name) {
	ERR_FAIL_COND_V_MSG(!_global_constants_map.has(p_name), -1, "Trying to get index of non-existing constant.");
	return _global_constants_map[p_name];
}

bool CoreConstants::is_global_enum(const StringName &p_enum) {
	return _global_enums.has(p_enum);
}

void CoreConstants::get_enum_values(const StringName &p_enum, HashMap<StringName, int64_t> *p_values) {
	ERR_FAIL_NULL_MSG(p_values, "Trying to get enum values with null map.");
	ERR_FAIL_COND_MSG(!_global_enums.has(p_enum), "Trying to get values of non-existing enum.");
	const Vector<CoreConstant> &constants = _global_enums[p_enum];
	for (int i = 0; i < constants.size(); i++) {
		(*p_values)[StringName(constants[i].name)] = constants[i].value;
	}
}
