#define LLVMFuzzerTestOneInput fuzz_entry_node_path
#include "fuzz/node_path/fuzz_node_path.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, NodePath) {
	run_fuzz_corpus("node_path", "fuzz_node_path", fuzz_entry_node_path);
}
