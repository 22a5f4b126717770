// The text Variant tokenizer under arbitrary input, read both as file bytes
// (decoded as UTF-8 in strings) and as text: it must never crash, hang or
// read outside its input, and every call must end in a token or an error.

#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_parser.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

struct FuzzByteStream : public VariantParser::Stream {
	const uint8_t *data = nullptr;
	size_t size = 0;
	size_t pos = 0;

protected:
	uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_num_chars) override {
		uint32_t n = 0;
		while (n < p_num_chars && pos < size) {
			p_buffer[n++] = char32_t(data[pos++]);
		}
		return n;
	}
	bool _at_end() const override { return pos >= size; }

public:
	bool reads_utf8() const override { return true; }
};

void lex_all(VariantParser::Stream &p_stream, size_t p_input_size) {
	int line = 0;
	String error;
	// Every token consumes at least one character, so the input size bounds
	// the number of calls (plus the final end of data).
	for (size_t calls = 0; calls <= p_input_size + 1; calls++) {
		VariantParser::Token token;
		const Error err = VariantParser::get_token(&p_stream, token, line, error);
		if (err != OK) {
			fuzz_require(token.type == VariantParser::TK_ERROR);
			fuzz_require(!error.is_empty());
			return;
		}
		fuzz_require(token.type != VariantParser::TK_ERROR);
		if (token.type == VariantParser::TK_EOF) {
			return;
		}
	}
	fuzz_require(false); // Did not finish: a token that consumed nothing.
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_names();
	if (p_size > 8192) {
		return 0;
	}

	FuzzByteStream bytes;
	bytes.data = p_data;
	bytes.size = p_size;
	lex_all(bytes, p_size);

	VariantParser::StreamString text;
	text.text = String::utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	lex_all(text, size_t(text.text.length()));

	VariantParser::StreamString construct;
	construct.text = text.text;
	Vector<String> items;
	int line = 0;
	String error;
	VariantParser::parse_old_style_construct(&construct, items, line, error);
	return 0;
}
