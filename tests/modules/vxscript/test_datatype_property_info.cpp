// How a declared script type is described to the engine: weak types are
// "any value", typed containers carry their element names in the hint, and
// enums and classes carry their names.

#include "modules/vxscript/vxscript_parser.h"

#include <gtest/gtest.h>

using DataType = VXScriptParser::DataType;

namespace {

DataType hard(DataType::Kind p_kind, Variant::Type p_builtin = Variant::NIL) {
	DataType t;
	t.kind = p_kind;
	t.type_source = DataType::ANNOTATED_EXPLICIT;
	t.builtin_type = p_builtin;
	return t;
}

} // namespace

TEST(VXScriptDataTypePropertyInfo, WeakTypesAreAnyValue) {
	DataType inferred = hard(DataType::BUILTIN, Variant::INT);
	inferred.type_source = DataType::INFERRED;
	const PropertyInfo info = inferred.to_property_info("x");
	EXPECT_EQ(info.name, "x");
	EXPECT_EQ(info.type, Variant::NIL);
	EXPECT_EQ(info.usage, uint32_t(PROPERTY_USAGE_NIL_IS_VARIANT));
	EXPECT_EQ(hard(DataType::VARIANT).to_property_info("v").usage, uint32_t(PROPERTY_USAGE_NIL_IS_VARIANT));
}

TEST(VXScriptDataTypePropertyInfo, ContainersNameTheirElementsInTheHint) {
	DataType ints = hard(DataType::BUILTIN, Variant::ARRAY);
	ints.set_container_element_type(0, hard(DataType::BUILTIN, Variant::INT));
	PropertyInfo info = ints.to_property_info("list");
	EXPECT_EQ(info.type, Variant::ARRAY);
	EXPECT_EQ(info.hint, PROPERTY_HINT_ARRAY_TYPE);
	EXPECT_EQ(info.hint_string, "int");

	DataType any_array = hard(DataType::BUILTIN, Variant::ARRAY);
	any_array.set_container_element_type(0, hard(DataType::VARIANT));
	EXPECT_EQ(any_array.to_property_info("a").hint, PROPERTY_HINT_NONE);

	DataType nodes = hard(DataType::BUILTIN, Variant::DICTIONARY);
	nodes.set_container_element_type(0, hard(DataType::BUILTIN, Variant::STRING));
	DataType object = hard(DataType::NATIVE, Variant::OBJECT);
	object.native_type = StringName("RefCounted");
	nodes.set_container_element_type(1, object);
	info = nodes.to_property_info("table");
	EXPECT_EQ(info.hint, PROPERTY_HINT_DICTIONARY_TYPE);
	EXPECT_EQ(info.hint_string, "String;RefCounted");

	// Only a key type: the value is any value.
	DataType keys_only = hard(DataType::BUILTIN, Variant::DICTIONARY);
	keys_only.set_container_element_type(0, hard(DataType::BUILTIN, Variant::INT));
	EXPECT_EQ(keys_only.to_property_info("k").hint_string, "int;Variant");
}

TEST(VXScriptDataTypePropertyInfo, ClassesAndEnumsCarryTheirNames) {
	DataType native = hard(DataType::NATIVE, Variant::OBJECT);
	native.native_type = StringName("RefCounted");
	PropertyInfo info = native.to_property_info("o");
	EXPECT_EQ(info.type, Variant::OBJECT);
	EXPECT_EQ(info.class_name, StringName("RefCounted"));
	native.is_meta_type = true;
	EXPECT_EQ(native.to_property_info("m").class_name, StringName("VXScriptNativeClass"));

	DataType mode = hard(DataType::ENUM, Variant::INT);
	mode.native_type = StringName("Outer::Mode");
	info = mode.to_property_info("mode");
	EXPECT_EQ(info.type, Variant::INT);
	EXPECT_TRUE(info.usage & PROPERTY_USAGE_CLASS_IS_ENUM);
	EXPECT_EQ(info.class_name, StringName("Outer.Mode"));
	mode.is_meta_type = true;
	EXPECT_EQ(mode.to_property_info("modes").type, Variant::DICTIONARY);
}
