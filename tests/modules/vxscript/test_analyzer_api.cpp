// What the analyzer leaves in the tree for the compiler, where the data
// cases' text form does not show it: lambda captures as parameters, and the
// conversion flags of returns and loops.

#include "analysis_dump.h"

#include "modules/vxscript/vxscript_analyzer.h"

#include <gtest/gtest.h>

namespace {

using Parser = VXScriptParser;

const Parser::FunctionNode *function_named(const Parser &p_parser, const char *p_name) {
	return static_cast<const Parser::FunctionNode *>(p_parser.get_tree()->member_by_name(p_name).node);
}

// The initializer of the first local variable of a function.
const Parser::ExpressionNode *first_local_initializer(const Parser::FunctionNode *p_function) {
	for (const Parser::Node *statement : p_function->body->statements) {
		if (statement->type == Parser::Node::VARIABLE) {
			return static_cast<const Parser::VariableNode *>(statement)->initializer;
		}
	}
	return nullptr;
}

TEST(VXScriptAnalyzerTree, LambdaCapturesBecomeLeadingParameters) {
	setup_analyzer_environment();
	Parser parser;
	ASSERT_EQ(parser.parse("func f(a: int, b: String):\n\tvar l = func(x, y):\n\t\treturn [a, b, a, x, y]\n\treturn l\n", "res://lambda.vx"), OK);
	VXScriptAnalyzer analyzer(&parser);
	ASSERT_EQ(analyzer.analyze(), OK);
	const Parser::ExpressionNode *init = first_local_initializer(function_named(parser, "f"));
	ASSERT_EQ(init->type, Parser::Node::LAMBDA);
	const Parser::LambdaNode *lambda = static_cast<const Parser::LambdaNode *>(init);
	ASSERT_EQ(lambda->captures.size(), 2u); // a once, though used twice.
	const Parser::FunctionNode *fn = lambda->function;
	ASSERT_EQ(fn->parameters.size(), 4u);
	const char *expected[] = { "a", "b", "x", "y" };
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(String(fn->parameters[i]->identifier->name), String(expected[i])) << i;
		EXPECT_EQ(fn->parameter_index[fn->parameters[i]->identifier->name], i) << i;
	}
	EXPECT_EQ(fn->parameters[0]->get_datatype().builtin_type, Variant::INT);
	EXPECT_EQ(fn->parameters[1]->get_datatype().builtin_type, Variant::STRING);
}

TEST(VXScriptAnalyzerTree, NestedLambdaCapturesThroughEachLevel) {
	setup_analyzer_environment();
	Parser parser;
	ASSERT_EQ(parser.parse("func f(p):\n\tvar outer = func():\n\t\tvar inner = func():\n\t\t\treturn p\n\t\treturn inner\n\treturn outer\n", "res://nested.vx"), OK);
	VXScriptAnalyzer analyzer(&parser);
	ASSERT_EQ(analyzer.analyze(), OK);
	const Parser::LambdaNode *outer = static_cast<const Parser::LambdaNode *>(first_local_initializer(function_named(parser, "f")));
	ASSERT_EQ(outer->captures.size(), 1u);
	const Parser::LambdaNode *inner = static_cast<const Parser::LambdaNode *>(first_local_initializer(outer->function));
	ASSERT_EQ(inner->captures.size(), 1u);
	EXPECT_EQ(String(inner->captures[0]->name), String("p"));
}

TEST(VXScriptAnalyzerTree, ConversionFlagsOfReturnsAndLoops) {
	setup_analyzer_environment();
	Parser parser;
	ASSERT_EQ(parser.parse("func f(v) -> int:\n\tfor i: int in v:\n\t\tpass\n\treturn v\nfunc g() -> float:\n\treturn 1\n", "res://flags.vx"), OK);
	VXScriptAnalyzer analyzer(&parser);
	ASSERT_EQ(analyzer.analyze(), OK);
	const Parser::FunctionNode *f = function_named(parser, "f");
	const Parser::ForNode *loop = static_cast<const Parser::ForNode *>(f->body->statements[0]);
	EXPECT_TRUE(loop->use_conversion_assign);
	EXPECT_TRUE(static_cast<const Parser::ReturnNode *>(f->body->statements[1])->use_return_conversion);
	// A constant int returned as float is converted now, not at run time.
	const Parser::ReturnNode *ret = static_cast<const Parser::ReturnNode *>(function_named(parser, "g")->body->statements[0]);
	EXPECT_FALSE(ret->use_return_conversion);
	EXPECT_EQ(ret->return_value->reduced_value.get_type(), Variant::FLOAT);
}

TEST(VXScriptAnalyzerTree, SecondAnalysisOfTheSameTreeChangesNothing) {
	setup_analyzer_environment();
	Parser parser;
	ASSERT_EQ(parser.parse("var a: int = \"x\"\nfunc f() -> int:\n\tpass\n", "res://twice.vx"), OK);
	VXScriptAnalyzer analyzer(&parser);
	EXPECT_EQ(analyzer.analyze(), ERR_PARSE_ERROR);
	const uint32_t errors = parser.get_errors().size();
	EXPECT_GE(errors, 2u);
	// The stages are marked done on the tree: running them again adds nothing.
	EXPECT_EQ(analyzer.resolve_interface(), ERR_PARSE_ERROR);
	EXPECT_EQ(analyzer.resolve_body(), ERR_PARSE_ERROR);
	EXPECT_EQ(parser.get_errors().size(), errors);
}

} // namespace

namespace {

Parser::DataType builtin(Variant::Type p_type) {
	Parser::DataType t;
	t.kind = Parser::DataType::BUILTIN;
	t.type_source = Parser::DataType::ANNOTATED_EXPLICIT;
	t.builtin_type = p_type;
	return t;
}

Parser::DataType native(const char *p_class) {
	Parser::DataType t;
	t.kind = Parser::DataType::NATIVE;
	t.type_source = Parser::DataType::ANNOTATED_EXPLICIT;
	t.builtin_type = Variant::OBJECT;
	t.native_type = p_class;
	return t;
}

Parser::DataType container(Variant::Type p_type, const Parser::DataType &p_first, const Parser::DataType *p_second = nullptr) {
	Parser::DataType t = builtin(p_type);
	t.set_container_element_type(0, p_first);
	if (p_second != nullptr) {
		t.set_container_element_type(1, *p_second);
	}
	return t;
}

} // namespace

TEST(VXScriptAnalyzerTypes, CompatibilityTable) {
	setup_analyzer_environment();
	Parser parser;
	VXScriptAnalyzer analyzer(&parser);
	Parser::DataType enum_value;
	enum_value.kind = Parser::DataType::ENUM;
	enum_value.type_source = Parser::DataType::ANNOTATED_EXPLICIT;
	enum_value.builtin_type = Variant::INT;
	enum_value.native_type = "Owner.E";
	Parser::DataType variant_type;
	variant_type.kind = Parser::DataType::VARIANT;
	const Parser::DataType int_t = builtin(Variant::INT), float_t = builtin(Variant::FLOAT), string_t = builtin(Variant::STRING);
	struct Case {
		const char *what;
		Parser::DataType target, source;
		bool implicit, expected;
	} cases[] = {
		{ "same builtin", int_t, int_t, false, true },
		{ "float from int, strict", float_t, int_t, false, false },
		{ "float from int, implicit", float_t, int_t, true, true },
		{ "int from String, implicit", int_t, string_t, true, false },
		{ "int from enum value", int_t, enum_value, false, true },
		{ "enum from int", enum_value, int_t, false, true },
		{ "anything from Variant", int_t, variant_type, false, true },
		{ "Array[int] from Array[int]", container(Variant::ARRAY, int_t), container(Variant::ARRAY, int_t), false, true },
		{ "Array[int] from Array[float]", container(Variant::ARRAY, int_t), container(Variant::ARRAY, float_t), false, false },
		{ "Array[int] from Array", container(Variant::ARRAY, int_t), builtin(Variant::ARRAY), false, true },
		{ "Dictionary[String, int] from Dictionary[int, int]", container(Variant::DICTIONARY, string_t, &int_t), container(Variant::DICTIONARY, int_t, &int_t), false, false },
		{ "Dictionary[String, int] from Dictionary[String, float]", container(Variant::DICTIONARY, string_t, &int_t), container(Variant::DICTIONARY, string_t, &float_t), false, false },
		{ "Object from null", native("Object"), builtin(Variant::NIL), false, true },
		{ "Object from RefCounted", native("Object"), native("RefCounted"), false, true },
		{ "RefCounted from Object", native("RefCounted"), native("Object"), false, false },
		{ "RefCounted from int", native("RefCounted"), int_t, false, false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(analyzer.check_type_compatibility(c.target, c.source, c.implicit), c.expected) << c.what;
	}
	// The test operator is stricter with untyped containers.
	EXPECT_FALSE(analyzer.is_type_compatible_for_test(container(Variant::ARRAY, int_t), builtin(Variant::ARRAY)));
	EXPECT_TRUE(analyzer.is_type_compatible_for_test(builtin(Variant::ARRAY), container(Variant::ARRAY, int_t)));
}

TEST(VXScriptAnalyzerTypes, OperatorResultTypes) {
	setup_analyzer_environment();
	const Parser::DataType int_t = builtin(Variant::INT), float_t = builtin(Variant::FLOAT), string_t = builtin(Variant::STRING);
	bool valid = false;
	EXPECT_EQ(VXScriptAnalyzer::get_operation_result_type(Variant::OP_ADD, int_t, float_t, valid).builtin_type, Variant::FLOAT);
	EXPECT_TRUE(valid);
	const Parser::DataType bad = VXScriptAnalyzer::get_operation_result_type(Variant::OP_ADD, int_t, string_t, valid);
	EXPECT_FALSE(valid); // Both hard: no run-time chance.
	EXPECT_EQ(bad.kind, Parser::DataType::VARIANT);
	Parser::DataType weak_string = string_t;
	weak_string.type_source = Parser::DataType::INFERRED;
	VXScriptAnalyzer::get_operation_result_type(Variant::OP_ADD, int_t, weak_string, valid);
	EXPECT_TRUE(valid); // A weak operand may hold anything when it runs.
	const Parser::DataType sum = VXScriptAnalyzer::get_operation_result_type(Variant::OP_ADD, container(Variant::ARRAY, int_t), container(Variant::ARRAY, int_t), valid);
	EXPECT_TRUE(sum.has_container_element_type(0));
	EXPECT_EQ(VXScriptAnalyzer::get_unary_operation_result_type(Variant::OP_NEGATE, int_t, valid).builtin_type, Variant::INT);
	EXPECT_TRUE(valid);
	VXScriptAnalyzer::get_unary_operation_result_type(Variant::OP_NEGATE, string_t, valid);
	EXPECT_FALSE(valid);
}

TEST(VXScriptAnalyzerTypes, TypesFromEngineDescriptions) {
	setup_analyzer_environment();
	Parser parser;
	VXScriptAnalyzer analyzer(&parser);
	// An untyped argument is Variant; an untyped return value is void.
	EXPECT_EQ(analyzer.type_from_property_info(PropertyInfo(), true).kind, Parser::DataType::VARIANT);
	const Parser::DataType ret = analyzer.type_from_property_info(PropertyInfo(), false);
	EXPECT_EQ(ret.kind, Parser::DataType::BUILTIN);
	EXPECT_EQ(ret.builtin_type, Variant::NIL);
	const Parser::DataType object = analyzer.type_from_property_info(PropertyInfo(Variant::OBJECT, "o"), true);
	EXPECT_EQ(object.kind, Parser::DataType::NATIVE);
	EXPECT_EQ(String(object.native_type), String("Object"));
	const Parser::DataType typed = analyzer.type_from_property_info(PropertyInfo(Variant::ARRAY, "a", 31, "int"), true);
	ASSERT_TRUE(typed.has_container_element_type(0));
	EXPECT_EQ(typed.get_container_element_type(0).builtin_type, Variant::INT);
	const Parser::DataType dictionary = analyzer.type_from_property_info(PropertyInfo(Variant::DICTIONARY, "d", 38, "String;RefCounted"), true);
	ASSERT_TRUE(dictionary.has_container_element_type(1));
	EXPECT_EQ(dictionary.get_container_element_type(0).builtin_type, Variant::STRING);
	EXPECT_EQ(String(dictionary.get_container_element_type(1).native_type), String("RefCounted"));
}
