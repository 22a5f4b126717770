#define LLVMFuzzerTestOneInput fuzz_entry_resource_binary
#include "fuzz/io/fuzz_resource_binary.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, ResourceBinary) {
	run_fuzz_corpus("io", "fuzz_resource_binary", fuzz_entry_resource_binary);
}
