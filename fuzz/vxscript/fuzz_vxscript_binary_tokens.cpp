// The binary token reader under arbitrary bytes: it must refuse or accept
// without reading outside the buffer or sizing anything from an unchecked
// count, and an accepted buffer must replay to TK_EOF and parse.

#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"
#include "modules/vxscript/vxscript_parser.h"
#include "modules/vxscript/vxscript_tokenizer_buffer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_variant();
	Vector<uint8_t> bytes;
	bytes.resize(int(p_size));
	for (size_t i = 0; i < p_size; i++) {
		bytes.write[int(i)] = p_data[i];
	}

	VXScriptTokenizerBuffer reader;
	if (reader.set_code_buffer(bytes) == OK) {
		// Every token is at most one NEWLINE, a run of INDENT/DEDENT and
		// itself; the bound turns a loop into a crash.
		const int64_t limit = int64_t(p_size) * 64 + 64;
		int64_t n = 0;
		while (reader.scan().type != VXScriptTokenizer::Token::TK_EOF) {
			fuzz_require(++n < limit);
		}
		VXScriptParser parser;
		const Error err = parser.parse_binary(bytes, "res://fuzz.vxc");
		fuzz_require(err == OK || err == ERR_PARSE_ERROR);
		fuzz_require(parser.get_tree() != nullptr);
		fuzz_require(parser._validate());
	}
	return 0;
}
