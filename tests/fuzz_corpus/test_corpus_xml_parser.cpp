#define LLVMFuzzerTestOneInput fuzz_entry_xml_parser
#include "fuzz/io/fuzz_xml_parser.cpp"
#undef LLVMFuzzerTestOneInput

#include "corpus_runner.h"

TEST(FuzzCorpus, XMLParser) {
	run_fuzz_corpus("io", "fuzz_xml_parser", fuzz_entry_xml_parser);
}
