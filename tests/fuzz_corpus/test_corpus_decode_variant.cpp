#define LLVMFuzzerTestOneInput fuzz_entry_decode_variant
#include "fuzz/io/fuzz_decode_variant.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, DecodeVariant) {
	run_fuzz_corpus("io", "fuzz_decode_variant", fuzz_entry_decode_variant);
}
