#include "core/input/input_event.h"

#include "core/input/input_text.h"
#include "core/object/class_db.h"

// InputEventGesture

void InputEventGesture::set_position(const Vector2 &p_pos) {
	pos = p_pos;
}

Vector2 InputEventGesture::get_position() const {
	return pos;
}

void InputEventGesture::_bind_methods() {
	ClassDB::bind_method("set_position", &InputEventGesture::set_position);
	ClassDB::bind_method("get_position", &InputEventGesture::get_position);
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "position", PROPERTY_HINT_NONE, "suffix:px"), "set_position", "get_position");
}

// InputEventMagnifyGesture

void InputEventMagnifyGesture::set_factor(float p_factor) {
	factor = p_factor;
}

float InputEventMagnifyGesture::get_factor() const {
	return factor;
}

Ref<InputEvent> InputEventMagnifyGesture::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMagnifyGesture> ev;
	ev.instantiate();
	ev->set_device(get_device());
	ev->set_window_id(get_window_id());
	ev->copy_modifiers_from(this);
	ev->set_position(p_xform.xform(get_position() + p_local_ofs));
	ev->set_factor(factor);
	ev->copy_metadata_from(this);
	return ev;
}

String InputEventMagnifyGesture::as_text() const {
	return vformat(input_translate("Magnify Gesture at (%s) with factor %s"), String(get_position()), String::num(factor, -1));
}

String InputEventMagnifyGesture::to_string_default() const {
	return vformat("InputEventMagnifyGesture: factor=%.2f, position=(%s)", factor, String(get_position()));
}

void InputEventMagnifyGesture::_bind_methods() {
	ClassDB::bind_method("set_factor", &InputEventMagnifyGesture::set_factor);
	ClassDB::bind_method("get_factor", &InputEventMagnifyGesture::get_factor);
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "factor"), "set_factor", "get_factor");
}

// InputEventPanGesture

void InputEventPanGesture::set_delta(const Vector2 &p_delta) {
	delta = p_delta;
}

Vector2 InputEventPanGesture::get_delta() const {
	return delta;
}

Ref<InputEvent> InputEventPanGesture::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventPanGesture> ev;
	ev.instantiate();
	ev->set_device(get_device());
	ev->set_window_id(get_window_id());
	ev->copy_modifiers_from(this);
	ev->set_position(p_xform.xform(get_position() + p_local_ofs));
	// The pan amount is the gesture's own, not a vector of the receiver.
	ev->set_delta(delta);
	ev->copy_metadata_from(this);
	return ev;
}

String InputEventPanGesture::as_text() const {
	return vformat(input_translate("Pan Gesture at (%s) with delta (%s)"), String(get_position()), String(delta));
}

String InputEventPanGesture::to_string_default() const {
	return vformat("InputEventPanGesture: delta=(%s), position=(%s)", String(delta), String(get_position()));
}

void InputEventPanGesture::_bind_methods() {
	ClassDB::bind_method("set_delta", &InputEventPanGesture::set_delta);
	ClassDB::bind_method("get_delta", &InputEventPanGesture::get_delta);
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "delta"), "set_delta", "get_delta");
}
