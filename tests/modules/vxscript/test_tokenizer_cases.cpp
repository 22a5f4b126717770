// Every script under scripts/tokens/ against its expected token list.

#include "script_cases.h"
#include "token_dump.h"

#include <gtest/gtest.h>

TEST(VXScriptTokenizerCases, TextTokensMatchExpected) {
	run_script_cases("tokens", ".tokens", [](const String &p_source) {
		VXScriptTokenizerText tokenizer;
		tokenizer.set_source_code(p_source);
		return dump_tokens(tokenizer);
	});
}
