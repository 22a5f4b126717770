#include "core/templates/hash_set.h"

#include "container_model.h"

#include "relocatable_string.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

template <typename K, typename H, typename C>
std::vector<K> keys_of(const HashSet<K, H, C> &p_set) {
	std::vector<K> keys;
	for (const K &k : p_set) {
		keys.push_back(k);
	}
	return keys;
}

struct ConstantHasher {
	static uint32_t hash(int) { return 0; } // Also exercises the 0 -> 1 replacement.
};

struct RelocStringHasher {
	static uint32_t hash(const RelocString &p_s) { return hash_djb2(p_s.str().c_str()); }
};

} // namespace

TEST(HashSet, GrowthSequence) {
	HashSet<int> set;
	EXPECT_EQ(set.get_capacity(), 23u);
	EXPECT_FALSE(set.has(0));
	for (int i = 0; i < 17; i++) {
		set.insert(i);
	}
	EXPECT_EQ(set.get_capacity(), 23u);
	set.insert(17);
	EXPECT_EQ(set.get_capacity(), 47u);
	for (int i = 0; i < 18; i++) {
		EXPECT_TRUE(set.has(i));
	}
	std::vector<int> expected(18);
	for (int i = 0; i < 18; i++) {
		expected[i] = i;
	}
	EXPECT_EQ(keys_of(set), expected); // Growth keeps indices.
}

TEST(HashSet, InsertPresentKeepsPosition) {
	HashSet<int> set;
	set.insert(5);
	set.insert(6);
	HashSet<int>::Iterator it = set.insert(5);
	EXPECT_EQ(it.get_index(), 0);
	EXPECT_EQ(*it, 5);
	EXPECT_EQ(set.size(), 2u);
}

TEST(HashSet, EraseMovesLastIntoHole) {
	HashSet<int> set{ 1, 2, 3 };
	EXPECT_TRUE(set.erase(1));
	EXPECT_EQ(keys_of(set), (std::vector<int>{ 3, 2 }));
	HashSet<int> set2{ 1, 2, 3 };
	EXPECT_TRUE(set2.erase(3));
	EXPECT_EQ(keys_of(set2), (std::vector<int>{ 1, 2 }));
	EXPECT_FALSE(set2.erase(3));
}

TEST(HashSet, ClusterSurvivesErasure) {
	for (int victim = 0; victim < 8; victim++) {
		HashSet<int, ConstantHasher> set;
		for (int i = 0; i < 8; i++) {
			set.insert(i);
		}
		set.erase(victim);
		for (int i = 0; i < 8; i++) {
			EXPECT_EQ(set.has(i), i != victim) << victim << " " << i;
		}
	}
}

TEST(HashSet, CopyIsExactImage) {
	HashSet<int> empty;
	empty.reserve(100);
	HashSet<int> empty_copy(empty);
	EXPECT_EQ(empty_copy.get_capacity(), 193u);
	EXPECT_EQ(empty_copy.size(), 0u);

	HashSet<int> set;
	for (int i = 0; i < 30; i++) {
		set.insert(i * 13);
	}
	set.erase(13);
	HashSet<int> copy(set);
	EXPECT_EQ(copy.get_capacity(), set.get_capacity());
	EXPECT_EQ(keys_of(copy), keys_of(set));
	for (int i = 0; i < 30; i++) {
		EXPECT_EQ(copy.has(i * 13), i != 1);
	}
	HashSet<int> &self = copy;
	copy = self;
	EXPECT_EQ(keys_of(copy), keys_of(set));
	HashSet<int> assigned{ 999 };
	assigned = set;
	EXPECT_EQ(keys_of(assigned), keys_of(set));
}

TEST(HashSet, ReserveAndClear) {
	ErrorCapture cap;
	HashSet<int> set;
	set.reserve(100);
	EXPECT_EQ(set.get_capacity(), 193u);
	set.reserve(UINT32_MAX);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "reserve");
	EXPECT_EQ(cap.last().error, "Condition \"new_capacity_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX\" is true.");
	EXPECT_EQ(cap.last().file, "core/templates/hash_set.h");
	for (int i = 0; i < 100; i++) {
		set.insert(i);
	}
	set.clear();
	EXPECT_EQ(set.size(), 0u);
	EXPECT_FALSE(set.has(5));
	EXPECT_EQ(set.get_capacity(), 193u);
}

TEST(HashSet, NonTrivialKeys) {
	HashSet<RelocString, RelocStringHasher> set;
	for (int i = 0; i < 100; i++) {
		set.insert(RelocString(std::to_string(i)));
	}
	for (int i = 0; i < 100; i += 2) {
		EXPECT_TRUE(set.erase(RelocString(std::to_string(i))));
	}
	EXPECT_EQ(set.size(), 50u);
	for (int i = 0; i < 100; i++) {
		EXPECT_EQ(set.has(RelocString(std::to_string(i))), i % 2 == 1);
	}
	HashSet<RelocString, RelocStringHasher> copy = set;
	EXPECT_TRUE(copy.has(RelocString("99")));
}

namespace {

struct HashSetModel {
	HashSet<int> container;
	std::unordered_set<int> reference;
	std::vector<int> order; // Dense model: erase moves the last into the hole.

	void step(int p_key, std::mt19937 &r_rng) {
		switch (r_rng() % 4) {
			case 0:
			case 1:
				if (reference.insert(p_key).second) {
					order.push_back(p_key);
				}
				container.insert(p_key);
				break;
			case 2: {
				const bool had = reference.erase(p_key) > 0;
				if (had) {
					auto it = std::find(order.begin(), order.end(), p_key);
					*it = order.back();
					order.pop_back();
				}
				ASSERT_EQ(container.erase(p_key), had);
			} break;
			case 3:
				ASSERT_EQ(container.has(p_key), reference.count(p_key) > 0);
				break;
		}
	}
};

} // namespace

TEST(HashSet, RandomizedAgainstStd) {
	for (uint32_t seed = 1; seed <= 6; seed++) {
		HashSetModel model;
		run_model_steps(model, seed, seed % 2 ? 50 : 3000, 20000);
		ASSERT_FALSE(HasFatalFailure());
		EXPECT_EQ(keys_of(model.container), model.order);
	}
}
