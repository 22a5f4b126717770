#include "core/variant/variant_string_format.h"

#include "test_support/error_capture.h"
#include "variant_test_env.h"

#include <gtest/gtest.h>

namespace {

String fmt(const char *p_template, const Variant &p_values, const char *p_placeholder = "{_}") {
	return string_format_variant(String(p_template), p_values, String(p_placeholder));
}

Dictionary dict(std::initializer_list<std::pair<Variant, Variant>> p_entries) {
	Dictionary d;
	for (const auto &e : p_entries) {
		d[e.first] = e.second;
	}
	return d;
}

const char *const INNER_ARRAY_AT_1 = "Invalid format: the inner Array at index 1 needs to contain only 2 elements, as a key-value pair.";

} // namespace

TEST(StringFormatVariant, ArrayElementsFillNumberedPlaceholders) {
	ErrorCapture cap;
	EXPECT_EQ(fmt("{0} and {1}", Array({ "a", "b" })), "a and b");
	EXPECT_EQ(fmt("{1}{0}{1}", Array({ "a", "b" })), "bab");
	// Values are written as their text.
	EXPECT_EQ(fmt("{0}|{1}|{2}|{3}", Array({ 7, 2.5, true, Vector2(1, 2) })), "7|2.5|true|" + String(Variant(Vector2(1, 2))));
	// Without "_" in the placeholder each element takes the next copy of it.
	EXPECT_EQ(fmt("$ $", Array({ "a", "b" }), "$"), "a b");
	EXPECT_EQ(fmt("$ $ $", Array({ "a" }), "$"), "a $ $");
	EXPECT_EQ(fmt("<0>-<1>", Array({ "x", "y" }), "<_>"), "x-y");
	EXPECT_EQ(fmt("{0}", Array()), "{0}");
	EXPECT_TRUE(cap.empty());
}

TEST(StringFormatVariant, InnerPairsAreKeyed) {
	ErrorCapture cap;
	EXPECT_EQ(fmt("{a}", Array({ Array({ "a", 1 }) })), "1");
	// Keys are texts too; pairs and plain elements mix, plain ones keep their index.
	EXPECT_EQ(fmt("{0} {k} {2} {5}", Array({ "x", Array({ "k", "v" }), 3, Array({ 5, 2.5 }) })), "x v 3 2.5");
	// A nested Array as the value is written as its text.
	EXPECT_EQ(fmt("{list}", Array({ Array({ "list", Array({ 1, 2 }) }) })), String(Variant(Array({ 1, 2 }))));
	EXPECT_TRUE(cap.empty());
}

TEST(StringFormatVariant, BadInnerArraysAreReportedAndSkipped) {
	const Array bad_sizes[] = { Array(), Array({ 1 }), Array({ 1, 2, 3 }) };
	for (const Array &bad : bad_sizes) {
		ErrorCapture cap;
		EXPECT_EQ(fmt("{0} {1} {2}", Array({ "a", bad, "c" })), "a {1} c") << bad.size();
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "format");
		EXPECT_EQ(cap.last().error, INNER_ARRAY_AT_1);
	}
}

TEST(StringFormatVariant, DictionaryEntriesAreKeyed) {
	ErrorCapture cap;
	EXPECT_EQ(fmt("{x}", dict({ { "x", 5 } })), "5");
	EXPECT_EQ(fmt("{1} {k} {k}", dict({ { 1, "one" }, { "k", 2.5 } })), "one 2.5 2.5");
	EXPECT_EQ(fmt("{name}", dict({ { StringName("name"), "N" } })), "N");
	EXPECT_EQ(fmt("[x]", dict({ { "x", "X" } }), "[_]"), "X");
	EXPECT_EQ(fmt("{x}", Dictionary()), "{x}");
	EXPECT_TRUE(cap.empty());
}

TEST(StringFormatVariant, InsertedValuesAreFinal) {
	// String::format never reads an inserted value as a placeholder.
	EXPECT_EQ(fmt("{0}{1}", Array({ "{1}", "x" })), "{1}x");
	EXPECT_EQ(fmt("{a}{b}", dict({ { "a", "{b}" }, { "b", "B" } })), "{b}B");
}

TEST(StringFormatVariant, OtherTypesAreRefused) {
	const Variant others[] = { Variant(), Variant(3), Variant("{0}"), Variant(Vector2(1, 2)), Variant(PackedStringArray({ "a" })), Variant(StringName("x")) };
	for (const Variant &v : others) {
		ErrorCapture cap;
		EXPECT_EQ(fmt("{0} stays", v), "{0} stays") << Variant::get_type_name(v.get_type()).utf8().get_data();
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "format");
		EXPECT_EQ(cap.last().error, "Invalid type: use Array, Dictionary or Object.");
	}
}

TEST(StringFormatVariant, NullAndFreedObjectsAreReported) {
	ErrorCapture cap;
	EXPECT_EQ(fmt("{hp}", Variant(static_cast<Object *>(nullptr))), "{hp}");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "format");
	EXPECT_EQ(cap.last().error, "Parameter \"obj\" is null.");

	TestObject *object = memnew(TestObject);
	const Variant held(object);
	memdelete(object);
	EXPECT_EQ(fmt("{hp}", held), "{hp}");
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.last().error, "Parameter \"obj\" is null.");

	EXPECT_EQ(string_format_object("{hp}", nullptr, Vector<StringName>({ "hp" })), "{hp}");
	ASSERT_EQ(cap.count(), 3u);
	EXPECT_EQ(cap.last().error, "Parameter \"obj\" is null.");
}

TEST(StringFormatVariant, ObjectPropertiesAreKeyed) {
	TestObject *object = memnew(TestObject);
	object->property_name = "hp";
	object->property_value = 7;
	ErrorCapture cap;
	EXPECT_EQ(string_format_object("{hp}/{hp}", object, Vector<StringName>({ "hp" })), "7/7");
	EXPECT_EQ(string_format_object("<hp>", object, Vector<StringName>({ "hp" }), "<_>"), "7");
	EXPECT_EQ(string_format_object("{hp}", object, Vector<StringName>()), "{hp}");
	// The object form lists the object's own properties; a live object is never refused.
	EXPECT_EQ(fmt("{nothing}", Variant(object)), "{nothing}");
	EXPECT_TRUE(cap.empty());
	memdelete(object);
}
