#include "core/input/input.h"

#include "core/input/input_map.h"
#include "core/input/input_text.h"
#include "core/os/os.h"

Input *Input::singleton = nullptr;

static uint64_t ticks_usec() {
	return OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
}

uint64_t Input::physics_frames() {
	return get_physics_frames_hook ? get_physics_frames_hook() : 0;
}

uint64_t Input::process_frames() {
	return get_process_frames_hook ? get_process_frames_hook() : 0;
}

bool Input::in_physics_frame() {
	return is_in_physics_frame_hook ? is_in_physics_frame_hook() : false;
}

// Reports an action InputMap does not define, with its suggestion.
#define INPUT_FAIL_UNKNOWN_ACTION_V(m_action, m_retval)                                                                                                      \
	if (unlikely(!InputMap::get_singleton()->has_action(m_action))) {                                                                                        \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"!InputMap::get_singleton()->has_action(p_action)\" is true. Returning: " #m_retval, \
				InputMap::get_singleton()->unknown_action_message(m_action));                                                                                \
		return m_retval;                                                                                                                                     \
	} else                                                                                                                                                   \
		((void)0)

#define INPUT_FAIL_UNKNOWN_ACTION(m_action)                                                                                   \
	if (unlikely(!InputMap::get_singleton()->has_action(m_action))) {                                                         \
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"!InputMap::get_singleton()->has_action(p_action)\" is true.", \
				InputMap::get_singleton()->unknown_action_message(m_action));                                                 \
		return;                                                                                                               \
	} else                                                                                                                    \
		((void)0)

// State queries

bool Input::is_anything_pressed() const {
	MutexLock lock(state_mutex);
	if (!keys_pressed.is_empty() || !joy_buttons_pressed.is_empty() || mouse_button_mask != 0) {
		return true;
	}
	for (const KeyValue<StringName, ActionState> &E : action_states) {
		if (E.value.combined.pressed) {
			return true;
		}
	}
	return false;
}

bool Input::is_key_pressed(Key p_keycode) const {
	MutexLock lock(state_mutex);
	return keys_pressed.has(p_keycode);
}

bool Input::is_physical_key_pressed(Key p_keycode) const {
	MutexLock lock(state_mutex);
	return physical_keys_pressed.has(p_keycode);
}

bool Input::is_key_label_pressed(Key p_keycode) const {
	MutexLock lock(state_mutex);
	return key_label_pressed.has(p_keycode);
}

// The state bit of a mouse button. Buttons come from scripts and drivers as
// any integer: only 1 to 64 have a bit, so no shift is ever out of range.
int64_t input_mouse_button_mask(int64_t p_button) {
	if (unlikely(p_button == MOUSE_BUTTON_NONE)) {
		err_print_error("mouse_button_to_mask", __FILE__, __LINE__, "Condition \"button == MouseButton::NONE\" is true. Returning: MouseButtonMask::NONE");
		return 0;
	}
	if (p_button < 1 || p_button > 64) {
		return 0;
	}
	return int64_t(uint64_t(1) << (p_button - 1));
}

bool Input::is_mouse_button_pressed(MouseButton p_button) const {
	MutexLock lock(state_mutex);
	return (mouse_button_mask & input_mouse_button_mask(p_button)) != 0;
}

int64_t Input::get_mouse_button_mask() const {
	return mouse_button_mask;
}

int input_joy_key(int p_device, int p_index) {
	return int(uint32_t(p_device) << 20) | p_index;
}

bool Input::is_joy_button_pressed(int p_device, JoyButton p_button) const {
	MutexLock lock(state_mutex);
	return joy_buttons_pressed.has(input_joy_key(p_device, p_button));
}

float Input::get_joy_axis(int p_device, JoyAxis p_axis) const {
	MutexLock lock(state_mutex);
	const RBMap<int, float>::Element *E = joy_axis_values.find(input_joy_key(p_device, p_axis));
	return E ? E->value() : 0.0f;
}

void Input::set_joy_axis(int p_device, JoyAxis p_axis, float p_value) {
	MutexLock lock(state_mutex);
	joy_axis_values[input_joy_key(p_device, p_axis)] = p_value;
}

// Action queries

bool Input::is_action_pressed(const StringName &p_action, bool p_exact) const {
	INPUT_FAIL_UNKNOWN_ACTION_V(p_action, false);
	const ActionState *state = action_states.getptr(p_action);
	if (state == nullptr) {
		return false;
	}
	return state->combined.pressed && (!p_exact || state->exact);
}

bool Input::is_action_just_pressed(const StringName &p_action, bool p_exact) const {
	INPUT_FAIL_UNKNOWN_ACTION_V(p_action, false);
	const ActionState *state = action_states.getptr(p_action);
	if (state == nullptr || (p_exact && !state->exact)) {
		return false;
	}
	if (legacy_just_pressed_behavior && !state->combined.pressed) {
		return false;
	}
	if (in_physics_frame()) {
		return state->pressed_physics_frame == physics_frames();
	}
	return state->pressed_process_frame == process_frames();
}

bool Input::is_action_just_released(const StringName &p_action, bool p_exact) const {
	INPUT_FAIL_UNKNOWN_ACTION_V(p_action, false);
	const ActionState *state = action_states.getptr(p_action);
	if (state == nullptr || (p_exact && !state->exact)) {
		return false;
	}
	if (legacy_just_pressed_behavior && state->combined.pressed) {
		return false;
	}
	if (in_physics_frame()) {
		return state->released_physics_frame == physics_frames();
	}
	return state->released_process_frame == process_frames();
}

bool Input::is_action_just_pressed_by_event(const StringName &p_action, const Ref<InputEvent> &p_event, bool p_exact) const {
	INPUT_FAIL_UNKNOWN_ACTION_V(p_action, false);
	INPUT_FAIL_NULL_EVENT_V(p_event, false);
	const ActionState *state = action_states.getptr(p_action);
	if (state == nullptr || (p_exact && !state->exact)) {
		return false;
	}
	if (p_event->get_instance_id() != state->pressed_event_id) {
		return false;
	}
	if (legacy_just_pressed_behavior && !state->combined.pressed) {
		return false;
	}
	if (in_physics_frame()) {
		return state->pressed_physics_frame == physics_frames();
	}
	return state->pressed_process_frame == process_frames();
}

bool Input::is_action_just_released_by_event(const StringName &p_action, const Ref<InputEvent> &p_event, bool p_exact) const {
	INPUT_FAIL_UNKNOWN_ACTION_V(p_action, false);
	INPUT_FAIL_NULL_EVENT_V(p_event, false);
	const ActionState *state = action_states.getptr(p_action);
	if (state == nullptr || (p_exact && !state->exact)) {
		return false;
	}
	if (p_event->get_instance_id() != state->released_event_id) {
		return false;
	}
	if (legacy_just_pressed_behavior && state->combined.pressed) {
		return false;
	}
	if (in_physics_frame()) {
		return state->released_physics_frame == physics_frames();
	}
	return state->released_process_frame == process_frames();
}

float Input::get_action_strength(const StringName &p_action, bool p_exact) const {
	INPUT_FAIL_UNKNOWN_ACTION_V(p_action, 0.0);
	const ActionState *state = action_states.getptr(p_action);
	if (state == nullptr || (p_exact && !state->exact)) {
		return 0.0f;
	}
	return state->combined.strength;
}

float Input::get_action_raw_strength(const StringName &p_action, bool p_exact) const {
	INPUT_FAIL_UNKNOWN_ACTION_V(p_action, 0.0);
	const ActionState *state = action_states.getptr(p_action);
	if (state == nullptr || (p_exact && !state->exact)) {
		return 0.0f;
	}
	return state->combined.raw_strength;
}

float Input::get_axis(const StringName &p_negative_action, const StringName &p_positive_action) const {
	const float positive = get_action_strength(p_positive_action);
	return positive - get_action_strength(p_negative_action);
}

Vector2 Input::get_vector(const StringName &p_negative_x, const StringName &p_positive_x, const StringName &p_negative_y, const StringName &p_positive_y, float p_deadzone) const {
	Vector2 vector(
			get_action_raw_strength(p_positive_x) - get_action_raw_strength(p_negative_x),
			get_action_raw_strength(p_positive_y) - get_action_raw_strength(p_negative_y));

	float deadzone = p_deadzone;
	if (deadzone < 0.0f) {
		InputMap *map = InputMap::get_singleton();
		deadzone = 0.25f * (map->action_get_deadzone(p_positive_x) + map->action_get_deadzone(p_negative_x) + map->action_get_deadzone(p_positive_y) + map->action_get_deadzone(p_negative_y));
	}

	const float length = vector.length();
	if (length <= deadzone) {
		return Vector2();
	}
	if (length > 1.0f) {
		return vector / length;
	}
	// Keep the direction; map the deadzone edge to 0 and full tilt to 1.
	return vector * ((length - deadzone) / (1.0f - deadzone) / length);
}

void Input::action_press(const StringName &p_action, float p_strength) {
	INPUT_FAIL_UNKNOWN_ACTION(p_action);
	ActionState &state = action_states[p_action];
	if (!state.combined.pressed) {
		state.pressed_event_id = ObjectID();
		state.pressed_physics_frame = physics_frames() + 1;
		state.pressed_process_frame = process_frames();
	}
	state.exact = true;
	state.pressed_by_api = true;
	state.api_strength = CLAMP(p_strength, 0.0f, 1.0f);
	update_action_combined(p_action, state);
}

void Input::action_release(const StringName &p_action) {
	INPUT_FAIL_UNKNOWN_ACTION(p_action);
	ActionState &state = action_states[p_action];
	state.combined.pressed = false;
	state.combined.strength = 0.0f;
	state.combined.raw_strength = 0.0f;
	state.released_event_id = ObjectID();
	state.released_physics_frame = physics_frames() + 1;
	state.released_process_frame = process_frames();
	state.per_device.clear();
	state.api_strength = 0.0f;
	state.exact = true;
	state.pressed_by_api = false;
}

void Input::update_action_combined(const StringName &p_action, ActionState &p_state) const {
	p_state.combined.pressed = false;
	p_state.combined.strength = 0.0f;
	p_state.combined.raw_strength = 0.0f;

	const List<Ref<InputEvent>> *events = InputMap::get_singleton()->action_get_event_list(p_action);
	const int event_count = events ? events->size() : 0;
	// Slot n belongs to action events that name no slot of their own.
	const int last_slot = MIN(event_count, MAX_EVENT - 1);
	for (const KeyValue<int, DeviceActionState> &E : p_state.per_device) {
		const DeviceActionState &device = E.value;
		for (int i = 0; i <= last_slot; i++) {
			p_state.combined.pressed |= device.pressed[i];
			p_state.combined.strength = MAX(p_state.combined.strength, device.strength[i]);
			p_state.combined.raw_strength = MAX(p_state.combined.raw_strength, device.raw_strength[i]);
		}
	}
	if (p_state.pressed_by_api) {
		p_state.combined.pressed = true;
		p_state.combined.strength = MAX(p_state.combined.strength, p_state.api_strength);
		p_state.combined.raw_strength = MAX(p_state.combined.raw_strength, p_state.api_strength);
	}
}

// Mouse mode, cursors and pointer speed

void Input::set_mouse_mode(MouseMode p_mode) {
	ERR_FAIL_UNSIGNED_INDEX(uint32_t(p_mode), uint32_t(MouseMode::MOUSE_MODE_MAX));
	if (set_mouse_mode_hook) {
		set_mouse_mode_hook(p_mode);
	}
}

Input::MouseMode Input::get_mouse_mode() const {
	// Without a display server the pointer is what the system shows.
	return get_mouse_mode_hook ? get_mouse_mode_hook() : MOUSE_MODE_VISIBLE;
}

void Input::warp_mouse(const Vector2 &p_position) {
	if (warp_mouse_hook) {
		warp_mouse_hook(p_position);
	}
}

Input::CursorShape Input::get_current_cursor_shape() const {
	return get_current_cursor_shape_hook ? get_current_cursor_shape_hook() : CURSOR_ARROW;
}

void Input::set_custom_mouse_cursor(const Ref<Resource> &p_cursor, CursorShape p_shape, const Vector2 &p_hotspot) {
	ERR_FAIL_UNSIGNED_INDEX(uint32_t(p_shape), uint32_t(CursorShape::CURSOR_MAX));
	if (set_custom_mouse_cursor_hook) {
		set_custom_mouse_cursor_hook(p_cursor, p_shape, p_hotspot);
	}
}

Input::CursorShape Input::get_default_cursor_shape() const {
	return default_shape;
}

void Input::set_mouse_position(const Vector2 &p_posf) {
	mouse_pos = p_posf;
}

Vector2 Input::get_mouse_position() const {
	return mouse_pos;
}

Vector2 Input::get_last_mouse_velocity() {
	mouse_velocity_track.update(Vector2(), Vector2());
	return mouse_velocity_track.velocity;
}

Vector2 Input::get_last_mouse_screen_velocity() {
	mouse_velocity_track.update(Vector2(), Vector2());
	return mouse_velocity_track.screen_velocity;
}

void Input::set_agile_event_flushing(bool p_enable) {
	agile_input_event_flushing = p_enable;
}

bool Input::is_agile_event_flushing() const {
	return agile_input_event_flushing;
}

void Input::set_event_dispatcher(EventDispatchFunc p_function) {
	event_dispatch_function = p_function;
}

Input::VelocityTrack::VelocityTrack() {
	reset();
}

void Input::VelocityTrack::update(const Vector2 &p_delta_p, const Vector2 &p_screen_delta_p) {
	const uint64_t tick = ticks_usec();
	// The difference of the low 32 bits: a wrapped counter still gives the
	// short span between two updates.
	const uint32_t tdiff = uint32_t(tick) - uint32_t(last_tick);
	const float delta_t = tdiff / 1000000.0f;
	last_tick = tick;

	if (delta_t > max_ref_frame) {
		// A long pause: the old motion says nothing about the new.
		velocity = Vector2();
		screen_velocity = Vector2();
		accum = p_delta_p;
		screen_accum = p_screen_delta_p;
		accum_t = 0.0f;
		return;
	}

	accum += p_delta_p;
	screen_accum += p_screen_delta_p;
	accum_t += delta_t;
	if (accum_t < min_ref_frame) {
		return; // Too short a span to divide by.
	}
	velocity = accum / accum_t;
	screen_velocity = screen_accum / accum_t;
	accum = Vector2();
	screen_accum = Vector2();
	accum_t = 0.0f;
}

void Input::VelocityTrack::reset() {
	last_tick = ticks_usec();
	velocity = Vector2();
	screen_velocity = Vector2();
	accum = Vector2();
	screen_accum = Vector2();
	accum_t = 0.0f;
}
