// The text Variant value parser under arbitrary input, in full and in
// untrusted mode, read as file bytes and as text. It must never crash, hang
// or recurse without bound; every failure carries an error text, and
// untrusted mode never instantiates anything.

#include "core/object/object.h"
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

void parse_all(VariantParser::Stream &p_stream, VariantParser::ParseMode p_mode) {
	const int32_t objects_before = ObjectDB::live_object_count();
	int line = 0;
	// Values one after another, as str_to_var reads one and a file many.
	for (int i = 0; i < 64; i++) {
		Variant value;
		String error;
		const Error err = VariantParser::parse(&p_stream, value, error, line, nullptr, p_mode);
		if (err == ERR_FILE_EOF) {
			break;
		}
		if (err != OK) {
			require(!error.is_empty());
			break;
		}
		// What was read can be written again.
		String text;
		VariantWriter::write_to_string(value, text);
	}
	if (p_mode == VariantParser::PARSE_UNTRUSTED) {
		require(ObjectDB::live_object_count() == objects_before);
	}
}

} // namespace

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
	for (const VariantParser::ParseMode mode : { VariantParser::PARSE_FULL, VariantParser::PARSE_UNTRUSTED }) {
		FuzzByteStream bytes;
		bytes.data = p_data;
		bytes.size = p_size;
		parse_all(bytes, mode);

		VariantParser::StreamString text;
		text.text = String::utf8(reinterpret_cast<const char *>(p_data), int(p_size));
		parse_all(text, mode);
	}
	return 0;
}
