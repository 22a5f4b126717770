// PagedAllocator against malloc/free (1 and 8 threads), and CommandQueueMT
// against a mutex-guarded std::deque of std::function.

#include "core/templates/command_queue_mt.h"
#include "core/templates/paged_allocator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace {

struct Record {
	uint64_t words[6] = {};
};

constexpr int BATCH = 256;

// One pool shared by every benchmark thread, as the engine's pools are.
PagedAllocator<Record> shared_allocator;

void BM_Alloc_PagedAllocator(benchmark::State &state) {
	Record *batch[BATCH];
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			batch[i] = shared_allocator.alloc();
		}
		benchmark::DoNotOptimize(batch);
		for (int i = 0; i < BATCH; i++) {
			shared_allocator.free(batch[i]);
		}
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}

void BM_Alloc_Malloc(benchmark::State &state) {
	Record *batch[BATCH];
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			batch[i] = new (malloc(sizeof(Record))) Record();
		}
		benchmark::DoNotOptimize(batch);
		for (int i = 0; i < BATCH; i++) {
			free(batch[i]);
		}
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}

struct Sink {
	uint64_t total = 0;
	void add(uint64_t p_value, uint64_t p_other) { total += p_value + p_other; }
};

void BM_PushFlush_CommandQueueMT(benchmark::State &state) {
	CommandQueueMT queue;
	Sink sink;
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			queue.push(&sink, &Sink::add, uint64_t(i), uint64_t(1));
		}
		queue.flush_all();
	}
	benchmark::DoNotOptimize(sink.total);
	state.SetItemsProcessed(state.iterations() * BATCH);
}

void BM_PushFlush_MutexDeque(benchmark::State &state) {
	std::mutex mutex;
	std::deque<std::function<void()>> queue;
	Sink sink;
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			std::lock_guard<std::mutex> guard(mutex);
			const uint64_t v = uint64_t(i);
			queue.emplace_back([&sink, v]() { sink.add(v, 1); });
		}
		std::unique_lock<std::mutex> lock(mutex);
		while (!queue.empty()) {
			std::function<void()> f = std::move(queue.front());
			queue.pop_front();
			lock.unlock();
			f();
			lock.lock();
		}
	}
	benchmark::DoNotOptimize(sink.total);
	state.SetItemsProcessed(state.iterations() * BATCH);
}

BENCHMARK(BM_Alloc_PagedAllocator)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Alloc_Malloc)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_PushFlush_CommandQueueMT);
BENCHMARK(BM_PushFlush_MutexDeque);

} // namespace
