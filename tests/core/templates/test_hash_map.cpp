#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/paged_allocator.h"

#include "container_model.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

template <typename K, typename V, typename H, typename C, typename A>
std::vector<K> keys_of(const HashMap<K, V, H, C, A> &p_map) {
	std::vector<K> keys;
	for (const KeyValue<K, V> &kv : p_map) {
		keys.push_back(kv.key);
	}
	return keys;
}

// Every key hashes to the same value: one long cluster.
struct ConstantHasher {
	static uint32_t hash(int) { return 7; }
};

// Hash is the key itself, so tests can place keys on chosen slots.
struct IdentityHasher {
	static uint32_t hash(int p_key) { return uint32_t(p_key); }
};

} // namespace

TEST(HashMap, GrowthSequence) {
	HashMap<int, int> map;
	EXPECT_EQ(map.get_capacity(), 23u);
	EXPECT_EQ(map.getptr(1), nullptr); // No storage yet.
	std::vector<std::pair<uint32_t, uint32_t>> growth; // (pairs before growth, new capacity)
	uint32_t cap = map.get_capacity();
	for (int i = 0; i < 200; i++) {
		map.insert(i, i);
		if (map.get_capacity() != cap) {
			growth.push_back({ uint32_t(i), map.get_capacity() });
			cap = map.get_capacity();
		}
	}
	// The 18th key grows 23 -> 47, the 36th 47 -> 97, the 73rd 97 -> 193.
	EXPECT_EQ(growth, (std::vector<std::pair<uint32_t, uint32_t>>{ { 17, 47 }, { 35, 97 }, { 72, 193 }, { 144, 389 } }));
}

TEST(HashMap, ReplaceKeepsPositionFrontInsertLeads) {
	HashMap<int, int> map;
	map.insert(1, 10);
	map.insert(2, 20);
	map.insert(3, 30);
	map.insert(2, 21, true);
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(map[2], 21);
	map.insert(0, 0, true);
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 0, 1, 2, 3 }));
	map[9] = 90;
	map[1] = 11;
	EXPECT_EQ(keys_of(map), (std::vector<int>{ 0, 1, 2, 3, 9 }));
	EXPECT_EQ(map.get(1), 11);
}

TEST(HashMap, EraseKeepsOrderAndGrowthKeepsOrder) {
	HashMap<int, int> map;
	std::vector<int> expected;
	for (int i = 0; i < 100; i++) {
		map.insert(i * 7919 % 1000, i);
		expected.push_back(i * 7919 % 1000);
	}
	EXPECT_EQ(keys_of(map), expected);
	for (int k : { expected[0], expected[50], expected[99] }) {
		EXPECT_TRUE(map.erase(k));
		expected.erase(std::find(expected.begin(), expected.end(), k));
	}
	EXPECT_FALSE(map.erase(expected[0] + 100000));
	EXPECT_EQ(keys_of(map), expected);
	EXPECT_EQ(map.size(), 97u);
}

TEST(HashMap, ZeroHashAndCollisions) {
	HashMap<int, int, IdentityHasher> map;
	map.insert(0, 100); // Hash 0 is stored as 1.
	map.insert(1, 101); // Same stored hash, different key.
	EXPECT_EQ(map[0], 100);
	EXPECT_EQ(map[1], 101);
	EXPECT_TRUE(map.erase(0));
	EXPECT_FALSE(map.has(0));
	EXPECT_EQ(map[1], 101);
}

TEST(HashMap, ClusterSurvivesErasure) {
	for (int victim = 0; victim < 10; victim++) {
		HashMap<int, int, ConstantHasher> map;
		for (int i = 0; i < 10; i++) {
			map.insert(i, i * 10);
		}
		EXPECT_TRUE(map.erase(victim));
		for (int i = 0; i < 10; i++) {
			if (i == victim) {
				EXPECT_EQ(map.getptr(i), nullptr);
			} else {
				ASSERT_NE(map.getptr(i), nullptr) << victim << " " << i;
				EXPECT_EQ(*map.getptr(i), i * 10);
			}
		}
		EXPECT_FALSE(map.has(42));
	}
}

TEST(HashMap, RobinHoodAbsentKeyStopsEarly) {
	// Keys 23 and 46 share home slot 0 with 0 (capacity 23); 1 sits at home
	// slot 1 but is displaced. An absent key homed at 0 must stop and fail.
	HashMap<int, int, IdentityHasher> map;
	map.insert(23, 1);
	map.insert(46, 2);
	map.insert(2, 3);
	EXPECT_FALSE(map.has(69));
	EXPECT_TRUE(map.has(2));
	EXPECT_TRUE(map.erase(23));
	EXPECT_TRUE(map.has(46));
	EXPECT_TRUE(map.has(2));
}

TEST(HashMap, ValuePointersSurviveGrowth) {
	HashMap<int, int> map;
	map.insert(5, 55);
	int *p = map.getptr(5);
	for (int i = 100; i < 1000; i++) {
		map.insert(i, i);
	}
	EXPECT_EQ(map.getptr(5), p);
	EXPECT_EQ(*p, 55);
}

TEST(HashMap, ReserveTable) {
	HashMap<int, int> a;
	a.reserve(100);
	EXPECT_EQ(a.get_capacity(), 193u);
	EXPECT_EQ(a.getptr(0), nullptr);

	ErrorCapture cap;
	HashMap<int, int> b;
	b.reserve(10);
	EXPECT_EQ(b.get_capacity(), 23u);
	for (int i = 0; i < 17; i++) {
		b.insert(i, i);
	}
	b.reserve(10);
	EXPECT_EQ(b.get_capacity(), 23u);
	EXPECT_TRUE(cap.empty()); // The warning only shows with verbose output.

	b.reserve(UINT32_MAX);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "reserve");
	EXPECT_EQ(cap.last().error, "Condition \"new_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX\" is true.");
	EXPECT_EQ(cap.last().file, "core/templates/hash_map.h");
	EXPECT_EQ(b.get_capacity(), 23u);
	EXPECT_EQ(b.size(), 17u);
}

TEST(HashMap, CopyKeepsPairsOrderAndCapacity) {
	HashMap<int, int> empty;
	HashMap<int, int> empty_copy(empty);
	EXPECT_EQ(empty_copy.get_capacity(), 23u);
	EXPECT_EQ(empty_copy.getptr(0), nullptr);

	HashMap<int, int> map;
	for (int i = 0; i < 50; i++) {
		map.insert((i * 37) % 101, i);
	}
	HashMap<int, int> copy(map);
	EXPECT_EQ(copy.get_capacity(), map.get_capacity());
	EXPECT_EQ(keys_of(copy), keys_of(map));

	HashMap<int, int> assigned;
	assigned.insert(1000, 1);
	assigned = map;
	EXPECT_EQ(keys_of(assigned), keys_of(map));
	EXPECT_FALSE(assigned.has(1000));

	HashMap<int, int> &self = map;
	map = self;
	EXPECT_EQ(map.size(), 50u);
	EXPECT_EQ(keys_of(map), keys_of(copy));
}

TEST(HashMap, ClearKeepsCapacity) {
	HashMap<int, int> map;
	for (int i = 0; i < 35; i++) {
		map.insert(i, i);
	}
	ASSERT_EQ(map.get_capacity(), 47u);
	map.clear();
	EXPECT_EQ(map.size(), 0u);
	EXPECT_EQ(map.begin(), map.end());
	for (int i = 100; i < 135; i++) {
		map.insert(i, i);
	}
	EXPECT_EQ(map.get_capacity(), 47u);
}

TEST(HashMap, FloatKeys) {
	HashMap<double, int> map;
	map.insert(0.0, 1);
	map.insert(NAN, 2);
	ASSERT_NE(map.getptr(-0.0), nullptr);
	EXPECT_EQ(*map.getptr(-0.0), 1);
	ASSERT_NE(map.getptr(-NAN), nullptr);
	EXPECT_EQ(*map.getptr(NAN), 2);
	EXPECT_EQ(map.size(), 2u);
}

TEST(HashMapDeathTest, MissingKeyIsFatal) {
	HashMap<int, int> map;
	map.insert(1, 1);
	EXPECT_DEATH((void)map.get(2), "HashMap key not found.");
	const HashMap<int, int> &cmap = map;
	EXPECT_DEATH((void)cmap[2], "FATAL: Condition \"!exists\" is true.");
}

TEST(HashMap, DestroysNodes) {
	static int live = 0;
	struct Counted {
		Counted() { live++; }
		Counted(const Counted &) { live++; }
		Counted &operator=(const Counted &) = default;
		~Counted() { live--; }
	};
	{
		HashMap<int, Counted> map;
		for (int i = 0; i < 40; i++) {
			map.insert(i, Counted());
		}
		map.erase(3);
		EXPECT_EQ(live, 39);
		HashMap<int, Counted> copy = map;
		EXPECT_EQ(live, 78);
		copy.clear();
		EXPECT_EQ(live, 39);
	}
	EXPECT_EQ(live, 0);
}

TEST(HashMap, StringKeysUseTheirOwnHash) {
	HashMap<String, int> map;
	map.insert(String("alpha"), 1);
	map[String("beta")] = 2;
	EXPECT_EQ(HashMapHasherDefault::hash(String("alpha")), String("alpha").hash());
	ASSERT_NE(map.getptr(String("alpha")), nullptr);
	EXPECT_EQ(*map.getptr(String("alpha")), 1);
	EXPECT_EQ(map[String("beta")], 2);
	EXPECT_FALSE(map.has(String("gamma")));
}

TEST(HashMap, NodesFromPagedAllocator) {
	typedef HashMap<int, int, HashMapHasherDefault, HashMapComparatorDefault<int>, PagedAllocator<HashMapElement<int, int>>> PooledMap;
	PooledMap map;
	for (int i = 0; i < 100; i++) {
		map.insert(i, i * 2);
	}
	for (int i = 0; i < 100; i += 2) {
		EXPECT_TRUE(map.erase(i));
	}
	PooledMap copy(map);
	EXPECT_EQ(keys_of(copy), keys_of(map));
	EXPECT_EQ(copy.size(), 50u);
	EXPECT_EQ(copy[99], 198);
}

// Operation-by-operation comparison with std::unordered_map, plus an
// insertion-order model for the iteration order.
namespace {

struct HashMapModel {
	HashMap<int, int> container;
	std::unordered_map<int, int> reference;
	std::list<int> order;

	void step(int p_key, std::mt19937 &r_rng) {
		switch (r_rng() % 6) {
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
					order.remove(p_key);
				}
				ASSERT_EQ(container.erase(p_key), had);
			} break;
			case 3: {
				if (!reference.count(p_key)) {
					order.push_back(p_key);
				}
				reference[p_key] += 1;
				container[p_key] += 1;
			} break;
			case 4: {
				auto it = reference.find(p_key);
				int *p = container.getptr(p_key);
				ASSERT_EQ(p != nullptr, it != reference.end());
				if (p) {
					ASSERT_EQ(*p, it->second);
				}
			} break;
			case 5:
				if (r_rng() % 500 == 0) {
					container.clear();
					reference.clear();
					order.clear();
				}
				break;
		}
	}
};

} // namespace

TEST(HashMap, RandomizedAgainstStd) {
	for (uint32_t seed = 1; seed <= 8; seed++) {
		HashMapModel model;
		run_model_steps(model, seed, seed % 2 ? 64 : 5000, 20000);
		ASSERT_FALSE(HasFatalFailure());
		EXPECT_EQ(keys_of(model.container), std::vector<int>(model.order.begin(), model.order.end()));
	}
}

namespace {

// Orders pairs by value only, so equal values show whether ties keep order.
struct ValueLess {
	bool operator()(const KeyValue<int, int> &p_a, const KeyValue<int, int> &p_b) const { return p_a.value < p_b.value; }
};

struct CountingKeyLess {
	int *calls;
	bool operator()(const KeyValue<int, int> &p_a, const KeyValue<int, int> &p_b) const {
		(*calls)++;
		return p_a.key < p_b.key;
	}
};

// The order seen walking forwards must be the reverse of the order seen
// walking backwards from last(), and both ends must be consistent.
template <typename M>
void expect_links_consistent(M &p_map) {
	std::vector<const void *> forward;
	for (auto it = p_map.begin(); it; ++it) {
		forward.push_back(&*it);
	}
	std::vector<const void *> backward;
	for (auto it = p_map.last(); it; --it) {
		backward.push_back(&*it);
	}
	std::reverse(backward.begin(), backward.end());
	EXPECT_EQ(forward, backward);
	EXPECT_EQ(forward.size(), size_t(p_map.size()));
}

TEST(HashMapSort, EmptyAndSingleEntry) {
	HashMap<int, int> empty;
	empty.sort<ValueLess>();
	EXPECT_TRUE(empty.is_empty());
	EXPECT_FALSE(empty.begin());
	EXPECT_FALSE(empty.last());

	HashMap<int, int> one;
	one.insert(5, 50);
	int *value = one.getptr(5);
	one.sort<ValueLess>();
	EXPECT_EQ(one.getptr(5), value);
	EXPECT_EQ(one.begin(), one.last());
	expect_links_consistent(one);
	// Still appends after the single entry.
	one.insert(6, 60);
	EXPECT_EQ(keys_of(one), (std::vector<int>{ 5, 6 }));
	expect_links_consistent(one);
}

TEST(HashMapSort, OrderedMapCostsOnePass) {
	HashMap<int, int> map;
	for (int i = 0; i < 50; i++) {
		map.insert(i, i);
	}
	int calls = 0;
	map.sort(CountingKeyLess{ &calls });
	EXPECT_EQ(calls, 49);
	EXPECT_EQ(keys_of(map).front(), 0);
	expect_links_consistent(map);
}

// Table of small cases around the leading ordered run, with ties by value.
TEST(HashMapSort, LeadingRunAndTies) {
	struct Case {
		std::vector<std::pair<int, int>> entries; // key, value (sort key)
		std::vector<int> expected_keys;
	};
	const Case cases[] = {
		{ { { 1, 2 }, { 2, 1 } }, { 2, 1 } },
		{ { { 1, 1 }, { 2, 1 } }, { 1, 2 } },
		{ { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 0 } }, { 4, 1, 2, 3 } },
		{ { { 1, 5 }, { 2, 6 }, { 3, 1 }, { 4, 9 }, { 5, 5 } }, { 3, 1, 5, 2, 4 } },
		{ { { 1, 3 }, { 2, 2 }, { 3, 1 }, { 4, 3 }, { 5, 2 }, { 6, 1 } }, { 3, 6, 2, 5, 1, 4 } },
		{ { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, -1 }, { 5, 0 } }, { 4, 1, 2, 3, 5 } },
	};
	for (const Case &c : cases) {
		HashMap<int, int> map;
		for (const std::pair<int, int> &e : c.entries) {
			map.insert(e.first, e.second);
		}
		map.sort<ValueLess>();
		EXPECT_EQ(keys_of(map), c.expected_keys);
		expect_links_consistent(map);
	}
}

TEST(HashMapSort, RandomizedAgainstStableSort) {
	std::mt19937 rng(20261217);
	for (int trial = 0; trial < 300; trial++) {
		HashMap<int, int> map;
		const int n = int(rng() % 300);
		// Few distinct values: many ties.
		const int value_range = 1 + int(rng() % 40);
		for (int i = 0; i < n; i++) {
			const int key = int(rng() % 1000);
			map.insert(key, int(rng() % value_range), rng() % 8 == 0);
			if (rng() % 10 == 0) {
				map.erase(int(rng() % 1000));
			}
		}
		struct Entry {
			int key;
			int value;
			int *address;
		};
		std::vector<Entry> before;
		for (KeyValue<int, int> &kv : map) {
			before.push_back({ kv.key, kv.value, &kv.value });
		}
		std::vector<Entry> expected = before;
		std::stable_sort(expected.begin(), expected.end(), [](const Entry &p_a, const Entry &p_b) { return p_a.value < p_b.value; });

		map.sort<ValueLess>();

		ASSERT_EQ(map.size(), uint32_t(expected.size()));
		size_t i = 0;
		for (KeyValue<int, int> &kv : map) {
			ASSERT_LT(i, expected.size());
			EXPECT_EQ(kv.key, expected[i].key) << "trial " << trial << " position " << i;
			EXPECT_EQ(&kv.value, expected[i].address);
			i++;
		}
		expect_links_consistent(map);
		// Lookups still find the same nodes.
		for (const Entry &e : before) {
			EXPECT_EQ(map.getptr(e.key), e.address);
			EXPECT_EQ(map[e.key], e.value);
		}
		// The ends are right: appends go after the new last entry, erasing
		// the ends relinks them.
		map.insert(5000, -1);
		EXPECT_EQ(map.last()->key, 5000);
		if (!expected.empty()) {
			EXPECT_TRUE(map.erase(expected.front().key));
			if (expected.size() > 1) {
				EXPECT_EQ(map.begin()->key, expected[1].key);
			}
		}
		EXPECT_TRUE(map.erase(5000));
		expect_links_consistent(map);
		// Sorting again changes nothing.
		std::vector<int> once = keys_of(map);
		map.sort<ValueLess>();
		EXPECT_EQ(keys_of(map), once);
	}
}

} // namespace
