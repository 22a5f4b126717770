// UTF-16 decoding under arbitrary units: nothing may crash, and the units
// always encode back unchanged (unpaired surrogates are kept as they are).

#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (p_size < 1 || p_size > 1 << 16) {
		return 0;
	}
	// First byte: flags; the rest: the units.
	const bool little_endian = p_data[0] & 1;
	const bool counted = p_data[0] & 2;
	const size_t count = (p_size - 1) / 2;
	std::vector<char16_t> units(count + 1, 0);
	memcpy(units.data(), p_data + 1, count * 2);

	String s;
	const Error err = s.parse_utf16(units.data(), counted ? int(count) : -1, little_endian);
	fuzz_require(err == OK || err == ERR_PARSE_ERROR);
	for (char32_t c : s) {
		fuzz_require(c != 0 && c <= 0x10FFFF);
	}

	// The expected units: without the mark, up to the first zero, in host order.
	size_t start = 0;
	bool swap = !little_endian;
	if (count > 0 && (units[0] == 0xFEFF || units[0] == 0xFFFE)) {
		swap = units[0] == 0xFFFE;
		start = 1;
	}
	std::vector<char16_t> expected;
	for (size_t i = start; i < count && units[i] != 0; i++) {
		expected.push_back(swap ? char16_t(__builtin_bswap16(units[i])) : units[i]);
	}
	const Char16String back = s.utf16();
	fuzz_require(size_t(back.length()) == expected.size());
	fuzz_require(expected.empty() || memcmp(back.get_data(), expected.data(), expected.size() * 2) == 0);

	// Scalar-only text also survives UTF-8.
	if (s.is_valid_string()) {
		const CharString u8 = s.utf8();
		String again;
		again.parse_utf8(u8.get_data(), u8.length());
		fuzz_require(again == s || (u8.length() >= 3 && memcmp(u8.get_data(), "\xEF\xBB\xBF", 3) == 0));
	}
	return 0;
}
