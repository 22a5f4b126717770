// Number parsing and printing under arbitrary text: nothing may crash or
// overflow, and printed numbers read back to the same value.

#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (p_size > 4096) {
		return 0;
	}
	const String text = String::utf8(reinterpret_cast<const char *>(p_data), int(p_size));

	const int64_t i = text.to_int();
	fuzz_require(String::num_int64(i).to_int() == i);
	fuzz_require(String::num_int64(i) == itos(i));
	text.hex_to_int();
	text.bin_to_int();
	String::to_int(text.get_data(), text.length(), true);
	String::to_int(text.get_data(), -1, false);
	const CharString latin = text.ascii(true);
	String::to_int(latin.get_data());
	const Char16String u16 = text.utf16();
	String::to_int(u16.get_data());

	const double d = text.to_float();
	const char32_t *end = nullptr;
	String::to_float(text.get_data(), &end);
	fuzz_require(end >= text.get_data() && end <= text.get_data() + text.length());
	if (text.is_valid_int()) {
		fuzz_require(text.is_valid_float());
	}
	text.is_valid_hex_number(true);
	text.is_valid_hex_number(false);
	text.is_numeric();
	text.pad_decimals(3);
	text.pad_zeros(5);

	// Printing: any double (the parsed one, and the raw bytes as a double).
	double values[2] = { d, 0.0 };
	if (p_size >= 8) {
		memcpy(&values[1], p_data, 8);
	}
	for (double v : values) {
		const String sci = String::num_scientific(v);
		if (std::isfinite(v)) {
			const double back = strtod(sci.utf8().get_data(), nullptr);
			fuzz_require(memcmp(&back, &v, sizeof(v)) == 0);
		}
		const float f = float(v);
		if (std::isfinite(f)) {
			const float fback = strtof(String::num_scientific(f).utf8().get_data(), nullptr);
			fuzz_require(memcmp(&fback, &f, sizeof(f)) == 0);
		}
		String::num(v, int(p_size % 40) - 2);
		String::num_real(v);
		String::num_real(f, false);
	}
	if (p_size >= 9) {
		int64_t raw;
		memcpy(&raw, p_data + 1, 8);
		const int base = 2 + p_data[0] % 35;
		String::num_int64(raw, base, p_data[0] & 1);
		fuzz_require(String::num_int64(raw).to_int() == raw);
		String::humanize_size(uint64_t(raw));
	}
	return 0;
}
