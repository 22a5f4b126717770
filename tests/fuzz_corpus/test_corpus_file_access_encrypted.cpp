#define LLVMFuzzerTestOneInput fuzz_entry_file_access_encrypted
#include "fuzz/io/fuzz_file_access_encrypted.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, FileAccessEncrypted) {
	run_fuzz_corpus("io", "fuzz_file_access_encrypted", fuzz_entry_file_access_encrypted);
}
