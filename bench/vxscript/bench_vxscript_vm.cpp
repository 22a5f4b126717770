// The interpreter beside Lua 5.4 (in process, same run): recursive fib(30),
// untyped and typed, with the recursion going through method calls by name
// on a script instance, a 1e7-iteration range sum, and 1e6-element array and
// dictionary round trips (fill, then read back and sum). The programs are
// built through the bytecode generator the way the compiler drives it.

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "tests/modules/vxscript/vm_programs.h"
#include "tests/modules/vxscript/vm_test_support.h"

#include <benchmark/benchmark.h>

#ifdef VEXLO_BENCH_HAVE_LUA
#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>
#endif

namespace {

void setup_once() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	if (!StringName::is_configured()) {
		StringName::setup();
		Variant::register_types();
	}
	Thread::make_main_thread();
	Object::initialize_class();
	RefCounted::initialize_class();
}

void run_fib(benchmark::State &state, bool p_typed) {
	setup_once();
	VMTestScript *script = memnew(VMTestScript);
	VXScriptFunction *fib = vm_programs::build_fib(script, p_typed);
	script->member_functions.insert("fib", fib);
	Object *owner = VMTestInstance::create_owner(script);
	const Variant n = int64_t(30);
	const Variant *args[1] = { &n };
	int64_t result = 0;
	for (auto _ : state) {
		Callable::CallError error;
		result = owner->callp("fib", args, 1, error);
		benchmark::DoNotOptimize(result);
	}
	if (result != 832040) {
		state.SkipWithError("wrong fib result");
	}
	memdelete(owner);
	memdelete(fib);
	memdelete(script);
}

void BM_VXScriptFib30(benchmark::State &state) {
	run_fib(state, false);
}
BENCHMARK(BM_VXScriptFib30)->Unit(benchmark::kMillisecond);

void BM_VXScriptFib30Typed(benchmark::State &state) {
	run_fib(state, true);
}
BENCHMARK(BM_VXScriptFib30Typed)->Unit(benchmark::kMillisecond);

void BM_VXScriptSumLoop1e7(benchmark::State &state) {
	setup_once();
	VMTestScript *script = memnew(VMTestScript);
	VXScriptFunction *sum = vm_programs::build_sum_loop(script);
	const Variant n = int64_t(10000000);
	const Variant *args[1] = { &n };
	for (auto _ : state) {
		Callable::CallError error;
		benchmark::DoNotOptimize(sum->call(nullptr, args, 1, error));
	}
	memdelete(sum);
	memdelete(script);
}
BENCHMARK(BM_VXScriptSumLoop1e7)->Unit(benchmark::kMillisecond);

void run_round_trip(benchmark::State &state, bool p_dictionary) {
	setup_once();
	VMTestScript *script = memnew(VMTestScript);
	VXScriptFunction *f = vm_programs::build_container_round_trip(script, p_dictionary);
	const Variant n = int64_t(1000000);
	const Variant *args[1] = { &n };
	int64_t result = 0;
	for (auto _ : state) {
		Callable::CallError error;
		result = f->call(nullptr, args, 1, error);
		benchmark::DoNotOptimize(result);
	}
	if (result != 499999500000) {
		state.SkipWithError("wrong round-trip result");
	}
	memdelete(f);
	memdelete(script);
}

void BM_VXScriptArrayFillRead1e6(benchmark::State &state) {
	run_round_trip(state, false);
}
BENCHMARK(BM_VXScriptArrayFillRead1e6)->Unit(benchmark::kMillisecond);

void BM_VXScriptDictionarySetGet1e6(benchmark::State &state) {
	run_round_trip(state, true);
}
BENCHMARK(BM_VXScriptDictionarySetGet1e6)->Unit(benchmark::kMillisecond);

void BM_VXScriptMethodCalls1e6(benchmark::State &state) {
	setup_once();
	VMTestScript *script = memnew(VMTestScript);
	VXScriptFunction *functions[3] = {};
	vm_programs::build_method_calls(script, functions);
	script->member_functions.insert("inc", functions[0]);
	script->member_functions.insert("dbl", functions[1]);
	script->member_functions.insert("run", functions[2]);
	Object *owner = VMTestInstance::create_owner(script);
	const Variant n = int64_t(1000000);
	const Variant *args[1] = { &n };
	int64_t result = 0;
	for (auto _ : state) {
		Callable::CallError error;
		result = owner->callp("run", args, 1, error);
		benchmark::DoNotOptimize(result);
	}
	if (result != 1499999500000) {
		state.SkipWithError("wrong method-call result");
	}
	memdelete(owner);
	for (VXScriptFunction *f : functions) {
		memdelete(f);
	}
	memdelete(script);
}
BENCHMARK(BM_VXScriptMethodCalls1e6)->Unit(benchmark::kMillisecond);

#ifdef VEXLO_BENCH_HAVE_LUA

void run_lua(benchmark::State &state, const char *p_source, const char *p_function, lua_Integer p_arg, lua_Integer p_expected) {
	lua_State *L = luaL_newstate();
	luaL_openlibs(L);
	if (luaL_dostring(L, p_source) != LUA_OK) {
		state.SkipWithError("lua source failed");
		lua_close(L);
		return;
	}
	lua_Integer result = 0;
	for (auto _ : state) {
		lua_getglobal(L, p_function);
		lua_pushinteger(L, p_arg);
		lua_call(L, 1, 1);
		result = lua_tointeger(L, -1);
		lua_pop(L, 1);
		benchmark::DoNotOptimize(result);
	}
	if (result != p_expected) {
		state.SkipWithError("wrong lua result");
	}
	lua_close(L);
}

void BM_Lua54Fib30(benchmark::State &state) {
	run_lua(state, "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end", "fib", 30, 832040);
}
BENCHMARK(BM_Lua54Fib30)->Unit(benchmark::kMillisecond);

void BM_Lua54SumLoop1e7(benchmark::State &state) {
	run_lua(state, "function sum(n) local s = 0 for i = 0, n - 1 do s = s + i end return s end", "sum", 10000000, 49999995000000);
}
BENCHMARK(BM_Lua54SumLoop1e7)->Unit(benchmark::kMillisecond);

// Methods on an object table, called with the colon syntax.
void BM_Lua54MethodCalls1e6(benchmark::State &state) {
	run_lua(state, "local O = {} function O:inc(x) return x + 1 end function O:dbl(x) return x * 2 end function O:run(n) local s = 0 for i = 0, n - 1 do s = s + self:inc(i) + self:dbl(i) end return s end obj = O function run(n) return obj:run(n) end", "run", 1000000, 1499999500000);
}
BENCHMARK(BM_Lua54MethodCalls1e6)->Unit(benchmark::kMillisecond);

// Lua tables are 1-based; the values and the sum are the same as above.
void BM_Lua54ArrayFillRead1e6(benchmark::State &state) {
	run_lua(state, "function rt(n) local c = {} for i = 0, n - 1 do c[#c + 1] = i end local s = 0 for i = 0, n - 1 do s = s + c[i + 1] end return s end", "rt", 1000000, 499999500000);
}
BENCHMARK(BM_Lua54ArrayFillRead1e6)->Unit(benchmark::kMillisecond);

void BM_Lua54DictionarySetGet1e6(benchmark::State &state) {
	run_lua(state, "function rt(n) local c = {} for i = 0, n - 1 do c[i] = i end local s = 0 for i = 0, n - 1 do s = s + c[i] end return s end", "rt", 1000000, 499999500000);
}
BENCHMARK(BM_Lua54DictionarySetGet1e6)->Unit(benchmark::kMillisecond);

#endif

} // namespace

