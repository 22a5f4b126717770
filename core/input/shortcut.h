#pragma once

// The input events that trigger one command (a button's or menu item's
// keyboard shortcut): asked whether an incoming event matches and how to show
// itself. Its events may include an InputEventAction, so that the shortcut
// follows whatever the project binds to that action.

#include "core/input/input_event.h"
#include "core/io/resource.h"
#include "core/templates/list.h"
#include "core/variant/array.h"

class Shortcut : public Resource {
	VXCLASS(Shortcut, Resource);

	// Shared with whoever set it: later appends by the caller show here too.
	Array events;
	// Set while get_as_text runs, to break a cycle through an
	// InputEventShortcut that names this shortcut.
	mutable bool describing = false;

protected:
	static void _bind_methods();

public:
	void set_events(const Array &p_events);
	Array get_events() const;
	void set_events_from_list(const List<Ref<InputEvent>> &p_events);

	bool has_valid_event() const;
	bool matches_event(const Ref<InputEvent> &p_event) const;
	// The text of the first event; "None" without one.
	String get_as_text() const;

	static Ref<Shortcut> create_for_action(const StringName &p_action);
	static bool event_arrays_match(const Array &p_event_array1, const Array &p_event_array2);

	Shortcut() {}
};
