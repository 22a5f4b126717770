#define LLVMFuzzerTestOneInput fuzz_entry_string_sprintf
#include "fuzz/string/fuzz_sprintf.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, StringSprintf) {
	run_fuzz_corpus("string", "fuzz_sprintf", fuzz_entry_string_sprintf);
}
