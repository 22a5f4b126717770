#include "core/templates/rb_map.h"
#include "core/templates/rb_set.h"

#include "container_model.h"
#include "relocatable_string.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

template <typename M>
std::vector<int> keys_forward(const M &p_map) {
	std::vector<int> out;
	for (auto *e = p_map.front(); e; e = e->next()) {
		out.push_back(e->key());
	}
	std::vector<int> back;
	for (auto *e = p_map.back(); e; e = e->prev()) {
		back.insert(back.begin(), e->key());
	}
	EXPECT_EQ(out, back);
	return out;
}

template <typename S>
std::vector<int> set_values(const S &p_set) {
	std::vector<int> out;
	for (int v : p_set) {
		out.push_back(v);
	}
	return out;
}

// Height bound of a red-black tree with n elements: 2 * log2(n + 1).
int height_bound(int p_n) {
	return int(2 * std::log2(double(p_n) + 1.0));
}

} // namespace

TEST(RBMap, EmptyMap) {
	RBMap<int, int> map;
	EXPECT_EQ(sizeof(map), 3 * sizeof(void *));
	EXPECT_EQ(map.find(1), nullptr);
	EXPECT_EQ(map.size(), 0);
	EXPECT_EQ(map.front(), nullptr);
	EXPECT_FALSE(map.erase(1));
}

TEST(RBMap, InsertReplacesValue) {
	RBMap<int, int> map;
	RBMap<int, int>::Element *e = map.insert(5, 1);
	EXPECT_EQ(map.insert(5, 2), e);
	EXPECT_EQ(map.size(), 1);
	EXPECT_EQ(e->value(), 2);
}

TEST(RBMap, AscendingInsertStaysBalanced) {
	ErrorCapture cap;
	RBMap<int, int> map;
	const int n = 1000;
	for (int i = 1; i <= n; i++) {
		map.insert(i, i);
	}
	EXPECT_LE(map.calculate_depth(), height_bound(n));
	std::vector<int> expected;
	for (int i = 1; i <= n; i++) {
		expected.push_back(i);
	}
	EXPECT_EQ(keys_forward(map), expected);
	EXPECT_TRUE(cap.empty());
}

TEST(RBMap, EraseOnlyKeyAndReinsert) {
	RBMap<int, int> map;
	map.insert(1, 1);
	EXPECT_TRUE(map.erase(1));
	EXPECT_EQ(map.front(), nullptr);
	EXPECT_EQ(map.size(), 0);
	map.insert(2, 2);
	EXPECT_EQ(keys_forward(map), (std::vector<int>{ 2 }));
}

TEST(RBMap, EraseWithTwoChildrenKeepsAddresses) {
	RBMap<int, int> map;
	std::vector<RBMap<int, int>::Element *> elems;
	for (int i = 0; i < 15; i++) {
		elems.push_back(map.insert(i, i * 10));
	}
	// The top element of a 15-element ascending build has two children.
	EXPECT_TRUE(map.erase(3));
	EXPECT_TRUE(map.erase(7));
	for (int i = 0; i < 15; i++) {
		if (i == 3 || i == 7) {
			continue;
		}
		EXPECT_EQ(map.find(i), elems[i]);
		EXPECT_EQ(elems[i]->value(), i * 10);
	}
	EXPECT_EQ(keys_forward(map), (std::vector<int>{ 0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14 }));
}

TEST(RBMap, IndexOperators) {
	RBMap<int, RelocString> map;
	map[3] = "three";
	EXPECT_EQ(map.size(), 1);
	EXPECT_EQ(map[4], "");
	EXPECT_EQ(map.size(), 2);
	const RBMap<int, RelocString> &cmap = map;
	EXPECT_EQ(cmap[3], "three");
}

TEST(RBMapDeathTest, ReadOnlyIndexMissingIsFatal) {
	const RBMap<int, int> empty;
	EXPECT_DEATH((void)empty[1], "FATAL: Condition \"!_data._root\" is true.");
	RBMap<int, int> map;
	map.insert(1, 1);
	const RBMap<int, int> &cmap = map;
	EXPECT_DEATH((void)cmap[2], "FATAL: Condition \"!e\" is true.");
}

TEST(RBMap, AssignmentAndSelfAssignment) {
	RBMap<int, int> a{ { 3, 30 }, { 1, 10 }, { 2, 20 } };
	RBMap<int, int> b{ { 9, 90 } };
	b = a;
	EXPECT_EQ(keys_forward(b), (std::vector<int>{ 1, 2, 3 }));
	// Self-assignment used to clear the map before copying from it.
	RBMap<int, int> &self = a;
	a = self;
	EXPECT_EQ(keys_forward(a), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_EQ(a[2], 20);
	RBMap<int, int> empty;
	b = empty;
	EXPECT_EQ(b.size(), 0);
	EXPECT_EQ(b.front(), nullptr);
	RBMap<int, int> c(a);
	EXPECT_EQ(keys_forward(c), (std::vector<int>{ 1, 2, 3 }));
}

TEST(RBMap, IterationYieldsPairs) {
	RBMap<int, int> map{ { 2, 20 }, { 1, 10 } };
	std::vector<std::pair<int, int>> seen;
	for (const KeyValue<int, int> &kv : map) {
		seen.push_back({ kv.key, kv.value });
	}
	EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{ { 1, 10 }, { 2, 20 } }));
}

namespace {

struct RBMapModel {
	RBMap<int, int> container;
	std::map<int, int> reference;

	void step(int p_key, std::mt19937 &r_rng) {
		switch (r_rng() % 5) {
			case 0:
			case 1: {
				const int value = int(r_rng());
				reference[p_key] = value;
				container.insert(p_key, value);
			} break;
			case 2:
				ASSERT_EQ(container.erase(p_key), reference.erase(p_key) > 0);
				break;
			case 3: {
				auto it = reference.find(p_key);
				RBMap<int, int>::Element *e = container.find(p_key);
				ASSERT_EQ(e != nullptr, it != reference.end());
				if (e) {
					ASSERT_EQ(e->value(), it->second);
				}
			} break;
			case 4:
				reference[p_key] += 1;
				container[p_key] += 1;
				break;
		}
	}
};

} // namespace

TEST(RBMap, RandomizedAgainstStd) {
	ErrorCapture cap;
	for (uint32_t seed = 1; seed <= 6; seed++) {
		RBMapModel model;
		run_model_steps(model, seed, seed % 2 ? 64 : 5000, 20000);
		ASSERT_FALSE(HasFatalFailure());
		std::vector<int> expected;
		for (const auto &kv : model.reference) {
			expected.push_back(kv.first);
		}
		EXPECT_EQ(keys_forward(model.container), expected);
		EXPECT_LE(model.container.calculate_depth(), height_bound(model.container.size()));
	}
	EXPECT_TRUE(cap.empty());
	EXPECT_EQ(TreeNilNode.color, 1);
	EXPECT_EQ(TreeNilNode.left, &TreeNilNode);
	EXPECT_EQ(TreeNilNode.right, &TreeNilNode);
	EXPECT_EQ(TreeNilNode.parent, &TreeNilNode);
}

TEST(RBTree, TreeNilNodeIsBlackAndSelfLinked) {
	EXPECT_EQ(TreeNilNode.color, 1);
	EXPECT_EQ(TreeNilNode.left, &TreeNilNode);
	EXPECT_EQ(TreeNilNode.right, &TreeNilNode);
	EXPECT_EQ(TreeNilNode.parent, &TreeNilNode);
}

TEST(RBSet, InsertTwiceReturnsSameElement) {
	RBSet<int> set;
	RBSet<int>::Element *e = set.insert(4);
	EXPECT_EQ(set.insert(4), e);
	EXPECT_EQ(set.size(), 1);
}

TEST(RBSet, DescendingInsertIteratesAscending) {
	RBSet<int> set;
	for (int i = 100; i > 0; i--) {
		set.insert(i);
	}
	std::vector<int> expected;
	for (int i = 1; i <= 100; i++) {
		expected.push_back(i);
	}
	EXPECT_EQ(set_values(set), expected);
	EXPECT_LE(set.calculate_depth(), height_bound(100));
}

TEST(RBSet, EraseAndRelease) {
	RBSet<int> set{ 1 };
	EXPECT_FALSE(set.erase(2));
	EXPECT_TRUE(set.erase(1));
	EXPECT_EQ(set.front(), nullptr);
	EXPECT_FALSE(set.erase(1));
}

TEST(RBSet, CopyAndSelfAssignment) {
	RBSet<int> a{ 5, 1, 3 };
	RBSet<int> b(a);
	EXPECT_EQ(set_values(b), (std::vector<int>{ 1, 3, 5 }));
	RBSet<int> &self = a;
	a = self;
	EXPECT_EQ(set_values(a), (std::vector<int>{ 1, 3, 5 }));
	RBSet<int> empty;
	b = empty;
	EXPECT_EQ(b.size(), 0);
}

TEST(RBSet, LexicographicRecords) {
	struct Quad {
		int16_t a, b, c, d;
		bool operator<(const Quad &p_o) const {
			if (a != p_o.a) {
				return a < p_o.a;
			}
			if (b != p_o.b) {
				return b < p_o.b;
			}
			if (c != p_o.c) {
				return c < p_o.c;
			}
			return d < p_o.d;
		}
	};
	RBSet<Quad> set;
	set.insert({ 1, 2, 0, 0 });
	set.insert({ 0, 9, 9, 9 });
	set.insert({ 1, 1, 5, 5 });
	set.insert({ 1, 1, 5, 4 });
	std::vector<int> order;
	for (const RBSet<Quad>::Element *e = set.front(); e; e = e->next()) {
		order.push_back(e->get().a * 1000 + e->get().b * 100 + e->get().c * 10 + e->get().d);
	}
	EXPECT_EQ(order, (std::vector<int>{ 999, 1154, 1155, 1200 }));
}

namespace {

struct RBSetModel {
	RBSet<int> container;
	std::set<int> reference;

	void step(int p_key, std::mt19937 &r_rng) {
		if (r_rng() % 2) {
			container.insert(p_key);
			reference.insert(p_key);
		} else {
			ASSERT_EQ(container.erase(p_key), reference.erase(p_key) > 0);
		}
	}
};

} // namespace

TEST(RBSet, RandomizedAgainstStd) {
	ErrorCapture cap;
	RBSetModel model;
	run_model_steps(model, 77, 2000, 30000);
	ASSERT_FALSE(HasFatalFailure());
	EXPECT_EQ(set_values(model.container), std::vector<int>(model.reference.begin(), model.reference.end()));
	EXPECT_TRUE(cap.empty());
}
