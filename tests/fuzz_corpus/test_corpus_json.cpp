#define LLVMFuzzerTestOneInput fuzz_entry_json
#include "fuzz/io/fuzz_json.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, Json) {
	run_fuzz_corpus("io", "fuzz_json", fuzz_entry_json);
}
