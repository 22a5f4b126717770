#define LLVMFuzzerTestOneInput fuzz_entry_math_expression
#include "fuzz/math/fuzz_expression.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, MathExpression) {
	run_fuzz_corpus("math", "fuzz_expression", fuzz_entry_math_expression);
}
