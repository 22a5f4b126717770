#define LLVMFuzzerTestOneInput fuzz_entry_zip_archive
#include "fuzz/io/fuzz_zip_archive.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, ZipArchive) {
	run_fuzz_corpus("io", "fuzz_zip_archive", fuzz_entry_zip_archive);
}
