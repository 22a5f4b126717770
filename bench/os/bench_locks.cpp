// Cost of the engine's locks and counters against the standard library's,
// uncontended (the common case on hot paths) and contended.

#include "core/os/mutex.h"
#include "core/os/rw_lock.h"
#include "core/os/safe_refcount.h"
#include "core/os/spin_lock.h"
#include "core/os/thread.h"

#include <benchmark/benchmark.h>

#include <mutex>

template <typename L>
static void BM_LockUnlock(benchmark::State &state) {
	static L lock;
	static int64_t counter = 0;
	for (auto _ : state) {
		lock.lock();
		counter = counter + 1;
		lock.unlock();
	}
	benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_LockUnlock<SpinLock>)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_LockUnlock<BinaryMutex>)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_LockUnlock<Mutex>)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_LockUnlock<std::mutex>)->ThreadRange(1, 4)->UseRealTime();

static void BM_ReadLock(benchmark::State &state) {
	static ReadWriteLock lock;
	for (auto _ : state) {
		lock.read_lock();
		lock.read_unlock();
	}
}
BENCHMARK(BM_ReadLock)->ThreadRange(1, 4)->UseRealTime();

static void BM_SafeRefCountRefUnref(benchmark::State &state) {
	SafeRefCount rc;
	rc.init();
	for (auto _ : state) {
		rc.ref();
		benchmark::DoNotOptimize(rc.unref());
	}
}
BENCHMARK(BM_SafeRefCountRefUnref);

static void BM_CallerId(benchmark::State &state) {
	for (auto _ : state) {
		benchmark::DoNotOptimize(Thread::get_caller_id());
	}
}
BENCHMARK(BM_CallerId);

BENCHMARK_MAIN();
