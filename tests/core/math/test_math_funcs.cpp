#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "core/math/vector2.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MathFuncs, EaseCurves) {
	struct Case {
		double x, c, expected;
	} cases[] = {
		{ 0.5, 1.0, 0.5 },
		{ 0.3, 0.0, 0.0 },
		{ 0.9, 0.0, 0.0 },
		{ 2.0, 2.0, 1.0 }, // x clamped
		{ -1.0, 2.0, 0.0 },
		{ 0.25, -2.0, 0.125 },
		{ 0.75, -2.0, 0.875 },
		{ 0.5, 0.5, 0.75 },
		{ 0.5, 2.0, 0.25 },
	};
	for (const Case &c : cases) {
		EXPECT_NEAR(Math::ease(c.x, c.c), c.expected, 1e-12) << c.x << " " << c.c;
	}
	EXPECT_EQ(Math::ease(0.5, NAN), 0.0);
}

TEST(MathFuncs, SnappedRoundsHalvesUp) {
	EXPECT_EQ(Math::snapped(7.0, 2.0), 8.0);
	EXPECT_EQ(Math::snapped(7.1, 0.0), 7.1);
	EXPECT_EQ(Math::snapped(-2.5, 1.0), -2.0);
	EXPECT_EQ(Math::snapped(-6.0, 4.0), -4.0);
	EXPECT_EQ(Math::snapped(6.0, 4.0), 8.0);
	EXPECT_TRUE(std::isnan(Math::snapped(1.0, NAN)));
}

TEST(MathFuncs, StepDecimals) {
	struct Case {
		double step;
		int expected;
	} cases[] = {
		{ 1.0, 0 }, { 0.5, 1 }, { 0.01, 2 }, { 0.001, 3 }, { 2.25, 1 }, { 0.99995, 0 }, { 1e-10, 0 }, { -0.05, 2 }, { 5e9, 0 }, { NAN, 0 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Math::step_decimals(c.step), c.expected) << c.step;
	}
	EXPECT_EQ(Math::display_step_decimals(0.0), 16);
	EXPECT_EQ(Math::display_step_decimals(-1.0), 16);
	EXPECT_EQ(Math::display_step_decimals(1e-14), 16);
	EXPECT_EQ(Math::display_step_decimals(0.01), 2);
}

TEST(MathFuncs, LargerPrime) {
	EXPECT_EQ(Math::larger_prime(0), 5u);
	EXPECT_EQ(Math::larger_prime(4), 5u);
	EXPECT_EQ(Math::larger_prime(5), 13u);
	EXPECT_EQ(Math::larger_prime(1610612740u), 1610612741u);

	ErrorCapture cap;
	EXPECT_EQ(Math::larger_prime(1610612741u), 0u);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "larger_prime");
	EXPECT_EQ(cap.last().error, "Condition \"primes[idx] == 0\" is true. Returning: 0");
	EXPECT_EQ(Math::larger_prime(0xFFFFFFFFu), 0u);
}

TEST(MathFuncs, PositiveModulo) {
	EXPECT_FLOAT_EQ(Math::fposmod(-1.5f, 1.0f), 0.5f);
	EXPECT_FLOAT_EQ(Math::fposmod(1.5f, -1.0f), -0.5f);
	const float zero = Math::fposmod(-2.0f, 1.0f);
	EXPECT_EQ(zero, 0.0f);
	EXPECT_FALSE(std::signbit(zero));
	EXPECT_TRUE(std::isnan(Math::fposmod(1.0f, 0.0f)));
}

TEST(MathFuncs, ApproximateComparison) {
	EXPECT_TRUE(Math::is_equal_approx(100000.0f, 100000.5f));
	EXPECT_FALSE(Math::is_equal_approx(0.0f, 0.00001f));
	EXPECT_TRUE(Math::is_equal_approx(INFINITY, INFINITY));
	EXPECT_FALSE(Math::is_equal_approx(NAN, NAN));
	// The tolerance comes from the first operand only.
	EXPECT_TRUE(Math::is_equal_approx(1000.0f, 1000.009f));
	EXPECT_FALSE(Math::is_equal_approx(1.0f, 1.00002f));
	EXPECT_TRUE(Math::is_zero_approx(-0.0000099f));
	EXPECT_FALSE(Math::is_zero_approx(0.00001f));
	EXPECT_TRUE(Math::is_same(NAN, NAN));
	EXPECT_TRUE(Math::is_same(0.0f, -0.0f));
}

TEST(MathFuncs, LinearInterpolation) {
	EXPECT_EQ(Math::lerp(1.0f, 3.0f, 0.0f), 1.0f);
	EXPECT_EQ(Math::lerp(1.0f, 3.0f, 2.0f), 5.0f);
	// Weight 1 yields from + (to - from), which can miss 'to' in the last bit.
	const float from = 1e8f, to = 1.0f;
	EXPECT_EQ(Math::lerp(from, to, 1.0f), from + (to - from));
	EXPECT_EQ(Math::lerp(1.0, 3.0, 0.25f), 1.5);
	EXPECT_TRUE(std::isnan(Math::lerp(NAN, 1.0f, 0.5f)));
	const Vector2 v = Vector2(NAN, 1).lerp(Vector2(2, 3), 0.5f);
	EXPECT_TRUE(std::isnan(v.x));
	EXPECT_EQ(v.y, 2.0f);
}

TEST(MathFuncs, CubicInTimeCoincidingTimesStayFinite) {
	for (float w : { 0.0f, 0.3f, 1.0f }) {
		const float r = Math::cubic_interpolate_in_time(10.0f, 20.0f, 2.0f, 6.0f, w, 0.0f, 0.0f, 0.0f);
		EXPECT_FLOAT_EQ(r, 4.0f) << w; // midpoint of pre and post
	}
}

TEST(MathFuncs, DefaultRandomSourceFollowsDefaultStream) {
	RandomPCG reference(RandomPCG::DEFAULT_SEED, RandomPCG::DEFAULT_STREAM);
	Math::seed(RandomPCG::DEFAULT_SEED);
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(Math::rand(), reference.rand());
	}
	const uint32_t next = reference.rand();
	EXPECT_EQ(Math::randf(), float(next) * 2.3283064e-10f);
}

TEST(MathFuncs, RandFromSeedLeavesSeedAndDefaultSource) {
	Math::seed(77);
	const uint64_t state_before = Math::default_rand.get_state();
	uint64_t seed = 0;
	const uint32_t first = Math::rand_from_seed(&seed);
	EXPECT_EQ(seed, 0u);
	EXPECT_EQ(Math::rand_from_seed(&seed), first);
	RandomPCG fresh(0, RandomPCG::DEFAULT_STREAM);
	EXPECT_EQ(first, fresh.rand());
	EXPECT_EQ(Math::default_rand.get_state(), state_before);

	EXPECT_EQ(Math::random(int32_t(3), int32_t(3)), 3);
	EXPECT_EQ(Math::default_rand.get_state(), state_before);
}

TEST(MathFuncs, RandfReachesOneOnlyFromTheTopOutputs) {
	EXPECT_EQ(float(4294967168u) * 2.3283064e-10f, 1.0f);
	EXPECT_LT(float(4294967040u) * 2.3283064e-10f, 1.0f);
}
