// The for-loop instruction pairs: each loop collects its iterator values
// into an Array, so one table row states a whole loop.

#include "vm_code_builder.h"
#include "vm_test_support.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <gtest/gtest.h>

using F = VXScriptFunction;

namespace {

// fn(container): out = []; for it in container: out.append(it); return out
// Slots: 3 container, 4 counter, 5 iterator, 6 out, 7 scratch.
Variant collect(int p_begin, int p_step, const Variant &p_container) {
	F f;
	VMCode w(f);
	f.argument_count = 1;
	f.instruction_args_size = 3;
	w.op(F::OPCODE_CONSTRUCT_ARRAY, { 1, VMCode::s(6), 0 });
	const int begin = w.op(p_begin, { VMCode::s(4), VMCode::s(3), VMCode::s(5), 0 });
	const int body = w.here();
	w.op(F::OPCODE_CALL, { 3, VMCode::s(5), VMCode::s(6), VMCode::s(7), 1, w.name("append") });
	const int step = w.op(p_step, { VMCode::s(4), VMCode::s(3), VMCode::s(5), 0 });
	w.op(F::OPCODE_JUMP, { body });
	const int exit = w.here();
	w.patch(begin + 4, exit);
	w.patch(step + 4, exit);
	w.op(F::OPCODE_RETURN, { VMCode::s(6) });
	w.finish(8);
	return vm_call(f, { p_container });
}

// for it in range(from, to, step), through the range pair.
Variant collect_range(int64_t p_from, int64_t p_to, int64_t p_step) {
	F f;
	VMCode w(f);
	f.argument_count = 3;
	f.instruction_args_size = 3;
	// Slots: 3 from, 4 to, 5 step, 6 counter, 7 iterator, 8 out, 9 scratch.
	w.op(F::OPCODE_CONSTRUCT_ARRAY, { 1, VMCode::s(8), 0 });
	const int begin = w.op(F::OPCODE_ITERATE_BEGIN_RANGE, { VMCode::s(6), VMCode::s(3), VMCode::s(4), VMCode::s(5), VMCode::s(7), 0 });
	const int body = w.here();
	w.op(F::OPCODE_CALL, { 3, VMCode::s(7), VMCode::s(8), VMCode::s(9), 1, w.name("append") });
	const int step = w.op(F::OPCODE_ITERATE_RANGE, { VMCode::s(6), VMCode::s(4), VMCode::s(5), VMCode::s(7), 0 });
	w.op(F::OPCODE_JUMP, { body });
	w.patch(begin + 6, w.here());
	w.patch(step + 5, w.here());
	w.op(F::OPCODE_RETURN, { VMCode::s(8) });
	w.finish(10);
	return vm_call(f, { p_from, p_to, p_step });
}

std::string text(const Variant &p_value) {
	return String(p_value).utf8().get_data();
}

} // namespace

TEST(VXScriptVMIteration, SpecialisedAndGenericForms) {
	Dictionary ordered;
	ordered["z"] = 1;
	ordered["a"] = 2;
	struct Case {
		int begin, step;
		Variant container;
		const char *expected;
	};
	const Case cases[] = {
		{ F::OPCODE_ITERATE_BEGIN_INT, F::OPCODE_ITERATE_INT, int64_t(3), "[0, 1, 2]" },
		{ F::OPCODE_ITERATE_BEGIN_INT, F::OPCODE_ITERATE_INT, int64_t(-2), "[]" },
		{ F::OPCODE_ITERATE_BEGIN_FLOAT, F::OPCODE_ITERATE_FLOAT, 2.5, "[0.0, 1.0, 2.0]" },
		{ F::OPCODE_ITERATE_BEGIN_VECTOR2I, F::OPCODE_ITERATE_VECTOR2I, Vector2i(2, 4), "[2, 3]" },
		{ F::OPCODE_ITERATE_BEGIN_VECTOR3I, F::OPCODE_ITERATE_VECTOR3I, Vector3i(5, 0, -2), "[5, 3, 1]" },
		{ F::OPCODE_ITERATE_BEGIN_STRING, F::OPCODE_ITERATE_STRING, String("ab"), "[\"a\", \"b\"]" },
		{ F::OPCODE_ITERATE_BEGIN_DICTIONARY, F::OPCODE_ITERATE_DICTIONARY, ordered, "[\"z\", \"a\"]" },
		{ F::OPCODE_ITERATE_BEGIN_ARRAY, F::OPCODE_ITERATE_ARRAY, Array({ 7, "x" }), "[7, \"x\"]" },
		{ F::OPCODE_ITERATE_BEGIN_PACKED_BYTE_ARRAY, F::OPCODE_ITERATE_PACKED_BYTE_ARRAY, PackedByteArray({ 255 }), "[255]" },
		{ F::OPCODE_ITERATE_BEGIN_PACKED_STRING_ARRAY, F::OPCODE_ITERATE_PACKED_STRING_ARRAY, PackedStringArray(), "[]" },
		{ F::OPCODE_ITERATE_BEGIN, F::OPCODE_ITERATE, Array({ 1, 2 }), "[1, 2]" },
		{ F::OPCODE_ITERATE_BEGIN, F::OPCODE_ITERATE, int64_t(2), "[0, 1]" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(F::get_opcode_name(c.begin));
		EXPECT_EQ(text(collect(c.begin, c.step, c.container)), c.expected);
	}
}

TEST(VXScriptVMIteration, RangeStepsIncludingTheSixtyFourBitLimits) {
	struct Case {
		int64_t from, to, step;
		const char *expected;
	};
	const Case cases[] = {
		{ 5, 0, -2, "[5, 3, 1]" },
		{ 0, 5, -1, "[]" },
		{ 3, 3, 1, "[]" },
		{ 0, 3, 1, "[0, 1, 2]" },
		// The next step would pass the end by wrapping around: one pass.
		{ INT64_MAX - 1, INT64_MAX, 5, "[9223372036854775806]" },
		{ INT64_MIN + 1, INT64_MIN, -5, "[-9223372036854775807]" },
		{ 0, INT64_MAX, INT64_MAX, "[0]" },
		{ INT64_MAX, INT64_MIN, INT64_MIN, "[9223372036854775807, -1]" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.from);
		EXPECT_EQ(text(collect_range(c.from, c.to, c.step)), c.expected);
	}
}
