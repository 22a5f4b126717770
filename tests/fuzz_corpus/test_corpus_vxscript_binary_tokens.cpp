#define LLVMFuzzerTestOneInput fuzz_entry_vxscript_binary_tokens
#include "fuzz/vxscript/fuzz_vxscript_binary_tokens.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, VXScriptBinaryTokens) {
	run_fuzz_corpus("vxscript", "fuzz_vxscript_binary_tokens", fuzz_entry_vxscript_binary_tokens);
}
