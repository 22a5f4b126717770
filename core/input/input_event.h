#pragma once

// Input events: one small resource per piece of user input (a key, a mouse
// button or movement, a gesture, a joypad button or axis, a touch, a MIDI
// message) or per input made up by the program (a named action, a shortcut).
// The platform layer creates them, the Input singleton records state from
// them, and InputMap tests them against the events stored for each action.

#include "core/io/resource.h"
#include "core/math/transform_2d.h"
#include "core/math/vector2.h"
#include "core/os/input_enums.h"
#include "core/os/keyboard.h"

class Shortcut;

// What class an event is, without a class query: the Input singleton keeps
// it with each action slot it writes.
enum class InputEventKind : int32_t {
	INVALID = -1,
	KEY = 0,
	MOUSE_BUTTON = 1,
	MOUSE_MOTION = 2,
	JOYPAD_MOTION = 3,
	JOYPAD_BUTTON = 4,
	SCREEN_TOUCH = 5,
	SCREEN_DRAG = 6,
	MAGNIFY_GESTURE = 7,
	PAN_GESTURE = 8,
	MIDI = 9,
	SHORTCUT = 10,
	ACTION = 11,
};

class InputEvent : public Resource {
	VXCLASS(InputEvent, Resource);

	int device = 0;

protected:
	bool canceled = false;
	bool pressed = false;

	static void _bind_methods();

public:
	static constexpr int DEVICE_ID_EMULATION = -1;
	static constexpr int DEVICE_ID_KEYBOARD = 16;
	static constexpr int DEVICE_ID_MOUSE = 32;

	void set_device(int p_device);
	int get_device() const { return device; }

	// Action queries: answered by InputMap.
	bool is_action(const StringName &p_action, bool p_exact_match = false) const;
	bool is_action_pressed(const StringName &p_action, bool p_allow_echo = false, bool p_exact_match = false) const;
	bool is_action_released(const StringName &p_action, bool p_exact_match = false) const;
	float get_action_strength(const StringName &p_action, bool p_exact_match = false) const;
	float get_action_raw_strength(const StringName &p_action, bool p_exact_match = false) const;

	bool is_canceled() const;
	// Pressed and not canceled: a canceled event is neither pressed nor released.
	bool is_pressed() const;
	bool is_released() const;

	virtual bool is_echo() const;
	virtual String as_text() const = 0;
	// Returns the event itself unless the class maps positions.
	virtual Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const;
	// Called on an event stored in an action with the incoming event: the
	// stored event decides what is compared, the incoming one the state.
	// Out-arguments may be null; they are written only on a match.
	virtual bool is_action_match(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const;
	virtual bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const;
	virtual bool is_action_type() const;
	// Absorbs a later event into this one; true when it did.
	virtual bool accumulate(const Ref<InputEvent> &p_event);
	virtual InputEventKind get_event_kind() const { return InputEventKind::INVALID; }

	InputEvent() {}
};

class InputEventFromWindow : public InputEvent {
	VXCLASS(InputEventFromWindow, InputEvent);

	int64_t window_id = 0;

protected:
	static void _bind_methods();

public:
	void set_window_id(int64_t p_id);
	int64_t get_window_id() const;

	InputEventFromWindow() {}
};

class InputEventWithModifiers : public InputEventFromWindow {
	VXCLASS(InputEventWithModifiers, InputEventFromWindow);

	bool command_or_control_autoremap = false;
	bool shift_pressed = false;
	bool alt_pressed = false;
	bool meta_pressed = false; // "Windows" key on this platform.
	bool ctrl_pressed = false;

protected:
	static void _bind_methods();
	void validate_property_by_name(PropertyInfo &p_property) const override;
	// The modifier part of action matching shared by keys and mouse buttons.
	bool modifiers_match_for_action(const InputEventWithModifiers *p_event, bool p_exact_match) const;

public:
	void set_command_or_control_autoremap(bool p_enabled);
	bool is_command_or_control_autoremap() const;
	bool is_command_or_control_pressed() const;

	void set_shift_pressed(bool p_pressed);
	bool is_shift_pressed() const;
	void set_alt_pressed(bool p_pressed);
	bool is_alt_pressed() const;
	void set_ctrl_pressed(bool p_pressed);
	bool is_ctrl_pressed() const;
	void set_meta_pressed(bool p_pressed);
	bool is_meta_pressed() const;

	void copy_modifiers_from(const InputEventWithModifiers *p_source);
	// Bits of KeyModifierMask; autoremap shows up as Ctrl.
	int64_t get_modifiers_mask() const;

	// "Ctrl+Alt+Shift+Windows", or "" with no modifier held.
	String as_text() const override;
	String to_string_default() const override;

	InputEventWithModifiers() {}
};

class InputEventKey : public InputEventWithModifiers {
	VXCLASS(InputEventKey, InputEventWithModifiers);

	Key keycode = KEY_NONE;
	Key physical_keycode = KEY_NONE;
	Key key_label = KEY_NONE;
	uint32_t unicode = 0;
	KeyLocation location = KEY_LOCATION_UNSPECIFIED;
	bool echo = false;

	bool keys_match(const InputEventKey *p_event) const;

protected:
	static void _bind_methods();

public:
	void set_pressed(bool p_pressed);

	void set_keycode(Key p_keycode);
	Key get_keycode() const;
	void set_physical_keycode(Key p_keycode);
	Key get_physical_keycode() const;
	void set_key_label(Key p_key_label);
	Key get_key_label() const;
	void set_unicode(char32_t p_unicode);
	char32_t get_unicode() const;
	void set_location(KeyLocation p_location);
	KeyLocation get_location() const;
	void set_echo(bool p_enable);

	Key get_keycode_with_modifiers() const;
	Key get_physical_keycode_with_modifiers() const;
	Key get_key_label_with_modifiers() const;

	virtual String as_text_physical_keycode() const;
	virtual String as_text_keycode() const;
	virtual String as_text_key_label() const;
	virtual String as_text_location() const;

	bool is_echo() const override;
	String as_text() const override;
	String to_string_default() const override;
	bool is_action_match(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	InputEventKind get_event_kind() const override { return InputEventKind::KEY; }

	// A key event for a code with modifier bits ("CmdOrCtrl+S").
	static Ref<InputEventKey> create_reference(Key p_keycode_with_modifier_masks, bool p_physical = false);

	InputEventKey();
};

class InputEventMouse : public InputEventWithModifiers {
	VXCLASS(InputEventMouse, InputEventWithModifiers);

	int64_t button_mask = 0;
	Vector2 pos;
	Vector2 global_pos;

protected:
	static void _bind_methods();

public:
	void set_button_mask(int64_t p_mask);
	int64_t get_button_mask() const;
	void set_position(const Vector2 &p_pos);
	Vector2 get_position() const;
	void set_global_position(const Vector2 &p_global_pos);
	Vector2 get_global_position() const;

	InputEventMouse();
};

class InputEventMouseButton : public InputEventMouse {
	VXCLASS(InputEventMouseButton, InputEventMouse);

	float factor = 1.0f;
	MouseButton button_index = MOUSE_BUTTON_NONE;
	bool double_click = false;

protected:
	static void _bind_methods();

public:
	void set_factor(float p_factor);
	float get_factor() const;
	void set_button_index(MouseButton p_index);
	MouseButton get_button_index() const;
	void set_pressed(bool p_pressed);
	void set_canceled(bool p_canceled);
	void set_double_click(bool p_double_click);
	bool is_double_click() const;

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	bool is_action_match(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	String to_string_default() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::MOUSE_BUTTON; }

	InputEventMouseButton() {}
};

class InputEventMouseMotion : public InputEventMouse {
	VXCLASS(InputEventMouseMotion, InputEventMouse);

	Vector2 tilt;
	float pressure = 0.0f;
	Vector2 relative;
	Vector2 screen_relative;
	Vector2 velocity;
	Vector2 screen_velocity;
	bool pen_inverted = false;

protected:
	static void _bind_methods();

public:
	void set_tilt(const Vector2 &p_tilt);
	Vector2 get_tilt() const;
	void set_pressure(float p_pressure);
	float get_pressure() const;
	void set_pen_inverted(bool p_inverted);
	bool get_pen_inverted() const;
	void set_relative(const Vector2 &p_relative);
	Vector2 get_relative() const;
	void set_screen_relative(const Vector2 &p_relative);
	Vector2 get_screen_relative() const;
	void set_velocity(const Vector2 &p_velocity);
	Vector2 get_velocity() const;
	void set_screen_velocity(const Vector2 &p_velocity);
	Vector2 get_screen_velocity() const;

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	String to_string_default() const override;
	bool accumulate(const Ref<InputEvent> &p_event) override;
	InputEventKind get_event_kind() const override { return InputEventKind::MOUSE_MOTION; }

	InputEventMouseMotion() {}
};

class InputEventJoypadMotion : public InputEvent {
	VXCLASS(InputEventJoypadMotion, InputEvent);

	JoyAxis axis = JOY_AXIS_LEFT_X;
	float axis_value = 0.0f;

protected:
	static void _bind_methods();

public:
	void set_axis(JoyAxis p_axis);
	JoyAxis get_axis() const;
	void set_axis_value(float p_value);
	float get_axis_value() const;

	bool is_action_match(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	String to_string_default() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::JOYPAD_MOTION; }

	static Ref<InputEventJoypadMotion> make_joypad_motion_event(JoyAxis p_axis, float p_value, int p_device);

	InputEventJoypadMotion() {}
};

class InputEventJoypadButton : public InputEvent {
	VXCLASS(InputEventJoypadButton, InputEvent);

	JoyButton button_index = JOY_BUTTON_A;
	float pressure = 0.0f;

protected:
	static void _bind_methods();

public:
	void set_button_index(JoyButton p_index);
	JoyButton get_button_index() const;
	void set_pressure(float p_pressure);
	float get_pressure() const;
	void set_pressed(bool p_pressed);

	bool is_action_match(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	String to_string_default() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::JOYPAD_BUTTON; }

	static Ref<InputEventJoypadButton> make_joypad_button_event(JoyButton p_button, int p_device);

	InputEventJoypadButton() {}
};

class InputEventScreenTouch : public InputEventFromWindow {
	VXCLASS(InputEventScreenTouch, InputEventFromWindow);

	int index = 0;
	Vector2 pos;
	bool double_tap = false;

protected:
	static void _bind_methods();

public:
	void set_index(int p_index);
	int get_index() const;
	void set_position(const Vector2 &p_pos);
	Vector2 get_position() const;
	void set_pressed(bool p_pressed);
	void set_canceled(bool p_canceled);
	void set_double_tap(bool p_double_tap);
	bool is_double_tap() const;

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	String to_string_default() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::SCREEN_TOUCH; }

	InputEventScreenTouch() {}
};

class InputEventScreenDrag : public InputEventFromWindow {
	VXCLASS(InputEventScreenDrag, InputEventFromWindow);

	int index = 0;
	Vector2 pos;
	Vector2 relative;
	Vector2 screen_relative;
	Vector2 velocity;
	Vector2 screen_velocity;
	Vector2 tilt;
	float pressure = 0.0f;
	bool pen_inverted = false;

protected:
	static void _bind_methods();

public:
	void set_index(int p_index);
	int get_index() const;
	void set_tilt(const Vector2 &p_tilt);
	Vector2 get_tilt() const;
	void set_pressure(float p_pressure);
	float get_pressure() const;
	void set_pen_inverted(bool p_inverted);
	bool get_pen_inverted() const;
	void set_position(const Vector2 &p_pos);
	Vector2 get_position() const;
	void set_relative(const Vector2 &p_relative);
	Vector2 get_relative() const;
	void set_screen_relative(const Vector2 &p_relative);
	Vector2 get_screen_relative() const;
	void set_velocity(const Vector2 &p_velocity);
	Vector2 get_velocity() const;
	void set_screen_velocity(const Vector2 &p_velocity);
	Vector2 get_screen_velocity() const;

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	String to_string_default() const override;
	bool accumulate(const Ref<InputEvent> &p_event) override;
	InputEventKind get_event_kind() const override { return InputEventKind::SCREEN_DRAG; }

	InputEventScreenDrag() {}
};

class InputEventAction : public InputEvent {
	VXCLASS(InputEventAction, InputEvent);

	StringName action;
	float strength = 1.0f;
	int event_index = -1;

protected:
	static void _bind_methods();

public:
	void set_action(const StringName &p_action);
	StringName get_action() const;
	void set_pressed(bool p_pressed);
	void set_strength(float p_strength);
	float get_strength() const;
	void set_event_index(int p_index);
	int get_event_index() const;

	virtual bool has_action_name(const StringName &p_action) const;

	bool is_action_match(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	String to_string_default() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::ACTION; }

	InputEventAction() {}
};

class InputEventGesture : public InputEventWithModifiers {
	VXCLASS(InputEventGesture, InputEventWithModifiers);

	Vector2 pos;

protected:
	static void _bind_methods();

public:
	void set_position(const Vector2 &p_pos);
	Vector2 get_position() const;

	InputEventGesture() {}
};

class InputEventMagnifyGesture : public InputEventGesture {
	VXCLASS(InputEventMagnifyGesture, InputEventGesture);

	float factor = 1.0f;

protected:
	static void _bind_methods();

public:
	void set_factor(float p_factor);
	float get_factor() const;

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	String to_string_default() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::MAGNIFY_GESTURE; }

	InputEventMagnifyGesture() {}
};

class InputEventPanGesture : public InputEventGesture {
	VXCLASS(InputEventPanGesture, InputEventGesture);

	Vector2 delta;

protected:
	static void _bind_methods();

public:
	void set_delta(const Vector2 &p_delta);
	Vector2 get_delta() const;

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	String to_string_default() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::PAN_GESTURE; }

	InputEventPanGesture() {}
};

class InputEventMIDI : public InputEvent {
	VXCLASS(InputEventMIDI, InputEvent);

	int channel = 0;
	MIDIMessage message = MIDI_MESSAGE_NONE;
	int pitch = 0;
	int velocity = 0;
	int instrument = 0;
	int pressure = 0;
	int controller_number = 0;
	int controller_value = 0;

protected:
	static void _bind_methods();

public:
	void set_channel(int p_channel);
	int get_channel() const;
	void set_message(MIDIMessage p_message);
	MIDIMessage get_message() const;
	void set_pitch(int p_pitch);
	int get_pitch() const;
	void set_velocity(int p_velocity);
	int get_velocity() const;
	void set_instrument(int p_instrument);
	int get_instrument() const;
	void set_pressure(int p_pressure);
	int get_pressure() const;
	void set_controller_number(int p_controller_number);
	int get_controller_number() const;
	void set_controller_value(int p_controller_value);
	int get_controller_value() const;

	String as_text() const override;
	String to_string_default() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::MIDI; }

	InputEventMIDI() {}
};

// The class test of the hot paths (every event against every action): the
// kind is fixed per class, so this costs one virtual call where a
// dynamic_cast walks the type tree. Only the class named by a kind and its
// subclasses report that kind.
template <typename T>
inline T *input_event_cast(InputEvent *p_event, InputEventKind p_kind) {
	return (p_event != nullptr && p_event->get_event_kind() == p_kind) ? static_cast<T *>(p_event) : nullptr;
}

class InputEventShortcut : public InputEvent {
	VXCLASS(InputEventShortcut, InputEvent);

	Ref<Shortcut> shortcut;

protected:
	static void _bind_methods();

public:
	void set_shortcut(const Ref<Shortcut> &p_shortcut);
	Ref<Shortcut> get_shortcut();

	String as_text() const override;
	String to_string_default() const override;
	InputEventKind get_event_kind() const override { return InputEventKind::SHORTCUT; }

	InputEventShortcut();
	~InputEventShortcut() override;
};
