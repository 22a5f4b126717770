#define LLVMFuzzerTestOneInput fuzz_entry_string_utf16
#include "fuzz/string/fuzz_utf16.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, StringUtf16) {
	run_fuzz_corpus("string", "fuzz_utf16", fuzz_entry_string_utf16);
}
