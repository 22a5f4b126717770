// Escaping under arbitrary text: every escaper's inverse gives the text back
// (C escapes, XML with quotes, percent-encoding, hexadecimal), JSON output
// holds no raw control character, and unescaping arbitrary input never
// crashes or yields invalid text.

#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (p_size > 4096) {
		return 0;
	}
	String text;
	text.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));

	// Round trips.
	fuzz_require(text.c_escape().c_unescape() == text);
	fuzz_require(text.xml_escape(true).xml_unescape() == text);
	fuzz_require(text.uri_encode().uri_decode() == text);
	fuzz_require(text.uri_encode().uri_file_decode() == text);
	const String hex = String::hex_encode_buffer(p_data, int(p_size));
	const Vector<uint8_t> bytes = hex.hex_decode();
	fuzz_require(bytes.size() == int64_t(p_size));
	fuzz_require(p_size == 0 || memcmp(bytes.ptr(), p_data, p_size) == 0);

	// JSON keeps no control character raw.
	for (const char32_t c : text.json_escape()) {
		fuzz_require(c >= 0x20);
	}
	const String quoted = text.quote_property_name();
	fuzz_require(quoted == text || (quoted.begins_with("\"") && quoted.ends_with("\"")));

	// Unescaping what was never escaped.
	fuzz_require(text.c_unescape().is_valid_string());
	fuzz_require(text.xml_unescape().is_valid_string());
	fuzz_require(text.uri_decode().is_valid_string());
	fuzz_require(text.uri_file_decode().is_valid_string());
	fuzz_require(text.c_unescape().length() <= text.length());
	fuzz_require(text.xml_unescape().length() <= text.length());
	return 0;
}
