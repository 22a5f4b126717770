#define LLVMFuzzerTestOneInput fuzz_entry_math_convex_hull
#include "fuzz/math/fuzz_convex_hull.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, MathConvexHull) {
	run_fuzz_corpus("math", "fuzz_convex_hull", fuzz_entry_math_convex_hull);
}
