#include "core/os/keyboard.h"

#include "core/error/error_macros.h"
#include "core/os/os.h"
#include "core/string/char_utils.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

struct KeyName {
	Key code;
	const char *name;
};

// Looked up in order: the first row of a code gives its name. The Meta key is
// named "Windows" on this engine's home platform.
static const KeyName key_name_table[] = {
	{ KEY_ESCAPE, "Escape" },
	{ KEY_TAB, "Tab" },
	{ KEY_BACKTAB, "Backtab" },
	{ KEY_BACKSPACE, "Backspace" },
	{ KEY_ENTER, "Enter" },
	{ KEY_KP_ENTER, "Kp Enter" },
	{ KEY_INSERT, "Insert" },
	{ KEY_DELETE, "Delete" },
	{ KEY_PAUSE, "Pause" },
	{ KEY_PRINT, "Print" },
	{ KEY_SYSREQ, "SysReq" },
	{ KEY_CLEAR, "Clear" },
	{ KEY_HOME, "Home" },
	{ KEY_END, "End" },
	{ KEY_LEFT, "Left" },
	{ KEY_UP, "Up" },
	{ KEY_RIGHT, "Right" },
	{ KEY_DOWN, "Down" },
	{ KEY_PAGEUP, "PageUp" },
	{ KEY_PAGEDOWN, "PageDown" },
	{ KEY_SHIFT, "Shift" },
	{ KEY_CTRL, "Ctrl" },
	{ KEY_META, "Windows" },
	{ KEY_CTRL, "Ctrl" },
	{ KEY_ALT, "Alt" },
	{ KEY_CAPSLOCK, "CapsLock" },
	{ KEY_NUMLOCK, "NumLock" },
	{ KEY_SCROLLLOCK, "ScrollLock" },
	{ KEY_F1, "F1" },
	{ KEY_F2, "F2" },
	{ KEY_F3, "F3" },
	{ KEY_F4, "F4" },
	{ KEY_F5, "F5" },
	{ KEY_F6, "F6" },
	{ KEY_F7, "F7" },
	{ KEY_F8, "F8" },
	{ KEY_F9, "F9" },
	{ KEY_F10, "F10" },
	{ KEY_F11, "F11" },
	{ KEY_F12, "F12" },
	{ KEY_F13, "F13" },
	{ KEY_F14, "F14" },
	{ KEY_F15, "F15" },
	{ KEY_F16, "F16" },
	{ KEY_F17, "F17" },
	{ KEY_F18, "F18" },
	{ KEY_F19, "F19" },
	{ KEY_F20, "F20" },
	{ KEY_F21, "F21" },
	{ KEY_F22, "F22" },
	{ KEY_F23, "F23" },
	{ KEY_F24, "F24" },
	{ KEY_F25, "F25" },
	{ KEY_F26, "F26" },
	{ KEY_F27, "F27" },
	{ KEY_F28, "F28" },
	{ KEY_F29, "F29" },
	{ KEY_F30, "F30" },
	{ KEY_F31, "F31" },
	{ KEY_F32, "F32" },
	{ KEY_F33, "F33" },
	{ KEY_F34, "F34" },
	{ KEY_F35, "F35" },
	{ KEY_KP_MULTIPLY, "Kp Multiply" },
	{ KEY_KP_DIVIDE, "Kp Divide" },
	{ KEY_KP_SUBTRACT, "Kp Subtract" },
	{ KEY_KP_PERIOD, "Kp Period" },
	{ KEY_KP_ADD, "Kp Add" },
	{ KEY_KP_0, "Kp 0" },
	{ KEY_KP_1, "Kp 1" },
	{ KEY_KP_2, "Kp 2" },
	{ KEY_KP_3, "Kp 3" },
	{ KEY_KP_4, "Kp 4" },
	{ KEY_KP_5, "Kp 5" },
	{ KEY_KP_6, "Kp 6" },
	{ KEY_KP_7, "Kp 7" },
	{ KEY_KP_8, "Kp 8" },
	{ KEY_KP_9, "Kp 9" },
	{ KEY_MENU, "Menu" },
	{ KEY_HYPER, "Hyper" },
	{ KEY_HELP, "Help" },
	{ KEY_BACK, "Back" },
	{ KEY_FORWARD, "Forward" },
	{ KEY_STOP, "Stop" },
	{ KEY_REFRESH, "Refresh" },
	{ KEY_VOLUMEDOWN, "VolumeDown" },
	{ KEY_VOLUMEMUTE, "VolumeMute" },
	{ KEY_VOLUMEUP, "VolumeUp" },
	{ KEY_MEDIAPLAY, "MediaPlay" },
	{ KEY_MEDIASTOP, "MediaStop" },
	{ KEY_MEDIAPREVIOUS, "MediaPrevious" },
	{ KEY_MEDIANEXT, "MediaNext" },
	{ KEY_MEDIARECORD, "MediaRecord" },
	{ KEY_HOMEPAGE, "HomePage" },
	{ KEY_FAVORITES, "Favorites" },
	{ KEY_SEARCH, "Search" },
	{ KEY_STANDBY, "StandBy" },
	{ KEY_OPENURL, "OpenURL" },
	{ KEY_LAUNCHMAIL, "LaunchMail" },
	{ KEY_LAUNCHMEDIA, "LaunchMedia" },
	{ KEY_LAUNCH0, "Launch0" },
	{ KEY_LAUNCH1, "Launch1" },
	{ KEY_LAUNCH2, "Launch2" },
	{ KEY_LAUNCH3, "Launch3" },
	{ KEY_LAUNCH4, "Launch4" },
	{ KEY_LAUNCH5, "Launch5" },
	{ KEY_LAUNCH6, "Launch6" },
	{ KEY_LAUNCH7, "Launch7" },
	{ KEY_LAUNCH8, "Launch8" },
	{ KEY_LAUNCH9, "Launch9" },
	{ KEY_LAUNCHA, "LaunchA" },
	{ KEY_LAUNCHB, "LaunchB" },
	{ KEY_LAUNCHC, "LaunchC" },
	{ KEY_LAUNCHD, "LaunchD" },
	{ KEY_LAUNCHE, "LaunchE" },
	{ KEY_LAUNCHF, "LaunchF" },
	{ KEY_GLOBE, "Globe" },
	{ KEY_KEYBOARD, "On-screen keyboard" },
	{ KEY_JIS_EISU, "JIS Eisu" },
	{ KEY_JIS_KANA, "JIS Kana" },
	{ KEY_UNKNOWN, "Unknown" },
	{ KEY_SPACE, "Space" },
	{ KEY_EXCLAM, "Exclam" },
	{ KEY_QUOTEDBL, "QuoteDbl" },
	{ KEY_NUMBERSIGN, "NumberSign" },
	{ KEY_DOLLAR, "Dollar" },
	{ KEY_PERCENT, "Percent" },
	{ KEY_AMPERSAND, "Ampersand" },
	{ KEY_APOSTROPHE, "Apostrophe" },
	{ KEY_PARENLEFT, "ParenLeft" },
	{ KEY_PARENRIGHT, "ParenRight" },
	{ KEY_ASTERISK, "Asterisk" },
	{ KEY_PLUS, "Plus" },
	{ KEY_COMMA, "Comma" },
	{ KEY_MINUS, "Minus" },
	{ KEY_PERIOD, "Period" },
	{ KEY_SLASH, "Slash" },
	{ KEY_0, "0" },
	{ KEY_1, "1" },
	{ KEY_2, "2" },
	{ KEY_3, "3" },
	{ KEY_4, "4" },
	{ KEY_5, "5" },
	{ KEY_6, "6" },
	{ KEY_7, "7" },
	{ KEY_8, "8" },
	{ KEY_9, "9" },
	{ KEY_COLON, "Colon" },
	{ KEY_SEMICOLON, "Semicolon" },
	{ KEY_LESS, "Less" },
	{ KEY_EQUAL, "Equal" },
	{ KEY_GREATER, "Greater" },
	{ KEY_QUESTION, "Question" },
	{ KEY_AT, "At" },
	{ KEY_A, "A" },
	{ KEY_B, "B" },
	{ KEY_C, "C" },
	{ KEY_D, "D" },
	{ KEY_E, "E" },
	{ KEY_F, "F" },
	{ KEY_G, "G" },
	{ KEY_H, "H" },
	{ KEY_I, "I" },
	{ KEY_J, "J" },
	{ KEY_K, "K" },
	{ KEY_L, "L" },
	{ KEY_M, "M" },
	{ KEY_N, "N" },
	{ KEY_O, "O" },
	{ KEY_P, "P" },
	{ KEY_Q, "Q" },
	{ KEY_R, "R" },
	{ KEY_S, "S" },
	{ KEY_T, "T" },
	{ KEY_U, "U" },
	{ KEY_V, "V" },
	{ KEY_W, "W" },
	{ KEY_X, "X" },
	{ KEY_Y, "Y" },
	{ KEY_Z, "Z" },
	{ KEY_BRACKETLEFT, "BracketLeft" },
	{ KEY_BACKSLASH, "BackSlash" },
	{ KEY_BRACKETRIGHT, "BracketRight" },
	{ KEY_ASCIICIRCUM, "AsciiCircum" },
	{ KEY_UNDERSCORE, "UnderScore" },
	{ KEY_QUOTELEFT, "QuoteLeft" },
	{ KEY_BRACELEFT, "BraceLeft" },
	{ KEY_BAR, "Bar" },
	{ KEY_BRACERIGHT, "BraceRight" },
	{ KEY_ASCIITILDE, "AsciiTilde" },
	{ KEY_YEN, "Yen" },
	{ KEY_SECTION, "Section" },
};

static constexpr int KEY_NAME_COUNT = int(std_size(key_name_table));
static_assert(KEY_NAME_COUNT == 192);

const char *key_code_name(Key p_code) {
	for (int i = 0; i < KEY_NAME_COUNT; i++) {
		if (key_name_table[i].code == p_code) {
			return key_name_table[i].name;
		}
	}
	return "";
}

String key_code_to_text(Key p_code) {
	Vector<String> parts;
	// Without a platform layer the command key is Ctrl.
	const bool command_is_meta = OS::get_singleton() != nullptr && OS::get_singleton()->is_command_key_meta();

	if ((p_code & KEY_MASK_CMD_OR_CTRL) && !command_is_meta) {
		parts.push_back(key_code_name(KEY_CTRL));
	}
	if (p_code & KEY_MASK_CTRL) {
		parts.push_back(key_code_name(KEY_CTRL));
	}
	if (p_code & KEY_MASK_ALT) {
		parts.push_back(key_code_name(KEY_ALT));
	}
	if (p_code & KEY_MASK_SHIFT) {
		parts.push_back(key_code_name(KEY_SHIFT));
	}
	if ((p_code & KEY_MASK_CMD_OR_CTRL) && command_is_meta) {
		parts.push_back(key_code_name(KEY_META));
	}
	if (p_code & KEY_MASK_META) {
		parts.push_back(key_code_name(KEY_META));
	}

	const Key code = p_code & KEY_CODE_MASK;
	if (code != KEY_NONE) {
		const char *name = key_code_name(code);
		if (name[0] != '\0') {
			parts.push_back(name);
		} else {
			// Keys without a row are written as their character.
			parts.push_back(String() + char32_t(code));
		}
	}
	return String("+").join(parts);
}

// Case-insensitive equality with a table name, by the same upper-case mapping
// as String::nocasecmp_to(), without building a String per row.
static bool equals_ignoring_case(const String &p_text, const char *p_name) {
	const char32_t *text = p_text.get_data();
	int i = 0;
	for (; text[i] != 0 && p_name[i] != '\0'; i++) {
		if (_find_upper(text[i]) != _find_upper(char32_t(uint8_t(p_name[i])))) {
			return false;
		}
	}
	return text[i] == 0 && p_name[i] == '\0';
}

Key key_code_from_text(const String &p_text) {
	const Vector<String> parts = p_text.split("+", true);
	if (parts.is_empty()) {
		return KEY_NONE;
	}

	const String &key_name = parts[parts.size() - 1];
	Key code = KEY_NONE;
	for (int i = 0; i < KEY_NAME_COUNT; i++) {
		if (equals_ignoring_case(key_name, key_name_table[i].name)) {
			code = key_name_table[i].code;
			break;
		}
	}

	for (int i = 0; i < parts.size() - 1; i++) {
		const String &modifier = parts[i];
		if (equals_ignoring_case(modifier, key_code_name(KEY_SHIFT))) {
			code |= KEY_MASK_SHIFT;
		} else if (equals_ignoring_case(modifier, key_code_name(KEY_CTRL))) {
			code |= KEY_MASK_CTRL;
		} else if (equals_ignoring_case(modifier, key_code_name(KEY_META))) {
			code |= KEY_MASK_META;
		} else if (equals_ignoring_case(modifier, key_code_name(KEY_ALT))) {
			code |= KEY_MASK_ALT;
		}
	}
	return code;
}

bool key_code_has_character(Key p_code) {
	const uint32_t code = uint32_t(p_code);
	if (code >= uint32_t(KEY_ESCAPE) && code <= uint32_t(KEY_F35)) {
		return false;
	}
	if (code >= uint32_t(KEY_MENU) && code <= uint32_t(KEY_JIS_KANA)) {
		return key_code_name(p_code)[0] == '\0';
	}
	return true;
}

int key_name_count() {
	return KEY_NAME_COUNT;
}

Key key_name_code_at(int p_index) {
	ERR_FAIL_INDEX_V(p_index, KEY_NAME_COUNT, KEY_NONE);
	return key_name_table[p_index].code;
}

const char *key_name_text_at(int p_index) {
	ERR_FAIL_INDEX_V(p_index, KEY_NAME_COUNT, "");
	return key_name_table[p_index].name;
}

char32_t filter_key_character(char32_t p_char) {
	if (p_char < 32 || p_char == 127) {
		return 0;
	}
	return p_char;
}

Key key_code_from_character(char32_t p_char, Key p_fallback) {
	if (p_char >= 32 && p_char <= 126) {
		return Key(_find_upper(p_char));
	}
	return p_fallback;
}

Key key_label_from_character(char32_t p_char, Key p_fallback) {
	if (p_char < 32 || p_char == 127) {
		return p_fallback;
	}
	return Key(_find_upper(p_char));
}
