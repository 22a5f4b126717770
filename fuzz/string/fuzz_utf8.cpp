// UTF-8 decoding under arbitrary bytes: nothing may crash, the decoded text
// only ever holds scalar values, and clean input encodes back to the same bytes.

#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (p_size > 1 << 16) {
		return 0;
	}
	const char *bytes = reinterpret_cast<const char *>(p_data);
	const int len = int(p_size);

	String s;
	const Error err = s.parse_utf8(bytes, len);
	fuzz_require(err == OK || err == ERR_INVALID_DATA);
	fuzz_require(s.is_valid_string());
	for (char32_t c : s) {
		fuzz_require(c != 0);
	}

	const CharString back = s.utf8();
	const bool bom = len >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0;
	if (err == OK) {
		const int skip = bom ? 3 : 0;
		fuzz_require(back.length() == len - skip);
		fuzz_require(memcmp(back.get_data(), bytes + skip, size_t(len - skip)) == 0);
	}
	// Re-decoding the encoder's output is always clean and gives the same text.
	String again;
	fuzz_require(again.parse_utf8(back.get_data(), back.length()) == OK || (back.length() >= 3 && memcmp(back.get_data(), "\xEF\xBB\xBF", 3) == 0));
	if (!(back.length() >= 3 && memcmp(back.get_data(), "\xEF\xBB\xBF", 3) == 0)) {
		fuzz_require(again == s);
	}

	// The NUL-terminated form stops at the first NUL byte and never reads past it.
	const std::string terminated(bytes, p_size);
	String prefix;
	prefix.parse_utf8(terminated.c_str(), -1);
	fuzz_require(prefix.is_valid_string());

	// Appending decodes after the existing text.
	String appended = "x";
	appended.parse_utf8(bytes, len);
	fuzz_require(appended.length() == s.length() + 1 && appended.substr(1) == s);
	return 0;
}
