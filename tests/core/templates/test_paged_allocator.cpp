#include "core/templates/paged_allocator.h"

#include "container_model.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Record {
	static inline std::atomic<int> live{ 0 };
	int a = 0;
	int b = 0;
	Record() { live++; }
	Record(int p_a, int p_b) :
			a(p_a), b(p_b) { live++; }
	~Record() { live--; }
};

} // namespace

// Left with a record in use on purpose; static so its pages stay reachable.
alignas(PagedAllocator<Record>) static uint8_t abandoned_allocator[sizeof(PagedAllocator<Record>)];

TEST(PagedAllocator, ConfigureTable) {
	const struct {
		uint32_t request;
		uint32_t size;
		uint32_t mask;
		uint32_t shift;
	} cases[] = { { 3000, 4096, 4095, 12 }, { 4096, 4096, 4095, 12 }, { 1, 1, 0, 0 }, { 5, 8, 7, 3 } };
	for (const auto &c : cases) {
		PagedAllocator<Record> allocator(c.request);
		EXPECT_EQ(allocator.get_page_size(), c.size) << c.request;
		EXPECT_EQ(allocator.get_page_mask(), c.mask) << c.request;
		EXPECT_EQ(allocator.get_page_shift(), c.shift) << c.request;
	}
	ErrorCapture cap;
	PagedAllocator<Record> allocator;
	allocator.configure(0);
	EXPECT_EQ(cap.last().function, "configure");
	EXPECT_EQ(cap.last().error, "Condition \"p_page_size == 0\" is true.");
	Record *r = allocator.alloc();
	allocator.configure(16);
	EXPECT_EQ(cap.last().error, "Condition \"page_pool != nullptr\" is true.");
	EXPECT_EQ(cap.last().file, "core/templates/paged_allocator.h");
	EXPECT_EQ(allocator.get_page_size(), 4096u);
	allocator.free(r);
}

TEST(PagedAllocator, HandsOutFromPageEndAndReusesLastFreed) {
	const int live_before = Record::live.load();
	PagedAllocator<Record> allocator;
	Record *first = allocator.alloc(1, 2);
	Record *second = allocator.alloc();
	EXPECT_EQ(second, first - 1);
	EXPECT_EQ(first->a, 1);
	EXPECT_EQ(first->b, 2);
	EXPECT_EQ(allocator.get_pages_allocated(), 1u);
	allocator.free(first);
	EXPECT_EQ(allocator.alloc(), first);
	std::vector<Record *> records{ first, second };
	for (int i = 2; i < 4096; i++) {
		records.push_back(allocator.alloc());
	}
	EXPECT_EQ(allocator.get_pages_allocated(), 1u);
	EXPECT_EQ(records.back(), first - 4095);
	records.push_back(allocator.alloc());
	EXPECT_EQ(allocator.get_pages_allocated(), 2u);
	for (Record *r : records) {
		allocator.free(r);
	}
	EXPECT_EQ(Record::live.load(), live_before);
}

TEST(PagedAllocator, FreeBeyondAllocatedIsRefused) {
	// Every record is back: a second free would overrun the free stack and
	// later hand the record out twice. Caught in every build.
	ErrorCapture cap;
	const int live_before = Record::live.load();
	PagedAllocator<Record> allocator(4);
	Record *a = allocator.alloc();
	allocator.free(a);
	allocator.free(a);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "free");
	EXPECT_EQ(cap.last().message, "Freeing a record that is not in use in this PagedAllocator (already freed, or foreign).");
	EXPECT_EQ(Record::live.load(), live_before); // Not destroyed twice.
	std::set<Record *> handed;
	for (int i = 0; i < 4; i++) {
		EXPECT_TRUE(handed.insert(allocator.alloc()).second); // No record twice.
	}
	for (Record *r : handed) {
		allocator.free(r);
	}
}

#ifdef DEBUG_ENABLED
TEST(PagedAllocator, DebugBuildsCatchEveryBadFree) {
	ErrorCapture cap;
	PagedAllocator<Record> allocator(4);
	Record *a = allocator.alloc();
	Record *b = allocator.alloc();
	allocator.free(a);
	allocator.free(a); // Others still in use: only tracking can tell.
	EXPECT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "free");
	Record *c = allocator.alloc();
	Record *d = allocator.alloc();
	EXPECT_EQ(c, a);
	EXPECT_NE(d, a);
	EXPECT_NE(d, b);
	Record stray;
	allocator.free(&stray);
	EXPECT_EQ(cap.count(), 2u);
	allocator.free(b);
	allocator.free(c);
	allocator.free(d);
	EXPECT_EQ(cap.count(), 2u);

	// Across many pages: each record is found on its own page.
	PagedAllocator<Record> paged(4);
	std::vector<Record *> records;
	for (int i = 0; i < 100; i++) {
		records.push_back(paged.alloc(i, 0));
	}
	EXPECT_EQ(paged.get_pages_allocated(), 25u);
	for (int i = 0; i < 100; i += 2) {
		paged.free(records[i]);
	}
	cap.clear();
	for (int i = 0; i < 100; i += 10) {
		paged.free(records[i]); // Already freed.
	}
	EXPECT_EQ(cap.count(), 10u);
	for (int i = 1; i < 100; i += 2) {
		EXPECT_EQ(records[i]->a, i);
		paged.free(records[i]);
	}
	EXPECT_EQ(cap.count(), 10u);
}
#endif

TEST(PagedAllocator, LeakReportKeepsPages) {
	LeakReportsOn leak_reports;
	ErrorCapture cap;
	PagedAllocator<Record> *allocator = new (abandoned_allocator) PagedAllocator<Record>();
	Record *r = allocator->alloc(5, 6);
	allocator->~PagedAllocator<Record>();
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "~PagedAllocator");
	EXPECT_EQ(cap.last().error, std::string("Pages in use exist at exit in PagedAllocator: ") + typeid(Record).name());
	EXPECT_EQ(r->a, 5); // Its page was not freed.

	cap.clear();
	{
		PagedAllocator<Record> clean;
		clean.free(clean.alloc());
	}
	EXPECT_TRUE(cap.empty());

	report_leaks_at_exit = false;
	alignas(PagedAllocator<Record>) static uint8_t quiet_storage[sizeof(PagedAllocator<Record>)];
	PagedAllocator<Record> *quiet = new (quiet_storage) PagedAllocator<Record>();
	quiet->alloc();
	quiet->~PagedAllocator<Record>();
	report_leaks_at_exit = true;
	EXPECT_TRUE(cap.empty());
}

TEST(PagedAllocator, ThreadedStress) {
	const int live_before = Record::live.load();
	PagedAllocator<Record> allocator(64);
	std::vector<std::thread> threads;
	std::atomic<int> bad{ 0 };
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&allocator, &bad, t]() {
			std::vector<Record *> mine;
			for (int i = 0; i < 20000; i++) {
				if (mine.size() < 100 && (i % 3 != 2)) {
					mine.push_back(allocator.alloc(t, i));
				} else if (!mine.empty()) {
					Record *r = mine.back();
					mine.pop_back();
					if (r->a != t) {
						bad++;
					}
					allocator.free(r);
				}
			}
			for (Record *r : mine) {
				if (r->a != t) {
					bad++;
				}
				allocator.free(r);
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(bad.load(), 0);
	EXPECT_EQ(Record::live.load(), live_before);
}

namespace {

// Allocations and frees in random order against the set of records held:
// a record is never handed out twice, keeps its contents while held, and
// the free stack stays consistent after every step.
struct PagedAllocatorModel {
	struct Pool {
		PagedAllocator<Record> allocator;
		std::vector<Record *> held;
		size_t size() const { return held.size(); }
		bool _validate() { return allocator._validate(); }
		~Pool() {
			for (Record *r : held) {
				allocator.free(r);
			}
		}
	} container;
	std::set<Record *> reference;

	void step(int p_key, std::mt19937 &r_rng) {
		if (r_rng() % 3 != 0 || container.held.empty()) {
			Record *r = container.allocator.alloc(p_key, -p_key);
			ASSERT_TRUE(reference.insert(r).second) << "a held record was handed out again";
			container.held.push_back(r);
		} else {
			const size_t at = size_t(p_key) % container.held.size();
			Record *r = container.held[at];
			ASSERT_EQ(r->a, -r->b) << "a held record was overwritten";
			container.held[at] = container.held.back();
			container.held.pop_back();
			reference.erase(r);
			container.allocator.free(r);
		}
	}
};

} // namespace

TEST(PagedAllocator, RandomizedAgainstHeldSet) {
	// Other tests of the program may hold records (all tests share one
	// process under Wine): count only this test's.
	const int live_before = Record::live.load();
	for (uint32_t seed = 1; seed <= 4; seed++) {
		PagedAllocatorModel model;
		model.container.allocator.configure(16);
		run_model_steps(model, seed, 1000, 5000);
		ASSERT_FALSE(HasFatalFailure());
	}
	EXPECT_EQ(Record::live.load(), live_before);
}
