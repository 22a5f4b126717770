#define LLVMFuzzerTestOneInput fuzz_entry_variant_parser
#include "fuzz/variant/fuzz_variant_parser.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, VariantValueParser) {
	run_fuzz_corpus("variant", "fuzz_variant_parser", fuzz_entry_variant_parser);
}
