#pragma once

// Basic definitions shared by every engine unit.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#ifndef _ALWAYS_INLINE_
#define _ALWAYS_INLINE_ __attribute__((always_inline)) inline
#endif
#ifndef _FORCE_INLINE_
#ifdef DEBUG_ENABLED
#define _FORCE_INLINE_ inline
#else
#define _FORCE_INLINE_ _ALWAYS_INLINE_
#endif
#endif
#ifndef _NO_INLINE_
#define _NO_INLINE_ __attribute__((noinline))
#endif

#define likely(x) __builtin_expect(!!(x), 1)
#define unlikely(x) __builtin_expect(!!(x), 0)

#define _STR(m_x) #m_x
#define _MKSTR(m_x) _STR(m_x)

#ifndef SWAP
#define SWAP(m_x, m_y) std::swap((m_x), (m_y))
#endif

template <typename T>
constexpr const T &MIN(const T &a, const T &b) { return a < b ? a : b; }
template <typename T>
constexpr const T &MAX(const T &a, const T &b) { return a > b ? a : b; }
template <typename T>
constexpr const T &CLAMP(const T &v, const T &lo, const T &hi) { return v < lo ? lo : (v > hi ? hi : v); }
template <typename T>
constexpr T ABS(T v) { return v < 0 ? -v : v; }
template <typename T>
constexpr T SIGN(T v) { return v > 0 ? T(1) : (v < 0 ? T(-1) : T(0)); }

// Smallest power of two >= x (0 gives 0).
constexpr uint32_t next_power_of_2(uint32_t x) {
	if (x == 0) {
		return 0;
	}
	--x;
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	return ++x;
}

constexpr uint64_t next_power_of_2(uint64_t x) {
	if (x == 0) {
		return 0;
	}
	--x;
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	x |= x >> 32;
	return ++x;
}

// Largest power of two <= x (0 gives 0).
constexpr uint32_t previous_power_of_2(uint32_t x) {
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	return x - (x >> 1);
}

constexpr bool is_power_of_2(uint64_t x) { return x && !(x & (x - 1)); }

// Index of the highest set bit plus one (0 for 0).
constexpr uint32_t nearest_shift(uint64_t p_number) {
	for (int i = 63; i >= 0; i--) {
		if (p_number & (uint64_t(1) << i)) {
			return uint32_t(i + 1);
		}
	}
	return 0;
}

// Byte swaps.
constexpr uint16_t BSWAP16(uint16_t x) { return __builtin_bswap16(x); }
constexpr uint32_t BSWAP32(uint32_t x) { return __builtin_bswap32(x); }
constexpr uint64_t BSWAP64(uint64_t x) { return __builtin_bswap64(x); }

// Generic comparator used by the sort and ordered containers.
template <typename T>
struct Comparator {
	_ALWAYS_INLINE_ bool operator()(const T &p_a, const T &p_b) const { return (p_a < p_b); }
};

#define CAST_INT_TO_UCHAR_PTR(ptr) ((uint8_t *)(uintptr_t)(ptr))

// Number of elements of a fixed C array.
template <typename T, size_t N>
constexpr size_t std_size(const T (&)[N]) { return N; }
