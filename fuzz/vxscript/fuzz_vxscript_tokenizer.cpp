// The script text tokenizer under arbitrary input, read both as UTF-8 and as
// one code point per byte: it must end in TK_EOF after a bounded number of
// tokens, never crash and never read outside its text. The first byte also
// decides whether multiline mode is toggled, as the parser does in brackets.

#include "core/string/string_name.h"
#include "fuzz/fuzz_support.h"
#include "modules/vxscript/vxscript_tokenizer.h"

#include <cstddef>
#include <cstdint>

static void require(bool p_condition) {
	if (!p_condition) {
		__builtin_trap();
	}
}

static void scan_all(const String &p_text, bool p_toggle_multiline) {
	VXScriptTokenizerText tokenizer;
	tokenizer.set_source_code(p_text);
	// Every character yields at most a few tokens (itself, a queued error, a
	// newline, indentation changes); anything beyond that is a loop.
	const int64_t limit = int64_t(p_text.length()) * 8 + 16;
	int depth = 0;
	for (int64_t n = 0;; n++) {
		require(n <= limit);
		const VXScriptTokenizer::Token t = tokenizer.scan();
		require(t.type >= 0 && t.type < VXScriptTokenizer::Token::TK_MAX);
		require(t.start_line >= 1 && t.end_line >= t.start_line);
		if (t.type == VXScriptTokenizer::Token::TK_EOF) {
			break;
		}
		if (p_toggle_multiline) {
			if (t.type == VXScriptTokenizer::Token::PARENTHESIS_OPEN) {
				depth++;
				tokenizer.set_multiline_mode(true);
			} else if (t.type == VXScriptTokenizer::Token::PARENTHESIS_CLOSE && depth > 0) {
				depth--;
				tokenizer.set_multiline_mode(depth > 0);
			}
		}
	}
	// Past the end it stays at TK_EOF.
	require(tokenizer.scan().type == VXScriptTokenizer::Token::TK_EOF);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (!StringName::is_configured()) {
		StringName::setup();
	}
	const bool toggle = p_size > 0 && (p_data[0] & 1);
	String utf8;
	utf8.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	scan_all(utf8, toggle);
	String latin1(reinterpret_cast<const char *>(p_data), int(p_size));
	scan_all(latin1, toggle);
	return 0;
}
