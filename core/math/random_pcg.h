#pragma once

// The engine's pseudo-random generator: PCG32 (64-bit state, XSH-RR output)
// with the engine's seeding conventions, uniform floats and ranges, a normal
// distribution and a weighted choice. How many 32-bit outputs each operation
// consumes is fixed, so a seed always reproduces the same values.

#include "core/templates/vector.h"

#include <bit>
#include <cmath>
#include <cstdint>

class RandomPCG {
public:
	static constexpr uint64_t DEFAULT_SEED = 12047754176567800795ull;
	static constexpr uint64_t DEFAULT_STREAM = 1442695040888963407ull;
	static constexpr uint64_t MULTIPLIER = 6364136223846793005ull;

	uint64_t state = 0;
	uint64_t increment = 0;
	uint64_t seed_value = 0;
	uint64_t stream = 0;

private:
	constexpr void _seed_with(uint64_t p_seed, uint64_t p_stream) {
		increment = (p_stream << 1u) | 1u;
		state = 0;
		rand();
		state += p_seed;
		rand();
	}

public:
	// Constant-evaluable, so a global generator is ready before any static initialiser runs.
	constexpr RandomPCG(uint64_t p_seed = DEFAULT_SEED, uint64_t p_stream = DEFAULT_STREAM) :
			seed_value(p_seed), stream(p_stream) {
		_seed_with(p_seed, p_stream);
	}

	void seed(uint64_t p_seed) {
		seed_value = p_seed;
		_seed_with(p_seed, stream);
	}
	uint64_t get_seed() const { return seed_value; }
	void set_state(uint64_t p_state) { state = p_state; }
	uint64_t get_state() const { return state; }

	// Reseeds from the wall clock and the microsecond tick counter.
	void randomize();

	constexpr _FORCE_INLINE_ uint32_t rand() {
		const uint64_t old = state;
		state = old * MULTIPLIER + (increment | 1u);
		const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
		const uint32_t rot = uint32_t(old >> 59u);
		return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
	}

	// Uniform in [0, p_bound); rejected outputs are consumed.
	_FORCE_INLINE_ uint32_t rand_bounded(uint32_t p_bound) {
		const uint32_t threshold = (0u - p_bound) % p_bound;
		for (;;) {
			const uint32_t r = rand();
			if (r >= threshold) {
				return r % p_bound;
			}
		}
	}

	// Uniform in [0, 1]: the leading zeros of a first output pick the binade.
	_FORCE_INLINE_ double randf64() {
		const uint32_t e = rand();
		if (e == 0) {
			return 0.0;
		}
		const uint64_t hi = rand();
		const uint64_t lo = rand();
		const uint64_t m = (hi << 32u) | lo | 0x8000000000000001ull;
		// Scaling by an exact power of two: only the conversion rounds.
		return double(m) * std::bit_cast<double>(uint64_t(1023 - 64 - __builtin_clz(e)) << 52u);
	}

	_FORCE_INLINE_ float randf() {
		const uint32_t e = rand();
		if (e == 0) {
			return 0.0f;
		}
		const uint32_t r = rand();
		return float(r | 0x80000001u) * std::bit_cast<float>(uint32_t(127 - 32 - __builtin_clz(e)) << 23u);
	}

	double randfn(double p_mean, double p_deviation);
	float randfn(float p_mean, float p_deviation);

	_FORCE_INLINE_ double random(double p_from, double p_to) { return randf64() * (p_to - p_from) + p_from; }
	_FORCE_INLINE_ float random(float p_from, float p_to) { return randf() * (p_to - p_from) + p_from; }
	int32_t random(int32_t p_from, int32_t p_to);

	// Index drawn with probability proportional to its weight, -1 when none can be.
	int64_t rand_weighted(const Vector<float> &p_weights);
};
