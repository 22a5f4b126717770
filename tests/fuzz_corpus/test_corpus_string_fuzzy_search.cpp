#define LLVMFuzzerTestOneInput fuzz_entry_fuzzy_search
#include "fuzz/string/fuzz_fuzzy_search.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, StringFuzzySearch) {
	run_fuzz_corpus("string", "fuzz_fuzzy_search", fuzz_entry_fuzzy_search);
}
