#include "core/input/input_event.h"

#include "core/input/input_text.h"
#include "core/object/class_db.h"
#include "core/math/math_funcs.h"

#include <cmath>

// One slot per button below JOY_BUTTON_SDL_MAX; the last five have no text.
static const char *const joy_button_descriptions[JOY_BUTTON_SDL_MAX] = {
	"Bottom Action, Sony Cross, Xbox A, Nintendo B",
	"Right Action, Sony Circle, Xbox B, Nintendo A",
	"Left Action, Sony Square, Xbox X, Nintendo Y",
	"Top Action, Sony Triangle, Xbox Y, Nintendo X",
	"Back, Sony Select, Xbox Back, Nintendo -",
	"Guide, Sony PS, Xbox Home",
	"Start, Xbox Menu, Nintendo +",
	"Left Stick, Sony L3, Xbox L/LS",
	"Right Stick, Sony R3, Xbox R/RS",
	"Left Shoulder, Sony L1, Xbox LB",
	"Right Shoulder, Sony R1, Xbox RB",
	"D-pad Up",
	"D-pad Down",
	"D-pad Left",
	"D-pad Right",
	"Xbox Share, PS5 Microphone, Nintendo Capture",
	"Xbox Paddle 1",
	"Xbox Paddle 2",
	"Xbox Paddle 3",
	"Xbox Paddle 4",
	"PS4/5 Touchpad",
	"",
	"",
	"",
	"",
	"",
};

static const char *const joy_axis_descriptions[JOY_AXIS_MAX] = {
	"Left Stick X-Axis, Joystick 0 X-Axis",
	"Left Stick Y-Axis, Joystick 0 Y-Axis",
	"Right Stick X-Axis, Joystick 1 X-Axis",
	"Right Stick Y-Axis, Joystick 1 Y-Axis",
	"Joystick 2 X-Axis, Left Trigger, Sony L2, Xbox LT",
	"Joystick 2 Y-Axis, Right Trigger, Sony R2, Xbox RT",
	"Joystick 3 X-Axis",
	"Joystick 3 Y-Axis",
	"Joystick 4 X-Axis",
	"Joystick 4 Y-Axis",
};

// InputEventJoypadMotion

void InputEventJoypadMotion::set_axis(JoyAxis p_axis) {
	if (unlikely(p_axis < JOY_AXIS_INVALID || p_axis > JOY_AXIS_MAX)) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"p_axis < JoyAxis::INVALID || p_axis > JoyAxis::MAX\" is true.");
		return;
	}
	axis = p_axis;
	emit_changed();
}

JoyAxis InputEventJoypadMotion::get_axis() const {
	return axis;
}

void InputEventJoypadMotion::set_axis_value(float p_value) {
	axis_value = p_value;
	pressed = std::fabs(axis_value) >= 0.5f;
	emit_changed();
}

float InputEventJoypadMotion::get_axis_value() const {
	return axis_value;
}

bool InputEventJoypadMotion::is_action_match(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventJoypadMotion *jm = input_event_cast<InputEventJoypadMotion>(p_event.ptr(), InputEventKind::JOYPAD_MOTION);
	if (jm == nullptr) {
		return false;
	}
	// 0 counts with the positive side.
	const bool same_sign = (axis_value < 0.0f) == (jm->axis_value < 0.0f);
	const bool match = axis == jm->axis && (!p_exact_match || same_sign);
	if (!match) {
		return false;
	}

	// A binding on one half of an axis matches the other half too, as
	// released: moving the stick across zero lets the action go.
	const bool same_direction = !std::isnan(jm->axis_value) && (same_sign || jm->axis_value == 0.0f);
	const float magnitude = std::fabs(jm->axis_value);
	bool is_down = false;
	float strength = 0.0f;
	float raw_strength = 0.0f;
	if (same_direction) {
		raw_strength = magnitude;
		if (magnitude >= p_deadzone) {
			is_down = true;
			if (p_deadzone == 1.0f) {
				strength = 1.0f;
			} else {
				strength = CLAMP((magnitude - p_deadzone) / (1.0f - p_deadzone), 0.0f, 1.0f);
			}
		}
	}
	if (r_pressed) {
		*r_pressed = is_down;
	}
	if (r_strength) {
		*r_strength = strength;
	}
	if (r_raw_strength) {
		*r_raw_strength = raw_strength;
	}
	return true;
}

bool InputEventJoypadMotion::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventJoypadMotion *jm = input_event_cast<InputEventJoypadMotion>(p_event.ptr(), InputEventKind::JOYPAD_MOTION);
	if (jm == nullptr) {
		return false;
	}
	return axis == jm->axis && (!p_exact_match || (axis_value < 0.0f) == (jm->axis_value < 0.0f));
}

String InputEventJoypadMotion::as_text() const {
	const String description = (axis >= 0 && axis < JOY_AXIS_MAX) ? String(joy_axis_descriptions[axis]) : input_translate("Unknown Joypad Axis");
	return vformat(input_translate("Joypad Motion on Axis %d (%s) with Value %.2f"), int(axis), description, axis_value);
}

String InputEventJoypadMotion::to_string_default() const {
	return vformat("InputEventJoypadMotion: axis=%d, axis_value=%.2f", int(axis), axis_value);
}

Ref<InputEventJoypadMotion> InputEventJoypadMotion::make_joypad_motion_event(JoyAxis p_axis, float p_value, int p_device) {
	Ref<InputEventJoypadMotion> ie;
	ie.instantiate();
	ie->set_axis(p_axis);
	ie->set_axis_value(p_value);
	ie->set_device(p_device);
	return ie;
}

void InputEventJoypadMotion::_bind_methods() {
	ClassDB::bind_method("set_axis", &InputEventJoypadMotion::set_axis);
	ClassDB::bind_method("get_axis", &InputEventJoypadMotion::get_axis);
	ClassDB::bind_method("set_axis_value", &InputEventJoypadMotion::set_axis_value);
	ClassDB::bind_method("get_axis_value", &InputEventJoypadMotion::get_axis_value);
	ADD_PROPERTY(PropertyInfo(Variant::INT, "axis"), "set_axis", "get_axis");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "axis_value"), "set_axis_value", "get_axis_value");
}

// InputEventJoypadButton

void InputEventJoypadButton::set_button_index(JoyButton p_index) {
	button_index = p_index;
	emit_changed();
}

JoyButton InputEventJoypadButton::get_button_index() const {
	return button_index;
}

void InputEventJoypadButton::set_pressure(float p_pressure) {
	pressure = p_pressure;
}

float InputEventJoypadButton::get_pressure() const {
	return pressure;
}

void InputEventJoypadButton::set_pressed(bool p_pressed) {
	pressed = p_pressed;
}

bool InputEventJoypadButton::is_action_match(const Ref<InputEvent> &p_event, bool, float, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventJoypadButton *jb = input_event_cast<InputEventJoypadButton>(p_event.ptr(), InputEventKind::JOYPAD_BUTTON);
	if (jb == nullptr || jb->button_index != button_index) {
		return false;
	}
	const bool is_down = jb->is_pressed();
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

bool InputEventJoypadButton::is_match(const Ref<InputEvent> &p_event, bool) const {
	const InputEventJoypadButton *jb = input_event_cast<InputEventJoypadButton>(p_event.ptr(), InputEventKind::JOYPAD_BUTTON);
	return jb != nullptr && jb->button_index == button_index;
}

String InputEventJoypadButton::as_text() const {
	String text = vformat(input_translate("Joypad Button %d"), int(button_index));
	// The five spare buttons below the named range have no description: they
	// show like any other unnamed button.
	if (button_index >= JOY_BUTTON_A && button_index <= JOY_BUTTON_TOUCHPAD) {
		text += vformat(" (%s)", joy_button_descriptions[button_index]);
	}
	if (pressure != 0.0f || std::isnan(pressure)) {
		text += ", " + input_translate("Pressure:") + " " + String(Variant(pressure));
	}
	return text;
}

String InputEventJoypadButton::to_string_default() const {
	return vformat("InputEventJoypadButton: button_index=%d, pressed=%s, pressure=%.2f", int(button_index), is_pressed() ? "true" : "false", pressure);
}

Ref<InputEventJoypadButton> InputEventJoypadButton::make_joypad_button_event(JoyButton p_button, int p_device) {
	Ref<InputEventJoypadButton> ie;
	ie.instantiate();
	ie->set_button_index(p_button);
	ie->set_device(p_device);
	return ie;
}

void InputEventJoypadButton::_bind_methods() {
	ClassDB::bind_method("set_button_index", &InputEventJoypadButton::set_button_index);
	ClassDB::bind_method("get_button_index", &InputEventJoypadButton::get_button_index);
	ClassDB::bind_method("set_pressure", &InputEventJoypadButton::set_pressure);
	ClassDB::bind_method("get_pressure", &InputEventJoypadButton::get_pressure);
	ClassDB::bind_method("set_pressed", &InputEventJoypadButton::set_pressed);
	ADD_PROPERTY(PropertyInfo(Variant::INT, "button_index"), "set_button_index", "get_button_index");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "pressure"), "set_pressure", "get_pressure");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
}
