#define LLVMFuzzerTestOneInput fuzz_entry_variant_tag
#include "fuzz/variant/fuzz_variant_tag.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, VariantTagAndAssignment) {
	run_fuzz_corpus("variant", "fuzz_variant_tag", fuzz_entry_variant_tag);
}
