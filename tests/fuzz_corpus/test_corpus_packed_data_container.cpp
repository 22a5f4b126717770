#define LLVMFuzzerTestOneInput fuzz_entry_packed_data_container
#include "fuzz/io/fuzz_packed_data_container.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, PackedDataContainer) {
	run_fuzz_corpus("io", "fuzz_packed_data_container", fuzz_entry_packed_data_container);
}
