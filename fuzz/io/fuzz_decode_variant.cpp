// The binary Variant decoder under arbitrary bytes, with objects refused and
// allowed. It must never crash, hang or read outside its input; whatever
// decodes (objects refused) must re-encode to bytes that decode to an equal
// value, and encoding that value again must give the same bytes.

#include "core/error/error_macros.h"
#include "core/io/marshalls.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <vector>

static void require(bool p_condition) {
	if (!p_condition) {
		__builtin_trap();
	}
}

namespace {

void setup_once() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	if (!StringName::is_configured()) {
		StringName::setup();
	}
	Variant::register_types();
}

std::vector<uint8_t> encode_all(const Variant &p_value) {
	int len = 0;
	require(encode_variant(p_value, nullptr, len) == OK);
	std::vector<uint8_t> out(static_cast<size_t>(len));
	int written = 0;
	require(encode_variant(p_value, out.data(), written) == OK);
	require(written == len);
	return out;
}

// Objects arrive as EncodedObjectAsID stand-ins, which encode their own id
// rather than the one read: such values do not round-trip by design.
bool contains_object(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::OBJECT:
			return true;
		case Variant::ARRAY: {
			const Array a = p_value;
			for (int i = 0; i < a.size(); i++) {
				if (contains_object(a[i])) {
					return true;
				}
			}
			return false;
		}
		case Variant::DICTIONARY: {
			const Dictionary d = p_value;
			for (const std::pair<const Variant *, const Variant *> e : d) {
				if (contains_object(*e.first) || contains_object(*e.second)) {
					return true;
				}
			}
			return false;
		}
		default:
			return false;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	setup_once();
	if (p_size > (1 << 20)) {
		return 0;
	}
	const int len = int(p_size);

	Variant with_objects;
	int used = 0;
	if (decode_variant(with_objects, p_data, len, &used, true) == OK) {
		require(used >= 4);
	}

	Variant value;
	if (decode_variant(value, p_data, len, &used, false) != OK) {
		return 0;
	}
	require(used >= 4);
	if (contains_object(value)) {
		return 0;
	}
	const std::vector<uint8_t> first = encode_all(value);
	Variant again;
	require(decode_variant(again, first.data(), int(first.size()), &used, false) == OK);
	require(used == int(first.size()));
	require(encode_all(again) == first);
	return 0;
}
