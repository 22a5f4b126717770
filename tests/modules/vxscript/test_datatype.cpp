// The script data type: weak types match anything, hard ones compare by
// kind, and the texts that messages show.

#include "script_cases.h"

#include "modules/vxscript/vxscript_parser.h"

#include <gtest/gtest.h>

using DataType = VXScriptParser::DataType;

namespace {

DataType builtin(Variant::Type p_type, DataType::TypeSource p_source = DataType::ANNOTATED_EXPLICIT) {
	DataType t;
	t.kind = DataType::BUILTIN;
	t.builtin_type = p_type;
	t.type_source = p_source;
	return t;
}

DataType native(const char *p_name) {
	DataType t;
	t.kind = DataType::NATIVE;
	t.native_type = StringName(p_name);
	t.type_source = DataType::ANNOTATED_EXPLICIT;
	return t;
}

} // namespace

TEST(VXScriptDataType, Equality) {
	EXPECT_TRUE(builtin(Variant::INT) == builtin(Variant::INT));
	EXPECT_FALSE(builtin(Variant::INT) == builtin(Variant::FLOAT));
	EXPECT_TRUE(builtin(Variant::INT) == builtin(Variant::FLOAT, DataType::INFERRED)); // Weak.
	EXPECT_TRUE(DataType() == builtin(Variant::FLOAT)); // Undetected.
	EXPECT_FALSE(builtin(Variant::INT) == native("Node"));
	EXPECT_TRUE(native("Node") == native("Node"));
	EXPECT_FALSE(native("Node") == native("Node2D"));
	DataType unresolved = builtin(Variant::INT);
	unresolved.kind = DataType::UNRESOLVED;
	EXPECT_FALSE(unresolved == unresolved);
	// Element types do not take part.
	DataType ints = builtin(Variant::ARRAY);
	ints.set_container_element_type(0, builtin(Variant::INT));
	EXPECT_TRUE(ints == builtin(Variant::ARRAY));
}

TEST(VXScriptDataType, Texts) {
	DataType ints = builtin(Variant::ARRAY);
	ints.set_container_element_type(0, builtin(Variant::INT));
	DataType dict = builtin(Variant::DICTIONARY);
	dict.set_container_element_type(0, builtin(Variant::STRING));
	DataType meta = native("Node");
	meta.is_meta_type = true;
	DataType enum_type;
	enum_type.kind = DataType::ENUM;
	enum_type.native_type = StringName("res://a.vx.Mode");
	DataType variant = DataType::get_variant_element_type();

	struct Case {
		DataType type;
		const char *text;
	} cases[] = {
		{ builtin(Variant::NIL), "null" },
		{ builtin(Variant::INT), "int" },
		{ builtin(Variant::ARRAY), "Array" },
		{ ints, "Array[int]" },
		{ dict, "Dictionary[String, Variant]" },
		{ native("Node"), "Node" },
		{ meta, "VXScriptNativeClass" },
		{ enum_type, "a.vx.Mode" },
		{ variant, "Variant" },
		{ DataType(), "<unresolved type>" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(string_to_utf8(c.type.to_string()), c.text);
	}
}

TEST(VXScriptDataType, ElementTypesOutOfRangeAreVariant) {
	const DataType plain = builtin(Variant::ARRAY);
	EXPECT_FALSE(plain.has_container_element_type(0));
	EXPECT_EQ(plain.get_container_element_type_or_variant(3).kind, DataType::VARIANT);
	EXPECT_EQ(plain.get_container_element_type_or_variant(3).type_source, DataType::INFERRED);
}
