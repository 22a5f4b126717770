// RBMap against std::map, and RID_Owner lookups against a hash map of pointers.

#include "core/templates/rb_map.h"
#include "core/templates/rid_owner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

std::vector<int> shuffled(int64_t p_count) {
	std::vector<int> v(static_cast<size_t>(p_count));
	for (int64_t i = 0; i < p_count; i++) {
		v[size_t(i)] = int(i);
	}
	std::shuffle(v.begin(), v.end(), std::mt19937(9));
	return v;
}

void BM_Insert_RBMap(benchmark::State &state) {
	const std::vector<int> keys = shuffled(state.range(0));
	for (auto _ : state) {
		RBMap<int, int> m;
		for (int k : keys) {
			m.insert(k, k);
		}
		benchmark::DoNotOptimize(m.size());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Insert_StdMap(benchmark::State &state) {
	const std::vector<int> keys = shuffled(state.range(0));
	for (auto _ : state) {
		std::map<int, int> m;
		for (int k : keys) {
			m.emplace(k, k);
		}
		benchmark::DoNotOptimize(m.size());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Find_RBMap(benchmark::State &state) {
	const std::vector<int> keys = shuffled(state.range(0));
	RBMap<int, int> m;
	for (int k : keys) {
		m.insert(k, k);
	}
	for (auto _ : state) {
		int64_t sum = 0;
		for (int k : keys) {
			sum += m.find(k)->value();
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Find_StdMap(benchmark::State &state) {
	const std::vector<int> keys = shuffled(state.range(0));
	std::map<int, int> m;
	for (int k : keys) {
		m.emplace(k, k);
	}
	for (auto _ : state) {
		int64_t sum = 0;
		for (int k : keys) {
			sum += m.find(k)->second;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct Payload {
	uint64_t data[4] = {};
};

void BM_Lookup_RIDOwner(benchmark::State &state) {
	RID_Owner<Payload, true> owner(uint32_t(state.range(0)) + 1);
	std::vector<RID> rids;
	for (int64_t i = 0; i < state.range(0); i++) {
		rids.push_back(owner.make_rid());
	}
	std::shuffle(rids.begin(), rids.end(), std::mt19937(3));
	for (auto _ : state) {
		uint64_t sum = 0;
		for (const RID &r : rids) {
			sum += owner.get_or_null(r)->data[0];
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
	for (const RID &r : rids) {
		owner.free(r);
	}
}

void BM_Lookup_StdUnorderedMap(benchmark::State &state) {
	std::unordered_map<uint64_t, Payload *> map;
	std::vector<Payload> storage(size_t(state.range(0)));
	std::vector<uint64_t> ids;
	std::mt19937_64 rng(1);
	for (int64_t i = 0; i < state.range(0); i++) {
		const uint64_t id = rng();
		map[id] = &storage[size_t(i)];
		ids.push_back(id);
	}
	std::shuffle(ids.begin(), ids.end(), std::mt19937(3));
	for (auto _ : state) {
		uint64_t sum = 0;
		for (uint64_t id : ids) {
			sum += map.find(id)->second->data[0];
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Insert_RBMap)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Insert_StdMap)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Find_RBMap)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Find_StdMap)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup_RIDOwner)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup_StdUnorderedMap)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
