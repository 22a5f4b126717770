// The script parser under arbitrary text: every input must end with a tree
// (possibly with errors) without crashing, hanging or exhausting the stack,
// and a parser must be reusable after any input.

#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"
#include "modules/vxscript/vxscript_parser.h"

#include <cstddef>
#include <cstdint>

static void require(bool p_condition) {
	if (!p_condition) {
		__builtin_trap();
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (!StringName::is_configured()) {
		StringName::setup();
		Variant::register_types();
	}
	String text;
	text.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));

	VXScriptParser parser;
	const Error err = parser.parse(text, "res://fuzz.vx");
	require(parser.get_tree() != nullptr);
	require((err == OK) == parser.get_errors().is_empty());
	require(parser._validate());
	for (const VXScriptParser::ParserError &e : parser.get_errors()) {
		require(!e.message.is_empty());
	}
	// The same parser again, on a fixed small script: the old tree is freed.
	require(parser.parse("var a = 1\n", "res://again.vx") == OK);
	return 0;
}
