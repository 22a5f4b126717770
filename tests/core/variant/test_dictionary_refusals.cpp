#include "variant_test_env.h"

#include "core/variant/container_type_validate.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// The validation protocol of every keyed operation, read-only refusals,
// the fallback slot, merging and assignment between typed sides.

namespace {

Dictionary typed_dictionary(Variant::Type p_key, Variant::Type p_value) {
	Dictionary d;
	d.set_typed(p_key, StringName(), Variant(), p_value, StringName(), Variant());
	return d;
}

TEST(DictionaryRefusals, EveryKeyedOperationReportsItsWord) {
	struct Case {
		const char *function;
		const char *validator_message;
		const char *error; // Empty: the operation reports nothing of its own.
		std::function<void(Dictionary &)> call;
	};
	const Case cases[] = {
		{ "get", "Attempted to get a variable of type 'String' into a TypedDictionary.Key of type 'int'.",
				"Condition \"!_p->typed_key.validate(key, \"get\")\" is true. Returning: p_default",
				[](Dictionary &d) { EXPECT_EQ(String(d.get("x", "dflt")), String("dflt")); } },
		{ "get_valid", "Attempted to get_valid a variable of type 'String' into a TypedDictionary.Key of type 'int'.",
				"Condition \"!_p->typed_key.validate(key, \"get_valid\")\" is true. Returning: Variant()",
				[](Dictionary &d) { EXPECT_EQ(d.get_valid("x"), Variant()); } },
		{ "getptr", "Attempted to getptr a variable of type 'String' into a TypedDictionary.Key of type 'int'.", "",
				[](Dictionary &d) { EXPECT_EQ(d.getptr("x"), nullptr); } },
		{ "operator[]", "Attempted to use `operator[]` a variable of type 'String' into a TypedDictionary.Key of type 'int'.", "",
				[](Dictionary &d) { EXPECT_EQ(d["x"].get_type(), Variant::FLOAT); } },
		{ "operator[]", "Attempted to use `operator[]` a variable of type 'String' into a TypedDictionary.Key of type 'int'.", "",
				[](Dictionary &d) {
					const Dictionary &cd = d;
					EXPECT_EQ(cd["x"].get_type(), Variant::FLOAT);
				} },
		{ "has_all", "Attempted to use 'has_all' a variable of type 'String' into a TypedDictionary.Key of type 'int'.",
				"Condition \"!_p->typed_key.validate(key, \"use 'has_all'\")\" is true. Returning: false",
				[](Dictionary &d) { EXPECT_FALSE(d.has_all(Array({ 1, "x" }))); } },
		{ "set", "Attempted to set a variable of type 'String' into a TypedDictionary.Value of type 'float'.",
				"Condition \"!_p->typed_value.validate(value, \"set\")\" is true. Returning: false",
				[](Dictionary &d) { EXPECT_FALSE(d.set(1, "v")); } },
		{ "erase", "Attempted to erase a variable of type 'String' into a TypedDictionary.Key of type 'int'.",
				"Condition \"!_p->typed_key.validate(key, \"erase\")\" is true. Returning: false",
				[](Dictionary &d) { EXPECT_FALSE(d.erase("x")); } },
		{ "next", "Attempted to next a variable of type 'String' into a TypedDictionary.Key of type 'int'.",
				"Condition \"!_p->typed_key.validate(key, \"next\")\" is true. Returning: nullptr",
				[](Dictionary &d) {
					const Variant key("x");
					EXPECT_EQ(d.next(&key), nullptr);
				} },
		{ "find_key", "Attempted to find_key a variable of type 'String' into a TypedDictionary.Value of type 'float'.",
				"Condition \"!_p->typed_value.validate(value, \"find_key\")\" is true. Returning: Variant()",
				[](Dictionary &d) { EXPECT_EQ(d.find_key("v"), Variant()); } },
		{ "get_or_add", "Attempted to get a variable of type 'String' into a TypedDictionary.Key of type 'int'.",
				"Condition \"!_p->typed_key.validate(key, \"get\")\" is true. Returning: p_default",
				[](Dictionary &d) { EXPECT_EQ(int64_t(d.get_or_add("x", 4)), 4); } },
		{ "get_or_add", "Attempted to add a variable of type 'String' into a TypedDictionary.Value of type 'float'.",
				"Condition \"!_p->typed_value.validate(value, \"add\")\" is true. Returning: value",
				[](Dictionary &d) { EXPECT_EQ(String(d.get_or_add(7, "v")), String("v")); } },
	};
	for (const Case &c : cases) {
		Dictionary d = typed_dictionary(Variant::INT, Variant::FLOAT);
		d[1] = 1.5;
		ErrorCapture cap;
		c.call(d);
		const size_t expected_count = c.error[0] ? 2u : 1u;
		ASSERT_EQ(cap.count(), expected_count) << c.function;
		EXPECT_EQ(cap.errors[0].function, "_internal_validate");
		EXPECT_EQ(cap.errors[0].message, c.validator_message);
		if (c.error[0]) {
			EXPECT_EQ(cap.last().function, c.function);
			EXPECT_EQ(cap.last().error, c.error);
		}
		EXPECT_EQ(d.size(), 1) << c.function;
		EXPECT_EQ(double(d.get(1, 0)), 1.5) << c.function;
	}
}

TEST(DictionaryRefusals, FallbackSlotTakesTheValueType) {
	Dictionary d = typed_dictionary(Variant::INT, Variant::TRANSFORM2D);
	ErrorCapture cap;
	Variant &slot = d["bad"];
	EXPECT_EQ(slot.get_type(), Variant::TRANSFORM2D);
	EXPECT_TRUE(slot == Variant(Transform2D()));
	slot = 5;
	const Dictionary &cd = d;
	const Variant &again = cd["other"];
	EXPECT_EQ(&again, &slot); // One slot per block, re-initialised.
	EXPECT_EQ(again.get_type(), Variant::TRANSFORM2D);
	EXPECT_TRUE(d.is_empty());
}

TEST(DictionaryRefusals, ReadOnlyOrderOfChecks) {
	Dictionary d = typed_dictionary(Variant::INT, Variant::STRING);
	d[1] = "a";
	d.make_read_only();
	ErrorCapture cap;
	EXPECT_FALSE(d.set("x", "b")); // Read-only first: one report.
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().error, "Condition \"_p->read_only\" is true. Returning: false");
	cap.clear();
	EXPECT_FALSE(d.erase("x")); // Validation first: only its refusal.
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.last().error, "Condition \"!_p->typed_key.validate(key, \"erase\")\" is true. Returning: false");
	cap.clear();
	EXPECT_FALSE(d.erase(1));
	EXPECT_EQ(cap.last().function, "erase");
	EXPECT_EQ(cap.last().error, "Condition \"_p->read_only\" is true. Returning: false");

	struct Case {
		const char *function;
		std::function<void(Dictionary &)> call;
	};
	const Case cases[] = {
		{ "clear", [](Dictionary &p_d) { p_d.clear(); } },
		{ "reserve", [](Dictionary &p_d) { p_d.reserve(100); } },
		{ "sort", [](Dictionary &p_d) { p_d.sort(); } },
		{ "merge", [](Dictionary &p_d) { p_d.merge(Dictionary({ { 2, "b" } })); } },
		{ "set_typed", [](Dictionary &p_d) { p_d.set_typed(Variant::INT, StringName(), Variant(), Variant::INT, StringName(), Variant()); } },
	};
	for (const Case &c : cases) {
		cap.clear();
		c.call(d);
		ASSERT_EQ(cap.count(), 1u) << c.function;
		EXPECT_EQ(cap.last().function, c.function);
		EXPECT_EQ(cap.last().error, "Condition \"_p->read_only\" is true.");
		EXPECT_EQ(cap.last().message, "Dictionary is in read-only state.");
	}
	// Writable access to an absent key: the value type's empty value, silently.
	cap.clear();
	Variant &slot = d[9];
	EXPECT_EQ(slot.get_type(), Variant::STRING);
	slot = "written";
	EXPECT_FALSE(d.has(9));
	EXPECT_EQ(String(d[1]), String("a"));
	EXPECT_EQ(cap.count(), 0u);
	EXPECT_EQ(d.size(), 1);
}

TEST(DictionaryRefusals, MergeStopsAtTheFirstRefusal) {
	Dictionary d = typed_dictionary(Variant::NIL, Variant::INT);
	d["a"] = 1;
	Dictionary source;
	source["a"] = 10;
	source["b"] = 2.5;
	source["c"] = "x";
	source["d"] = 4;
	ErrorCapture cap;
	d.merge(source, true);
	EXPECT_EQ(cap.last().function, "merge");
	EXPECT_EQ(cap.last().error, "Condition \"!_p->typed_value.validate(value, \"merge\")\" is true.");
	EXPECT_EQ(d.keys(), Array({ "a", "b" }));
	EXPECT_EQ(d.values(), Array({ 10, 2 })); // Replaced in place, converted.
}

TEST(DictionaryRefusals, AssignRules) {
	ErrorCapture cap;
	// No strict conversion between the value types.
	Dictionary target = typed_dictionary(Variant::INT, Variant::INT);
	target[5] = 5;
	target.assign(typed_dictionary(Variant::INT, Variant::STRING));
	EXPECT_EQ(cap.last().function, "assign");
	EXPECT_EQ(cap.last().error, "Method/function failed.");
	EXPECT_EQ(cap.last().message, "Cannot assign contents of \"Dictionary[int, String]\" to \"Dictionary[int, int].");
	EXPECT_EQ(target.size(), 1);

	// A value that does not convert names its converted key.
	Dictionary untyped;
	untyped[1.0] = 2;
	untyped[2.0] = "x";
	target.assign(untyped);
	EXPECT_EQ(cap.last().message, "Unable to convert value at key \"2\" from \"String\" to \"int\".");
	EXPECT_EQ(int64_t(target[5]), 5);

	// Convertible sides: everything is converted.
	Dictionary floats = typed_dictionary(Variant::FLOAT, Variant::FLOAT);
	floats[1.5] = 2.5;
	target.assign(floats);
	ASSERT_EQ(target.size(), 1);
	EXPECT_EQ(target.get_key_at_index(0).get_type(), Variant::INT);
	EXPECT_EQ(target.get_value_at_index(0).get_type(), Variant::INT);
	EXPECT_EQ(int64_t(target[1]), 2);

	// Object values from an untyped source: only objects and nulls pass.
	Dictionary objects;
	objects.set_typed(Variant::NIL, StringName(), Variant(), Variant::OBJECT, StringName(), Variant());
	Dictionary mixed;
	mixed["a"] = Variant();
	mixed["b"] = 3;
	objects.assign(mixed);
	EXPECT_EQ(cap.last().message, "Unable to convert value at key \"b\" from \"int\" to \"Object\".");
	EXPECT_TRUE(objects.is_empty());
}

TEST(DictionaryRefusals, SortLeavesIncomparableNeighboursAlone) {
	Dictionary d;
	d[2] = "two";
	d["a"] = "letter";
	d[1] = "one";
	d.sort();
	EXPECT_EQ(d.keys(), Array({ 2, "a", 1 }));
	Dictionary stable;
	stable[3] = 0;
	stable[1] = 1;
	stable[1.0] = 2; // Equal to the int 1 under "<": keeps its place after it.
	stable[0] = 3;
	stable.sort();
	EXPECT_EQ(stable.values(), Array({ 3, 1, 2, 0 }));
}

TEST(DictionaryRefusals, SortKeepsValueAddresses) {
	Dictionary d;
	d[3] = "c";
	d[1] = "a";
	d[2] = "b";
	const Variant *value = d.getptr(3);
	const Variant *first_key = d.next(nullptr);
	const Variant *by_index = &d[1];
	d.sort();
	EXPECT_EQ(d.keys(), Array({ 1, 2, 3 }));
	EXPECT_EQ(d.values(), Array({ "a", "b", "c" }));
	// Relinked, not rebuilt: value and key addresses survive the sort.
	EXPECT_EQ(d.getptr(3), value);
	EXPECT_EQ(String(*value), String("c"));
	EXPECT_EQ(*first_key, Variant(3));
	EXPECT_EQ(d.next(first_key), nullptr);
	EXPECT_EQ(d.getptr(1), by_index);
	EXPECT_EQ(*d.next(nullptr), Variant(1));
}

TEST(DictionaryRefusals, SortManyKeysInPlace) {
	Dictionary d;
	uint32_t state = 12345;
	for (int i = 0; i < 300; i++) {
		state = state * 1103515245u + 12345u;
		d[int64_t((state >> 8) % 1000)] = i;
	}
	Array keys_before = d.keys();
	std::vector<const Variant *> addresses;
	for (int i = 0; i < keys_before.size(); i++) {
		addresses.push_back(d.getptr(keys_before[i]));
	}
	d.sort();
	Array keys_after = d.keys();
	ASSERT_EQ(keys_after.size(), keys_before.size());
	for (int i = 1; i < keys_after.size(); i++) {
		EXPECT_LT(int64_t(keys_after[i - 1]), int64_t(keys_after[i]));
	}
	for (int i = 0; i < keys_before.size(); i++) {
		EXPECT_EQ(d.getptr(keys_before[i]), addresses[i]);
	}
	// Walking by next() visits the sorted order to its end.
	int walked = 0;
	for (const Variant *k = d.next(nullptr); k; k = d.next(k)) {
		EXPECT_EQ(*k, keys_after[walked]);
		walked++;
	}
	EXPECT_EQ(walked, keys_after.size());
}

} // namespace

namespace {

TEST(DictionaryRefusals, CopiesKeepTypingAndOrderMattersForHashOnly) {
	Dictionary typed = typed_dictionary(Variant::STRING, Variant::INT);
	typed["a"] = 1;
	typed.make_read_only();
	const Dictionary copy = typed.duplicate();
	EXPECT_FALSE(copy.is_read_only());
	EXPECT_TRUE(copy.is_same_typed(typed));
	EXPECT_EQ(copy.get_key_type_validator().location, typed.get_key_type_validator().location);
	Dictionary merged = typed.merged(Dictionary({ { "b", 2.0 } }));
	EXPECT_FALSE(merged.is_read_only());
	EXPECT_EQ(merged.keys(), Array({ "a", "b" }));
	EXPECT_EQ(merged["b"].get_type(), Variant::INT);

	Dictionary ab;
	ab["a"] = 1;
	ab["b"] = 2;
	Dictionary ba;
	ba["b"] = 2;
	ba["a"] = 1;
	EXPECT_TRUE(ab == ba);
	EXPECT_NE(ab.hash(), ba.hash());

	// String and StringName keys meet as one key across dictionaries too.
	Dictionary by_name;
	by_name[StringName("a")] = 1;
	by_name[StringName("b")] = 2;
	EXPECT_TRUE(ab == by_name);
	EXPECT_EQ(ab.hash(), by_name.hash());
}

} // namespace
