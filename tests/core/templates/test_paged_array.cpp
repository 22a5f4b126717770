#include "core/templates/paged_array.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

std::vector<int> sorted_contents(const PagedArray<int> &p_array) {
	std::vector<int> out;
	for (uint64_t i = 0; i < p_array.size(); i++) {
		out.push_back(p_array[i]);
	}
	std::sort(out.begin(), out.end());
	return out;
}

std::vector<int> range(int p_from, int p_to) {
	std::vector<int> out;
	for (int i = p_from; i < p_to; i++) {
		out.push_back(i);
	}
	return out;
}

} // namespace

TEST(PagedArray, PageTableGrowth) {
	PagedArrayPool<int> pool;
	{
		PagedArray<int> array;
		array.set_page_pool(&pool);
		array.push_back(0);
		EXPECT_EQ(array.get_max_pages_used(), 1u);
		EXPECT_EQ(pool.get_pages_allocated(), 1u);
		for (int i = 1; i < 4097; i++) {
			array.push_back(i);
		}
		EXPECT_EQ(array.get_max_pages_used(), 2u);
		EXPECT_EQ(pool.get_pages_allocated(), 2u);
		for (int i = 4097; i < 8193; i++) {
			array.push_back(i);
		}
		EXPECT_EQ(array.get_max_pages_used(), 4u);
		EXPECT_EQ(pool.get_pages_allocated(), 3u);
		EXPECT_EQ(array[8192], 8192);
		EXPECT_EQ(array[4095], 4095);
	}
	EXPECT_EQ(pool.get_pages_available(), 3u);
}

TEST(PagedArray, PopBackReturnsPage) {
	ErrorCapture cap;
	PagedArrayPool<int> pool;
	PagedArray<int> array;
	array.set_page_pool(&pool);
	for (int i = 0; i < 4097; i++) {
		array.push_back(i);
	}
	EXPECT_EQ(pool.get_pages_available(), 0u);
	array.pop_back();
	EXPECT_EQ(pool.get_pages_available(), 1u);
	EXPECT_EQ(array.size(), 4096u);
	array.reset();
	array.pop_back();
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "pop_back");
	EXPECT_EQ(cap.last().error, "Condition \"count == 0\" is true.");
	EXPECT_EQ(cap.last().file, "core/templates/paged_array.h");
}

TEST(PagedArray, ResetReusesPages) {
	PagedArrayPool<int> pool;
	PagedArray<int> array;
	array.set_page_pool(&pool);
	for (int i = 0; i < 5000; i++) {
		array.push_back(i);
	}
	array.reset();
	EXPECT_EQ(pool.get_pages_available(), 2u);
	EXPECT_EQ(array.get_max_pages_used(), 2u);
	array.push_back(1);
	EXPECT_EQ(pool.get_pages_allocated(), 2u);
	EXPECT_EQ(pool.get_pages_available(), 1u);
}

TEST(PagedArray, MergeFillsPartialPage) {
	PagedArrayPool<int> pool;
	PagedArray<int> small;
	PagedArray<int> big;
	small.set_page_pool(&pool);
	big.set_page_pool(&pool);
	for (int i = 0; i < 100; i++) {
		small.push_back(i);
	}
	for (int i = 100; i < 5100; i++) {
		big.push_back(i);
	}
	EXPECT_EQ(pool.get_pages_allocated(), 3u);
	small.merge_unordered(big);
	EXPECT_EQ(small.size(), 5100u);
	EXPECT_EQ(big.size(), 0u);
	EXPECT_EQ(pool.get_pages_available(), 1u); // The old partial page went back.
	EXPECT_EQ(sorted_contents(small), range(0, 5100));
}

TEST(PagedArray, MergeCasesTable) {
	struct Case {
		int own;
		int other;
	} cases[] = { { 0, 0 }, { 4096, 0 }, { 0, 10 }, { 10, 0 }, { 4000, 200 }, { 4000, 4100 }, { 8192, 5 }, { 1, 8191 }, { 3000, 3000 } };
	for (const Case &c : cases) {
		PagedArrayPool<int> pool;
		PagedArray<int> a;
		PagedArray<int> b;
		a.set_page_pool(&pool);
		b.set_page_pool(&pool);
		for (int i = 0; i < c.own; i++) {
			a.push_back(i);
		}
		for (int i = c.own; i < c.own + c.other; i++) {
			b.push_back(i);
		}
		a.merge_unordered(b);
		EXPECT_EQ(a.size(), uint64_t(c.own + c.other)) << c.own << "+" << c.other;
		EXPECT_EQ(sorted_contents(a), range(0, c.own + c.other)) << c.own << "+" << c.other;
		// Every page is accounted for: in use by a, or back in the pool.
		const uint64_t pages_in_use = (a.size() + 4095) / 4096;
		EXPECT_EQ(pool.get_pages_available() + pages_in_use, pool.get_pages_allocated()) << c.own << "+" << c.other;
		b.push_back(-1); // b is still usable.
		EXPECT_EQ(b.size(), 1u);
	}
}

TEST(PagedArray, Refusals) {
	ErrorCapture cap;
	PagedArrayPool<int> pool;
	PagedArrayPool<int> other_pool;
	PagedArray<int> unbound;
	unbound.push_back(1);
	EXPECT_EQ(cap.last().function, "push_back");
	EXPECT_EQ(cap.last().error, "Parameter \"page_pool\" is null.");
	EXPECT_EQ(unbound.size(), 0u);

	PagedArray<int> a;
	a.set_page_pool(&pool);
	a.push_back(1);
	a.set_page_pool(&other_pool);
	EXPECT_EQ(cap.last().function, "set_page_pool");
	EXPECT_EQ(cap.last().error, "Condition \"max_pages_used > 0\" is true.");

	PagedArray<int> b;
	b.set_page_pool(&other_pool);
	b.push_back(2);
	a.merge_unordered(b);
	EXPECT_EQ(cap.last().function, "merge_unordered");
	EXPECT_EQ(cap.last().error, "Condition \"page_pool != p_array.page_pool\" is true.");
	a.merge_unordered(a);
	EXPECT_EQ(cap.last().error, "Condition \"&p_array == this\" is true.");
	EXPECT_EQ(a.size(), 1u);
	EXPECT_EQ(b.size(), 1u);
	a.reset();
	b.reset();
}

// Static storage: after the pool refuses to free pages still in use, its
// bytes (and the array's) stay reachable, so nothing counts as leaked.
alignas(PagedArrayPool<int>) static uint8_t abandoned_pool[sizeof(PagedArrayPool<int>)];
alignas(PagedArray<int>) static uint8_t abandoned_array[sizeof(PagedArray<int>)];

TEST(PagedArray, PoolWithPagesInUseReports) {
	ErrorCapture cap;
	PagedArrayPool<int> *pool = new (abandoned_pool) PagedArrayPool<int>();
	PagedArray<int> *array = new (abandoned_array) PagedArray<int>();
	array->set_page_pool(pool);
	array->push_back(1);
	pool->~PagedArrayPool<int>(); // The array still holds its page.
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "~PagedArrayPool");
	EXPECT_EQ(cap.last().error, "Condition \"pages_available < pages_allocated\" is true.");
	EXPECT_EQ(cap.last().message, "Pages in use exist at exit in PagedArrayPool");
	EXPECT_EQ((*array)[0], 1); // Its page was not freed.
}

TEST(PagedArray, ThreadedListsMerge) {
	PagedArrayPool<int> pool;
	PagedArray<int> lists[4];
	for (PagedArray<int> &l : lists) {
		l.set_page_pool(&pool);
	}
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&lists, t]() {
			for (int frame = 0; frame < 20; frame++) {
				lists[t].reset();
				for (int i = 0; i < 5000; i++) {
					lists[t].push_back(t * 5000 + i);
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	for (int t = 1; t < 4; t++) {
		lists[0].merge_unordered(lists[t]);
	}
	EXPECT_EQ(sorted_contents(lists[0]), range(0, 20000));
	for (PagedArray<int> &l : lists) {
		l.reset();
	}
}
