#include "core/os/memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> events;

struct Recorded {
	static inline int next_id = 0;
	int id;
	char padding[44];
	Recorded() :
			id(next_id++) { events.push_back(id); }
	~Recorded() { events.push_back(-1 - id); }
};
static_assert(sizeof(Recorded) == 48);

} // namespace

TEST(ArrayAllocation, PrefixHoldsBytesAndCount) {
	events.clear();
	Recorded::next_id = 0;
	Recorded *arr = memnew_arr(Recorded, 3);
	ASSERT_NE(arr, nullptr);
	EXPECT_EQ(uintptr_t(arr) % 16, 0u);
	EXPECT_EQ(*Memory::get_size_ptr(arr), 144u);
	EXPECT_EQ(*Memory::get_element_count_ptr(arr), 3u);
	EXPECT_EQ(memarr_len(arr), 3u);
	EXPECT_EQ(events, (std::vector<int>{ 0, 1, 2 }));
	memdelete_arr(arr);
	EXPECT_EQ(events, (std::vector<int>{ 0, 1, 2, -1, -2, -3 }));
}

TEST(ArrayAllocation, DestroysFiveInOrder) {
	events.clear();
	Recorded::next_id = 10;
	Recorded *arr = memnew_arr(Recorded, 5);
	events.clear();
	memdelete_arr(arr);
	EXPECT_EQ(events, (std::vector<int>{ -11, -12, -13, -14, -15 }));
}
