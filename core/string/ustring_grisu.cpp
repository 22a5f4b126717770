#include "core/string/ustring_grisu.h"

#include <cstring>
#include <limits>

// Grisu2 (Loitsch, "Printing Floating-Point Numbers Quickly and Accurately with
// Integers", 2010): scale the value and its rounding boundaries by a cached
// power of ten so that the integral part fits in 32 bits, then generate digits
// until the result lies safely inside the boundaries. The output always reads
// back to the same value and is the shortest such text in almost every case.

namespace {

struct DiyFp {
	uint64_t f = 0;
	int e = 0;
};

_FORCE_INLINE_ DiyFp diy_sub(const DiyFp &p_x, const DiyFp &p_y) {
	return { p_x.f - p_y.f, p_x.e };
}

// Product rounded to 64 bits.
_FORCE_INLINE_ DiyFp diy_mul(const DiyFp &p_x, const DiyFp &p_y) {
	const unsigned __int128 p = (unsigned __int128)p_x.f * p_y.f;
	uint64_t h = uint64_t(p >> 64);
	const uint64_t l = uint64_t(p);
	h += l >> 63;
	return { h, p_x.e + p_y.e + 64 };
}

_FORCE_INLINE_ DiyFp diy_normalize(DiyFp p_x) {
	const int shift = __builtin_clzll(p_x.f);
	return { p_x.f << shift, p_x.e - shift };
}

_FORCE_INLINE_ DiyFp diy_normalize_to(const DiyFp &p_x, int p_target_e) {
	return { p_x.f << (p_x.e - p_target_e), p_target_e };
}

struct Boundaries {
	DiyFp w;
	DiyFp minus;
	DiyFp plus;
};

template <typename FloatType, typename Bits>
Boundaries compute_boundaries(FloatType p_value) {
	constexpr int precision = std::numeric_limits<FloatType>::digits; // With the hidden bit.
	constexpr int bias = std::numeric_limits<FloatType>::max_exponent - 1 + (precision - 1);
	constexpr int min_exp = 1 - bias;
	constexpr uint64_t hidden_bit = uint64_t(1) << (precision - 1);

	Bits bits;
	memcpy(&bits, &p_value, sizeof(bits));
	const uint64_t biased_e = uint64_t(bits) >> (precision - 1);
	const uint64_t fraction = uint64_t(bits) & (hidden_bit - 1);

	const DiyFp v = biased_e == 0 ? DiyFp{ fraction, min_exp } : DiyFp{ fraction + hidden_bit, int(biased_e) - bias };
	// The gap below a power of two is half the gap above it.
	const bool lower_closer = fraction == 0 && biased_e > 1;
	const DiyFp m_plus = { 2 * v.f + 1, v.e - 1 };
	const DiyFp m_minus = lower_closer ? DiyFp{ 4 * v.f - 1, v.e - 2 } : DiyFp{ 2 * v.f - 1, v.e - 1 };

	const DiyFp w_plus = diy_normalize(m_plus);
	const DiyFp w_minus = diy_normalize_to(m_minus, w_plus.e);
	return { diy_normalize(v), w_minus, w_plus };
}

struct CachedPower {
	uint64_t f;
	int e;
	int k;
};

// 10^k for k = -300, -292, ..., 324: 64-bit significand (rounded to nearest)
// and binary exponent.
constexpr CachedPower CACHED_POWERS[] = {
	{ 0xAB70FE17C79AC6CAULL, -1060, -300 },
	{ 0xFF77B1FCBEBCDC4FULL, -1034, -292 },
	{ 0xBE5691EF416BD60CULL, -1007, -284 },
	{ 0x8DD01FAD907FFC3CULL, -980, -276 },
	{ 0xD3515C2831559A83ULL, -954, -268 },
	{ 0x9D71AC8FADA6C9B5ULL, -927, -260 },
	{ 0xEA9C227723EE8BCBULL, -901, -252 },
	{ 0xAECC49914078536DULL, -874, -244 },
	{ 0x823C12795DB6CE57ULL, -847, -236 },
	{ 0xC21094364DFB5637ULL, -821, -228 },
	{ 0x9096EA6F3848984FULL, -794, -220 },
	{ 0xD77485CB25823AC7ULL, -768, -212 },
	{ 0xA086CFCD97BF97F4ULL, -741, -204 },
	{ 0xEF340A98172AACE5ULL, -715, -196 },
	{ 0xB23867FB2A35B28EULL, -688, -188 },
	{ 0x84C8D4DFD2C63F3BULL, -661, -180 },
	{ 0xC5DD44271AD3CDBAULL, -635, -172 },
	{ 0x936B9FCEBB25C996ULL, -608, -164 },
	{ 0xDBAC6C247D62A584ULL, -582, -156 },
	{ 0xA3AB66580D5FDAF6ULL, -555, -148 },
	{ 0xF3E2F893DEC3F126ULL, -529, -140 },
	{ 0xB5B5ADA8AAFF80B8ULL, -502, -132 },
	{ 0x87625F056C7C4A8BULL, -475, -124 },
	{ 0xC9BCFF6034C13053ULL, -449, -116 },
	{ 0x964E858C91BA2655ULL, -422, -108 },
	{ 0xDFF9772470297EBDULL, -396, -100 },
	{ 0xA6DFBD9FB8E5B88FULL, -369, -92 },
	{ 0xF8A95FCF88747D94ULL, -343, -84 },
	{ 0xB94470938FA89BCFULL, -316, -76 },
	{ 0x8A08F0F8BF0F156BULL, -289, -68 },
	{ 0xCDB02555653131B6ULL, -263, -60 },
	{ 0x993FE2C6D07B7FACULL, -236, -52 },
	{ 0xE45C10C42A2B3B06ULL, -210, -44 },
	{ 0xAA242499697392D3ULL, -183, -36 },
	{ 0xFD87B5F28300CA0EULL, -157, -28 },
	{ 0xBCE5086492111AEBULL, -130, -20 },
	{ 0x8CBCCC096F5088CCULL, -103, -12 },
	{ 0xD1B71758E219652CULL, -77, -4 },
	{ 0x9C40000000000000ULL, -50, 4 },
	{ 0xE8D4A51000000000ULL, -24, 12 },
	{ 0xAD78EBC5AC620000ULL, 3, 20 },
	{ 0x813F3978F8940984ULL, 30, 28 },
	{ 0xC097CE7BC90715B3ULL, 56, 36 },
	{ 0x8F7E32CE7BEA5C70ULL, 83, 44 },
	{ 0xD5D238A4ABE98068ULL, 109, 52 },
	{ 0x9F4F2726179A2245ULL, 136, 60 },
	{ 0xED63A231D4C4FB27ULL, 162, 68 },
	{ 0xB0DE65388CC8ADA8ULL, 189, 76 },
	{ 0x83C7088E1AAB65DBULL, 216, 84 },
	{ 0xC45D1DF942711D9AULL, 242, 92 },
	{ 0x924D692CA61BE758ULL, 269, 100 },
	{ 0xDA01EE641A708DEAULL, 295, 108 },
	{ 0xA26DA3999AEF774AULL, 322, 116 },
	{ 0xF209787BB47D6B85ULL, 348, 124 },
	{ 0xB454E4A179DD1877ULL, 375, 132 },
	{ 0x865B86925B9BC5C2ULL, 402, 140 },
	{ 0xC83553C5C8965D3DULL, 428, 148 },
	{ 0x952AB45CFA97A0B3ULL, 455, 156 },
	{ 0xDE469FBD99A05FE3ULL, 481, 164 },
	{ 0xA59BC234DB398C25ULL, 508, 172 },
	{ 0xF6C69A72A3989F5CULL, 534, 180 },
	{ 0xB7DCBF5354E9BECEULL, 561, 188 },
	{ 0x88FCF317F22241E2ULL, 588, 196 },
	{ 0xCC20CE9BD35C78A5ULL, 614, 204 },
	{ 0x98165AF37B2153DFULL, 641, 212 },
	{ 0xE2A0B5DC971F303AULL, 667, 220 },
	{ 0xA8D9D1535CE3B396ULL, 694, 228 },
	{ 0xFB9B7CD9A4A7443CULL, 720, 236 },
	{ 0xBB764C4CA7A44410ULL, 747, 244 },
	{ 0x8BAB8EEFB6409C1AULL, 774, 252 },
	{ 0xD01FEF10A657842CULL, 800, 260 },
	{ 0x9B10A4E5E9913129ULL, 827, 268 },
	{ 0xE7109BFBA19C0C9DULL, 853, 276 },
	{ 0xAC2820D9623BF429ULL, 880, 284 },
	{ 0x80444B5E7AA7CF85ULL, 907, 292 },
	{ 0xBF21E44003ACDD2DULL, 933, 300 },
	{ 0x8E679C2F5E44FF8FULL, 960, 308 },
	{ 0xD433179D9C8CB841ULL, 986, 316 },
	{ 0x9E19DB92B4E31BA9ULL, 1013, 324 },
};

// The cached power c = 10^-k such that -60 <= e + c.e + 64 <= -32: the
// scaled value's integral part then fits in 32 bits.
constexpr int ALPHA = -60;
CachedPower cached_power_for(int p_e) {
	constexpr int min_dec_exp = -300;
	constexpr int dec_step = 8;
	const int f = ALPHA - p_e - 1;
	const int k = (f * 78913) / (1 << 18) + (f > 0 ? 1 : 0);
	const int index = (-min_dec_exp + k + (dec_step - 1)) / dec_step;
	return CACHED_POWERS[index];
}

constexpr uint32_t POWERS_OF_10[] = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000 };

void grisu2_round(char *p_buf, int p_len, uint64_t p_dist, uint64_t p_delta, uint64_t p_rest, uint64_t p_ten_k) {
	// Move the last digit down while that brings the result closer to w and
	// stays inside the safe interval.
	while (p_rest < p_dist && p_delta - p_rest >= p_ten_k && (p_rest + p_ten_k < p_dist || p_dist - p_rest > p_rest + p_ten_k - p_dist)) {
		p_buf[p_len - 1]--;
		p_rest += p_ten_k;
	}
}

int grisu2_digit_gen(char *p_buf, int &r_exponent, const DiyFp &p_minus, const DiyFp &p_w, const DiyFp &p_plus) {
	uint64_t delta = diy_sub(p_plus, p_minus).f;
	uint64_t dist = diy_sub(p_plus, p_w).f;
	const DiyFp one = { uint64_t(1) << -p_plus.e, p_plus.e };

	uint32_t p1 = uint32_t(p_plus.f >> -one.e);
	uint64_t p2 = p_plus.f & (one.f - 1);

	int len = 0;
	// The digits of the integral part, least significant first: dividing by the
	// constant 10 compiles to a multiplication, unlike dividing by a variable
	// power of ten for every digit.
	uint8_t int_digits[10];
	int n = 0;
	for (uint32_t x = p1; x != 0; x /= 10) {
		int_digits[n++] = uint8_t(x % 10);
	}
	while (n > 0) {
		const uint32_t d = int_digits[n - 1];
		const uint32_t pow10 = POWERS_OF_10[n - 1];
		p1 -= d * pow10;
		p_buf[len++] = char('0' + d);
		n--;
		const uint64_t rest = (uint64_t(p1) << -one.e) + p2;
		if (rest <= delta) {
			r_exponent += n;
			grisu2_round(p_buf, len, dist, delta, rest, uint64_t(pow10) << -one.e);
			return len;
		}
	}

	int m = 0;
	while (true) {
		p2 *= 10;
		const uint64_t d = p2 >> -one.e;
		p2 &= one.f - 1;
		p_buf[len++] = char('0' + d);
		m++;
		delta *= 10;
		dist *= 10;
		if (p2 <= delta) {
			break;
		}
	}
	r_exponent -= m;
	grisu2_round(p_buf, len, dist, delta, p2, one.f);
	return len;
}

template <typename FloatType, typename Bits>
int grisu2(FloatType p_value, char *r_digits, int &r_exponent) {
	const Boundaries b = compute_boundaries<FloatType, Bits>(p_value);
	const CachedPower cached = cached_power_for(b.plus.e);
	const DiyFp c_minus_k = { cached.f, cached.e };

	const DiyFp w = diy_mul(b.w, c_minus_k);
	const DiyFp w_minus = diy_mul(b.minus, c_minus_k);
	const DiyFp w_plus = diy_mul(b.plus, c_minus_k);
	// Shrink the interval by one unit on each side: the products may be off by one.
	const DiyFp m_minus = { w_minus.f + 1, w_minus.e };
	const DiyFp m_plus = { w_plus.f - 1, w_plus.e };

	r_exponent = -cached.k;
	return grisu2_digit_gen(r_digits, r_exponent, m_minus, w, m_plus);
}

} // namespace

int grisu2_digits(double p_value, char *r_digits, int &r_exponent) {
	return grisu2<double, uint64_t>(p_value, r_digits, r_exponent);
}

int grisu2_digits(float p_value, char *r_digits, int &r_exponent) {
	return grisu2<float, uint32_t>(p_value, r_digits, r_exponent);
}
