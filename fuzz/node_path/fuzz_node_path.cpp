// Node path parsing under arbitrary input: nothing may crash, and every path
// that parses must print back to a text that parses to the same path.

#include "core/string/node_path.h"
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
	if (p_size > 4096) {
		return 0;
	}

	// Paths arrive as UTF-8 text; malformed bytes become U+FFFD (reported).
	const String text = String::utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	const NodePath np(text);
	if (np.is_empty()) {
		require(String(np).is_empty());
		require(np.hash() == 0);
		return 0;
	}

	const String printed = String(np);
	const NodePath reparsed(printed);
	require(reparsed == np);
	require(reparsed.hash() == np.hash());
	require(String(reparsed) == printed);

	for (int i = 0; i < np.get_name_count(); i++) {
		const StringName name = np.get_name(i);
		require(!name.is_empty());
		require(String(name).find_char('/') == -1 && String(name).find_char(':') == -1);
	}
	for (int i = 0; i < np.get_subname_count(); i++) {
		require(!np.get_subname(i).is_empty());
	}

	// Whole-range slice is the same path; simplifying a copy leaves np alone.
	require(np.slice(0, np.get_all_names_count()) == np);
	const NodePath resolved = np.get_dots_resolved();
	require(String(np) == printed);
	require(resolved.get_subname_count() == np.get_subname_count());
	require(np.get_as_property_path().get_name_count() == 0);
	if (np.is_absolute()) {
		const NodePath rel = np.rel_path_to(np);
		require(rel.get_name_count() == 1 && rel.get_name(0) == "." && !rel.is_absolute());
	}
	return 0;
}
