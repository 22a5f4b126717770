#include "core/input/input.h"

#include "core/input/input_text.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

#include <cmath>

static uint64_t now_usec() {
	return OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
}

// Devices

Array Input::get_connected_joypads() {
	Array devices;
	devices.set_typed(Variant::INT, StringName(), Variant());
	for (const KeyValue<int, Joypad> &E : joy_names) {
		if (E.value.connected) {
			devices.push_back(E.key);
		}
	}
	return devices;
}

Array Input::_get_connected_joypads() {
	return get_connected_joypads();
}

String Input::get_joy_guid(int p_device) const {
	ERR_FAIL_COND_V(!joy_names.has(p_device), "");
	return joy_names[p_device].uid;
}

Dictionary Input::get_joy_info(int p_device) const {
	ERR_FAIL_COND_V(!joy_names.has(p_device), Dictionary());
	return joy_names[p_device].info;
}

int Input::get_free_joy_id() {
	for (int i = 0; i < 16; i++) {
		const Joypad *joy = joy_names.getptr(i);
		if (joy == nullptr || !joy->connected) {
			return i;
		}
	}
	return -1;
}

void Input::set_joy_features(int p_device, JoypadFeatures *p_features) {
	Joypad *joy = joy_names.getptr(p_device);
	if (joy == nullptr) {
		return;
	}
	joy->features = p_features;
	update_joypad_features(p_device);
}

void Input::update_joypad_features(int p_device) {
	Joypad *joy = joy_names.getptr(p_device);
	if (joy == nullptr || joy->features == nullptr) {
		return;
	}
	if (joy->features->has_joy_vibration()) {
		joy->has_vibration = true;
	}
	if (joy->features->has_joy_light()) {
		joy->has_light = true;
	}
	if (joy->features->has_joy_motion_sensors()) {
		// The record only: sensor fusion needs a library this build lacks.
		joy_motion[p_device];
	}
}

bool Input::has_joy_light(int p_device) const {
	const Joypad *joy = joy_names.getptr(p_device);
	return joy && joy->has_light;
}

// sRGB transfer function (IEC 61966-2-1): drivers take linear light.
static float srgb_to_linear(float p_value) {
	return p_value < 0.04045f ? p_value * (1.0f / 12.92f) : std::pow((p_value + 0.055f) * (1.0f / 1.055f), 2.4f);
}

void Input::set_joy_light(int p_device, const Color &p_color) {
	MutexLock lock(state_mutex);
	if (joypad_input_ignored()) {
		return;
	}
	Joypad *joy = joy_names.getptr(p_device);
	if (joy == nullptr || !joy->has_light || joy->features == nullptr) {
		return;
	}
	joy->features->set_joy_light(Color(srgb_to_linear(p_color.r), srgb_to_linear(p_color.g), srgb_to_linear(p_color.b), p_color.a));
}

bool Input::has_joy_vibration(int p_device) const {
	MutexLock lock(state_mutex);
	const Joypad *joy = joy_names.getptr(p_device);
	return joy && joy->has_vibration;
}

void Input::start_joy_vibration(int p_device, float p_weak_magnitude, float p_strong_magnitude, float p_duration) {
	MutexLock lock(state_mutex);
	if (joypad_input_ignored()) {
		return;
	}
	if (p_weak_magnitude < 0.0f || p_weak_magnitude > 1.0f || p_strong_magnitude < 0.0f || p_strong_magnitude > 1.0f) {
		return;
	}
	VibrationInfo vibration;
	vibration.weak_magnitude = p_weak_magnitude;
	vibration.strong_magnitude = p_strong_magnitude;
	vibration.duration = p_duration;
	vibration.timestamp = now_usec();
	joy_vibration[p_device] = vibration;
}

void Input::stop_joy_vibration(int p_device) {
	MutexLock lock(state_mutex);
	VibrationInfo vibration;
	vibration.timestamp = now_usec();
	joy_vibration[p_device] = vibration;
}

Vector2 Input::get_joy_vibration_strength(int p_device) {
	const VibrationInfo *vibration = joy_vibration.getptr(p_device);
	return vibration ? Vector2(vibration->weak_magnitude, vibration->strong_magnitude) : Vector2();
}

float Input::get_joy_vibration_duration(int p_device) {
	const VibrationInfo *vibration = joy_vibration.getptr(p_device);
	return vibration ? vibration->duration : 0.0f;
}

uint64_t Input::get_joy_vibration_timestamp(int p_device) {
	const VibrationInfo *vibration = joy_vibration.getptr(p_device);
	return vibration ? vibration->timestamp : 0;
}

float Input::get_joy_vibration_remaining_duration(int p_device) {
	MutexLock lock(state_mutex);
	const Joypad *joy = joy_names.getptr(p_device);
	const VibrationInfo *vibration = joy_vibration.getptr(p_device);
	if (joy == nullptr || !joy->has_vibration || vibration == nullptr) {
		return 0.0f;
	}
	if ((vibration->weak_magnitude == 0.0f && vibration->strong_magnitude == 0.0f) || vibration->duration < 0.0f) {
		return 0.0f;
	}
	// The longest rumble a driver request can express, in milliseconds.
	constexpr double max_duration = 65.535;
	double duration = vibration->duration;
	if (duration == 0.0 || duration > max_duration) {
		duration = max_duration;
	}
	const double remaining = duration - double(now_usec() - vibration->timestamp) / 1000000.0;
	return remaining > 0.0 ? float(remaining) : 0.0f;
}

bool Input::is_joy_vibrating(int p_device) {
	return get_joy_vibration_remaining_duration(p_device) > 0.0f;
}

void Input::vibrate_handheld(int p_duration_ms, float p_amplitude) {
	if (OS::get_singleton()) {
		OS::get_singleton()->vibrate_handheld(p_duration_ms, p_amplitude);
	}
}

void Input::_vibrate_handheld_compat(int p_duration_ms) {
	vibrate_handheld(p_duration_ms, -1.0f);
}

// The sensors of the device the program runs on

Vector3 Input::get_gravity() const {
	MutexLock lock(state_mutex);
	return gravity;
}

Vector3 Input::get_accelerometer() const {
	MutexLock lock(state_mutex);
	return accelerometer;
}

Vector3 Input::get_magnetometer() const {
	MutexLock lock(state_mutex);
	return magnetometer;
}

Vector3 Input::get_gyroscope() const {
	MutexLock lock(state_mutex);
	return gyroscope;
}

void Input::set_gravity(const Vector3 &p_gravity) {
	MutexLock lock(state_mutex);
	gravity = p_gravity;
}

void Input::set_accelerometer(const Vector3 &p_accel) {
	MutexLock lock(state_mutex);
	accelerometer = p_accel;
}

void Input::set_magnetometer(const Vector3 &p_magnetometer) {
	MutexLock lock(state_mutex);
	magnetometer = p_magnetometer;
}

void Input::set_gyroscope(const Vector3 &p_gyroscope) {
	MutexLock lock(state_mutex);
	gyroscope = p_gyroscope;
}

bool Input::has_joy_motion_sensors(int p_device) const {
	MutexLock lock(state_mutex);
	return joy_motion.has(p_device);
}

bool Input::is_joy_motion_sensors_enabled(int p_device) const {
	MutexLock lock(state_mutex);
	const MotionInfo *motion = joy_motion.getptr(p_device);
	return motion && motion->sensors_enabled;
}

void Input::set_joy_motion_sensors_enabled(int p_device, bool p_enable) {
	MutexLock lock(state_mutex);
	Joypad *joy = joy_names.getptr(p_device);
	MotionInfo *motion = joy_motion.getptr(p_device);
	if (joy == nullptr || joy->features == nullptr || motion == nullptr) {
		return;
	}
	joy->features->set_joy_motion_sensors_enabled(p_enable);
	motion->sensors_enabled = p_enable;
}

float Input::get_joy_motion_sensors_rate(int p_device) const {
	MutexLock lock(state_mutex);
	const MotionInfo *motion = joy_motion.getptr(p_device);
	return motion ? motion->sensor_rate : 0.0f;
}

void Input::set_joy_motion_sensors_rate(int p_device, float p_rate) {
	MutexLock lock(state_mutex);
	MotionInfo *motion = joy_motion.getptr(p_device);
	if (motion) {
		motion->sensor_rate = p_rate;
	}
}

// The mapping database

void Input::parse_mapping(const String &p_mapping) {
	MutexLock lock(state_mutex);
	_parse_mapping_locked(p_mapping);
}

void Input::_parse_mapping_locked(const String &p_mapping) {
	ControllerMap::Mapping mapping;
	if (ControllerMap::parse_mapping(p_mapping, mapping)) {
		// Duplicates stay: lookups take the first.
		map_db.push_back(mapping);
	}
}

void Input::_assign_joypad_mapping(Joypad &p_joypad, int p_index) {
	// XInput pads keep the driver's own name.
	if (p_index >= 0 && p_index < map_db.size() && String(p_joypad.uid) != "__XINPUT_DEVICE__") {
		p_joypad.name = map_db[p_index].name;
	}
	p_joypad.mapping = p_index;
}

void Input::add_joy_mapping(const String &p_mapping, bool p_update_existing) {
	// One lock for the whole change: the joypad records point into the list.
	MutexLock lock(state_mutex);
	const int before = map_db.size();
	_parse_mapping_locked(p_mapping);
	if (!p_update_existing || map_db.size() == before) {
		return;
	}
	const String guid = p_mapping.get_slicec(',', 0);
	for (KeyValue<int, Joypad> &E : joy_names) {
		if (String(E.value.uid) == guid) {
			_assign_joypad_mapping(E.value, map_db.size() - 1);
		}
	}
}

void Input::remove_joy_mapping(const String &p_guid) {
	MutexLock lock(state_mutex);
	Vector<int> removed; // Descending.
	for (int i = map_db.size() - 1; i >= 0; i--) {
		if (map_db[i].uid == p_guid) {
			map_db.remove_at(i);
			removed.push_back(i);
		}
	}
	if (removed.is_empty()) {
		return;
	}
	const int smallest = removed[removed.size() - 1];
	const int largest = removed[0];
	for (KeyValue<int, Joypad> &E : joy_names) {
		const int mapping = E.value.mapping;
		if (mapping < smallest) {
			continue;
		}
		if (mapping > largest) {
			_assign_joypad_mapping(E.value, mapping - removed.size());
		} else if (removed.has(mapping)) {
			_assign_joypad_mapping(E.value, -1);
		} else {
			int below = 0;
			for (int index : removed) {
				if (index < mapping) {
					below++;
				}
			}
			_assign_joypad_mapping(E.value, mapping - below);
		}
	}
}

// One byte order for the list and the query: "045e/028e" in the list
// matches should_ignore_device(0x045e, 0x028e).
static uint32_t device_id(int64_t p_vendor, int64_t p_product) {
	return (uint32_t(p_vendor & 0xFFFF) << 16) | uint32_t(p_product & 0xFFFF);
}

void Input::parse_ignored_devices(const String &p_list) {
	const Vector<String> entries = p_list.split(",");
	for (const String &entry : entries) {
		const Vector<String> parts = entry.split("/");
		if (parts.size() < 2) {
			continue;
		}
		if (is_print_verbose_enabled()) {
			print_line(vformat("Device Ignored -- Vendor: %s Product: %s", parts[0], parts[1]));
		}
		ignored_device_ids.insert(device_id(parts[0].hex_to_int(), parts[1].hex_to_int()));
	}
}

bool Input::should_ignore_device(int p_vendor_id, int p_product_id) const {
	return ignored_device_ids.has(device_id(p_vendor_id, p_product_id));
}

void Input::joy_connection_changed(int p_idx, bool p_connected, const String &p_name, const String &p_guid, const Dictionary &p_joypad_info) {
	{
		MutexLock lock(state_mutex);
		Joypad joy;

		if (!p_connected) {
			// The device's share of every action goes; no release is stamped.
			for (KeyValue<StringName, ActionState> &E : action_states) {
				if (E.value.per_device.erase(p_idx)) {
					update_action_combined(E.key, E.value);
				}
			}
		}

		joy.name = p_connected ? p_name : String();
		joy.uid = p_connected ? p_guid : String();

		if (p_connected) {
			joy.info = p_joypad_info;
			String uidname = p_guid;
			if (p_guid.is_empty()) {
				// No GUID from the driver: one made from the name.
				uidname = String();
				const int count = MIN(p_name.length(), 16);
				for (int i = 0; i < count; i++) {
					static const char hex[] = "0123456789abcdef";
					const uint8_t byte = uint8_t(p_name[i] & 0xFF);
					uidname += char32_t(hex[byte >> 4]);
					uidname += char32_t(hex[byte & 0xF]);
				}
			}
			joy.uid = uidname;
			joy.connected = true;
			int mapping = -1;
			if (p_joypad_info.has("mapping_handled") && bool(p_joypad_info["mapping_handled"])) {
				joy.known = true; // The driver maps it itself.
			} else {
				for (int i = 0; i < map_db.size(); i++) {
					if (String(joy.uid) == map_db[i].uid) {
						mapping = i;
						joy.known = true;
						break;
					}
				}
			}
			joy.info.erase("mapping_handled");
			_assign_joypad_mapping(joy, mapping);
		} else {
			joy.info = Dictionary();
			joy.connected = false;
			for (int i = 0; i < JOY_BUTTON_MAX; i++) {
				joy_buttons_pressed.erase(input_joy_key(p_idx, i));
			}
			for (int i = 0; i < JOY_AXIS_MAX; i++) {
				set_joy_axis(p_idx, JoyAxis(i), 0.0f);
			}
			joy_motion.erase(p_idx);
		}
		joy_names[p_idx] = joy;
	}
	// Emitted later, on the thread's queue: handlers run outside this call.
	if (CallQueue *queue = MessageQueue::get_singleton()) {
		const Variant args[3] = { StringName("joy_connection_changed"), p_idx, p_connected };
		const Variant *argptrs[3] = { &args[0], &args[1], &args[2] };
		queue->push_method_callp(get_instance_id(), "emit_signal", argptrs, 3);
	}
}

bool Input::is_joy_known(int p_device) {
	const Joypad *joy = joy_names.getptr(p_device);
	return joy && joy->known;
}

String Input::get_joy_name(int p_idx) {
	MutexLock lock(state_mutex);
	return joy_names[p_idx].name;
}

int Input::get_joy_mapping_index(int p_device) const {
	const Joypad *joy = joy_names.getptr(p_device);
	return joy ? joy->mapping : -1;
}
