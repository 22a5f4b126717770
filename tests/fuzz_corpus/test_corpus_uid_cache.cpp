#define LLVMFuzzerTestOneInput fuzz_entry_uid_cache
#include "fuzz/io/fuzz_uid_cache.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, UidCache) {
	run_fuzz_corpus("io", "fuzz_uid_cache", fuzz_entry_uid_cache);
}
