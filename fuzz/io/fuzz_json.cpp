// The JSON reader under arbitrary text (bytes read as UTF-8). It must never
// crash, hang or recurse without bound. Whatever parses must be written and
// read back to the same value: the writer's output is always readable.
// Numbers may move in their last bits, since the engine's decimal reader
// trades exact rounding for speed; everything else must match exactly.

#include "core/error/error_macros.h"
#include "core/io/json.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

#include <cstddef>
#include <cstdint>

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

bool same_value(const Variant &p_a, const Variant &p_b) {
	if (p_a.get_type() != p_b.get_type()) {
		return false;
	}
	switch (p_a.get_type()) {
		case Variant::FLOAT: {
			const double a = p_a;
			const double b = p_b;
			if (a == b) {
				return true;
			}
			return std::fabs(a - b) <= std::fabs(a) * 1e-13;
		}
		case Variant::ARRAY: {
			const Array a = p_a;
			const Array b = p_b;
			if (a.size() != b.size()) {
				return false;
			}
			for (int i = 0; i < a.size(); i++) {
				if (!same_value(a[i], b[i])) {
					return false;
				}
			}
			return true;
		}
		case Variant::DICTIONARY: {
			const Dictionary a = p_a;
			const Dictionary b = p_b;
			if (a.size() != b.size()) {
				return false;
			}
			for (const std::pair<const Variant *, const Variant *> e : a) {
				if (!b.has(*e.first) || !same_value(*e.second, b[*e.first])) {
					return false;
				}
			}
			return true;
		}
		default:
			return p_a == p_b;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	setup_once();
	if (p_size > (1 << 18)) {
		return 0;
	}
	String text;
	text.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	Ref<JSON> json;
	json.instantiate();
	if (json->parse(text) != OK) {
		return 0;
	}
	const String written = JSON::stringify(json->get_data(), "", true, true);
	Ref<JSON> again;
	again.instantiate();
	require(again->parse(written) == OK);
	require(same_value(json->get_data(), again->get_data()));
	// Indented output reads back too.
	require(again->parse(JSON::stringify(json->get_data(), "\t")) == OK);
	return 0;
}
