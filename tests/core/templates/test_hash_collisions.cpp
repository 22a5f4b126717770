// The open-addressing containers under heavy collisions: few distinct hashes
// (one of them 0, stored as 1) make long Robin Hood clusters, so placement,
// early lookup stops and backward-shift erasure are all exercised. Each run is
// checked against a plain model after every step.

#include "core/templates/a_hash_map.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"

#include "relocatable_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Seven distinct hashes for all keys; key multiples of 7 hash to 0.
struct FewHashes {
	static uint32_t hash(int p_key) { return uint32_t(p_key % 7) * 0x9E3779B1u; }
	static uint32_t hash(const RelocString &p_key) { return uint32_t(p_key.str().size() % 5); }
};

std::string text_for(int p_key) {
	return std::string(size_t(p_key % 11), 'x') + std::to_string(p_key);
}

} // namespace

TEST(HashCollisions, HashMapAgainstModel) {
	for (uint32_t seed = 1; seed <= 4; seed++) {
		std::mt19937 rng(seed);
		HashMap<int, RelocString, FewHashes> map;
		std::map<int, std::string> ref;
		std::vector<int> order; // Insertion order, kept by erasure.
		for (int step = 0; step < 6000; step++) {
			const int key = int(rng() % 120);
			switch (rng() % 5) {
				case 0:
				case 1: {
					const std::string value = std::to_string(rng());
					if (!ref.count(key)) {
						order.push_back(key);
					}
					ref[key] = value;
					map.insert(key, RelocString(value));
				} break;
				case 2: {
					const bool had = ref.erase(key) > 0;
					if (had) {
						order.erase(std::find(order.begin(), order.end(), key));
					}
					ASSERT_EQ(map.erase(key), had) << key;
				} break;
				default: {
					const RelocString *v = map.getptr(key);
					auto it = ref.find(key);
					ASSERT_EQ(v != nullptr, it != ref.end()) << key;
					if (v) {
						ASSERT_EQ(v->str(), it->second);
					}
				} break;
			}
			ASSERT_EQ(map.size(), uint32_t(ref.size()));
		}
		std::vector<int> keys;
		for (const auto &kv : map) {
			keys.push_back(kv.key);
		}
		EXPECT_EQ(keys, order);
		HashMap<int, RelocString, FewHashes> copy(map);
		for (const auto &kv : ref) {
			ASSERT_NE(copy.getptr(kv.first), nullptr);
			EXPECT_EQ(copy.getptr(kv.first)->str(), kv.second);
		}
	}
}

TEST(HashCollisions, HashSetAgainstModel) {
	for (uint32_t seed = 1; seed <= 4; seed++) {
		std::mt19937 rng(seed);
		HashSet<RelocString, FewHashes> set;
		std::vector<std::string> order; // Dense model: erase moves the last into the hole.
		for (int step = 0; step < 6000; step++) {
			const std::string key = text_for(int(rng() % 150));
			auto it = std::find(order.begin(), order.end(), key);
			switch (rng() % 4) {
				case 0:
				case 1:
					if (it == order.end()) {
						order.push_back(key);
					}
					set.insert(RelocString(key));
					break;
				case 2:
					ASSERT_EQ(set.erase(RelocString(key)), it != order.end()) << key;
					if (it != order.end()) {
						*it = order.back();
						order.pop_back();
					}
					break;
				default:
					ASSERT_EQ(set.has(RelocString(key)), it != order.end()) << key;
					break;
			}
			ASSERT_EQ(set.size(), uint32_t(order.size()));
		}
		std::vector<std::string> keys;
		for (const RelocString &k : set) {
			keys.push_back(k.str());
		}
		EXPECT_EQ(keys, order);
		HashSet<RelocString, FewHashes> copy(set);
		for (const std::string &k : order) {
			EXPECT_TRUE(copy.has(RelocString(k))) << k;
		}
	}
}

TEST(HashCollisions, AHashMapAgainstModel) {
	for (uint32_t seed = 1; seed <= 4; seed++) {
		std::mt19937 rng(seed);
		AHashMap<int, RelocString, FewHashes> map;
		// Dense model of (key, value) pairs in element order.
		std::vector<std::pair<int, std::string>> model;
		auto find_in_model = [&model](int p_key) {
			return std::find_if(model.begin(), model.end(), [p_key](const auto &p) { return p.first == p_key; });
		};
		auto erase_from_model = [&model](std::vector<std::pair<int, std::string>>::iterator p_it) {
			*p_it = model.back();
			model.pop_back();
		};
		for (int step = 0; step < 6000; step++) {
			const int key = int(rng() % 120);
			auto it = find_in_model(key);
			switch (rng() % 6) {
				case 0:
				case 1: {
					const std::string value = std::to_string(rng());
					if (it == model.end()) {
						model.emplace_back(key, value);
					} else {
						it->second = value;
					}
					map.insert(key, RelocString(value));
				} break;
				case 2:
					ASSERT_EQ(map.erase(key), it != model.end()) << key;
					if (it != model.end()) {
						erase_from_model(it);
					}
					break;
				case 3: {
					// Renaming keeps the pair's position; refused onto a present key.
					const int new_key = int(rng() % 120);
					auto target = find_in_model(new_key);
					const bool expected = it != model.end() && (key == new_key || target == model.end());
					if (!expected) {
						continue; // The refusals and their reports are covered elsewhere.
					}
					ASSERT_TRUE(map.replace_key(key, new_key));
					it->first = new_key;
				} break;
				case 4: {
					if (model.empty()) {
						break;
					}
					const uint32_t index = uint32_t(rng() % model.size());
					ASSERT_EQ(map.get_by_index(index).key, model[index].first);
					ASSERT_TRUE(map.erase_at_index(index));
					erase_from_model(model.begin() + index);
				} break;
				default: {
					const RelocString *v = map.getptr(key);
					ASSERT_EQ(v != nullptr, it != model.end()) << key;
					if (v) {
						ASSERT_EQ(v->str(), it->second);
						ASSERT_EQ(map.get_index(key), int32_t(it - model.begin()));
					}
				} break;
			}
			ASSERT_EQ(map.size(), uint32_t(model.size()));
		}
		uint32_t i = 0;
		for (const auto &kv : map) {
			ASSERT_LT(i, model.size());
			EXPECT_EQ(kv.key, model[i].first);
			EXPECT_EQ(kv.value.str(), model[i].second);
			i++;
		}
		EXPECT_EQ(i, model.size());
		AHashMap<int, RelocString, FewHashes> copy(map);
		for (const auto &p : model) {
			ASSERT_NE(copy.getptr(p.first), nullptr);
			EXPECT_EQ(copy.getptr(p.first)->str(), p.second);
		}
	}
}
