#define LLVMFuzzerTestOneInput fuzz_entry_locale
#include "fuzz/string/fuzz_locale.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, StringLocale) {
	run_fuzz_corpus("string", "fuzz_locale", fuzz_entry_locale);
}
