// Every script under scripts/analyzer/ parsed and analysed, against its
// expected errors and resolved types.

#include "analysis_dump.h"
#include "analyzer_globals.h"
#include "script_cases.h"

#include "modules/vxscript/vxscript_analyzer.h"

#include <gtest/gtest.h>

TEST(VXScriptAnalyzerCases, ErrorsAndTypesMatchExpected) {
	setup_analyzer_environment();
	AnalyzerGlobals globals;
	run_script_cases("analyzer", ".out", [](const String &p_source) {
		VXScriptParser parser;
		parser.parse(p_source, "res://case.vx");
		std::string parse_errors;
		for (const VXScriptParser::ParserError &e : parser.get_errors()) {
			parse_errors += "parse error: " + std::string(e.message.utf8().get_data()) + "\n";
		}
		if (!parse_errors.empty()) {
			return parse_errors; // A case must parse cleanly.
		}
		VXScriptAnalyzer analyzer(&parser);
		const Error err = analyzer.analyze();
		EXPECT_EQ(err == OK, parser.get_errors().is_empty());
		return dump_analysis(parser);
	});
}
