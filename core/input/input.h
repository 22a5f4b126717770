#pragma once

// The one object that knows what the user holds down right now. The platform
// layer feeds it every input event; game code, the GUI and the scene tree
// ask it about keys, buttons, joypads and actions, including whether an
// action was pressed or released during the current frame.

#include "core/input/controller_mapping.h"
#include "core/input/input_event.h"
#include "core/math/color.h"
#include "core/math/vector3.h"
#include "core/object/object.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/rb_map.h"
#include "core/templates/rb_set.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

class Input : public Object {
	VXCLASS(Input, Object);

	static Input *singleton;

public:
	enum MouseMode {
		MOUSE_MODE_VISIBLE,
		MOUSE_MODE_HIDDEN,
		MOUSE_MODE_CAPTURED,
		MOUSE_MODE_CONFINED,
		MOUSE_MODE_CONFINED_HIDDEN,
		MOUSE_MODE_MAX,
	};

	enum CursorShape {
		CURSOR_ARROW,
		CURSOR_IBEAM,
		CURSOR_POINTING_HAND,
		CURSOR_CROSS,
		CURSOR_WAIT,
		CURSOR_BUSY,
		CURSOR_DRAG,
		CURSOR_CAN_DROP,
		CURSOR_FORBIDDEN,
		CURSOR_VSIZE,
		CURSOR_HSIZE,
		CURSOR_BDIAGSIZE,
		CURSOR_FDIAGSIZE,
		CURSOR_MOVE,
		CURSOR_VSPLIT,
		CURSOR_HSPLIT,
		CURSOR_HELP,
		CURSOR_MAX,
	};

	// What a controller driver's joypad object can do. The driver owns it.
	class JoypadFeatures {
	public:
		virtual ~JoypadFeatures() {}
		virtual bool has_joy_vibration() const { return false; }
		virtual bool has_joy_light() const { return false; }
		virtual void set_joy_light(const Color &) {}
		virtual bool has_joy_motion_sensors() const { return false; }
		virtual void set_joy_motion_sensors_enabled(bool) {}
	};

	typedef void (*EventDispatchFunc)(const Ref<InputEvent> &p_event);

	// Filled by the display server when it exists; null before.
	static inline void (*set_mouse_mode_hook)(MouseMode) = nullptr;
	static inline MouseMode (*get_mouse_mode_hook)() = nullptr;
	static inline void (*warp_mouse_hook)(const Vector2 &p_position) = nullptr;
	static inline CursorShape (*get_current_cursor_shape_hook)() = nullptr;
	static inline void (*set_custom_mouse_cursor_hook)(const Ref<Resource> &, CursorShape, const Vector2 &) = nullptr;

	// The main loop's frame counters, filled by the engine's start-up; all
	// zero (and never inside a physics step) before.
	static inline uint64_t (*get_physics_frames_hook)() = nullptr;
	static inline uint64_t (*get_process_frames_hook)() = nullptr;
	static inline bool (*is_in_physics_frame_hook)() = nullptr;

	// Slots per action and device: one per event of the action's list.
	static constexpr int MAX_EVENT = 32;

	struct DeviceActionState {
		bool pressed[MAX_EVENT] = {};
		float strength[MAX_EVENT] = {};
		float raw_strength[MAX_EVENT] = {};
		int event_type[MAX_EVENT] = {};
	};

	struct ActionState {
		// "Never" until the first transition, so a fresh record is not just
		// pressed on frame 0.
		uint64_t pressed_physics_frame = UINT64_MAX;
		uint64_t pressed_process_frame = UINT64_MAX;
		uint64_t released_physics_frame = UINT64_MAX;
		uint64_t released_process_frame = UINT64_MAX;
		ObjectID pressed_event_id;
		ObjectID released_event_id;
		bool exact = true;
		bool pressed_by_api = false;
		float api_strength = 0.0f;
		HashMap<int, DeviceActionState> per_device;
		struct {
			bool pressed = false;
			float strength = 0.0f;
			float raw_strength = 0.0f;
		} combined;
	};

	struct VibrationInfo {
		float weak_magnitude = 0.0f;
		float strong_magnitude = 0.0f;
		float duration = 0.0f; // Seconds; 0 is the longest a driver can do.
		uint64_t timestamp = 0;
	};

	struct MotionInfo {
		bool sensors_enabled = false;
		float sensor_rate = 0.0f;
	};

	struct Joypad {
		StringName name;
		StringName uid;
		bool connected = false;
		bool known = false;
		bool last_buttons[JOY_BUTTON_MAX] = {};
		float last_axis[JOY_AXIS_MAX] = {};
		int last_hat = 0;
		int mapping = -1;
		int hat_current = 0;
		Dictionary info;
		bool has_light = false;
		bool has_vibration = false;
		JoypadFeatures *features = nullptr;
	};

	// Mouse and touch speed, averaged over at least min_reference_time.
	struct VelocityTrack {
		uint64_t last_tick = 0;
		Vector2 velocity;
		Vector2 screen_velocity;
		Vector2 accum;
		Vector2 screen_accum;
		float accum_t = 0.0f;
		float min_ref_frame = 0.1f;
		float max_ref_frame = 3.0f;

		void update(const Vector2 &p_delta_p, const Vector2 &p_screen_delta_p);
		void reset();
		VelocityTrack();
	};

private:
	Mutex state_mutex;

	int64_t mouse_button_mask = 0;
	RBSet<Key> key_label_pressed;
	RBSet<Key> physical_keys_pressed;
	RBSet<Key> keys_pressed;
	RBSet<int> joy_buttons_pressed;
	RBMap<int, float> joy_axis_values;
	Vector3 gravity;
	Vector3 accelerometer;
	Vector3 magnetometer;
	Vector3 gyroscope;
	Vector2 mouse_pos;
	bool legacy_just_pressed_behavior = false;
	bool ignore_joypad_on_unfocused_application = false;
	bool application_has_focus = true;

	HashMap<StringName, ActionState> action_states;

	bool emulate_touch_from_mouse = false;
	bool emulate_mouse_from_touch = false;
	bool agile_input_event_flushing = false;
	bool use_accumulated_input = true;
	int mouse_from_touch_index = -1;

	HashMap<int, VibrationInfo> joy_vibration;
	HashMap<int, MotionInfo> joy_motion;
	VelocityTrack mouse_velocity_track;
	HashMap<int, VelocityTrack> touch_velocity_track;
	HashMap<int, Joypad> joy_names;
	HashSet<uint32_t> ignored_device_ids;
	CursorShape default_shape = CURSOR_ARROW;
	Vector<ControllerMap::Mapping> map_db;
	List<Ref<InputEvent>> buffered_events;
	EventDispatchFunc event_dispatch_function = nullptr;

	static uint64_t physics_frames();
	static uint64_t process_frames();
	static bool in_physics_frame();

	bool joypad_input_ignored() const { return ignore_joypad_on_unfocused_application && !application_has_focus; }
	// Calls the dispatcher with the lock given up, as code it runs may call
	// back in from another thread.
	void _dispatch(const Ref<InputEvent> &p_event);
	void _parse_input_event_impl(const Ref<InputEvent> &p_event, bool p_is_emulated);
	// False when the event must not be handed on.
	bool _update_actions(const Ref<InputEvent> &p_event);
	void _release_pressed_input();

	void _emit_joy_button_event(int p_device, JoyButton p_button, bool p_pressed);
	void _emit_joy_axis_event(int p_device, JoyAxis p_axis, float p_value);
	void _assign_joypad_mapping(Joypad &p_joypad, int p_index);
	void _parse_mapping_locked(const String &p_mapping);

	Array _get_connected_joypads();
	void _vibrate_handheld_compat(int p_duration_ms);
	void _set_mouse_mode_bind(MouseMode p_mode) { set_mouse_mode(p_mode); }

protected:
	static void _bind_methods();

public:
	static Input *get_singleton() { return singleton; }

	// State queries.
	bool is_anything_pressed() const;
	bool is_key_pressed(Key p_keycode) const;
	bool is_physical_key_pressed(Key p_keycode) const;
	bool is_key_label_pressed(Key p_keycode) const;
	bool is_mouse_button_pressed(MouseButton p_button) const;
	int64_t get_mouse_button_mask() const;
	bool is_joy_button_pressed(int p_device, JoyButton p_button) const;
	float get_joy_axis(int p_device, JoyAxis p_axis) const;
	void set_joy_axis(int p_device, JoyAxis p_axis, float p_value);

	// Action queries.
	bool is_action_pressed(const StringName &p_action, bool p_exact = false) const;
	bool is_action_just_pressed(const StringName &p_action, bool p_exact = false) const;
	bool is_action_just_released(const StringName &p_action, bool p_exact = false) const;
	bool is_action_just_pressed_by_event(const StringName &p_action, const Ref<InputEvent> &p_event, bool p_exact = false) const;
	bool is_action_just_released_by_event(const StringName &p_action, const Ref<InputEvent> &p_event, bool p_exact = false) const;
	float get_action_strength(const StringName &p_action, bool p_exact = false) const;
	float get_action_raw_strength(const StringName &p_action, bool p_exact = false) const;
	float get_axis(const StringName &p_negative_action, const StringName &p_positive_action) const;
	Vector2 get_vector(const StringName &p_negative_x, const StringName &p_positive_x, const StringName &p_negative_y, const StringName &p_positive_y, float p_deadzone = -1.0f) const;
	void action_press(const StringName &p_action, float p_strength = 1.0f);
	void action_release(const StringName &p_action);
	void update_action_combined(const StringName &p_action, ActionState &p_state) const;
	void set_legacy_just_pressed_behavior(bool p_enable) { legacy_just_pressed_behavior = p_enable; }

	// Mouse mode, cursors and pointer speed.
	void set_mouse_mode(MouseMode p_mode);
	MouseMode get_mouse_mode() const;
	void warp_mouse(const Vector2 &p_position);
	CursorShape get_current_cursor_shape() const;
	void set_custom_mouse_cursor(const Ref<Resource> &p_cursor, CursorShape p_shape = CURSOR_ARROW, const Vector2 &p_hotspot = Vector2());
	CursorShape get_default_cursor_shape() const;
	void set_default_cursor_shape(CursorShape p_shape);
	void set_mouse_position(const Vector2 &p_posf);
	Vector2 get_mouse_position() const;
	Vector2 get_last_mouse_velocity();
	Vector2 get_last_mouse_screen_velocity();
	void set_agile_event_flushing(bool p_enable);
	bool is_agile_event_flushing() const;
	void set_event_dispatcher(EventDispatchFunc p_function);

	// Event processing.
	void parse_input_event(const Ref<InputEvent> &p_event);
	void flush_buffered_events();
	void set_use_accumulated_input(bool p_enable);
	bool is_using_accumulated_input();
	void set_emulate_touch_from_mouse(bool p_emulate);
	bool is_emulating_touch_from_mouse() const;
	void set_emulate_mouse_from_touch(bool p_emulate);
	bool is_emulating_mouse_from_touch() const;
	void set_ignore_joypad_on_unfocused_application(bool p_ignore);
	bool is_ignoring_joypad_on_unfocused_application() const;
	void set_application_has_focus(bool p_focus) { application_has_focus = p_focus; }
	void release_touch_emulated_mouse();
	// Lets go of everything held, while the application has no focus.
	void release_pressed_input();

	// Raw joypad reports from the controller driver.
	void joy_button(int p_device, JoyButton p_button, bool p_pressed);
	void joy_axis(int p_device, JoyAxis p_axis, float p_value);
	void joy_hat(int p_device, int p_hat_mask);

	// Joypads: devices, vibration, light and sensors.
	Array get_connected_joypads();
	String get_joy_guid(int p_device) const;
	Dictionary get_joy_info(int p_device) const;
	int get_free_joy_id();
	void set_joy_features(int p_device, JoypadFeatures *p_features);
	void update_joypad_features(int p_device);
	bool has_joy_light(int p_device) const;
	void set_joy_light(int p_device, const Color &p_color);
	bool has_joy_vibration(int p_device) const;
	void start_joy_vibration(int p_device, float p_weak_magnitude, float p_strong_magnitude, float p_duration = 0);
	void stop_joy_vibration(int p_device);
	Vector2 get_joy_vibration_strength(int p_device);
	float get_joy_vibration_duration(int p_device);
	uint64_t get_joy_vibration_timestamp(int p_device);
	float get_joy_vibration_remaining_duration(int p_device);
	bool is_joy_vibrating(int p_device);
	void vibrate_handheld(int p_duration_ms = 500, float p_amplitude = -1.0f);
	Vector3 get_gravity() const;
	Vector3 get_accelerometer() const;
	Vector3 get_magnetometer() const;
	Vector3 get_gyroscope() const;
	void set_gravity(const Vector3 &p_gravity);
	void set_accelerometer(const Vector3 &p_accel);
	void set_magnetometer(const Vector3 &p_magnetometer);
	void set_gyroscope(const Vector3 &p_gyroscope);
	bool has_joy_motion_sensors(int p_device) const;
	bool is_joy_motion_sensors_enabled(int p_device) const;
	void set_joy_motion_sensors_enabled(int p_device, bool p_enable);
	float get_joy_motion_sensors_rate(int p_device) const;
	void set_joy_motion_sensors_rate(int p_device, float p_rate);

	// The game-controller mapping database.
	void parse_mapping(const String &p_mapping);
	void add_joy_mapping(const String &p_mapping, bool p_update_existing = false);
	void remove_joy_mapping(const String &p_guid);
	int get_mapping_count() const { return map_db.size(); }
	const ControllerMap::Mapping &get_mapping(int p_index) const { return map_db[p_index]; }
	bool should_ignore_device(int p_vendor_id, int p_product_id) const;
	// The environment's list of ignored vendor/product pairs ("045e/028e,...").
	void parse_ignored_devices(const String &p_list);
	void joy_connection_changed(int p_idx, bool p_connected, const String &p_name, const String &p_guid = "", const Dictionary &p_joypad_info = Dictionary());
	bool is_joy_known(int p_device);
	String get_joy_name(int p_idx);
	int get_joy_mapping_index(int p_device) const;

	Input();
	~Input() override;
};
