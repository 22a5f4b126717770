#define LLVMFuzzerTestOneInput fuzz_entry_image_resource
#include "fuzz/io/fuzz_image_resource.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, ImageResource) {
	run_fuzz_corpus("io", "fuzz_image_resource", fuzz_entry_image_resource);
}
