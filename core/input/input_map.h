#pragma once

// The named actions of the project ("ui_accept", "jump", ...): each with a
// deadzone and an ordered list of input events that trigger it. Every
// question whether an event triggers an action, and how strongly, ends here.

#include "core/input/input_event.h"
#include "core/object/object.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/pair.h"
#include "core/variant/array.h"

class InputMap : public Object {
	VXCLASS(InputMap, Object);

public:
	struct Action {
		int id = 0;
		float deadzone = 0.2f;
		List<Ref<InputEvent>> inputs;
	};

	static constexpr float ACTION_DEFAULT_DEADZONE = 0.2f;
	// A stored event with this device matches events from every device.
	static constexpr int ANY_DEVICE = -1;

	typedef HashMap<String, List<Ref<InputEvent>>> BuiltinTable;

private:
	static InputMap *singleton;
	// Process-wide, so ids stay unique across re-created singletons.
	static int next_action_id;

	HashMap<StringName, Action> input_map;
	BuiltinTable builtin_table;
	BuiltinTable effective_builtin_table;

	const List<Ref<InputEvent>>::Element *_find_event(const Action &p_action, const Ref<InputEvent> &p_event, bool p_exact_match = false, bool *r_pressed = nullptr, float *r_strength = nullptr, float *r_raw_strength = nullptr, int *r_event_index = nullptr) const;

	Array _action_get_events(const StringName &p_action);
	void _add_action_compat(const StringName &p_action, float p_deadzone);

protected:
	static void _bind_methods();

public:
	static InputMap *get_singleton() { return singleton; }

	bool has_action(const StringName &p_action) const;
	Array get_actions();
	void add_action(const StringName &p_action, float p_deadzone = ACTION_DEFAULT_DEADZONE);
	void erase_action(const StringName &p_action);

	String get_action_description(const StringName &p_action) const;
	float action_get_deadzone(const StringName &p_action);
	void action_set_deadzone(const StringName &p_action, float p_deadzone);
	void action_add_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	bool action_has_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	void action_erase_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	void action_erase_events(const StringName &p_action);
	Array action_get_events(const StringName &p_action);

	// Null for an unknown action, without a report.
	const List<Ref<InputEvent>> *action_get_event_list(const StringName &p_action) const;
	const HashMap<StringName, Action> &get_action_table() const { return input_map; }

	bool event_is_action(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match = false) const;
	// The matcher behind every action query; every output may be null.
	bool event_get_action_status(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match = false, bool *r_pressed = nullptr, float *r_strength = nullptr, float *r_raw_strength = nullptr, int *r_event_index = nullptr) const;
	// Position of the stored event the event matches, -1 when none.
	int event_get_match_index(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match = false) const;

	// "The InputMap action "x" doesn't exist." with a suggestion when one is
	// close enough.
	String unknown_action_message(const StringName &p_action) const;

	// Rebuilds the table from "input/<action>" settings, each a Dictionary
	// with "events" (Array of InputEvent) and optionally "deadzone", given in
	// the settings' own order as (setting name, value) pairs.
	void load_from_setting_values(const List<Pair<String, Variant>> &p_settings);

	// The built-in UI actions (91 keys: 72 base names and their
	// feature-tagged variants), built on first use and kept.
	const BuiltinTable &get_builtin_table();
	// The built-in table with the variants for the running system applied.
	const BuiltinTable &get_effective_builtin_table();
	void load_builtin_actions();
	String builtin_action_display_name(const String &p_name) const;

	InputMap();
	~InputMap() override;
};
