#include "core/input/input_map.h"

#include "core/input/input.h"
#include "core/input/input_text.h"
#include "core/object/class_db.h"
#include "core/variant/dictionary.h"

InputMap *InputMap::singleton = nullptr;
int InputMap::next_action_id = 1;

InputMap::InputMap() {
	ERR_FAIL_COND_MSG(singleton, "Singleton in InputMap already exists.");
	singleton = this;
}

InputMap::~InputMap() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

String InputMap::unknown_action_message(const StringName &p_action) const {
	const String asked = p_action;
	float best = 0.0f;
	StringName closest;
	// Creation order: among equally close names the older one wins.
	for (const KeyValue<StringName, Action> &E : input_map) {
		const float similarity = String(E.key).similarity(asked);
		if (similarity > best) {
			best = similarity;
			closest = E.key;
		}
	}
	String message = vformat("The InputMap action \"%s\" doesn't exist.", asked);
	if (best >= 0.4f) {
		message += vformat(" Did you mean \"%s\"?", closest);
	}
	return message;
}

bool InputMap::has_action(const StringName &p_action) const {
	return input_map.has(p_action);
}

Array InputMap::get_actions() {
	Array actions;
	actions.set_typed(Variant::STRING_NAME, StringName(), Variant());
	actions.resize(int(input_map.size()));
	int i = 0;
	for (const KeyValue<StringName, Action> &E : input_map) {
		actions[i++] = E.key;
	}
	return actions;
}

void InputMap::add_action(const StringName &p_action, float p_deadzone) {
	ERR_FAIL_COND_MSG(input_map.has(p_action), vformat("InputMap already has action \"%s\".", String(p_action)));
	Action action;
	action.id = next_action_id++;
	action.deadzone = p_deadzone;
	input_map.insert(p_action, action);
}

void InputMap::_add_action_compat(const StringName &p_action, float p_deadzone) {
	add_action(p_action, p_deadzone);
}

void InputMap::erase_action(const StringName &p_action) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), unknown_action_message(p_action));
	input_map.erase(p_action);
}

const List<Ref<InputEvent>>::Element *InputMap::_find_event(const Action &p_action, const Ref<InputEvent> &p_event, bool p_exact_match, bool *r_pressed, float *r_strength, float *r_raw_strength, int *r_event_index) const {
	ERR_FAIL_COND_V(p_event.is_null(), nullptr);
	const int device = p_event->get_device();
	int i = 0;
	for (const List<Ref<InputEvent>>::Element *E = p_action.inputs.front(); E; E = E->next(), i++) {
		const Ref<InputEvent> &stored = E->get();
		const int stored_device = stored->get_device();
		if (stored_device != ANY_DEVICE && stored_device != device) {
			continue; // Still counts: the index is the position in the list.
		}
		if (stored->is_action_match(p_event, p_exact_match, p_action.deadzone, r_pressed, r_strength, r_raw_strength)) {
			if (r_event_index) {
				*r_event_index = i;
			}
			return E;
		}
	}
	return nullptr;
}

String InputMap::get_action_description(const StringName &p_action) const {
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), String(), unknown_action_message(p_action));
	const Action *action = input_map.getptr(p_action);
	String text;
	for (const List<Ref<InputEvent>>::Element *E = action->inputs.front(); E; E = E->next()) {
		const InputEventKey *key = input_event_cast<InputEventKey>(E->get().ptr(), InputEventKind::KEY);
		if (key == nullptr) {
			continue;
		}
		if (!text.is_empty()) {
			text += input_translate(" or ");
		}
		text += key->as_text();
	}
	if (text.is_empty()) {
		text = input_translate("Action has no bound inputs");
	}
	return text;
}

float InputMap::action_get_deadzone(const StringName &p_action) {
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), 0.0f, unknown_action_message(p_action));
	return input_map[p_action].deadzone;
}

void InputMap::action_set_deadzone(const StringName &p_action, float p_deadzone) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), unknown_action_message(p_action));
	input_map[p_action].deadzone = p_deadzone;
}

void InputMap::action_add_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	INPUT_FAIL_NULL_EVENT(p_event, "It's not a reference to a valid InputEvent object.");
	ERR_FAIL_COND_MSG(!input_map.has(p_action), unknown_action_message(p_action));
	Action &action = input_map[p_action];
	if (_find_event(action, p_event, true)) {
		return; // Already there.
	}
	// Events made by scripts start on device 0: bind them to their kind's
	// usual device rather than to no device at all.
	if (p_event->get_device() == 0) {
		const InputEventKind kind = p_event->get_event_kind();
		if (kind == InputEventKind::KEY) {
			p_event->set_device(InputEvent::DEVICE_ID_KEYBOARD);
		} else if (kind == InputEventKind::MOUSE_BUTTON || kind == InputEventKind::MOUSE_MOTION) {
			p_event->set_device(InputEvent::DEVICE_ID_MOUSE);
		}
	}
	action.inputs.push_back(p_event);
}

bool InputMap::action_has_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	INPUT_FAIL_NULL_EVENT_V(p_event, false);
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), false, unknown_action_message(p_action));
	return _find_event(input_map[p_action], p_event, true) != nullptr;
}

void InputMap::action_erase_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	INPUT_FAIL_NULL_EVENT(p_event);
	ERR_FAIL_COND_MSG(!input_map.has(p_action), unknown_action_message(p_action));
	Action &action = input_map[p_action];
	const List<Ref<InputEvent>>::Element *E = _find_event(action, p_event, true);
	if (E == nullptr) {
		return;
	}
	action.inputs.erase(const_cast<List<Ref<InputEvent>>::Element *>(E));
	// The event that held it is gone: let go rather than stick.
	Input *input = Input::get_singleton();
	if (input && input->is_action_pressed(p_action)) {
		input->action_release(p_action);
	}
}

void InputMap::action_erase_events(const StringName &p_action) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), unknown_action_message(p_action));
	Input *input = Input::get_singleton();
	if (input && input->is_action_pressed(p_action)) {
		input->action_release(p_action);
	}
	input_map[p_action].inputs.clear();
}

Array InputMap::action_get_events(const StringName &p_action) {
	Array events;
	events.set_typed(Variant::OBJECT, InputEvent::get_class_static(), Variant());
	const Action *action = input_map.getptr(p_action);
	if (action) {
		for (const List<Ref<InputEvent>>::Element *E = action->inputs.front(); E; E = E->next()) {
			events.push_back(E->get());
		}
	}
	return events;
}

Array InputMap::_action_get_events(const StringName &p_action) {
	return action_get_events(p_action);
}

const List<Ref<InputEvent>> *InputMap::action_get_event_list(const StringName &p_action) const {
	const Action *action = input_map.getptr(p_action);
	return action ? &action->inputs : nullptr;
}

bool InputMap::event_is_action(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match) const {
	INPUT_FAIL_NULL_EVENT_V(p_event, false);
	return event_get_action_status(p_event, p_action, p_exact_match);
}

int InputMap::event_get_match_index(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match) const {
	int index = -1;
	return event_get_action_status(p_event, p_action, p_exact_match, nullptr, nullptr, nullptr, &index) ? index : -1;
}

bool InputMap::event_get_action_status(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match, bool *r_pressed, float *r_strength, float *r_raw_strength, int *r_event_index) const {
	const Action *E = input_map.getptr(p_action);
	ERR_FAIL_COND_V_MSG(!E, false, unknown_action_message(p_action));

	const InputEventAction *action_event = input_event_cast<InputEventAction>(p_event.ptr(), InputEventKind::ACTION);
	if (action_event) {
		// An action event names its action directly; the outputs describe
		// it whichever action was asked.
		const bool is_down = action_event->is_pressed();
		const float strength = is_down ? action_event->get_strength() : 0.0f;
		if (r_pressed) {
			*r_pressed = is_down;
		}
		if (r_strength) {
			*r_strength = strength;
		}
		if (r_raw_strength) {
			*r_raw_strength = strength;
		}
		if (r_event_index) {
			const int own = action_event->get_event_index();
			*r_event_index = own >= 0 ? own : E->inputs.size();
		}
		return action_event->get_action() == p_action;
	}
	return _find_event(*E, p_event, p_exact_match, r_pressed, r_strength, r_raw_strength, r_event_index) != nullptr;
}

void InputMap::load_from_setting_values(const List<Pair<String, Variant>> &p_settings) {
	input_map.clear();
	for (const List<Pair<String, Variant>>::Element *S = p_settings.front(); S; S = S->next()) {
		const String &name = S->get().first;
		if (!name.begins_with("input/")) {
			continue;
		}
		// Everything after the first '/', further '/' and '.' included.
		const String action = name.substr(name.find_char('/') + 1);
		const Dictionary value = S->get().second;
		if (!value.has("events")) {
			continue;
		}
		const float deadzone = value.has("deadzone") ? float(value["deadzone"]) : ACTION_DEFAULT_DEADZONE;
		const Array events = value["events"];
		add_action(action, deadzone);
		for (int i = 0; i < events.size(); i++) {
			const Ref<InputEvent> event(events[i]);
			if (event.is_valid()) {
				action_add_event(action, event);
			}
		}
	}
	emit_signal("project_settings_loaded");
}

void InputMap::_bind_methods() {
	ClassDB::bind_method("has_action", &InputMap::has_action);
	ClassDB::bind_method("get_actions", &InputMap::get_actions);
	ClassDB::bind_method("add_action", &InputMap::add_action, ACTION_DEFAULT_DEADZONE);
	ClassDB::bind_compatibility_method("add_action", &InputMap::_add_action_compat, 0.5f);
	ClassDB::bind_method("erase_action", &InputMap::erase_action);
	ClassDB::bind_method("get_action_description", &InputMap::get_action_description);
	ClassDB::bind_method("action_set_deadzone", &InputMap::action_set_deadzone);
	ClassDB::bind_method("action_get_deadzone", &InputMap::action_get_deadzone);
	ClassDB::bind_method("action_add_event", &InputMap::action_add_event);
	ClassDB::bind_method("action_has_event", &InputMap::action_has_event);
	ClassDB::bind_method("action_erase_event", &InputMap::action_erase_event);
	ClassDB::bind_method("action_erase_events", &InputMap::action_erase_events);
	ClassDB::bind_method("action_get_events", &InputMap::_action_get_events);
	ClassDB::bind_method("event_is_action", &InputMap::event_is_action, false);

	ADD_SIGNAL(MethodInfo("project_settings_loaded"));
}
