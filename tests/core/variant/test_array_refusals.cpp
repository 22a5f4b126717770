#include "variant_test_env.h"

#include "core/math/math_funcs.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Read-only and typed refusals of every element operation, the default
// values of new typed slots, and the random draws.

namespace {

Array typed_array(Variant::Type p_type) {
	Array a;
	a.set_typed(p_type, StringName(), Variant());
	return a;
}

TEST(ArrayRefusals, EveryChangingOperationOnReadOnly) {
	struct Case {
		const char *function;
		const char *error;
		std::function<void(Array &)> call;
	};
	const char *plain = "Condition \"_p->read_only\" is true.";
	const char *nil_ret = "Condition \"_p->read_only\" is true. Returning: Variant()";
	const char *locked = "Condition \"_p->read_only\" is true. Returning: ERR_LOCKED";
	const Case cases[] = {
		{ "set", plain, [](Array &a) { a.set(0, 5); } },
		{ "push_back", plain, [](Array &a) { a.push_back(5); } },
		{ "push_front", plain, [](Array &a) { a.push_front(5); } },
		{ "insert", locked, [](Array &a) { EXPECT_EQ(a.insert(0, 5), ERR_LOCKED); } },
		{ "pop_back", nil_ret, [](Array &a) { EXPECT_EQ(a.pop_back(), Variant()); } },
		{ "pop_front", nil_ret, [](Array &a) { EXPECT_EQ(a.pop_front(), Variant()); } },
		{ "pop_at", nil_ret, [](Array &a) { EXPECT_EQ(a.pop_at(0), Variant()); } },
		{ "remove_at", plain, [](Array &a) { a.remove_at(0); } },
		{ "erase", plain, [](Array &a) { a.erase(1); } },
		{ "clear", plain, [](Array &a) { a.clear(); } },
		{ "fill", plain, [](Array &a) { a.fill(0); } },
		{ "resize", locked, [](Array &a) { EXPECT_EQ(a.resize(1), ERR_LOCKED); } },
		{ "reserve", locked, [](Array &a) { EXPECT_EQ(a.reserve(10), ERR_LOCKED); } },
		{ "shuffle", plain, [](Array &a) { a.shuffle(); } },
		{ "reverse", plain, [](Array &a) { a.reverse(); } },
		{ "append_array", plain, [](Array &a) { a.append_array(Array({ 4 })); } },
		{ "set_typed", plain, [](Array &a) { a.set_typed(Variant::INT, StringName(), Variant()); } },
	};
	for (const Case &c : cases) {
		Array a({ 1, 2, 3 });
		a.make_read_only();
		ErrorCapture cap;
		c.call(a);
		ASSERT_EQ(cap.count(), 1u) << c.function;
		EXPECT_EQ(cap.last().function, c.function);
		EXPECT_EQ(cap.last().error, c.error) << c.function;
		EXPECT_EQ(cap.last().message, "Array is in read-only state.") << c.function;
		EXPECT_EQ(a, Array({ 1, 2, 3 })) << c.function;
	}
}

TEST(ArrayRefusals, TypedRefusalNamesTheOperation) {
	struct Case {
		const char *function;
		const char *word;
		const char *error;
		std::function<void(Array &)> call;
	};
	const Case cases[] = {
		{ "set", "set", "Condition \"!_p->typed.validate(value, \"set\")\" is true.", [](Array &a) { a.set(0, "x"); } },
		{ "push_front", "push_front", "Condition \"!_p->typed.validate(value, \"push_front\")\" is true.", [](Array &a) { a.push_front("x"); } },
		{ "insert", "insert", "Condition \"!_p->typed.validate(value, \"insert\")\" is true. Returning: ERR_INVALID_PARAMETER",
				[](Array &a) { EXPECT_EQ(a.insert(0, "x"), ERR_INVALID_PARAMETER); } },
		{ "erase", "erase", "Condition \"!_p->typed.validate(value, \"erase\")\" is true.", [](Array &a) { a.erase("x"); } },
		{ "fill", "fill", "Condition \"!_p->typed.validate(value, \"fill\")\" is true.", [](Array &a) { a.fill("x"); } },
		{ "find", "find", "Condition \"!_p->typed.validate(value, \"find\")\" is true. Returning: -1", [](Array &a) { EXPECT_EQ(a.find("x"), -1); } },
		{ "rfind", "rfind", "Condition \"!_p->typed.validate(value, \"rfind\")\" is true. Returning: -1", [](Array &a) { EXPECT_EQ(a.rfind("x"), -1); } },
		{ "count", "count", "Condition \"!_p->typed.validate(value, \"count\")\" is true. Returning: 0", [](Array &a) { EXPECT_EQ(a.count("x"), 0); } },
		{ "has", "use 'has'", "Condition \"!_p->typed.validate(value, \"use 'has'\")\" is true. Returning: false", [](Array &a) { EXPECT_FALSE(a.has("x")); } },
	};
	for (const Case &c : cases) {
		Array a = typed_array(Variant::INT);
		a.push_back(1);
		a.push_back(2);
		ErrorCapture cap;
		c.call(a);
		ASSERT_EQ(cap.count(), 2u) << c.function;
		EXPECT_EQ(cap.errors[0].message, std::string("Attempted to ") + c.word + " a variable of type 'String' into a TypedArray of type 'int'.");
		EXPECT_EQ(cap.last().function, c.function);
		EXPECT_EQ(cap.last().error, c.error);
		EXPECT_EQ(a, Array({ 1, 2 })) << c.function;
	}
	// Read-only comes before the typed check: one report only.
	Array locked = typed_array(Variant::INT);
	locked.make_read_only();
	ErrorCapture cap;
	locked.push_back("x");
	EXPECT_EQ(cap.count(), 1u);
	// has and count check the type even when empty; find does not.
	Array empty = typed_array(Variant::INT);
	cap.clear();
	EXPECT_FALSE(empty.has("x"));
	EXPECT_EQ(cap.count(), 2u);
	cap.clear();
	EXPECT_EQ(empty.rfind("x"), -1);
	EXPECT_EQ(cap.count(), 0u);
}

TEST(ArrayRefusals, ConvertedValuesAreStored) {
	Array floats = typed_array(Variant::FLOAT);
	floats.resize(2);
	floats.set(0, 4);
	floats.fill(7);
	EXPECT_EQ(floats[0].get_type(), Variant::FLOAT);
	EXPECT_EQ(floats[1].get_type(), Variant::FLOAT);
	floats.insert(1, 2);
	floats.push_front(1);
	EXPECT_EQ(floats[0].get_type(), Variant::FLOAT);
	EXPECT_EQ(floats[2].get_type(), Variant::FLOAT);
	EXPECT_EQ(floats.count(7), 2);
	EXPECT_TRUE(floats.has(2));
	EXPECT_EQ(floats.rfind(7), 3);
	floats.erase(7);
	EXPECT_EQ(floats, Array({ 1.0, 2.0, 7.0 }));
}

TEST(ArrayRefusals, ResizeFillsTypedDefaults) {
	for (int t = 1; t < Variant::VARIANT_MAX; t++) {
		if (t == Variant::OBJECT) {
			continue;
		}
		Array a = typed_array(Variant::Type(t));
		ASSERT_EQ(a.resize(2), OK);
		Variant def;
		Callable::CallError ce;
		Variant::construct(Variant::Type(t), def, nullptr, 0, ce);
		for (int i = 0; i < 2; i++) {
			EXPECT_EQ(a[i].get_type(), Variant::Type(t));
			EXPECT_TRUE(a[i] == def) << Variant::get_type_name(Variant::Type(t)).utf8().get_data();
		}
	}
	// Containers in new slots are distinct blocks.
	Array arrays = typed_array(Variant::ARRAY);
	arrays.resize(2);
	EXPECT_FALSE(arrays[0].identity_compare(arrays[1]));
	Array untyped;
	untyped.resize(3);
	EXPECT_EQ(untyped[2].get_type(), Variant::NIL);
	ErrorCapture cap;
	EXPECT_EQ(untyped.resize(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(untyped.reserve(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last().error, "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(untyped.size(), 3);
}

TEST(ArrayRefusals, RandomDraws) {
	Math::seed(1234);
	const uint32_t first = Math::rand();
	const uint32_t second = Math::rand();
	const uint32_t third = Math::rand();

	// A one-element shuffle draws nothing.
	Math::seed(1234);
	Array single({ 1 });
	single.shuffle();
	EXPECT_EQ(Math::rand(), first);

	// pick_random: the drawn value modulo the count.
	Math::seed(1234);
	Array five({ 0, 1, 2, 3, 4 });
	EXPECT_EQ(int64_t(five.pick_random()), int64_t(first % 5));
	EXPECT_EQ(Math::rand(), second);

	// shuffle: size - 1 draws, swapping i with the draw modulo i + 1.
	Math::seed(1234);
	Array three({ 0, 1, 2 });
	three.shuffle();
	EXPECT_EQ(Math::rand(), third);
	int expected[3] = { 0, 1, 2 };
	const uint32_t j2 = first % 3;
	std::swap(expected[2], expected[j2]);
	const uint32_t j1 = second % 2;
	std::swap(expected[1], expected[j1]);
	EXPECT_EQ(three, Array({ expected[0], expected[1], expected[2] }));
}

TEST(ArrayRefusals, AppendToItself) {
	Array a({ 1, 2 });
	a.append_array(a);
	EXPECT_EQ(a, Array({ 1, 2, 1, 2 }));
	Array ints = typed_array(Variant::INT);
	ints.push_back(3);
	ints.append_array(ints);
	EXPECT_EQ(ints, Array({ 3, 3 }));
}

} // namespace
