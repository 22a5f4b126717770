#include "variant_test_env.h"

#include "core/variant/container_type_validate.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Array typed_array(Variant::Type p_type) {
	Array a;
	a.set_typed(p_type, StringName(), Variant());
	return a;
}

TEST(ArrayTest, HandlesShareOneBlock) {
	Array a;
	Array b = a;
	b.push_back(1);
	EXPECT_EQ(a.size(), 1);
	EXPECT_EQ(a.id(), b.id());
	EXPECT_TRUE(a.shares_data_with(b));
	const Array c = a.duplicate();
	EXPECT_FALSE(c.shares_data_with(a));
}

TEST(ArrayTest, ReadOnly) {
	Array a({ 1, 2 });
	Array b = a;
	b.make_read_only();
	b.make_read_only();
	EXPECT_TRUE(a.is_read_only());
	ErrorCapture cap;
	a.push_back(3);
	EXPECT_EQ(cap.last().function, "push_back");
	EXPECT_EQ(cap.last().error, "Condition \"_p->read_only\" is true.");
	EXPECT_EQ(cap.last().message, "Array is in read-only state.");
	EXPECT_EQ(a.insert(0, 5), ERR_LOCKED);
	EXPECT_EQ(a.resize(5), ERR_LOCKED);
	EXPECT_EQ(a.pop_back(), Variant());
	EXPECT_EQ(cap.last().error, "Condition \"_p->read_only\" is true. Returning: Variant()");
	a.sort();
	a.clear();
	EXPECT_EQ(a.size(), 2);
	// Writable access hands out a scratch copy.
	a[0] = 99;
	EXPECT_EQ(int64_t(a[0]), 1);
	// assign ignores the read-only state.
	a.assign(Array({ 7 }));
	EXPECT_EQ(a.size(), 1);
	EXPECT_TRUE(Array::new_read_only().is_read_only());
}

TEST(ArrayTest, SetTypedRefusals) {
	ErrorCapture cap;
	Array one({ 1 });
	one.set_typed(Variant::INT, StringName(), Variant());
	EXPECT_EQ(cap.last().message, "Type can only be set when array is empty.");
	EXPECT_FALSE(one.is_typed());

	Array shared;
	Array second = shared;
	shared.set_typed(Variant::INT, StringName(), Variant());
	EXPECT_EQ(cap.last().error, "Condition \"_p->refcount.get() > 1\" is true.");
	EXPECT_EQ(cap.last().message, "Type can only be set when array has no more than one user.");

	Array twice = typed_array(Variant::INT);
	twice.set_typed(Variant::FLOAT, StringName(), Variant());
	EXPECT_EQ(cap.last().message, "Type can only be set once.");
	EXPECT_EQ(twice.get_typed_builtin(), uint32_t(Variant::INT));

	Array named;
	named.set_typed(Variant::INT, StringName("Node"), Variant());
	EXPECT_EQ(cap.last().message, "Class names can only be set for type OBJECT");

	// Type numbers beyond the last type are refused.
	Array invalid;
	invalid.set_typed(Variant::VARIANT_MAX, StringName(), Variant());
	EXPECT_FALSE(invalid.is_typed());
	EXPECT_EQ(cap.last().function, "set_typed");
	invalid.set_typed(uint32_t(-1), StringName(), Variant());
	EXPECT_FALSE(invalid.is_typed());

	// A script argument that is not a script counts as none.
	Array objects;
	objects.set_typed(Variant::OBJECT, StringName(), Variant(5));
	EXPECT_TRUE(objects.is_typed());
	EXPECT_EQ(objects.get_typed_script().get_type(), Variant::OBJECT);
	EXPECT_TRUE(objects.get_typed_script().is_zero());
}

TEST(ArrayTest, TypedElements) {
	Array floats = typed_array(Variant::FLOAT);
	floats.push_back(3);
	EXPECT_EQ(floats[0].get_type(), Variant::FLOAT);
	EXPECT_EQ(floats.find(3), 0);

	ErrorCapture cap;
	Array ints = typed_array(Variant::INT);
	ints.push_back("text");
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.errors[0].function, "_internal_validate");
	EXPECT_EQ(cap.errors[0].error, "Method/function failed. Returning: false");
	EXPECT_EQ(cap.errors[0].message, "Attempted to push_back a variable of type 'String' into a TypedArray of type 'int'.");
	EXPECT_EQ(cap.errors[1].error, "Condition \"!_p->typed.validate(value, \"push_back\")\" is true.");
	EXPECT_TRUE(ints.is_empty());

	cap.clear();
	EXPECT_EQ(ints.count("x"), 0);
	EXPECT_EQ(cap.count(), 2u);
	cap.clear();
	EXPECT_EQ(ints.find("x"), -1); // Empty: no check at all.
	EXPECT_EQ(cap.count(), 0u);

	Array transforms = typed_array(Variant::TRANSFORM2D);
	transforms.resize(3);
	EXPECT_EQ(transforms[2].get_type(), Variant::TRANSFORM2D);
	EXPECT_TRUE(transforms[2].is_zero());
	Array objects = typed_array(Variant::OBJECT);
	objects.resize(2);
	EXPECT_EQ(objects[1].get_type(), Variant::NIL);
	objects.push_back(Variant());
	EXPECT_EQ(objects.size(), 3);
}

TEST(ArrayTest, OutOfRangeAccessNeverLeavesTheElements) {
	Array a({ 1, 2 });
	ErrorCapture cap;
	EXPECT_EQ(a.get(2), Variant());
	EXPECT_EQ(cap.last().error, "Index p_idx = 2 is out of bounds (int(_p->array.size()) = 2).");
	EXPECT_EQ(a.get(-1), Variant());
	const Array &ca = a;
	EXPECT_EQ(ca[5], Variant());
	a[7] = 3; // Lands in a scratch slot.
	EXPECT_EQ(a.size(), 2);
	a.set(9, 4);
	EXPECT_EQ(a.size(), 2);
	EXPECT_EQ(cap.last().function, "set");
	EXPECT_EQ(int64_t(a[1]), 2);
}

TEST(ArrayTest, InsertAndRemove) {
	Array a({ 1, 2, 3 });
	EXPECT_EQ(a.insert(3, 4), OK);
	EXPECT_EQ(a.insert(-1, 9), OK);
	EXPECT_EQ(a, Array({ 1, 2, 3, 9, 4 }));
	ErrorCapture cap;
	EXPECT_EQ(a.insert(6, 0), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last().error, "Index p_pos = 6 is out of bounds (_p->array.size() + 1 = 6).");
	EXPECT_EQ(cap.last().message, "The calculated index 6 is out of bounds (the array has 5 elements). Leaving the array untouched.");
	EXPECT_EQ(a.insert(-6, 0), ERR_INVALID_PARAMETER);
	EXPECT_EQ(int64_t(a.pop_at(-1)), 4);
	EXPECT_EQ(a.pop_at(10), Variant());
	EXPECT_EQ(cap.last().message, "The calculated index 10 is out of bounds (the array has 4 elements). Leaving the array untouched and returning `null`.");
	a.remove_at(-4);
	EXPECT_EQ(a, Array({ 2, 3, 9 }));
	a.remove_at(3);
	EXPECT_EQ(a.size(), 3);
	cap.clear();
	EXPECT_EQ(Array().pop_at(0), Variant());
	EXPECT_EQ(cap.count(), 0u);
}

TEST(ArrayTest, SearchMatchesStringAndName) {
	Array a({ "name", 3.0 });
	EXPECT_TRUE(a.has(StringName("name")));
	EXPECT_EQ(a.find(StringName("name")), 0);
	a.erase(StringName("name"));
	EXPECT_EQ(a.size(), 2);
	EXPECT_EQ(a.find(3), -1);
	EXPECT_EQ(a.find(3.0, -1), -1);
	EXPECT_EQ(a.rfind(3.0, 7), 1);
	EXPECT_EQ(a.rfind("name", -7), 0);
	EXPECT_EQ(Array({ 1, 1, 2 }).count(1), 2);
}

TEST(ArrayTest, MinMaxFrontBack) {
	EXPECT_EQ(int64_t(Array({ 3, 1, 1 }).min()), 1);
	EXPECT_EQ(int64_t(Array({ 3, 7, 1 }).max()), 7);
	EXPECT_EQ(Array({ 1, "x" }).min(), Variant());
	ErrorCapture cap;
	EXPECT_EQ(Array().front(), Variant());
	EXPECT_EQ(cap.last().error, "Condition \"_p->array.is_empty()\" is true. Returning: Variant()");
	EXPECT_EQ(cap.last().message, "Can't take value from empty array.");
	EXPECT_EQ(int64_t(Array({ 5, 6 }).back()), 6);
}

TEST(ArrayTest, ComparisonAndHash) {
	EXPECT_TRUE(Array({ 1, 2 }) < Array({ 1, 2, 0 }));
	EXPECT_FALSE(Array({ 2 }) < Array({ 1, 5 }));
	EXPECT_FALSE(Array() < Array());
	EXPECT_TRUE(Array() <= Array());
	EXPECT_FALSE(Array({ 1 }) == Array({ 1.0 }));
	EXPECT_TRUE(Array({ 1 }) < Array({ 1.0 }));
	EXPECT_EQ(Array({ 1, "a" }).hash(), Array({ 1, "a" }).hash());
}

TEST(ArrayTest, DuplicateKeepsType) {
	Array ints = typed_array(Variant::INT);
	ints.push_back(1);
	ints.make_read_only();
	Array copy = ints.duplicate();
	EXPECT_TRUE(copy.is_typed());
	EXPECT_FALSE(copy.is_read_only());
	copy.push_back(2);
	EXPECT_EQ(ints.size(), 1);
}

TEST(ArrayTest, Assign) {
	ErrorCapture cap;
	Array ints = typed_array(Variant::INT);
	ints.assign(Array({ 1, "x" }));
	EXPECT_EQ(cap.last().message, "Unable to convert array index 1 from \"String\" to \"int\".");
	EXPECT_TRUE(ints.is_empty());
	ints.assign(Array({ 1.5 }));
	ASSERT_EQ(ints.size(), 1);
	EXPECT_EQ(ints[0].get_type(), Variant::INT);
	EXPECT_EQ(int64_t(ints[0]), 1);

	Array floats = typed_array(Variant::FLOAT);
	floats.push_back(2.5);
	ints.assign(floats);
	EXPECT_EQ(int64_t(ints[0]), 2);

	Array strings = typed_array(Variant::STRING);
	strings.push_back("s");
	ints.assign(strings);
	EXPECT_EQ(cap.last().message, "Cannot assign contents of \"Array[String]\" to \"Array[int]\".");
	EXPECT_EQ(int64_t(ints[0]), 2);
}

TEST(ArrayTest, AppendArrayIsAllOrNothing) {
	ErrorCapture cap;
	Array ints = typed_array(Variant::INT);
	ints.append_array(Array({ 1.0, "x" }));
	EXPECT_EQ(cap.last().error, "Condition \"!_p->typed.validate(write[i], \"append_array\")\" is true.");
	EXPECT_TRUE(ints.is_empty());
	ints.append_array(Array({ 1.0, 2 }));
	EXPECT_EQ(ints.size(), 2);
	EXPECT_EQ(ints[0].get_type(), Variant::INT);
}

TEST(ArrayTest, Sorting) {
	Array a({ 3, 1, 2 });
	a.sort();
	EXPECT_EQ(a, Array({ 1, 2, 3 }));
	Array mixed({ 2, 1.5, 1 });
	mixed.sort();
	EXPECT_EQ(mixed, Array({ 1, 1.5, 2 }));
	ErrorCapture cap;
	Array odd({ 1, "a", 3, "b", 2 });
	odd.sort();
	Array nans;
	for (int i = 0; i < 40; i++) {
		nans.push_back(i % 3 == 0 ? NAN : double(40 - i));
	}
	nans.sort();
	EXPECT_EQ(nans.size(), 40);
	EXPECT_EQ(cap.count(), 0u);
}

TEST(ArrayTest, BinarySearch) {
	const Array a({ 1, 2, 2, 3 });
	EXPECT_EQ(a.bsearch(2, true), 1);
	EXPECT_EQ(a.bsearch(2, false), 3);
	EXPECT_EQ(a.bsearch(0), 0);
	EXPECT_EQ(a.bsearch(4), 4);
	EXPECT_EQ(Array().bsearch(4), 0);
	Array ints = typed_array(Variant::INT);
	ints.append_array(Array({ 1, 2, 3 }));
	EXPECT_EQ(ints.bsearch(2.0), 1);
	ErrorCapture cap;
	EXPECT_EQ(ints.bsearch("x"), -1);
	EXPECT_EQ(cap.last().error, "Condition \"!_p->typed.validate(value, \"binary search\")\" is true. Returning: -1");
}

TEST(ArrayTest, Slice) {
	const Array a({ 0, 1, 2, 3, 4 });
	EXPECT_EQ(a.slice(1, 3), Array({ 1, 2 }));
	EXPECT_EQ(a.slice(0, 5, 2), Array({ 0, 2, 4 }));
	EXPECT_EQ(a.slice(4, -6, -1), Array({ 4, 3, 2, 1, 0 }));
	EXPECT_EQ(a.slice(-2, 5), Array({ 3, 4 }));
	ErrorCapture cap;
	EXPECT_TRUE(a.slice(3, 1, 1).is_empty());
	EXPECT_EQ(cap.last().message, "Slice step is positive, but bounds are decreasing.");
	EXPECT_TRUE(a.slice(0, 1, 0).is_empty());
	EXPECT_EQ(cap.last().error, "Condition \"p_step == 0\" is true. Returning: result");
	cap.clear();
	EXPECT_TRUE(a.slice(7, 9).is_empty());
	EXPECT_EQ(cap.count(), 0u);
	Array nested({ Array({ 1 }) });
	const Array deep = nested.slice(0, 1, 1, true);
	EXPECT_FALSE(deep[0].identity_compare(nested[0]));
	EXPECT_TRUE(deep[0] == nested[0]);
}

TEST(ArrayTest, ShuffleAndReverse) {
	Array a({ 1, 2, 3, 4 });
	a.reverse();
	EXPECT_EQ(a, Array({ 4, 3, 2, 1 }));
	a.shuffle();
	EXPECT_EQ(a.size(), 4);
	EXPECT_EQ(a.count(1) + a.count(2) + a.count(3) + a.count(4), 4);
}

TEST(ArrayTest, TypedConstructorFromBase) {
	ErrorCapture cap;
	const Array typed(Array({ "x" }), Variant::INT, StringName(), Variant());
	EXPECT_TRUE(typed.is_typed());
	EXPECT_TRUE(typed.is_empty());
	EXPECT_EQ(cap.last().message, "Unable to convert array index 0 from \"String\" to \"int\".");
}

} // namespace
