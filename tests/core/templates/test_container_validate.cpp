// The containers' _validate() checks must catch a broken structure, or the
// model tests that call them after every step would pass vacuously. A key
// whose hash or order changes while it is stored is the one way to break a
// container from the outside: each check must then fail with its report.

#include "core/templates/a_hash_map.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/rb_map.h"
#include "core/templates/rb_set.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

namespace {

uint32_t hash_salt = 0;
bool order_flipped = false;

// A hash that changes when the salt does.
struct SaltedHasher {
	static uint32_t hash(int p_key) { return (uint32_t(p_key) + hash_salt) * 2654435761u; }
};

// An order that reverses when flipped.
struct FlippableLess {
	bool operator()(int p_a, int p_b) const { return order_flipped ? p_a > p_b : p_a < p_b; }
};

// Fills p_container with 0..49 under the original hash or order, checks it
// is valid, breaks the key function and checks that _validate() now fails
// with p_message.
template <typename C, typename Insert>
void expect_broken_key_function_is_caught(C &p_container, Insert p_insert, const char *p_message) {
	hash_salt = 0;
	order_flipped = false;
	for (int i = 0; i < 50; i++) {
		p_insert(p_container, i);
	}
	EXPECT_TRUE(p_container._validate());
	ErrorCapture cap;
	hash_salt = 12345;
	order_flipped = true;
	EXPECT_FALSE(p_container._validate());
	EXPECT_TRUE(cap.contains(p_message)) << p_message;
	hash_salt = 0;
	order_flipped = false;
}

TEST(ContainerInvariants, HashMapCatchesAKeyWhoseHashChanged) {
	HashMap<int, int, SaltedHasher> map;
	expect_broken_key_function_is_caught(map, [](auto &m, int k) { m.insert(k, k); }, "HashMap slot hash does not match its key.");
}

TEST(ContainerInvariants, HashSetCatchesAKeyWhoseHashChanged) {
	HashSet<int, SaltedHasher> set;
	expect_broken_key_function_is_caught(set, [](auto &s, int k) { s.insert(k); }, "HashSet slot hash does not match its key.");
}

TEST(ContainerInvariants, AHashMapCatchesAKeyWhoseHashChanged) {
	AHashMap<int, int, SaltedHasher> map;
	expect_broken_key_function_is_caught(map, [](auto &m, int k) { m.insert(k, k); }, "AHashMap slot hash does not match its key.");
}

TEST(ContainerInvariants, RBMapCatchesKeysOutOfOrder) {
	RBMap<int, int, FlippableLess> map;
	expect_broken_key_function_is_caught(map, [](auto &m, int k) { m.insert(k, k); }, "Red-black tree keys are out of order.");
}

TEST(ContainerInvariants, RBSetCatchesKeysOutOfOrder) {
	RBSet<int, FlippableLess> set;
	expect_broken_key_function_is_caught(set, [](auto &s, int k) { s.insert(k); }, "Red-black tree keys are out of order.");
}

} // namespace
