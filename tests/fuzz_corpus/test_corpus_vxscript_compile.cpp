#define LLVMFuzzerTestOneInput fuzz_entry_vxscript_compile
#include "fuzz/vxscript/fuzz_vxscript_compile.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, VXScriptCompile) {
	run_fuzz_corpus("vxscript", "fuzz_vxscript_compile", fuzz_entry_vxscript_compile);
}
