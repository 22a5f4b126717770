#define LLVMFuzzerTestOneInput fuzz_entry_string_utf8
#include "fuzz/string/fuzz_utf8.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, StringUtf8) {
	run_fuzz_corpus("string", "fuzz_utf8", fuzz_entry_string_utf8);
}
