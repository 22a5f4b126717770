#include "core/input/input_event.h"

#include "core/input/input_text.h"
#include "core/object/class_db.h"

// InputEventScreenTouch

void InputEventScreenTouch::set_index(int p_index) {
	index = p_index;
}

int InputEventScreenTouch::get_index() const {
	return index;
}

void InputEventScreenTouch::set_position(const Vector2 &p_pos) {
	pos = p_pos;
}

Vector2 InputEventScreenTouch::get_position() const {
	return pos;
}

void InputEventScreenTouch::set_pressed(bool p_pressed) {
	pressed = p_pressed;
}

void InputEventScreenTouch::set_canceled(bool p_canceled) {
	canceled = p_canceled;
}

void InputEventScreenTouch::set_double_tap(bool p_double_tap) {
	double_tap = p_double_tap;
}

bool InputEventScreenTouch::is_double_tap() const {
	return double_tap;
}

Ref<InputEvent> InputEventScreenTouch::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventScreenTouch> st;
	st.instantiate();
	st->set_device(get_device());
	st->set_window_id(get_window_id());
	st->set_index(index);
	st->set_position(p_xform.xform(pos + p_local_ofs));
	st->set_pressed(pressed);
	st->set_canceled(canceled);
	st->set_double_tap(double_tap);
	st->copy_metadata_from(this);
	return st;
}

String InputEventScreenTouch::as_text() const {
	const String status = canceled ? input_translate("canceled") : (pressed ? input_translate("touched") : input_translate("released"));
	return vformat(input_translate("Screen %s at (%s) with %s touch points"), status, String(pos), itos(index));
}

String InputEventScreenTouch::to_string_default() const {
	return vformat("InputEventScreenTouch: index=%d, pressed=%s, canceled=%s, position=(%s), double_tap=%s", index, pressed ? "true" : "false", canceled ? "true" : "false", String(pos), double_tap ? "true" : "false");
}

void InputEventScreenTouch::_bind_methods() {
	ClassDB::bind_method("set_index", &InputEventScreenTouch::set_index);
	ClassDB::bind_method("get_index", &InputEventScreenTouch::get_index);
	ClassDB::bind_method("set_position", &InputEventScreenTouch::set_position);
	ClassDB::bind_method("get_position", &InputEventScreenTouch::get_position);
	ClassDB::bind_method("set_pressed", &InputEventScreenTouch::set_pressed);
	ClassDB::bind_method("set_canceled", &InputEventScreenTouch::set_canceled);
	ClassDB::bind_method("set_double_tap", &InputEventScreenTouch::set_double_tap);
	ClassDB::bind_method("is_double_tap", &InputEventScreenTouch::is_double_tap);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "index"), "set_index", "get_index");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "position", PROPERTY_HINT_NONE, "suffix:px"), "set_position", "get_position");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "canceled"), "set_canceled", "is_canceled");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "double_tap"), "set_double_tap", "is_double_tap");
}

// InputEventScreenDrag

void InputEventScreenDrag::set_index(int p_index) {
	index = p_index;
}

int InputEventScreenDrag::get_index() const {
	return index;
}

void InputEventScreenDrag::set_tilt(const Vector2 &p_tilt) {
	tilt = p_tilt;
}

Vector2 InputEventScreenDrag::get_tilt() const {
	return tilt;
}

void InputEventScreenDrag::set_pressure(float p_pressure) {
	pressure = p_pressure;
}

float InputEventScreenDrag::get_pressure() const {
	return pressure;
}

void InputEventScreenDrag::set_pen_inverted(bool p_inverted) {
	pen_inverted = p_inverted;
}

bool InputEventScreenDrag::get_pen_inverted() const {
	return pen_inverted;
}

void InputEventScreenDrag::set_position(const Vector2 &p_pos) {
	pos = p_pos;
}

Vector2 InputEventScreenDrag::get_position() const {
	return pos;
}

void InputEventScreenDrag::set_relative(const Vector2 &p_relative) {
	relative = p_relative;
}

Vector2 InputEventScreenDrag::get_relative() const {
	return relative;
}

void InputEventScreenDrag::set_screen_relative(const Vector2 &p_relative) {
	screen_relative = p_relative;
}

Vector2 InputEventScreenDrag::get_screen_relative() const {
	return screen_relative;
}

void InputEventScreenDrag::set_velocity(const Vector2 &p_velocity) {
	velocity = p_velocity;
}

Vector2 InputEventScreenDrag::get_velocity() const {
	return velocity;
}

void InputEventScreenDrag::set_screen_velocity(const Vector2 &p_velocity) {
	screen_velocity = p_velocity;
}

Vector2 InputEventScreenDrag::get_screen_velocity() const {
	return screen_velocity;
}

Ref<InputEvent> InputEventScreenDrag::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventScreenDrag> sd;
	sd.instantiate();
	sd->set_device(get_device());
	sd->set_window_id(get_window_id());
	sd->set_index(index);
	sd->set_pressure(pressure);
	sd->set_pen_inverted(pen_inverted);
	sd->set_tilt(tilt);
	sd->set_position(p_xform.xform(pos + p_local_ofs));
	sd->set_relative(p_xform.basis_xform(relative));
	sd->set_screen_relative(screen_relative);
	sd->set_velocity(p_xform.basis_xform(velocity));
	sd->set_screen_velocity(screen_velocity);
	sd->copy_metadata_from(this);
	return sd;
}

String InputEventScreenDrag::as_text() const {
	return vformat(input_translate("Screen dragged with %s touch points at position (%s) with velocity of (%s)"), itos(index), String(pos), String(velocity));
}

String InputEventScreenDrag::to_string_default() const {
	return vformat("InputEventScreenDrag: index=%d, position=(%s), relative=(%s), velocity=(%s), pressure=%.2f, tilt=(%s), pen_inverted=(%s)", index, String(pos), String(relative), String(velocity), pressure, String(tilt), pen_inverted ? "true" : "false");
}

bool InputEventScreenDrag::accumulate(const Ref<InputEvent> &p_event) {
	const InputEventScreenDrag *drag = input_event_cast<InputEventScreenDrag>(p_event.ptr(), InputEventKind::SCREEN_DRAG);
	if (drag == nullptr || drag->index != index) {
		return false;
	}
	pos = drag->pos;
	velocity = drag->velocity;
	screen_velocity = drag->screen_velocity;
	relative += drag->relative;
	screen_relative += drag->screen_relative;
	return true;
}

void InputEventScreenDrag::_bind_methods() {
	ClassDB::bind_method("set_index", &InputEventScreenDrag::set_index);
	ClassDB::bind_method("get_index", &InputEventScreenDrag::get_index);
	ClassDB::bind_method("set_tilt", &InputEventScreenDrag::set_tilt);
	ClassDB::bind_method("get_tilt", &InputEventScreenDrag::get_tilt);
	ClassDB::bind_method("set_pressure", &InputEventScreenDrag::set_pressure);
	ClassDB::bind_method("get_pressure", &InputEventScreenDrag::get_pressure);
	ClassDB::bind_method("set_pen_inverted", &InputEventScreenDrag::set_pen_inverted);
	ClassDB::bind_method("get_pen_inverted", &InputEventScreenDrag::get_pen_inverted);
	ClassDB::bind_method("set_position", &InputEventScreenDrag::set_position);
	ClassDB::bind_method("get_position", &InputEventScreenDrag::get_position);
	ClassDB::bind_method("set_relative", &InputEventScreenDrag::set_relative);
	ClassDB::bind_method("get_relative", &InputEventScreenDrag::get_relative);
	ClassDB::bind_method("set_screen_relative", &InputEventScreenDrag::set_screen_relative);
	ClassDB::bind_method("get_screen_relative", &InputEventScreenDrag::get_screen_relative);
	ClassDB::bind_method("set_velocity", &InputEventScreenDrag::set_velocity);
	ClassDB::bind_method("get_velocity", &InputEventScreenDrag::get_velocity);
	ClassDB::bind_method("set_screen_velocity", &InputEventScreenDrag::set_screen_velocity);
	ClassDB::bind_method("get_screen_velocity", &InputEventScreenDrag::get_screen_velocity);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "index"), "set_index", "get_index");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "tilt"), "set_tilt", "get_tilt");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "pressure"), "set_pressure", "get_pressure");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pen_inverted"), "set_pen_inverted", "get_pen_inverted");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "position", PROPERTY_HINT_NONE, "suffix:px"), "set_position", "get_position");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "relative", PROPERTY_HINT_NONE, "suffix:px"), "set_relative", "get_relative");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "screen_relative", PROPERTY_HINT_NONE, "suffix:px"), "set_screen_relative", "get_screen_relative");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "velocity", PROPERTY_HINT_NONE, "suffix:px/s"), "set_velocity", "get_velocity");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "screen_velocity", PROPERTY_HINT_NONE, "suffix:px/s"), "set_screen_velocity", "get_screen_velocity");
}
