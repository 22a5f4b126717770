#define LLVMFuzzerTestOneInput fuzz_entry_project_settings
#include "fuzz/config/fuzz_project_settings.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, ProjectSettings) {
	run_fuzz_corpus("config", "fuzz_project_settings", fuzz_entry_project_settings);
}
