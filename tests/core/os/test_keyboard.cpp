#include "core/os/keyboard.h"
#include "core/string/ustring.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

namespace {

std::string u8(const String &p_string) {
	return p_string.utf8().get_data();
}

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
