// Script analysis throughput: parsing and analysing the front end's
// benchmark program (typed parameters, loops, branches, containers, calls),
// beside CPython's compile() of the same program, in process.
//
// The program is the front end's, with the functions it calls defined (so
// that it analyses without errors) and a base class the engine core has.

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "modules/vxscript/vxscript_analyzer.h"
#include "modules/vxscript/vxscript_parser.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#ifdef VEXLO_BENCH_HAVE_PYTHON
#include <Python.h>
#endif

namespace {

constexpr int ANALYZED_FUNCTION_COUNT = 4000;

std::string make_analyzed_vxscript() {
	std::string s = "extends RefCounted\n\n";
	for (int i = 0; i < ANALYZED_FUNCTION_COUNT; i++) {
		const std::string n = std::to_string(i);
		s += "func f_" + n + "(a: int, b: float, items: Array) -> int:\n";
		s += "\tvar total := 0\n";
		s += "\tvar d = {\"k\": a, \"v\": b, \"n\": " + n + "}\n";
		s += "\tfor i in range(a):\n";
		s += "\t\tif i % 3 == 0:\n";
		s += "\t\t\ttotal += i * 2\n";
		s += "\t\telif i % 3 == 1:\n";
		s += "\t\t\ttotal -= int(b)\n";
		s += "\t\telse:\n";
		s += "\t\t\ttotal += items[i % items.size()]\n";
		s += "\twhile total > 100:\n";
		s += "\t\ttotal = total / 2\n";
		s += "\tvar arr = [a, b, total, d[\"k\"]]\n";
		s += "\tg_" + n + "(arr, d)\n";
		s += "\treturn total + arr.size()\n\n";
		s += "func g_" + n + "(x: Array, y: Dictionary) -> void:\n";
		s += "\tpass\n\n";
	}
	return s;
}

std::string make_analyzed_python() {
	std::string s;
	for (int i = 0; i < ANALYZED_FUNCTION_COUNT; i++) {
		const std::string n = std::to_string(i);
		s += "def f_" + n + "(a: int, b: float, items: list) -> int:\n";
		s += "    total = 0\n";
		s += "    d = {\"k\": a, \"v\": b, \"n\": " + n + "}\n";
		s += "    for i in range(a):\n";
		s += "        if i % 3 == 0:\n";
		s += "            total += i * 2\n";
		s += "        elif i % 3 == 1:\n";
		s += "            total -= int(b)\n";
		s += "        else:\n";
		s += "            total += items[i % len(items)]\n";
		s += "    while total > 100:\n";
		s += "        total = total / 2\n";
		s += "    arr = [a, b, total, d[\"k\"]]\n";
		s += "    g_" + n + "(arr, d)\n";
		s += "    return total + len(arr)\n\n";
		s += "def g_" + n + "(x: list, y: dict) -> None:\n";
		s += "    pass\n\n";
	}
	return s;
}

const String &analyzed_source(size_t &r_bytes) {
	static const std::string utf8 = make_analyzed_vxscript();
	static const String source = [] {
		if (!StringName::is_configured()) {
			StringName::setup();
			Variant::register_types();
		}
		// Classes bind on the main thread; a helper takes that role here.
		std::thread helper([] {
			Thread::make_main_thread();
			ClassDB::register_class<Object>();
			ClassDB::register_class<RefCounted>();
			Thread::release_main_thread();
		});
		helper.join();
		return String::utf8(utf8.data(), int(utf8.size()));
	}();
	r_bytes = utf8.size();
	return source;
}

void BM_VXScriptParseAndAnalyze(benchmark::State &state) {
	size_t bytes = 0;
	const String &source = analyzed_source(bytes);
	for (auto _ : state) {
		VXScriptParser parser;
		if (parser.parse(source, "res://bench.vx") != OK) {
			state.SkipWithError("The generated script does not parse.");
			break;
		}
		VXScriptAnalyzer analyzer(&parser);
		if (analyzer.analyze() != OK) {
			state.SkipWithError(parser.get_errors()[0].message.utf8().get_data());
			break;
		}
		benchmark::DoNotOptimize(parser.get_tree());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
	state.counters["source_bytes"] = double(bytes);
}
BENCHMARK(BM_VXScriptParseAndAnalyze)->Unit(benchmark::kMillisecond);

#ifdef VEXLO_BENCH_HAVE_PYTHON
void BM_Python3CompileAnalyzedProgram(benchmark::State &state) {
	const std::string source = make_analyzed_python();
	if (!Py_IsInitialized()) {
		Py_Initialize();
	}
	for (auto _ : state) {
		PyObject *code = Py_CompileString(source.c_str(), "bench.py", Py_file_input);
		if (code == nullptr) {
			PyErr_Clear();
			state.SkipWithError("Python could not compile the generated program.");
			break;
		}
		Py_DECREF(code);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
	state.counters["source_bytes"] = double(source.size());
}
BENCHMARK(BM_Python3CompileAnalyzedProgram)->Unit(benchmark::kMillisecond);
#endif

} // namespace
