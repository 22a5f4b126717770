// Node path parsing under arbitrary input: nothing may crash, and every path
// that parses must print back to a text that parses to the same path.

#include "core/string/node_path.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_names();
	if (p_size > 4096) {
		return 0;
	}

	// Paths arrive as UTF-8 text; malformed bytes become U+FFFD (reported).
	const String text = String::utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	const NodePath np(text);
	if (np.is_empty()) {
		fuzz_require(String(np).is_empty());
		fuzz_require(np.hash() == 0);
		return 0;
	}

	const String printed = String(np);
	const NodePath reparsed(printed);
	fuzz_require(reparsed == np);
	fuzz_require(reparsed.hash() == np.hash());
	fuzz_require(String(reparsed) == printed);

	for (int i = 0; i < np.get_name_count(); i++) {
		const StringName name = np.get_name(i);
		fuzz_require(!name.is_empty());
		fuzz_require(String(name).find_char('/') == -1 && String(name).find_char(':') == -1);
	}
	for (int i = 0; i < np.get_subname_count(); i++) {
		fuzz_require(!np.get_subname(i).is_empty());
	}

	// Whole-range slice is the same path; simplifying a copy leaves np alone.
	fuzz_require(np.slice(0, np.get_all_names_count()) == np);
	const NodePath resolved = np.get_dots_resolved();
	fuzz_require(String(np) == printed);
	fuzz_require(resolved.get_subname_count() == np.get_subname_count());
	fuzz_require(np.get_as_property_path().get_name_count() == 0);
	if (np.is_absolute()) {
		const NodePath rel = np.rel_path_to(np);
		fuzz_require(rel.get_name_count() == 1 && rel.get_name(0) == "." && !rel.is_absolute());
	}
	return 0;
}
