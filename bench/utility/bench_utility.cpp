// Global utility functions called by name, through the validated form and
// through the pointer form, beside a direct C++ call and beside Lua 5.4
// calling its global math.sin / math.max through the C API.

#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cmath>

namespace {

void setup() {
	static bool done = false;
	if (!done) {
		done = true;
		StringName::setup();
		Variant::register_types();
	}
}

void BM_SinByName(benchmark::State &state) {
	setup();
	const StringName name("sin");
	Variant arg = 0.5;
	const Variant *args[1] = { &arg };
	Variant ret;
	Callable::CallError ce;
	for (auto _ : state) {
		Variant::call_utility_function(name, &ret, args, 1, ce);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_SinByName);

void BM_SinValidated(benchmark::State &state) {
	setup();
	Variant::ValidatedUtilityFunction f = Variant::get_validated_utility_function("sin");
	Variant arg = 0.5;
	const Variant *args[1] = { &arg };
	Variant ret = 0.0;
	for (auto _ : state) {
		f(&ret, args, 1);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_SinValidated);

void BM_SinPtr(benchmark::State &state) {
	setup();
	Variant::PTRUtilityFunction f = Variant::get_ptr_utility_function("sin");
	double arg = 0.5;
	const void *args[1] = { &arg };
	double ret = 0;
	for (auto _ : state) {
		f(&ret, args, 1);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_SinPtr);

double (*volatile direct_sin)(double) = [](double p_x) { return std::sin(p_x); };

void BM_SinDirect(benchmark::State &state) {
	double arg = 0.5;
	for (auto _ : state) {
		benchmark::DoNotOptimize(arg);
		double ret = direct_sin(arg);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_SinDirect);

void BM_MaxByName(benchmark::State &state) {
	setup();
	const StringName name("max");
	Variant a = 3;
	Variant b = 7.5;
	const Variant *args[2] = { &a, &b };
	Variant ret;
	Callable::CallError ce;
	for (auto _ : state) {
		Variant::call_utility_function(name, &ret, args, 2, ce);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_MaxByName);

void BM_MaxValidated(benchmark::State &state) {
	setup();
	Variant::ValidatedUtilityFunction f = Variant::get_validated_utility_function("max");
	Variant a = 3;
	Variant b = 7.5;
	const Variant *args[2] = { &a, &b };
	Variant ret;
	for (auto _ : state) {
		f(&ret, args, 2);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_MaxValidated);

void BM_MaxPtr(benchmark::State &state) {
	setup();
	Variant::PTRUtilityFunction f = Variant::get_ptr_utility_function("max");
	Variant a = 3;
	Variant b = 7.5;
	const void *args[2] = { &a, &b };
	Variant ret;
	for (auto _ : state) {
		f(&ret, args, 2);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_MaxPtr);

// Lua: look the global table up once, then call through the C API each time
// (push function, push argument, lua_call, read result, pop).
void lua_call_global(benchmark::State &state, const char *p_func, int p_nargs) {
	lua_State *L = luaL_newstate();
	luaL_openlibs(L);
	lua_getglobal(L, "math");
	lua_getfield(L, -1, p_func);
	const int func = luaL_ref(L, LUA_REGISTRYINDEX);
	lua_pop(L, 1);
	for (auto _ : state) {
		lua_rawgeti(L, LUA_REGISTRYINDEX, func);
		lua_pushnumber(L, 0.5);
		if (p_nargs == 2) {
			lua_pushnumber(L, 7.5);
		}
		lua_call(L, p_nargs, 1);
		double r = lua_tonumber(L, -1);
		lua_pop(L, 1);
		benchmark::DoNotOptimize(r);
	}
	lua_close(L);
}

void BM_LuaSin(benchmark::State &state) {
	lua_call_global(state, "sin", 1);
}
BENCHMARK(BM_LuaSin);

void BM_LuaMax(benchmark::State &state) {
	lua_call_global(state, "max", 2);
}
BENCHMARK(BM_LuaMax);

} // namespace

BENCHMARK_MAIN();
