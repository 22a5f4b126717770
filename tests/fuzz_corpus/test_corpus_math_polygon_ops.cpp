#define LLVMFuzzerTestOneInput fuzz_entry_math_polygon_ops
#include "fuzz/math/fuzz_polygon_ops.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, MathPolygonOps) {
	run_fuzz_corpus("math", "fuzz_polygon_ops", fuzz_entry_math_polygon_ops);
}
