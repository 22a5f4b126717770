#define LLVMFuzzerTestOneInput fuzz_entry_translation_catalogue
#include "fuzz/io/fuzz_translation_catalogue.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, TranslationCatalogue) {
	run_fuzz_corpus("io", "fuzz_translation_catalogue", fuzz_entry_translation_catalogue);
}
