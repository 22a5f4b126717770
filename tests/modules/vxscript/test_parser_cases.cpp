// Every script under scripts/parser/ against its expected errors and tree.

#include "script_cases.h"
#include "tree_dump.h"

#include <gtest/gtest.h>

TEST(VXScriptParserCases, TreesAndErrorsMatchExpected) {
	run_script_cases("parser", ".tree", [](const String &p_source) {
		VXScriptParser parser;
		const Error err = parser.parse(p_source, "res://case.vx");
		std::string out = dump_parse(parser);
		EXPECT_EQ(err == OK, parser.get_errors().is_empty());
		EXPECT_TRUE(parser._validate());
		return out;
	});
}
