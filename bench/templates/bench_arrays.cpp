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

// Sorts cycle through several different inputs: sorting one small input over
// and over lets the branch predictor learn its branches (1,000 ints then sort
// about five times faster than fresh data), which measures the predictor
// rather than the sort.
template <typename T>
std::vector<std::vector<T>> sort_inputs(int64_t p_count) {
	const int64_t copies = std::max<int64_t>(1, std::min<int64_t>(64, 4000000 / p_count));
	std::mt19937 rng(5);
	std::vector<std::vector<T>> inputs(static_cast<size_t>(copies), std::vector<T>(static_cast<size_t>(p_count)));
	for (std::vector<T> &input : inputs) {
		for (T &x : input) {
			x = T(int(rng()));
		}
	}
	return inputs;
}

// The copy back to unsorted input is timed too (a plain memcpy, the same for
// both sorts): pausing the timer costs more than it.
template <typename T>
void BM_Sort_SortArray(benchmark::State &state) {
	const std::vector<std::vector<T>> inputs = sort_inputs<T>(state.range(0));
	std::vector<T> work(static_cast<size_t>(state.range(0)));
	size_t next = 0;
	for (auto _ : state) {
		const std::vector<T> &input = inputs[next++ % inputs.size()];
		std::copy(input.begin(), input.end(), work.begin());
		SortArray<T> sorter;
		sorter.sort(work.data(), int64_t(work.size()));
		benchmark::DoNotOptimize(work.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename T>
void BM_Sort_StdSort(benchmark::State &state) {
	const std::vector<std::vector<T>> inputs = sort_inputs<T>(state.range(0));
	std::vector<T> work(static_cast<size_t>(state.range(0)));
	size_t next = 0;
	for (auto _ : state) {
		const std::vector<T> &input = inputs[next++ % inputs.size()];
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
// Doubles take the code that keeps the exact arrangement of equal values
// (-0.0 and 0.0) that the algorithm defines; ints take a cheaper partition.
BENCHMARK_TEMPLATE(BM_Sort_SortArray, int)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Sort_StdSort, int)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Sort_SortArray, double)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Sort_StdSort, double)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
