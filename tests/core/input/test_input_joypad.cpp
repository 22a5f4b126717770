#include "input_fixture.h"

#include "core/object/callable_mp.h"
#include "core/object/message_queue.h"
#include "test_support/error_capture.h"
#include "test_support/platform_os.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::vector<Ref<InputEvent>> dispatched;
std::vector<std::pair<int, bool>> connection_signals;
void on_connection(int p_device, bool p_connected) {
	connection_signals.emplace_back(p_device, p_connected);
}
void record_dispatch(const Ref<InputEvent> &p_event) {
	dispatched.push_back(p_event);
}

class JoypadTest : public InputTest {
protected:
	void SetUp() override {
		InputTest::SetUp();
		dispatched.clear();
		input->set_event_dispatcher(record_dispatch);
	}
	void TearDown() override {
		dispatched.clear();
		InputTest::TearDown();
	}

	// Connects a pad whose GUID has the given mapping line.
	void connect_mapped(int p_device, const char *p_mapping) {
		input->add_joy_mapping(p_mapping);
		const String guid = String(p_mapping).get_slicec(',', 0);
		input->joy_connection_changed(p_device, true, "Raw Name", guid);
	}

	std::vector<std::pair<int, bool>> button_events() const {
		std::vector<std::pair<int, bool>> out;
		for (const Ref<InputEvent> &e : dispatched) {
			const InputEventJoypadButton *b = Object_cast<InputEventJoypadButton>(e.ptr());
			if (b) {
				out.emplace_back(b->get_button_index(), b->is_pressed());
			}
		}
		return out;
	}
};

} // namespace

TEST_F(JoypadTest, AnAxisMappedToAButtonPressesOnceAndReleasesOnce) {
	connect_mapped(0, "axisbtn,Pad,dpdown:+a2,dpup:-a2");
	EXPECT_TRUE(input->is_joy_known(0));
	EXPECT_EQ(input->get_joy_name(0), "Pad");
	for (float value : { 0.4f, 0.6f, 0.7f, 0.3f }) {
		input->joy_axis(0, JoyAxis(2), value);
	}
	const std::vector<std::pair<int, bool>> expected = { { JOY_BUTTON_DPAD_DOWN, true }, { JOY_BUTTON_DPAD_DOWN, false } };
	EXPECT_EQ(button_events(), expected);
}

TEST_F(JoypadTest, OppositePadDirectionIsReleased) {
	connect_mapped(0, "axisbtn,Pad,dpdown:+a2,dpup:-a2");
	input->joy_axis(0, JoyAxis(2), 0.9f);
	EXPECT_TRUE(input->is_joy_button_pressed(0, JOY_BUTTON_DPAD_DOWN));
	input->joy_axis(0, JoyAxis(2), -0.9f);
	EXPECT_TRUE(input->is_joy_button_pressed(0, JOY_BUTTON_DPAD_UP));
	EXPECT_FALSE(input->is_joy_button_pressed(0, JOY_BUTTON_DPAD_DOWN));
}

TEST_F(JoypadTest, RepeatedReportsAreDropped) {
	input->joy_button(1, JOY_BUTTON_A, true);
	input->joy_button(1, JOY_BUTTON_A, true);
	input->joy_axis(1, JOY_AXIS_LEFT_X, 0.25f);
	input->joy_axis(1, JOY_AXIS_LEFT_X, 0.25f);
	EXPECT_EQ(dispatched.size(), 2u);
	EXPECT_TRUE(input->is_joy_button_pressed(1, JOY_BUTTON_A));
	EXPECT_FALSE(input->is_joy_button_pressed(0, JOY_BUTTON_A));
	EXPECT_FLOAT_EQ(input->get_joy_axis(1, JOY_AXIS_LEFT_X), 0.25f);
}

// Indexes come from drivers and scripts as plain integers: a negative one
// was checked only against the upper bound and indexed before the arrays.
TEST_F(JoypadTest, OutOfRangeIndexesAreReportedBothWays) {
	ErrorCapture capture;
	input->joy_button(0, JoyButton(-1), true);
	input->joy_button(0, JoyButton(128), true);
	input->joy_axis(0, JoyAxis(-1), 0.5f);
	input->joy_axis(0, JoyAxis(10), 0.5f);
	ASSERT_EQ(capture.count(), 4u);
	EXPECT_EQ(capture.errors[0].error, "Index (int)p_button = -1 is out of bounds ((int)JoyButton::MAX = 128).");
	EXPECT_EQ(capture.errors[3].error, "Index (int)p_axis = 10 is out of bounds ((int)JoyAxis::MAX = 10).");
	EXPECT_TRUE(dispatched.empty());
}

TEST_F(JoypadTest, HatsPressAndReleaseDirections) {
	input->joy_hat(0, ControllerMap::HAT_UP);
	input->joy_hat(0, ControllerMap::HAT_UP | ControllerMap::HAT_RIGHT);
	input->joy_hat(0, 0);
	const std::vector<std::pair<int, bool>> expected = {
		{ JOY_BUTTON_DPAD_UP, true },
		{ JOY_BUTTON_DPAD_RIGHT, true },
		{ JOY_BUTTON_DPAD_UP, false },
		{ JOY_BUTTON_DPAD_RIGHT, false },
	};
	EXPECT_EQ(button_events(), expected);
}

TEST_F(JoypadTest, MappedButtonsAndTriggers) {
	connect_mapped(2, "mapped,Pad,a:b3,+rightx:b9,lefttrigger:a5");
	input->joy_button(2, JoyButton(3), true);
	EXPECT_TRUE(input->is_joy_button_pressed(2, JOY_BUTTON_A));
	input->joy_button(2, JoyButton(9), true);
	EXPECT_FLOAT_EQ(input->get_joy_axis(2, JOY_AXIS_RIGHT_X), 1.0f);
	input->joy_button(2, JoyButton(9), false);
	EXPECT_FLOAT_EQ(input->get_joy_axis(2, JOY_AXIS_RIGHT_X), 0.0f);
	// A full-range axis on a trigger becomes 0..1.
	input->joy_axis(2, JoyAxis(5), -1.0f);
	EXPECT_FLOAT_EQ(input->get_joy_axis(2, JOY_AXIS_TRIGGER_LEFT), 0.0f);
	input->joy_axis(2, JoyAxis(5), 1.0f);
	EXPECT_FLOAT_EQ(input->get_joy_axis(2, JOY_AXIS_TRIGGER_LEFT), 1.0f);
	// Unbound raw buttons emit nothing.
	dispatched.clear();
	input->joy_button(2, JoyButton(7), true);
	EXPECT_TRUE(dispatched.empty());
}

TEST_F(JoypadTest, ConnectionRecordsAndNames) {
	input->joy_connection_changed(0, true, "Pad", "");
	EXPECT_EQ(input->get_joy_guid(0), "506164");
	EXPECT_FALSE(input->is_joy_known(0));
	input->add_joy_mapping("506164,Known Pad,a:b0", true);
	EXPECT_EQ(input->get_joy_name(0), "Known Pad");

	input->joy_connection_changed(1, true, "Driver Name", "__XINPUT_DEVICE__");
	EXPECT_TRUE(input->is_joy_known(1));
	EXPECT_EQ(input->get_joy_name(1), "Driver Name");

	Dictionary info;
	info["mapping_handled"] = true;
	info["vendor"] = 7;
	input->joy_connection_changed(3, true, "Handled", "ffff", info);
	EXPECT_TRUE(input->is_joy_known(3));
	EXPECT_FALSE(input->get_joy_info(3).has("mapping_handled"));
	EXPECT_TRUE(input->get_joy_info(3).has("vendor"));

	const Array connected = input->get_connected_joypads();
	ASSERT_EQ(connected.size(), 3);
	EXPECT_EQ(int(connected[0]), 0);

	input->joy_button(1, JoyButton(12), true); // XInput A.
	EXPECT_TRUE(input->is_joy_button_pressed(1, JOY_BUTTON_A));
	input->joy_connection_changed(1, false, "", "");
	EXPECT_FALSE(input->is_joy_button_pressed(1, JOY_BUTTON_A));
	EXPECT_EQ(input->get_connected_joypads().size(), 2);
	EXPECT_EQ(input->get_free_joy_id(), 1);

	ErrorCapture capture;
	EXPECT_EQ(input->get_joy_guid(9), "");
	EXPECT_EQ(capture.last().error, "Condition \"!joy_names.has(p_device)\" is true. Returning: \"\"");
}

TEST_F(JoypadTest, RemovingMappingsRenumbersJoypads) {
	const int base = input->get_mapping_count();
	input->add_joy_mapping("g0,Zero,a:b0");
	input->add_joy_mapping("g1,One,a:b0");
	input->add_joy_mapping("g2,Two,a:b0");
	input->joy_connection_changed(0, true, "x", "g0");
	input->joy_connection_changed(1, true, "x", "g1");
	input->joy_connection_changed(2, true, "x", "g2");
	input->remove_joy_mapping("g1");
	EXPECT_EQ(input->get_joy_mapping_index(0), base);
	EXPECT_EQ(input->get_joy_mapping_index(1), -1);
	EXPECT_EQ(input->get_joy_name(1), "One"); // Keeps its name.
	EXPECT_EQ(input->get_joy_mapping_index(2), base + 1);
	EXPECT_EQ(input->get_joy_name(2), "Two");
	input->remove_joy_mapping("nothing");
	EXPECT_EQ(input->get_mapping_count(), base + 2);
}

// The ignore list was stored byte-swapped and queried as written, so an
// entry "045e/028e" never matched should_ignore_device(0x045e, 0x028e).
TEST_F(JoypadTest, IgnoredDevicesUseOneByteOrder) {
	input->parse_ignored_devices("045e/028e,0x054c/0x0ce6,broken");
	EXPECT_TRUE(input->should_ignore_device(0x045e, 0x028e));
	EXPECT_TRUE(input->should_ignore_device(0x054c, 0x0ce6));
	EXPECT_FALSE(input->should_ignore_device(0x5e04, 0x8e02));
	EXPECT_FALSE(input->should_ignore_device(0x028e, 0x045e));
}

TEST_F(JoypadTest, EnvironmentMappingsComeAfterTheCompiledInRows) {
	PlatformOS os;
	os.set_environment("SDL_GAMECONTROLLERCONFIG", "envguid1,Env One,a:b1\n\nenvguid2,Env Two,a:b2");
	os.set_environment("SDL_GAMECONTROLLER_IGNORE_DEVICES", "1234/5678");
	memdelete(input);
	input = memnew(Input);
	os.unset_environment("SDL_GAMECONTROLLERCONFIG");
	os.unset_environment("SDL_GAMECONTROLLER_IGNORE_DEVICES");

	const int count = input->get_mapping_count();
	ASSERT_GE(count, 2);
	EXPECT_EQ(input->get_mapping(count - 2).uid, "envguid1");
	EXPECT_EQ(input->get_mapping(count - 1).name, "Env Two");
	EXPECT_EQ(input->get_mapping(0).name, "3 In 1 Conversion Box");
	EXPECT_TRUE(input->should_ignore_device(0x1234, 0x5678));
	input->set_use_accumulated_input(false);
	input->set_event_dispatcher(record_dispatch);
}

TEST_F(JoypadTest, Vibration) {
	struct Rumble : Input::JoypadFeatures {
		bool has_joy_vibration() const override { return true; }
		bool has_joy_light() const override { return true; }
		Color light;
		void set_joy_light(const Color &p_color) override { light = p_color; }
	} features;
	PlatformOS os; // Time for the vibration stamps.
	input->joy_connection_changed(0, true, "Pad", "g");
	input->set_joy_features(0, &features);
	EXPECT_TRUE(input->has_joy_vibration(0));

	input->start_joy_vibration(0, 0.5f, 1.0f);
	const float remaining = input->get_joy_vibration_remaining_duration(0);
	EXPECT_GT(remaining, 65.0f);
	EXPECT_LE(remaining, 65.535f);
	EXPECT_TRUE(input->is_joy_vibrating(0));
	EXPECT_EQ(input->get_joy_vibration_strength(0), Vector2(0.5f, 1.0f));

	input->start_joy_vibration(0, 1.5f, 0.0f); // Out of range: dropped.
	EXPECT_EQ(input->get_joy_vibration_strength(0), Vector2(0.5f, 1.0f));
	const uint64_t before = input->get_joy_vibration_timestamp(0);
	input->stop_joy_vibration(0);
	EXPECT_GE(input->get_joy_vibration_timestamp(0), before);
	EXPECT_FALSE(input->is_joy_vibrating(0));

	input->set_joy_light(0, Color(1, 0.5f, 0));
	EXPECT_NEAR(features.light.r, 1.0f, 1e-5);
	EXPECT_NEAR(features.light.g, 0.214f, 1e-3);
	EXPECT_NEAR(features.light.b, 0.0f, 1e-6);
	input->joy_connection_changed(0, false, "", "");
}

TEST_F(JoypadTest, SixteenConnectedPadsLeaveNoFreeId) {
	for (int i = 0; i < 16; i++) {
		input->joy_connection_changed(i, true, "Pad", "g");
	}
	EXPECT_EQ(input->get_free_joy_id(), -1);
	input->joy_connection_changed(3, false, "", "");
	EXPECT_EQ(input->get_free_joy_id(), 3);
}

// Mappings are added and removed while the joypad driver reports: both sides
// run under the state lock (under the thread sanitizer a missing lock shows
// as a race here).
TEST_F(JoypadTest, MappingChangesAndReportsFromTwoThreads) {
	input->set_event_dispatcher(nullptr);
	connect_mapped(0, "race,Pad,a:b0,leftx:a0");
	std::atomic<int> ready = 0;
	std::thread driver([&] {
		ready++;
		while (ready.load() < 2) {
		}
		for (int i = 0; i < 2000; i++) {
			input->joy_axis(0, JOY_AXIS_LEFT_X, float(i % 7) / 7.0f);
			input->joy_button(0, JOY_BUTTON_A, (i & 1) != 0);
		}
	});
	ready++;
	while (ready.load() < 2) {
	}
	for (int i = 0; i < 200; i++) {
		input->add_joy_mapping("race,Pad,a:b0,leftx:a0", true);
		input->remove_joy_mapping("race");
		input->add_joy_mapping("race,Pad,a:b0,leftx:a0", true);
	}
	driver.join();
	input->flush_buffered_events();
	EXPECT_GE(input->get_joy_mapping_index(0), 0);
}

TEST_F(JoypadTest, ConnectionSignalIsEmittedLater) {
	MessageQueue queue;
	connection_signals.clear();
	ASSERT_EQ(input->connect("joy_connection_changed", callable_mp_static(&on_connection)), OK);
	input->joy_connection_changed(4, true, "Pad", "g");
	input->joy_connection_changed(4, false, "", "");
	EXPECT_TRUE(connection_signals.empty());
	queue.flush();
	const std::vector<std::pair<int, bool>> expected = { { 4, true }, { 4, false } };
	EXPECT_EQ(connection_signals, expected);
}
