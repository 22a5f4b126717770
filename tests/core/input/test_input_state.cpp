#include "input_fixture.h"

#include "test_support/error_capture.h"

#include <vector>

namespace {

uint64_t physics_frames = 0;
uint64_t process_frames = 0;
bool in_physics = false;

std::vector<Ref<InputEvent>> dispatched;
void record_dispatch(const Ref<InputEvent> &p_event) {
	dispatched.push_back(p_event);
}

class InputState : public InputTest {
protected:
	void SetUp() override {
		InputTest::SetUp();
		physics_frames = 10;
		process_frames = 20;
		in_physics = false;
		Input::get_physics_frames_hook = [] { return physics_frames; };
		Input::get_process_frames_hook = [] { return process_frames; };
		Input::is_in_physics_frame_hook = [] { return in_physics; };
		dispatched.clear();
	}
	void TearDown() override {
		Input::get_physics_frames_hook = nullptr;
		Input::get_process_frames_hook = nullptr;
		Input::is_in_physics_frame_hook = nullptr;
		dispatched.clear();
		InputTest::TearDown();
	}

	void bind_key(const StringName &p_action, Key p_key) {
		if (!map->has_action(p_action)) {
			map->add_action(p_action);
		}
		map->action_add_event(p_action, key(p_key));
	}
	// The frames that follow an event arriving between frames.
	static void next_physics_step() {
		physics_frames++;
		in_physics = true;
	}
	static void next_process_step() {
		in_physics = false;
	}
};

} // namespace

TEST_F(InputState, KeysButtonsAndAnything) {
	EXPECT_FALSE(input->is_anything_pressed());
	Ref<InputEventKey> k = key(KEY_A);
	k->set_physical_keycode(KEY_Q);
	input->parse_input_event(k);
	EXPECT_TRUE(input->is_key_pressed(KEY_A));
	EXPECT_TRUE(input->is_physical_key_pressed(KEY_Q));
	EXPECT_TRUE(input->is_anything_pressed());

	Ref<InputEventKey> echo = key(KEY_B);
	echo->set_echo(true);
	input->parse_input_event(echo);
	EXPECT_FALSE(input->is_key_pressed(KEY_B));

	input->parse_input_event(key(KEY_A, false));
	EXPECT_FALSE(input->is_key_pressed(KEY_A));
	EXPECT_FALSE(input->is_anything_pressed());

	input->parse_input_event(mouse_button(MOUSE_BUTTON_RIGHT, true));
	EXPECT_TRUE(input->is_mouse_button_pressed(MOUSE_BUTTON_RIGHT));
	EXPECT_EQ(input->get_mouse_button_mask(), 2);
	input->parse_input_event(mouse_button(MOUSE_BUTTON_RIGHT, false));
	EXPECT_EQ(input->get_mouse_button_mask(), 0);

	ErrorCapture capture;
	EXPECT_FALSE(input->is_mouse_button_pressed(MOUSE_BUTTON_NONE));
	EXPECT_EQ(capture.last().error, "Condition \"button == MouseButton::NONE\" is true. Returning: MouseButtonMask::NONE");
}

// Scripts may make buttons with any index: a shift by index - 1 must never
// leave the mask's width (negative or past 64 was undefined behaviour).
TEST_F(InputState, OutOfRangeMouseButtonsChangeNoState) {
	for (int index : { -5, 65, 200, 1 << 30 }) {
		input->parse_input_event(mouse_button(MouseButton(index), true));
		EXPECT_EQ(input->get_mouse_button_mask(), 0) << index;
		EXPECT_FALSE(input->is_mouse_button_pressed(MouseButton(index))) << index;
	}
	input->parse_input_event(mouse_button(MouseButton(64), true));
	EXPECT_EQ(uint64_t(input->get_mouse_button_mask()), uint64_t(1) << 63);
}

TEST_F(InputState, ActionFramesAndLegacyRule) {
	bind_key("jump", KEY_SPACE);
	input->parse_input_event(key(KEY_SPACE));
	EXPECT_TRUE(input->is_action_pressed("jump"));

	next_physics_step();
	EXPECT_TRUE(input->is_action_just_pressed("jump"));
	next_process_step();
	EXPECT_TRUE(input->is_action_just_pressed("jump"));
	process_frames++;
	EXPECT_FALSE(input->is_action_just_pressed("jump"));

	// Pressed and released within one frame: both answers true after it.
	input->parse_input_event(key(KEY_SPACE, false));
	input->parse_input_event(key(KEY_SPACE));
	input->parse_input_event(key(KEY_SPACE, false));
	next_physics_step();
	EXPECT_TRUE(input->is_action_just_pressed("jump"));
	EXPECT_TRUE(input->is_action_just_released("jump"));
	input->set_legacy_just_pressed_behavior(true);
	EXPECT_FALSE(input->is_action_just_pressed("jump"));
	EXPECT_TRUE(input->is_action_just_released("jump"));
}

TEST_F(InputState, ByEventQueriesNameTheEvent) {
	bind_key("jump", KEY_SPACE);
	Ref<InputEventKey> first = key(KEY_SPACE);
	Ref<InputEventKey> second = key(KEY_SPACE);
	input->parse_input_event(first);
	input->parse_input_event(second);
	next_physics_step();
	EXPECT_TRUE(input->is_action_just_pressed_by_event("jump", first));
	EXPECT_FALSE(input->is_action_just_pressed_by_event("jump", second));

	ErrorCapture capture;
	EXPECT_FALSE(input->is_action_just_pressed_by_event("jump", Ref<InputEvent>()));
	EXPECT_EQ(capture.last().error, "Required object \"rp_event\" is null.");
}

TEST_F(InputState, PressAndReleaseThroughCode) {
	map->add_action("fire");
	input->action_press("fire", 0.3f);
	EXPECT_TRUE(input->is_action_pressed("fire"));
	EXPECT_FLOAT_EQ(input->get_action_strength("fire"), 0.3f);
	EXPECT_TRUE(input->is_anything_pressed());
	input->action_press("fire", 2.0f);
	EXPECT_FLOAT_EQ(input->get_action_strength("fire"), 1.0f);
	next_physics_step();
	EXPECT_TRUE(input->is_action_just_pressed("fire"));

	input->action_release("fire");
	EXPECT_FALSE(input->is_action_pressed("fire"));
	physics_frames++;
	EXPECT_TRUE(input->is_action_just_released("fire"));

	// A release from any device ends a press made by code.
	map->action_add_event("fire", key(KEY_F));
	input->action_press("fire");
	input->parse_input_event(key(KEY_F, false));
	EXPECT_FALSE(input->is_action_pressed("fire"));

	ErrorCapture capture;
	EXPECT_EQ(input->get_action_strength("fir"), 0.0f);
	EXPECT_EQ(capture.last().error, "Condition \"!InputMap::get_singleton()->has_action(p_action)\" is true. Returning: 0.0");
	EXPECT_EQ(capture.last().message, "The InputMap action \"fir\" doesn't exist. Did you mean \"fire\"?");
	capture.clear();
	input->get_axis("x1", "x2");
	EXPECT_EQ(capture.count(), 2u);
}

TEST_F(InputState, ExactMatchNeedsTheExactModifiers) {
	bind_key("save", KEY_MASK_CTRL | KEY_S);
	input->parse_input_event(key(KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_S));
	EXPECT_TRUE(input->is_action_pressed("save"));
	EXPECT_FALSE(input->is_action_pressed("save", true));
}

TEST_F(InputState, GetVectorRescalesOutsideTheDeadzone) {
	for (const char *name : { "left", "right", "up", "down" }) {
		map->add_action(name, 0.2f);
	}
	map->action_add_event("right", axis(JOY_AXIS_LEFT_X, 1.0f, -1));
	map->action_add_event("down", axis(JOY_AXIS_LEFT_Y, 1.0f, -1));
	EXPECT_EQ(input->get_vector("left", "right", "up", "down"), Vector2());

	struct Case {
		float raw;
		float length;
	} cases[] = { { 0.6f, 0.5f }, { 1.0f, 1.0f }, { 0.1f, 0.0f } };
	for (const Case &c : cases) {
		input->parse_input_event(axis(JOY_AXIS_LEFT_X, c.raw, 0));
		const Vector2 v = input->get_vector("left", "right", "up", "down");
		EXPECT_NEAR(v.length(), c.length, 1e-5) << c.raw;
		EXPECT_NEAR(v.y, 0.0f, 1e-6);
	}
	input->parse_input_event(axis(JOY_AXIS_LEFT_Y, 1.0f, 0));
	input->parse_input_event(axis(JOY_AXIS_LEFT_X, 1.0f, 0));
	const Vector2 diagonal = input->get_vector("left", "right", "up", "down", 0.0f);
	EXPECT_NEAR(diagonal.x, 0.70710678f, 1e-5);
	EXPECT_NEAR(diagonal.y, 0.70710678f, 1e-5);
}

TEST_F(InputState, JoypadAxisEventsDriveActionsWithTheDeadzone) {
	map->add_action("right", 0.5f);
	map->action_add_event("right", axis(JOY_AXIS_LEFT_X, 1.0f, -1));
	input->parse_input_event(axis(JOY_AXIS_LEFT_X, 0.4f, 1));
	EXPECT_FALSE(input->is_action_pressed("right"));
	EXPECT_FLOAT_EQ(input->get_action_raw_strength("right"), 0.4f);
	input->parse_input_event(axis(JOY_AXIS_LEFT_X, 0.75f, 1));
	EXPECT_TRUE(input->is_action_pressed("right"));
	EXPECT_FLOAT_EQ(input->get_action_strength("right"), 0.5f);
	EXPECT_FLOAT_EQ(input->get_joy_axis(1, JOY_AXIS_LEFT_X), 0.75f);
	// Across zero: the action lets go.
	input->parse_input_event(axis(JOY_AXIS_LEFT_X, -0.9f, 1));
	EXPECT_FALSE(input->is_action_pressed("right"));
}

TEST_F(InputState, AccumulationAndBuffering) {
	input->set_use_accumulated_input(true);
	input->set_event_dispatcher(record_dispatch);
	auto motion = [](float p_dx) {
		Ref<InputEventMouseMotion> m;
		m.instantiate();
		m->set_relative(Vector2(p_dx, 0));
		return m;
	};
	input->parse_input_event(motion(1));
	input->parse_input_event(motion(2));
	input->parse_input_event(key(KEY_A));
	input->parse_input_event(motion(4));
	EXPECT_TRUE(dispatched.empty());
	input->flush_buffered_events();
	ASSERT_EQ(dispatched.size(), 3u);
	EXPECT_EQ(Ref<InputEventMouseMotion>(dispatched[0])->get_relative(), Vector2(3, 0));
	EXPECT_EQ(Ref<InputEventMouseMotion>(dispatched[2])->get_relative(), Vector2(4, 0));

	dispatched.clear();
	input->set_use_accumulated_input(false);
	input->set_agile_event_flushing(true);
	input->parse_input_event(key(KEY_B));
	EXPECT_TRUE(dispatched.empty());
	input->flush_buffered_events();
	EXPECT_EQ(dispatched.size(), 1u);

	dispatched.clear();
	input->set_agile_event_flushing(false);
	input->parse_input_event(key(KEY_C));
	EXPECT_EQ(dispatched.size(), 1u);

	ErrorCapture capture;
	input->parse_input_event(Ref<InputEvent>());
	EXPECT_EQ(capture.last().error, "Required object \"rp_event\" is null.");
}

TEST_F(InputState, TouchFromMouseReachesTheDispatcherFirst) {
	input->set_event_dispatcher(record_dispatch);
	input->set_emulate_touch_from_mouse(true);
	Ref<InputEventMouseButton> click = mouse_button(MOUSE_BUTTON_LEFT, true);
	click->set_position(Vector2(4, 5));
	input->parse_input_event(click);
	ASSERT_EQ(dispatched.size(), 2u);
	const Ref<InputEventScreenTouch> touch = dispatched[0];
	ASSERT_TRUE(touch.is_valid());
	EXPECT_TRUE(touch->is_pressed());
	EXPECT_EQ(touch->get_position(), Vector2(4, 5));
	EXPECT_EQ(touch->get_device(), InputEvent::DEVICE_ID_EMULATION);
	EXPECT_EQ(dispatched[1].ptr(), click.ptr());

	Ref<InputEventMouseMotion> drag;
	drag.instantiate();
	drag->set_button_mask(MOUSE_BUTTON_MASK_LEFT);
	drag->set_relative(Vector2(1, 1));
	input->parse_input_event(drag);
	ASSERT_EQ(dispatched.size(), 4u);
	EXPECT_TRUE(Ref<InputEventScreenDrag>(dispatched[2]).is_valid());
}

TEST_F(InputState, MouseFromTouchFollowsTheFirstFinger) {
	input->set_event_dispatcher(record_dispatch);
	input->set_emulate_mouse_from_touch(true);
	input->set_emulate_touch_from_mouse(true); // Both ways at once must not loop.
	auto touch = [](int p_index, bool p_pressed) {
		Ref<InputEventScreenTouch> t;
		t.instantiate();
		t->set_index(p_index);
		t->set_pressed(p_pressed);
		t->set_position(Vector2(7, 8));
		return t;
	};
	input->parse_input_event(touch(0, true));
	ASSERT_EQ(dispatched.size(), 2u);
	const Ref<InputEventMouseButton> emulated = dispatched[0];
	ASSERT_TRUE(emulated.is_valid());
	EXPECT_TRUE(emulated->is_pressed());
	EXPECT_EQ(emulated->get_button_index(), MOUSE_BUTTON_LEFT);
	EXPECT_TRUE(input->is_mouse_button_pressed(MOUSE_BUTTON_LEFT));

	input->parse_input_event(touch(1, true));
	input->parse_input_event(touch(1, false));
	EXPECT_EQ(dispatched.size(), 4u); // The second finger drives nothing.

	input->parse_input_event(touch(0, false));
	EXPECT_EQ(dispatched.size(), 6u);
	EXPECT_FALSE(input->is_mouse_button_pressed(MOUSE_BUTTON_LEFT));
}

TEST_F(InputState, TooManyEventsOnOneActionStopTheEvent) {
	map->add_action("many");
	for (int i = 0; i < 33; i++) {
		Ref<InputEventJoypadButton> b = InputEventJoypadButton::make_joypad_button_event(JoyButton(i), -1);
		map->action_add_event("many", b);
	}
	input->set_event_dispatcher(record_dispatch);
	ErrorCapture capture;
	Ref<InputEventJoypadButton> last = InputEventJoypadButton::make_joypad_button_event(JoyButton(32), 0);
	last->set_pressed(true);
	input->parse_input_event(last);
	EXPECT_EQ(capture.last().message, "Input singleton does not support more than 32 events assigned to an action.");
	EXPECT_TRUE(dispatched.empty());
}

TEST_F(InputState, MouseModeWithoutADisplayServer) {
	ErrorCapture capture;
	EXPECT_EQ(input->get_mouse_mode(), Input::MOUSE_MODE_VISIBLE);
	EXPECT_EQ(input->get_current_cursor_shape(), Input::CURSOR_ARROW);
	input->set_mouse_mode(Input::MouseMode(5));
	input->set_mouse_mode(Input::MouseMode(-1));
	EXPECT_EQ(capture.count(), 2u);
	input->set_custom_mouse_cursor(Ref<Resource>(), Input::CursorShape(17));
	EXPECT_EQ(capture.count(), 3u);
	input->warp_mouse(Vector2(1, 1)); // Nothing to warp: no report either.
	EXPECT_EQ(capture.count(), 3u);
}

TEST_F(InputState, ReleasingHeldInputKeepsJoypadsUnlessIgnored) {
	bind_key("walk", KEY_W);
	map->add_action("pad");
	map->action_add_event("pad", InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_A, -1));
	input->parse_input_event(key(KEY_W));
	Ref<InputEventJoypadButton> a = InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_A, 0);
	a->set_pressed(true);
	input->parse_input_event(a);

	input->set_application_has_focus(false);
	input->release_pressed_input();
	EXPECT_FALSE(input->is_key_pressed(KEY_W));
	EXPECT_FALSE(input->is_action_pressed("walk"));
	EXPECT_TRUE(input->is_action_pressed("pad"));

	input->set_ignore_joypad_on_unfocused_application(true);
	EXPECT_FALSE(input->is_action_pressed("pad"));
	EXPECT_FALSE(input->is_joy_button_pressed(0, JOY_BUTTON_A));
}

TEST_F(InputState, ChangingTheDefaultCursorSendsARefreshMotion) {
	input->set_event_dispatcher(record_dispatch);
	input->set_mouse_position(Vector2(3, 4));
	EXPECT_EQ(input->get_default_cursor_shape(), Input::CURSOR_ARROW);
	input->set_default_cursor_shape(Input::CURSOR_ARROW);
	EXPECT_TRUE(dispatched.empty());
	input->set_default_cursor_shape(Input::CURSOR_IBEAM);
	ASSERT_EQ(dispatched.size(), 1u);
	const Ref<InputEventMouseMotion> refresh = dispatched[0];
	ASSERT_TRUE(refresh.is_valid());
	EXPECT_EQ(refresh->get_device(), -2);
	EXPECT_EQ(refresh->get_global_position(), Vector2(3, 4));
	EXPECT_EQ(input->get_default_cursor_shape(), Input::CURSOR_IBEAM);
}

TEST_F(InputState, ReleasingTheTouchEmulatedMouse) {
	input->set_emulate_mouse_from_touch(true);
	Ref<InputEventScreenTouch> t;
	t.instantiate();
	t->set_pressed(true);
	input->parse_input_event(t);
	EXPECT_TRUE(input->is_mouse_button_pressed(MOUSE_BUTTON_LEFT));
	input->release_touch_emulated_mouse();
	EXPECT_FALSE(input->is_mouse_button_pressed(MOUSE_BUTTON_LEFT));
	// The touch no longer drives the mouse: its release adds nothing.
	input->set_event_dispatcher(record_dispatch);
	t->set_pressed(false);
	input->parse_input_event(t);
	EXPECT_EQ(dispatched.size(), 1u);
}

TEST_F(InputState, ADisconnectedPadLetsGoOfItsActions) {
	map->add_action("pad");
	map->action_add_event("pad", InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_A, -1));
	input->joy_connection_changed(1, true, "Pad", "");
	input->joy_button(1, JOY_BUTTON_A, true);
	EXPECT_TRUE(input->is_action_pressed("pad"));
	input->joy_connection_changed(1, false, "", "");
	EXPECT_FALSE(input->is_action_pressed("pad"));
}

TEST_F(InputState, PressesByCodeAreStampedForTheNextFrames) {
	map->add_action("fire");
	// Pressed during a physics step: that step already ran its queries, so
	// the next one reports it, while this iteration's process step does.
	in_physics = true;
	input->action_press("fire", 0.5f);
	EXPECT_FALSE(input->is_action_just_pressed("fire"));
	next_process_step();
	EXPECT_TRUE(input->is_action_just_pressed("fire"));
	process_frames++;
	next_physics_step();
	EXPECT_TRUE(input->is_action_just_pressed("fire"));

	// A second press keeps the first stamps and only changes the strength.
	input->action_press("fire", 0.8f);
	next_physics_step();
	EXPECT_FALSE(input->is_action_just_pressed("fire"));
	EXPECT_FLOAT_EQ(input->get_action_strength("fire"), 0.8f);

	// A release of an action never pressed is still stamped.
	map->add_action("never");
	input->action_release("never");
	EXPECT_FALSE(input->is_action_just_released("never"));
	next_physics_step();
	EXPECT_TRUE(input->is_action_just_released("never"));
	next_process_step();
	EXPECT_TRUE(input->is_action_just_released("never"));

	input->action_release("fire");
	EXPECT_FALSE(input->is_anything_pressed());

	ErrorCapture capture;
	input->action_press("fir");
	EXPECT_EQ(capture.last().error, "Condition \"!InputMap::get_singleton()->has_action(p_action)\" is true.");
	EXPECT_EQ(capture.last().message, "The InputMap action \"fir\" doesn't exist. Did you mean \"fire\"?");
	EXPECT_FALSE(input->is_action_pressed("fir"));
	EXPECT_EQ(capture.last().error, "Condition \"!InputMap::get_singleton()->has_action(p_action)\" is true. Returning: false");
}

TEST_F(InputState, GetVectorTakesTheMeanDeadzoneOfItsActions) {
	for (const char *name : { "left", "right", "up", "down" }) {
		map->add_action(name, 0.2f);
	}
	map->action_set_deadzone("left", 0.6f); // Mean deadzone 0.3.
	input->action_press("right", 0.5f);
	EXPECT_NEAR(input->get_vector("left", "right", "up", "down").x, (0.5f - 0.3f) / (1.0f - 0.3f), 1e-5);
	input->action_press("right", 0.3f);
	EXPECT_EQ(input->get_vector("left", "right", "up", "down"), Vector2()); // On the edge.
	// Past full length: normalised, whatever the deadzone.
	input->action_press("right", 1.0f);
	input->action_press("up", 1.0f);
	const Vector2 v = input->get_vector("left", "right", "up", "down");
	EXPECT_NEAR(v.x, 0.70710678f, 1e-5);
	EXPECT_NEAR(v.y, -0.70710678f, 1e-5);
	EXPECT_FLOAT_EQ(input->get_axis("left", "right"), 1.0f);

	// Joypad buttons of two devices are held apart.
	Ref<InputEventJoypadButton> pad_1 = InputEventJoypadButton::make_joypad_button_event(JOY_BUTTON_A, 1);
	pad_1->set_pressed(true);
	input->parse_input_event(pad_1);
	EXPECT_TRUE(input->is_joy_button_pressed(1, JOY_BUTTON_A));
	EXPECT_FALSE(input->is_joy_button_pressed(0, JOY_BUTTON_A));
}

// Scripts call with fewer arguments than the operations take: the bound
// defaults fill in the rest.
TEST_F(InputState, ScriptCallsTakeTheBoundDefaults) {
	for (const char *name : { "left", "right", "up", "down" }) {
		map->add_action(name, 0.2f);
	}
	map->action_add_event("right", key(KEY_MASK_CTRL | KEY_D));
	input->parse_input_event(key(KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_D));
	EXPECT_TRUE(bool(input->call("is_action_pressed", StringName("right")))); // Not exact.
	EXPECT_FALSE(bool(input->call("is_action_pressed", StringName("right"), true)));
	// The deadzone of each action: a full press is a unit vector.
	EXPECT_EQ(Vector2(input->call("get_vector", StringName("left"), StringName("right"), StringName("up"), StringName("down"))), Vector2(1, 0));

	input->set_default_cursor_shape(Input::CURSOR_IBEAM);
	input->call("set_default_cursor_shape");
	EXPECT_EQ(input->get_default_cursor_shape(), Input::CURSOR_ARROW);

	ErrorCapture capture;
	input->parse_input_event(Ref<InputEvent>());
	EXPECT_EQ(capture.last().error, "Required object \"rp_event\" is null.");
	EXPECT_TRUE(input->is_action_pressed("right"));
	EXPECT_FALSE(input->is_action_just_released_by_event("right", Ref<InputEvent>()));
	EXPECT_EQ(capture.count(), 2u);
}

TEST_F(InputState, KeyEchoesKeepTheActionWithoutANewPress) {
	bind_key("jump", KEY_SPACE);
	input->parse_input_event(key(KEY_SPACE));
	next_physics_step();
	next_physics_step();
	EXPECT_FALSE(input->is_action_just_pressed("jump"));
	Ref<InputEventKey> echo = key(KEY_SPACE);
	echo->set_echo(true);
	input->parse_input_event(echo);
	EXPECT_TRUE(input->is_action_pressed("jump"));
	next_physics_step();
	EXPECT_FALSE(input->is_action_just_pressed("jump"));
	EXPECT_TRUE(input->is_key_pressed(KEY_SPACE));
}
