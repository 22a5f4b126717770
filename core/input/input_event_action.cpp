#include "core/input/input_event.h"

#include "core/input/input_map.h"
#include "core/input/input_text.h"
#include "core/input/shortcut.h"
#include "core/object/class_db.h"

// InputEventAction

void InputEventAction::set_action(const StringName &p_action) {
	action = p_action;
}

StringName InputEventAction::get_action() const {
	return action;
}

void InputEventAction::set_pressed(bool p_pressed) {
	pressed = p_pressed;
}

void InputEventAction::set_strength(float p_strength) {
	strength = CLAMP(p_strength, 0.0f, 1.0f);
}

float InputEventAction::get_strength() const {
	return strength;
}

void InputEventAction::set_event_index(int p_index) {
	event_index = p_index;
}

int InputEventAction::get_event_index() const {
	return event_index;
}

bool InputEventAction::has_action_name(const StringName &p_action) const {
	return action == p_action;
}

bool InputEventAction::is_action_match(const Ref<InputEvent> &p_event, bool, float, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventAction *act = input_event_cast<InputEventAction>(p_event.ptr(), InputEventKind::ACTION);
	if (act == nullptr || act->action != action) {
		return false;
	}
	const bool is_down = act->is_pressed();
	const float value = is_down ? 1.0f : 0.0f;
	if (r_pressed) {
		*r_pressed = is_down;
	}
	if (r_strength) {
		*r_strength = value;
	}
	if (r_raw_strength) {
		*r_raw_strength = value;
	}
	return true;
}

bool InputEventAction::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	if (p_event.is_null()) {
		return false;
	}
	return InputMap::get_singleton()->event_is_action(p_event, action, p_exact_match);
}

String InputEventAction::as_text() const {
	const List<Ref<InputEvent>> *events = InputMap::get_singleton()->action_get_event_list(action);
	if (events == nullptr) {
		return String();
	}
	for (const List<Ref<InputEvent>>::Element *E = events->front(); E; E = E->next()) {
		if (E->get().is_valid()) {
			return E->get()->as_text();
		}
	}
	return String();
}

String InputEventAction::to_string_default() const {
	return vformat("InputEventAction: action=\"%s\", pressed=%s", action, is_pressed() ? "true" : "false");
}

void InputEventAction::_bind_methods() {
	ClassDB::bind_method("set_action", &InputEventAction::set_action);
	ClassDB::bind_method("get_action", &InputEventAction::get_action);
	ClassDB::bind_method("set_pressed", &InputEventAction::set_pressed);
	ClassDB::bind_method("set_strength", &InputEventAction::set_strength);
	ClassDB::bind_method("get_strength", &InputEventAction::get_strength);
	ClassDB::bind_method("set_event_index", &InputEventAction::set_event_index);
	ClassDB::bind_method("get_event_index", &InputEventAction::get_event_index);

	ADD_PROPERTY(PropertyInfo(Variant::STRING_NAME, "action", PROPERTY_HINT_INPUT_NAME, "show_builtin,loose_mode"), "set_action", "get_action");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ADD_PROPERTY(PropertyInfo(Variant::FLOAT, "strength", PROPERTY_HINT_RANGE, "0,1,0.01"), "set_strength", "get_strength");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "event_index", PROPERTY_HINT_RANGE, "-1,31,1"), "set_event_index", "get_event_index");
}

// InputEventShortcut

InputEventShortcut::InputEventShortcut() {
	// A shortcut event stands for a press unless a caller says otherwise.
	pressed = true;
}

InputEventShortcut::~InputEventShortcut() {}

void InputEventShortcut::set_shortcut(const Ref<Shortcut> &p_shortcut) {
	shortcut = p_shortcut;
	emit_changed();
}

Ref<Shortcut> InputEventShortcut::get_shortcut() {
	return shortcut;
}

String InputEventShortcut::as_text() const {
	ERR_FAIL_COND_V(shortcut.is_null(), "None");
	return vformat(input_translate("Input Event with Shortcut=%s"), shortcut->get_as_text());
}

String InputEventShortcut::to_string_default() const {
	if (unlikely(shortcut.is_null())) {
		err_print_error("_to_string", __FILE__, __LINE__, "Condition \"shortcut.is_null()\" is true. Returning: \"None\"");
		return "None";
	}
	return vformat("InputEventShortcut: shortcut=%s", shortcut->get_as_text());
}

void InputEventShortcut::_bind_methods() {
	ClassDB::bind_method("set_shortcut", &InputEventShortcut::set_shortcut);
	ClassDB::bind_method("get_shortcut", &InputEventShortcut::get_shortcut);
	ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "shortcut", PROPERTY_HINT_RESOURCE_TYPE, "Shortcut"), "set_shortcut", "get_shortcut");
}
