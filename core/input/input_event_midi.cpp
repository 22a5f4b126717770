#include "core/input/input_event.h"

#include "core/input/input_text.h"
#include "core/object/class_db.h"

void InputEventMIDI::set_channel(int p_channel) {
	channel = p_channel;
}

int InputEventMIDI::get_channel() const {
	return channel;
}

void InputEventMIDI::set_message(MIDIMessage p_message) {
	message = p_message;
}

MIDIMessage InputEventMIDI::get_message() const {
	return message;
}

void InputEventMIDI::set_pitch(int p_pitch) {
	pitch = p_pitch;
}

int InputEventMIDI::get_pitch() const {
	return pitch;
}

void InputEventMIDI::set_velocity(int p_velocity) {
	velocity = p_velocity;
}

int InputEventMIDI::get_velocity() const {
	return velocity;
}

void InputEventMIDI::set_instrument(int p_instrument) {
	instrument = p_instrument;
}

int InputEventMIDI::get_instrument() const {
	return instrument;
}

void InputEventMIDI::set_pressure(int p_pressure) {
	pressure = p_pressure;
}

int InputEventMIDI::get_pressure() const {
	return pressure;
}

void InputEventMIDI::set_controller_number(int p_controller_number) {
	controller_number = p_controller_number;
}

int InputEventMIDI::get_controller_number() const {
	return controller_number;
}

void InputEventMIDI::set_controller_value(int p_controller_value) {
	controller_value = p_controller_value;
}

int InputEventMIDI::get_controller_value() const {
	return controller_value;
}

String InputEventMIDI::as_text() const {
	return vformat(input_translate("MIDI Input on Channel=%s Message=%s"), itos(channel), itos(message));
}

String InputEventMIDI::to_string_default() const {
	String text;
	switch (message) {
		case MIDI_MESSAGE_NOTE_OFF:
			text = vformat("Note Off: channel=%d, pitch=%d, velocity=%d", channel, pitch, velocity);
			break;
		case MIDI_MESSAGE_NOTE_ON:
			text = vformat("Note On: channel=%d, pitch=%d, velocity=%d", channel, pitch, velocity);
			break;
		case MIDI_MESSAGE_CONTROL_CHANGE:
			text = vformat("Control Change: channel=%d, controller_number=%d, controller_value=%d", channel, controller_number, controller_value);
			break;
		case MIDI_MESSAGE_CHANNEL_PRESSURE:
			text = vformat("Channel Pressure: channel=%d, pressure=%d", channel, pressure);
			break;
		case MIDI_MESSAGE_PITCH_BEND:
			text = vformat("Pitch Bend: channel=%d, pitch=%d", channel, pitch);
			break;
		default:
			text = vformat("channel=%d, message=%d, pitch=%d, velocity=%d, pressure=%d, controller_number=%d, controller_value=%d, instrument=%d", channel, int(message), pitch, velocity, pressure, controller_number, controller_value, instrument);
			break;
	}
	return "InputEventMIDI: " + text;
}

void InputEventMIDI::_bind_methods() {
	ClassDB::bind_method("set_channel", &InputEventMIDI::set_channel);
	ClassDB::bind_method("get_channel", &InputEventMIDI::get_channel);
	ClassDB::bind_method("set_message", &InputEventMIDI::set_message);
	ClassDB::bind_method("get_message", &InputEventMIDI::get_message);
	ClassDB::bind_method("set_pitch", &InputEventMIDI::set_pitch);
	ClassDB::bind_method("get_pitch", &InputEventMIDI::get_pitch);
	ClassDB::bind_method("set_velocity", &InputEventMIDI::set_velocity);
	ClassDB::bind_method("get_velocity", &InputEventMIDI::get_velocity);
	ClassDB::bind_method("set_instrument", &InputEventMIDI::set_instrument);
	ClassDB::bind_method("get_instrument", &InputEventMIDI::get_instrument);
	ClassDB::bind_method("set_pressure", &InputEventMIDI::set_pressure);
	ClassDB::bind_method("get_pressure", &InputEventMIDI::get_pressure);
	ClassDB::bind_method("set_controller_number", &InputEventMIDI::set_controller_number);
	ClassDB::bind_method("get_controller_number", &InputEventMIDI::get_controller_number);
	ClassDB::bind_method("set_controller_value", &InputEventMIDI::set_controller_value);
	ClassDB::bind_method("get_controller_value", &InputEventMIDI::get_controller_value);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "channel"), "set_channel", "get_channel");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "message"), "set_message", "get_message");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "pitch"), "set_pitch", "get_pitch");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "velocity"), "set_velocity", "get_velocity");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "instrument"), "set_instrument", "get_instrument");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "pressure"), "set_pressure", "get_pressure");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "controller_number"), "set_controller_number", "get_controller_number");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "controller_value"), "set_controller_value", "get_controller_value");
}
