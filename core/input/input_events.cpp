#include "core/input/input.h"

#include "core/input/input_map.h"
#include "core/input/input_text.h"
#include "core/os/os.h"

// Entering and draining events

void Input::parse_input_event(const Ref<InputEvent> &p_event) {
	MutexLock lock(state_mutex);
	INPUT_FAIL_NULL_EVENT(p_event);

	if (use_accumulated_input) {
		// Bursts of motion between two drains cost one event.
		if (buffered_events.is_empty() || !buffered_events.back()->get()->accumulate(p_event)) {
			buffered_events.push_back(p_event);
		}
	} else if (agile_input_event_flushing) {
		buffered_events.push_back(p_event);
	} else {
		_parse_input_event_impl(p_event, false);
	}
}

void Input::flush_buffered_events() {
	MutexLock lock(state_mutex);
	// Looked at again after every event: events that arrive while one is
	// processed (the dispatcher may add some) go out in the same drain.
	while (!buffered_events.is_empty()) {
		const Ref<InputEvent> event = buffered_events.front()->get();
		buffered_events.pop_front();
		_parse_input_event_impl(event, false);
	}
}

void Input::_dispatch(const Ref<InputEvent> &p_event) {
	if (event_dispatch_function == nullptr) {
		return;
	}
	state_mutex.unlock();
	event_dispatch_function(p_event);
	state_mutex.lock();
}

// Processing one event (the caller holds the lock)

void Input::_parse_input_event_impl(const Ref<InputEvent> &p_event, bool p_is_emulated) {
	if (const InputEventKey *k = input_event_cast<InputEventKey>(p_event.ptr(), InputEventKind::KEY)) {
		// A repeat changes nothing held.
		if (!k->is_echo()) {
			const bool down = k->is_pressed();
			const Key codes[3] = { k->get_keycode(), k->get_physical_keycode(), k->get_key_label() };
			RBSet<Key> *sets[3] = { &keys_pressed, &physical_keys_pressed, &key_label_pressed };
			for (int i = 0; i < 3; i++) {
				if (codes[i] == KEY_NONE) {
					continue;
				}
				if (down) {
					sets[i]->insert(codes[i]);
				} else {
					sets[i]->erase(codes[i]);
				}
			}
		}
	} else if (const InputEventMouseButton *mb = input_event_cast<InputEventMouseButton>(p_event.ptr(), InputEventKind::MOUSE_BUTTON)) {
		const int64_t bit = input_mouse_button_mask(mb->get_button_index());
		if (mb->is_pressed()) {
			mouse_button_mask |= bit;
		} else {
			mouse_button_mask &= ~bit;
		}
		set_mouse_position(mb->get_global_position());

		if (event_dispatch_function && emulate_touch_from_mouse && !p_is_emulated && mb->get_button_index() == MOUSE_BUTTON_LEFT) {
			Ref<InputEventScreenTouch> touch;
			touch.instantiate();
			touch->set_pressed(mb->is_pressed());
			touch->set_canceled(mb->is_canceled());
			touch->set_window_id(mb->get_window_id());
			touch->set_position(mb->get_position());
			touch->set_double_tap(mb->is_double_click());
			touch->set_device(InputEvent::DEVICE_ID_EMULATION);
			_dispatch(touch);
		}
	} else if (const InputEventMouseMotion *mm = input_event_cast<InputEventMouseMotion>(p_event.ptr(), InputEventKind::MOUSE_MOTION)) {
		const Vector2 position = mm->get_global_position();
		set_mouse_position(position);
		mouse_velocity_track.update(mm->get_relative(), mm->get_screen_relative());

		if (event_dispatch_function && emulate_touch_from_mouse && !p_is_emulated && (mm->get_button_mask() & MOUSE_BUTTON_MASK_LEFT)) {
			Ref<InputEventScreenDrag> drag;
			drag.instantiate();
			drag->set_window_id(mm->get_window_id());
			drag->set_position(position);
			drag->set_relative(mm->get_relative());
			drag->set_screen_relative(mm->get_screen_relative());
			drag->set_tilt(mm->get_tilt());
			drag->set_pen_inverted(mm->get_pen_inverted());
			drag->set_pressure(mm->get_pressure());
			drag->set_velocity(get_last_mouse_velocity());
			drag->set_screen_velocity(get_last_mouse_screen_velocity());
			drag->set_device(InputEvent::DEVICE_ID_EMULATION);
			_dispatch(drag);
		}
	} else if (const InputEventScreenTouch *st = input_event_cast<InputEventScreenTouch>(p_event.ptr(), InputEventKind::SCREEN_TOUCH)) {
		const int index = st->get_index();
		if (st->is_pressed()) {
			touch_velocity_track[index].reset();
		} else {
			touch_velocity_track.erase(index);
		}

		if (emulate_mouse_from_touch) {
			bool translate = false;
			if (st->is_pressed() && mouse_from_touch_index == -1) {
				mouse_from_touch_index = index; // The first finger drives the mouse.
				translate = true;
			} else if (!st->is_pressed() && index == mouse_from_touch_index) {
				mouse_from_touch_index = -1;
				translate = true;
			}
			if (translate) {
				Ref<InputEventMouseButton> button;
				button.instantiate();
				button->set_device(InputEvent::DEVICE_ID_EMULATION);
				button->set_position(st->get_position());
				button->set_global_position(st->get_position());
				button->set_pressed(st->is_pressed());
				button->set_canceled(st->is_canceled());
				button->set_button_index(MOUSE_BUTTON_LEFT);
				button->set_double_click(st->is_double_tap());
				button->set_window_id(st->get_window_id());
				int64_t mask = mouse_button_mask;
				if (st->is_pressed()) {
					mask |= MOUSE_BUTTON_MASK_LEFT;
				} else {
					mask &= ~int64_t(MOUSE_BUTTON_MASK_LEFT);
				}
				button->set_button_mask(mask);
				_parse_input_event_impl(button, true);
			}
		}
	} else if (InputEventScreenDrag *sd = input_event_cast<InputEventScreenDrag>(p_event.ptr(), InputEventKind::SCREEN_DRAG)) {
		VelocityTrack &track = touch_velocity_track[sd->get_index()];
		track.update(sd->get_relative(), sd->get_screen_relative());
		sd->set_velocity(track.velocity);
		sd->set_screen_velocity(track.screen_velocity);

		if (emulate_mouse_from_touch && sd->get_index() == mouse_from_touch_index) {
			Ref<InputEventMouseMotion> motion;
			motion.instantiate();
			motion->set_device(InputEvent::DEVICE_ID_EMULATION);
			motion->set_tilt(sd->get_tilt());
			motion->set_pen_inverted(sd->get_pen_inverted());
			motion->set_pressure(sd->get_pressure());
			motion->set_position(sd->get_position());
			motion->set_global_position(sd->get_position());
			motion->set_relative(sd->get_relative());
			motion->set_screen_relative(sd->get_screen_relative());
			motion->set_velocity(sd->get_velocity());
			motion->set_screen_velocity(sd->get_screen_velocity());
			motion->set_button_mask(mouse_button_mask);
			motion->set_window_id(sd->get_window_id());
			_parse_input_event_impl(motion, true);
		}
	} else if (const InputEventJoypadButton *jb = input_event_cast<InputEventJoypadButton>(p_event.ptr(), InputEventKind::JOYPAD_BUTTON)) {
		const int key = input_joy_key(jb->get_device(), jb->get_button_index());
		if (jb->is_pressed()) {
			joy_buttons_pressed.insert(key);
		} else {
			joy_buttons_pressed.erase(key);
		}
	} else if (const InputEventJoypadMotion *jm = input_event_cast<InputEventJoypadMotion>(p_event.ptr(), InputEventKind::JOYPAD_MOTION)) {
		set_joy_axis(jm->get_device(), jm->get_axis(), jm->get_axis_value());
	}

	if (!_update_actions(p_event)) {
		return;
	}
	_dispatch(p_event);
}

bool Input::_update_actions(const Ref<InputEvent> &p_event) {
	InputMap *map = InputMap::get_singleton();
	if (map == nullptr) {
		return true;
	}
	const int device = p_event->get_device();
	const int event_type = int(p_event->get_event_kind());
	for (const KeyValue<StringName, InputMap::Action> &A : map->get_action_table()) {
		const StringName &action = A.key;
		// One matcher call gives what the event's own queries would (the
		// index, pressed with echo allowed, both strengths), without asking
		// the map three more times per action.
		int event_index = -1;
		bool is_down = false;
		float strength = 0.0f;
		float raw_strength = 0.0f;
		if (!map->event_get_action_status(p_event, action, false, &is_down, &strength, &raw_strength, &event_index) || event_index == -1) {
			continue;
		}
		if (unlikely(event_index >= (int)MAX_EVENT)) {
			err_print_error("_parse_input_event_impl", __FILE__, __LINE__, "Condition \"event_index >= (int)MAX_EVENT\" is true.", vformat("Input singleton does not support more than %d events assigned to an action.", MAX_EVENT));
			return false; // Not handed on either.
		}

		ActionState &state = action_states[action];
		DeviceActionState &slots = state.per_device[device];
		slots.pressed[event_index] = is_down;
		slots.strength[event_index] = strength;
		slots.raw_strength[event_index] = raw_strength;
		slots.event_type[event_index] = event_type;
		if (!is_down) {
			// A release from any device also ends a press made by code.
			state.pressed_by_api = false;
			state.api_strength = 0.0f;
		}
		state.exact = map->event_is_action(p_event, action, true);

		const bool was_pressed = state.combined.pressed;
		update_action_combined(action, state);
		if (state.combined.pressed && !was_pressed) {
			state.pressed_physics_frame = physics_frames() + 1;
			state.pressed_process_frame = process_frames();
			state.pressed_event_id = p_event->get_instance_id();
		} else if (!state.combined.pressed && was_pressed) {
			state.released_physics_frame = physics_frames() + 1;
			state.released_process_frame = process_frames();
			state.released_event_id = p_event->get_instance_id();
		}
	}
	return true;
}

// Flags

void Input::set_use_accumulated_input(bool p_enable) {
	use_accumulated_input = p_enable;
}

bool Input::is_using_accumulated_input() {
	return use_accumulated_input;
}

void Input::set_emulate_touch_from_mouse(bool p_emulate) {
	emulate_touch_from_mouse = p_emulate;
}

bool Input::is_emulating_touch_from_mouse() const {
	return emulate_touch_from_mouse;
}

void Input::set_emulate_mouse_from_touch(bool p_emulate) {
	emulate_mouse_from_touch = p_emulate;
}

bool Input::is_emulating_mouse_from_touch() const {
	return emulate_mouse_from_touch;
}

void Input::set_ignore_joypad_on_unfocused_application(bool p_ignore) {
	const bool switched_on = p_ignore && !ignore_joypad_on_unfocused_application;
	ignore_joypad_on_unfocused_application = p_ignore;
	if (switched_on && !application_has_focus) {
		_release_pressed_input();
	}
}

bool Input::is_ignoring_joypad_on_unfocused_application() const {
	return ignore_joypad_on_unfocused_application;
}

void Input::set_default_cursor_shape(CursorShape p_shape) {
	if (default_shape == p_shape) {
		return;
	}
	default_shape = p_shape;
	// A motion where the pointer already is makes the windows pick the
	// cursor again now, not at the next real motion.
	Ref<InputEventMouseMotion> motion;
	motion.instantiate();
	motion->set_position(mouse_pos);
	motion->set_global_position(mouse_pos);
	motion->set_device(-2);
	parse_input_event(motion);
}

void Input::release_touch_emulated_mouse() {
	MutexLock lock(state_mutex);
	if (mouse_from_touch_index == -1) {
		return;
	}
	mouse_from_touch_index = -1;
	Ref<InputEventMouseButton> button;
	button.instantiate();
	button->set_device(InputEvent::DEVICE_ID_EMULATION);
	button->set_position(mouse_pos);
	button->set_global_position(mouse_pos);
	button->set_pressed(false);
	button->set_button_index(MOUSE_BUTTON_LEFT);
	button->set_button_mask(mouse_button_mask & ~int64_t(MOUSE_BUTTON_MASK_LEFT));
	_parse_input_event_impl(button, true);
}

void Input::release_pressed_input() {
	if (!application_has_focus) {
		_release_pressed_input();
	}
}

void Input::_release_pressed_input() {
	flush_buffered_events();

	// Under the lock: the window procedure and the joypad driver may be
	// writing the same sets from their threads.
	MutexLock lock(state_mutex);
	keys_pressed.clear();
	physical_keys_pressed.clear();
	key_label_pressed.clear();

	InputMap *map = InputMap::get_singleton();
	if (ignore_joypad_on_unfocused_application) {
		joy_buttons_pressed.clear();
		joy_axis_values.clear();
		for (KeyValue<StringName, ActionState> &E : action_states) {
			if (E.value.combined.pressed) {
				action_release(E.key);
			}
		}
		for (const KeyValue<int, Joypad> &J : joy_names) {
			if (J.value.connected) {
				VibrationInfo &vibration = joy_vibration[J.key];
				vibration = VibrationInfo();
				vibration.timestamp = OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
			}
		}
		return;
	}

	// Joypads keep working without focus: only what keys and mice hold goes.
	for (KeyValue<StringName, ActionState> &E : action_states) {
		if (!E.value.combined.pressed) {
			continue;
		}
		const List<Ref<InputEvent>> *events = map ? map->action_get_event_list(E.key) : nullptr;
		const int last_slot = MIN(events ? events->size() : 0, MAX_EVENT - 1);
		bool held_by_non_joypad = false;
		for (const KeyValue<int, DeviceActionState> &D : E.value.per_device) {
			for (int i = 0; i <= last_slot; i++) {
				const int type = D.value.event_type[i];
				if (type != int(InputEventKind::JOYPAD_MOTION) && type != int(InputEventKind::JOYPAD_BUTTON) && D.value.strength[i] > 0.0f) {
					held_by_non_joypad = true;
				}
			}
		}
		if (held_by_non_joypad) {
			action_release(E.key);
		}
	}
}

// Raw joypad reports

void Input::_emit_joy_button_event(int p_device, JoyButton p_button, bool p_pressed) {
	Ref<InputEventJoypadButton> event;
	event.instantiate();
	event->set_device(p_device);
	event->set_button_index(p_button);
	event->set_pressed(p_pressed);
	parse_input_event(event);
}

void Input::_emit_joy_axis_event(int p_device, JoyAxis p_axis, float p_value) {
	Ref<InputEventJoypadMotion> event;
	event.instantiate();
	event->set_device(p_device);
	event->set_axis(p_axis);
	event->set_axis_value(p_value);
	parse_input_event(event);
}

void Input::joy_button(int p_device, JoyButton p_button, bool p_pressed) {
	MutexLock lock(state_mutex);
	if (joypad_input_ignored()) {
		return;
	}
	// Unsigned: a negative button from a driver or script must not index
	// before the array.
	if (unlikely(uint32_t(p_button) >= uint32_t(JOY_BUTTON_MAX))) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int(p_button), int(JOY_BUTTON_MAX), "(int)p_button", "(int)JoyButton::MAX");
		return;
	}
	Joypad &joy = joy_names[p_device];
	if (joy.last_buttons[p_button] == p_pressed) {
		return;
	}
	joy.last_buttons[p_button] = p_pressed;

	if (joy.mapping == -1) {
		_emit_joy_button_event(p_device, p_button, p_pressed);
		return;
	}
	const ControllerMap::MappedEvent mapped = ControllerMap::map_button(map_db[joy.mapping], p_button);
	if (mapped.kind == ControllerMap::BINDING_BUTTON) {
		_emit_joy_button_event(p_device, JoyButton(mapped.index), p_pressed);
	} else if (mapped.kind == ControllerMap::BINDING_AXIS) {
		_emit_joy_axis_event(p_device, JoyAxis(mapped.index), p_pressed ? mapped.value : 0.0f);
	}
}

void Input::joy_axis(int p_device, JoyAxis p_axis, float p_value) {
	MutexLock lock(state_mutex);
	if (joypad_input_ignored()) {
		return;
	}
	if (unlikely(uint32_t(p_axis) >= uint32_t(JOY_AXIS_MAX))) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int(p_axis), int(JOY_AXIS_MAX), "(int)p_axis", "(int)JoyAxis::MAX");
		return;
	}
	Joypad &joy = joy_names[p_device];
	// NaN never equals itself, so it always counts as a change.
	if (joy.last_axis[p_axis] == p_value) {
		return;
	}
	joy.last_axis[p_axis] = p_value;

	if (joy.mapping == -1) {
		_emit_joy_axis_event(p_device, p_axis, p_value);
		return;
	}

	ControllerMap::AxisRange range = ControllerMap::AXIS_FULL;
	const ControllerMap::MappedEvent mapped = ControllerMap::map_axis(map_db[joy.mapping], p_axis, p_value, range);
	if (mapped.kind == ControllerMap::BINDING_BUTTON) {
		const JoyButton button = JoyButton(mapped.index);
		const bool pressed = mapped.value > 0.5f;
		if (pressed != joy_buttons_pressed.has(input_joy_key(p_device, button))) {
			_emit_joy_button_event(p_device, button, pressed);
		}
		// A pad axis cannot hold both directions: let the opposite one go.
		JoyButton opposite = JOY_BUTTON_INVALID;
		switch (button) {
			case JOY_BUTTON_DPAD_UP:
				opposite = JOY_BUTTON_DPAD_DOWN;
				break;
			case JOY_BUTTON_DPAD_DOWN:
				opposite = JOY_BUTTON_DPAD_UP;
				break;
			case JOY_BUTTON_DPAD_LEFT:
				opposite = JOY_BUTTON_DPAD_RIGHT;
				break;
			case JOY_BUTTON_DPAD_RIGHT:
				opposite = JOY_BUTTON_DPAD_LEFT;
				break;
			default:
				break;
		}
		if (opposite != JOY_BUTTON_INVALID && joy_buttons_pressed.has(input_joy_key(p_device, opposite))) {
			_emit_joy_button_event(p_device, opposite, false);
		}
	} else if (mapped.kind == ControllerMap::BINDING_AXIS) {
		float value = mapped.value;
		if (range == ControllerMap::AXIS_FULL && (mapped.index == JOY_AXIS_TRIGGER_LEFT || mapped.index == JOY_AXIS_TRIGGER_RIGHT)) {
			value = value * 0.5f + 0.5f; // A full -1..1 axis becomes a 0..1 trigger.
		}
		_emit_joy_axis_event(p_device, JoyAxis(mapped.index), value);
	}
}

void Input::joy_hat(int p_device, int p_hat_mask) {
	MutexLock lock(state_mutex);
	if (joypad_input_ignored()) {
		return;
	}
	Joypad &joy = joy_names[p_device];

	ControllerMap::MappedEvent table[4];
	const JoyButton defaults[4] = { JOY_BUTTON_DPAD_UP, JOY_BUTTON_DPAD_RIGHT, JOY_BUTTON_DPAD_DOWN, JOY_BUTTON_DPAD_LEFT };
	for (int i = 0; i < 4; i++) {
		table[i].kind = ControllerMap::BINDING_BUTTON;
		table[i].index = defaults[i];
		table[i].value = 0.0f;
	}
	if (joy.mapping != -1) {
		ControllerMap::map_hat(map_db[joy.mapping], 0, table);
	}

	const int previous = joy.hat_current;
	for (int k = 0; k < 4; k++) {
		const int bit = 1 << k;
		const bool now = (p_hat_mask & bit) != 0;
		if (now == ((previous & bit) != 0)) {
			continue;
		}
		if (table[k].kind == ControllerMap::BINDING_BUTTON) {
			_emit_joy_button_event(p_device, JoyButton(table[k].index), now);
		} else if (table[k].kind == ControllerMap::BINDING_AXIS) {
			_emit_joy_axis_event(p_device, JoyAxis(table[k].index), now ? table[k].value : 0.0f);
		}
	}
	// Looked up again: code run by the dispatcher may have added records.
	joy_names[p_device].hat_current = p_hat_mask;
}
