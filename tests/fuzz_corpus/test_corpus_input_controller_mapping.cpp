#define LLVMFuzzerTestOneInput fuzz_entry_controller_mapping
#include "fuzz/input/fuzz_controller_mapping.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, ControllerMapping) {
	run_fuzz_corpus("input", "fuzz_controller_mapping", fuzz_entry_controller_mapping);
}
