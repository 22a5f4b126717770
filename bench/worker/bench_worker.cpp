// Worker pool costs beside oneTBB and OpenMP on the same work: 100,000 tiny
// tasks posted and waited for, and one data-parallel loop over 10M elements.
// Every peer uses the machine's hardware thread count; VEXLO_BENCH_THREADS
// sets the pool's thread count instead (to see how contention grows).

#include "core/object/worker_thread_pool.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <thread>
#include <vector>

#ifdef VEXLO_BENCH_HAVE_TBB
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>
#endif
#ifdef VEXLO_BENCH_HAVE_OPENMP
#include <omp.h>
#endif

namespace {

constexpr int TINY_TASKS = 100000;
constexpr uint32_t ELEMENTS = 10000000;

std::atomic<int64_t> tiny_sink{ 0 };

void tiny_task(void *) {
	tiny_sink.fetch_add(1, std::memory_order_relaxed);
}

// Enough arithmetic per element that the loop measures scheduling and memory,
// not an empty body the compiler could fold.
inline float element_work(float p_value) {
	return std::sqrt(p_value * 1.5f + 2.0f);
}

struct ArrayWork {
	std::vector<float> input;
	std::vector<float> output;
	ArrayWork() :
			input(ELEMENTS), output(ELEMENTS) {
		for (uint32_t i = 0; i < ELEMENTS; i++) {
			input[i] = float(i % 1000);
		}
	}
};

ArrayWork &array_work() {
	static ArrayWork work;
	return work;
}

WorkerThreadPool *pool() {
	static WorkerThreadPool *p = [] {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
		Thread::make_main_thread();
		WorkerThreadPool *created = memnew(WorkerThreadPool(true));
		const char *env = getenv("VEXLO_BENCH_THREADS");
		created->init(env ? atoi(env) : int(std::thread::hardware_concurrency()), 0.3f);
		return created;
	}();
	return p;
}

void BM_TinyTasks_Vexlo(benchmark::State &state) {
	WorkerThreadPool *p = pool();
	std::vector<WorkerThreadPool::TaskID> ids(TINY_TASKS);
	double post_s = 0;
	for (auto _ : state) {
		auto t0 = std::chrono::steady_clock::now();
		for (int i = 0; i < TINY_TASKS; i++) {
			ids[i] = p->add_native_task(&tiny_task, nullptr, true);
		}
		post_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
		for (int i = 0; i < TINY_TASKS; i++) {
			p->wait_for_task_completion(ids[i]);
		}
	}
	// Time spent posting, apart from waiting: shows which side is slow.
	state.counters["post_ms"] = post_s * 1000 / double(state.iterations());
	state.SetItemsProcessed(state.iterations() * TINY_TASKS);
}
BENCHMARK(BM_TinyTasks_Vexlo)->Unit(benchmark::kMillisecond)->UseRealTime();

// One task per element index chunk: each pool task handles one element.
void group_element(void *p_work, uint32_t p_index) {
	ArrayWork *work = static_cast<ArrayWork *>(p_work);
	work->output[p_index] = element_work(work->input[p_index]);
}

void BM_GroupTask10M_Vexlo(benchmark::State &state) {
	WorkerThreadPool *p = pool();
	ArrayWork &work = array_work();
	for (auto _ : state) {
		WorkerThreadPool::GroupID id = p->add_native_group_task(&group_element, &work, int(ELEMENTS), -1, true);
		p->wait_for_group_task_completion(id);
		benchmark::DoNotOptimize(work.output.data());
	}
	state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_GroupTask10M_Vexlo)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VEXLO_BENCH_HAVE_TBB
void BM_TinyTasks_oneTBB(benchmark::State &state) {
	for (auto _ : state) {
		tbb::task_group group;
		for (int i = 0; i < TINY_TASKS; i++) {
			group.run([] { tiny_task(nullptr); });
		}
		group.wait();
	}
	state.SetItemsProcessed(state.iterations() * TINY_TASKS);
}
BENCHMARK(BM_TinyTasks_oneTBB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupTask10M_oneTBB(benchmark::State &state) {
	ArrayWork &work = array_work();
	for (auto _ : state) {
		tbb::parallel_for(uint32_t(0), ELEMENTS, [&](uint32_t i) { work.output[i] = element_work(work.input[i]); });
		benchmark::DoNotOptimize(work.output.data());
	}
	state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_GroupTask10M_oneTBB)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

#ifdef VEXLO_BENCH_HAVE_OPENMP
void BM_TinyTasks_OpenMP(benchmark::State &state) {
	for (auto _ : state) {
#pragma omp parallel
#pragma omp single
		{
			for (int i = 0; i < TINY_TASKS; i++) {
#pragma omp task
				tiny_task(nullptr);
			}
#pragma omp taskwait
		}
	}
	state.SetItemsProcessed(state.iterations() * TINY_TASKS);
}
BENCHMARK(BM_TinyTasks_OpenMP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupTask10M_OpenMP(benchmark::State &state) {
	ArrayWork &work = array_work();
	float *out = work.output.data();
	const float *in = work.input.data();
	for (auto _ : state) {
#pragma omp parallel for schedule(dynamic, 4096)
		for (int64_t i = 0; i < int64_t(ELEMENTS); i++) {
			out[i] = element_work(in[i]);
		}
		benchmark::DoNotOptimize(out);
	}
	state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_GroupTask10M_OpenMP)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
