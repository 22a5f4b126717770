#include "core/templates/vector.h"

#include "container_model.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include "relocatable_string.h"

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts live instances so tests can see constructions and destructions.
struct Tracked {
	static inline int live = 0;
	static inline int copies = 0;
	int value = -1;
	Tracked() { live++; }
	Tracked(int p_v) :
			value(p_v) { live++; }
	Tracked(const Tracked &p_o) :
			value(p_o.value) {
		live++;
		copies++;
	}
	Tracked &operator=(const Tracked &p_o) = default;
	~Tracked() { live--; }
	bool operator==(const Tracked &p_o) const { return value == p_o.value; }
};

std::vector<uint64_t> append_capacities(int p_count) {
	CowData<int> c;
	std::vector<uint64_t> caps;
	for (int i = 0; i < p_count; i++) {
		EXPECT_FALSE(c.push_back(i));
		if (caps.empty() || caps.back() != c.capacity()) {
			caps.push_back(c.capacity());
		}
	}
	return caps;
}

} // namespace

TEST(CowData, AppendGrowthSequence) {
	EXPECT_EQ(append_capacities(9), (std::vector<uint64_t>{ 2, 3, 5, 8, 12 }));
	EXPECT_EQ(append_capacities(62), (std::vector<uint64_t>{ 2, 3, 5, 8, 12, 18, 27, 41, 62 }));
}

TEST(CowData, EmptyIsNull) {
	CowData<int> c;
	EXPECT_EQ(c.ptr(), nullptr);
	EXPECT_EQ(c.size(), 0);
	EXPECT_TRUE(c.is_empty());
	EXPECT_EQ(sizeof(CowData<int>), sizeof(void *));
	EXPECT_EQ(uintptr_t(CowData<double>().ptr()), 0u);
}

TEST(CowData, ElementsAreMaxAligned) {
	CowData<char> c;
	c.push_back('x');
	EXPECT_EQ(uintptr_t(c.ptr()) % alignof(std::max_align_t), 0u);
}

struct ResizeCase {
	int64_t start_cap; // 0: empty buffer
	int64_t start_size;
	int64_t new_size;
	uint64_t expected_cap;
};

TEST(CowData, ResizeCapacityTable) {
	const ResizeCase cases[] = {
		{ 0, 0, 1, 2 },
		{ 0, 0, 100, 100 },
		{ 100, 100, 101, 150 },
		{ 100, 100, 25, 100 },
		{ 100, 100, 24, 36 },
		{ 100, 50, 60, 100 },
		{ 2, 2, 3, 3 },
		{ 3, 3, 10, 10 },
		{ 8, 8, 1, 2 },
		{ 10, 10, 1, 2 },
	};
	for (const ResizeCase &rc : cases) {
		CowData<int> c;
		if (rc.start_cap) {
			ASSERT_EQ(c.resize(rc.start_cap), OK);
			ASSERT_EQ(c.resize(rc.start_size), OK);
		}
		ASSERT_EQ(c.resize(rc.new_size), OK);
		EXPECT_EQ(c.capacity(), rc.expected_cap) << rc.start_cap << " " << rc.start_size << " -> " << rc.new_size;
		EXPECT_EQ(c.size(), rc.new_size);
	}
}

TEST(CowData, ResizeNegativeReports) {
	ErrorCapture cap;
	CowData<int> c;
	c.resize(3);
	EXPECT_EQ(c.resize(-1), ERR_INVALID_PARAMETER);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "resize");
	EXPECT_EQ(cap.last().error, "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(cap.last().file, "core/templates/cowdata.h");
	EXPECT_EQ(c.size(), 3);
}

TEST(CowData, ResizeToZeroReleases) {
	CowData<int> c;
	c.resize(5);
	c.resize(0);
	EXPECT_EQ(c.ptr(), nullptr);
	EXPECT_EQ(c.capacity(), 0u);
}

TEST(CowData, ResizeInitializedZeroFills) {
	CowData<int> c;
	c.resize(3);
	c.ptrw()[0] = 7;
	c.ptrw()[1] = 7;
	c.ptrw()[2] = 7;
	c.resize(1);
	c.resize<true>(3);
	EXPECT_EQ(c.get(1), 0);
	EXPECT_EQ(c.get(2), 0);
}

TEST(CowData, ResizeDefaultConstructsAndDestroys) {
	Tracked::live = 0;
	{
		CowData<Tracked> c;
		c.resize(10);
		EXPECT_EQ(Tracked::live, 10);
		EXPECT_EQ(c.get(9).value, -1);
		c.resize(4);
		EXPECT_EQ(Tracked::live, 4);
	}
	EXPECT_EQ(Tracked::live, 0);
}

TEST(CowData, ResizeSameSizeOnSharedDoesNotCopy) {
	CowData<int> a;
	a.resize(4);
	CowData<int> b(a);
	EXPECT_EQ(a.resize(4), OK);
	EXPECT_EQ(a.ptr(), b.ptr());
	EXPECT_EQ(a.refcount(), 2u);
}

TEST(CowData, ShrinkSharedCopiesKeptElementsOnly) {
	Tracked::live = 0;
	Tracked::copies = 0;
	{
		CowData<Tracked> a;
		a.resize(10);
		for (int i = 0; i < 10; i++) {
			a.ptrw()[i].value = i;
		}
		CowData<Tracked> b(a);
		a.resize(6);
		EXPECT_EQ(Tracked::copies, 6);
		EXPECT_EQ(a.capacity(), 10u); // 6 is not below a quarter of 10.
		EXPECT_EQ(b.size(), 10);
		EXPECT_EQ(b.get(9).value, 9);
		EXPECT_EQ(a.get(5).value, 5);
		EXPECT_NE(a.ptr(), b.ptr());

		CowData<Tracked> c(b);
		c.resize(1);
		EXPECT_EQ(c.capacity(), 2u);
	}
	EXPECT_EQ(Tracked::live, 0);
}

TEST(CowData, GrowSharedCopies) {
	CowData<int> a;
	a.resize(4);
	for (int i = 0; i < 4; i++) {
		a.ptrw()[i] = i;
	}
	CowData<int> b(a);
	a.resize(5);
	EXPECT_EQ(a.capacity(), 6u);
	EXPECT_EQ(b.size(), 4);
	EXPECT_EQ(a.get(3), 3);
	EXPECT_EQ(b.refcount(), 1u);
	EXPECT_EQ(a.refcount(), 1u);
}

TEST(CowData, PtrwCopiesOnceWithSameCapacity) {
	CowData<int> a;
	a.resize(10);
	a.resize(3);
	ASSERT_EQ(a.capacity(), 10u);
	a.ptrw()[0] = 1;
	CowData<int> b(a);
	EXPECT_EQ(b.refcount(), 2u);
	int *w = b.ptrw();
	w[0] = 42;
	EXPECT_EQ(a.get(0), 1);
	EXPECT_EQ(b.get(0), 42);
	EXPECT_EQ(b.capacity(), 10u);
	EXPECT_EQ(b.ptrw(), w); // Unique now: no second copy.
	EXPECT_EQ(a.refcount(), 1u);
}

TEST(CowData, ReleasingOneOfTwoHoldersMakesUnique) {
	CowData<int> a;
	a.resize(2);
	const int *p = a.ptr();
	{
		CowData<int> b(a);
		EXPECT_EQ(a.refcount(), 2u);
	}
	EXPECT_EQ(a.refcount(), 1u);
	EXPECT_EQ(a.ptrw(), p);
}

TEST(CowData, SetOutOfRangeReportsWithoutCopy) {
	ErrorCapture cap;
	CowData<int> a;
	a.resize(2);
	CowData<int> b(a);
	b.set(2, 5);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "set");
	EXPECT_EQ(cap.last().error, "Index p_index = 2 is out of bounds (size() = 2).");
	EXPECT_EQ(a.ptr(), b.ptr());
	b.set(1, 5);
	EXPECT_NE(a.ptr(), b.ptr());
	EXPECT_EQ(b.get(1), 5);
}

TEST(CowData, SetFromOwnElement) {
	CowData<RelocString> a;
	a.push_back("first");
	a.push_back("second");
	CowData<RelocString> b(a);
	b.set(1, b.get(0)); // Reference into the shared block that the write replaces.
	EXPECT_EQ(b.get(1), "first");
	EXPECT_EQ(a.get(1), "second");
}

TEST(CowDataDeathTest, GetOutOfRangeIsFatal) {
	CowData<int> a;
	a.resize(2);
	EXPECT_DEATH((void)a.get(2), "FATAL: Index p_index = 2 is out of bounds \\(size\\(\\) = 2\\)");
}

TEST(CowData, InsertTable) {
	CowData<int> c;
	EXPECT_EQ(c.insert(0, 10), OK);
	EXPECT_EQ(c.capacity(), 2u);
	EXPECT_EQ(c.insert(1, 30), OK); // Position == size appends.
	EXPECT_EQ(c.insert(1, 20), OK);
	EXPECT_EQ(c.capacity(), 3u);
	ASSERT_EQ(c.size(), 3);
	EXPECT_EQ(c.get(0), 10);
	EXPECT_EQ(c.get(1), 20);
	EXPECT_EQ(c.get(2), 30);

	ErrorCapture cap;
	EXPECT_EQ(c.insert(4, 1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(c.insert(-1, 1), ERR_INVALID_PARAMETER);
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.errors[0].function, "insert");
	EXPECT_EQ(cap.errors[0].error, "Index p_pos = 4 is out of bounds (new_size = 4).");
	EXPECT_EQ(c.size(), 3);
}

TEST(CowData, InsertIntoShared) {
	CowData<int> a{ 1, 2, 4 };
	EXPECT_EQ(a.capacity(), 3u); // List construction allocates exactly.
	CowData<int> b(a);
	EXPECT_EQ(b.insert(2, 3), OK);
	EXPECT_EQ(b.capacity(), 5u);
	EXPECT_EQ(b.size(), 4);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(b.get(i), i + 1);
	}
	EXPECT_EQ(a.size(), 3);
	EXPECT_EQ(a.get(2), 4);
}

TEST(CowData, AppendToShared) {
	CowData<int> a{ 1, 2 };
	CowData<int> b(a);
	b.push_back(3);
	EXPECT_EQ(b.capacity(), 3u);
	EXPECT_EQ(a.size(), 2);
	EXPECT_EQ(b.get(2), 3);
	// Shared but with room: the copy keeps the old capacity.
	CowData<int> c;
	c.reserve(10);
	c.push_back(1);
	CowData<int> d(c);
	d.push_back(2);
	EXPECT_EQ(d.capacity(), 10u);
}

TEST(CowData, RemoveAt) {
	CowData<int> c;
	c.push_back(1);
	c.remove_at(0);
	EXPECT_EQ(c.ptr(), nullptr);

	ErrorCapture cap;
	c.remove_at(0);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "remove_at");
	EXPECT_EQ(cap.last().error, "Index p_index = 0 is out of bounds (prev_size = 0).");

	CowData<int> big;
	big.resize(100);
	for (int i = 0; i < 100; i++) {
		big.ptrw()[i] = i;
	}
	big.resize(26);
	ASSERT_EQ(big.capacity(), 100u);
	big.remove_at(0); // 25 is not below 25.
	EXPECT_EQ(big.capacity(), 100u);
	big.remove_at(0); // 24 -> 36.
	EXPECT_EQ(big.capacity(), 36u);
	EXPECT_EQ(big.get(0), 2);
	EXPECT_EQ(big.get(23), 25);

	CowData<int> shared(big);
	shared.remove_at(5);
	EXPECT_EQ(shared.size(), 23);
	EXPECT_EQ(shared.get(5), 8);
	EXPECT_EQ(big.size(), 24);
	EXPECT_EQ(big.get(5), 7);
}

TEST(CowData, ReserveTable) {
	CowData<int> a;
	EXPECT_EQ(a.reserve(0), OK);
	EXPECT_EQ(a.ptr(), nullptr);
	EXPECT_EQ(a.reserve(1), OK);
	EXPECT_EQ(a.capacity(), 2u);
	EXPECT_EQ(a.size(), 0);

	CowData<int> b;
	EXPECT_EQ(b.reserve<true>(1), OK);
	EXPECT_EQ(b.capacity(), 1u);
	EXPECT_EQ(b.reserve<true>(7), OK);
	EXPECT_EQ(b.capacity(), 7u);
	EXPECT_EQ(b.reserve(8), OK);
	EXPECT_EQ(b.capacity(), 11u);

	CowData<int> c{ 1, 2, 3 };
	CowData<int> d(c);
	ErrorCapture cap;
	EXPECT_EQ(d.reserve(1), OK);
	EXPECT_EQ(c.ptr(), d.ptr()); // Still shared.
	EXPECT_TRUE(cap.empty()); // The warning only shows with verbose output.
	EXPECT_EQ(d.reserve(10), OK);
	EXPECT_NE(c.ptr(), d.ptr());
	EXPECT_EQ(d.capacity(), 10u);
	EXPECT_EQ(d.get(2), 3);
}

TEST(CowData, GrowingFailureLeavesBufferIntact) {
	ErrorCapture cap;
	CowData<int> a{ 1, 2, 3 };
	CowData<int> b(a);
	const int64_t huge = INT64_MAX / 2;
	EXPECT_EQ(b.resize(huge), ERR_OUT_OF_MEMORY);
	ASSERT_GE(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "_alloc_exact");
	EXPECT_EQ(cap.last().error, "Parameter \"mem_new\" is null.");
	EXPECT_EQ(b.ptr(), a.ptr());
	EXPECT_EQ(a.refcount(), 2u);

	cap.clear();
	CowData<int> u{ 1, 2, 3 };
	EXPECT_EQ(u.resize(huge), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(cap.last().function, "_realloc_exact");
	EXPECT_EQ(u.size(), 3);
	EXPECT_EQ(u.capacity(), 3u);
	EXPECT_EQ(u.get(2), 3);
	EXPECT_EQ(u.reserve(uint64_t(huge)), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(u.reserve<true>(~uint64_t(0)), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(u.capacity(), 3u);

	CowData<int> e;
	EXPECT_EQ(e.resize(huge), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(e.ptr(), nullptr);
}

TEST(CowData, MoveLeavesSourceEmpty) {
	CowData<int> a{ 1, 2 };
	const int *p = a.ptr();
	CowData<int> b(std::move(a));
	EXPECT_EQ(a.ptr(), nullptr);
	EXPECT_EQ(b.ptr(), p);
	EXPECT_EQ(b.refcount(), 1u);
	CowData<int> c;
	c = std::move(b);
	EXPECT_EQ(c.ptr(), p);
	const CowData<int> &same = c; // Through a reference: the compiler would flag "c = c".
	c = same; // Self-assignment keeps the block.
	EXPECT_EQ(c.ptr(), p);
	EXPECT_EQ(c.refcount(), 1u);
}

TEST(CowData, ConcurrentCopiesAndReleases) {
	CowData<int> source{ 1, 2, 3, 4 };
	std::vector<std::thread> threads;
	std::atomic<int> bad{ 0 };
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&source, &bad]() {
			// Every thread owns its copy of the shared block.
			CowData<int> mine(source);
			for (int i = 0; i < 20000; i++) {
				CowData<int> copy(mine);
				if (copy.size() != 4 || copy.get(3) != 4) {
					bad++;
				}
			}
		});
	}
	for (std::thread &t : threads) {
		t.join();
	}
	EXPECT_EQ(bad.load(), 0);
	EXPECT_EQ(source.refcount(), 1u);
}

namespace {

// Edits against std::vector while a second holder now and then shares the
// block, so every edit after a share must copy first and leave the other
// holder's elements alone.
struct CowDataModel {
	CowData<int> container;
	std::vector<int> reference;
	CowData<int> other;
	std::vector<int> other_reference;

	void step(int p_key, std::mt19937 &r_rng) {
		const size_t size = reference.size();
		switch (r_rng() % 7) {
			case 0:
			case 1:
				ASSERT_FALSE(container.push_back(p_key));
				reference.push_back(p_key);
				break;
			case 2:
				if (size > 0) {
					const size_t at = size_t(p_key) % size;
					container.remove_at(int64_t(at));
					reference.erase(reference.begin() + int64_t(at));
				}
				break;
			case 3: {
				const size_t at = size_t(p_key) % (size + 1);
				ASSERT_EQ(container.insert(int64_t(at), p_key), OK);
				reference.insert(reference.begin() + int64_t(at), p_key);
			} break;
			case 4:
				if (size > 0) {
					const size_t at = size_t(p_key) % size;
					container.set(int64_t(at), -p_key);
					reference[at] = -p_key;
				}
				break;
			case 5:
				ASSERT_EQ(container.resize<true>(p_key / 4), OK);
				reference.resize(size_t(p_key / 4), 0);
				break;
			case 6:
				other = container;
				other_reference = reference;
				break;
		}
		ASSERT_TRUE(std::equal(reference.begin(), reference.end(), container.ptr())) << "edited holder";
		ASSERT_EQ(size_t(other.size()), other_reference.size());
		ASSERT_TRUE(std::equal(other_reference.begin(), other_reference.end(), other.ptr())) << "other holder";
#ifdef DEV_ENABLED
		ASSERT_TRUE(other._validate());
#endif
	}
};

} // namespace

TEST(CowData, RandomizedAgainstStdWithSharing) {
	for (uint32_t seed = 1; seed <= 4; seed++) {
		CowDataModel model;
		run_model_steps(model, seed, 200, 5000);
		ASSERT_FALSE(HasFatalFailure());
	}
}
