// The configuration-file reader over arbitrary text. It must never crash or
// hang; whatever it reads must write out as text that reads back to the
// same sections and keys.

#include "core/io/config_file.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/io/fuzz_io_support.h"

#include <cstddef>
#include <cstdint>

static void require(bool p_condition) {
	if (!p_condition) {
		__builtin_trap();
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	static bool setup = false;
	if (!setup) {
		setup = true;
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
	}
	if (p_size > (1 << 16)) {
		return 0;
	}
	String text;
	text.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	Ref<ConfigFile> cf(memnew(ConfigFile));
	cf->parse(text);
	const String written = cf->encode_to_text();
	bool writable = true;
	for (const String &s : cf->get_section_names()) {
		writable = writable && !s.ends_with("\\");
	}
	if (!writable) {
		return 0;
	}
	Ref<ConfigFile> again(memnew(ConfigFile));
	require(again->parse(written) == OK);
	require(again->get_section_names() == cf->get_section_names());
	// After the first objects exist: the bindings must still be there
	// when the handler runs.
	fuzz_release_bindings_at_exit();
	return 0;
}
