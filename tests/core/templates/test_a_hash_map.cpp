#include "core/templates/a_hash_map.h"

#include "container_model.h"
#include "relocatable_string.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

template <typename M>
std::vector<int> keys_of(const M &p_map) {
	std::vector<int> keys;
	for (const auto &kv : p_map) {
		keys.push_back(kv.key);
	}
	return keys;
}

struct ModHasher {
	// Keys equal modulo 16 share an ideal slot in a 16-slot table; 0 hashes to 0.
	static uint32_t hash(int p_key) { return uint32_t(p_key); }
};

} // namespace

TEST(AHashMap, GrowthSequence) {
	AHashMap<int, int> map;
	EXPECT_EQ(map.get_capacity(), 16u);
	EXPECT_EQ(map.getptr(1), nullptr);
	for (int i = 0; i < 12; i++) {
		map.insert(i, i);
	}
	EXPECT_EQ(map.get_capacity(), 16u);
	map.insert(12, 12);
	EXPECT_EQ(map.get_capacity(), 32u);
	for (int i = 13; i < 24; i++) {
		map.insert(i, i);
	}
	EXPECT_EQ(map.get_capacity(), 32u);
	map.insert(24, 24);
	EXPECT_EQ(map.get_capacity(), 64u);
	for (int i = 0; i < 25; i++) {
		EXPECT_EQ(map.get_index(i), i); // Growth keeps element order.
	}
}

TEST(AHashMap, ReserveTable) {
	AHashMap<int, int> a;
	a.reserve(3);
	EXPECT_EQ(a.get_capacity(), 4u);
	a.insert(1, 1);
	a.insert(2, 2);
	a.insert(3, 3);
	EXPECT_EQ(a.get_capacity(), 4u);
	a.insert(4, 4);
	EXPECT_EQ(a.get_capacity(), 8u);

	AHashMap<int, int> b;
	b.reserve(100);
	EXPECT_EQ(b.get_capacity(), 128u);
	for (int i = 0; i < 96; i++) {
		b.insert(i, i);
	}
	EXPECT_EQ(b.get_capacity(), 128u);

	AHashMap<int, int> c;
	c.insert(1, 1);
	c.reserve(10);
	EXPECT_EQ(c.get_capacity(), 16u);
	c.reserve(17);
	EXPECT_EQ(c.get_capacity(), 32u);
	EXPECT_EQ(c[1], 1);
}

TEST(AHashMap, InsertReplaceAndOrder) {
	AHashMap<int, int> map;
	map.insert(3, 30);
	map.insert(1, 10);
	map.insert(2, 20);
	map.insert(1, 11);
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 3, 1, 2 }));
	EXPECT_EQ(map.get(1), 11);
	map[7] += 5;
	EXPECT_EQ(map[7], 5);
	EXPECT_EQ(map.get_by_index(3).key, 7);
}

TEST(AHashMap, EraseMovesLast) {
	AHashMap<int, int> map{ { 1, 1 }, { 2, 2 }, { 3, 3 } };
	EXPECT_TRUE(map.erase(1));
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 3, 2 }));
	EXPECT_EQ(map.get_index(3), 0);
	AHashMap<int, int> map2{ { 1, 1 }, { 2, 2 }, { 3, 3 } };
	EXPECT_TRUE(map2.erase(3));
	EXPECT_EQ(keys_of(map2), (std::vector<int>{ 1, 2 }));
	EXPECT_FALSE(map2.erase(3));
	EXPECT_EQ(map2.get_index(3), -1);
	EXPECT_TRUE(map2.erase_at_index(0));
	EXPECT_FALSE(map2.erase_at_index(1));
	EXPECT_EQ(keys_of(map2), (std::vector<int>{ 2 }));
}

TEST(AHashMap, ZeroHashAndClusters) {
	for (int victim = 0; victim < 6; victim++) {
		AHashMap<int, int, ModHasher> map;
		const int keys[] = { 0, 16, 32, 1, 17, 2 };
		for (int k : keys) {
			map.insert(k, k + 100);
		}
		EXPECT_TRUE(map.erase(keys[victim]));
		for (int i = 0; i < 6; i++) {
			EXPECT_EQ(map.has(keys[i]), i != victim) << victim << " " << keys[i];
		}
		EXPECT_FALSE(map.has(48)); // Stops inside the cluster.
	}
}

TEST(AHashMap, ReplaceKey) {
	ErrorCapture cap;
	AHashMap<int, int> map{ { 1, 10 }, { 2, 20 }, { 3, 30 } };
	EXPECT_TRUE(map.replace_key(2, 2));
	EXPECT_TRUE(cap.empty());
	EXPECT_FALSE(map.replace_key(1, 3));
	EXPECT_EQ(cap.last().function, "replace_key");
	EXPECT_EQ(cap.last().error, "Condition \"_lookup_idx(p_new_key, element_idx, meta_idx)\" is true. Returning: false");
	EXPECT_EQ(cap.last().file, "core/templates/a_hash_map.h");
	EXPECT_FALSE(map.replace_key(9, 8));
	EXPECT_EQ(cap.last().error, "Condition \"!_lookup_idx(p_old_key, element_idx, meta_idx)\" is true. Returning: false");
	EXPECT_TRUE(map.replace_key(2, 5));
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 1, 5, 3 }));
	EXPECT_FALSE(map.has(2));
	EXPECT_EQ(map[5], 20);
}

TEST(AHashMap, CopyMoveReset) {
	AHashMap<int, int> reserved;
	reserved.reserve(100);
	AHashMap<int, int> reserved_copy(reserved);
	EXPECT_EQ(reserved_copy.get_capacity(), 128u);
	EXPECT_EQ(reserved_copy.getptr(1), nullptr);

	AHashMap<int, int> map;
	for (int i = 0; i < 20; i++) {
		map.insert(i * 3, i);
	}
	map.erase(9);
	AHashMap<int, int> copy(map);
	EXPECT_EQ(keys_of(copy), keys_of(map));
	EXPECT_EQ(copy.get_capacity(), map.get_capacity());
	AHashMap<int, int> &self = copy;
	copy = self;
	EXPECT_EQ(keys_of(copy), keys_of(map));

	AHashMap<int, int> moved(std::move(map));
	EXPECT_EQ(map.size(), 0u);
	EXPECT_EQ(map.get_capacity(), 1u);
	map.insert(1, 1);
	EXPECT_EQ(map.get_capacity(), 1u);
	map.insert(2, 2);
	EXPECT_EQ(map.get_capacity(), 4u);
	EXPECT_EQ(map[1], 1);
	EXPECT_EQ(map[2], 2);
	EXPECT_EQ(keys_of(moved), keys_of(copy));

	moved.reset();
	EXPECT_EQ(moved.get_capacity(), 16u);
	EXPECT_EQ(moved.size(), 0u);
	copy.clear();
	EXPECT_EQ(copy.size(), 0u);
	EXPECT_EQ(copy.get_capacity(), 32u);
}

TEST(AHashMap, IteratorStepsBackToEnd) {
	AHashMap<int, int> map{ { 1, 1 }, { 2, 2 } };
	AHashMap<int, int>::Iterator it = map.begin();
	--it;
	EXPECT_EQ(it, map.end());
	EXPECT_FALSE(bool(it));
	AHashMap<int, int> empty;
	EXPECT_FALSE(bool(empty.last()));
	EXPECT_EQ(map.last()->key, 2);
	map.erase(map.find(1));
	map.erase(map.end());
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 2 }));
}

TEST(AHashMapDeathTest, MissingKeyIsFatal) {
	AHashMap<int, int> map{ { 1, 1 } };
	EXPECT_DEATH((void)map.get(2), "AHashMap key not found.");
	EXPECT_DEATH((void)map.get_by_index(1), "FATAL: Index p_index = 1 is out of bounds \\(_size = 1\\)");
}

TEST(AHashMap, NonTrivialValuesRelocate) {
	AHashMap<int, RelocString> map;
	for (int i = 0; i < 100; i++) {
		map.insert(i, RelocString(std::to_string(i)));
	}
	for (int i = 0; i < 100; i += 3) {
		map.erase(i);
	}
	for (int i = 0; i < 100; i++) {
		const RelocString *v = map.getptr(i);
		if (i % 3 == 0) {
			EXPECT_EQ(v, nullptr);
		} else {
			ASSERT_NE(v, nullptr);
			EXPECT_EQ(v->str(), std::to_string(i));
		}
	}
}

TEST(AHashMap, InsertingOwnValueWhileGrowing) {
	// The value passed in lives in the element array that the growth moves.
	AHashMap<int, RelocString> map;
	for (int i = 0; i < 12; i++) {
		map.insert(i, RelocString(std::to_string(i)));
	}
	ASSERT_EQ(map.get_capacity(), 16u);
	map.insert(100, map[5]);
	EXPECT_EQ(map.get_capacity(), 32u);
	EXPECT_EQ(map[100].str(), "5");
	for (int i = 12; i < 23; i++) {
		map.insert(i, RelocString(std::to_string(i)));
	}
	ASSERT_EQ(map.size(), 24u);
	ASSERT_EQ(map.get_capacity(), 32u);
	map.insert_new_key(200, map.get(7));
	EXPECT_EQ(map.get_capacity(), 64u);
	EXPECT_EQ(map[200].str(), "7");
	EXPECT_EQ(map[5].str(), "5");
}

// The dense order model: erase moves the last element into the hole.
namespace {

struct AHashMapModel {
	AHashMap<int, int> container;
	std::unordered_map<int, int> reference;
	std::vector<int> order;

	void step(int p_key, std::mt19937 &r_rng) {
		switch (r_rng() % 4) {
			case 0:
			case 1: {
				const int value = int(r_rng());
				if (!reference.count(p_key)) {
					order.push_back(p_key);
				}
				reference[p_key] = value;
				container.insert(p_key, value);
			} break;
			case 2: {
				const bool had = reference.erase(p_key) > 0;
				if (had) {
					auto it = std::find(order.begin(), order.end(), p_key);
					*it = order.back();
					order.pop_back();
				}
				ASSERT_EQ(container.erase(p_key), had);
			} break;
			case 3: {
				const int *p = container.getptr(p_key);
				auto it = reference.find(p_key);
				ASSERT_EQ(p != nullptr, it != reference.end());
				if (p) {
					ASSERT_EQ(*p, it->second);
				}
			} break;
		}
	}
};

} // namespace

TEST(AHashMap, RandomizedAgainstStd) {
	for (uint32_t seed = 1; seed <= 6; seed++) {
		AHashMapModel model;
		run_model_steps(model, seed, seed % 2 ? 40 : 4000, 20000);
		ASSERT_FALSE(HasFatalFailure());
		EXPECT_EQ(keys_of(model.container), model.order);
	}
}
