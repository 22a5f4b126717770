// Fuzzy search with an arbitrary query and targets (bytes read as UTF-8: the
// first line is the query, the others the targets). It must never crash or
// read outside a target; every result points at a target and its runs lie
// inside it; results come back best first.

#include "core/string/fuzzy_search.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_setup_names();
	if (p_size > 8192 || p_size < 1) {
		return 0;
	}
	const String text = String::utf8(reinterpret_cast<const char *>(p_data + 1), int(p_size - 1));
	Vector<String> lines = text.split("\n");
	const String query = lines.is_empty() ? String() : lines[0];
	if (!lines.is_empty()) {
		lines.remove_at(0);
	}
	// The first byte picks the options.
	FuzzySearch search;
	search.subsequence_matching = (p_data[0] & 1) != 0;
	search.max_misses = (p_data[0] >> 1) & 3;
	search.max_results = (p_data[0] >> 3) & 15;
	search.start_offset = (p_data[0] >> 7) & 1;
	if (p_data[0] & 0x40) {
		search.set_query(query);
	} else {
		search.set_query(query, false);
	}
	Vector<FuzzyResult> results;
	search.search_all(lines, results);
	fuzz_require(results.size() <= search.max_results || search.max_results >= lines.size());
	for (int i = 0; i < results.size(); i++) {
		const FuzzyResult &r = results[i];
		fuzz_require(r.target_index >= 0 && r.target_index < lines.size());
		if (i > 0) {
			fuzz_require(results[i - 1].score >= r.score);
		}
		for (const FuzzyTokenHit &hit : r.hits) {
			for (const Vector2i &run : hit.runs) {
				fuzz_require(run.x >= 0 && run.y > 0 && run.x + run.y <= r.target.length());
			}
		}
	}
	return 0;
}
