// Interned names against a plain std::unordered_map<std::string, int> symbol
// table: creating a name from text (hash, lock, chain walk) versus looking a
// key up, and comparing two names versus comparing two keys.

#include "core/string/string_name.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int NAME_COUNT = 1024;

void ensure_names() {
	if (!StringName::is_configured()) {
		StringName::setup();
	}
}

std::vector<std::string> make_texts() {
	std::vector<std::string> texts;
	texts.reserve(NAME_COUNT);
	for (int i = 0; i < NAME_COUNT; i++) {
		texts.push_back("property_name_" + std::to_string(i * 7919));
	}
	return texts;
}

// Interning texts that are already in the table (the common case: a name
// made from a literal or a parsed identifier that the engine knows).
void BM_StringName_InternExisting(benchmark::State &state) {
	ensure_names();
	const std::vector<std::string> texts = make_texts();
	std::vector<StringName> held;
	for (const std::string &t : texts) {
		held.emplace_back(t.c_str());
	}
	size_t i = 0;
	for (auto _ : state) {
		StringName n(texts[i].c_str());
		benchmark::DoNotOptimize(n.data_unique_pointer());
		i = (i + 1) % texts.size();
	}
}
BENCHMARK(BM_StringName_InternExisting);

void BM_UnorderedMap_FindExisting(benchmark::State &state) {
	const std::vector<std::string> texts = make_texts();
	std::unordered_map<std::string, int> table;
	for (int i = 0; i < NAME_COUNT; i++) {
		table[texts[i]] = i;
	}
	size_t i = 0;
	for (auto _ : state) {
		auto it = table.find(texts[i]);
		benchmark::DoNotOptimize(it);
		i = (i + 1) % texts.size();
	}
}
BENCHMARK(BM_UnorderedMap_FindExisting);

// Creating and dropping a name nobody else holds: a record is made and freed.
void BM_StringName_CreateAndRelease(benchmark::State &state) {
	ensure_names();
	const std::vector<std::string> texts = make_texts();
	size_t i = 0;
	for (auto _ : state) {
		StringName n(texts[i].c_str());
		benchmark::DoNotOptimize(n.data_unique_pointer());
		i = (i + 1) % texts.size();
	}
}
BENCHMARK(BM_StringName_CreateAndRelease);

void BM_UnorderedMap_InsertAndErase(benchmark::State &state) {
	const std::vector<std::string> texts = make_texts();
	std::unordered_map<std::string, int> table;
	size_t i = 0;
	for (auto _ : state) {
		table.emplace(texts[i], int(i));
		table.erase(texts[i]);
		i = (i + 1) % texts.size();
	}
}
BENCHMARK(BM_UnorderedMap_InsertAndErase);

// Equality once both sides exist: a pointer compare versus a string compare.
void BM_StringName_Compare(benchmark::State &state) {
	ensure_names();
	const std::vector<std::string> texts = make_texts();
	std::vector<StringName> a, b;
	for (const std::string &t : texts) {
		a.emplace_back(t.c_str());
		b.emplace_back(t.c_str());
	}
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(a[i] == b[(i * 31) % texts.size()]);
		i = (i + 1) % texts.size();
	}
}
BENCHMARK(BM_StringName_Compare);

void BM_StdString_Compare(benchmark::State &state) {
	const std::vector<std::string> a = make_texts();
	const std::vector<std::string> b = make_texts();
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(a[i] == b[(i * 31) % a.size()]);
		i = (i + 1) % a.size();
	}
}
BENCHMARK(BM_StdString_Compare);

// Hash lookups keyed by name: the hash is stored in the record.
void BM_StringName_Hash(benchmark::State &state) {
	ensure_names();
	const std::vector<std::string> texts = make_texts();
	std::vector<StringName> names;
	for (const std::string &t : texts) {
		names.emplace_back(t.c_str());
	}
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(names[i].hash());
		i = (i + 1) % names.size();
	}
}
BENCHMARK(BM_StringName_Hash);

void BM_StdString_Hash(benchmark::State &state) {
	const std::vector<std::string> texts = make_texts();
	const std::hash<std::string> hasher;
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(hasher(texts[i]));
		i = (i + 1) % texts.size();
	}
}
BENCHMARK(BM_StdString_Hash);

} // namespace

BENCHMARK_MAIN();
