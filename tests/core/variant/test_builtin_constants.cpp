// Named constants and enumerations of the built-in types.

#include "variant_test_env.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

static std::vector<std::string> names_of(const List<StringName> &p_list) {
	std::vector<std::string> out;
	for (const StringName &n : p_list) {
		out.push_back(String(n).utf8().get_data());
	}
	return out;
}

TEST(BuiltinConstants, CountsPerType) {
	const std::pair<Variant::Type, int> counts[] = {
		{ Variant::COLOR, 146 }, { Variant::VECTOR3, 15 }, { Variant::VECTOR3I, 10 }, { Variant::VECTOR4, 3 }, { Variant::VECTOR4I, 4 },
		{ Variant::VECTOR2, 7 }, { Variant::VECTOR2I, 8 }, { Variant::TRANSFORM2D, 3 }, { Variant::TRANSFORM3D, 4 }, { Variant::BASIS, 4 },
		{ Variant::PLANE, 3 }, { Variant::QUATERNION, 1 }, { Variant::PROJECTION, 2 }, { Variant::STRING, 0 }, { Variant::AABB, 0 },
	};
	for (const auto &c : counts) {
		EXPECT_EQ(Variant::get_constants_count_for_type(c.first), c.second) << Variant::get_type_name(c.first).utf8().get_data();
	}
	ErrorCapture errors;
	EXPECT_EQ(Variant::get_constants_count_for_type(Variant::VARIANT_MAX), -1);
	EXPECT_EQ(errors.count(), 1u);
}

TEST(BuiltinConstants, ValuesAndOrder) {
	List<StringName> v2;
	Variant::get_constants_for_type(Variant::VECTOR2, &v2);
	EXPECT_EQ(names_of(v2), std::vector<std::string>({ "ZERO", "ONE", "INF", "LEFT", "RIGHT", "UP", "DOWN" }));
	EXPECT_EQ(Variant::get_constant_value(Variant::VECTOR2, "UP"), Variant(Vector2(0, -1)));
	EXPECT_EQ(Variant::get_constant_value(Variant::VECTOR3, "UP"), Variant(Vector3(0, 1, 0)));
	EXPECT_EQ(Variant::get_constant_value(Variant::VECTOR3, "MODEL_FRONT"), Variant(Vector3(0, 0, 1)));
	EXPECT_TRUE(std::isinf(Vector3(Variant::get_constant_value(Variant::VECTOR3, "INF")).x));
	EXPECT_EQ(Variant::get_constant_value(Variant::VECTOR3I, "MIN"), Variant(Vector3i(INT32_MIN, INT32_MIN, INT32_MIN)));
	EXPECT_EQ(Variant::get_constant_value(Variant::TRANSFORM2D, "FLIP_Y"), Variant(Transform2D(1, 0, 0, -1, 0, 0)));
	EXPECT_EQ(Variant::get_constant_value(Variant::BASIS, "FLIP_Z"), Variant(Basis(1, 0, 0, 0, 1, 0, 0, 0, -1)));
	EXPECT_EQ(Variant::get_constant_value(Variant::QUATERNION, "IDENTITY"), Variant(Quaternion()));
	EXPECT_EQ(Variant::get_constant_value(Variant::COLOR, "WHITE"), Variant(Color(1, 1, 1, 1)));
	List<StringName> colors;
	Variant::get_constants_for_type(Variant::COLOR, &colors);
	EXPECT_EQ(names_of(colors).front(), "ALICE_BLUE");
	EXPECT_EQ(names_of(colors).back(), "YELLOW_GREEN");

	bool valid = true;
	EXPECT_FALSE(Variant::has_constant(Variant::VECTOR3, "AXIS_X"));
	EXPECT_EQ(Variant::get_constant_value(Variant::VECTOR3, "AXIS_X", &valid), Variant(-1));
	EXPECT_FALSE(valid);
	ErrorCapture errors;
	EXPECT_EQ(Variant::get_constant_value(Variant::VARIANT_MAX, "ZERO", &valid), Variant(0));
	EXPECT_FALSE(valid);
	EXPECT_EQ(errors.count(), 1u);
}

TEST(BuiltinConstants, Enumerations) {
	bool valid = false;
	EXPECT_EQ(Variant::get_enum_value(Variant::VECTOR3, "Axis", "AXIS_X", &valid), 0);
	EXPECT_TRUE(valid);
	EXPECT_EQ(Variant::get_enum_value(Variant::VECTOR3, "Axis", "AXIS_W", &valid), -1);
	EXPECT_FALSE(valid);
	EXPECT_EQ(Variant::get_enum_for_enumeration(Variant::PROJECTION, "PLANE_TOP"), StringName("Planes"));
	EXPECT_EQ(Variant::get_enum_for_enumeration(Variant::PROJECTION, "AXIS_X"), StringName());

	List<StringName> axes;
	Variant::get_enumerations_for_enum(Variant::VECTOR4, "Axis", &axes);
	EXPECT_EQ(names_of(axes), std::vector<std::string>({ "AXIS_X", "AXIS_Y", "AXIS_Z", "AXIS_W" }));
	List<StringName> none;
	Variant::get_enumerations_for_enum(Variant::VECTOR4, "Nope", &none);
	Variant::get_enums_for_type(Variant::COLOR, &none);
	EXPECT_TRUE(none.is_empty());
	List<StringName> enums;
	Variant::get_enums_for_type(Variant::PROJECTION, &enums);
	EXPECT_EQ(names_of(enums), std::vector<std::string>({ "Planes" }));
	EXPECT_TRUE(Variant::has_enum(Variant::VECTOR2I, "Axis"));

	ErrorCapture errors;
	EXPECT_EQ(Variant::get_enum_value(Variant::VARIANT_MAX, "Axis", "AXIS_X", &valid), -1);
	EXPECT_EQ(errors.count(), 1u);
}
