#pragma once

// Small, pure hash functions and the default key hashing and equality of the
// hash containers. Results are part of the engine's external behaviour (some
// leave the process, e.g. method-signature hashes), so they must not change.

#include "core/typedefs.h"

#include <cmath>
#include <concepts>
#include <cstring>
#include <type_traits>

static constexpr uint32_t HASH_MURMUR3_SEED = 0x7F07C65;
static constexpr uint32_t HASH_DJB2_START = 5381;

_FORCE_INLINE_ constexpr uint32_t hash_rotl32(uint32_t p_x, int p_r) {
	return (p_x << p_r) | (p_x >> (32 - p_r));
}

// One MurmurHash3_x86_32 body step with p_in as the single block (no length
// mixing, no finaliser).
_FORCE_INLINE_ constexpr uint32_t hash_murmur3_one_32(uint32_t p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	p_in *= 0xCC9E2D51;
	p_in = hash_rotl32(p_in, 15);
	p_in *= 0x1B873593;
	p_seed ^= p_in;
	p_seed = hash_rotl32(p_seed, 13);
	p_seed = p_seed * 5 + 0xE6546B64;
	return p_seed;
}

_FORCE_INLINE_ constexpr uint32_t hash_murmur3_one_64(uint64_t p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	p_seed = hash_murmur3_one_32(uint32_t(p_in & 0xFFFFFFFF), p_seed);
	return hash_murmur3_one_32(uint32_t(p_in >> 32), p_seed);
}

// Bit patterns with both zeros folded into +0.0 and every NaN into the
// canonical quiet NaN, so values that are "the same" hash alike.
_FORCE_INLINE_ uint32_t hash_normalized_bits(float p_in) {
	if (p_in == 0.0f) {
		return 0;
	}
	if (p_in != p_in) {
		return 0x7FC00000;
	}
	uint32_t bits;
	memcpy(&bits, &p_in, sizeof(bits));
	return bits;
}

_FORCE_INLINE_ uint64_t hash_normalized_bits(double p_in) {
	if (p_in == 0.0) {
		return 0;
	}
	if (p_in != p_in) {
		return 0x7FF8000000000000ULL;
	}
	uint64_t bits;
	memcpy(&bits, &p_in, sizeof(bits));
	return bits;
}

_FORCE_INLINE_ uint32_t hash_murmur3_one_float(float p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	return hash_murmur3_one_32(hash_normalized_bits(p_in), p_seed);
}

_FORCE_INLINE_ uint32_t hash_murmur3_one_double(double p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	return hash_murmur3_one_64(hash_normalized_bits(p_in), p_seed);
}

_FORCE_INLINE_ constexpr uint32_t hash_fmix32(uint32_t p_h) {
	p_h ^= p_h >> 16;
	p_h *= 0x85EBCA6B;
	p_h ^= p_h >> 13;
	p_h *= 0xC2B2AE35;
	p_h ^= p_h >> 16;
	return p_h;
}

// Complete MurmurHash3_x86_32.
_FORCE_INLINE_ uint32_t hash_murmur3_buffer(const void *p_key, int p_length, uint32_t p_seed = HASH_MURMUR3_SEED) {
	// A negative length would read a tail past the buffer: hash it as empty.
	if (unlikely(p_length < 0)) {
		p_length = 0;
	}
	const uint8_t *data = static_cast<const uint8_t *>(p_key);
	const int nblocks = p_length / 4;
	uint32_t h1 = p_seed;

	for (int i = 0; i < nblocks; i++) {
		const uint8_t *b = data + i * 4;
		const uint32_t k1 = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
		h1 = hash_murmur3_one_32(k1, h1);
	}

	const uint8_t *tail = data + nblocks * 4;
	uint32_t k1 = 0;
	switch (p_length & 3) {
		case 3:
			k1 ^= uint32_t(tail[2]) << 16;
			[[fallthrough]];
		case 2:
			k1 ^= uint32_t(tail[1]) << 8;
			[[fallthrough]];
		case 1:
			k1 ^= tail[0];
			k1 *= 0xCC9E2D51;
			k1 = hash_rotl32(k1, 15);
			k1 *= 0x1B873593;
			h1 ^= k1;
	}

	h1 ^= uint32_t(p_length);
	return hash_fmix32(h1);
}

// Thomas Wang's 64-bit to 32-bit integer hash.
_FORCE_INLINE_ constexpr uint32_t hash_one_uint64(uint64_t p_int) {
	uint64_t v = p_int;
	v = (~v) + (v << 18);
	v = v ^ (v >> 31);
	v = v * 21;
	v = v ^ (v >> 11);
	v = v + (v << 6);
	v = v ^ (v >> 22);
	return uint32_t(v);
}

_FORCE_INLINE_ uint32_t hash_djb2(const char *p_cstr) {
	const unsigned char *chr = reinterpret_cast<const unsigned char *>(p_cstr);
	uint32_t hash = HASH_DJB2_START;
	uint32_t c;
	while ((c = *chr++)) {
		hash = (hash * 33) ^ c;
	}
	return hash;
}

_FORCE_INLINE_ uint32_t hash_djb2_buffer(const uint8_t *p_buff, int p_len, uint32_t p_prev = HASH_DJB2_START) {
	uint32_t hash = p_prev;
	for (int i = 0; i < p_len; i++) {
		hash = (hash * 33) ^ p_buff[i];
	}
	return hash;
}

_FORCE_INLINE_ uint32_t hash_djb2_one_float(double p_in, uint32_t p_prev = HASH_DJB2_START) {
	return p_prev * 33 + hash_one_uint64(hash_normalized_bits(p_in));
}

_FORCE_INLINE_ uint64_t hash_djb2_one_float_64(double p_in, uint64_t p_prev = HASH_DJB2_START) {
	return p_prev * 33 + hash_normalized_bits(p_in);
}

// Chain over several 32-bit components, for keys made of integer or float
// components: seed, one murmur step per component in order, finaliser.
template <typename... Args>
_FORCE_INLINE_ uint32_t hash_components(Args... p_components) {
	uint32_t h = HASH_MURMUR3_SEED;
	auto step = [&h](auto p_value) {
		if constexpr (std::is_same_v<decltype(p_value), float>) {
			h = hash_murmur3_one_float(p_value, h);
		} else {
			static_assert(std::is_integral_v<decltype(p_value)> && sizeof(p_value) <= 4, "Components must be 32-bit or narrower integers, or floats.");
			// Narrow signed integers widen with their sign first.
			h = hash_murmur3_one_32(uint32_t(int64_t(p_value)), h);
		}
	};
	(step(p_components), ...);
	return hash_fmix32(h);
}

// Key types that bring their own hash expose `uint32_t hash() const`
// (String, StringName, NodePath, Variant, ...).
template <typename T>
concept HashableWithMember = requires(const T &p_value) {
	{ p_value.hash() } -> std::convertible_to<uint32_t>;
};

// The hash containers' default key hash.
struct HashMapHasherDefault {
	template <typename T>
	static _FORCE_INLINE_ uint32_t hash(const T &p_key) {
		if constexpr (HashableWithMember<T>) {
			return uint32_t(p_key.hash());
		} else if constexpr (std::is_pointer_v<T>) {
			return hash_one_uint64(uint64_t(reinterpret_cast<uintptr_t>(p_key)));
		} else if constexpr (std::is_enum_v<T>) {
			if constexpr (sizeof(T) <= 4) {
				return hash_fmix32(uint32_t(p_key));
			} else {
				return hash_one_uint64(uint64_t(p_key));
			}
		} else if constexpr (std::is_same_v<T, double>) {
			return hash_murmur3_one_double(p_key);
		} else if constexpr (std::is_same_v<T, float>) {
			return hash_murmur3_one_float(p_key);
		} else if constexpr (std::is_integral_v<T>) {
			if constexpr (sizeof(T) <= 4) {
				return hash_fmix32(uint32_t(p_key));
			} else {
				return hash_one_uint64(uint64_t(p_key));
			}
		} else if constexpr (requires { { p_key.get_data() } -> std::same_as<const char *>; }) {
			return hash_djb2(p_key.get_data()); // 8-bit text (CharString): "" hashes to 5381.
		} else if constexpr (std::is_class_v<T> && sizeof(T) == 8 && std::is_convertible_v<T, uint64_t>) {
			return hash_one_uint64(uint64_t(p_key)); // 64-bit ids (ObjectID).
		} else {
			static_assert(sizeof(T) == 0, "No default hash for this key type: give it a hash() member or pass a hasher.");
			return 0;
		}
	}

	static _FORCE_INLINE_ uint32_t hash(const char *p_cstr) { return hash_djb2(p_cstr); }
};

// Hashers for 16-byte record keys that bring their own hashing.
template <typename T>
struct HashMapHasherMurmur3Buffer {
	static_assert(sizeof(T) == 16);
	static _FORCE_INLINE_ uint32_t hash(const T &p_key) { return hash_murmur3_buffer(&p_key, int(sizeof(T))); }
};

template <typename T>
struct HashMapHasherDjb2Buffer {
	static_assert(sizeof(T) == 16);
	static _FORCE_INLINE_ uint32_t hash(const T &p_key) { return hash_djb2_buffer(reinterpret_cast<const uint8_t *>(&p_key), int(sizeof(T))); }
};

// Key equality of the hash containers. Floating-point keys also match when
// both are NaN, so a NaN key can be found again.
template <typename T>
struct HashMapComparatorDefault {
	static _FORCE_INLINE_ bool compare(const T &p_lhs, const T &p_rhs) {
		if constexpr (std::is_floating_point_v<T>) {
			return p_lhs == p_rhs || (std::isnan(p_lhs) && std::isnan(p_rhs));
		} else if constexpr (requires { { p_lhs.hash_compare(p_rhs) } -> std::convertible_to<bool>; }) {
			return p_lhs.hash_compare(p_rhs);
		} else {
			return p_lhs == p_rhs;
		}
	}
};

// Capacities of the open-addressing tables: primes, each about twice the
// previous one, with their reciprocals for division-free reduction.
static constexpr uint32_t HASH_TABLE_SIZE_MAX = 29;

inline constexpr uint32_t hash_table_size_primes[HASH_TABLE_SIZE_MAX] = {
	5,
	13,
	23,
	47,
	97,
	193,
	389,
	769,
	1543,
	3079,
	6151,
	12289,
	24593,
	49157,
	98317,
	196613,
	393241,
	786433,
	1572869,
	3145739,
	6291469,
	12582917,
	25165843,
	50331653,
	100663319,
	201326611,
	402653189,
	805306457,
	1610612741,
};

// floor((2^64 - 1) / prime) + 1.
inline constexpr uint64_t hash_table_size_primes_inv[HASH_TABLE_SIZE_MAX] = {
	0x3333333333333334,
	0x13B13B13B13B13B2,
	0x0B21642C8590B217,
	0x0572620AE4C415CA,
	0x02A3A0FD5C5F02A4,
	0x015390948F40FEAD,
	0x00A87917088E262C,
	0x005538ED06533998,
	0x002A791D5DBD4DD0,
	0x001548EACC5E1E6F,
	0x000AA78F20EBBB3F,
	0x00055538E425E9E1,
	0x0002AA31DC80F3D5,
	0x0001554C72025D46,
	0x0000AAA4E3C04A29,
	0x00005554C71D5ED0,
	0x00002AA9F8E672EB,
	0x00001555538E390A,
	0x00000AAAA871C793,
	0x00000555541C720F,
	0x000002AAAA4E38F1,
	0x00000155554C71C8,
	0x000000AAAAA238E4,
	0x000000555554C71D,
	0x0000002AAAAA071D,
	0x000000155555338F,
	0x0000000AAAAAA872,
	0x0000000555554B72,
	0x00000002AAAAAA88,
};

// n mod p for a 32-bit n, given p's reciprocal (Lemire's fast remainder).
_FORCE_INLINE_ uint32_t fastmod(uint32_t p_n, uint64_t p_c, uint32_t p_d) {
	const uint64_t lowbits = p_c * p_n;
	return uint32_t((static_cast<__uint128_t>(lowbits) * p_d) >> 64);
}

// The hash an open-addressing table stores for a key. Those tables mark an
// empty slot with hash 0, so a key that hashes to 0 is stored as 1.
template <typename H, typename T>
_FORCE_INLINE_ uint32_t hash_table_key_hash(const T &p_key) {
	const uint32_t hash = H::hash(p_key);
	if (unlikely(hash == 0)) {
		return 1;
	}
	return hash;
}

// How far slot p_pos lies past the home slot of p_hash in a table of
// p_capacity (a prime, with reciprocal p_capacity_inv) slots, wrapping around.
_FORCE_INLINE_ uint32_t hash_table_probe_length(uint32_t p_pos, uint32_t p_hash, uint32_t p_capacity, uint64_t p_capacity_inv) {
	const uint32_t original_pos = fastmod(p_hash, p_capacity_inv, p_capacity);
	return fastmod(p_pos - original_pos + p_capacity, p_capacity_inv, p_capacity);
}
