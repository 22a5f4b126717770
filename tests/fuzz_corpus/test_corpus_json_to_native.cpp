#define LLVMFuzzerTestOneInput fuzz_entry_json_to_native
#include "fuzz/io/fuzz_json_to_native.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, JsonToNative) {
	run_fuzz_corpus("io", "fuzz_json_to_native", fuzz_entry_json_to_native);
}
