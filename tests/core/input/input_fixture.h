#pragma once

// The input classes registered once, and a fresh InputMap (and, where a test
// needs it, a fresh Input) per test, as after the engine's start-up.

#include "core/input/input.h"
#include "core/input/input_event.h"
#include "core/input/input_map.h"
#include "core/input/register_input_types.h"
#include "core/os/memory.h"

#include <gtest/gtest.h>

class InputMapTest : public testing::Test {
protected:
	InputMap *map = nullptr;

	void SetUp() override {
		static bool registered = false;
		if (!registered) {
			registered = true;
			register_input_types();
		}
		map = memnew(InputMap);
	}
	void TearDown() override {
		memdelete(map);
	}

	static Ref<InputEventKey> key(Key p_code_with_mods, bool p_pressed = true) {
		Ref<InputEventKey> k = InputEventKey::create_reference(p_code_with_mods);
		k->set_pressed(p_pressed);
		return k;
	}
	static Ref<InputEventJoypadMotion> axis(JoyAxis p_axis, float p_value, int p_device = 0) {
		Ref<InputEventJoypadMotion> m;
		m.instantiate();
		m->set_axis(p_axis);
		m->set_axis_value(p_value);
		m->set_device(p_device);
		return m;
	}
	static Ref<InputEventMouseButton> mouse_button(MouseButton p_button, bool p_pressed) {
		Ref<InputEventMouseButton> mb;
		mb.instantiate();
		mb->set_button_index(p_button);
		mb->set_pressed(p_pressed);
		return mb;
	}
};

class InputTest : public InputMapTest {
protected:
	Input *input = nullptr;

	void SetUp() override {
		InputMapTest::SetUp();
		input = memnew(Input);
		input->set_use_accumulated_input(false);
	}
	void TearDown() override {
		memdelete(input);
		InputMapTest::TearDown();
	}
};
