#include "variant_test_env.h"

#include "core/variant/container_type_validate.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Dictionary typed_dictionary(Variant::Type p_key, Variant::Type p_value) {
	Dictionary d;
	d.set_typed(p_key, StringName(), Variant(), p_value, StringName(), Variant());
	return d;
}

TEST(DictionaryTest, SharingAndIdentity) {
	Dictionary a;
	Dictionary b = a;
	a["k"] = 1;
	EXPECT_EQ(b.size(), 1);
	EXPECT_EQ(a.id(), b.id());
	EXPECT_TRUE(a.shares_data_with(b));
	const Dictionary c = a.duplicate();
	EXPECT_FALSE(c.shares_data_with(a));
	EXPECT_TRUE(c == a);
}

TEST(DictionaryTest, KeyIdentity) {
	Dictionary d;
	d[1] = "int";
	d[1.0] = "float";
	d[true] = "bool";
	EXPECT_EQ(d.size(), 3);

	Dictionary names;
	names["name"] = 1;
	names[StringName("name")] = 2;
	ASSERT_EQ(names.size(), 1);
	EXPECT_EQ(names.get_key_at_index(0).get_type(), Variant::STRING);
	EXPECT_EQ(int64_t(names["name"]), 2);

	Dictionary floats;
	floats[NAN] = "nan";
	floats[0.0] = "zero";
	EXPECT_EQ(String(floats.get(NAN, Variant())), String("nan"));
	EXPECT_EQ(String(floats.get(-0.0, Variant())), String("zero"));

	Dictionary vectors;
	vectors[Vector2(1, 1)] = 1;
	vectors[Vector2i(1, 1)] = 2;
	EXPECT_EQ(vectors.size(), 2);
}

TEST(DictionaryTest, InsertionOrder) {
	Dictionary d;
	d["b"] = 1;
	d["a"] = 2;
	d["c"] = 3;
	d["a"] = 4; // Keeps its position.
	EXPECT_EQ(d.keys(), Array({ "b", "a", "c" }));
	d.erase("a");
	d["a"] = 5;
	EXPECT_EQ(d.keys(), Array({ "b", "c", "a" }));
	EXPECT_EQ(d.values(), Array({ 1, 3, 5 }));
	EXPECT_EQ(d.get_key_at_index(-1), Variant());
	EXPECT_EQ(d.get_value_at_index(3), Variant());

	const Variant *key = d.next();
	EXPECT_EQ(String(*key), String("b"));
	key = d.next(key);
	EXPECT_EQ(String(*key), String("c"));
	EXPECT_EQ(d.next(&*d.next(key)), nullptr);
	const Variant absent("zz");
	EXPECT_EQ(d.next(&absent), nullptr);
	EXPECT_EQ(Dictionary().next(), nullptr);

	int visited = 0;
	for (const std::pair<const Variant *, const Variant *> kv : d) {
		EXPECT_TRUE(d.has(*kv.first));
		visited++;
	}
	EXPECT_EQ(visited, 3);
}

TEST(DictionaryTest, SetTypedRefusals) {
	ErrorCapture cap;
	Dictionary one;
	one[1] = 1;
	one.set_typed(Variant::INT, StringName(), Variant(), Variant::INT, StringName(), Variant());
	EXPECT_EQ(cap.last().message, "Type can only be set when dictionary is empty.");
	Dictionary shared;
	Dictionary second = shared;
	shared.set_typed(Variant::INT, StringName(), Variant(), Variant::INT, StringName(), Variant());
	EXPECT_EQ(cap.last().message, "Type can only be set when dictionary has no more than one user.");
	Dictionary twice = typed_dictionary(Variant::INT, Variant::STRING);
	twice.set_typed(Variant::INT, StringName(), Variant(), Variant::INT, StringName(), Variant());
	EXPECT_EQ(cap.last().message, "Type can only be set once.");
	Dictionary named;
	named.set_typed(Variant::INT, StringName("Node"), Variant(), Variant::INT, StringName(), Variant());
	EXPECT_EQ(cap.last().message, "Class names can only be set for type OBJECT.");
	EXPECT_FALSE(named.is_typed());
	Dictionary invalid;
	invalid.set_typed(Variant::VARIANT_MAX, StringName(), Variant(), Variant::INT, StringName(), Variant());
	EXPECT_FALSE(invalid.is_typed());

	Dictionary open;
	open.set_typed(Variant::NIL, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	EXPECT_FALSE(open.is_typed());
	open.set_typed(Variant::INT, StringName(), Variant(), Variant::STRING, StringName(), Variant());
	EXPECT_TRUE(open.is_typed());
	EXPECT_TRUE(open.is_same_typed(typed_dictionary(Variant::INT, Variant::STRING)));
	EXPECT_FALSE(Dictionary().is_same_typed(open));
}

TEST(DictionaryTest, TypedValidation) {
	Dictionary d = typed_dictionary(Variant::INT, Variant::STRING);
	d[2] = "b";
	ErrorCapture cap;
	EXPECT_FALSE(d.set("x", "a"));
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.errors[0].message, "Attempted to set a variable of type 'String' into a TypedDictionary.Key of type 'int'.");
	EXPECT_EQ(cap.errors[1].error, "Condition \"!_p->typed_key.validate(key, \"set\")\" is true. Returning: false");
	cap.clear();
	EXPECT_FALSE(d.has("x"));
	EXPECT_EQ(cap.last().error, "Condition \"!_p->typed_key.validate(key, \"use 'has'\")\" is true. Returning: false");
	EXPECT_TRUE(d.has(2.0)); // Converted to the int 2.
	// A refused key gets the fallback slot; the entries are untouched.
	d["bad"] = "nothing";
	EXPECT_EQ(d.size(), 1);
	// A new key is initialised to the value type.
	Variant &slot = d[5];
	EXPECT_EQ(slot.get_type(), Variant::STRING);
	EXPECT_EQ(d.keys(), Array({ 2, 5 }));
	EXPECT_EQ(d.keys().get_typed_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(typed_dictionary(Variant::STRING, Variant::INT).keys().get_typed_builtin(), uint32_t(Variant::STRING));
}

TEST(DictionaryTest, ReadOnly) {
	Dictionary d;
	d["a"] = 1;
	d.make_read_only();
	d.make_read_only();
	ErrorCapture cap;
	EXPECT_FALSE(d.set("a", 2));
	EXPECT_EQ(cap.last().error, "Condition \"_p->read_only\" is true. Returning: false");
	EXPECT_EQ(cap.last().message, "Dictionary is in read-only state.");
	EXPECT_FALSE(d.erase("a"));
	d.clear();
	d.sort();
	EXPECT_EQ(d.size(), 1);
	cap.clear();
	d["new"] = 5;
	d["a"] = 7;
	EXPECT_EQ(cap.count(), 0u);
	EXPECT_EQ(d.size(), 1);
	EXPECT_EQ(int64_t(d.get("a", 0)), 1);
	EXPECT_EQ(int64_t(d.get_or_add("zz", 3)), 3);
	EXPECT_EQ(d.size(), 1);
	EXPECT_EQ(cap.count(), 0u);
	// assign ignores the read-only state; duplicates are writable.
	Dictionary other;
	other["b"] = 2;
	d.assign(other);
	EXPECT_TRUE(d.has("b"));
	EXPECT_FALSE(d.duplicate().is_read_only());
	EXPECT_FALSE(d.merged(other).is_read_only());
}

TEST(DictionaryTest, ReadFormWithAbsentKey) {
	const Dictionary d;
	ErrorCapture cap;
	EXPECT_EQ(d["missing"], Variant());
	EXPECT_EQ(cap.last().function, "operator[]");
	EXPECT_EQ(cap.last().error, "Condition \"!value\" is true. Returning: empty");
	EXPECT_EQ(cap.last().message, "Bug: Dictionary::operator[] used when there was no value for the given key \"missing\". Please report.");
	EXPECT_EQ(d.size(), 0);
}

TEST(DictionaryTest, Lookups) {
	Dictionary d;
	d["a"] = 1;
	d["b"] = 1;
	d["n"] = NAN;
	EXPECT_EQ(String(d.find_key(1)), String("a"));
	EXPECT_EQ(String(d.find_key(NAN)), String("n"));
	EXPECT_EQ(d.find_key(9), Variant());
	EXPECT_TRUE(d.has_all(Array()));
	EXPECT_TRUE(d.has_all(Array({ "a", "b" })));
	EXPECT_FALSE(d.has_all(Array({ "a", "x" })));
	EXPECT_EQ(int64_t(d.get_or_add("c", 3)), 3);
	EXPECT_TRUE(d.has("c"));
	ErrorCapture cap;
	d.reserve(-1);
	EXPECT_EQ(cap.last().message, "New capacity must be non-negative.");
}

TEST(DictionaryTest, Sort) {
	Dictionary d;
	d[3] = "c";
	d[1] = "a";
	d[2] = "b";
	d.sort();
	EXPECT_EQ(d.keys(), Array({ 1, 2, 3 }));
	EXPECT_EQ(d.values(), Array({ "a", "b", "c" }));
	Dictionary ordered;
	ordered[1] = "x";
	ordered[2] = "y";
	const Variant *value = ordered.getptr(2);
	ordered.sort();
	EXPECT_EQ(ordered.getptr(2), value); // Nothing moved.
}

TEST(DictionaryTest, MergeAndMerged) {
	Dictionary a;
	a["x"] = 1;
	a["y"] = 2;
	Dictionary b;
	b["y"] = 20;
	b["z"] = 30;
	Dictionary kept = a.duplicate();
	kept.merge(b, false);
	EXPECT_EQ(int64_t(kept["y"]), 2);
	EXPECT_EQ(kept.keys(), Array({ "x", "y", "z" }));
	Dictionary replaced = a.merged(b, true);
	EXPECT_EQ(int64_t(replaced["y"]), 20);
	EXPECT_EQ(a.size(), 2);

	ErrorCapture cap;
	Dictionary ints = typed_dictionary(Variant::INT, Variant::NIL);
	Dictionary source;
	source[1] = 1;
	source[2] = 2;
	source["bad"] = 3;
	ints.merge(source);
	EXPECT_EQ(cap.last().error, "Condition \"!_p->typed_key.validate(key, \"merge\")\" is true.");
	EXPECT_EQ(ints.size(), 2);
}

TEST(DictionaryTest, Assign) {
	ErrorCapture cap;
	Dictionary objects;
	objects.set_typed(Variant::OBJECT, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	Dictionary source;
	source[1] = 1;
	objects.assign(source);
	EXPECT_EQ(cap.last().function, "assign");
	EXPECT_EQ(cap.last().message, "Unable to convert key from \"int\" to \"Object\".");
	EXPECT_TRUE(objects.is_empty());

	Dictionary typed_objects;
	typed_objects.set_typed(Variant::OBJECT, StringName(), Variant(), Variant::INT, StringName(), Variant());
	typed_objects.assign(typed_dictionary(Variant::STRING, Variant::INT));
	EXPECT_EQ(cap.last().message, "Cannot assign contents of \"Dictionary[String, int]\" to \"Dictionary[Object, int]\".");

	Dictionary floats = typed_dictionary(Variant::FLOAT, Variant::NIL);
	Dictionary pairs;
	pairs[1] = "first";
	pairs[1.0] = "second";
	floats.assign(pairs);
	ASSERT_EQ(floats.size(), 1);
	EXPECT_EQ(String(floats[1.0]), String("second"));

	Dictionary untyped;
	untyped.assign(typed_dictionary(Variant::INT, Variant::INT));
	EXPECT_FALSE(untyped.is_typed());
}

TEST(DictionaryTest, EqualityAndHash) {
	Dictionary a;
	a["x"] = 1;
	a["y"] = 2;
	Dictionary b;
	b["y"] = 2;
	b["x"] = 1;
	EXPECT_TRUE(a == b);
	Dictionary nan_value;
	nan_value["k"] = NAN;
	EXPECT_TRUE(nan_value == nan_value);
	EXPECT_FALSE(nan_value == nan_value.duplicate());
	Dictionary nan_key;
	nan_key[NAN] = 1;
	EXPECT_TRUE(nan_key == nan_key.duplicate());
	EXPECT_EQ(Dictionary().hash(), 0xA0C1B158u);
}

TEST(DictionaryTest, DeepDuplicate) {
	Array inner;
	Dictionary d;
	d["a"] = inner;
	EXPECT_TRUE(d.duplicate(false)["a"].identity_compare(inner));
	EXPECT_FALSE(d.duplicate(true)["a"].identity_compare(inner));

	ErrorCapture cap;
	Dictionary self;
	self["me"] = self;
	const Dictionary copy = self.duplicate(true);
	EXPECT_EQ(cap.last().message, "Max recursion reached");
	EXPECT_EQ(copy.size(), 1);
	self.clear();
}

} // namespace
