#include "core/input/shortcut.h"

#include "core/object/class_db.h"

// The live input event an element holds, or null.
static InputEvent *event_of(const Variant &p_value) {
	return Object_cast<InputEvent>(p_value.get_validated_object());
}

void Shortcut::set_events(const Array &p_events) {
	for (int i = 0; i < p_events.size(); i++) {
		const Ref<InputEventShortcut> ies(p_events[i]);
		ERR_FAIL_COND_MSG(ies.is_valid(), "Cannot set a shortcut event to an instance of InputEventShortcut.");
	}
	events = p_events;
	emit_changed();
}

Array Shortcut::get_events() const {
	return events;
}

void Shortcut::set_events_from_list(const List<Ref<InputEvent>> &p_events) {
	events.clear();
	for (const List<Ref<InputEvent>>::Element *E = p_events.front(); E; E = E->next()) {
		events.push_back(E->get());
	}
}

bool Shortcut::has_valid_event() const {
	for (int i = 0; i < events.size(); i++) {
		if (event_of(events[i])) {
			return true;
		}
	}
	return false;
}

bool Shortcut::matches_event(const Ref<InputEvent> &p_event) const {
	const InputEventShortcut *ies = Object_cast<InputEventShortcut>(p_event.ptr());
	if (ies && const_cast<InputEventShortcut *>(ies)->get_shortcut().ptr() == this) {
		return true;
	}
	for (int i = 0; i < events.size(); i++) {
		const InputEvent *event = event_of(events[i]);
		if (event && event->is_match(p_event, true)) {
			return true;
		}
	}
	return false;
}

String Shortcut::get_as_text() const {
	// The array is shared, so an InputEventShortcut naming this shortcut can
	// get in after set_events checked it; its text would ask for ours again.
	ERR_FAIL_COND_V_MSG(describing, "None", "A shortcut event inside this shortcut names the shortcut itself.");
	for (int i = 0; i < events.size(); i++) {
		const InputEvent *event = event_of(events[i]);
		if (event) {
			describing = true;
			const String text = event->as_text();
			describing = false;
			return text;
		}
	}
	return "None";
}

Ref<Shortcut> Shortcut::create_for_action(const StringName &p_action) {
	Ref<InputEventAction> event;
	event.instantiate();
	event->set_action(p_action);

	Array list;
	list.push_back(event);

	Ref<Shortcut> shortcut;
	shortcut.instantiate();
	shortcut->set_events(list);
	return shortcut;
}

bool Shortcut::event_arrays_match(const Array &p_event_array1, const Array &p_event_array2) {
	if (p_event_array1.size() != p_event_array2.size()) {
		return false;
	}
	for (int i = 0; i < p_event_array1.size(); i++) {
		const InputEvent *event = event_of(p_event_array1[i]);
		// A non-event element matches nothing.
		if (event == nullptr || !event->is_match(Ref<InputEvent>(p_event_array2[i]), true)) {
			return false;
		}
	}
	return true;
}

void Shortcut::_bind_methods() {
	ClassDB::bind_method("set_events", &Shortcut::set_events);
	ClassDB::bind_method("get_events", &Shortcut::get_events);
	ClassDB::bind_method("has_valid_event", &Shortcut::has_valid_event);
	ClassDB::bind_method("matches_event", &Shortcut::matches_event);
	ClassDB::bind_method("get_as_text", &Shortcut::get_as_text);

	ADD_PROPERTY(PropertyInfo(Variant::ARRAY, "events", PROPERTY_HINT_ARRAY_TYPE, vformat("%s/%s:%s", int(Variant::OBJECT), int(PROPERTY_HINT_RESOURCE_TYPE), "InputEvent")), "set_events", "get_events");
}
