#define LLVMFuzzerTestOneInput fuzz_entry_string_number
#include "fuzz/string/fuzz_number.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, StringNumber) {
	run_fuzz_corpus("string", "fuzz_number", fuzz_entry_string_number);
}
