#include "core/templates/self_list.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
	int id;
	SelfList<Item> link;
	explicit Item(int p_id) :
			id(p_id), link(this) {}
};

std::vector<int> ids(const SelfList<Item>::List &p_list) {
	std::vector<int> out;
	for (const SelfList<Item> *e = p_list.first(); e; e = e->next()) {
		out.push_back(e->self()->id);
	}
	std::vector<int> back;
	for (const SelfList<Item> *e = p_list.last(); e; e = e->prev()) {
		back.insert(back.begin(), e->self()->id);
	}
	EXPECT_EQ(out, back);
	return out;
}

} // namespace

TEST(SelfList, AddPutsAtFront) {
	SelfList<Item>::List list;
	Item a(1), b(2), c(3);
	list.add(&a.link);
	list.add(&b.link);
	list.add(&c.link);
	EXPECT_EQ(ids(list), (std::vector<int>{ 3, 2, 1 }));
	EXPECT_EQ(a.link.get_root(), &list);
	list.clear();
}

TEST(SelfList, RemoveTable) {
	for (int victim = 1; victim <= 3; victim++) {
		SelfList<Item>::List list;
		Item a(1), b(2), c(3);
		Item *items[] = { &a, &b, &c };
		for (Item *it : items) {
			list.add(&it->link);
		}
		list.remove(&items[victim - 1]->link);
		std::vector<int> expected;
		for (int id : { 3, 2, 1 }) {
			if (id != victim) {
				expected.push_back(id);
			}
		}
		EXPECT_EQ(ids(list), expected);
		EXPECT_FALSE(items[victim - 1]->link.in_list());
		EXPECT_EQ(items[victim - 1]->link.self(), items[victim - 1]);
		list.clear();
	}
	SelfList<Item>::List list;
	Item only(9);
	list.add(&only.link);
	list.remove(&only.link);
	EXPECT_EQ(list.first(), nullptr);
	EXPECT_EQ(list.last(), nullptr);
}

TEST(SelfList, RefusesForeignOperations) {
	ErrorCapture cap;
	SelfList<Item>::List one, two;
	Item a(1);
	one.add(&a.link);
	two.add(&a.link);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "add");
	EXPECT_EQ(cap.last().error, "Condition \"p_elem->_root\" is true.");
	EXPECT_EQ(cap.last().file, "core/templates/self_list.h");
	EXPECT_EQ(a.link.get_root(), &one);
	two.remove(&a.link);
	EXPECT_EQ(cap.last().function, "remove");
	EXPECT_EQ(cap.last().error, "Condition \"p_elem->_root != this\" is true.");
	EXPECT_EQ(ids(one), (std::vector<int>{ 1 }));
	EXPECT_TRUE(two.is_empty());
	one.add(&a.link); // Twice on the same list.
	EXPECT_EQ(cap.count(), 3u);
	EXPECT_EQ(ids(one), (std::vector<int>{ 1 }));
	one.clear();
}

TEST(SelfList, DestroyedRecordLeavesList) {
	SelfList<Item>::List list;
	Item a(1);
	{
		Item b(2);
		list.add(&a.link);
		list.add(&b.link);
	}
	EXPECT_EQ(ids(list), (std::vector<int>{ 1 }));
	{
		Item loose(3); // On no list: destroying it touches nothing.
	}
	EXPECT_EQ(ids(list), (std::vector<int>{ 1 }));
	list.clear();
}

TEST(SelfList, ClearDetachesEveryRecord) {
	Item a(1), b(2), c(3);
	{
		SelfList<Item>::List list;
		list.add(&a.link);
		list.add(&b.link);
		list.add(&c.link);
		list.clear();
		EXPECT_EQ(list.first(), nullptr);
		EXPECT_EQ(list.last(), nullptr);
		EXPECT_FALSE(a.link.in_list());
		EXPECT_FALSE(b.link.in_list());
		EXPECT_FALSE(c.link.in_list());
		list.add(&a.link);
	}
	// The head died with a on it: a was detached instead of pointing at it.
	EXPECT_FALSE(a.link.in_list());
}
