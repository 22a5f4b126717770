#define LLVMFuzzerTestOneInput fuzz_entry_vxscript_tokenizer
#include "fuzz/vxscript/fuzz_vxscript_tokenizer.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, VXScriptTokenizer) {
	run_fuzz_corpus("vxscript", "fuzz_vxscript_tokenizer", fuzz_entry_vxscript_tokenizer);
}
