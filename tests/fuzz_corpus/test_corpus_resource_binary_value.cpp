#define LLVMFuzzerTestOneInput fuzz_entry_resource_binary_value
#include "fuzz/io/fuzz_resource_binary_value.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, ResourceBinaryValue) {
	run_fuzz_corpus("io", "fuzz_resource_binary_value", fuzz_entry_resource_binary_value);
}
