// Headers and assignments of text Variant files (full tags as text scenes
// use them, simple tags as configuration files do) under arbitrary input.
// Every call consumes input or ends, so the loop is bounded by the size.

#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_parser.h"
#include "fuzz/fuzz_support.h"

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
	}
	// Other targets linked into the same program may have set up names
	// without the Variant tables.
	if (Variant::get_member_count(Variant::VECTOR2) == 0) {
		Variant::register_types();
	}
	if (p_size > 16384) {
		return 0;
	}
	const String input = String::utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	for (const bool simple : { false, true }) {
		VariantParser::StreamString stream;
		stream.text = input;
		int line = 1;
		size_t calls = 0;
		while (true) {
			require(calls++ <= p_size + 1);
			VariantParser::Tag tag;
			String key;
			Variant value;
			String error;
			const Error err = VariantParser::parse_tag_or_assignment(&stream, line, error, tag, key, value, nullptr, simple);
			if (err == ERR_FILE_EOF) {
				break;
			}
			if (err != OK) {
				require(!error.is_empty());
				break;
			}
		}
	}
	return 0;
}
