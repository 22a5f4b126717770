#include "input_fixture.h"

#include "core/input/input_text.h"
#include "core/variant/dictionary.h"
#include "test_support/error_capture.h"

using InputMapActions = InputMapTest;

TEST_F(InputMapActions, UnknownActionMessageSuggestsTheClosestName) {
	ErrorCapture capture;
	EXPECT_EQ(map->action_get_deadzone("nothing"), 0.0f);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().error, "Condition \"!input_map.has(p_action)\" is true. Returning: 0.0f");
	EXPECT_EQ(capture.last().message, "The InputMap action \"nothing\" doesn't exist.");

	map->add_action("ui_accept");
	capture.clear();
	EXPECT_EQ(map->action_get_deadzone("ui_accep"), 0.0f);
	EXPECT_EQ(capture.last().message, "The InputMap action \"ui_accep\" doesn't exist. Did you mean \"ui_accept\"?");

	// Equally close: the older action wins. Nothing close: no suggestion.
	map->add_action("ab_x");
	map->add_action("ab_y");
	EXPECT_EQ(map->unknown_action_message("ab_z"), "The InputMap action \"ab_z\" doesn't exist. Did you mean \"ab_x\"?");
	EXPECT_EQ(map->unknown_action_message("qq"), "The InputMap action \"qq\" doesn't exist.");
}

TEST_F(InputMapActions, AddEraseAndOrder) {
	ErrorCapture capture;
	map->add_action("a");
	map->add_action("b", 0.7f);
	map->add_action("a", 0.1f);
	EXPECT_EQ(capture.last().error, "Condition \"input_map.has(p_action)\" is true.");
	EXPECT_EQ(capture.last().message, "InputMap already has action \"a\".");
	EXPECT_FLOAT_EQ(map->action_get_deadzone("a"), 0.2f);
	EXPECT_FLOAT_EQ(map->action_get_deadzone("b"), 0.7f);

	const int first_id = map->get_action_table().getptr("a")->id;
	map->erase_action("a");
	map->add_action("a");
	const Array actions = map->get_actions();
	ASSERT_EQ(actions.size(), 2);
	EXPECT_EQ(StringName(actions[0]), StringName("b"));
	EXPECT_EQ(StringName(actions[1]), StringName("a"));
	EXPECT_GT(map->get_action_table().getptr("a")->id, first_id);

	map->action_set_deadzone("b", 7.0f);
	EXPECT_FLOAT_EQ(map->action_get_deadzone("b"), 7.0f);
}

TEST_F(InputMapActions, EventsAreDefaultedDeduplicatedAndCounted) {
	ErrorCapture capture;
	map->add_action("move");

	Ref<InputEventKey> k;
	k.instantiate();
	k->set_keycode(KEY_W);
	k->set_device(0);
	map->action_add_event("move", k);
	EXPECT_EQ(k->get_device(), InputEvent::DEVICE_ID_KEYBOARD);

	Ref<InputEventMouseMotion> motion;
	motion.instantiate();
	motion->set_device(0);
	map->action_add_event("move", motion);
	EXPECT_EQ(motion->get_device(), InputEvent::DEVICE_ID_MOUSE);

	Ref<InputEventJoypadButton> pad_3 = InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_A, 3);
	map->action_add_event("move", pad_3);
	EXPECT_EQ(pad_3->get_device(), 3);

	// Exactly the same key again: refused silently.
	Ref<InputEventKey> again;
	again.instantiate();
	again->set_keycode(KEY_W);
	map->action_add_event("move", again);
	EXPECT_EQ(map->action_get_events("move").size(), 3);
	EXPECT_TRUE(map->action_has_event("move", again));

	// A match at the third event reports 2: skipped devices count too.
	Ref<InputEventJoypadButton> from_3 = InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_A, 3);
	from_3->set_pressed(true);
	EXPECT_EQ(map->event_get_match_index(from_3, "move"), 2);
	Ref<InputEventJoypadButton> from_4 = InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_A, 4);
	EXPECT_EQ(map->event_get_match_index(from_4, "move"), -1);
	EXPECT_TRUE(capture.empty());

	map->action_add_event("move", Ref<InputEvent>());
	EXPECT_EQ(capture.last().error, "Required object \"rp_event\" is null.");
	EXPECT_EQ(capture.last().message, "It's not a reference to a valid InputEvent object.");
	EXPECT_FALSE(map->action_has_event("move", Ref<InputEvent>()));
	EXPECT_FALSE(map->event_is_action(Ref<InputEvent>(), "move"));
}

TEST_F(InputMapActions, AnyDeviceAndFirstMatchWins) {
	map->add_action("fire");
	Ref<InputEventJoypadButton> any = InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_B, InputMap::ANY_DEVICE);
	map->action_add_event("fire", any);
	map->action_add_event("fire", InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_B, 5));
	Ref<InputEventJoypadButton> from_5 = InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_B, 5);
	EXPECT_EQ(map->event_get_match_index(from_5, "fire"), 0);
}

TEST_F(InputMapActions, ActionEventsNameTheirActionDirectly) {
	ErrorCapture capture;
	map->add_action("ui_accept");
	map->add_action("ui_cancel");
	map->action_add_event("ui_cancel", key(KEY_ESCAPE));

	Ref<InputEventAction> accept;
	accept.instantiate();
	accept->set_action("ui_accept");
	accept->set_pressed(true);
	accept->set_strength(0.7f);
	EXPECT_TRUE(map->event_is_action(accept, "ui_accept"));

	bool pressed = false;
	float strength = 0.0f, raw = 0.0f;
	int index = -5;
	EXPECT_FALSE(map->event_get_action_status(accept, "ui_cancel", false, &pressed, &strength, &raw, &index));
	EXPECT_TRUE(pressed); // Written whichever action was asked.
	EXPECT_FLOAT_EQ(strength, 0.7f);
	EXPECT_FLOAT_EQ(raw, 0.7f);
	EXPECT_EQ(index, 1); // Just after the asked action's own events.

	accept->set_event_index(5);
	map->event_get_action_status(accept, "ui_accept", false, nullptr, nullptr, nullptr, &index);
	EXPECT_EQ(index, 5);

	accept->set_pressed(false);
	map->event_get_action_status(accept, "ui_accept", false, &pressed, &strength);
	EXPECT_FALSE(pressed);
	EXPECT_EQ(strength, 0.0f);
	EXPECT_TRUE(capture.empty());
}

TEST_F(InputMapActions, EventQueriesAskTheMap) {
	map->add_action("ui_left");
	map->action_add_event("ui_left", key(KEY_LEFT));
	Ref<InputEventKey> echo = key(KEY_LEFT);
	echo->set_echo(true);
	EXPECT_FALSE(echo->is_action_pressed("ui_left"));
	EXPECT_TRUE(echo->is_action_pressed("ui_left", true));
	EXPECT_TRUE(key(KEY_LEFT, false)->is_action_released("ui_left"));
	EXPECT_FLOAT_EQ(key(KEY_LEFT)->get_action_strength("ui_left"), 1.0f);

	Ref<InputEventAction> left;
	left.instantiate();
	left->set_action("ui_left");
	EXPECT_TRUE(left->is_match(key(KEY_LEFT)));
	EXPECT_TRUE(left->is_match(left));
	EXPECT_FALSE(left->is_match(Ref<InputEvent>()));

	ErrorCapture capture;
	EXPECT_FALSE(key(KEY_LEFT)->is_action("nope"));
	EXPECT_EQ(capture.last().error, "Condition \"!E\" is true. Returning: false");
}

TEST_F(InputMapActions, DescriptionListsKeysOnly) {
	map->add_action("go");
	map->action_add_event("go", InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_A, -1));
	EXPECT_EQ(map->get_action_description("go"), "Action has no bound inputs");
	map->action_add_event("go", key(KEY_ENTER));
	map->action_add_event("go", key(KEY_MASK_CTRL | KEY_G));
	EXPECT_EQ(map->get_action_description("go"), "Enter or Ctrl+G");
}

TEST_F(InputMapActions, SettingsValuesBecomeActions) {
	List<Pair<String, Variant>> settings;
	Dictionary empty_events;
	empty_events["events"] = Array();
	settings.push_back(Pair<String, Variant>("input/empty", empty_events));

	Dictionary only_deadzone;
	only_deadzone["deadzone"] = 0.9;
	settings.push_back(Pair<String, Variant>("input/ignored", only_deadzone));

	Dictionary with_events;
	with_events["deadzone"] = 0.5;
	Array events;
	events.push_back(Variant(key(KEY_SPACE)));
	events.push_back(42);
	events.push_back(Variant());
	with_events["events"] = events;
	settings.push_back(Pair<String, Variant>("input/a/b.c", with_events));
	settings.push_back(Pair<String, Variant>("application/name", with_events));

	map->add_action("discarded");
	map->load_from_setting_values(settings);

	const Array actions = map->get_actions();
	ASSERT_EQ(actions.size(), 2);
	EXPECT_EQ(StringName(actions[0]), StringName("empty"));
	EXPECT_FLOAT_EQ(map->action_get_deadzone("empty"), 0.2f);
	EXPECT_EQ(StringName(actions[1]), StringName("a/b.c"));
	EXPECT_FLOAT_EQ(map->action_get_deadzone("a/b.c"), 0.5f);
	EXPECT_EQ(map->action_get_events("a/b.c").size(), 1);
}

TEST_F(InputMapActions, SecondSingletonIsRefused) {
	ErrorCapture capture;
	InputMap *second = memnew(InputMap);
	EXPECT_EQ(capture.last().message, "Singleton in InputMap already exists.");
	EXPECT_EQ(InputMap::get_singleton(), map);
	memdelete(second);
	EXPECT_EQ(InputMap::get_singleton(), map);
}

using BuiltinActions = InputMapTest;

TEST_F(BuiltinActions, TableAndEffectiveTable) {
	const InputMap::BuiltinTable &table = map->get_builtin_table();
	EXPECT_EQ(table.size(), 91u);
	EXPECT_EQ(table.begin()->key, "ui_accept");
	EXPECT_EQ(table.last()->key, "ui_colorpicker_delete_preset");
	// Built once: the same event objects on every request.
	const Ref<InputEvent> first = table["ui_accept"].front()->get();
	EXPECT_EQ(map->get_builtin_table()["ui_accept"].front()->get().ptr(), first.ptr());

	const List<Ref<InputEvent>> &left = table["ui_left"];
	ASSERT_EQ(left.size(), 3);
	const Ref<InputEventJoypadMotion> stick = left.back()->get();
	ASSERT_TRUE(stick.is_valid());
	EXPECT_EQ(stick->get_axis(), JOY_AXIS_LEFT_X);
	EXPECT_FLOAT_EQ(stick->get_axis_value(), -1.0f);
	EXPECT_EQ(stick->get_device(), -1);

	const InputMap::BuiltinTable &effective = map->get_effective_builtin_table();
	EXPECT_EQ(effective.size(), 72u);
	EXPECT_EQ(effective["ui_close_dialog"].size(), 1);
	EXPECT_EQ(effective["ui_text_backspace_all_to_left"].size(), 0);
	EXPECT_FALSE(effective.has("ui_close_dialog.macos"));

	const Ref<InputEventKey> cut = table["ui_cut"].front()->get();
	EXPECT_TRUE(cut->is_command_or_control_autoremap());
	EXPECT_EQ(cut->get_keycode(), KEY_X);
}

TEST_F(BuiltinActions, LoadingAndDisplayNames) {
	map->load_builtin_actions();
	EXPECT_EQ(map->get_actions().size(), 72);
	EXPECT_FLOAT_EQ(map->action_get_deadzone("ui_left"), 0.2f);
	EXPECT_EQ(map->action_get_events("ui_left").size(), 1); // Keys only.
	{
		ErrorCapture capture;
		map->load_builtin_actions();
		EXPECT_EQ(capture.count(), 72u);
		EXPECT_EQ(map->action_get_events("ui_left").size(), 1);
	}
	EXPECT_EQ(map->builtin_action_display_name("ui_text_caret_word_left.macos"), "Caret Word Left");
	EXPECT_EQ(map->builtin_action_display_name("ui_menu"), "ui_menu");
	EXPECT_EQ(map->builtin_action_display_name("jump"), "jump");
}

TEST_F(InputMapActions, EveryOperationReportsAnUnknownAction) {
	map->add_action("ui_accept");
	struct Case {
		const char *operation;
		void (*run)(InputMap *);
		const char *error;
	} cases[] = {
		{ "erase_action", [](InputMap *m) { m->erase_action("nope"); }, "Condition \"!input_map.has(p_action)\" is true." },
		{ "action_set_deadzone", [](InputMap *m) { m->action_set_deadzone("nope", 0.5f); }, "Condition \"!input_map.has(p_action)\" is true." },
		{ "action_add_event", [](InputMap *m) { m->action_add_event("nope", key(KEY_A)); }, "Condition \"!input_map.has(p_action)\" is true." },
		{ "action_erase_event", [](InputMap *m) { m->action_erase_event("nope", key(KEY_A)); }, "Condition \"!input_map.has(p_action)\" is true." },
		{ "action_erase_events", [](InputMap *m) { m->action_erase_events("nope"); }, "Condition \"!input_map.has(p_action)\" is true." },
		{ "action_has_event", [](InputMap *m) { EXPECT_FALSE(m->action_has_event("nope", key(KEY_A))); }, "Condition \"!input_map.has(p_action)\" is true. Returning: false" },
		{ "get_action_description", [](InputMap *m) { EXPECT_EQ(m->get_action_description("nope"), ""); }, "Condition \"!input_map.has(p_action)\" is true. Returning: String()" },
		{ "event_is_action", [](InputMap *m) { EXPECT_FALSE(m->event_is_action(key(KEY_A), "nope")); }, "Condition \"!E\" is true. Returning: false" },
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		c.run(map);
		ASSERT_EQ(capture.count(), 1u) << c.operation;
		EXPECT_EQ(capture.last().error, c.error) << c.operation;
		EXPECT_EQ(capture.last().message, "The InputMap action \"nope\" doesn't exist.") << c.operation;
	}
	EXPECT_EQ(map->get_actions().size(), 1);

	// The lookups that never report.
	ErrorCapture capture;
	EXPECT_FALSE(map->has_action("nope"));
	EXPECT_EQ(map->action_get_events("nope").size(), 0);
	EXPECT_EQ(map->action_get_event_list("nope"), nullptr);
	Ref<InputEventAction> unknown;
	unknown.instantiate();
	unknown->set_action("nope");
	EXPECT_EQ(unknown->as_text(), "");
	EXPECT_TRUE(capture.empty());

	// An empty event: the plain report, without a further message.
	EXPECT_FALSE(map->action_has_event("ui_accept", Ref<InputEvent>()));
	EXPECT_EQ(capture.last().error, "Required object \"rp_event\" is null.");
	EXPECT_EQ(capture.last().message, "");
}

TEST_F(InputMapActions, DevicesOfAddedEventsAndActionEventIndexes) {
	map->add_action("any");
	Ref<InputEventAction> action;
	action.instantiate();
	action->set_action("any");
	int index = -7;
	EXPECT_TRUE(map->event_get_action_status(action, "any", false, nullptr, nullptr, nullptr, &index));
	EXPECT_EQ(index, 0); // The length of the empty list.

	Ref<InputEventMouseButton> button = mouse_button(MOUSE_BUTTON_LEFT, true);
	button->set_device(0);
	map->action_add_event("any", button);
	EXPECT_EQ(button->get_device(), InputEvent::DEVICE_ID_MOUSE);
	Ref<InputEventJoypadMotion> stick = axis(JOY_AXIS_LEFT_X, 1.0f, 0);
	map->action_add_event("any", stick);
	EXPECT_EQ(stick->get_device(), 0);
	map->action_set_deadzone("any", -1.0f);
	EXPECT_EQ(map->action_get_deadzone("any"), -1.0f);
}

using InputMapWithInput = InputTest;

TEST_F(InputMapWithInput, ErasingEventsReleasesOnlyWhatWasErased) {
	map->add_action("fire");
	map->action_add_event("fire", key(KEY_F));
	input->action_press("fire");

	// Not stored: nothing erased, the action stays held.
	map->action_erase_event("fire", key(KEY_G));
	EXPECT_TRUE(input->is_action_pressed("fire"));
	EXPECT_EQ(map->action_get_events("fire").size(), 1);

	map->action_erase_event("fire", key(KEY_F));
	EXPECT_FALSE(input->is_action_pressed("fire"));
	EXPECT_EQ(map->action_get_events("fire").size(), 0);

	// Erasing all events releases even when there were none left.
	input->action_press("fire");
	map->action_erase_events("fire");
	EXPECT_FALSE(input->is_action_pressed("fire"));
	EXPECT_TRUE(map->has_action("fire"));
}
