// The script parser under arbitrary text: every input must end with a tree
// (possibly with errors) without crashing, hanging or exhausting the stack,
// and a parser must be reusable after any input. Whatever parsed cleanly is
// then analysed, under the same demands.

#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"
#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	// The analyzer reads the Variant tables: set up once per process even
	// when another target of the same program configured the names first.
	fuzz_setup_variant();
	String text;
	text.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));

	VXScriptParser parser;
	const Error err = parser.parse(text, "res://fuzz.vx");
	fuzz_require(parser.get_tree() != nullptr);
	fuzz_require((err == OK) == parser.get_errors().is_empty());
	fuzz_require(parser._validate());
	for (const VXScriptParser::ParserError &e : parser.get_errors()) {
		fuzz_require(!e.message.is_empty());
	}
	{
		// Clean parses are what the script cache analyses; trees with parse
		// errors are analysed too, so that no partial tree can crash it.
		VXScriptAnalyzer analyzer(&parser);
		const Error analyzed = analyzer.analyze();
		fuzz_require(err != OK || analyzed != OK || parser.get_errors().is_empty());
		for (const VXScriptParser::ParserError &e : parser.get_errors()) {
			fuzz_require(!e.message.is_empty());
		}
	}
	// The same parser again, on a fixed small script: the old tree is freed.
	fuzz_require(parser.parse("var a = 1\n", "res://again.vx") == OK);
	return 0;
}
