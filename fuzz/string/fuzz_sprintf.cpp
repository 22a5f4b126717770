// printf-style formatting and placeholder substitution under arbitrary format
// strings: nothing may crash, hang or allocate without bound.

#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	if (p_size < 1 || p_size > 4096) {
		return 0;
	}
	// First byte: how many of the sample arguments to pass.
	const int count = p_data[0] % 9;
	const String format = String::utf8(reinterpret_cast<const char *>(p_data + 1), int(p_size - 1));

	const String str = U"t\u00E9xt";
	const FormatArg samples[8] = {
		FormatArg(42),
		FormatArg(-3.75),
		FormatArg("s"),
		FormatArg(str),
		FormatArg(true),
		FormatArg::make_vector(3, false, 1.5f, -2.0f, NAN),
		FormatArg(-1),
		FormatArg(INFINITY),
	};
	bool error = false;
	const String out = format.sprintf(samples, count, &error);
	if (error) {
		fuzz_require(!out.is_empty());
	}
	fuzz_require(out.length() < (1 << 24));

	// The same text as a template for placeholder substitution.
	String::FormatEntry entries[3];
	entries[0].kind = String::FormatEntry::INDEXED;
	entries[0].index = 0;
	entries[0].value = format;
	entries[1].kind = String::FormatEntry::KEYED;
	entries[1].key = "a";
	entries[1].value = "{0}";
	entries[2].kind = String::FormatEntry::INDEXED;
	entries[2].index = 1;
	entries[2].value = "v";
	const String substituted = format.format(entries, 3, p_data[0] & 1 ? "{_}" : "$");
	fuzz_require(substituted.length() <= format.length() * (format.length() + 4) + 8);
	format.with_line_numbers();
	return 0;
}
