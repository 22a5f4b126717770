// The analyzer under trees the parser builds without a depth bound: long
// left-deep chains must neither overflow the stack nor hang, and deep
// nesting is one script error.

#include "analysis_dump.h"

#include "modules/vxscript/vxscript_analyzer.h"

#include <gtest/gtest.h>

static String long_chain(const String &p_head, const String &p_link, int p_count) {
	String text = p_head;
	String links;
	for (int i = 0; i < p_count; i++) {
		links += p_link;
	}
	return text + links + "\n";
}

static int count_errors(const VXScriptParser &p_parser, const String &p_message) {
	int count = 0;
	for (const VXScriptParser::ParserError &e : p_parser.get_errors()) {
		if (e.message == p_message) {
			count++;
		}
	}
	return count;
}

TEST(VXScriptAnalyzerHostile, LongSumFoldsWithoutRecursion) {
	setup_analyzer_environment();
	VXScriptParser parser;
	ASSERT_EQ(parser.parse(long_chain("const TOTAL = 1", " + 1", 199999), "res://sum.vx"), OK);
	VXScriptAnalyzer analyzer(&parser);
	EXPECT_EQ(analyzer.analyze(), OK);
	const VXScriptParser::ClassNode *head = parser.get_tree();
	const VXScriptParser::ConstantNode *total = static_cast<const VXScriptParser::ConstantNode *>(head->member_by_name("TOTAL").node);
	ASSERT_TRUE(total->initializer->is_constant);
	EXPECT_EQ(int64_t(total->initializer->reduced_value), 200000);
}

TEST(VXScriptAnalyzerHostile, DeepAttributeAndCallChainsAreOneError) {
	setup_analyzer_environment();
	const String limit = vformat("Code is nested too deeply (more than %d levels).", VXScriptParser::MAX_NESTING_DEPTH);
	struct Case {
		const char *head;
		const char *link;
	} cases[] = {
		{ "func f(a):\n\treturn a", ".b" },
		{ "func f(a):\n\treturn a", ".b()" },
		{ "func f(a):\n\treturn a", "[0]" },
	};
	for (const Case &c : cases) {
		VXScriptParser parser;
		ASSERT_EQ(parser.parse(long_chain(c.head, c.link, 200000), "res://deep.vx"), OK) << c.link;
		VXScriptAnalyzer analyzer(&parser);
		EXPECT_EQ(analyzer.analyze(), ERR_PARSE_ERROR) << c.link;
		EXPECT_EQ(count_errors(parser, limit), 1) << c.link;
	}
}

TEST(VXScriptAnalyzerHostile, ChainJustBelowTheLimitIsFine) {
	setup_analyzer_environment();
	VXScriptParser parser;
	ASSERT_EQ(parser.parse(long_chain("func f(a):\n\treturn a", ".b", 150), "res://ok.vx"), OK);
	VXScriptAnalyzer analyzer(&parser);
	EXPECT_EQ(analyzer.analyze(), OK);
}

TEST(VXScriptAnalyzerHostile, FailedInnerInheritanceKeepsTheCallersScope) {
	// The member x needs the inner class Bad, whose base is unknown; after
	// that failure self must still mean the outer class, so z is found.
	setup_analyzer_environment();
	VXScriptParser parser;
	ASSERT_EQ(parser.parse("class Bad extends Unknown:\n\tpass\nvar z = 1\nvar x = [Bad, self.z]\n", "res://scope.vx"), OK);
	VXScriptAnalyzer analyzer(&parser);
	ASSERT_EQ(analyzer.resolve_class_inheritance(parser.get_tree()), OK);
	analyzer.resolve_class_interface(parser.get_tree(), false);
	ASSERT_EQ(parser.get_errors().size(), 1u);
	EXPECT_EQ(parser.get_errors()[0].message, String(R"(Could not find base class "Unknown".)"));
	const VXScriptParser::ClassNode *head = parser.get_tree();
	const VXScriptParser::VariableNode *x = static_cast<const VXScriptParser::VariableNode *>(head->member_by_name("x").node);
	EXPECT_EQ(x->get_datatype().builtin_type, Variant::ARRAY);
}

// Whatever nesting the parser accepts, the analyzer accepts too: its own
// limit guards only what the parser builds without one.
TEST(VXScriptAnalyzerHostile, NestingThatParsesAlsoAnalyses) {
	setup_analyzer_environment();
	struct Shape {
		const char *name;
		String (*make)(int);
	} shapes[] = {
		{ "blocks", [](int n) {
			 String s = "func f(a):\n";
			 for (int i = 0; i < n; i++) {
				 s += String("\t").repeat(i + 1) + "if a:\n";
			 }
			 return s + String("\t").repeat(n + 1) + "pass\n";
		 } },
		{ "parentheses", [](int n) { return "func f(a):\n\treturn " + String("(").repeat(n) + "a" + String(")").repeat(n) + "\n"; } },
		{ "arrays", [](int n) { return "func f(a):\n\treturn " + String("[").repeat(n) + "a" + String("]").repeat(n) + "\n"; } },
		{ "calls", [](int n) { return "func g(x):\n\treturn x\nfunc f(a):\n\treturn " + String("g(").repeat(n) + "a" + String(")").repeat(n) + "\n"; } },
		{ "unary", [](int n) { return "func f(a):\n\treturn " + String("-").repeat(n) + "a\n"; } },
		{ "lambdas", [](int n) {
			 String s = "func f(a):\n\treturn ";
			 for (int i = 0; i < n; i++) {
				 s += "func(): return ";
			 }
			 return s + "a\n";
		 } },
		{ "classes", [](int n) {
			 String s;
			 for (int i = 0; i < n; i++) {
				 s += String("\t").repeat(i) + "class C" + itos(i) + ":\n";
			 }
			 return s + String("\t").repeat(n) + "var x = 1\n";
		 } },
	};
	const String limit = vformat("Code is nested too deeply (more than %d levels).", VXScriptParser::MAX_NESTING_DEPTH);
	for (const Shape &shape : shapes) {
		// The deepest form the parser takes without an error.
		int deepest = 0;
		for (int n = 1; n <= 400; n++) {
			VXScriptParser parser;
			if (parser.parse(shape.make(n), "res://nest.vx") != OK) {
				break;
			}
			deepest = n;
		}
		ASSERT_GT(deepest, 0) << shape.name;
		VXScriptParser parser;
		ASSERT_EQ(parser.parse(shape.make(deepest), "res://nest.vx"), OK);
		VXScriptAnalyzer analyzer(&parser);
		analyzer.analyze();
		EXPECT_EQ(count_errors(parser, limit), 0) << shape.name << " at " << deepest;
	}
}
