#define LLVMFuzzerTestOneInput fuzz_entry_vxscript_parser
#include "fuzz/vxscript/fuzz_vxscript_parser.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, VXScriptParser) {
	run_fuzz_corpus("vxscript", "fuzz_vxscript_parser", fuzz_entry_vxscript_parser);
}
