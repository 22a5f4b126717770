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
