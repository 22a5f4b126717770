#include "core/core_constants.h"
#include "core/error/error_list.h"

#include "test_support/error_capture.h"
#include "test_support/u8.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CoreConstantsTest : public testing::Test {
protected:
	void SetUp() override {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		CoreConstants::register_global_constants();
	}
	void TearDown() override {
		CoreConstants::unregister_global_constants();
	}
};

struct Expected {
	int index;
	const char *name;
	const char *enum_name;
	int64_t value;
};

TEST_F(CoreConstantsTest, EntriesSitAtTheirIndices) {
	const Expected cases[] = {
		{ 0, "SIDE_LEFT", "Side", 0 },
		{ 4, "CORNER_TOP_LEFT", "Corner", 0 },
		{ 8, "VERTICAL", "Orientation", 1 },
		{ 9, "HORIZONTAL", "Orientation", 0 },
		{ 10, "CLOCKWISE", "ClockDirection", 0 },
		{ 22, "INLINE_ALIGNMENT_BASELINE_TO", "InlineAlignment", 3 },
		{ 23, "INLINE_ALIGNMENT_BOTTOM_TO", "InlineAlignment", 2 },
		{ 33, "EULER_ORDER_XYZ", "EulerOrder", 0 },
		{ 39, "KEY_NONE", "Key", 0 },
		{ 40, "KEY_SPECIAL", "Key", 0x400000 },
		{ 194, "KEY_A", "Key", 65 },
		{ 231, "KEY_SECTION", "Key", 0xA7 },
		{ 232, "KEY_CODE_MASK", "KeyModifierMask", 0x7FFFFF },
		{ 240, "KEY_MASK_GROUP_SWITCH", "KeyModifierMask", 0x40000000 },
		{ 241, "KEY_LOCATION_UNSPECIFIED", "KeyLocation", 0 },
		{ 244, "MOUSE_BUTTON_NONE", "MouseButton", 0 },
		{ 258, "MOUSE_BUTTON_MASK_MB_XBUTTON2", "MouseButtonMask", 256 },
		{ 259, "JOY_BUTTON_INVALID", "JoyButton", -1 },
		{ 287, "JOY_BUTTON_MAX", "JoyButton", 128 },
		{ 288, "JOY_AXIS_INVALID", "JoyAxis", -1 },
		{ 297, "MIDI_MESSAGE_NONE", "MIDIMessage", 0 },
		{ 315, "MIDI_MESSAGE_SYSTEM_RESET", "MIDIMessage", 0xFF },
		{ 316, "OK", "Error", 0 },
		{ 364, "ERR_PRINTER_ON_FIRE", "Error", 48 },
		{ 365, "PROPERTY_HINT_NONE", "PropertyHint", 0 },
		{ 378, "PROPERTY_HINT_LAYERS_AVOIDANCE", "PropertyHint", 37 },
		{ 409, "PROPERTY_HINT_MAX", "PropertyHint", 45 },
		{ 410, "PROPERTY_USAGE_NONE", "PropertyUsageFlags", 0 },
		{ 439, "PROPERTY_USAGE_SECRET", "PropertyUsageFlags", 536870912 },
		{ 440, "PROPERTY_USAGE_DEFAULT", "PropertyUsageFlags", 6 },
		{ 441, "PROPERTY_USAGE_NO_EDITOR", "PropertyUsageFlags", 2 },
		{ 442, "METHOD_FLAG_NORMAL", "MethodFlags", 1 },
		{ 450, "METHOD_FLAGS_DEFAULT", "MethodFlags", 1 },
		{ 451, "UINT8_MAX", "", 255 },
		{ 453, "UINT32_MAX", "", 4294967295LL },
		{ 458, "INT32_MIN", "", -2147483648LL },
		{ 459, "INT32_MAX", "", 2147483647 },
		{ 460, "INT64_MIN", "", INT64_MIN },
		{ 461, "INT64_MAX", "", INT64_MAX },
		{ 462, "TYPE_NIL", "Variant.Type", 0 },
		{ 500, "TYPE_PACKED_VECTOR4_ARRAY", "Variant.Type", 38 },
		{ 501, "TYPE_MAX", "Variant.Type", 39 },
		{ 502, "OP_EQUAL", "Variant.Operator", 0 },
		{ 526, "OP_IN", "Variant.Operator", 24 },
		{ 527, "OP_MAX", "Variant.Operator", 25 },
	};
	ASSERT_EQ(CoreConstants::get_global_constant_count(), 528);
	for (const Expected &e : cases) {
		SCOPED_TRACE(e.name);
		EXPECT_STREQ(CoreConstants::get_global_constant_name(e.index), e.name);
		EXPECT_EQ(u8(CoreConstants::get_global_constant_enum(e.index)), e.enum_name);
		EXPECT_EQ(CoreConstants::get_global_constant_value(e.index), e.value);
		EXPECT_EQ(CoreConstants::get_global_constant_index(e.name), e.index);
	}
}

TEST_F(CoreConstantsTest, EnumerationsAreContiguousRunsInOrder) {
	struct Run {
		const char *enum_name;
		int first;
		int count;
	};
	const Run runs[] = {
		{ "Side", 0, 4 },
		{ "Corner", 4, 4 },
		{ "Orientation", 8, 2 },
		{ "ClockDirection", 10, 2 },
		{ "HorizontalAlignment", 12, 4 },
		{ "VerticalAlignment", 16, 4 },
		{ "InlineAlignment", 20, 13 },
		{ "EulerOrder", 33, 6 },
		{ "Key", 39, 193 },
		{ "KeyModifierMask", 232, 9 },
		{ "KeyLocation", 241, 3 },
		{ "MouseButton", 244, 10 },
		{ "MouseButtonMask", 254, 5 },
		{ "JoyButton", 259, 29 },
		{ "JoyAxis", 288, 9 },
		{ "MIDIMessage", 297, 19 },
		{ "Error", 316, 49 },
		{ "PropertyHint", 365, 45 },
		{ "PropertyUsageFlags", 410, 32 },
		{ "MethodFlags", 442, 9 },
		{ "", 451, 11 },
		{ "Variant.Type", 462, 40 },
		{ "Variant.Operator", 502, 26 },
	};
	int next = 0;
	for (const Run &run : runs) {
		SCOPED_TRACE(run.enum_name);
		ASSERT_EQ(run.first, next);
		for (int i = run.first; i < run.first + run.count; i++) {
			ASSERT_EQ(u8(CoreConstants::get_global_constant_enum(i)), run.enum_name) << i;
		}
		if (run.enum_name[0]) {
			HashMap<StringName, int64_t> values;
			CoreConstants::get_enum_values(run.enum_name, &values);
			EXPECT_EQ(int(values.size()), run.count);
		}
		next += run.count;
	}
	EXPECT_EQ(next, 528);
	// Every name is in the table exactly once, at its own index.
	for (int i = 0; i < 528; i++) {
		ASSERT_EQ(CoreConstants::get_global_constant_index(CoreConstants::get_global_constant_name(i)), i);
	}
}

TEST_F(CoreConstantsTest, TableMatchesTheEngineEnumerations) {
	// The error codes and their text come from the same enumeration.
	for (int code = 0; code < ERR_MAX; code++) {
		EXPECT_EQ(CoreConstants::get_global_constant_value(316 + code), code);
	}
	EXPECT_EQ(CoreConstants::get_global_constant_value(CoreConstants::get_global_constant_index("ERR_CYCLIC_LINK")), int64_t(ERR_CYCLIC_LINK));
	EXPECT_EQ(CoreConstants::get_global_constant_value(CoreConstants::get_global_constant_index("KEY_F35")), 0x40003E);
	EXPECT_EQ(CoreConstants::get_global_constant_value(CoreConstants::get_global_constant_index("KEY_KP_MULTIPLY")), 0x400081);
	EXPECT_EQ(CoreConstants::get_global_constant_value(CoreConstants::get_global_constant_index("KEY_UNKNOWN")), 0x7FFFFF);
}

TEST_F(CoreConstantsTest, EnumQueries) {
	EXPECT_TRUE(CoreConstants::is_global_enum("Variant.Type"));
	EXPECT_FALSE(CoreConstants::is_global_enum("Variant::Type"));
	EXPECT_FALSE(CoreConstants::is_global_enum(StringName()));
	EXPECT_FALSE(CoreConstants::is_global_constant(StringName()));
	EXPECT_TRUE(CoreConstants::is_global_constant("KEY_A"));

	HashMap<StringName, int64_t> values;
	CoreConstants::get_enum_values("InlineAlignment", &values);
	EXPECT_EQ(values.size(), 13u);
	int zeros = 0;
	for (const KeyValue<StringName, int64_t> &kv : values) {
		zeros += kv.value == 0;
	}
	EXPECT_EQ(zeros, 3);

	HashMap<StringName, int64_t> side;
	side["SIDE_TOP"] = 99;
	side["UNRELATED"] = 7;
	CoreConstants::get_enum_values("Side", &side);
	EXPECT_EQ(side["SIDE_TOP"], 1);
	EXPECT_EQ(side["UNRELATED"], 7);
	EXPECT_EQ(side.size(), 5u);
}

TEST_F(CoreConstantsTest, BadQueriesAreReported) {
	ErrorCapture cap;
	EXPECT_EQ(CoreConstants::get_global_constant_index("NOT_A_CONSTANT"), -1);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "get_global_constant_index");
	EXPECT_EQ(cap.last().file, "core/core_constants.cpp");
	EXPECT_EQ(cap.last().error, "Condition \"!_global_constants_map.has(p_name)\" is true. Returning: -1");
	EXPECT_EQ(cap.last().message, "Trying to get index of non-existing constant.");

	CoreConstants::get_enum_values("Side", nullptr);
	EXPECT_EQ(cap.last().error, "Parameter \"p_values\" is null.");
	EXPECT_EQ(cap.last().message, "Trying to get enum values with null map.");

	HashMap<StringName, int64_t> values;
	values["KEEP"] = 1;
	CoreConstants::get_enum_values("NoSuchEnum", &values);
	EXPECT_EQ(cap.last().error, "Condition \"!_global_enums.has(p_enum)\" is true.");
	EXPECT_EQ(cap.last().message, "Trying to get values of non-existing enum.");
	EXPECT_EQ(values.size(), 1u);

	// Indices outside the table are reported instead of read.
	cap.clear();
	EXPECT_EQ(CoreConstants::get_global_constant_name(528), nullptr);
	EXPECT_EQ(CoreConstants::get_global_constant_value(-1), 0);
	EXPECT_EQ(CoreConstants::get_global_constant_enum(100000), StringName());
	ASSERT_EQ(cap.count(), 3u);
	EXPECT_EQ(cap.errors[0].error, "Index p_idx = 528 is out of bounds (_global_constants.size() = 528).");
}

TEST(CoreConstantsEmpty, EmptyTableAnswersAsEmpty) {
	if (!StringName::is_configured()) {
		StringName::setup();
	}
	CoreConstants::register_global_constants();
	CoreConstants::unregister_global_constants();
	EXPECT_EQ(CoreConstants::get_global_constant_count(), 0);
	EXPECT_FALSE(CoreConstants::is_global_constant("SIDE_LEFT"));
	EXPECT_FALSE(CoreConstants::is_global_enum("Side"));
	ErrorCapture cap;
	EXPECT_EQ(CoreConstants::get_global_constant_index("SIDE_LEFT"), -1);
	HashMap<StringName, int64_t> values;
	CoreConstants::get_enum_values("Side", &values);
	EXPECT_EQ(cap.count(), 2u);
	EXPECT_TRUE(values.is_empty());
}

TEST(CoreConstantsNames, QualifiedNamesBecomeDotted) {
	EXPECT_EQ(u8(CoreConstants::get_enum_name_from_qualified("Side")), "Side");
	EXPECT_EQ(u8(CoreConstants::get_enum_name_from_qualified("Variant::Type")), "Variant.Type");
	EXPECT_EQ(u8(CoreConstants::get_enum_name_from_qualified("ns::Variant::Operator")), "Variant.Operator");
	EXPECT_EQ(u8(CoreConstants::get_enum_name_from_qualified("::Side")), "Side");
}

TEST(ErrorTexts, EveryCodeHasItsText) {
	for (int code = 0; code < ERR_MAX; code++) {
		ASSERT_NE(error_texts[code], nullptr) << code;
		EXPECT_GT(strlen(error_texts[code]), 0u) << code;
		EXPECT_STREQ(get_error_text(code), error_texts[code]);
	}
	EXPECT_EQ(ERR_MAX, 49);
	EXPECT_STREQ(get_error_text(OK), "OK");
	EXPECT_STREQ(get_error_text(ERR_CYCLIC_LINK), "Cyclic link detected");
	EXPECT_STREQ(get_error_text(ERR_FILE_NO_PERMISSION), "File: Permission denied");
	EXPECT_STREQ(get_error_text(ERR_PRINTER_ON_FIRE), "Printer on fire");
	for (int64_t bad : { int64_t(49), int64_t(-1), int64_t(1000), INT64_MIN, INT64_MAX }) {
		EXPECT_STREQ(get_error_text(bad), "(invalid error code)") << bad;
	}
}

} // namespace
