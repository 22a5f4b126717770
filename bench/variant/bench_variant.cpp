// Variant costs: copy/assign/destroy per type, the three operator forms
// against a native add, Dictionary with many keys, Array::sort against
// std::sort.

#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "core/variant/variant_call.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

void setup_once() {
	static bool done = false;
	// Another benchmark unit of this program may have set the tables up.
	if (!done && builtin_method_info == nullptr) {
		done = true;
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
	}
}

Variant sample(int p_kind) {
	switch (p_kind) {
		case 0:
			return int64_t(42);
		case 1:
			return 4.5;
		case 2:
			return Vector3(1, 2, 3);
		case 3:
			return String("a text of some length");
		case 4:
			return Transform3D();
		case 5:
			return StringName("name");
		case 6:
			return Array({ 1, 2 });
		default:
			return PackedInt32Array({ 1, 2, 3 });
	}
}

const char *sample_names[] = { "int", "float", "Vector3", "String", "Transform3D", "StringName", "Array", "PackedInt32Array" };

void BM_CopyDestroy(benchmark::State &state) {
	setup_once();
	const Variant source = sample(int(state.range(0)));
	state.SetLabel(sample_names[state.range(0)]);
	for (auto _ : state) {
		Variant copy = source;
		benchmark::DoNotOptimize(copy);
	}
}
BENCHMARK(BM_CopyDestroy)->DenseRange(0, 7);

void BM_Assign(benchmark::State &state) {
	setup_once();
	const Variant source = sample(int(state.range(0)));
	Variant target = sample(int(state.range(0)));
	state.SetLabel(sample_names[state.range(0)]);
	for (auto _ : state) {
		target = source;
		benchmark::DoNotOptimize(target);
	}
}
BENCHMARK(BM_Assign)->DenseRange(0, 7);

void BM_AddNative(benchmark::State &state) {
	int64_t a = 1;
	int64_t b = 2;
	for (auto _ : state) {
		benchmark::DoNotOptimize(a);
		benchmark::DoNotOptimize(b);
		int64_t r = a + b;
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_AddNative);

void BM_AddGeneric(benchmark::State &state) {
	setup_once();
	const Variant a = 1;
	const Variant b = 2;
	Variant r;
	bool valid;
	for (auto _ : state) {
		Variant::evaluate(Variant::OP_ADD, a, b, r, valid);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_AddGeneric);

void BM_AddValidated(benchmark::State &state) {
	setup_once();
	const Variant a = 1;
	const Variant b = 2;
	Variant r = 0;
	Variant::ValidatedOperatorEvaluator ev = Variant::get_validated_operator_evaluator(Variant::OP_ADD, Variant::INT, Variant::INT);
	for (auto _ : state) {
		ev(&a, &b, &r);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_AddValidated);

void BM_AddPointer(benchmark::State &state) {
	setup_once();
	int64_t a = 1;
	int64_t b = 2;
	int64_t r = 0;
	Variant::PTROperatorEvaluator ev = Variant::get_ptr_operator_evaluator(Variant::OP_ADD, Variant::INT, Variant::INT);
	for (auto _ : state) {
		ev(&a, &b, &r);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK(BM_AddPointer);

Variant dictionary_key(int p_kind, int p_i) {
	switch (p_kind) {
		case 0:
			return int64_t(p_i);
		case 1:
			return "key" + itos(p_i);
		default:
			return StringName("key" + itos(p_i));
	}
}

void BM_DictionaryInsertLookup(benchmark::State &state) {
	setup_once();
	const int kind = int(state.range(0));
	const int count = 100000;
	std::vector<Variant> keys;
	keys.reserve(count);
	for (int i = 0; i < count; i++) {
		keys.push_back(dictionary_key(kind, i));
	}
	state.SetLabel(kind == 0 ? "int" : (kind == 1 ? "String" : "StringName"));
	for (auto _ : state) {
		Dictionary d;
		for (int i = 0; i < count; i++) {
			d[keys[i]] = i;
		}
		int64_t sum = 0;
		for (int i = 0; i < count; i++) {
			sum += int64_t(d[keys[i]]);
		}
		benchmark::DoNotOptimize(sum);
	}
}
BENCHMARK(BM_DictionaryInsertLookup)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ArraySort(benchmark::State &state) {
	setup_once();
	std::mt19937_64 rng(7);
	Array source;
	source.resize(1000000);
	for (int i = 0; i < source.size(); i++) {
		source[i] = int64_t(rng() % 1000000);
	}
	for (auto _ : state) {
		state.PauseTiming();
		Array a = source.duplicate();
		state.ResumeTiming();
		a.sort();
		benchmark::DoNotOptimize(a);
	}
}
BENCHMARK(BM_ArraySort)->Unit(benchmark::kMillisecond);

void BM_StdSort(benchmark::State &state) {
	std::mt19937_64 rng(7);
	std::vector<int64_t> source(1000000);
	for (int64_t &v : source) {
		v = int64_t(rng() % 1000000);
	}
	for (auto _ : state) {
		state.PauseTiming();
		std::vector<int64_t> a = source;
		state.ResumeTiming();
		std::sort(a.begin(), a.end());
		benchmark::DoNotOptimize(a.data());
	}
}
BENCHMARK(BM_StdSort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
