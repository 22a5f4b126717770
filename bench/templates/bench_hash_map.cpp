// HashMap against std::unordered_map and absl::flat_hash_map, all three using
// the engine's 64-bit key hash so only the table designs differ.

#include "core/templates/hash_map.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#ifdef VEXLO_BENCH_HAVE_ABSL
#include <absl/container/flat_hash_map.h>
#endif

namespace {

struct EngineHash {
	size_t operator()(uint64_t p_key) const { return hash_one_uint64(p_key); }
};

std::vector<uint64_t> make_keys(size_t p_count, uint64_t p_seed) {
	std::mt19937_64 rng(p_seed);
	std::vector<uint64_t> keys(p_count);
	for (uint64_t &k : keys) {
		k = rng();
	}
	return keys;
}

// Uniform access to the three maps.
struct VexloMap {
	HashMap<uint64_t, uint64_t> map;
	void insert(uint64_t k, uint64_t v) { map.insert(k, v); }
	bool find(uint64_t k) const { return map.getptr(k) != nullptr; }
	bool erase(uint64_t k) { return map.erase(k); }
	uint64_t sum() const {
		uint64_t s = 0;
		for (const KeyValue<uint64_t, uint64_t> &kv : map) {
			s += kv.value;
		}
		return s;
	}
};

struct StdMap {
	std::unordered_map<uint64_t, uint64_t, EngineHash> map;
	void insert(uint64_t k, uint64_t v) { map[k] = v; }
	bool find(uint64_t k) const { return map.find(k) != map.end(); }
	bool erase(uint64_t k) { return map.erase(k) > 0; }
	uint64_t sum() const {
		uint64_t s = 0;
		for (const auto &kv : map) {
			s += kv.second;
		}
		return s;
	}
};

#ifdef VEXLO_BENCH_HAVE_ABSL
struct AbslMap {
	absl::flat_hash_map<uint64_t, uint64_t, EngineHash> map;
	void insert(uint64_t k, uint64_t v) { map[k] = v; }
	bool find(uint64_t k) const { return map.find(k) != map.end(); }
	bool erase(uint64_t k) { return map.erase(k) > 0; }
	uint64_t sum() const {
		uint64_t s = 0;
		for (const auto &kv : map) {
			s += kv.second;
		}
		return s;
	}
};
#endif

template <typename M>
void BM_Insert(benchmark::State &state) {
	const std::vector<uint64_t> keys = make_keys(size_t(state.range(0)), 1);
	for (auto _ : state) {
		M m;
		for (uint64_t k : keys) {
			m.insert(k, k);
		}
		benchmark::DoNotOptimize(m);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename M>
void BM_Hit(benchmark::State &state) {
	const std::vector<uint64_t> keys = make_keys(size_t(state.range(0)), 1);
	M m;
	for (uint64_t k : keys) {
		m.insert(k, k);
	}
	for (auto _ : state) {
		size_t found = 0;
		for (uint64_t k : keys) {
			found += m.find(k);
		}
		benchmark::DoNotOptimize(found);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename M>
void BM_Miss(benchmark::State &state) {
	const std::vector<uint64_t> keys = make_keys(size_t(state.range(0)), 1);
	const std::vector<uint64_t> absent = make_keys(size_t(state.range(0)), 2);
	M m;
	for (uint64_t k : keys) {
		m.insert(k, k);
	}
	for (auto _ : state) {
		size_t found = 0;
		for (uint64_t k : absent) {
			found += m.find(k);
		}
		benchmark::DoNotOptimize(found);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename M>
void BM_Erase(benchmark::State &state) {
	const std::vector<uint64_t> keys = make_keys(size_t(state.range(0)), 1);
	for (auto _ : state) {
		state.PauseTiming();
		std::unique_ptr<M> m = std::make_unique<M>();
		for (uint64_t k : keys) {
			m->insert(k, k);
		}
		state.ResumeTiming();
		for (uint64_t k : keys) {
			m->erase(k);
		}
		benchmark::DoNotOptimize(m.get());
		state.PauseTiming();
		m.reset();
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename M>
void BM_Iterate(benchmark::State &state) {
	const std::vector<uint64_t> keys = make_keys(size_t(state.range(0)), 1);
	M m;
	for (uint64_t k : keys) {
		m.insert(k, k);
	}
	for (auto _ : state) {
		benchmark::DoNotOptimize(m.sum());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define MAP_BENCH(m_fn, m_map) BENCHMARK_TEMPLATE(m_fn, m_map)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)

MAP_BENCH(BM_Insert, VexloMap);
MAP_BENCH(BM_Insert, StdMap);
MAP_BENCH(BM_Hit, VexloMap);
MAP_BENCH(BM_Hit, StdMap);
MAP_BENCH(BM_Miss, VexloMap);
MAP_BENCH(BM_Miss, StdMap);
MAP_BENCH(BM_Erase, VexloMap);
MAP_BENCH(BM_Erase, StdMap);
MAP_BENCH(BM_Iterate, VexloMap);
MAP_BENCH(BM_Iterate, StdMap);
#ifdef VEXLO_BENCH_HAVE_ABSL
MAP_BENCH(BM_Insert, AbslMap);
MAP_BENCH(BM_Hit, AbslMap);
MAP_BENCH(BM_Miss, AbslMap);
MAP_BENCH(BM_Erase, AbslMap);
MAP_BENCH(BM_Iterate, AbslMap);
#endif

} // namespace
