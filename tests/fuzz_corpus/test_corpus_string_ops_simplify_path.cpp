#define LLVMFuzzerTestOneInput fuzz_entry_string_ops_simplify_path
#include "fuzz/string_ops/fuzz_simplify_path.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, StringOpsSimplifyPath) {
	run_fuzz_corpus("string_ops", "fuzz_simplify_path", fuzz_entry_string_ops_simplify_path);
}
