#define LLVMFuzzerTestOneInput fuzz_entry_variant_roundtrip
#include "fuzz/variant/fuzz_variant_roundtrip.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, VariantWriteThenRead) {
	run_fuzz_corpus("variant", "fuzz_variant_roundtrip", fuzz_entry_variant_roundtrip);
}
