#include "input_fixture.h"

#include "core/input/shortcut.h"
#include "test_support/error_capture.h"

using ShortcutTest = InputMapTest;

TEST_F(ShortcutTest, EmptyShortcut) {
	Ref<Shortcut> s;
	s.instantiate();
	EXPECT_FALSE(s->has_valid_event());
	EXPECT_EQ(s->get_as_text(), "None");
	EXPECT_FALSE(s->matches_event(key(KEY_A)));
	EXPECT_FALSE(s->matches_event(Ref<InputEvent>()));
}

TEST_F(ShortcutTest, SetEventsRefusesShortcutEventsAndSharesTheArray) {
	ErrorCapture capture;
	Ref<Shortcut> s;
	s.instantiate();

	Array first;
	first.push_back(Variant(key(KEY_MASK_CTRL | KEY_S)));
	first.push_back(7);
	s->set_events(first);
	EXPECT_TRUE(s->has_valid_event());

	Array refused;
	refused.push_back(Variant(key(KEY_A)));
	Ref<InputEventShortcut> ies;
	ies.instantiate();
	refused.push_back(Variant(ies));
	s->set_events(refused);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().error, "Condition \"ies.is_valid()\" is true.");
	EXPECT_EQ(capture.last().message, "Cannot set a shortcut event to an instance of InputEventShortcut.");
	EXPECT_EQ(s->get_events().size(), 2);

	first.push_back(Variant(key(KEY_B)));
	EXPECT_EQ(s->get_events().size(), 3); // The caller's array is the shortcut's.
}

TEST_F(ShortcutTest, TextAndMatching) {
	Ref<Shortcut> s;
	s.instantiate();
	Array events;
	events.push_back(1);
	events.push_back(Variant(key(KEY_MASK_CTRL | KEY_S)));
	events.push_back(Variant(key(KEY_ESCAPE)));
	s->set_events(events);
	EXPECT_EQ(s->get_as_text(), "Ctrl+S");

	EXPECT_TRUE(s->matches_event(key(KEY_MASK_CTRL | KEY_S)));
	EXPECT_FALSE(s->matches_event(key(KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_S))); // Exact.
	EXPECT_TRUE(s->matches_event(key(KEY_ESCAPE)));

	Ref<InputEventShortcut> own;
	own.instantiate();
	EXPECT_TRUE(own->is_pressed());
	own->set_shortcut(s);
	EXPECT_TRUE(s->matches_event(own));
	EXPECT_EQ(own->as_text(), "Input Event with Shortcut=Ctrl+S");
	EXPECT_EQ(own->to_string(), "InputEventShortcut: shortcut=Ctrl+S");

	Ref<Shortcut> other;
	other.instantiate();
	other->set_events(events.duplicate());
	Ref<InputEventShortcut> foreign;
	foreign.instantiate();
	foreign->set_shortcut(other);
	EXPECT_FALSE(s->matches_event(foreign));
}

TEST_F(ShortcutTest, ShortcutEventWithoutShortcutReports) {
	ErrorCapture capture;
	Ref<InputEventShortcut> ies;
	ies.instantiate();
	EXPECT_EQ(ies->as_text(), "None");
	EXPECT_EQ(capture.last().error, "Condition \"shortcut.is_null()\" is true. Returning: \"None\"");
	EXPECT_EQ(ies->to_string(), "None");
	EXPECT_EQ(capture.last().function, "_to_string");
}

// The events array is shared, so a shortcut event naming its own shortcut
// can get in after set_events checked it (and set_events_from_list checks
// nothing): its text would ask for the shortcut's text again, forever.
TEST_F(ShortcutTest, SelfReferenceThroughAShortcutEventEndsInNone) {
	ErrorCapture capture;
	Ref<Shortcut> s;
	s.instantiate();
	Ref<InputEventShortcut> ies;
	ies.instantiate();
	ies->set_shortcut(s);
	List<Ref<InputEvent>> list;
	list.push_back(ies);
	s->set_events_from_list(list);

	EXPECT_EQ(s->get_as_text(), "Input Event with Shortcut=None");
	EXPECT_EQ(capture.count(), 1u);

	// Two shortcuts naming each other.
	Ref<Shortcut> t;
	t.instantiate();
	Ref<InputEventShortcut> to_s;
	to_s.instantiate();
	to_s->set_shortcut(s);
	List<Ref<InputEvent>> t_list;
	t_list.push_back(to_s);
	t->set_events_from_list(t_list);
	Ref<InputEventShortcut> to_t;
	to_t.instantiate();
	to_t->set_shortcut(t);
	List<Ref<InputEvent>> s_list;
	s_list.push_back(to_t);
	s->set_events_from_list(s_list);
	EXPECT_EQ(s->get_as_text(), "Input Event with Shortcut=Input Event with Shortcut=None");

	// The cycle keeps both alive: break it so the test leaks nothing.
	s->set_events_from_list(List<Ref<InputEvent>>());
}

TEST_F(ShortcutTest, ForActionFollowsTheBindings) {
	map->add_action("ui_cancel");
	map->action_add_event("ui_cancel", key(KEY_ESCAPE));
	Ref<Shortcut> s = Shortcut::create_for_action("ui_cancel");
	EXPECT_TRUE(s->matches_event(key(KEY_ESCAPE)));
	EXPECT_FALSE(s->matches_event(key(KEY_ENTER)));
	EXPECT_EQ(s->get_as_text(), "Escape");
}

TEST_F(ShortcutTest, EventArraysMatch) {
	EXPECT_TRUE(Shortcut::event_arrays_match(Array(), Array()));
	Array a;
	a.push_back(Variant(key(KEY_A)));
	EXPECT_FALSE(Shortcut::event_arrays_match(a, Array()));
	Array b;
	b.push_back(Variant(key(KEY_A)));
	EXPECT_TRUE(Shortcut::event_arrays_match(a, b));
	Array c;
	c.push_back(5);
	EXPECT_FALSE(Shortcut::event_arrays_match(c, b));
	EXPECT_FALSE(Shortcut::event_arrays_match(a, c));
}
