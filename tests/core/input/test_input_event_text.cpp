#include "input_fixture.h"

#include "core/math/math_funcs.h"

using EventText = InputMapTest;

TEST_F(EventText, KeyToStringOfNewAndFilledEvents) {
	Ref<InputEventKey> k;
	k.instantiate();
	EXPECT_EQ(k->get_device(), InputEvent::DEVICE_ID_KEYBOARD);
	EXPECT_EQ(k->to_string(), "InputEventKey: keycode=(unset), mods=none, physical=false, location=unspecified, pressed=false, echo=false");

	k->set_keycode(KEY_S);
	k->set_ctrl_pressed(true);
	k->set_pressed(true);
	k->set_echo(true);
	k->set_location(KEY_LOCATION_LEFT);
	EXPECT_EQ(k->to_string(), "InputEventKey: keycode=83 (S), mods=Ctrl, physical=false, location=left, pressed=true, echo=true");

	Ref<InputEventKey> physical;
	physical.instantiate();
	physical->set_physical_keycode(KEY_ESCAPE);
	EXPECT_EQ(physical->to_string(), vformat("InputEventKey: keycode=%d (Escape), mods=none, physical=true, location=unspecified, pressed=false, echo=false", int(KEY_ESCAPE)));

	Ref<InputEventKey> character;
	character.instantiate();
	character->set_unicode(0xe9);
	EXPECT_EQ(character->to_string(), String("InputEventKey: keycode=U+e9 (") + char32_t(0xe9) + "), mods=none, physical=false, location=unspecified, pressed=false, echo=false");
}

TEST_F(EventText, KeyAsTextPicksTheCodeAndPrefixesModifiers) {
	struct Case {
		Key keycode, physical, label;
		bool ctrl, shift;
		const char *text;
	} cases[] = {
		{ KEY_S, KEY_NONE, KEY_NONE, true, false, "Ctrl+S" },
		{ KEY_NONE, KEY_NONE, KEY_NONE, false, false, "(unset)" },
		{ KEY_NONE, KEY_A, KEY_NONE, false, false, "A - Physical" },
		{ KEY_NONE, KEY_ESCAPE, KEY_NONE, false, false, "Escape" },
		{ KEY_NONE, KEY_NONE, KEY_Q, false, true, "Shift+Q - Unicode" },
		{ KEY_NONE, KEY_NONE, KEY_NONE, true, true, "Ctrl+Shift+(unset)" },
	};
	for (const Case &c : cases) {
		Ref<InputEventKey> k;
		k.instantiate();
		k->set_keycode(c.keycode);
		k->set_physical_keycode(c.physical);
		k->set_key_label(c.label);
		k->set_ctrl_pressed(c.ctrl);
		k->set_shift_pressed(c.shift);
		EXPECT_EQ(k->as_text(), c.text);
	}

	Ref<InputEventKey> shifted;
	shifted.instantiate();
	shifted->set_shift_pressed(true);
	EXPECT_EQ(shifted->as_text_keycode(), "Shift+(unset)");
	shifted->set_physical_keycode(KEY_W);
	EXPECT_EQ(shifted->as_text_physical_keycode(), "Shift+W");
	EXPECT_EQ(shifted->as_text_location(), "");
}

TEST_F(EventText, ModifierTextOrderAndMouseBase) {
	Ref<InputEventMouseMotion> m;
	m.instantiate();
	EXPECT_EQ(m->as_text().is_empty(), false); // Motion has its own text.
	Ref<InputEventMouseButton> b = mouse_button(MOUSE_BUTTON_NONE, false);
	b->set_meta_pressed(true);
	b->set_shift_pressed(true);
	b->set_alt_pressed(true);
	b->set_ctrl_pressed(true);
	EXPECT_EQ(b->InputEventWithModifiers::as_text(), "Ctrl+Alt+Shift+Windows");
	EXPECT_EQ(b->as_text(), "Ctrl+Alt+Shift+Windows+Button #0");
}

TEST_F(EventText, MouseButtonTexts) {
	Ref<InputEventMouseButton> b;
	b.instantiate();
	EXPECT_EQ(b->get_device(), InputEvent::DEVICE_ID_MOUSE);
	EXPECT_FLOAT_EQ(b->get_factor(), 1.0f);
	EXPECT_EQ(b->as_text(), "Button #0");

	b->set_button_index(MOUSE_BUTTON_LEFT);
	b->set_shift_pressed(true);
	b->set_double_click(true);
	EXPECT_EQ(b->as_text(), "Shift+Left Mouse Button (Double Click)");

	Ref<InputEventMouseButton> pressed = mouse_button(MOUSE_BUTTON_LEFT, true);
	pressed->set_position(Vector2(10, 20));
	pressed->set_button_mask(1);
	EXPECT_EQ(pressed->to_string(), "InputEventMouseButton: button_index=1 (Left Mouse Button), mods=none, pressed=true, canceled=false, position=((10.0, 20.0)), button_mask=1, double_click=false");
	pressed->set_canceled(true);
	EXPECT_EQ(pressed->to_string(), "InputEventMouseButton: button_index=1 (Left Mouse Button), mods=none, pressed=false, canceled=true, position=((10.0, 20.0)), button_mask=1, double_click=false");
}

TEST_F(EventText, MouseMotionTexts) {
	Ref<InputEventMouseMotion> m;
	m.instantiate();
	m->set_button_mask(5);
	m->set_position(Vector2(1, 2));
	m->set_relative(Vector2(3, 4));
	m->set_velocity(Vector2(5, 6));
	m->set_pressure(0.5f);
	EXPECT_EQ(m->to_string(), "InputEventMouseMotion: button_mask=5 (Left Mouse Button) (Middle Mouse Button), position=((1.0, 2.0)), relative=((3.0, 4.0)), velocity=((5.0, 6.0)), pressure=0.50, tilt=((0.0, 0.0)), pen_inverted=(false)");
	EXPECT_EQ(m->as_text(), "Mouse motion at position ((1.0, 2.0)) with velocity ((5.0, 6.0))");
}

TEST_F(EventText, JoypadTexts) {
	Ref<InputEventJoypadButton> b;
	b.instantiate();
	EXPECT_EQ(b->as_text(), "Joypad Button 0 (Bottom Action, Sony Cross, Xbox A, Nintendo B)");
	b->set_button_index(JoyButton(30));
	EXPECT_EQ(b->as_text(), "Joypad Button 30");
	b->set_button_index(JOY_BUTTON_MISC2);
	EXPECT_EQ(b->as_text(), "Joypad Button 21");
	b->set_button_index(JOY_BUTTON_A);
	b->set_pressure(0.25f);
	EXPECT_EQ(b->as_text(), "Joypad Button 0 (Bottom Action, Sony Cross, Xbox A, Nintendo B), Pressure: 0.25");
	b->set_pressed(true);
	EXPECT_EQ(b->to_string(), "InputEventJoypadButton: button_index=0, pressed=true, pressure=0.25");

	Ref<InputEventJoypadMotion> m = axis(JoyAxis(7), 0.5f);
	EXPECT_EQ(m->as_text(), "Joypad Motion on Axis 7 (Joystick 3 Y-Axis) with Value 0.50");
	EXPECT_EQ(m->to_string(), "InputEventJoypadMotion: axis=7, axis_value=0.50");
	m->set_axis(JOY_AXIS_INVALID);
	EXPECT_EQ(m->as_text(), "Joypad Motion on Axis -1 (Unknown Joypad Axis) with Value 0.50");
	m->set_axis(JOY_AXIS_MAX);
	EXPECT_EQ(m->as_text(), "Joypad Motion on Axis 10 (Unknown Joypad Axis) with Value 0.50");
}

TEST_F(EventText, TouchDragGestureAndMidiTexts) {
	Ref<InputEventScreenTouch> t;
	t.instantiate();
	t->set_index(2);
	t->set_position(Vector2(1, 2));
	t->set_pressed(true);
	t->set_canceled(true);
	EXPECT_EQ(t->as_text(), "Screen canceled at ((1.0, 2.0)) with 2 touch points");
	EXPECT_EQ(t->to_string(), "InputEventScreenTouch: index=2, pressed=true, canceled=true, position=((1.0, 2.0)), double_tap=false");
	EXPECT_FALSE(t->is_pressed());

	Ref<InputEventScreenDrag> d;
	d.instantiate();
	d->set_index(1);
	EXPECT_EQ(d->as_text(), "Screen dragged with 1 touch points at position ((0.0, 0.0)) with velocity of ((0.0, 0.0))");
	EXPECT_EQ(d->to_string(), "InputEventScreenDrag: index=1, position=((0.0, 0.0)), relative=((0.0, 0.0)), velocity=((0.0, 0.0)), pressure=0.00, tilt=((0.0, 0.0)), pen_inverted=(false)");

	Ref<InputEventMagnifyGesture> mg;
	mg.instantiate();
	EXPECT_EQ(mg->get_device(), 0);
	EXPECT_EQ(mg->to_string(), "InputEventMagnifyGesture: factor=1.00, position=((0.0, 0.0))");
	EXPECT_EQ(mg->as_text(), "Magnify Gesture at ((0.0, 0.0)) with factor 1.0");

	Ref<InputEventPanGesture> pg;
	pg.instantiate();
	pg->set_delta(Vector2(1, 0));
	EXPECT_EQ(pg->to_string(), "InputEventPanGesture: delta=((1.0, 0.0)), position=((0.0, 0.0))");

	Ref<InputEventMIDI> midi;
	midi.instantiate();
	EXPECT_EQ(midi->to_string(), "InputEventMIDI: channel=0, message=0, pitch=0, velocity=0, pressure=0, controller_number=0, controller_value=0, instrument=0");
	midi->set_channel(3);
	midi->set_message(MIDI_MESSAGE_NOTE_ON);
	midi->set_pitch(60);
	midi->set_velocity(100);
	EXPECT_EQ(midi->to_string(), "InputEventMIDI: Note On: channel=3, pitch=60, velocity=100");
	EXPECT_EQ(midi->as_text(), "MIDI Input on Channel=3 Message=9");
	midi->set_message(MIDIMessage(99));
	EXPECT_EQ(midi->to_string(), "InputEventMIDI: channel=3, message=99, pitch=60, velocity=100, pressure=0, controller_number=0, controller_value=0, instrument=0");
}

TEST_F(EventText, ActionEventDefaultsAndText) {
	Ref<InputEventAction> a;
	a.instantiate();
	EXPECT_FLOAT_EQ(a->get_strength(), 1.0f);
	EXPECT_EQ(a->get_event_index(), -1);
	EXPECT_EQ(a->get_device(), 0);
	a->set_action("ui_accept");
	EXPECT_EQ(a->to_string(), "InputEventAction: action=\"ui_accept\", pressed=false");
	a->set_strength(1.5f);
	EXPECT_FLOAT_EQ(a->get_strength(), 1.0f);
	a->set_strength(-0.3f);
	EXPECT_FLOAT_EQ(a->get_strength(), 0.0f);

	// Unknown action: empty, without a report.
	EXPECT_EQ(a->as_text(), "");
	map->add_action("ui_accept");
	map->action_add_event("ui_accept", key(KEY_ENTER));
	EXPECT_EQ(a->as_text(), "Enter");
}

TEST_F(EventText, MidiTextFollowsTheMessage) {
	struct Case {
		MIDIMessage message;
		const char *text;
	} cases[] = {
		{ MIDI_MESSAGE_NOTE_OFF, "InputEventMIDI: Note Off: channel=1, pitch=8192, velocity=3" },
		{ MIDI_MESSAGE_CONTROL_CHANGE, "InputEventMIDI: Control Change: channel=1, controller_number=7, controller_value=99" },
		{ MIDI_MESSAGE_CHANNEL_PRESSURE, "InputEventMIDI: Channel Pressure: channel=1, pressure=5" },
		{ MIDI_MESSAGE_PITCH_BEND, "InputEventMIDI: Pitch Bend: channel=1, pitch=8192" },
		// Aftertouch and program change have no form of their own.
		{ MIDI_MESSAGE_AFTERTOUCH, "InputEventMIDI: channel=1, message=10, pitch=8192, velocity=3, pressure=5, controller_number=7, controller_value=99, instrument=4" },
		{ MIDI_MESSAGE_PROGRAM_CHANGE, "InputEventMIDI: channel=1, message=12, pitch=8192, velocity=3, pressure=5, controller_number=7, controller_value=99, instrument=4" },
	};
	for (const Case &c : cases) {
		Ref<InputEventMIDI> midi;
		midi.instantiate();
		midi->set_channel(1);
		midi->set_message(c.message);
		midi->set_pitch(8192);
		midi->set_velocity(3);
		midi->set_pressure(5);
		midi->set_controller_number(7);
		midi->set_controller_value(99);
		midi->set_instrument(4);
		EXPECT_EQ(midi->to_string(), c.text) << int(c.message);
	}
}

TEST_F(EventText, MouseTextsOutsideTheNameTableAndMaskOrder) {
	Ref<InputEventMouseButton> b = mouse_button(MouseButton(10), false);
	EXPECT_EQ(b->as_text(), "Button #10");
	b->set_button_index(MouseButton(-1));
	EXPECT_EQ(b->as_text(), "Button #-1");
	EXPECT_EQ(b->to_string(), "InputEventMouseButton: button_index=-1, mods=none, pressed=false, canceled=false, position=((0.0, 0.0)), button_mask=0, double_click=false");
	b->set_button_index(MOUSE_BUTTON_WHEEL_UP);
	b->set_ctrl_pressed(true);
	EXPECT_EQ(b->to_string(), "InputEventMouseButton: button_index=4 (Mouse Wheel Up), mods=Ctrl, pressed=false, canceled=false, position=((0.0, 0.0)), button_mask=0, double_click=false");

	// Names in the order left, middle, right, thumb 1, thumb 2 whatever the
	// bit values; bit 8 has no name.
	Ref<InputEventMouseMotion> m;
	m.instantiate();
	m->set_button_mask(2 | 4 | 8 | 128 | 256);
	m->set_shift_pressed(true); // Not part of either text.
	EXPECT_EQ(m->to_string(), "InputEventMouseMotion: button_mask=398 (Middle Mouse Button) (Right Mouse Button) (Mouse Thumb Button 1) (Mouse Thumb Button 2), position=((0.0, 0.0)), relative=((0.0, 0.0)), velocity=((0.0, 0.0)), pressure=0.00, tilt=((0.0, 0.0)), pen_inverted=(false)");
	EXPECT_EQ(m->as_text(), "Mouse motion at position ((0.0, 0.0)) with velocity ((0.0, 0.0))");
}

TEST_F(EventText, JoypadTextsAtTheTableEdges) {
	Ref<InputEventJoypadButton> b;
	b.instantiate();
	b->set_button_index(JOY_BUTTON_TOUCHPAD);
	EXPECT_EQ(b->as_text(), "Joypad Button 20 (PS4/5 Touchpad)");
	b->set_button_index(JoyButton(-1));
	EXPECT_EQ(b->as_text(), "Joypad Button -1");
	b->set_button_index(JOY_BUTTON_A);
	b->set_pressure(NAN); // Not 0.0, so it is shown.
	EXPECT_EQ(b->as_text(), "Joypad Button 0 (Bottom Action, Sony Cross, Xbox A, Nintendo B), Pressure: nan");

	Ref<InputEventJoypadMotion> m = axis(JOY_AXIS_TRIGGER_RIGHT, -0.256f);
	EXPECT_EQ(m->as_text(), "Joypad Motion on Axis 5 (Joystick 2 Y-Axis, Right Trigger, Sony R2, Xbox RT) with Value -0.26");
}

TEST_F(EventText, TouchStateWordsAndGestureValues) {
	Ref<InputEventScreenTouch> t;
	t.instantiate();
	t->set_index(1);
	t->set_pressed(true);
	EXPECT_EQ(t->as_text(), "Screen touched at ((0.0, 0.0)) with 1 touch points");
	t->set_pressed(false);
	t->set_double_tap(true);
	EXPECT_EQ(t->as_text(), "Screen released at ((0.0, 0.0)) with 1 touch points");
	EXPECT_EQ(t->to_string(), "InputEventScreenTouch: index=1, pressed=false, canceled=false, position=((0.0, 0.0)), double_tap=true");

	Ref<InputEventMagnifyGesture> mg;
	mg.instantiate();
	mg->set_factor(1.25f);
	mg->set_position(Vector2(1.5, 2));
	EXPECT_EQ(mg->as_text(), "Magnify Gesture at ((1.5, 2.0)) with factor 1.25");
	EXPECT_EQ(mg->to_string(), "InputEventMagnifyGesture: factor=1.25, position=((1.5, 2.0))");

	Ref<InputEventPanGesture> pg;
	pg.instantiate();
	pg->set_delta(Vector2(1, 0));
	pg->set_position(Vector2(2, 3));
	EXPECT_EQ(pg->as_text(), "Pan Gesture at ((2.0, 3.0)) with delta ((1.0, 0.0))");
}
