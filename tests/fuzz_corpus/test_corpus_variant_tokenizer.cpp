#define LLVMFuzzerTestOneInput fuzz_entry_variant_tokenizer
#include "fuzz/variant/fuzz_variant_tokenizer.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, VariantTokenizer) {
	run_fuzz_corpus("variant", "fuzz_variant_tokenizer", fuzz_entry_variant_tokenizer);
}
