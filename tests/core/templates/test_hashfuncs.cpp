#include "core/templates/hashfuncs.h"
#include "core/templates/pair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

TEST(HashFuncs, NextPowerOf2) {
	const struct {
		uint32_t in;
		uint32_t out;
	} cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 4 }, { 17, 32 }, { 1u << 31, 1u << 31 }, { (1u << 31) + 1, 0 } };
	for (const auto &c : cases) {
		EXPECT_EQ(next_power_of_2(c.in), c.out) << c.in;
	}
}

TEST(HashFuncs, Murmur3BufferMatchesPublishedVectors) {
	const struct {
		const char *data;
		int len;
		uint32_t seed;
		uint32_t expected;
	} cases[] = {
		{ "", 0, 0, 0 },
		{ "", 0, 1, 0x514E28B7 },
		{ "", 0, 0xFFFFFFFF, 0x81F16F39 },
		{ "\0\0\0\0", 4, 0, 0x2362F9DE },
		{ "aaaa", 4, 0x9747B28C, 0x5A97808A },
		{ "abc", 3, 0, 0xB3DD93FA },
		{ "a", 1, 0x9747B28C, 0x7FA09EA6 },
		{ "ab", 2, 0x9747B28C, 0x74875592 },
		{ "abc", 3, 0x9747B28C, 0xC84A62DD },
		{ "Hello, world!", 13, 0x9747B28C, 0x24884CBA },
		{ "The quick brown fox jumps over the lazy dog", 43, 0x9747B28C, 0x2FA826CD },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(hash_murmur3_buffer(c.data, c.len, c.seed), c.expected) << c.data;
	}
	EXPECT_EQ(hash_murmur3_buffer("", 0), hash_fmix32(HASH_MURMUR3_SEED));
	// A negative length hashes as empty instead of reading past the buffer.
	EXPECT_EQ(hash_murmur3_buffer("a", -3), hash_murmur3_buffer("", 0));
}

TEST(HashFuncs, FixedValues) {
	EXPECT_EQ(hash_murmur3_one_32(0), 0x3413905Au);
	EXPECT_EQ(hash_murmur3_one_32(1), 0x5637E648u);
	EXPECT_EQ(hash_fmix32(1), 0x514E28B7u);
	EXPECT_EQ(hash_one_uint64(0), 0x2AEAA2ABu);
	EXPECT_EQ(hash_one_uint64(1), 0x15515FBCu);
	EXPECT_EQ(hash_one_uint64(0x0123456789ABCDEFull), 0xADFADDD7u);
	EXPECT_EQ(hash_djb2(""), 5381u);
	EXPECT_EQ(hash_djb2("hello"), 0x0A9CEDE7u);
	EXPECT_EQ(hash_djb2_buffer(reinterpret_cast<const uint8_t *>("hello"), 5), 0x0A9CEDE7u);
	EXPECT_EQ(hash_murmur3_one_64(0x0000000200000001ull, 7), hash_murmur3_one_32(2, hash_murmur3_one_32(1, 7)));
}

TEST(HashFuncs, FloatNormalisation) {
	const uint32_t s = 1234;
	EXPECT_EQ(hash_murmur3_one_float(0.0f, s), hash_murmur3_one_float(-0.0f, s));
	EXPECT_EQ(hash_murmur3_one_float(0.0f, s), hash_murmur3_one_32(0, s));
	const uint32_t nan_hash = hash_murmur3_one_32(0x7FC00000, s);
	uint32_t odd_nan_bits = 0xFFC01234;
	float odd_nan;
	memcpy(&odd_nan, &odd_nan_bits, 4);
	EXPECT_EQ(hash_murmur3_one_float(NAN, s), nan_hash);
	EXPECT_EQ(hash_murmur3_one_float(-NAN, s), nan_hash);
	EXPECT_EQ(hash_murmur3_one_float(odd_nan, s), nan_hash);
	EXPECT_EQ(hash_murmur3_one_float(1.0f, s), hash_murmur3_one_32(0x3F800000, s));

	EXPECT_EQ(hash_murmur3_one_double(0.0, s), hash_murmur3_one_double(-0.0, s));
	EXPECT_EQ(hash_murmur3_one_double(-NAN, s), hash_murmur3_one_32(0x7FF80000, hash_murmur3_one_32(0, s)));
	EXPECT_EQ(hash_murmur3_one_double(1.5, s), hash_murmur3_one_32(0x3FF80000, hash_murmur3_one_32(0, s)));

	EXPECT_EQ(hash_djb2_one_float(0.0, 77), hash_djb2_one_float(-0.0, 77));
	EXPECT_EQ(hash_djb2_one_float(NAN, 77), hash_djb2_one_float(-NAN, 77));
	EXPECT_EQ(hash_djb2_one_float(1.0, 77), 77u * 33 + hash_one_uint64(0x3FF0000000000000ull));
	EXPECT_EQ(hash_djb2_one_float_64(1.0, 77), 77ull * 33 + 0x3FF0000000000000ull);
}

TEST(HashFuncs, CompositeChainIsOrdered) {
	EXPECT_EQ(hash_components(int32_t(1), int32_t(2)), 0x425C9796u);
	EXPECT_EQ(hash_components(int32_t(2), int32_t(1)), 0x0522DDDAu);
	// Narrow signed components widen with their sign.
	EXPECT_EQ(hash_components(int16_t(-1), int16_t(0), int16_t(5)), hash_components(int32_t(-1), int32_t(0), int32_t(5)));
	EXPECT_EQ(hash_components(1.0f, 2.0f), hash_fmix32(hash_murmur3_one_float(2.0f, hash_murmur3_one_float(1.0f, HASH_MURMUR3_SEED))));
}

namespace {
enum SmallEnum { SMALL_A = 3 };
struct OwnHash {
	uint32_t hash() const { return 99; }
};
struct ByteText {
	const char *text;
	const char *get_data() const { return text; }
};
struct Id64 {
	uint64_t id;
	operator uint64_t() const { return id; }
};
} // namespace

TEST(HashFuncs, DefaultKeyHashes) {
	EXPECT_EQ(HashMapHasherDefault::hash(int32_t(-1)), hash_fmix32(0xFFFFFFFF));
	EXPECT_EQ(HashMapHasherDefault::hash(uint8_t(7)), hash_fmix32(7));
	EXPECT_EQ(HashMapHasherDefault::hash(SMALL_A), hash_fmix32(3));
	EXPECT_EQ(HashMapHasherDefault::hash(int64_t(-2)), hash_one_uint64(uint64_t(-2)));
	int x = 0;
	EXPECT_EQ(HashMapHasherDefault::hash(&x), hash_one_uint64(uint64_t(uintptr_t(&x))));
	EXPECT_EQ(HashMapHasherDefault::hash(2.5), hash_murmur3_one_double(2.5));
	EXPECT_EQ(HashMapHasherDefault::hash(OwnHash()), 99u);
	EXPECT_EQ(HashMapHasherDefault::hash("hello"), 0x0A9CEDE7u);
	EXPECT_EQ(HashMapHasherDefault::hash(ByteText{ "hello" }), 0x0A9CEDE7u);
	EXPECT_EQ(HashMapHasherDefault::hash(ByteText{ "" }), 5381u);
	EXPECT_EQ(HashMapHasherDefault::hash(Id64{ 77 }), hash_one_uint64(77));

	Pair<int32_t, int32_t> p(1, 2);
	EXPECT_EQ(HashMapHasherDefault::hash(p), hash_one_uint64((uint64_t(hash_fmix32(1)) << 32) | hash_fmix32(2)));
}

TEST(HashFuncs, DefaultComparatorMatchesNaN) {
	EXPECT_TRUE(HashMapComparatorDefault<double>::compare(NAN, -NAN));
	EXPECT_TRUE(HashMapComparatorDefault<double>::compare(0.0, -0.0));
	EXPECT_FALSE(HashMapComparatorDefault<float>::compare(NAN, 1.0f));
	EXPECT_TRUE(HashMapComparatorDefault<int>::compare(3, 3));
}
