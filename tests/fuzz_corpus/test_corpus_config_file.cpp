#define LLVMFuzzerTestOneInput fuzz_entry_config_file
#include "fuzz/io/fuzz_config_file.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, ConfigFile) {
	run_fuzz_corpus("io", "fuzz_config_file", fuzz_entry_config_file);
}
