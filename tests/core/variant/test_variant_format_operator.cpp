#include "variant_test_env.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

namespace {

Variant checked(const Variant &p_left, const Variant &p_right, bool &r_valid) {
	Variant ret;
	Variant::evaluate(Variant::OP_MODULE, p_left, p_right, ret, r_valid);
	return ret;
}

TEST(VariantFormatOperator, CheckedForm) {
	struct Case {
		Variant left;
		Variant right;
		bool valid;
		const char *text;
	};
	const Case cases[] = {
		{ "%s-%d", Array({ "a", 2 }), true, "a-2" },
		{ "%s", Array({ "a", "b" }), false, "not all arguments converted during string formatting" },
		{ "%s", Array({ Array({ 1, 2 }) }), true, "[1, 2]" },
		{ "%s", Array({ 7 }), true, "7" },
		{ "", 5, false, "not all arguments converted during string formatting" },
		{ "", Array(), true, "" },
		{ StringName("n=%d"), 4, true, "n=4" },
		{ StringName(), Array(), true, "" },
		{ "%d", "x", false, "a number is required" },
		{ "%.1f", 2.25, true, "2.2" },
	};
	for (const Case &c : cases) {
		bool valid = !c.valid;
		const Variant r = checked(c.left, c.right, valid);
		EXPECT_EQ(r.get_type(), Variant::STRING);
		EXPECT_EQ(valid, c.valid) << String(c.left).utf8().get_data();
		EXPECT_EQ(String(r), String(c.text)) << String(c.left).utf8().get_data();
	}
}

TEST(VariantFormatOperator, ValidatedFormReportsAndKeepsTheFormat) {
	const Variant fmt = "%s";
	const Variant two = Array({ 1, 2 });
	Variant out = "";
	ErrorCapture cap;
	Variant::get_validated_operator_evaluator(Variant::OP_MODULE, Variant::STRING, Variant::ARRAY)(&fmt, &two, &out);
	EXPECT_EQ(String(out), String("%s"));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, std::string("validated_evaluate"));
	EXPECT_EQ(cap.last().file, std::string("core/variant/variant_op.h"));
	EXPECT_EQ(cap.last().error, std::string("Method/function failed."));
	EXPECT_EQ(cap.last().message, std::string("String formatting error: not all arguments converted during string formatting."));
}

TEST(VariantFormatOperator, PointerFormIsSilent) {
	const StringName fmt("%d %d");
	const int64_t one = 1;
	String out;
	ErrorCapture cap;
	Variant::get_ptr_operator_evaluator(Variant::OP_MODULE, Variant::STRING_NAME, Variant::INT)(&fmt, &one, &out);
	EXPECT_EQ(out, String("not enough arguments for format string"));
	EXPECT_EQ(cap.count(), 0u);
	const String ok_fmt("<%s>");
	const Vector2 v(1, 2);
	Variant::get_ptr_operator_evaluator(Variant::OP_MODULE, Variant::STRING, Variant::VECTOR2)(&ok_fmt, &v, &out);
	EXPECT_EQ(out, String("<(1.0, 2.0)>"));
}

TEST(VariantFormatOperator, FreedObjectIsANullObject) {
	TestObject *obj = memnew(TestObject);
	const Variant held = obj;
	memdelete(obj);
	bool valid = false;
	const Variant r = checked("%s", held, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(String(r), String("<Object#null>"));
}

} // namespace
