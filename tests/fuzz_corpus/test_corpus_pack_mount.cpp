#define LLVMFuzzerTestOneInput fuzz_entry_pack_mount
#include "fuzz/io/fuzz_pack_mount.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, PackMount) {
	run_fuzz_corpus("io", "fuzz_pack_mount", fuzz_entry_pack_mount);
}
