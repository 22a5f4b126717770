#define LLVMFuzzerTestOneInput fuzz_entry_image_ops
#include "fuzz/io/fuzz_image_ops.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, ImageOps) {
	run_fuzz_corpus("io", "fuzz_image_ops", fuzz_entry_image_ops);
}
