#define LLVMFuzzerTestOneInput fuzz_entry_vxscript_codegen
#include "fuzz/vxscript/fuzz_vxscript_codegen.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, VXScriptCodegen) {
	run_fuzz_corpus("vxscript", "fuzz_vxscript_codegen", fuzz_entry_vxscript_codegen);
}
