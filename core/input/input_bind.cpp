#include "core/input/input.h"

#include "core/object/class_db.h"
#include "core/os/os.h"

Input::Input() {
	singleton = this;

	for (const char *const *row = ControllerMap::builtin_rows; *row; row++) {
		_parse_mapping_locked(String(*row));
	}

	if (OS::get_singleton()) {
		// Added after the compiled-in rows: for the same GUID ours come first.
		const String env_mapping = OS::get_singleton()->get_environment("SDL_GAMECONTROLLERCONFIG");
		if (!env_mapping.is_empty()) {
			const Vector<String> lines = env_mapping.split("\n");
			for (const String &line : lines) {
				if (!line.is_empty()) {
					_parse_mapping_locked(line);
				}
			}
		}
		const String ignored = OS::get_singleton()->get_environment("SDL_GAMECONTROLLER_IGNORE_DEVICES");
		if (!ignored.is_empty()) {
			parse_ignored_devices(ignored);
		}
	}
}

Input::~Input() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

void Input::_bind_methods() {
	ClassDB::bind_method("is_anything_pressed", &Input::is_anything_pressed);
	ClassDB::bind_method("is_key_pressed", &Input::is_key_pressed);
	ClassDB::bind_method("is_physical_key_pressed", &Input::is_physical_key_pressed);
	ClassDB::bind_method("is_key_label_pressed", &Input::is_key_label_pressed);
	ClassDB::bind_method("is_mouse_button_pressed", &Input::is_mouse_button_pressed);
	ClassDB::bind_method("is_joy_button_pressed", &Input::is_joy_button_pressed);
	ClassDB::bind_method("is_action_pressed", &Input::is_action_pressed, false);
	ClassDB::bind_method("is_action_just_pressed", &Input::is_action_just_pressed, false);
	ClassDB::bind_method("is_action_just_released", &Input::is_action_just_released, false);
	ClassDB::bind_method("is_action_just_pressed_by_event", &Input::is_action_just_pressed_by_event, false);
	ClassDB::bind_method("is_action_just_released_by_event", &Input::is_action_just_released_by_event, false);
	ClassDB::bind_method("get_action_strength", &Input::get_action_strength, false);
	ClassDB::bind_method("get_action_raw_strength", &Input::get_action_raw_strength, false);
	ClassDB::bind_method("get_axis", &Input::get_axis);
	ClassDB::bind_method("get_vector", &Input::get_vector, -1.0f);
	ClassDB::bind_method("add_joy_mapping", &Input::add_joy_mapping, false);
	ClassDB::bind_method("remove_joy_mapping", &Input::remove_joy_mapping);
	ClassDB::bind_method("is_joy_known", &Input::is_joy_known);
	ClassDB::bind_method("get_joy_axis", &Input::get_joy_axis);
	ClassDB::bind_method("get_joy_name", &Input::get_joy_name);
	ClassDB::bind_method("get_joy_guid", &Input::get_joy_guid);
	ClassDB::bind_method("get_joy_info", &Input::get_joy_info);
	ClassDB::bind_method("should_ignore_device", &Input::should_ignore_device);
	ClassDB::bind_method("get_connected_joypads", &Input::_get_connected_joypads);
	ClassDB::bind_method("get_joy_vibration_strength", &Input::get_joy_vibration_strength);
	ClassDB::bind_method("get_joy_vibration_duration", &Input::get_joy_vibration_duration);
	ClassDB::bind_method("get_joy_vibration_remaining_duration", &Input::get_joy_vibration_remaining_duration);
	ClassDB::bind_method("is_joy_vibrating", &Input::is_joy_vibrating);
	ClassDB::bind_method("has_joy_vibration", &Input::has_joy_vibration);
	ClassDB::bind_method("start_joy_vibration", &Input::start_joy_vibration, 0.0f);
	ClassDB::bind_method("stop_joy_vibration", &Input::stop_joy_vibration);
	ClassDB::bind_method("vibrate_handheld", &Input::vibrate_handheld, 500, -1.0f);
	ClassDB::bind_compatibility_method("vibrate_handheld", &Input::_vibrate_handheld_compat, 500);
	ClassDB::bind_method("set_ignore_joypad_on_unfocused_application", &Input::set_ignore_joypad_on_unfocused_application);
	ClassDB::bind_method("is_ignoring_joypad_on_unfocused_application", &Input::is_ignoring_joypad_on_unfocused_application);
	ClassDB::bind_method("get_gravity", &Input::get_gravity);
	ClassDB::bind_method("get_accelerometer", &Input::get_accelerometer);
	ClassDB::bind_method("get_magnetometer", &Input::get_magnetometer);
	ClassDB::bind_method("get_gyroscope", &Input::get_gyroscope);
	ClassDB::bind_method("get_joy_motion_sensors_rate", &Input::get_joy_motion_sensors_rate);
	ClassDB::bind_method("is_joy_motion_sensors_enabled", &Input::is_joy_motion_sensors_enabled);
	ClassDB::bind_method("set_joy_motion_sensors_enabled", &Input::set_joy_motion_sensors_enabled);
	ClassDB::bind_method("has_joy_motion_sensors", &Input::has_joy_motion_sensors);
	ClassDB::bind_method("set_gravity", &Input::set_gravity);
	ClassDB::bind_method("set_accelerometer", &Input::set_accelerometer);
	ClassDB::bind_method("set_magnetometer", &Input::set_magnetometer);
	ClassDB::bind_method("set_gyroscope", &Input::set_gyroscope);
	ClassDB::bind_method("set_joy_light", &Input::set_joy_light);
	ClassDB::bind_method("has_joy_light", &Input::has_joy_light);
	ClassDB::bind_method("get_last_mouse_velocity", &Input::get_last_mouse_velocity);
	ClassDB::bind_method("get_last_mouse_screen_velocity", &Input::get_last_mouse_screen_velocity);
	ClassDB::bind_method("get_mouse_button_mask", &Input::get_mouse_button_mask);
	ClassDB::bind_method("set_mouse_mode", &Input::_set_mouse_mode_bind);
	ClassDB::bind_method("get_mouse_mode", &Input::get_mouse_mode);
	ClassDB::bind_method("warp_mouse", &Input::warp_mouse);
	ClassDB::bind_method("action_press", &Input::action_press, 1.0f);
	ClassDB::bind_method("action_release", &Input::action_release);
	ClassDB::bind_method("set_default_cursor_shape", &Input::set_default_cursor_shape, CURSOR_ARROW);
	ClassDB::bind_method("get_current_cursor_shape", &Input::get_current_cursor_shape);
	ClassDB::bind_method("set_custom_mouse_cursor", &Input::set_custom_mouse_cursor, CURSOR_ARROW, Vector2());
	ClassDB::bind_method("parse_input_event", &Input::parse_input_event);
	ClassDB::bind_method("set_use_accumulated_input", &Input::set_use_accumulated_input);
	ClassDB::bind_method("is_using_accumulated_input", &Input::is_using_accumulated_input);
	ClassDB::bind_method("flush_buffered_events", &Input::flush_buffered_events);
	ClassDB::bind_method("set_emulate_mouse_from_touch", &Input::set_emulate_mouse_from_touch);
	ClassDB::bind_method("is_emulating_mouse_from_touch", &Input::is_emulating_mouse_from_touch);
	ClassDB::bind_method("set_emulate_touch_from_mouse", &Input::set_emulate_touch_from_mouse);
	ClassDB::bind_method("is_emulating_touch_from_mouse", &Input::is_emulating_touch_from_mouse);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "mouse_mode"), "set_mouse_mode", "get_mouse_mode");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "use_accumulated_input"), "set_use_accumulated_input", "is_using_accumulated_input");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "emulate_mouse_from_touch"), "set_emulate_mouse_from_touch", "is_emulating_mouse_from_touch");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "emulate_touch_from_mouse"), "set_emulate_touch_from_mouse", "is_emulating_touch_from_mouse");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "ignore_joypad_on_unfocused_application"), "set_ignore_joypad_on_unfocused_application", "is_ignoring_joypad_on_unfocused_application");

	BIND_ENUM_CONSTANT(MouseMode, MOUSE_MODE_VISIBLE);
	BIND_ENUM_CONSTANT(MouseMode, MOUSE_MODE_HIDDEN);
	BIND_ENUM_CONSTANT(MouseMode, MOUSE_MODE_CAPTURED);
	BIND_ENUM_CONSTANT(MouseMode, MOUSE_MODE_CONFINED);
	BIND_ENUM_CONSTANT(MouseMode, MOUSE_MODE_CONFINED_HIDDEN);
	BIND_ENUM_CONSTANT(MouseMode, MOUSE_MODE_MAX);

	BIND_ENUM_CONSTANT(CursorShape, CURSOR_ARROW);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_IBEAM);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_POINTING_HAND);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_CROSS);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_WAIT);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_BUSY);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_DRAG);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_CAN_DROP);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_FORBIDDEN);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_VSIZE);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_HSIZE);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_BDIAGSIZE);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_FDIAGSIZE);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_MOVE);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_VSPLIT);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_HSPLIT);
	BIND_ENUM_CONSTANT(CursorShape, CURSOR_HELP);

	ADD_SIGNAL(MethodInfo("joy_connection_changed", PropertyInfo(Variant::INT, "device"), PropertyInfo(Variant::BOOL, "connected")));
}
