// Vector / LocalVector against std::vector, and SortArray against std::sort.

#include "core/templates/local_vector.h"
#include "core/templates/sort_array.h"
#include "core/templates/vector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

void BM_PushBack_Vector(benchmark::State &state) {
	for (auto _ : state) {
		Vector<int> v;
		for (int64_t i = 0; i < state.range(0); i++) {
			v.push_back(int(i));
		}
		benchmark::DoNotOptimize(v.ptr());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PushBack_LocalVector(benchmark::State &state) {
	for (auto _ : state) {
		LocalVector<int> v;
		for (int64_t i = 0; i < state.range(0); i++) {
			v.push_back(int(i));
		}
		benchmark::DoNotOptimize(v.ptr());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PushBack_StdVector(benchmark::State &state) {
	for (auto _ : state) {
		std::vector<int> v;
		for (int64_t i = 0; i < state.range(0); i++) {
			v.push_back(int(i));
		}
		benchmark::DoNotOptimize(v.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A Vector copy shares the buffer; the cost of a real copy shows on the
// first write, so both are measured.
void BM_CopyAndWrite_Vector(benchmark::State &state) {
	Vector<int> src;
	src.resize(state.range(0));
	for (auto _ : state) {
		Vector<int> copy = src;
		copy.write[0] = 1;
		benchmark::DoNotOptimize(copy.ptr());
	}
	state.SetBytesProcessed(state.iterations() * state.range(0) * int64_t(sizeof(int)));
}

void BM_Copy_LocalVector(benchmark::State &state) {
	LocalVector<int> src;
	src.resize(uint32_t(state.range(0)));
	for (auto _ : state) {
		LocalVector<int> copy = src;
		benchmark::DoNotOptimize(copy.ptr());
	}
	state.SetBytesProcessed(state.iterations() * state.range(0) * int64_t(sizeof(int)));
}

void BM_Copy_StdVector(benchmark::State &state) {
	std::vector<int> src(size_t(state.range(0)));
	for (auto _ : state) {
		std::vector<int> copy = src;
		benchmark::DoNotOptimize(copy.data());
	}
	state.SetBytesProcessed(state.iterations() * state.range(0) * int64_t(sizeof(int)));
}

std::vector<int> random_ints(int64_t p_count) {
	std::mt19937 rng(5);
	std::vector<int> v(static_cast<size_t>(p_count));
	for (int &x : v) {
		x = int(rng());
	}
	return v;
}

void BM_Sort_SortArray(benchmark::State &state) {
	const std::vector<int> input = random_ints(state.range(0));
	std::vector<int> work(input.size());
	// The copy back to unsorted input is timed too (a plain memcpy, the same
	// for both sorts): pausing the timer costs more than it.
	for (auto _ : state) {
		std::copy(input.begin(), input.end(), work.begin());
		SortArray<int> sorter;
		sorter.sort(work.data(), int64_t(work.size()));
		benchmark::DoNotOptimize(work.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Sort_StdSort(benchmark::State &state) {
	const std::vector<int> input = random_ints(state.range(0));
	std::vector<int> work(input.size());
	for (auto _ : state) {
		std::copy(input.begin(), input.end(), work.begin());
		std::sort(work.begin(), work.end());
		benchmark::DoNotOptimize(work.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_PushBack_Vector)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_PushBack_LocalVector)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_PushBack_StdVector)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_CopyAndWrite_Vector)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Copy_LocalVector)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Copy_StdVector)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Sort_SortArray)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sort_StdSort)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
