#include "core/math/random_pcg.h"

#include "core/error/error_macros.h"
#include "core/math/math_funcs.h"
#include "core/os/os.h"

#include <chrono>
#include <cstdio>

namespace {

// Whole seconds (fractions dropped). A time before 1970, NaN or one beyond the
// 64-bit range has no meaningful unsigned value; it is pinned instead of
// converted with undefined behaviour.
uint64_t _whole_seconds(double p_seconds) {
	if (!(p_seconds > 0.0)) {
		return 0;
	}
	if (p_seconds >= 18446744073709551616.0) {
		return UINT64_MAX;
	}
	return uint64_t(p_seconds);
}

} // namespace

void RandomPCG::randomize() {
	// The wall clock is read before the tick counter. Without an OS (early
	// start-up, tools) the standard clocks stand in.
	const OS *os = OS::get_singleton();
	uint64_t t;
	uint64_t u;
	if (os) {
		t = _whole_seconds(os->get_unix_time());
		u = os->get_ticks_usec();
	} else {
		t = _whole_seconds(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
		u = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
	}
	seed((t + u) * state + DEFAULT_STREAM);
}

double RandomPCG::randfn(double p_mean, double p_deviation) {
	double u1 = randf64();
	// Keeps the logarithm finite.
	if (u1 < 1e-5) {
		u1 += 1e-5;
	}
	const double u2 = randf64();
	const double c = ::cos(u2 * Math_TAU);
	const double l = ::log(u1) * -2.0;
	return (::sqrt(l) * c) * p_deviation + p_mean;
}

float RandomPCG::randfn(float p_mean, float p_deviation) {
	float u1 = randf();
	if (double(u1) < 1e-5) {
		u1 = float(double(u1) + 1e-5);
	}
	const float u2 = randf();
	const double c = double(::cosf(u2 * float(Math_TAU)));
	const double l = double(::logf(u1)) * -2.0;
	return float((::sqrt(l) * c) * double(p_deviation) + double(p_mean));
}

int32_t RandomPCG::random(int32_t p_from, int32_t p_to) {
	if (p_from == p_to) {
		return p_from;
	}
	const int32_t lo = MIN(p_from, p_to);
	const int32_t hi = MAX(p_from, p_to);
	const uint32_t span = uint32_t(hi) - uint32_t(lo);
	if (span == 0xFFFFFFFFu) {
		return int32_t(uint32_t(lo) + rand());
	}
	return int32_t(uint32_t(lo) + rand_bounded(span + 1u));
}

int64_t RandomPCG::rand_weighted(const Vector<float> &p_weights) {
	ERR_FAIL_COND_V_MSG(p_weights.is_empty(), -1, "Weights array is empty.");
	const int64_t count = p_weights.size();
	const float *weights = p_weights.ptr();
	float sum = 0.0f;
	for (int64_t i = 0; i < count; i++) {
		if (unlikely(weights[i] < 0.0f)) {
			char message[128];
			snprintf(message, sizeof(message), "Weight array contains the negative value %f at index %d.", double(weights[i]), int(i));
			err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"weights[i] < 0.0\" is true. Returning: -1", message);
			return -1;
		}
		sum += weights[i];
	}

	float remaining = sum * randf();
	for (int64_t i = 0; i < count; i++) {
		remaining -= weights[i];
		if (remaining < 0.0f) {
			return i;
		}
	}
	// Rounding (or all-zero weights) left something over: take the last usable index.
	for (int64_t i = count - 1; i >= 0; i--) {
		if (weights[i] > 0.0f) {
			return i;
		}
	}
	return -1;
}
