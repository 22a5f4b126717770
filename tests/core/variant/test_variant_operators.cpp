#include "variant_test_env.h"

#include "core/variant/variant_internal.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

class VariantOperators : public testing::Test {
protected:
	static Variant eval(Variant::Operator p_op, const Variant &p_a, const Variant &p_b, bool &r_valid) {
		Variant ret;
		Variant::evaluate(p_op, p_a, p_b, ret, r_valid);
		return ret;
	}
};

TEST_F(VariantOperators, TableHoldsExactly771Entries) {
	int total = 0;
	int per_op[Variant::OP_MAX] = {};
	for (int op = 0; op < Variant::OP_MAX; op++) {
		for (int a = 0; a < Variant::VARIANT_MAX; a++) {
			for (int b = 0; b < Variant::VARIANT_MAX; b++) {
				const Variant::Type ret = Variant::get_operator_return_type(Variant::Operator(op), Variant::Type(a), Variant::Type(b));
				const bool has_validated = Variant::get_validated_operator_evaluator(Variant::Operator(op), Variant::Type(a), Variant::Type(b)) != nullptr;
				const bool has_ptr = Variant::get_ptr_operator_evaluator(Variant::Operator(op), Variant::Type(a), Variant::Type(b)) != nullptr;
				// An entry has all its parts or none.
				EXPECT_EQ(ret != Variant::NIL, has_validated) << op << " " << a << " " << b;
				EXPECT_EQ(ret != Variant::NIL, has_ptr) << op << " " << a << " " << b;
				if (ret != Variant::NIL) {
					total++;
					per_op[op]++;
				}
			}
		}
	}
	EXPECT_EQ(total, 771);
	const int expected[Variant::OP_MAX] = { 119, 119, 15, 14, 15, 14, 27, 12, 74, 33, 11, 11, 85, 4, 1, 1, 1, 1, 1, 1, 24, 25, 24, 39, 100 };
	for (int op = 0; op < Variant::OP_MAX; op++) {
		EXPECT_EQ(per_op[op], expected[op]) << Variant::get_operator_name(Variant::Operator(op)).utf8().get_data();
	}
}

TEST_F(VariantOperators, ArithmeticTable) {
	struct Case {
		Variant::Operator op;
		Variant a;
		Variant b;
		bool valid;
		Variant result;
	};
	const Case cases[] = {
		{ Variant::OP_ADD, 1, 0.5, true, 1.5 },
		{ Variant::OP_ADD, 1, "x", false, Variant() },
		{ Variant::OP_ADD, INT64_MAX, 1, true, INT64_MIN }, // Wraps, no UB.
		{ Variant::OP_SUBTRACT, 5, 7, true, -2 },
		{ Variant::OP_MULTIPLY, 3, Vector2(1, 2), true, Vector2(3, 6) },
		{ Variant::OP_MULTIPLY, Vector2i(1, 2), 2.5, true, Vector2(2.5, 5) },
		{ Variant::OP_MULTIPLY, Vector2i(1, 2), 3, true, Vector2i(3, 6) },
		{ Variant::OP_DIVIDE, 7, 2, true, 3 },
		{ Variant::OP_DIVIDE, -7, 2, true, -3 },
		{ Variant::OP_DIVIDE, 7.0, 0, true, INFINITY },
		{ Variant::OP_DIVIDE, 7, 0, false, "Division by zero error" },
		{ Variant::OP_DIVIDE, Vector2i(1, 2), 0.0, false, "Division by zero error" },
		{ Variant::OP_DIVIDE, Vector2i(4, 2), Vector2i(2, 0), false, "Division by zero error" },
		{ Variant::OP_DIVIDE, INT64_MIN, -1, true, INT64_MIN },
		{ Variant::OP_MODULE, -7, 2, true, -1 },
		{ Variant::OP_MODULE, 7, 0, false, "Modulo by zero error" },
		{ Variant::OP_MODULE, INT64_MIN, -1, true, 0 },
		{ Variant::OP_MODULE, Vector3i(7, 8, 9), 4, true, Vector3i(3, 0, 1) },
		{ Variant::OP_MODULE, 7.0, 2.0, false, Variant() },
		{ Variant::OP_POWER, 2, 10, true, 1024 },
		{ Variant::OP_POWER, 2, 0.5, true, std::sqrt(2.0) },
		{ Variant::OP_POWER, 10, 30, true, INT64_MAX }, // Saturates, defined.
		{ Variant::OP_SHIFT_LEFT, 1, 65, true, 2 },
		{ Variant::OP_SHIFT_LEFT, 1, -1, true, INT64_MIN }, // Low six bits: 63.
		{ Variant::OP_SHIFT_LEFT, -1, 4, true, -16 },
		{ Variant::OP_SHIFT_RIGHT, -1, 65, true, -1 },
		{ Variant::OP_SHIFT_RIGHT, INT64_MIN, 63, true, -1 },
		{ Variant::OP_POWER, 2, -1, true, 0 }, // 0.5 truncated.
		{ Variant::OP_POWER, -2, 3, true, -8 },
		{ Variant::OP_POWER, 2.0, 3, true, 8.0 },
		{ Variant::OP_DIVIDE, Vector2i(5, 3), 2.0, true, Vector2(2.5, 1.5) },
		{ Variant::OP_DIVIDE, Vector3i(5, 3, 1), 2, true, Vector3i(2, 1, 0) },
		{ Variant::OP_DIVIDE, Vector3i(5, 3, 1), 0, false, "Division by zero error" },
		{ Variant::OP_MODULE, Vector2i(5, 3), Vector2i(0, 1), false, "Modulo by zero error" },
		{ Variant::OP_MODULE, Vector4i(-5, 5, 7, 8), Vector4i(3, -3, 4, 8), true, Vector4i(-2, 2, 3, 0) },
		{ Variant::OP_DIVIDE, 1.0, 0.0, true, INFINITY },
		{ Variant::OP_DIVIDE, Vector2(1, 1), 0, true, Vector2(INFINITY, INFINITY) },
		{ Variant::OP_DIVIDE, Color(1, 1, 1, 1), 2, true, Color(0.5, 0.5, 0.5, 0.5) },
		{ Variant::OP_MULTIPLY, 2, Quaternion(1, 2, 3, 4), true, Quaternion(2, 4, 6, 8) },
		{ Variant::OP_SUBTRACT, Vector4i(1, 2, 3, 4), Vector4i(1, 1, 1, 1), true, Vector4i(0, 1, 2, 3) },
		{ Variant::OP_ADD, PackedInt32Array({ 1 }), PackedInt32Array({ 2 }), true, PackedInt32Array({ 1, 2 }) },
		{ Variant::OP_ADD, Array({ 1 }), Array({ "a" }), true, Array({ 1, "a" }) },
		{ Variant::OP_NEGATE, Plane(0, 1, 0, 2), Variant(), true, Plane(0, -1, 0, -2) },
		{ Variant::OP_NEGATE, Vector2i(INT32_MIN, 1), Variant(), true, Vector2i(INT32_MIN, -1) },
		{ Variant::OP_SHIFT_RIGHT, -8, 1, true, -4 },
		{ Variant::OP_BIT_AND, 6, 3, true, 2 },
		{ Variant::OP_BIT_OR, 6, 3, true, 7 },
		{ Variant::OP_BIT_XOR, 6, 3, true, 5 },
		{ Variant::OP_BIT_NEGATE, 0, Variant(), true, -1 },
		{ Variant::OP_NEGATE, 5, Variant(), true, -5 },
		{ Variant::OP_NEGATE, INT64_MIN, Variant(), true, INT64_MIN },
		{ Variant::OP_NEGATE, 5, 1, false, Variant() }, // Unary with a non-NIL right.
		{ Variant::OP_POSITIVE, Vector3(1, 2, 3), Variant(), true, Vector3(1, 2, 3) },
		{ Variant::OP_ADD, StringName("a"), StringName("b"), true, "ab" },
		{ Variant::OP_ADD, "a", StringName("b"), true, "ab" },
	};
	for (const Case &c : cases) {
		bool valid = !c.valid;
		const Variant r = eval(c.op, c.a, c.b, valid);
		EXPECT_EQ(valid, c.valid) << Variant::get_operator_name(c.op).utf8().get_data() << " " << String(c.a).utf8().get_data() << " " << String(c.b).utf8().get_data();
		EXPECT_EQ(r.get_type(), c.result.get_type()) << Variant::get_operator_name(c.op).utf8().get_data();
		EXPECT_TRUE(r == c.result) << String(r).utf8().get_data() << " != " << String(c.result).utf8().get_data();
	}
}

TEST_F(VariantOperators, ComparisonTable) {
	struct Case {
		Variant::Operator op;
		Variant a;
		Variant b;
		bool valid;
		bool result;
	};
	const Case cases[] = {
		{ Variant::OP_EQUAL, 1, "1", false, false },
		{ Variant::OP_EQUAL, 1, 1.0, true, true },
		{ Variant::OP_EQUAL, Variant(), 5, true, false },
		{ Variant::OP_NOT_EQUAL, Variant(), 5, true, true },
		{ Variant::OP_EQUAL, Variant(), Variant(), true, true },
		{ Variant::OP_EQUAL, "ab", StringName("ab"), true, true },
		{ Variant::OP_EQUAL, NAN, NAN, true, false },
		{ Variant::OP_EQUAL, Vector2(1, 2), Vector2i(1, 2), false, false },
		{ Variant::OP_LESS, false, true, true, true },
		{ Variant::OP_LESS_EQUAL, false, true, false, false },
		{ Variant::OP_LESS, 1, 1.5, true, true },
		{ Variant::OP_GREATER_EQUAL, 2.0, 2, true, true },
		{ Variant::OP_LESS, "a", "b", true, true },
		{ Variant::OP_LESS, Vector2(1, 5), Vector2(2, 0), true, true },
		{ Variant::OP_LESS, Array({ 1, 2 }), Array({ 1, 2, 0 }), true, true },
		{ Variant::OP_LESS, "B", "a", true, true }, // Code points, not letters.
		{ Variant::OP_LESS, "ab", "abc", true, true },
		{ Variant::OP_GREATER, true, false, true, true },
		{ Variant::OP_LESS_EQUAL, Vector3i(1, 2, 3), Vector3i(1, 2, 3), true, true },
		{ Variant::OP_LESS, Vector3(1, 2, 3), Vector3(1, 2, 3), true, false },
		{ Variant::OP_GREATER_EQUAL, Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 5), true, false },
		{ Variant::OP_LESS, Vector2i(1, 5), Vector2i(1, 6), true, true },
		{ Variant::OP_LESS, ::RID::from_uint64(2), ::RID::from_uint64(10), true, true },
		{ Variant::OP_GREATER, Array({ 2 }), Array({ 1, 5 }), true, true },
		{ Variant::OP_LESS_EQUAL, 2, 2.0, true, true },
		{ Variant::OP_LESS, NAN, 1.0, true, false },
		{ Variant::OP_GREATER, NAN, 1.0, true, false },
		{ Variant::OP_LESS, Color(), Color(), false, false },
		{ Variant::OP_EQUAL, Color(1, 0, 0), Color(1, 0, 0), true, true },
		{ Variant::OP_EQUAL, Vector2(NAN, 0), Vector2(NAN, 0), true, false },
		{ Variant::OP_NOT_EQUAL, Vector2(NAN, 0), Vector2(NAN, 0), true, true },
		{ Variant::OP_EQUAL, PackedInt32Array({ 1 }), PackedInt32Array({ 1 }), true, true },
		{ Variant::OP_EQUAL, Array({ 1 }), PackedInt32Array({ 1 }), false, false },
		{ Variant::OP_EQUAL, Dictionary({ { 1, 2 } }), Dictionary({ { 1, 2 } }), true, true },
		{ Variant::OP_NOT_EQUAL, StringName("x"), "x", true, false },
		{ Variant::OP_EQUAL, Variant(), Variant(static_cast<Object *>(nullptr)), true, true },
		{ Variant::OP_XOR, true, true, true, false },
		{ Variant::OP_AND, Variant(), true, true, false },
		{ Variant::OP_OR, Variant(static_cast<Object *>(nullptr)), 0.0, true, false },
		{ Variant::OP_OR, Variant(), Variant(), true, false },
		{ Variant::OP_AND, Variant(), Variant(), false, false },
		{ Variant::OP_XOR, Variant(), Variant(), false, false },
		{ Variant::OP_AND, true, 2, true, true },
		{ Variant::OP_OR, 0, NAN, true, true },
		{ Variant::OP_XOR, 1, 0.0, true, true },
		{ Variant::OP_NOT, Color(0, 0, 0, 1), Variant(), true, true },
		{ Variant::OP_NOT, Color(0, 0, 0, 0), Variant(), true, false },
		{ Variant::OP_NOT, Variant(), Variant(), true, true },
		{ Variant::OP_IN, 3, Array({ 1, 3 }), true, true },
		{ Variant::OP_IN, "b", Dictionary({ { "b", 1 } }), true, true },
		{ Variant::OP_IN, "ell", "hello", true, true },
		{ Variant::OP_IN, StringName("x"), StringName("yxz"), true, true },
		{ Variant::OP_IN, 2.9, PackedInt32Array({ 2 }), true, true },
		{ Variant::OP_IN, 2, PackedFloat32Array({ 2.0f }), true, true },
		{ Variant::OP_IN, 300, PackedByteArray({ 44 }), true, true },
		{ Variant::OP_IN, Vector2(1, 1), PackedVector2Array({ Vector2(1, 1) }), true, true },
		{ Variant::OP_IN, 1, 5, false, false },
	};
	for (const Case &c : cases) {
		bool valid = !c.valid;
		const Variant r = eval(c.op, c.a, c.b, valid);
		EXPECT_EQ(valid, c.valid) << Variant::get_operator_name(c.op).utf8().get_data() << " " << String(c.a).utf8().get_data() << " " << String(c.b).utf8().get_data();
		if (c.valid) {
			EXPECT_EQ(r.get_type(), Variant::BOOL);
			EXPECT_EQ(bool(r), c.result) << Variant::get_operator_name(c.op).utf8().get_data() << " " << String(c.a).utf8().get_data() << " " << String(c.b).utf8().get_data();
		} else {
			EXPECT_EQ(r.get_type(), Variant::NIL);
		}
	}
}

TEST_F(VariantOperators, FreedObjectsCompareAsNull) {
	TestObject *a = memnew(TestObject);
	TestObject *b = memnew(TestObject);
	const Variant va(a);
	const Variant vb(b);
	bool valid = false;
	EXPECT_FALSE(bool(eval(Variant::OP_EQUAL, va, Variant(), valid)));
	EXPECT_FALSE(bool(eval(Variant::OP_EQUAL, va, vb, valid)));
	memdelete(a);
	memdelete(b);
	EXPECT_TRUE(bool(eval(Variant::OP_EQUAL, va, Variant(), valid)));
	EXPECT_TRUE(bool(eval(Variant::OP_EQUAL, Variant(), va, valid)));
	EXPECT_TRUE(bool(eval(Variant::OP_EQUAL, va, vb, valid)));
	EXPECT_TRUE(valid);
}

TEST_F(VariantOperators, ObjectPropertyIn) {
	TestObject *obj = memnew(TestObject);
	obj->property_name = StringName("speed");
	const Variant v(obj);
	bool valid = false;
	EXPECT_TRUE(bool(eval(Variant::OP_IN, "speed", v, valid)));
	EXPECT_TRUE(valid);
	EXPECT_FALSE(bool(eval(Variant::OP_IN, "mass", v, valid)));
	memdelete(obj);
	const Variant r = eval(Variant::OP_IN, "speed", v, valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(String(r), String("Invalid base object for 'in'"));

	ErrorCapture cap;
	Variant::ValidatedOperatorEvaluator ev = Variant::get_validated_operator_evaluator(Variant::OP_IN, Variant::STRING, Variant::OBJECT);
	const Variant key("speed");
	Variant result = false;
	ev(&key, &v, &result);
	EXPECT_FALSE(bool(result));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().error, "Invalid base object for 'in'.");
}

// Integer division and modulo never trap, in any of the three forms.
TEST_F(VariantOperators, ZeroDivisorInValidatedAndPointerForms) {
	ErrorCapture cap;
	const Variant::Operator ops[2] = { Variant::OP_DIVIDE, Variant::OP_MODULE };
	const char *texts[2] = { "Division by zero error", "Modulo by zero error" };
	for (int i = 0; i < 2; i++) {
		cap.clear();
		Variant::ValidatedOperatorEvaluator validated = Variant::get_validated_operator_evaluator(ops[i], Variant::INT, Variant::INT);
		const Variant a = 7;
		const Variant zero = 0;
		Variant r = 1;
		validated(&a, &zero, &r);
		EXPECT_EQ(int64_t(r), 0);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().error, texts[i]);

		Variant::PTROperatorEvaluator ptr = Variant::get_ptr_operator_evaluator(ops[i], Variant::INT, Variant::INT);
		const int64_t pa = INT64_MIN;
		const int64_t pb = 0;
		const int64_t minus_one = -1;
		int64_t pr = 1;
		ptr(&pa, &pb, &pr);
		EXPECT_EQ(pr, 0);
		EXPECT_EQ(cap.count(), 2u);
		ptr(&pa, &minus_one, &pr);
		EXPECT_EQ(pr, i == 0 ? INT64_MIN : 0);
		EXPECT_EQ(cap.count(), 2u);
	}
	// Integer vectors, both divisor kinds.
	Variant::PTROperatorEvaluator vdiv = Variant::get_ptr_operator_evaluator(Variant::OP_DIVIDE, Variant::VECTOR2I, Variant::VECTOR2I);
	const Vector2i va(INT32_MIN, 5);
	const Vector2i vb(-1, 0);
	Vector2i vr;
	vdiv(&va, &vb, &vr);
	EXPECT_EQ(vr, Vector2i());
	const Vector2i vc(-1, -1);
	vdiv(&va, &vc, &vr);
	EXPECT_EQ(vr, Vector2i(INT32_MIN, -5));
	Variant::PTROperatorEvaluator vmod = Variant::get_ptr_operator_evaluator(Variant::OP_MODULE, Variant::VECTOR4I, Variant::INT);
	const Vector4i v4(1, 2, 3, 4);
	const int64_t huge = int64_t(1) << 40; // Not truncated to a zero 32-bit divisor.
	Vector4i r4;
	vmod(&v4, &huge, &r4);
	EXPECT_EQ(r4, v4);
}

TEST_F(VariantOperators, ValidatedAndPointerFormsAgreeWithFullForm) {
	const Variant a = 6;
	const Variant b = 4;
	Variant full;
	bool valid;
	Variant::evaluate(Variant::OP_MULTIPLY, a, b, full, valid);
	Variant validated = 0;
	Variant::get_validated_operator_evaluator(Variant::OP_MULTIPLY, Variant::INT, Variant::INT)(&a, &b, &validated);
	int64_t pa = 6, pb = 4, pr = 0;
	Variant::get_ptr_operator_evaluator(Variant::OP_MULTIPLY, Variant::INT, Variant::INT)(&pa, &pb, &pr);
	EXPECT_EQ(int64_t(full), 24);
	EXPECT_EQ(int64_t(validated), 24);
	EXPECT_EQ(pr, 24);
}

TEST_F(VariantOperators, ValidatedPackedResultDoesNotWriteThroughSharedHolder) {
	const Variant a = PackedInt32Array({ 1 });
	const Variant b = PackedInt32Array({ 2 });
	Variant result = PackedInt32Array({ 9 });
	const Variant other = result; // Shares the holder.
	Variant::get_validated_operator_evaluator(Variant::OP_ADD, Variant::PACKED_INT32_ARRAY, Variant::PACKED_INT32_ARRAY)(&a, &b, &result);
	EXPECT_EQ(PackedInt32Array(result).size(), 2);
	EXPECT_EQ(PackedInt32Array(other).size(), 1);
}

TEST_F(VariantOperators, IndexErrors) {
	ErrorCapture cap;
	EXPECT_EQ(Variant::get_operator_name(Variant::OP_MAX), String());
	EXPECT_EQ(cap.last().function, "get_operator_name");
	EXPECT_EQ(cap.last().error, "Index p_op = 25 is out of bounds (OP_MAX = 25).");
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_ADD, Variant::VARIANT_MAX, Variant::INT), Variant::NIL);
	EXPECT_EQ(cap.last().error, "Index p_type_a = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	Variant ret = 5;
	bool valid = true;
	Variant::evaluate(Variant::OP_MAX, 1, 1, ret, valid);
	EXPECT_EQ(cap.last().function, "evaluate");
	EXPECT_EQ(cap.last().error, "Index p_op = 25 is out of bounds (Variant::OP_MAX = 25).");
	EXPECT_EQ(int64_t(ret), 5);
	EXPECT_TRUE(valid);
	EXPECT_EQ(Variant::get_operator_name(Variant::OP_IN), String("in"));
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_IN, Variant::INT, Variant::ARRAY), Variant::BOOL);
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_MODULE, Variant::FLOAT, Variant::FLOAT), Variant::NIL);
}

TEST_F(VariantOperators, InHelper) {
	bool valid = false;
	EXPECT_TRUE(Variant(Array({ 3 })).in(3, &valid));
	EXPECT_TRUE(valid);
	EXPECT_FALSE(Variant(7).in(3, &valid));
	EXPECT_FALSE(valid);
}

TEST_F(VariantOperators, StringFormatting) {
	bool valid = false;
	Variant r = eval(Variant::OP_MODULE, "%d-%s", Array({ 5, "x" }), valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(String(r), String("5-x"));
	r = eval(Variant::OP_MODULE, StringName("v=%s"), Vector2(1, 2), valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(String(r), String("v=(1.0, 2.0)"));
	r = eval(Variant::OP_MODULE, "%d %d", 1, valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(r.get_type(), Variant::STRING);

	ErrorCapture cap;
	const Variant fmt("%d %d");
	const Variant one = 1;
	Variant out = "";
	Variant::get_validated_operator_evaluator(Variant::OP_MODULE, Variant::STRING, Variant::INT)(&fmt, &one, &out);
	EXPECT_EQ(String(out), String("%d %d"));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().message.rfind("String formatting error: ", 0), 0u);
}

TEST_F(VariantOperators, Transforms) {
	bool valid = false;
	const Transform2D t(0.0, Vector2(10, 0));
	EXPECT_EQ(Vector2(eval(Variant::OP_MULTIPLY, t, Vector2(1, 1), valid)), Vector2(11, 1));
	EXPECT_EQ(Vector2(eval(Variant::OP_MULTIPLY, Vector2(11, 1), t, valid)), Vector2(1, 1));
	const PackedVector2Array points = PackedVector2Array({ Vector2(1, 1) });
	const PackedVector2Array moved = eval(Variant::OP_MULTIPLY, t, points, valid);
	EXPECT_EQ(moved[0], Vector2(11, 1));
	EXPECT_EQ(points[0], Vector2(1, 1));
}

} // namespace
