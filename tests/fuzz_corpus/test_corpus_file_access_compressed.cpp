#define LLVMFuzzerTestOneInput fuzz_entry_file_access_compressed
#include "fuzz/io/fuzz_file_access_compressed.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, FileAccessCompressed) {
	run_fuzz_corpus("io", "fuzz_file_access_compressed", fuzz_entry_file_access_compressed);
}
