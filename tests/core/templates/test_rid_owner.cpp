#include "core/templates/rid_owner.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// At global scope so the run-time type name reads "10NavAgent2D".
struct NavAgent2D {
	static inline std::atomic<int> live{ 0 };
	int value = 7;
	NavAgent2D() { live++; }
	NavAgent2D(const NavAgent2D &p_o) :
			value(p_o.value) { live++; }
	~NavAgent2D() { live--; }
};

namespace {

struct Big208 {
	uint8_t bytes[208] = {};
};

// Collects print_error_text() lines (handlers only run once output is ready).
struct PrintCapture {
	PrintHandlerList handler;
	std::vector<std::string> errors;
	bool was_ready = false;
	static void on_print(void *p_self, const String &p_string, bool p_error, bool p_rich) {
		if (p_error) {
			static_cast<PrintCapture *>(p_self)->errors.push_back(p_string.utf8().get_data());
		}
	}
	PrintCapture() {
		handler.printfunc = on_print;
		handler.userdata = this;
		was_ready = set_output_ready(true);
		add_print_handler(&handler);
	}
	~PrintCapture() {
		remove_print_handler(&handler);
		set_output_ready(was_ready);
	}
};

uint32_t validator_of(const RID &p_rid) {
	return uint32_t(p_rid.get_id() >> 32);
}

} // namespace

TEST(RID, Basics) {
	RID null;
	EXPECT_FALSE(null.is_valid());
	EXPECT_EQ(null.get_id(), 0u);
	RID r = RID::from_uint64(3ull * (1ull << 32) + 5);
	EXPECT_EQ(r.get_id(), 12884901893ull);
	EXPECT_EQ(r.get_local_index(), 5u);
	EXPECT_EQ(r.hash(), hash_one_uint64(12884901893ull));
	EXPECT_EQ(HashMapHasherDefault::hash(r), hash_one_uint64(12884901893ull));
}

TEST(RIDOwner, ChunkSizing) {
	// Indices of the first chunk come in order; the next one adds a chunk.
	RID_Owner<Big208> owner;
	for (uint32_t i = 0; i < 315; i++) {
		RID r = owner.make_rid();
		ASSERT_EQ(r.get_local_index(), i);
		EXPECT_GE(validator_of(r), 1u);
		EXPECT_LE(validator_of(r), 0x7FFFFFFFu);
	}
	EXPECT_EQ(owner.make_rid().get_local_index(), 315u);
	EXPECT_EQ(owner.get_rid_count(), 316u);
	LocalVector<RID> list;
	owner.get_owned_list(&list);
	EXPECT_EQ(list.size(), 316u);
	for (const RID &r : list) {
		owner.free(r);
	}
	EXPECT_EQ(owner.get_rid_count(), 0u);
}

TEST(RIDOwner, ReuseGivesNewValidatorAndStaleIsRefused) {
	ErrorCapture cap;
	RID_Owner<int> owner;
	RID a = owner.make_rid(5);
	EXPECT_EQ(*owner.get_or_null(a), 5);
	owner.free(a);
	RID b = owner.make_rid(6);
	EXPECT_EQ(b.get_local_index(), a.get_local_index());
	EXPECT_NE(validator_of(b), validator_of(a));
	EXPECT_EQ(owner.get_or_null(a), nullptr);
	EXPECT_TRUE(cap.empty());
	EXPECT_FALSE(owner.owns(a));
	EXPECT_TRUE(owner.owns(b));
	owner.free(a);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "free");
	EXPECT_EQ(cap.last().error, "Method/function failed.");
	EXPECT_EQ(cap.last().file, "core/templates/rid_owner.h");
	EXPECT_EQ(*owner.get_or_null(b), 6);
	owner.free(b);
	owner.free(b);
	EXPECT_EQ(cap.last().message, "Attempted to free an uninitialized or invalid RID");
	owner.free(RID::from_uint64((1ull << 32) + 99999));
	EXPECT_EQ(cap.last().error, "Method/function failed.");
	EXPECT_EQ(owner.get_or_null(RID()), nullptr);
	EXPECT_FALSE(owner.owns(RID()));
}

TEST(RIDOwner, MostRecentlyFreedIsReusedFirst) {
	RID_Owner<int> owner;
	RID r0 = owner.make_rid(0);
	RID r1 = owner.make_rid(1);
	RID r2 = owner.make_rid(2);
	owner.free(r0);
	owner.free(r2);
	EXPECT_EQ(owner.make_rid(3).get_local_index(), 2u);
	EXPECT_EQ(owner.make_rid(4).get_local_index(), 0u);
	EXPECT_EQ(owner.make_rid(5).get_local_index(), 3u);
	EXPECT_EQ(*owner.get_or_null(r1), 1);
}

TEST(RIDOwner, UninitializedRid) {
	ErrorCapture cap;
	RID_Owner<int> owner;
	RID r = owner.allocate_rid();
	EXPECT_TRUE(owner.owns(r));
	EXPECT_EQ(owner.get_or_null(r), nullptr);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "get_or_null");
	EXPECT_EQ(cap.last().error, "Method/function failed. Returning: nullptr");
	EXPECT_EQ(cap.last().message, "Attempting to use an uninitialized RID");
	owner.free(r);
	EXPECT_EQ(cap.last().message, "Attempted to free an uninitialized or invalid RID");
	LocalVector<RID> list;
	owner.get_owned_list(&list);
	ASSERT_EQ(list.size(), 1u);
	EXPECT_EQ(list[0].get_local_index(), r.get_local_index());
	EXPECT_EQ(validator_of(list[0]), validator_of(r) | 0x80000000u);

	// The listed form matches the slot's stored validator bit for bit; it must
	// still not reach the element under construction.
	cap.clear();
	EXPECT_EQ(owner.get_or_null(list[0]), nullptr);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().message, "Attempting to use an uninitialized RID");

	owner.initialize_rid(r, 42);
	EXPECT_EQ(*owner.get_or_null(r), 42);
	EXPECT_EQ(owner.get_or_null(list[0]), nullptr); // Stale form of a live slot.
	owner.free(r);
}

TEST(RIDOwner, InitializeTwiceAndWrongRid) {
	ErrorCapture cap;
	RID_Owner<int> owner;
	RID r = owner.make_rid(1);
	owner.initialize_rid(r, 2);
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.errors[0].function, "get_or_null");
	EXPECT_EQ(cap.errors[0].message, "Initializing already initialized RID");
	EXPECT_EQ(cap.errors[1].function, "initialize_rid");
	EXPECT_EQ(cap.errors[1].error, "Parameter \"mem\" is null.");
	EXPECT_EQ(*owner.get_or_null(r), 1);

	cap.clear();
	RID a = owner.allocate_rid();
	owner.initialize_rid(RID::from_uint64((uint64_t(validator_of(a) ^ 1) << 32) | a.get_local_index()));
	EXPECT_EQ(cap.errors[0].message, "Attempting to initialize the wrong RID");
	owner.initialize_rid(a);
	EXPECT_NE(owner.get_or_null(a), nullptr);
}

TEST(RIDOwner, FreeSlotCannotBeBroughtToLife) {
	// The free marker with bit 31 cleared reads as validator 0x7FFFFFFF, a
	// value the counter can hand out: such a RID must not claim a free slot.
	ErrorCapture cap;
	RID_Owner<int> owner;
	RID live = owner.make_rid(7);
	const RID forged = RID::from_uint64((uint64_t(0x7FFFFFFF) << 32) | (live.get_local_index() + 1));
	EXPECT_FALSE(owner.owns(forged));
	owner.initialize_rid(forged, 5);
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.errors[0].function, "get_or_null");
	EXPECT_EQ(cap.errors[0].message, "Attempting to initialize the wrong RID");
	EXPECT_EQ(cap.errors[1].error, "Parameter \"mem\" is null.");
	EXPECT_EQ(owner.get_or_null(forged), nullptr);
	EXPECT_EQ(owner.get_rid_count(), 1u);
	LocalVector<RID> list;
	owner.get_owned_list(&list);
	EXPECT_EQ(list.size(), 1u);
	owner.free(live);
}

TEST(RIDOwner, ThreadSafeElementLimit) {
	ErrorCapture cap;
	RID_Owner<Big208, true> owner(1000); // 1000 / 315 + 1 = 4 chunks = 1260 slots.
	for (int i = 0; i < 1260; i++) {
		ASSERT_TRUE(owner.make_rid().is_valid());
	}
	EXPECT_TRUE(cap.empty());
	EXPECT_EQ(owner.make_rid(), RID());
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.errors[0].function, "_allocate_rid");
	EXPECT_EQ(cap.errors[0].error, "Method/function failed. Returning: RID()");
	EXPECT_EQ(cap.errors[0].message, "Element limit reached.");
	EXPECT_EQ(cap.errors[1].function, "initialize_rid");
	EXPECT_EQ(cap.errors[1].error, "Parameter \"mem\" is null.");

	cap.clear();
	owner.set_description("Big");
	EXPECT_EQ(owner.allocate_rid(), RID());
	EXPECT_EQ(cap.last().message, "Element limit for RID of type 'Big' reached.");
	LocalVector<RID> list;
	owner.get_owned_list(&list);
	for (const RID &r : list) {
		owner.free(r);
	}
}

TEST(RIDOwner, DefaultThreadSafeCapacity) {
	RID_Owner<Big208, true> owner;
	uint32_t made = 0;
	while (owner.allocate_rid().is_valid()) {
		made++;
	}
	EXPECT_EQ(made, 262395u);
	LocalVector<RID> list;
	owner.get_owned_list(&list);
	EXPECT_EQ(list.size(), 262395u);
	for (const RID &r : list) {
		owner.free(r); // Reported: never initialised. Empties the owner quietly enough.
	}
}

TEST(RIDOwner, LeakReportAtDestruction) {
	PrintCapture prints;
	NavAgent2D::live = 0;
	{
		RID_Owner<NavAgent2D> owner;
		owner.make_rid();
		owner.make_rid();
		RID a = owner.make_rid();
		owner.make_rid();
		owner.free(a);
		owner.allocate_rid(); // Never constructed: counted, not destroyed.
		EXPECT_EQ(NavAgent2D::live.load(), 3);
	}
	EXPECT_EQ(NavAgent2D::live.load(), 0);
	ASSERT_EQ(prints.errors.size(), 1u);
	EXPECT_NE(prints.errors[0].find("ERROR: 4 RID allocations of type '10NavAgent2D' were leaked at exit."), std::string::npos);
	prints.errors.clear();
	{
		RID_Owner<NavAgent2D> described;
		described.set_description("NavAgent");
		described.make_rid();
	}
	ASSERT_EQ(prints.errors.size(), 1u);
	EXPECT_NE(prints.errors[0].find("ERROR: 1 RID allocations of type 'NavAgent' were leaked at exit."), std::string::npos);
	prints.errors.clear();
	{
		RID_Owner<NavAgent2D> empty;
		empty.free(empty.make_rid());
	}
	EXPECT_TRUE(prints.errors.empty());
}

TEST(RIDOwner, PointerOwner) {
	ErrorCapture cap;
	int a = 1;
	int b = 2;
	RID_PointerOwner<int> owner;
	RID r = owner.make_rid(&a);
	EXPECT_EQ(owner.get_or_null(r), &a);
	owner.replace(r, &b);
	EXPECT_EQ(owner.get_or_null(r), &b);
	owner.free(r);
	owner.replace(r, &a);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "replace");
	EXPECT_EQ(cap.last().error, "Parameter \"ptr\" is null.");
	EXPECT_EQ(b, 2); // Freeing never touches the pointee.
}

// Threads allocate, initialise, look up and free concurrently while another
// thread lists the owned RIDs and probes them.
TEST(RIDOwner, ThreadSafeStress) {
	RID_Owner<NavAgent2D, true> owner(1 << 16);
	std::atomic<bool> stop{ false };
	std::atomic<int> bad{ 0 };
	std::thread lister([&]() {
		ErrorCapture quiet; // Probing under-construction RIDs reports; that is expected.
		while (!stop.load()) {
			LocalVector<RID> list;
			owner.get_owned_list(&list);
			for (const RID &r : list) {
				// Elements belong to their workers, so only the lookup itself is
				// checked here: a RID listed while under construction must
				// never lead to an element.
				NavAgent2D *e = owner.get_or_null(r);
				if (e && (validator_of(r) & 0x80000000u)) {
					bad++;
				}
			}
		}
	});
	std::vector<std::thread> workers;
	for (int t = 0; t < 4; t++) {
		workers.emplace_back([&]() {
			std::vector<RID> mine;
			for (int i = 0; i < 3000; i++) {
				RID r = owner.allocate_rid();
				owner.initialize_rid(r);
				mine.push_back(r);
				NavAgent2D *e = owner.get_or_null(r);
				if (!e || e->value != 7 || !owner.owns(r)) {
					bad++;
				}
				if (i % 3 == 0) {
					owner.free(mine.back());
					mine.pop_back();
				}
			}
			for (const RID &r : mine) {
				owner.free(r);
			}
		});
	}
	for (std::thread &w : workers) {
		w.join();
	}
	stop = true;
	lister.join();
	EXPECT_EQ(bad.load(), 0);
	EXPECT_EQ(owner.get_rid_count(), 0u);
}
