#define LLVMFuzzerTestOneInput fuzz_entry_byte_codecs
#include "fuzz/variant/fuzz_byte_codecs.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, ByteCodecs) {
	run_fuzz_corpus("variant", "fuzz_byte_codecs", fuzz_entry_byte_codecs);
}
