#define LLVMFuzzerTestOneInput fuzz_entry_delta_decode
#include "fuzz/io/fuzz_delta_decode.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, DeltaDecode) {
	run_fuzz_corpus("io", "fuzz_delta_decode", fuzz_entry_delta_decode);
}
