#define LLVMFuzzerTestOneInput fuzz_entry_math_geometry_3d
#include "fuzz/math/fuzz_geometry_3d.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, MathGeometry3D) {
	run_fuzz_corpus("math", "fuzz_geometry_3d", fuzz_entry_math_geometry_3d);
}
