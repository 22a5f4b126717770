#define LLVMFuzzerTestOneInput fuzz_entry_string_ops_escapes
#include "fuzz/string_ops/fuzz_escapes.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, StringOpsEscapes) {
	run_fuzz_corpus("string_ops", "fuzz_escapes", fuzz_entry_string_ops_escapes);
}
