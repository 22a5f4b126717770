// JSON-safe values read from arbitrary JSON text converted to engine values,
// with objects refused and allowed: every refusal is a report and a nil in
// place, never a crash. Whatever converts is converted back and forth again.

#include "core/io/json.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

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
	const Variant native = JSON::to_native(json->get_data(), false);
	JSON::to_native(json->get_data(), true);
	const Variant safe = JSON::from_native(native, false);
	JSON::stringify(safe);
	return 0;
}
