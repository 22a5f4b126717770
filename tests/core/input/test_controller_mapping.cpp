#include "core/input/controller_mapping.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

using namespace ControllerMap;

namespace {

Mapping parsed(const char *p_line) {
	Mapping mapping;
	EXPECT_TRUE(parse_mapping(String(p_line), mapping)) << p_line;
	return mapping;
}

} // namespace

TEST(ControllerMapping, ButtonsAxisHalvesAndHatsBecomeBindings) {
	const Mapping m = parsed("guid,Pad,a:b0,dpdown:+a2,dpup:-a2,righty:a3~,+rightx:b9,-rightx:b4,dpleft:h0.8,platform:Windows,");
	EXPECT_EQ(m.uid, "guid");
	EXPECT_EQ(m.name, "Pad");
	ASSERT_EQ(m.bindings.size(), 7);

	const Binding &a = m.bindings[0];
	EXPECT_EQ(a.input_kind, BINDING_BUTTON);
	EXPECT_EQ(a.input_index, 0);
	EXPECT_EQ(a.output_kind, BINDING_BUTTON);
	EXPECT_EQ(a.output_index, JOY_BUTTON_A);

	EXPECT_EQ(m.bindings[1].input_range, AXIS_POSITIVE_HALF);
	EXPECT_EQ(m.bindings[1].output_index, JOY_BUTTON_DPAD_DOWN);
	EXPECT_EQ(m.bindings[2].input_range, AXIS_NEGATIVE_HALF);
	EXPECT_TRUE(m.bindings[3].invert);
	EXPECT_EQ(m.bindings[3].output_kind, BINDING_AXIS);
	EXPECT_EQ(m.bindings[4].output_range, AXIS_POSITIVE_HALF);
	EXPECT_EQ(m.bindings[5].output_range, AXIS_NEGATIVE_HALF);
	EXPECT_EQ(m.bindings[6].input_kind, BINDING_HAT);
	EXPECT_EQ(m.bindings[6].input_range, HAT_LEFT);
}

TEST(ControllerMapping, AxisLookupsFollowTheRanges) {
	const Mapping m = parsed("g,P,dpdown:+a2,dpup:-a2,righty:a3~,lefttrigger:a5");
	AxisRange range;

	MappedEvent e = map_axis(m, 2, 0.8f, range);
	EXPECT_EQ(e.kind, BINDING_BUTTON);
	EXPECT_EQ(e.index, JOY_BUTTON_DPAD_DOWN);
	EXPECT_FLOAT_EQ(e.value, 0.8f);

	e = map_axis(m, 2, -0.8f, range);
	EXPECT_EQ(e.index, JOY_BUTTON_DPAD_UP);
	EXPECT_NEAR(e.value, 0.8f, 1e-6);

	e = map_axis(m, 3, 0.25f, range);
	EXPECT_EQ(e.kind, BINDING_AXIS);
	EXPECT_EQ(e.index, JOY_AXIS_RIGHT_Y);
	EXPECT_FLOAT_EQ(e.value, -0.25f);

	// A full-range raw axis on a trigger passes through unchanged.
	e = map_axis(m, 5, -0.5f, range);
	EXPECT_EQ(e.index, JOY_AXIS_TRIGGER_LEFT);
	EXPECT_FLOAT_EQ(e.value, -0.5f);
	EXPECT_EQ(range, AXIS_FULL);

	e = map_axis(m, 7, 1.0f, range);
	EXPECT_EQ(e.kind, BINDING_NONE);
	EXPECT_EQ(e.index, -1);
}

TEST(ControllerMapping, ButtonsDrivingAxisHalves) {
	const Mapping m = parsed("g,P,+rightx:b9,-rightx:b4,a:b0");
	struct Case {
		int button;
		BindingKind kind;
		int index;
		float value;
	} cases[] = {
		{ 9, BINDING_AXIS, JOY_AXIS_RIGHT_X, 1.0f },
		{ 4, BINDING_AXIS, JOY_AXIS_RIGHT_X, -1.0f },
		{ 0, BINDING_BUTTON, JOY_BUTTON_A, 0.0f },
		{ 3, BINDING_NONE, -1, 0.0f },
	};
	for (const Case &c : cases) {
		const MappedEvent e = map_button(m, c.button);
		EXPECT_EQ(e.kind, c.kind) << c.button;
		EXPECT_EQ(e.index, c.index) << c.button;
		EXPECT_FLOAT_EQ(e.value, c.value) << c.button;
	}
}

TEST(ControllerMapping, HatBindingsOverwriteTheDefaultTable) {
	const Mapping m = parsed("g,P,dpup:h0.1,dpdown:h0.4,-leftx:h0.8,x:h1.2");
	MappedEvent table[4];
	for (int i = 0; i < 4; i++) {
		table[i].kind = BINDING_BUTTON;
		table[i].index = 100 + i;
	}
	map_hat(m, 0, table);
	EXPECT_EQ(table[0].index, JOY_BUTTON_DPAD_UP);
	EXPECT_EQ(table[1].index, 101); // Untouched: the right binding is on hat 1.
	EXPECT_EQ(table[2].index, JOY_BUTTON_DPAD_DOWN);
	EXPECT_EQ(table[3].kind, BINDING_AXIS);
	EXPECT_EQ(table[3].index, JOY_AXIS_LEFT_X);
	EXPECT_FLOAT_EQ(table[3].value, -1.0f);
}

TEST(ControllerMapping, MalformedPairsAreReportedAndSkipped) {
	struct Case {
		const char *line;
		const char *report; // nullptr: skipped silently
	} cases[] = {
		{ "g,P,a:b0,dpup:h10.1", "Invalid had input \"h10.1\" in mapping:\ng,P,a:b0,dpup:h10.1" },
		{ "g,P,a:b0,x:q3", "Unrecognized input string \"q3\" in mapping:\ng,P,a:b0,x:q3" },
		{ "g,P,a:b0,+:a1", "Invalid output entry \"+:a1\" in mapping:\ng,P,a:b0,+:a1" },
		{ "g,P,a:b0,nosuchthing:b3", nullptr },
		{ "g,P,a:b0,:b3", nullptr },
		{ "g,P,a:b0,x:b", nullptr },
		{ "g,P,a:b0,hint:!SDL_X:=1", nullptr },
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		const Mapping m = parsed(c.line);
		EXPECT_EQ(m.bindings.size(), 1) << c.line;
		if (c.report) {
			ASSERT_EQ(capture.count(), 1u) << c.line;
			EXPECT_EQ(capture.last().message, c.report);
			EXPECT_EQ(capture.last().function, "parse_mapping");
		} else {
			EXPECT_TRUE(capture.empty()) << c.line;
		}
	}
	ErrorCapture capture;
	parsed("g,P,a:b0,+:a1");
	EXPECT_EQ(capture.last().error, "Condition \"output.length() < 2\" is true. Continuing.");
}

TEST(ControllerMapping, LinesWithoutTwoFieldsAreIgnored) {
	Mapping m;
	EXPECT_FALSE(parse_mapping("justaguid", m));
	EXPECT_FALSE(parse_mapping("", m));
	EXPECT_TRUE(parse_mapping("guid,Name", m));
	EXPECT_EQ(m.bindings.size(), 0);
}

TEST(ControllerMapping, SpacesInsidePairsAreRemoved) {
	const Mapping m = parsed("g,Name With Spaces, left x : a 0 ");
	EXPECT_EQ(m.name, "Name With Spaces");
	ASSERT_EQ(m.bindings.size(), 1);
	EXPECT_EQ(m.bindings[0].output_index, JOY_AXIS_LEFT_X);
}

TEST(ControllerMapping, EveryBuiltinRowParsesCleanly) {
	ErrorCapture capture;
	int rows = 0;
	for (const char *const *row = builtin_rows; *row; row++) {
		Mapping m;
		EXPECT_TRUE(parse_mapping(String(*row), m));
		EXPECT_FALSE(m.bindings.is_empty());
		rows++;
	}
	EXPECT_TRUE(capture.empty());
	Mapping first;
	parse_mapping(String(builtin_rows[0]), first);
	EXPECT_EQ(first.name, "3 In 1 Conversion Box");
	Mapping last;
	parse_mapping(String(builtin_rows[rows - 1]), last);
	EXPECT_EQ(last.uid, "__XINPUT_DEVICE__");
}
