#pragma once

// IEEE 754 binary16 ("half") to and from single precision. Widening is exact
// for every input; narrowing truncates the fraction, flushes magnitudes below
// 2^-14 to +0 (half subnormals are never produced) and turns 65536 and more
// into infinity, every NaN into the quiet NaN 0x7FFF / 0xFFFF.

#include <cstdint>
#include <cstring>

namespace Math {

inline float half_bits_to_float(uint16_t p_half) {
	const uint32_t sign = uint32_t(p_half & 0x8000u) << 16;
	uint32_t exponent = (p_half >> 10) & 0x1fu;
	uint32_t fraction = p_half & 0x3ffu;
	uint32_t bits;
	if (exponent == 31) {
		bits = sign | 0x7f800000u | (fraction << 13);
	} else if (exponent != 0) {
		bits = sign | ((exponent - 15 + 127) << 23) | (fraction << 13);
	} else if (fraction == 0) {
		bits = sign;
	} else {
		// Subnormal: normalise the fraction, one shift per lost exponent step.
		uint32_t shifts = 0;
		while ((fraction & 0x400u) == 0) {
			fraction <<= 1;
			shifts++;
		}
		fraction &= 0x3ffu;
		bits = sign | ((113 - shifts) << 23) | (fraction << 13);
	}
	float result;
	memcpy(&result, &bits, sizeof(result));
	return result;
}

inline uint16_t float_to_half_bits(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	const uint32_t sign = (bits >> 16) & 0x8000u;
	const uint32_t exponent = (bits >> 23) & 0xffu;
	const uint32_t fraction = bits & 0x7fffffu;
	if (exponent >= 143) {
		const uint32_t nan_fraction = (exponent == 255 && fraction != 0) ? 0x3ffu : 0;
		return uint16_t(sign | 0x7c00u | nan_fraction);
	}
	if (exponent <= 112) {
		return 0;
	}
	return uint16_t(sign | ((exponent - 112) << 10) | (fraction >> 13));
}

} // namespace Math
