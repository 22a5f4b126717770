#include "core/input/input_event.h"

#include "core/input/input_text.h"
#include "core/object/class_db.h"

static const char *const mouse_button_names[] = {
	"Left Mouse Button",
	"Right Mouse Button",
	"Middle Mouse Button",
	"Mouse Wheel Up",
	"Mouse Wheel Down",
	"Mouse Wheel Left",
	"Mouse Wheel Right",
	"Mouse Thumb Button 1",
	"Mouse Thumb Button 2",
};

// Indexes 1 to 9 have a name; anything else (scripts may set any) has none.
static const char *mouse_button_name(int64_t p_index) {
	if (p_index < 1 || p_index > 9) {
		return nullptr;
	}
	return mouse_button_names[p_index - 1];
}

// InputEventMouse

InputEventMouse::InputEventMouse() {
	set_device(DEVICE_ID_MOUSE);
}

void InputEventMouse::set_button_mask(int64_t p_mask) {
	button_mask = p_mask;
	emit_changed();
}

int64_t InputEventMouse::get_button_mask() const {
	return button_mask;
}

void InputEventMouse::set_position(const Vector2 &p_pos) {
	pos = p_pos;
}

Vector2 InputEventMouse::get_position() const {
	return pos;
}

void InputEventMouse::set_global_position(const Vector2 &p_global_pos) {
	global_pos = p_global_pos;
}

Vector2 InputEventMouse::get_global_position() const {
	return global_pos;
}

void InputEventMouse::_bind_methods() {
	ClassDB::bind_method("set_button_mask", &InputEventMouse::set_button_mask);
	ClassDB::bind_method("get_button_mask", &InputEventMouse::get_button_mask);
	ClassDB::bind_method("set_position", &InputEventMouse::set_position);
	ClassDB::bind_method("get_position", &InputEventMouse::get_position);
	ClassDB::bind_method("set_global_position", &InputEventMouse::set_global_position);
	ClassDB::bind_method("get_global_position", &InputEventMouse::get_global_position);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "button_mask"), "set_button_mask", "get_button_mask");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "position", PROPERTY_HINT_NONE, "suffix:px"), "set_position", "get_position");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "global_position", PROPERTY_HINT_NONE, "suffix:px"), "set_global_position", "get_global_position");
}

// InputEventMouseButton

void InputEventMouseButton::set_factor(float p_factor) {
	factor = p_factor;
}

float InputEventMouseButton::get_factor() const {
	return factor;
}

void InputEventMouseButton::set_button_index(MouseButton p_index) {
	button_index = p_index;
	emit_changed();
}

MouseButton InputEventMouseButton::get_button_index() const {
	return button_index;
}

void InputEventMouseButton::set_pressed(bool p_pressed) {
	pressed = p_pressed;
}

void InputEventMouseButton::set_canceled(bool p_canceled) {
	canceled = p_canceled;
}

void InputEventMouseButton::set_double_click(bool p_double_click) {
	double_click = p_double_click;
}

bool InputEventMouseButton::is_double_click() const {
	return double_click;
}

Ref<InputEvent> InputEventMouseButton::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMouseButton> mb;
	mb.instantiate();
	mb->set_device(get_device());
	mb->set_window_id(get_window_id());
	mb->copy_modifiers_from(this);
	mb->set_position(p_xform.xform(get_position() + p_local_ofs));
	mb->set_global_position(get_global_position());
	mb->set_button_mask(get_button_mask());
	mb->set_canceled(canceled);
	mb->set_pressed(pressed);
	mb->set_factor(factor);
	mb->set_double_click(double_click);
	mb->set_button_index(button_index);
	mb->copy_metadata_from(this);
	return mb;
}

bool InputEventMouseButton::is_action_match(const Ref<InputEvent> &p_event, bool p_exact_match, float, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventMouseButton *mb = input_event_cast<InputEventMouseButton>(p_event.ptr(), InputEventKind::MOUSE_BUTTON);
	if (mb == nullptr || mb->button_index != button_index || !modifiers_match_for_action(mb, p_exact_match)) {
		return false;
	}
	const bool is_down = mb->is_pressed();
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

bool InputEventMouseButton::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventMouseButton *mb = input_event_cast<InputEventMouseButton>(p_event.ptr(), InputEventKind::MOUSE_BUTTON);
	if (mb == nullptr || mb->button_index != button_index) {
		return false;
	}
	return !p_exact_match || get_modifiers_mask() == mb->get_modifiers_mask();
}

String InputEventMouseButton::as_text() const {
	String text = InputEventWithModifiers::as_text();
	if (!text.is_empty()) {
		text += "+";
	}
	const char *name = mouse_button_name(button_index);
	if (name) {
		text += input_translate(name);
	} else {
		text += input_translate("Button") + " #" + itos(button_index);
	}
	if (double_click) {
		text += " (" + input_translate("Double Click") + ")";
	}
	return text;
}

String InputEventMouseButton::to_string_default() const {
	const String pressed_text = is_pressed() ? "true" : "false";
	const String canceled_text = canceled ? "true" : "false";
	const String double_click_text = double_click ? "true" : "false";

	String button_text = itos(button_index);
	const char *name = mouse_button_name(button_index);
	if (name) {
		button_text += vformat(" (%s)", name);
	}
	String mods = InputEventWithModifiers::as_text();
	if (mods.is_empty()) {
		mods = "none";
	}
	const String first = vformat("button_index=%s, mods=%s", button_text, mods);
	return vformat("InputEventMouseButton: %s, pressed=%s, canceled=%s, position=(%s), button_mask=%d, double_click=%s", first, pressed_text, canceled_text, String(get_position()), get_button_mask(), double_click_text);
}

void InputEventMouseButton::_bind_methods() {
	ClassDB::bind_method("set_factor", &InputEventMouseButton::set_factor);
	ClassDB::bind_method("get_factor", &InputEventMouseButton::get_factor);
	ClassDB::bind_method("set_button_index", &InputEventMouseButton::set_button_index);
	ClassDB::bind_method("get_button_index", &InputEventMouseButton::get_button_index);
	ClassDB::bind_method("set_pressed", &InputEventMouseButton::set_pressed);
	ClassDB::bind_method("set_canceled", &InputEventMouseButton::set_canceled);
	ClassDB::bind_method("set_double_click", &InputEventMouseButton::set_double_click);
	ClassDB::bind_method("is_double_click", &InputEventMouseButton::is_double_click);

	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "factor"), "set_factor", "get_factor");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "button_index"), "set_button_index", "get_button_index");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "canceled"), "set_canceled", "is_canceled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "double_click"), "set_double_click", "is_double_click");
}

// InputEventMouseMotion

void InputEventMouseMotion::set_tilt(const Vector2 &p_tilt) {
	tilt = p_tilt;
}

Vector2 InputEventMouseMotion::get_tilt() const {
	return tilt;
}

void InputEventMouseMotion::set_pressure(float p_pressure) {
	pressure = p_pressure;
}

float InputEventMouseMotion::get_pressure() const {
	return pressure;
}

void InputEventMouseMotion::set_pen_inverted(bool p_inverted) {
	pen_inverted = p_inverted;
}

bool InputEventMouseMotion::get_pen_inverted() const {
	return pen_inverted;
}

void InputEventMouseMotion::set_relative(const Vector2 &p_relative) {
	relative = p_relative;
}

Vector2 InputEventMouseMotion::get_relative() const {
	return relative;
}

void InputEventMouseMotion::set_screen_relative(const Vector2 &p_relative) {
	screen_relative = p_relative;
}

Vector2 InputEventMouseMotion::get_screen_relative() const {
	return screen_relative;
}

void InputEventMouseMotion::set_velocity(const Vector2 &p_velocity) {
	velocity = p_velocity;
}

Vector2 InputEventMouseMotion::get_velocity() const {
	return velocity;
}

void InputEventMouseMotion::set_screen_velocity(const Vector2 &p_velocity) {
	screen_velocity = p_velocity;
}

Vector2 InputEventMouseMotion::get_screen_velocity() const {
	return screen_velocity;
}

Ref<InputEvent> InputEventMouseMotion::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMouseMotion> mm;
	mm.instantiate();
	mm->set_device(get_device());
	mm->set_window_id(get_window_id());
	mm->copy_modifiers_from(this);
	mm->set_position(p_xform.xform(get_position() + p_local_ofs));
	mm->set_pressure(pressure);
	mm->set_pen_inverted(pen_inverted);
	mm->set_tilt(tilt);
	mm->set_global_position(get_global_position());
	mm->set_button_mask(get_button_mask());
	mm->set_relative(p_xform.basis_xform(relative));
	mm->set_screen_relative(screen_relative);
	mm->set_velocity(p_xform.basis_xform(velocity));
	mm->set_screen_velocity(screen_velocity);
	mm->copy_metadata_from(this);
	return mm;
}

String InputEventMouseMotion::as_text() const {
	return vformat(input_translate("Mouse motion at position (%s) with velocity (%s)"), String(get_position()), String(velocity));
}

String InputEventMouseMotion::to_string_default() const {
	const int64_t mask = get_button_mask();
	String mask_text = itos(mask);
	// Bit order as users read buttons: left, middle, right, then the extras.
	static const struct {
		int64_t bit;
		const char *name;
	} bits[] = {
		{ MOUSE_BUTTON_MASK_LEFT, "Left Mouse Button" },
		{ MOUSE_BUTTON_MASK_MIDDLE, "Middle Mouse Button" },
		{ MOUSE_BUTTON_MASK_RIGHT, "Right Mouse Button" },
		{ MOUSE_BUTTON_MASK_MB_XBUTTON1, "Mouse Thumb Button 1" },
		{ MOUSE_BUTTON_MASK_MB_XBUTTON2, "Mouse Thumb Button 2" },
	};
	for (const auto &b : bits) {
		if (mask & b.bit) {
			mask_text += vformat(" (%s)", b.name);
		}
	}
	const String first = vformat("button_mask=%s, position=(%s), relative=(%s)", mask_text, String(get_position()), String(relative));
	return vformat("InputEventMouseMotion: %s, velocity=(%s), pressure=%.2f, tilt=(%s), pen_inverted=(%s)", first, String(velocity), pressure, String(tilt), pen_inverted ? "true" : "false");
}

bool InputEventMouseMotion::accumulate(const Ref<InputEvent> &p_event) {
	InputEventMouseMotion *motion = input_event_cast<InputEventMouseMotion>(p_event.ptr(), InputEventKind::MOUSE_MOTION);
	if (motion == nullptr) {
		return false;
	}
	if (get_window_id() != motion->get_window_id() || is_canceled() != motion->is_canceled() ||
			is_pressed() != motion->is_pressed() || get_button_mask() != motion->get_button_mask() ||
			is_shift_pressed() != motion->is_shift_pressed() || is_ctrl_pressed() != motion->is_ctrl_pressed() ||
			is_alt_pressed() != motion->is_alt_pressed() || is_meta_pressed() != motion->is_meta_pressed()) {
		return false;
	}
	set_position(motion->get_position());
	set_global_position(motion->get_global_position());
	velocity = motion->velocity;
	screen_velocity = motion->screen_velocity;
	relative += motion->relative;
	screen_relative += motion->screen_relative;
	return true;
}

void InputEventMouseMotion::_bind_methods() {
	ClassDB::bind_method("set_tilt", &InputEventMouseMotion::set_tilt);
	ClassDB::bind_method("get_tilt", &InputEventMouseMotion::get_tilt);
	ClassDB::bind_method("set_pressure", &InputEventMouseMotion::set_pressure);
	ClassDB::bind_method("get_pressure", &InputEventMouseMotion::get_pressure);
	ClassDB::bind_method("set_pen_inverted", &InputEventMouseMotion::set_pen_inverted);
	ClassDB::bind_method("get_pen_inverted", &InputEventMouseMotion::get_pen_inverted);
	ClassDB::bind_method("set_relative", &InputEventMouseMotion::set_relative);
	ClassDB::bind_method("get_relative", &InputEventMouseMotion::get_relative);
	ClassDB::bind_method("set_screen_relative", &InputEventMouseMotion::set_screen_relative);
	ClassDB::bind_method("get_screen_relative", &InputEventMouseMotion::get_screen_relative);
	ClassDB::bind_method("set_velocity", &InputEventMouseMotion::set_velocity);
	ClassDB::bind_method("get_velocity", &InputEventMouseMotion::get_velocity);
	ClassDB::bind_method("set_screen_velocity", &InputEventMouseMotion::set_screen_velocity);
	ClassDB::bind_method("get_screen_velocity", &InputEventMouseMotion::get_screen_velocity);

	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "tilt"), "set_tilt", "get_tilt");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "pressure"), "set_pressure", "get_pressure");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pen_inverted"), "set_pen_inverted", "get_pen_inverted");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "relative", PROPERTY_HINT_NONE, "suffix:px"), "set_relative", "get_relative");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "screen_relative", PROPERTY_HINT_NONE, "suffix:px"), "set_screen_relative", "get_screen_relative");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "velocity", PROPERTY_HINT_NONE, "suffix:px/s"), "set_velocity", "get_velocity");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "screen_velocity", PROPERTY_HINT_NONE, "suffix:px/s"), "set_screen_velocity", "get_screen_velocity");
}
