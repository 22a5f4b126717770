#include "core/math/math_funcs.h"

#include "core/error/error_macros.h"
#include "core/math/random_pcg.h"
#include "core/os/mutex.h"
#include "core/templates/hashfuncs.h"

#include <array>

namespace Math {

constinit RandomPCG default_rand(RandomPCG::DEFAULT_SEED, RandomPCG::DEFAULT_STREAM);

int32_t int_div(int32_t p_a, int32_t p_b) {
	ERR_FAIL_COND_V_MSG(p_b == 0, 0, "Division by zero error.");
	if (p_b == -1) {
		return wrap_neg(p_a);
	}
	return p_a / p_b;
}

int32_t int_mod(int32_t p_a, int32_t p_b) {
	ERR_FAIL_COND_V_MSG(p_b == 0, 0, "Modulo by zero error.");
	if (p_b == -1) {
		return 0;
	}
	return p_a % p_b;
}

int64_t posmod(int64_t p_x, int64_t p_y) {
	ERR_FAIL_COND_V_MSG(p_y == 0, 0, "Division by zero in posmod is undefined. Returning 0 as fallback.");
	if (p_y == -1) {
		// Every remainder by -1 is 0; computing it for INT64_MIN traps.
		return 0;
	}
	int64_t value = p_x % p_y;
	if ((value < 0 && p_y > 0) || (value > 0 && p_y < 0)) {
		value += p_y;
	}
	return value;
}

double snapped(double p_value, double p_step) {
	if (p_step != 0.0) {
		p_value = ::floor(p_value / p_step + 0.5) * p_step;
	}
	return p_value;
}

double ease(double p_x, double p_c) {
	if (p_x < 0.0) {
		p_x = 0.0;
	} else if (p_x > 1.0) {
		p_x = 1.0;
	}
	if (p_c > 0.0) {
		if (p_c < 1.0) {
			return 1.0 - ::pow(1.0 - p_x, 1.0 / p_c);
		}
		return ::pow(p_x, p_c);
	} else if (p_c < 0.0) {
		// In-out curve.
		if (p_x < 0.5) {
			return ::pow(p_x * 2.0, -p_c) * 0.5;
		}
		return (1.0 - ::pow(1.0 - (p_x - 0.5) * 2.0, -p_c)) * 0.5 + 0.5;
	}
	return 0.0;
}

int step_decimals(double p_step) {
	static const int maxn = 10;
	static const double sd[maxn] = {
		0.9999,
		0.09999,
		0.009999,
		0.0009999,
		0.00009999,
		0.000009999,
		0.0000009999,
		0.00000009999,
		0.000000009999,
		0.0000000009999,
	};

	const double abs_step = ::fabs(p_step);
	// Steps beyond the int32 range truncate to its lowest value, which makes
	// the fraction large and the result 0 (and keeps the conversion defined).
	int32_t whole = INT32_MIN;
	if (abs_step < 2147483648.0) {
		whole = int32_t(abs_step);
	}
	const double decs = abs_step - double(whole);
	for (int i = 0; i < maxn; i++) {
		if (decs >= sd[i]) {
			return i;
		}
	}
	return 0;
}

int display_step_decimals(double p_step) {
	if (p_step < 1e-13) {
		return 16;
	}
	return step_decimals(p_step);
}

uint32_t larger_prime(uint32_t p_val) {
	// The hash tables' capacity primes, closed by the 0 that ends the walk.
	static constexpr std::array<uint32_t, HASH_TABLE_SIZE_MAX + 1> primes = [] {
		std::array<uint32_t, HASH_TABLE_SIZE_MAX + 1> table{};
		for (uint32_t i = 0; i < HASH_TABLE_SIZE_MAX; i++) {
			table[i] = hash_table_size_primes[i];
		}
		return table;
	}();

	int idx = 0;
	while (true) {
		ERR_FAIL_COND_V(primes[idx] == 0, 0);
		if (primes[idx] > p_val) {
			return primes[idx];
		}
		idx++;
	}
}

// Scripts draw from the shared generator on any thread: one lock keeps its
// state consistent. The sequence a seed gives is the same as without it.
static BinaryMutex default_rand_mutex;

void seed(uint64_t p_seed) {
	MutexLock guard(default_rand_mutex);
	default_rand.seed(p_seed);
}

void randomize() {
	MutexLock guard(default_rand_mutex);
	default_rand.randomize();
}

uint32_t rand() {
	MutexLock guard(default_rand_mutex);
	return default_rand.rand();
}

float randf() {
	// One output scaled by 2^-32 (not RandomPCG::randf): the top outputs round to 1.0.
	return float(rand()) * 2.3283064e-10f;
}

double randfn(double p_mean, double p_deviation) {
	MutexLock guard(default_rand_mutex);
	return default_rand.randfn(p_mean, p_deviation);
}

double random(double p_from, double p_to) {
	MutexLock guard(default_rand_mutex);
	return default_rand.random(p_from, p_to);
}

float random(float p_from, float p_to) {
	MutexLock guard(default_rand_mutex);
	return default_rand.random(p_from, p_to);
}

int32_t random(int32_t p_from, int32_t p_to) {
	MutexLock guard(default_rand_mutex);
	return default_rand.random(p_from, p_to);
}

uint32_t rand_from_seed(uint64_t *p_seed) {
	RandomPCG rng(*p_seed, RandomPCG::DEFAULT_STREAM);
	const uint32_t r = rng.rand();
	*p_seed = rng.get_seed();
	return r;
}

} // namespace Math
