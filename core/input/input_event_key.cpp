#include "core/input/input_event.h"

#include "core/input/input_text.h"
#include "core/object/class_db.h"

static String unset_text() {
	return "(" + input_translate("unset") + ")";
}

// The modifier text, "+", then the key text: each alone when the other is
// empty.
static String with_modifiers(const String &p_mods, const String &p_key) {
	if (p_mods.is_empty()) {
		return p_key;
	}
	if (p_key.is_empty()) {
		return p_mods;
	}
	return p_mods + "+" + p_key;
}

InputEventKey::InputEventKey() {
	set_device(DEVICE_ID_KEYBOARD);
}

void InputEventKey::set_pressed(bool p_pressed) {
	pressed = p_pressed;
	emit_changed();
}

void InputEventKey::set_keycode(Key p_keycode) {
	keycode = p_keycode;
	emit_changed();
}

Key InputEventKey::get_keycode() const {
	return keycode;
}

void InputEventKey::set_physical_keycode(Key p_keycode) {
	physical_keycode = p_keycode;
	emit_changed();
}

Key InputEventKey::get_physical_keycode() const {
	return physical_keycode;
}

void InputEventKey::set_key_label(Key p_key_label) {
	key_label = p_key_label;
	emit_changed();
}

Key InputEventKey::get_key_label() const {
	return key_label;
}

void InputEventKey::set_unicode(char32_t p_unicode) {
	unicode = p_unicode;
	emit_changed();
}

char32_t InputEventKey::get_unicode() const {
	return char32_t(unicode);
}

void InputEventKey::set_location(KeyLocation p_location) {
	location = p_location;
	emit_changed();
}

KeyLocation InputEventKey::get_location() const {
	return location;
}

void InputEventKey::set_echo(bool p_enable) {
	echo = p_enable;
	emit_changed();
}

bool InputEventKey::is_echo() const {
	return echo;
}

Key InputEventKey::get_keycode_with_modifiers() const {
	return Key(int64_t(keycode) | get_modifiers_mask());
}

Key InputEventKey::get_physical_keycode_with_modifiers() const {
	return Key(int64_t(physical_keycode) | get_modifiers_mask());
}

Key InputEventKey::get_key_label_with_modifiers() const {
	return Key(int64_t(key_label) | get_modifiers_mask());
}

static String code_text(Key p_code, const String &p_mods) {
	const String text = p_code != KEY_NONE ? key_code_to_text(p_code) : unset_text();
	if (text.is_empty()) {
		return text;
	}
	return with_modifiers(p_mods, text);
}

String InputEventKey::as_text_physical_keycode() const {
	return code_text(physical_keycode, InputEventWithModifiers::as_text());
}

String InputEventKey::as_text_keycode() const {
	return code_text(keycode, InputEventWithModifiers::as_text());
}

String InputEventKey::as_text_key_label() const {
	return code_text(key_label, InputEventWithModifiers::as_text());
}

String InputEventKey::as_text_location() const {
	switch (location) {
		case KEY_LOCATION_LEFT:
			return "left";
		case KEY_LOCATION_RIGHT:
			return "right";
		default:
			return String();
	}
}

String InputEventKey::as_text() const {
	String key;
	if (keycode == KEY_NONE && physical_keycode == KEY_NONE && key_label != KEY_NONE) {
		key = key_code_to_text(key_label) + " - Unicode";
	} else if (keycode != KEY_NONE) {
		key = key_code_to_text(keycode);
	} else if (physical_keycode != KEY_NONE) {
		key = key_code_to_text(physical_keycode);
		// Special keys (Escape, arrows) have no layout: no suffix for them.
		if (!(physical_keycode & KEY_SPECIAL)) {
			key += " - " + input_translate("Physical");
		}
	} else {
		key = unset_text();
	}
	return with_modifiers(InputEventWithModifiers::as_text(), key);
}

String InputEventKey::to_string_default() const {
	const String pressed_text = is_pressed() ? "true" : "false";
	const String echo_text = is_echo() ? "true" : "false";
	String location_text = as_text_location();
	if (location_text.is_empty()) {
		location_text = "unspecified";
	}

	String physical_text = "false";
	String key_text;
	if (keycode == KEY_NONE && physical_keycode == KEY_NONE && unicode != 0) {
		key_text = "U+" + String::num_uint64(unicode, 16) + " (" + String() + char32_t(unicode) + ")";
	} else if (keycode != KEY_NONE) {
		key_text = itos(keycode) + " (" + key_code_to_text(keycode) + ")";
	} else if (physical_keycode != KEY_NONE) {
		key_text = itos(physical_keycode) + " (" + key_code_to_text(physical_keycode) + ")";
		physical_text = "true";
	} else {
		key_text = unset_text();
	}

	String mods = InputEventWithModifiers::as_text();
	if (mods.is_empty()) {
		mods = "none";
	}
	return vformat("InputEventKey: keycode=%s, mods=%s, physical=%s, location=%s, pressed=%s, echo=%s", key_text, mods, physical_text, location_text, pressed_text, echo_text);
}

bool InputEventKey::keys_match(const InputEventKey *p_event) const {
	if (keycode == KEY_NONE && physical_keycode == KEY_NONE && key_label != KEY_NONE) {
		return p_event->key_label == key_label;
	}
	if (keycode != KEY_NONE) {
		return p_event->keycode == keycode;
	}
	if (physical_keycode != KEY_NONE) {
		// The side only matters for keys bound by position.
		return p_event->physical_keycode == physical_keycode &&
				(location == KEY_LOCATION_UNSPECIFIED || p_event->location == location);
	}
	return false;
}

bool InputEventKey::is_action_match(const Ref<InputEvent> &p_event, bool p_exact_match, float, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventKey *key = input_event_cast<InputEventKey>(p_event.ptr(), InputEventKind::KEY);
	if (key == nullptr || !keys_match(key) || !modifiers_match_for_action(key, p_exact_match)) {
		return false;
	}
	const bool is_down = key->is_pressed();
	const float strength = is_down ? 1.0f : 0.0f;
	if (r_pressed) {
		*r_pressed = is_down;
	}
	if (r_strength) {
		*r_strength = strength;
	}
	if (r_raw_strength) {
		*r_raw_strength = strength;
	}
	return true;
}

bool InputEventKey::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventKey *key = input_event_cast<InputEventKey>(p_event.ptr(), InputEventKind::KEY);
	if (key == nullptr || !keys_match(key)) {
		return false;
	}
	return !p_exact_match || get_modifiers_mask() == key->get_modifiers_mask();
}

Ref<InputEventKey> InputEventKey::create_reference(Key p_keycode_with_modifier_masks, bool p_physical) {
	Ref<InputEventKey> ie;
	ie.instantiate();
	const int64_t all = int64_t(p_keycode_with_modifier_masks);
	const Key code = Key(all & KEY_CODE_MASK);
	if (p_physical) {
		ie->set_physical_keycode(code);
	} else {
		ie->set_keycode(code);
	}
	// Only Unicode scalar values are characters; special keys sit above them.
	const uint32_t value = uint32_t(code);
	if (value <= 0xD7FF || (value >= 0xE000 && value <= 0x10FFFF)) {
		ie->set_unicode(char32_t(value));
	}

	if (all & KEY_MASK_SHIFT) {
		ie->set_shift_pressed(true);
	}
	if (all & KEY_MASK_ALT) {
		ie->set_alt_pressed(true);
	}
	if (all & KEY_MASK_CMD_OR_CTRL) {
		ie->set_command_or_control_autoremap(true);
		if (all & (KEY_MASK_CTRL | KEY_MASK_META)) {
			WARN_PRINT("Invalid Key Modifiers: Command or Control autoremapping is enabled, Meta and Control values are ignored!");
		}
	} else {
		if (all & KEY_MASK_CTRL) {
			ie->set_ctrl_pressed(true);
		}
		if (all & KEY_MASK_META) {
			ie->set_meta_pressed(true);
		}
	}
	return ie;
}

void InputEventKey::_bind_methods() {
	ClassDB::bind_method("set_pressed", &InputEventKey::set_pressed);
	ClassDB::bind_method("set_keycode", &InputEventKey::set_keycode);
	ClassDB::bind_method("get_keycode", &InputEventKey::get_keycode);
	ClassDB::bind_method("set_physical_keycode", &InputEventKey::set_physical_keycode);
	ClassDB::bind_method("get_physical_keycode", &InputEventKey::get_physical_keycode);
	ClassDB::bind_method("set_key_label", &InputEventKey::set_key_label);
	ClassDB::bind_method("get_key_label", &InputEventKey::get_key_label);
	ClassDB::bind_method("set_unicode", &InputEventKey::set_unicode);
	ClassDB::bind_method("get_unicode", &InputEventKey::get_unicode);
	ClassDB::bind_method("set_location", &InputEventKey::set_location);
	ClassDB::bind_method("get_location", &InputEventKey::get_location);
	ClassDB::bind_method("set_echo", &InputEventKey::set_echo);
	ClassDB::bind_method("get_keycode_with_modifiers", &InputEventKey::get_keycode_with_modifiers);
	ClassDB::bind_method("get_physical_keycode_with_modifiers", &InputEventKey::get_physical_keycode_with_modifiers);
	ClassDB::bind_method("get_key_label_with_modifiers", &InputEventKey::get_key_label_with_modifiers);
	ClassDB::bind_method("as_text_keycode", &InputEventKey::as_text_keycode);
	ClassDB::bind_method("as_text_physical_keycode", &InputEventKey::as_text_physical_keycode);
	ClassDB::bind_method("as_text_key_label", &InputEventKey::as_text_key_label);
	ClassDB::bind_method("as_text_location", &InputEventKey::as_text_location);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "keycode"), "set_keycode", "get_keycode");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "physical_keycode"), "set_physical_keycode", "get_physical_keycode");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "key_label"), "set_key_label", "get_key_label");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "unicode"), "set_unicode", "get_unicode");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "location", PROPERTY_HINT_ENUM, "Unspecified,Left,Right"), "set_location", "get_location");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "echo"), "set_echo", "is_echo");
}
