#include "core/templates/list.h"

#include "container_model.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

namespace {

template <typename T>
std::vector<T> values_of(const List<T> &p_list) {
	std::vector<T> out;
	for (const T &v : p_list) {
		out.push_back(v);
	}
	// The backward links must tell the same story.
	std::vector<T> backward;
	for (const typename List<T>::Element *e = p_list.back(); e; e = e->prev()) {
		backward.insert(backward.begin(), e->value);
	}
	EXPECT_EQ(out, backward);
	return out;
}

// Sorts by the key only, so stability is visible through the tag.
struct Tagged {
	int key;
	char tag;
	bool operator==(const Tagged &p_o) const { return key == p_o.key && tag == p_o.tag; }
};
struct TaggedLess {
	bool operator()(const Tagged &p_a, const Tagged &p_b) const { return p_a.key < p_b.key; }
};

} // namespace

TEST(List, EmptyHasNoHeader) {
	List<int> list;
	EXPECT_EQ(sizeof(list), sizeof(void *));
	EXPECT_EQ(list.size(), 0);
	EXPECT_TRUE(list.is_empty());
	EXPECT_EQ(list.front(), nullptr);
	List<int>::Element *e = list.push_back(1);
	EXPECT_EQ(list.front(), e);
	EXPECT_EQ(list.back(), e);
	EXPECT_EQ(e->next(), nullptr);
	EXPECT_EQ(e->prev(), nullptr);
	EXPECT_EQ(list.size(), 1);
	EXPECT_TRUE(list.erase(e));
	EXPECT_EQ(list.front(), nullptr);
	EXPECT_TRUE(list.is_empty());
	list.push_front(2);
	EXPECT_EQ(values_of(list), (std::vector<int>{ 2 }));
}

TEST(List, ForeignElementIsRefused) {
	ErrorCapture cap;
	List<int> a{ 1, 2 };
	List<int> b{ 3 };
	EXPECT_FALSE(a.erase(b.front()));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "erase");
	EXPECT_EQ(cap.last().error, "Condition \"p_I->data != this\" is true. Returning: false");
	EXPECT_EQ(cap.last().file, "core/templates/list.h");
	a.move_to_front(b.front());
	EXPECT_EQ(cap.last().function, "move_to_front");
	EXPECT_EQ(cap.last().error, "Condition \"p_I->data != _data\" is true.");
	a.move_to_back(b.front());
	EXPECT_EQ(cap.last().function, "move_to_back");
	EXPECT_EQ(values_of(a), (std::vector<int>{ 1, 2 }));
	EXPECT_EQ(values_of(b), (std::vector<int>{ 3 }));
}

TEST(List, InsertBefore) {
	List<int> list;
	list.insert_before(nullptr, 2);
	list.insert_before(list.front(), 1);
	list.insert_before(list.back(), 9);
	EXPECT_EQ(values_of(list), (std::vector<int>{ 1, 9, 2 }));
}

TEST(ListDeathTest, InsertBeforeForeignIsFatal) {
	List<int> a{ 1 };
	List<int> b;
	EXPECT_DEATH(b.insert_before(a.front(), 2), "FATAL: Condition \"p_element && \\(!_data \\|\\| p_element->data != _data\\)\" is true.");
}

TEST(List, MoveToFrontAndBack) {
	List<int> list{ 1, 2, 3 };
	list.move_to_front(list.front());
	list.move_to_back(list.back());
	EXPECT_EQ(values_of(list), (std::vector<int>{ 1, 2, 3 }));
	list.move_to_front(list.back());
	EXPECT_EQ(values_of(list), (std::vector<int>{ 3, 1, 2 }));
	list.move_to_back(list.front());
	EXPECT_EQ(values_of(list), (std::vector<int>{ 1, 2, 3 }));
	list.move_to_back(list.front()->next());
	EXPECT_EQ(values_of(list), (std::vector<int>{ 1, 3, 2 }));
}

TEST(List, MoveOfNullOrForeignElementIsRefused) {
	ErrorCapture cap;
	List<int> list{ 1, 2 };
	List<int> other{ 9 };
	list.move_to_front(nullptr);
	EXPECT_EQ(cap.last().function, "move_to_front");
	EXPECT_EQ(cap.last().error, "Parameter \"p_I\" is null.");
	list.move_to_back(nullptr);
	EXPECT_EQ(cap.last().function, "move_to_back");
	EXPECT_EQ(cap.last().error, "Parameter \"p_I\" is null.");
	list.move_to_front(other.front());
	EXPECT_EQ(cap.last().function, "move_to_front");
	EXPECT_EQ(cap.last().error, "Condition \"p_I->data != _data\" is true.");
	list.move_to_back(other.front());
	EXPECT_EQ(cap.last().function, "move_to_back");
	EXPECT_EQ(cap.last().error, "Condition \"p_I->data != _data\" is true.");
	EXPECT_EQ(cap.count(), 4u);
	EXPECT_EQ(values_of(list), (std::vector<int>{ 1, 2 }));
	EXPECT_EQ(values_of(other), (std::vector<int>{ 9 }));
}

TEST(List, SortIsStable) {
	List<Tagged> list{ { 2, 'a' }, { 1, 'x' }, { 2, 'b' } };
	list.sort_custom<TaggedLess>();
	std::vector<Tagged> expected{ { 1, 'x' }, { 2, 'a' }, { 2, 'b' } };
	EXPECT_EQ(values_of(list), expected);
}

TEST(List, SortTable) {
	const std::vector<std::vector<int>> cases = {
		{}, { 1 }, { 2, 1 }, { 1, 2, 3, 4, 0 }, { 5, 4, 3, 2, 1 }, { 3, 1, 2, 3, 1, 2 }, { 1, 1, 1 },
	};
	for (const std::vector<int> &c : cases) {
		List<int> list;
		for (int v : c) {
			list.push_back(v);
		}
		list.sort();
		std::vector<int> expected = c;
		std::sort(expected.begin(), expected.end());
		EXPECT_EQ(values_of(list), expected);
	}
}

TEST(List, SortOrderedLeavesLinks) {
	List<int> list{ 1, 2, 3 };
	List<int>::Element *a = list.front();
	List<int>::Element *b = a->next();
	List<int>::Element *c = b->next();
	list.sort();
	EXPECT_EQ(list.front(), a);
	EXPECT_EQ(a->next(), b);
	EXPECT_EQ(b->next(), c);
	EXPECT_EQ(list.back(), c);
}

TEST(ListDeathTest, GetOutOfRangeIsFatal) {
	List<int> list{ 1, 2 };
	EXPECT_DEATH((void)list.get(-1), "FATAL: Index p_index = -1 is out of bounds \\(size\\(\\) = 2\\)");
	EXPECT_DEATH((void)list.get(2), "FATAL: Index p_index = 2 is out of bounds");
	List<int> empty;
	EXPECT_DEATH((void)empty.get(0), "FATAL: Index p_index = 0 is out of bounds \\(size\\(\\) = 0\\)");
}

TEST(List, GetFindErase) {
	List<int> list{ 4, 5, 6, 5 };
	EXPECT_EQ(list.get(2), 6);
	EXPECT_EQ(list.find(5), list.front()->next());
	EXPECT_EQ(list.find(9), nullptr);
	EXPECT_TRUE(list.erase(5));
	EXPECT_FALSE(list.erase(9));
	EXPECT_EQ(values_of(list), (std::vector<int>{ 4, 6, 5 }));
	list.pop_front();
	list.pop_back();
	EXPECT_EQ(values_of(list), (std::vector<int>{ 6 }));
}

TEST(List, AssignmentAndSelfAssignment) {
	List<int> a{ 1, 2, 3 };
	List<int> empty;
	List<int> b{ 7 };
	b = a;
	EXPECT_EQ(values_of(b), (std::vector<int>{ 1, 2, 3 }));
	// Self-assignment used to clear the list before copying from it.
	List<int> &self = a;
	a = self;
	EXPECT_EQ(values_of(a), (std::vector<int>{ 1, 2, 3 }));
	b = empty;
	EXPECT_TRUE(b.is_empty());
	EXPECT_EQ(b.front(), nullptr);
	List<int> c(a);
	EXPECT_EQ(values_of(c), (std::vector<int>{ 1, 2, 3 }));
	List<int> d(std::move(c));
	EXPECT_EQ(c.size(), 0);
	EXPECT_EQ(values_of(d), (std::vector<int>{ 1, 2, 3 }));
}

namespace {

struct ListModel {
	List<int> container;
	std::list<int> reference;

	void step(int p_value, std::mt19937 &r_rng) {
		switch (r_rng() % 8) {
			case 0:
				container.push_back(p_value);
				reference.push_back(p_value);
				break;
			case 1:
				container.push_front(p_value);
				reference.push_front(p_value);
				break;
			case 2: {
				auto it = std::find(reference.begin(), reference.end(), p_value);
				const bool had = it != reference.end();
				if (had) {
					reference.erase(it);
				}
				ASSERT_EQ(container.erase(p_value), had);
			} break;
			case 3: {
				// insert_before the first element holding the value (or append).
				auto it = std::find(reference.begin(), reference.end(), p_value);
				reference.insert(it, p_value + 100);
				container.insert_before(container.find(p_value), p_value + 100);
			} break;
			case 4:
				if (!reference.empty()) {
					reference.pop_front();
				}
				container.pop_front();
				break;
			case 5: {
				auto it = std::find(reference.begin(), reference.end(), p_value);
				if (it != reference.end()) {
					reference.splice(reference.begin(), reference, it);
					container.move_to_front(container.find(p_value));
				}
			} break;
			case 6: {
				auto it = std::find(reference.begin(), reference.end(), p_value);
				if (it != reference.end()) {
					reference.splice(reference.end(), reference, it);
					container.move_to_back(container.find(p_value));
				}
			} break;
			case 7:
				if (r_rng() % 20 == 0) {
					reference.sort();
					container.sort();
				}
				break;
		}
		ASSERT_EQ(container.is_empty(), reference.empty());
	}
};

} // namespace

TEST(List, RandomizedAgainstStd) {
	for (uint32_t seed = 1; seed <= 6; seed++) {
		ListModel model;
		run_model_steps(model, seed, 20, 5000);
		ASSERT_FALSE(HasFatalFailure());
		EXPECT_EQ(values_of(model.container), std::vector<int>(model.reference.begin(), model.reference.end()));
	}
}
