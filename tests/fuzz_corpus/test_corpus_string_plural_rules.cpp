#define LLVMFuzzerTestOneInput fuzz_entry_plural_rules
#include "fuzz/string/fuzz_plural_rules.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, StringPluralRules) {
	run_fuzz_corpus("string", "fuzz_plural_rules", fuzz_entry_plural_rules);
}
