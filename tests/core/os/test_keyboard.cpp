#include "core/os/keyboard.h"
#include "core/string/ustring.h"

#include "test_support/error_capture.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

struct TextCase {
	Key code;
	const char *text;
};

TEST(KeyNames, CodesToText) {
	const TextCase cases[] = {
		{ KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT, "Ctrl+Shift+A" },
		{ KEY_A | KEY_MASK_META, "Windows+A" },
		{ KEY_S | KEY_MASK_CMD_OR_CTRL, "Ctrl+S" },
		{ KEY_PLUS | KEY_MASK_CTRL, "Ctrl+Plus" },
		{ KEY_F12 | KEY_MASK_ALT | KEY_MASK_SHIFT | KEY_MASK_META, "Alt+Shift+Windows+F12" },
		{ KEY_KP_ENTER, "Kp Enter" },
		{ KEY_KEYBOARD, "On-screen keyboard" },
		{ KEY_META, "Windows" },
		{ KEY_CTRL, "Ctrl" },
		{ KEY_0, "0" },
		{ KEY_UNKNOWN, "Unknown" },
		{ Key(0), "" },
		// Modifiers alone: no trailing separator.
		{ Key(0) | KEY_MASK_ALT, "Alt" },
		// Both command and control bits: "Ctrl" twice.
		{ KEY_X | KEY_MASK_CMD_OR_CTRL | KEY_MASK_CTRL, "Ctrl+Ctrl+X" },
		// Keypad and group-switch bits have no text.
		{ KEY_1 | KEY_MASK_KPAD | KEY_MASK_GROUP_SWITCH, "1" },
	};
	for (const TextCase &c : cases) {
		EXPECT_EQ(u8(key_code_to_text(c.code)), c.text) << c.text;
	}
	// A code without a row is written as its character.
	EXPECT_EQ(key_code_to_text(Key(0xE9)), String(U"\u00e9"));
}

TEST(KeyNames, TextToCodes) {
	const TextCase cases[] = {
		{ KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT, "Ctrl+Shift+A" },
		{ KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT, "ctrl+shift+a" },
		{ KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT, "CTRL+SHIFT+A" },
		{ KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT, "Shift+Ctrl+A" },
		{ KEY_A | KEY_MASK_META, "Windows+A" },
		{ KEY_A | KEY_MASK_ALT, "alt+a" },
		// Unknown modifier names are ignored.
		{ KEY_A, "Meta+A" },
		{ KEY_A, "Foo+A" },
		// "Ctrl++": the last part is empty, which names no key.
		{ Key(0) | KEY_MASK_CTRL, "Ctrl++" },
		{ KEY_PLUS | KEY_MASK_CTRL, "Ctrl+Plus" },
		{ KEY_KP_ENTER, "kp enter" },
		{ KEY_KEYBOARD, "On-screen keyboard" },
		{ KEY_NONE, "" },
		{ KEY_NONE, "NotAKey" },
		{ KEY_NONE, "+" },
		{ KEY_A, "a" },
	};
	ErrorCapture cap;
	for (const TextCase &c : cases) {
		EXPECT_EQ(key_code_from_text(c.text), c.code) << c.text;
	}
	EXPECT_EQ(key_code_from_text(String(U"\u00e9")), KEY_NONE);
	// Unknown names are not errors: they simply name no key.
	EXPECT_TRUE(cap.empty());
}

TEST(KeyNames, EveryRowRoundTripsWithModifiers) {
	const KeyModifierMask modifier_sets[] = {
		KeyModifierMask(0),
		KEY_MASK_CTRL,
		KEY_MASK_SHIFT | KEY_MASK_ALT,
		KEY_MASK_CTRL | KEY_MASK_ALT | KEY_MASK_SHIFT | KEY_MASK_META,
	};
	for (int i = 0; i < key_name_count(); i++) {
		const Key code = key_name_code_at(i);
		for (KeyModifierMask mods : modifier_sets) {
			const Key with_mods = code | mods;
			EXPECT_EQ(key_code_from_text(key_code_to_text(with_mods)), with_mods) << key_name_text_at(i);
		}
	}
}

// Every row of the name table, in order: the first row of a code names it, and
// texts typed by users or stored in settings parse against these names.
const TextCase name_table[] = {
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

TEST(KeyNames, EveryRowInTableOrder) {
	ASSERT_EQ(key_name_count(), int(std::size(name_table)));
	for (int i = 0; i < key_name_count(); i++) {
		SCOPED_TRACE(name_table[i].text);
		EXPECT_EQ(key_name_code_at(i), name_table[i].code);
		EXPECT_STREQ(key_name_text_at(i), name_table[i].text);
		// The second "Ctrl" row never wins a lookup; every other row names its code.
		if (i != 23) {
			EXPECT_STREQ(key_code_name(name_table[i].code), name_table[i].text);
			EXPECT_EQ(key_code_from_text(name_table[i].text), name_table[i].code);
		}
	}
}

TEST(KeyNames, TableShape) {
	EXPECT_EQ(key_name_count(), 192);
	EXPECT_EQ(key_name_code_at(21), KEY_CTRL);
	EXPECT_EQ(key_name_code_at(23), KEY_CTRL);
	EXPECT_STREQ(key_name_text_at(22), "Windows");
	EXPECT_STREQ(key_name_text_at(0), "Escape");
	EXPECT_STREQ(key_name_text_at(191), "Section");
	EXPECT_EQ(key_name_code_at(191), KEY_SECTION);
	EXPECT_STREQ(key_code_name(KEY_F35), "F35");
	EXPECT_STREQ(key_code_name(Key(0x61)), "");
	EXPECT_EQ(KEY_F35, 0x40003E);
	EXPECT_EQ(KEY_KP_MULTIPLY, 0x400081);
	EXPECT_EQ(int(KEY_UNKNOWN), int(KEY_CODE_MASK));
	EXPECT_EQ((KEY_A | KEY_MASK_SHIFT) & KEY_CODE_MASK, KEY_A);
	EXPECT_EQ(int((KEY_A | KEY_MASK_SHIFT) & KEY_MODIFIER_MASK), int(KEY_MASK_SHIFT));
}

TEST(KeyNames, IndexOutsideTheTableIsReported) {
	ErrorCapture cap;
	EXPECT_EQ(key_name_code_at(192), KEY_NONE);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "key_name_code_at");
	EXPECT_EQ(cap.last().error, "Index p_index = 192 is out of bounds (KEY_NAME_COUNT = 192).");
	EXPECT_STREQ(key_name_text_at(-1), "");
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.last().function, "key_name_text_at");
	EXPECT_EQ(cap.last().error, "Index p_index = -1 is out of bounds (KEY_NAME_COUNT = 192).");
}

TEST(KeyNames, HasCharacter) {
	for (Key k : { KEY_A, KEY_SPACE, KEY_KP_5, KEY_UNKNOWN, KEY_SECTION, Key(0x400000), Key(0x40003F), Key(0x400041), Key(0x400044), Key(0x400074), Key(0x800000) }) {
		EXPECT_TRUE(key_code_has_character(k)) << int(k);
	}
	for (Key k : { KEY_ESCAPE, KEY_SHIFT, KEY_F35, KEY_VOLUMEUP, KEY_MENU, KEY_JIS_KANA, KEY_GLOBE }) {
		EXPECT_FALSE(key_code_has_character(k)) << int(k);
	}
}

TEST(KeyNames, CharacterMapping) {
	EXPECT_EQ(filter_key_character(9), 0u);
	EXPECT_EQ(filter_key_character(127), 0u);
	EXPECT_EQ(filter_key_character(32), 32u);
	EXPECT_EQ(filter_key_character(0xE9), 0xE9u);
	EXPECT_EQ(key_code_from_character(97, KEY_NONE), KEY_A);
	EXPECT_EQ(key_code_from_character(128, KEY_F1), KEY_F1);
	EXPECT_EQ(key_code_from_character(31, KEY_F1), KEY_F1);
	EXPECT_EQ(key_label_from_character(113, KEY_NONE), KEY_Q);
	EXPECT_EQ(key_label_from_character(10, KEY_F2), KEY_F2);
	EXPECT_EQ(key_label_from_character(0xE9, KEY_NONE), Key(0xC9));
}

} // namespace
