#include "core/input/input_event.h"

#include "core/input/input_map.h"
#include "core/input/input_text.h"
#include "core/object/class_db.h"
#include "core/os/os.h"

// The platform's command key is Control here; the Meta form stays written
// out so the rules read the same where it is not.
static bool command_key_is_meta() {
	return OS::get_singleton() != nullptr && OS::get_singleton()->is_command_key_meta();
}

// InputEvent

void InputEvent::set_device(int p_device) {
	device = p_device;
	emit_changed();
}

bool InputEvent::is_action(const StringName &p_action, bool p_exact_match) const {
	// The map may drop references to events it is handed: hold one here.
	const Ref<InputEvent> self(const_cast<InputEvent *>(this));
	return InputMap::get_singleton()->event_is_action(self, p_action, p_exact_match);
}

bool InputEvent::is_action_pressed(const StringName &p_action, bool p_allow_echo, bool p_exact_match) const {
	const Ref<InputEvent> self(const_cast<InputEvent *>(this));
	bool pressed_state = false;
	const bool valid = InputMap::get_singleton()->event_get_action_status(self, p_action, p_exact_match, &pressed_state);
	return valid && pressed_state && (p_allow_echo || !is_echo());
}

bool InputEvent::is_action_released(const StringName &p_action, bool p_exact_match) const {
	const Ref<InputEvent> self(const_cast<InputEvent *>(this));
	bool pressed_state = false;
	const bool valid = InputMap::get_singleton()->event_get_action_status(self, p_action, p_exact_match, &pressed_state);
	return valid && !pressed_state;
}

float InputEvent::get_action_strength(const StringName &p_action, bool p_exact_match) const {
	const Ref<InputEvent> self(const_cast<InputEvent *>(this));
	float strength = 0.0f;
	const bool valid = InputMap::get_singleton()->event_get_action_status(self, p_action, p_exact_match, nullptr, &strength);
	return valid ? strength : 0.0f;
}

float InputEvent::get_action_raw_strength(const StringName &p_action, bool p_exact_match) const {
	const Ref<InputEvent> self(const_cast<InputEvent *>(this));
	float raw_strength = 0.0f;
	const bool valid = InputMap::get_singleton()->event_get_action_status(self, p_action, p_exact_match, nullptr, nullptr, &raw_strength);
	return valid ? raw_strength : 0.0f;
}

bool InputEvent::is_canceled() const {
	return canceled;
}

bool InputEvent::is_pressed() const {
	return pressed && !canceled;
}

bool InputEvent::is_released() const {
	return !pressed && !canceled;
}

bool InputEvent::is_echo() const {
	return false;
}

Ref<InputEvent> InputEvent::xformed_by(const Transform2D &, const Vector2 &) const {
	return Ref<InputEvent>(const_cast<InputEvent *>(this));
}

bool InputEvent::is_action_match(const Ref<InputEvent> &, bool, float, bool *, float *, float *) const {
	return false;
}

bool InputEvent::is_match(const Ref<InputEvent> &, bool) const {
	return false;
}

bool InputEvent::is_action_type() const {
	return false;
}

bool InputEvent::accumulate(const Ref<InputEvent> &) {
	return false;
}

void InputEvent::_bind_methods() {
	ClassDB::bind_method("set_device", &InputEvent::set_device);
	ClassDB::bind_method("get_device", &InputEvent::get_device);
	ClassDB::bind_method("is_action", &InputEvent::is_action, false);
	ClassDB::bind_method("is_action_pressed", &InputEvent::is_action_pressed, false, false);
	ClassDB::bind_method("is_action_released", &InputEvent::is_action_released, false);
	ClassDB::bind_method("get_action_strength", &InputEvent::get_action_strength, false);
	ClassDB::bind_method("is_canceled", &InputEvent::is_canceled);
	ClassDB::bind_method("is_pressed", &InputEvent::is_pressed);
	ClassDB::bind_method("is_released", &InputEvent::is_released);
	ClassDB::bind_method("is_echo", &InputEvent::is_echo);
	ClassDB::bind_method("as_text", &InputEvent::as_text);
	ClassDB::bind_method("is_match", &InputEvent::is_match, true);
	ClassDB::bind_method("is_action_type", &InputEvent::is_action_type);
	ClassDB::bind_method("accumulate", &InputEvent::accumulate);
	ClassDB::bind_method("xformed_by", &InputEvent::xformed_by, Vector2());

	ADD_PROPERTY(PropertyInfo(Variant::INT, "device"), "set_device", "get_device");

	BIND_CONSTANT(DEVICE_ID_EMULATION);
	BIND_CONSTANT(DEVICE_ID_KEYBOARD);
	BIND_CONSTANT(DEVICE_ID_MOUSE);
}

// InputEventFromWindow

void InputEventFromWindow::set_window_id(int64_t p_id) {
	window_id = p_id;
	emit_changed();
}

int64_t InputEventFromWindow::get_window_id() const {
	return window_id;
}

void InputEventFromWindow::_bind_methods() {
	ClassDB::bind_method("set_window_id", &InputEventFromWindow::set_window_id);
	ClassDB::bind_method("get_window_id", &InputEventFromWindow::get_window_id);
	ADD_PROPERTY(PropertyInfo(Variant::INT, "window_id"), "set_window_id", "get_window_id");
}

// InputEventWithModifiers

void InputEventWithModifiers::set_command_or_control_autoremap(bool p_enabled) {
	if (command_or_control_autoremap == p_enabled) {
		return;
	}
	command_or_control_autoremap = p_enabled;
	if (p_enabled) {
		ctrl_pressed = !command_key_is_meta();
		meta_pressed = command_key_is_meta();
	} else {
		ctrl_pressed = false;
		meta_pressed = false;
	}
	// Which of Ctrl and Meta are stored depends on the flag.
	notify_property_list_changed();
	emit_changed();
}

bool InputEventWithModifiers::is_command_or_control_autoremap() const {
	return command_or_control_autoremap;
}

bool InputEventWithModifiers::is_command_or_control_pressed() const {
	return command_key_is_meta() ? meta_pressed : ctrl_pressed;
}

void InputEventWithModifiers::set_shift_pressed(bool p_pressed) {
	shift_pressed = p_pressed;
	emit_changed();
}

bool InputEventWithModifiers::is_shift_pressed() const {
	return shift_pressed;
}

void InputEventWithModifiers::set_alt_pressed(bool p_pressed) {
	alt_pressed = p_pressed;
	emit_changed();
}

bool InputEventWithModifiers::is_alt_pressed() const {
	return alt_pressed;
}

void InputEventWithModifiers::set_ctrl_pressed(bool p_pressed) {
	ERR_FAIL_COND_MSG(command_or_control_autoremap, "Command or Control autoremapping is enabled, cannot set Control directly!");
	ctrl_pressed = p_pressed;
	emit_changed();
}

bool InputEventWithModifiers::is_ctrl_pressed() const {
	return ctrl_pressed;
}

void InputEventWithModifiers::set_meta_pressed(bool p_pressed) {
	ERR_FAIL_COND_MSG(command_or_control_autoremap, "Command or Control autoremapping is enabled, cannot set Meta directly!");
	meta_pressed = p_pressed;
	emit_changed();
}

bool InputEventWithModifiers::is_meta_pressed() const {
	return meta_pressed;
}

void InputEventWithModifiers::copy_modifiers_from(const InputEventWithModifiers *p_source) {
	set_alt_pressed(p_source->is_alt_pressed());
	set_shift_pressed(p_source->is_shift_pressed());
	set_ctrl_pressed(p_source->is_ctrl_pressed());
	set_meta_pressed(p_source->is_meta_pressed());
}

int64_t InputEventWithModifiers::get_modifiers_mask() const {
	int64_t mask = 0;
	if (shift_pressed) {
		mask |= KEY_MASK_SHIFT;
	}
	if (alt_pressed) {
		mask |= KEY_MASK_ALT;
	}
	if (ctrl_pressed) {
		mask |= KEY_MASK_CTRL;
	}
	if (meta_pressed) {
		mask |= KEY_MASK_META;
	}
	if (command_or_control_autoremap) {
		mask |= command_key_is_meta() ? KEY_MASK_META : KEY_MASK_CTRL;
	}
	return mask;
}

bool InputEventWithModifiers::modifiers_match_for_action(const InputEventWithModifiers *p_event, bool p_exact_match) const {
	const int64_t action_mask = get_modifiers_mask();
	const int64_t event_mask = p_event->get_modifiers_mask();
	// Extra modifiers held on a press still trigger; a release matches
	// whatever was let go first, so an action never sticks.
	if (p_event->is_pressed() && (action_mask & event_mask) != action_mask) {
		return false;
	}
	if (p_exact_match && action_mask != event_mask) {
		return false;
	}
	return true;
}

String InputEventWithModifiers::as_text() const {
	Vector<String> names;
	if (ctrl_pressed) {
		names.push_back(key_code_name(KEY_CTRL));
	}
	if (alt_pressed) {
		names.push_back(key_code_name(KEY_ALT));
	}
	if (shift_pressed) {
		names.push_back(key_code_name(KEY_SHIFT));
	}
	if (meta_pressed) {
		names.push_back(key_code_name(KEY_META));
	}
	if (names.is_empty()) {
		return String();
	}
	return String("+").join(names);
}

String InputEventWithModifiers::to_string_default() const {
	return as_text();
}

void InputEventWithModifiers::validate_property_by_name(PropertyInfo &p_property) const {
	if (command_or_control_autoremap) {
		// Derived from the flag: neither saved nor shown.
		if (p_property.name == "meta_pressed" || p_property.name == "ctrl_pressed") {
			p_property.usage ^= PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR;
		}
	} else if (p_property.name == "command_or_control_autoremap") {
		// Off is the default: nothing to save.
		p_property.usage ^= PROPERTY_USAGE_STORAGE;
	}
}

void InputEventWithModifiers::_bind_methods() {
	ClassDB::bind_method("set_command_or_control_autoremap", &InputEventWithModifiers::set_command_or_control_autoremap);
	ClassDB::bind_method("is_command_or_control_autoremap", &InputEventWithModifiers::is_command_or_control_autoremap);
	ClassDB::bind_method("is_command_or_control_pressed", &InputEventWithModifiers::is_command_or_control_pressed);
	ClassDB::bind_method("set_alt_pressed", &InputEventWithModifiers::set_alt_pressed);
	ClassDB::bind_method("is_alt_pressed", &InputEventWithModifiers::is_alt_pressed);
	ClassDB::bind_method("set_shift_pressed", &InputEventWithModifiers::set_shift_pressed);
	ClassDB::bind_method("is_shift_pressed", &InputEventWithModifiers::is_shift_pressed);
	ClassDB::bind_method("set_ctrl_pressed", &InputEventWithModifiers::set_ctrl_pressed);
	ClassDB::bind_method("is_ctrl_pressed", &InputEventWithModifiers::is_ctrl_pressed);
	ClassDB::bind_method("set_meta_pressed", &InputEventWithModifiers::set_meta_pressed);
	ClassDB::bind_method("is_meta_pressed", &InputEventWithModifiers::is_meta_pressed);
	ClassDB::bind_method("get_modifiers_mask", &InputEventWithModifiers::get_modifiers_mask);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "command_or_control_autoremap"), "set_command_or_control_autoremap", "is_command_or_control_autoremap");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "alt_pressed"), "set_alt_pressed", "is_alt_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "shift_pressed"), "set_shift_pressed", "is_shift_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "ctrl_pressed"), "set_ctrl_pressed", "is_ctrl_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "meta_pressed"), "set_meta_pressed", "is_meta_pressed");
}
