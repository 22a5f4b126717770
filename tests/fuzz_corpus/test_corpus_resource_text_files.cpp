#define LLVMFuzzerTestOneInput fuzz_entry_import_remap_files
#include "fuzz/io/fuzz_import_remap_files.cpp"
#undef LLVMFuzzerTestOneInput

#define LLVMFuzzerTestOneInput fuzz_entry_json_resource
#include "fuzz/io/fuzz_json_resource.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, ImportRemapFiles) {
	run_fuzz_corpus("io", "fuzz_import_remap_files", fuzz_entry_import_remap_files);
}

TEST(FuzzCorpus, JSONResource) {
	run_fuzz_corpus("io", "fuzz_json_resource", fuzz_entry_json_resource);
}
