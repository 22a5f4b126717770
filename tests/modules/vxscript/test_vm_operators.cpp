// Operators and their self-patching cache, assignments, casts and the
// type-adjust family.

#include "vm_code_builder.h"
#include "vm_test_support.h"

#include "core/variant/array.h"
#include "core/variant/variant_internal.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

using F = VXScriptFunction;

namespace {

// fn(a, b): return a <op> b, through one generic operator instruction.
struct BinaryOp {
	F f;
	int at = 0;
	explicit BinaryOp(Variant::Operator p_op, int32_t p_dst = VMCode::s(5)) {
		VMCode w(f);
		f.argument_count = 2;
		at = w.oper(p_op, VMCode::s(3), VMCode::s(4), p_dst);
		w.op(F::OPCODE_RETURN, { p_dst });
		w.finish(6);
	}
	int32_t signature() const { return f.code[at + 5]; }
};

} // namespace

TEST(VXScriptVMOperators, InlineIntegerAndFloatKindsMatchTheEvaluator) {
	struct Case {
		Variant::Operator op;
		Variant a, b, expected;
	};
	const Case cases[] = {
		{ Variant::OP_ADD, int64_t(INT64_MAX), int64_t(1), int64_t(INT64_MIN) }, // Wraps.
		{ Variant::OP_SUBTRACT, int64_t(3), int64_t(10), int64_t(-7) },
		{ Variant::OP_MULTIPLY, int64_t(-4), int64_t(6), int64_t(-24) },
		{ Variant::OP_DIVIDE, int64_t(-7), int64_t(2), int64_t(-3) },
		{ Variant::OP_MODULE, int64_t(-7), int64_t(3), int64_t(-1) },
		{ Variant::OP_DIVIDE, int64_t(INT64_MIN), int64_t(-1), int64_t(INT64_MIN) },
		{ Variant::OP_MODULE, int64_t(INT64_MIN), int64_t(-1), int64_t(0) },
		{ Variant::OP_LESS, int64_t(1), int64_t(2), true },
		{ Variant::OP_GREATER_EQUAL, int64_t(1), int64_t(2), false },
		{ Variant::OP_NOT_EQUAL, int64_t(5), int64_t(5), false },
		{ Variant::OP_ADD, 1.5, 2.25, 3.75 },
		{ Variant::OP_DIVIDE, 1.0, 4.0, 0.25 },
		{ Variant::OP_LESS_EQUAL, 2.0, 2.0, true },
		{ Variant::OP_ADD, String("ab"), String("cd"), String("abcd") }, // Evaluator kind.
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(Variant::get_operator_name(c.op).utf8().get_data());
		BinaryOp op(c.op);
		// First run learns the cache, second run takes it.
		for (int run = 0; run < 2; run++) {
			const Variant result = vm_call(op.f, { c.a, c.b });
			EXPECT_EQ(result.get_type(), c.expected.get_type());
			EXPECT_TRUE(result == c.expected) << String(result).utf8().get_data();
		}
		EXPECT_EQ(op.signature(), (int32_t(c.a.get_type()) << 8) | int32_t(c.b.get_type()));
	}
}

// Typed code names its evaluator; the common integer ones run inline and
// must write exactly what the evaluator writes into the pre-typed slot.
TEST(VXScriptVMOperators, ValidatedIntegerOperatorsMatchTheirEvaluators) {
	const Variant::Operator ops[] = { Variant::OP_ADD, Variant::OP_SUBTRACT, Variant::OP_MULTIPLY, Variant::OP_LESS, Variant::OP_LESS_EQUAL,
		Variant::OP_GREATER, Variant::OP_GREATER_EQUAL, Variant::OP_EQUAL, Variant::OP_NOT_EQUAL, Variant::OP_DIVIDE, Variant::OP_MODULE, Variant::OP_BIT_XOR };
	const int64_t values[][2] = { { INT64_MAX, 1 }, { INT64_MIN, -1 }, { -7, 3 }, { 5, 5 }, { 0, INT64_MIN }, { 12, 0 } };
	for (Variant::Operator op : ops) {
		SCOPED_TRACE(Variant::get_operator_name(op).utf8().get_data());
		const Variant::ValidatedOperatorEvaluator evaluator = Variant::get_validated_operator_evaluator(op, Variant::INT, Variant::INT);
		ASSERT_NE(evaluator, nullptr);
		const Variant::Type result_type = Variant::get_operator_return_type(op, Variant::INT, Variant::INT);
		F f;
		VMCode w(f);
		f.argument_count = 2;
		f.operator_funcs.push_back(evaluator);
		f.temporary_slots.push_back(Pair<int, Variant::Type>(5, result_type));
		w.op(F::OPCODE_OPERATOR_VALIDATED, { VMCode::s(3), VMCode::s(4), VMCode::s(5), 0 });
		w.op(F::OPCODE_RETURN, { VMCode::s(5) });
		w.finish(6);
		for (const auto &pair : values) {
			SCOPED_TRACE(pair[0]);
			SCOPED_TRACE(pair[1]);
			const Variant a = pair[0];
			const Variant b = pair[1];
			Variant expected;
			VariantInternal::initialize(&expected, result_type);
			ErrorCapture capture; // Division by zero reports; the value is what counts here.
			evaluator(&a, &b, &expected);
			const Variant result = vm_call(f, { a, b });
			EXPECT_EQ(result.get_type(), result_type);
			EXPECT_TRUE(result == expected) << String(result).utf8().get_data() << " != " << String(expected).utf8().get_data();
		}
	}
}

TEST(VXScriptVMOperators, DivisionByZeroNeverTrapsOnAnyPath) {
	for (Variant::Operator op : { Variant::OP_DIVIDE, Variant::OP_MODULE }) {
		BinaryOp binary(op);
		ErrorCapture capture;
		// Learned on a safe divisor, then hit with zero on the inline path.
		EXPECT_EQ(int64_t(vm_call(binary.f, { int64_t(9), int64_t(2) })), op == Variant::OP_DIVIDE ? 4 : 1);
		EXPECT_EQ(vm_call(binary.f, { int64_t(9), int64_t(0) }).get_type(), Variant::INT);
		// Learned on zero: the first, locked path.
		BinaryOp fresh(op);
		EXPECT_EQ(vm_call(fresh.f, { int64_t(9), int64_t(0) }).get_type(), Variant::INT);
	}
}

TEST(VXScriptVMOperators, CacheKeepsFirstTypesAndFallsBackOnChange) {
	BinaryOp op(Variant::OP_ADD);
	EXPECT_EQ(int64_t(vm_call(op.f, { int64_t(2), int64_t(3) })), 5);
	const int32_t learned = op.signature();
	const Variant mixed = vm_call(op.f, { 1.5, int64_t(2) });
	EXPECT_EQ(mixed.get_type(), Variant::FLOAT);
	EXPECT_EQ(double(mixed), 3.5);
	EXPECT_EQ(op.signature(), learned);
	// Two nil operands are never cached.
	BinaryOp nils(Variant::OP_EQUAL);
	EXPECT_TRUE(bool(vm_call(nils.f, { Variant(), Variant() })));
	EXPECT_EQ(nils.signature(), 0);
	EXPECT_TRUE(bool(vm_call(nils.f, { Variant(), Variant() })));
}

TEST(VXScriptVMOperators, DestinationThatIsAnOperandIsNotResetFirst) {
	// a = (a == b) with String operands: the destination changes type to
	// bool; resetting it before evaluation would free the string being read.
	BinaryOp op(Variant::OP_EQUAL, VMCode::s(3));
	EXPECT_TRUE(bool(vm_call(op.f, { String("same text, long enough to live on the heap"), String("same text, long enough to live on the heap") })));
	EXPECT_FALSE(bool(vm_call(op.f, { String("left"), String("right") })));
	// Cached path too, with the types changing at the destination each run.
	EXPECT_TRUE(bool(vm_call(op.f, { String("x"), String("x") })));
}

TEST(VXScriptVMOperators, TypedAssignmentAndCastsStoreTheTypeDefaultOnFailure) {
	struct Case {
		int opcode;
		Variant source;
		Variant::Type type;
		Variant expected;
	};
	const Case cases[] = {
		{ F::OPCODE_ASSIGN_TYPED_BUILTIN, int64_t(3), Variant::FLOAT, 3.0 },
		{ F::OPCODE_ASSIGN_TYPED_BUILTIN, Array(), Variant::INT, int64_t(0) }, // Fails: default.
		{ F::OPCODE_ASSIGN_TYPED_BUILTIN, String("text"), Variant::PACKED_INT32_ARRAY, PackedInt32Array() },
		{ F::OPCODE_CAST_TO_BUILTIN, 2.9, Variant::INT, int64_t(2) },
		{ F::OPCODE_CAST_TO_BUILTIN, Array(), Variant::VECTOR2, Vector2() },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(F::get_opcode_name(c.opcode));
		F f;
		VMCode w(f);
		f.argument_count = 1;
		w.op(F::OPCODE_ASSIGN, { VMCode::s(4), w.c(String("previous")) });
		if (c.opcode == F::OPCODE_ASSIGN_TYPED_BUILTIN) {
			w.op(c.opcode, { VMCode::s(4), VMCode::s(3), c.type });
		} else {
			w.op(c.opcode, { VMCode::s(3), VMCode::s(4), c.type });
		}
		w.op(F::OPCODE_RETURN, { VMCode::s(4) });
		w.finish(5);
		const Variant result = vm_call(f, { c.source });
		EXPECT_EQ(result.get_type(), c.type);
		EXPECT_TRUE(result == c.expected);
	}
}

TEST(VXScriptVMOperators, TypedArrayAssignmentEndsTheCallOnMismatch) {
	F f;
	VMCode w(f);
	f.argument_count = 1;
	w.op(F::OPCODE_ASSIGN_TYPED_ARRAY, { VMCode::s(4), VMCode::s(3), F::ADDR_NIL, Variant::INT, w.name(StringName()) });
	w.op(F::OPCODE_ASSIGN_TRUE, { VMCode::s(5) });
	w.op(F::OPCODE_RETURN, { VMCode::s(5) });
	w.finish(6);
	EXPECT_EQ(vm_call(f, { Array() }).get_type(), Variant::NIL);
	Array ints;
	ints.set_typed(Variant::INT, StringName(), Variant());
	EXPECT_TRUE(bool(vm_call(f, { ints })));
}

TEST(VXScriptVMOperators, TypeAdjustPreparesSlots) {
	struct Case {
		int opcode;
		Variant before;
		Variant::Type type;
		bool keeps;
	};
	const Case cases[] = {
		{ F::OPCODE_TYPE_ADJUST_INT, String("gone"), Variant::INT, false },
		{ F::OPCODE_TYPE_ADJUST_INT, int64_t(42), Variant::INT, true },
		{ F::OPCODE_TYPE_ADJUST_ARRAY, Array({ 1 }), Variant::ARRAY, true },
		{ F::OPCODE_TYPE_ADJUST_QUATERNION, int64_t(1), Variant::QUATERNION, false },
		{ F::OPCODE_TYPE_ADJUST_PACKED_BYTE_ARRAY, PackedByteArray({ 1 }), Variant::PACKED_BYTE_ARRAY, false }, // Always fresh.
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(F::get_opcode_name(c.opcode));
		F f;
		VMCode w(f);
		f.argument_count = 1;
		w.op(c.opcode, { VMCode::s(3) });
		w.op(F::OPCODE_RETURN, { VMCode::s(3) });
		w.finish(4);
		const Variant result = vm_call(f, { c.before });
		EXPECT_EQ(result.get_type(), c.type);
		if (c.keeps) {
			EXPECT_TRUE(result == c.before);
		} else if (c.type == Variant::QUATERNION) {
			EXPECT_TRUE(result == Variant(Quaternion()));
		} else if (c.type == Variant::PACKED_BYTE_ARRAY) {
			EXPECT_EQ(PackedByteArray(result).size(), 0);
		}
	}
}

TEST(VXScriptVMOperators, TypedReturns) {
	struct Case {
		Variant value;
		Variant::Type type;
		Variant expected;
	};
	const Case cases[] = {
		{ int64_t(3), Variant::FLOAT, 3.0 },
		{ Array(), Variant::INT, int64_t(0) }, // Not convertible: the default.
		{ String("s"), Variant::STRING, String("s") },
	};
	for (const Case &c : cases) {
		F f;
		VMCode w(f);
		f.argument_count = 1;
		w.op(F::OPCODE_RETURN_TYPED_BUILTIN, { VMCode::s(3), c.type });
		w.finish(4);
		const Variant result = vm_call(f, { c.value });
		EXPECT_EQ(result.get_type(), c.type);
		EXPECT_TRUE(result == c.expected);
	}
	// An untyped Array from a function returning Array[int] gives nil.
	F f;
	VMCode w(f);
	f.argument_count = 1;
	w.op(F::OPCODE_RETURN_TYPED_ARRAY, { VMCode::s(3), F::ADDR_NIL, Variant::INT, w.name(StringName()) });
	w.finish(4);
	EXPECT_EQ(vm_call(f, { Array() }).get_type(), Variant::NIL);
}
