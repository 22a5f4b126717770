// Script front end throughput: tokenizing and parsing one generated program
// of about 1.5 MB, beside peers that read the same program in their own
// language: Lua 5.4's luaL_loadbuffer (parse and code generation) and
// CPython's compile() (parse and code generation), both in process.

#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "modules/vxscript/vxscript_parser.h"
#include "modules/vxscript/vxscript_tokenizer.h"
#include "modules/vxscript/vxscript_tokenizer_buffer.h"

#include <benchmark/benchmark.h>

#include <string>

#ifdef VEXLO_BENCH_HAVE_LUA
#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>
#endif
#ifdef VEXLO_BENCH_HAVE_PYTHON
#include <Python.h>
#endif

namespace {

constexpr int FUNCTION_COUNT = 4000;

// The same program in three languages: typed parameters, loops,
// if/elif/else, arrays, dictionaries and calls, about 15 lines a function.
std::string make_vxscript() {
	std::string s = "extends Node\n\n";
	for (int i = 0; i < FUNCTION_COUNT; i++) {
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
	}
	return s;
}

std::string make_lua() {
	std::string s;
	for (int i = 0; i < FUNCTION_COUNT; i++) {
		const std::string n = std::to_string(i);
		s += "function f_" + n + "(a, b, items)\n";
		s += "  local total = 0\n";
		s += "  local d = {k = a, v = b, n = " + n + "}\n";
		s += "  for i = 0, a - 1 do\n";
		s += "    if i % 3 == 0 then\n";
		s += "      total = total + i * 2\n";
		s += "    elseif i % 3 == 1 then\n";
		s += "      total = total - math.floor(b)\n";
		s += "    else\n";
		s += "      total = total + items[i % #items + 1]\n";
		s += "    end\n";
		s += "  end\n";
		s += "  while total > 100 do\n";
		s += "    total = total / 2\n";
		s += "  end\n";
		s += "  local arr = {a, b, total, d[\"k\"]}\n";
		s += "  g_" + n + "(arr, d)\n";
		s += "  return total + #arr\n";
		s += "end\n\n";
	}
	return s;
}

std::string make_python() {
	std::string s;
	for (int i = 0; i < FUNCTION_COUNT; i++) {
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
	}
	return s;
}

const std::string &vx_source_utf8() {
	static const std::string source = make_vxscript();
	return source;
}

const String &vx_source() {
	static const String source = [] {
		if (!StringName::is_configured()) {
			StringName::setup();
			Variant::register_types();
		}
		return String::utf8(vx_source_utf8().data(), int(vx_source_utf8().size()));
	}();
	return source;
}

void BM_VXScriptTokenize(benchmark::State &state) {
	const String &source = vx_source();
	int64_t tokens = 0;
	for (auto _ : state) {
		VXScriptTokenizerText tokenizer;
		tokenizer.set_source_code(source);
		for (VXScriptTokenizer::Token t = tokenizer.scan(); t.type != VXScriptTokenizer::Token::TK_EOF; t = tokenizer.scan()) {
			tokens++;
		}
	}
	benchmark::DoNotOptimize(tokens);
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vx_source_utf8().size()));
}
BENCHMARK(BM_VXScriptTokenize)->Unit(benchmark::kMillisecond);

void BM_VXScriptParse(benchmark::State &state) {
	const String &source = vx_source();
	for (auto _ : state) {
		VXScriptParser parser;
		const Error err = parser.parse(source, "res://bench.vx");
		if (err != OK) {
			state.SkipWithError("The generated script does not parse.");
			break;
		}
		benchmark::DoNotOptimize(parser.get_tree());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vx_source_utf8().size()));
	state.counters["source_bytes"] = double(vx_source_utf8().size());
}
BENCHMARK(BM_VXScriptParse)->Unit(benchmark::kMillisecond);

void BM_VXScriptParseBinary(benchmark::State &state) {
	const Vector<uint8_t> binary = VXScriptTokenizerBuffer::parse_code_string(vx_source(), VXScriptTokenizerBuffer::COMPRESS_NONE);
	for (auto _ : state) {
		VXScriptParser parser;
		if (parser.parse_binary(binary, "res://bench.vxc") != OK) {
			state.SkipWithError("The binary tokens do not parse.");
			break;
		}
		benchmark::DoNotOptimize(parser.get_tree());
	}
	// Measured against the source size, to compare with parsing the text.
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vx_source_utf8().size()));
	state.counters["binary_bytes"] = double(binary.size());
}
BENCHMARK(BM_VXScriptParseBinary)->Unit(benchmark::kMillisecond);

#ifdef VEXLO_BENCH_HAVE_LUA
void BM_Lua54LoadBuffer(benchmark::State &state) {
	const std::string source = make_lua();
	lua_State *L = luaL_newstate();
	for (auto _ : state) {
		if (luaL_loadbuffer(L, source.data(), source.size(), "bench") != LUA_OK) {
			state.SkipWithError(lua_tostring(L, -1));
			break;
		}
		lua_pop(L, 1);
	}
	lua_close(L);
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
	state.counters["source_bytes"] = double(source.size());
}
BENCHMARK(BM_Lua54LoadBuffer)->Unit(benchmark::kMillisecond);
#endif

#ifdef VEXLO_BENCH_HAVE_PYTHON
void BM_Python3Compile(benchmark::State &state) {
	const std::string source = make_python();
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
BENCHMARK(BM_Python3Compile)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
