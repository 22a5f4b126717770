#define LLVMFuzzerTestOneInput fuzz_entry_math_triangulate
#include "fuzz/math/fuzz_triangulate.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, MathTriangulate) {
	run_fuzz_corpus("math", "fuzz_triangulate", fuzz_entry_math_triangulate);
}
