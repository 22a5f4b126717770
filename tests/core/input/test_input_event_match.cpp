#include "input_fixture.h"

#include "core/object/callable_mp.h"
#include "test_support/error_capture.h"

using EventMatch = InputMapTest;

namespace {

struct Status {
	bool matched = false;
	bool pressed = false;
	float strength = -1.0f;
	float raw = -1.0f;
};

Status status_of(const Ref<InputEvent> &p_stored, const Ref<InputEvent> &p_incoming, bool p_exact, float p_deadzone = 0.5f) {
	Status s;
	s.matched = p_stored->is_action_match(p_incoming, p_exact, p_deadzone, &s.pressed, &s.strength, &s.raw);
	return s;
}

int changed_count = 0;
void count_changed() {
	changed_count++;
}

} // namespace

TEST_F(EventMatch, PressedStateOfCanceledEvents) {
	Ref<InputEventMouseButton> b = mouse_button(MOUSE_BUTTON_RIGHT, true);
	b->set_canceled(true);
	EXPECT_FALSE(b->is_pressed());
	EXPECT_FALSE(b->is_released());
	EXPECT_TRUE(b->is_canceled());

	const Status s = status_of(mouse_button(MOUSE_BUTTON_RIGHT, false), b, false);
	EXPECT_TRUE(s.matched);
	EXPECT_FALSE(s.pressed);
	EXPECT_EQ(s.strength, 0.0f);
}

TEST_F(EventMatch, ModifierRuleForKeysAndButtons) {
	const Ref<InputEventKey> ctrl_s = key(KEY_MASK_CTRL | KEY_S);
	EXPECT_TRUE(status_of(ctrl_s, key(KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_S), false).matched);
	EXPECT_FALSE(status_of(ctrl_s, key(KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_S), true).matched);
	EXPECT_FALSE(status_of(ctrl_s, key(KEY_S), false).matched); // Pressed without Ctrl.

	// Released with the modifiers already let go: still the action's release.
	const Status release = status_of(ctrl_s, key(KEY_S, false), false);
	EXPECT_TRUE(release.matched);
	EXPECT_FALSE(release.pressed);
	EXPECT_EQ(release.strength, 0.0f);
	EXPECT_EQ(release.raw, 0.0f);

	Ref<InputEventMouseButton> stored = mouse_button(MOUSE_BUTTON_RIGHT, false);
	stored->set_ctrl_pressed(true);
	Ref<InputEventMouseButton> incoming = mouse_button(MOUSE_BUTTON_RIGHT, true);
	incoming->set_ctrl_pressed(true);
	incoming->set_alt_pressed(true);
	EXPECT_TRUE(status_of(stored, incoming, false).matched);
	EXPECT_FALSE(status_of(stored, incoming, true).matched);
	EXPECT_TRUE(status_of(stored, mouse_button(MOUSE_BUTTON_RIGHT, false), false).matched);

	// is_match looks at modifiers only when exact.
	EXPECT_TRUE(ctrl_s->is_match(key(KEY_S), false));
	EXPECT_FALSE(ctrl_s->is_match(key(KEY_S), true));
	EXPECT_FALSE(ctrl_s->is_match(mouse_button(MOUSE_BUTTON_LEFT, true), false));
}

TEST_F(EventMatch, KeyCodeChoiceAndLocation) {
	Ref<InputEventKey> physical_a;
	physical_a.instantiate();
	physical_a->set_physical_keycode(KEY_A);

	Ref<InputEventKey> incoming;
	incoming.instantiate();
	incoming->set_physical_keycode(KEY_A);
	incoming->set_keycode(KEY_Q); // Another layout.
	incoming->set_location(KEY_LOCATION_RIGHT);
	incoming->set_pressed(true);
	EXPECT_TRUE(status_of(physical_a, incoming, false).matched);
	physical_a->set_location(KEY_LOCATION_LEFT);
	EXPECT_FALSE(status_of(physical_a, incoming, false).matched);

	Ref<InputEventKey> label;
	label.instantiate();
	label->set_key_label(KEY_Z);
	Ref<InputEventKey> labelled;
	labelled.instantiate();
	labelled->set_key_label(KEY_Z);
	labelled->set_keycode(KEY_Y);
	EXPECT_TRUE(label->is_match(labelled));

	Ref<InputEventKey> nothing;
	nothing.instantiate();
	EXPECT_FALSE(nothing->is_match(labelled, false));
}

TEST_F(EventMatch, AutoremapAndCreateReference) {
	ErrorCapture capture;
	Ref<InputEventKey> k = InputEventKey::create_reference(KEY_MASK_CMD_OR_CTRL | KEY_A);
	EXPECT_EQ(k->get_keycode(), KEY_A);
	EXPECT_EQ(k->get_unicode(), char32_t(65));
	EXPECT_TRUE(k->is_command_or_control_autoremap());
	EXPECT_TRUE(k->is_ctrl_pressed());
	EXPECT_FALSE(k->is_meta_pressed());
	EXPECT_EQ(int64_t(k->get_keycode_with_modifiers()), int64_t(KEY_A) | KEY_MASK_CTRL);
	EXPECT_TRUE(capture.empty());

	k->set_shift_pressed(true);
	EXPECT_EQ(k->get_modifiers_mask(), 0x12000000);
	EXPECT_TRUE(k->is_command_or_control_pressed());

	k->set_ctrl_pressed(false);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().error, "Condition \"command_or_control_autoremap\" is true.");
	EXPECT_EQ(capture.last().message, "Command or Control autoremapping is enabled, cannot set Control directly!");
	EXPECT_TRUE(k->is_ctrl_pressed());

	k->set_command_or_control_autoremap(false);
	EXPECT_FALSE(k->is_ctrl_pressed());
	EXPECT_FALSE(k->is_meta_pressed());

	capture.clear();
	Ref<InputEventKey> both = InputEventKey::create_reference(KEY_MASK_CMD_OR_CTRL | KEY_MASK_CTRL | KEY_A);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last().type, ERROR_TYPE_WARNING);
	EXPECT_EQ(capture.last().error, "Invalid Key Modifiers: Command or Control autoremapping is enabled, Meta and Control values are ignored!");
	EXPECT_TRUE(both->is_command_or_control_autoremap());

	EXPECT_EQ(InputEventKey::create_reference(KEY_ESCAPE)->get_unicode(), char32_t(0));
}

TEST_F(EventMatch, AutoremapHidesTheDerivedProperties) {
	Ref<InputEventKey> k;
	k.instantiate();
	auto usage_of = [&](const char *p_name) {
		List<PropertyInfo> list;
		k->get_property_list(&list);
		for (const PropertyInfo &info : list) {
			if (info.name == p_name) {
				return info.usage;
			}
		}
		return uint32_t(0xFFFFFFFF);
	};
	EXPECT_FALSE(usage_of("command_or_control_autoremap") & PROPERTY_USAGE_STORAGE);
	EXPECT_TRUE(usage_of("ctrl_pressed") & PROPERTY_USAGE_STORAGE);
	k->set_command_or_control_autoremap(true);
	EXPECT_FALSE(usage_of("ctrl_pressed") & PROPERTY_USAGE_STORAGE);
	EXPECT_FALSE(usage_of("meta_pressed") & PROPERTY_USAGE_STORAGE);
	EXPECT_TRUE(usage_of("command_or_control_autoremap") & PROPERTY_USAGE_STORAGE);
}

TEST_F(EventMatch, JoypadAxisDeadzoneRules) {
	struct Case {
		float stored;
		float incoming;
		bool exact;
		float deadzone;
		bool matched, pressed;
		float strength, raw;
	} cases[] = {
		{ -1.0f, -0.75f, false, 0.5f, true, true, 0.5f, 0.75f },
		{ -1.0f, 0.75f, false, 0.5f, true, false, 0.0f, 0.0f },
		{ -1.0f, 0.75f, true, 0.5f, false, false, -1.0f, -1.0f },
		{ -1.0f, 0.0f, false, 0.5f, true, false, 0.0f, 0.0f },
		{ -1.0f, 0.0f, false, 0.0f, true, true, 0.0f, 0.0f },
		{ 1.0f, 1.0f, false, 1.0f, true, true, 1.0f, 1.0f },
		{ 1.0f, 0.99f, false, 1.0f, true, false, 0.0f, 0.99f },
		{ 1.0f, 0.3f, false, 0.5f, true, false, 0.0f, 0.3f },
	};
	for (const Case &c : cases) {
		const Status s = status_of(axis(JOY_AXIS_LEFT_X, c.stored), axis(JOY_AXIS_LEFT_X, c.incoming), c.exact, c.deadzone);
		EXPECT_EQ(s.matched, c.matched) << c.stored << " " << c.incoming;
		EXPECT_EQ(s.pressed, c.pressed) << c.stored << " " << c.incoming;
		EXPECT_FLOAT_EQ(s.strength, c.strength) << c.stored << " " << c.incoming;
		EXPECT_FLOAT_EQ(s.raw, c.raw) << c.stored << " " << c.incoming;
	}
	EXPECT_FALSE(status_of(axis(JOY_AXIS_LEFT_X, 1.0f), axis(JOY_AXIS_LEFT_Y, 1.0f), false).matched);
}

TEST_F(EventMatch, JoypadSettersAndButtons) {
	ErrorCapture capture;
	Ref<InputEventJoypadMotion> m = axis(JOY_AXIS_LEFT_X, 0.5f);
	EXPECT_TRUE(m->is_pressed());
	m->set_axis_value(0.49f);
	EXPECT_FALSE(m->is_pressed());
	m->set_axis_value(-0.5f);
	EXPECT_TRUE(m->is_pressed());

	m->set_axis(JoyAxis(11));
	m->set_axis(JoyAxis(-2));
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.last().error, "Condition \"p_axis < JoyAxis::INVALID || p_axis > JoyAxis::MAX\" is true.");
	EXPECT_EQ(m->get_axis(), JOY_AXIS_LEFT_X);
	m->set_axis(JOY_AXIS_MAX);
	EXPECT_EQ(m->get_axis(), JOY_AXIS_MAX);

	Ref<InputEventJoypadButton> stored = InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_B, -1);
	Ref<InputEventJoypadButton> incoming = InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_B, 2);
	incoming->set_pressed(true);
	const Status s = status_of(stored, incoming, false);
	EXPECT_TRUE(s.matched);
	EXPECT_TRUE(s.pressed);
	EXPECT_EQ(s.strength, 1.0f);
	EXPECT_FALSE(status_of(stored, InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_A, 2), false).matched);
}

TEST_F(EventMatch, ActionEventsMatchByName) {
	Ref<InputEventAction> stored;
	stored.instantiate();
	stored->set_action("jump");
	Ref<InputEventAction> incoming;
	incoming.instantiate();
	incoming->set_action("jump");
	incoming->set_pressed(true);
	incoming->set_strength(0.3f);
	const Status s = status_of(stored, incoming, false);
	EXPECT_TRUE(s.matched);
	EXPECT_EQ(s.strength, 1.0f); // The incoming strength is not used here.
	incoming->set_action("duck");
	EXPECT_FALSE(status_of(stored, incoming, false).matched);
	EXPECT_FALSE(status_of(stored, Ref<InputEvent>(), false).matched);
}

TEST_F(EventMatch, XformedByMapsPositionsOnly) {
	Transform2D scale(0.0f, Vector2(2, 2), 0.0f, Vector2(5, 5));
	Ref<InputEventMouseButton> b = mouse_button(MOUSE_BUTTON_LEFT, true);
	b->set_position(Vector2(3, 4));
	b->set_global_position(Vector2(3, 4));
	b->set_ctrl_pressed(true);
	const Ref<InputEventMouseButton> mapped = b->xformed_by(scale, Vector2(1, 1));
	EXPECT_EQ(mapped->get_position(), Vector2(13, 15));
	EXPECT_EQ(mapped->get_global_position(), Vector2(3, 4));
	EXPECT_TRUE(mapped->is_pressed());
	EXPECT_TRUE(mapped->is_ctrl_pressed());
	EXPECT_EQ(b->get_position(), Vector2(3, 4));

	Ref<InputEventMouseMotion> m;
	m.instantiate();
	m->set_relative(Vector2(1, 0));
	m->set_screen_relative(Vector2(1, 0));
	const Ref<InputEventMouseMotion> moved = m->xformed_by(scale);
	EXPECT_EQ(moved->get_relative(), Vector2(2, 0));
	EXPECT_EQ(moved->get_screen_relative(), Vector2(1, 0));

	Ref<InputEventScreenTouch> t;
	t.instantiate();
	t->set_position(Vector2(10, 20));
	t->set_pressed(true);
	const Ref<InputEventScreenTouch> touched = t->xformed_by(scale, Vector2(1, 1));
	EXPECT_EQ(touched->get_position(), Vector2(27, 47));
	EXPECT_TRUE(touched->is_pressed());

	// Gestures: autoremap becomes plain Ctrl on the copy.
	Ref<InputEventMagnifyGesture> g;
	g.instantiate();
	g->set_command_or_control_autoremap(true);
	const Ref<InputEventMagnifyGesture> copy = g->xformed_by(Transform2D());
	EXPECT_TRUE(copy->is_ctrl_pressed());
	EXPECT_FALSE(copy->is_command_or_control_autoremap());

	// Events that do not map return themselves.
	Ref<InputEventKey> k = key(KEY_A);
	EXPECT_EQ(k->xformed_by(scale).ptr(), k.ptr());
}

TEST_F(EventMatch, AccumulateMergesCompatibleMotion) {
	Ref<InputEventMouseMotion> a;
	a.instantiate();
	a->set_relative(Vector2(1, 2));
	Ref<InputEventMouseMotion> b;
	b.instantiate();
	b->set_relative(Vector2(3, 4));
	b->set_position(Vector2(9, 9));
	b->set_velocity(Vector2(7, 7));
	EXPECT_TRUE(a->accumulate(b));
	EXPECT_EQ(a->get_relative(), Vector2(4, 6));
	EXPECT_EQ(a->get_position(), Vector2(9, 9));
	EXPECT_EQ(a->get_velocity(), Vector2(7, 7));

	Ref<InputEventMouseMotion> shifted;
	shifted.instantiate();
	shifted->set_shift_pressed(true);
	EXPECT_FALSE(a->accumulate(shifted));
	EXPECT_FALSE(a->accumulate(key(KEY_A)));

	Ref<InputEventScreenDrag> d0;
	d0.instantiate();
	d0->set_relative(Vector2(1, 2));
	Ref<InputEventScreenDrag> d1;
	d1.instantiate();
	d1->set_index(1);
	EXPECT_FALSE(d0->accumulate(d1));
	d1->set_index(0);
	d1->set_relative(Vector2(3, 4));
	EXPECT_TRUE(d0->accumulate(d1));
	EXPECT_EQ(d0->get_relative(), Vector2(4, 6));
}

TEST_F(EventMatch, AutoremapSignalsAndRefusedModifiers) {
	ErrorCapture capture;
	Ref<InputEventKey> k;
	k.instantiate();
	k->connect_changed(callable_mp_static(&count_changed));
	changed_count = 0;
	k->set_meta_pressed(true);
	EXPECT_EQ(changed_count, 1);
	k->set_command_or_control_autoremap(true);
	EXPECT_EQ(changed_count, 2);
	EXPECT_TRUE(k->is_ctrl_pressed());
	EXPECT_FALSE(k->is_meta_pressed());
	k->set_command_or_control_autoremap(true); // Unchanged: no signal.
	EXPECT_EQ(changed_count, 2);
	k->set_meta_pressed(true);
	EXPECT_EQ(capture.last().error, "Condition \"command_or_control_autoremap\" is true.");
	EXPECT_EQ(capture.last().message, "Command or Control autoremapping is enabled, cannot set Meta directly!");
	EXPECT_FALSE(k->is_meta_pressed());
	EXPECT_EQ(changed_count, 2);

	// Copying modifiers into an autoremapped event: Ctrl and Meta are both
	// refused, Alt and Shift still arrive.
	capture.clear();
	Ref<InputEventMouseButton> source = mouse_button(MOUSE_BUTTON_LEFT, true);
	source->set_alt_pressed(true);
	source->set_shift_pressed(true);
	Ref<InputEventMouseButton> target;
	target.instantiate();
	target->set_command_or_control_autoremap(true);
	target->copy_modifiers_from(source.ptr());
	EXPECT_EQ(capture.count(), 2u);
	EXPECT_TRUE(target->is_alt_pressed());
	EXPECT_TRUE(target->is_shift_pressed());
	EXPECT_TRUE(target->is_ctrl_pressed());
}

TEST_F(EventMatch, PanGestureMapsItsPositionButNotItsDelta) {
	Ref<InputEventPanGesture> pan;
	pan.instantiate();
	pan->set_delta(Vector2(1, 0));
	pan->set_position(Vector2(1, 0));
	const Ref<InputEventPanGesture> moved = pan->xformed_by(Transform2D(Math_PI / 2, Vector2(3, 3)));
	EXPECT_EQ(moved->get_delta(), Vector2(1, 0));
	EXPECT_NEAR(moved->get_position().x, 3.0f, 1e-5);
	EXPECT_NEAR(moved->get_position().y, 4.0f, 1e-5);
	EXPECT_EQ(pan->get_position(), Vector2(1, 0));
}

TEST_F(EventMatch, CreateReferenceForPhysicalKeysAndCharacterRanges) {
	Ref<InputEventKey> physical = InputEventKey::create_reference(KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_A, true);
	EXPECT_EQ(physical->get_physical_keycode(), KEY_A);
	EXPECT_EQ(physical->get_keycode(), KEY_NONE);
	EXPECT_EQ(physical->get_unicode(), char32_t('A'));
	EXPECT_EQ(physical->as_text(), "Alt+Shift+A - Physical");

	// Only Unicode scalar values become the event's character.
	struct Case {
		uint32_t code;
		char32_t unicode;
	} cases[] = { { 0xD7FF, 0xD7FF }, { 0xD800, 0 }, { 0xDFFF, 0 }, { 0xE000, 0xE000 }, { 0x10FFFF, 0x10FFFF } };
	for (const Case &c : cases) {
		EXPECT_EQ(InputEventKey::create_reference(Key(c.code))->get_unicode(), c.unicode) << c.code;
	}
}
