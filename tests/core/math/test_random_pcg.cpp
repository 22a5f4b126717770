#include "core/math/random_pcg.h"
#include "core/os/os.h"

#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The published PCG32 reference routines, written out independently.
struct ReferencePcg32 {
	uint64_t state = 0;
	uint64_t inc = 0;

	uint32_t next() {
		const uint64_t oldstate = state;
		state = oldstate * 6364136223846793005ULL + inc;
		const uint32_t xorshifted = uint32_t(((oldstate >> 18u) ^ oldstate) >> 27u);
		const uint32_t rot = uint32_t(oldstate >> 59u);
		return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
	}
	void seed(uint64_t p_initstate, uint64_t p_initseq) {
		state = 0U;
		inc = (p_initseq << 1u) | 1u;
		next();
		state += p_initstate;
		next();
	}
};

} // namespace

TEST(RandomPCG, PublishedReferenceStream) {
	RandomPCG rng(42, 54);
	const uint32_t expected[] = { 0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e };
	for (uint32_t e : expected) {
		EXPECT_EQ(rng.rand(), e);
	}
}

// Seeding and stepping are constant-evaluable, so the global source needs no dynamic initialisation.
static_assert([] {
	RandomPCG rng(42, 54);
	return rng.rand();
}() == 0xa15c02b7u);

TEST(RandomPCG, MatchesReferenceForEngineSeeds) {
	const uint64_t seeds[][2] = {
		{ RandomPCG::DEFAULT_SEED, RandomPCG::DEFAULT_STREAM },
		{ 0, RandomPCG::DEFAULT_STREAM },
		{ 123456789, 7 },
	};
	for (const auto &s : seeds) {
		RandomPCG rng(s[0], s[1]);
		ReferencePcg32 ref;
		ref.seed(s[0], s[1]);
		for (int i = 0; i < 64; i++) {
			ASSERT_EQ(rng.rand(), ref.next()) << s[0] << " draw " << i;
		}
	}
	// Closed form of the seeding.
	RandomPCG rng(5, 9);
	const uint64_t inc = (9u << 1) | 1u;
	EXPECT_EQ(rng.get_state(), (5 + inc) * RandomPCG::MULTIPLIER + inc);
}

TEST(RandomPCG, SeedStateAndReseed) {
	RandomPCG rng(99);
	EXPECT_EQ(rng.get_seed(), 99u);
	rng.rand();
	const uint64_t saved = rng.get_state();
	const uint32_t a = rng.rand();
	const uint32_t b = rng.rand();
	rng.set_state(saved);
	EXPECT_EQ(rng.get_seed(), 99u);
	EXPECT_EQ(rng.rand(), a);
	EXPECT_EQ(rng.rand(), b);

	rng.seed(1234);
	EXPECT_EQ(rng.get_seed(), 1234u);
	RandomPCG fresh(1234);
	EXPECT_EQ(rng.rand(), fresh.rand());
}

TEST(RandomPCG, Randomize) {
	RandomPCG rng;
	const uint64_t state = rng.get_state();
	rng.randomize();
	EXPECT_NE(rng.get_state(), state);
	RandomPCG copy(rng.get_seed());
	EXPECT_EQ(copy.get_state(), rng.get_state());
}

namespace {

// An OS whose clocks read fixed values, so that a clock-derived seed is known.
class FixedClockOS : public OS {
public:
	double unix_time = 0.0;
	uint64_t ticks = 0;

	void initialize() override {}
	void initialize_joypads() override {}
	void set_main_loop(MainLoop *) override {}
	void delete_main_loop() override {}
	void finalize() override {}
	void finalize_core() override {}
	bool check_internal_feature_support(const String &) override { return false; }
	Vector<String> get_video_adapter_driver_info() const override { return Vector<String>(); }
	String read_string_from_stdin(int64_t) override { return String(); }
	Vector<uint8_t> read_buffer_from_stdin(int64_t) override { return Vector<uint8_t>(); }
	Error get_entropy(uint8_t *, int) override { return FAILED; }
	Error execute(const String &, const List<String> &, String *, int *, bool, Mutex *, bool) override { return FAILED; }
	Error create_process(const String &, const List<String> &, int64_t *, bool) override { return FAILED; }
	Error kill(const int64_t &) override { return FAILED; }
	bool is_process_running(const int64_t &) const override { return false; }
	int get_process_exit_code(const int64_t &) const override { return -1; }
	bool has_environment(const String &) const override { return false; }
	String get_environment(const String &) const override { return String(); }
	void set_environment(const String &, const String &) const override {}
	void unset_environment(const String &) const override {}
	String get_name() const override { return "FixedClock"; }
	String get_distribution_name() const override { return String(); }
	String get_version() const override { return String(); }
	MainLoop *get_main_loop() const override { return nullptr; }
	DateTimeRecord get_datetime(bool) const override { return DateTimeRecord(); }
	TimeZoneRecord get_time_zone_info() const override { return TimeZoneRecord(); }
	void delay_usec(uint32_t) const override {}
	double get_unix_time() const override { return unix_time; }
	uint64_t get_ticks_usec() const override { return ticks; }
};

} // namespace

TEST(RandomPCG, RandomizeSeedsFromTheOsClocks) {
	FixedClockOS os;
	struct Case {
		double unix_time;
		uint64_t ticks;
		uint64_t whole_seconds;
	} cases[] = {
		{ 1700000000.75, 123456789, 1700000000 }, // Fractions of a second are dropped.
		{ 0.0, 42, 0 },
		{ -5.5, 7, 0 }, // Before 1970: no unsigned value, pinned to 0.
		{ NAN, 9, 0 },
	};
	for (const Case &c : cases) {
		os.unix_time = c.unix_time;
		os.ticks = c.ticks;
		RandomPCG rng(77);
		const uint64_t state = rng.get_state();
		rng.randomize();
		const uint64_t expected = (c.whole_seconds + c.ticks) * state + RandomPCG::DEFAULT_STREAM;
		EXPECT_EQ(rng.get_seed(), expected) << c.unix_time;
		EXPECT_EQ(rng.get_state(), RandomPCG(expected).get_state()) << c.unix_time;
	}
}

TEST(RandomPCG, FloatDrawsConsumeFixedOutputs) {
	// A non-zero first output: randf64 takes three outputs, randf two.
	RandomPCG a(42, 54), b(42, 54);
	const double d = a.randf64();
	b.rand();
	b.rand();
	b.rand();
	EXPECT_EQ(a.get_state(), b.get_state());
	EXPECT_GE(d, 0.0);
	EXPECT_LE(d, 1.0);

	RandomPCG c(42, 54), e(42, 54);
	const float f = c.randf();
	e.rand();
	e.rand();
	EXPECT_EQ(c.get_state(), e.get_state());
	// First output 0xa15c02b7 has no leading zeros: (second | 0x80000001) * 2^-32.
	EXPECT_EQ(f, ldexpf(float(0x7b47f409u | 0x80000001u), -32));
	EXPECT_EQ(d, ldexp(double((uint64_t(0x7b47f409u) << 32) | 0xba1d3330u | 0x8000000000000001ull), -64));
}

TEST(RandomPCG, FloatDrawsFollowTheBinadeRule) {
	// Against the reference outputs, over many draws.
	RandomPCG rng(2024, 5);
	ReferencePcg32 ref;
	ref.seed(2024, 5);
	for (int i = 0; i < 4000; i++) {
		if (i % 2) {
			const uint32_t e = ref.next();
			const float expected = e == 0 ? 0.0f : ldexpf(float(ref.next() | 0x80000001u), -32 - __builtin_clz(e));
			ASSERT_EQ(rng.randf(), expected) << i;
			ASSERT_GE(expected, 0.0f);
			ASSERT_LE(expected, 1.0f);
		} else {
			const uint32_t e = ref.next();
			double expected = 0.0;
			if (e != 0) {
				const uint64_t hi = ref.next();
				const uint64_t lo = ref.next();
				expected = ldexp(double((hi << 32) | lo | 0x8000000000000001ull), -64 - __builtin_clz(e));
			}
			ASSERT_EQ(rng.randf64(), expected) << i;
		}
	}
	// Ranges scale one uniform draw.
	RandomPCG a(1, 1), b(1, 1);
	EXPECT_EQ(a.random(2.0, 4.0), b.randf64() * 2.0 + 2.0);
	EXPECT_EQ(a.random(2.0f, 4.0f), b.randf() * 2.0f + 2.0f);
}

TEST(RandomPCG, FloatDrawOfZeroFirstOutput) {
	// State 0 produces the output 0: both draws stop after one output.
	RandomPCG rng(0, 0);
	rng.set_state(0);
	const uint64_t inc = rng.increment;
	EXPECT_EQ(rng.randf64(), 0.0);
	EXPECT_EQ(rng.get_state(), inc);
	rng.set_state(0);
	EXPECT_EQ(rng.randf(), 0.0f);
	EXPECT_EQ(rng.get_state(), inc);
}

TEST(RandomPCG, IntegerRanges) {
	RandomPCG rng(7);
	const uint64_t state = rng.get_state();
	EXPECT_EQ(rng.random(int32_t(7), int32_t(7)), 7);
	EXPECT_EQ(rng.get_state(), state);

	RandomPCG a(11), b(11);
	bool seen[4] = {};
	for (int i = 0; i < 200; i++) {
		const int32_t x = a.random(int32_t(5), int32_t(2));
		const int32_t y = b.random(int32_t(2), int32_t(5));
		EXPECT_EQ(x, y);
		ASSERT_GE(x, 2);
		ASSERT_LE(x, 5);
		seen[x - 2] = true;
	}
	EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);

	RandomPCG full(3), step(3);
	const int32_t v = full.random(INT32_MIN, INT32_MAX);
	const uint32_t raw = step.rand();
	EXPECT_EQ(full.get_state(), step.get_state());
	EXPECT_EQ(v, int32_t(uint32_t(INT32_MIN) + raw));
}

TEST(RandomPCG, BoundedDrawRejectsBelowThreshold) {
	RandomPCG rng(5);
	for (int i = 0; i < 1000; i++) {
		ASSERT_LT(rng.rand_bounded(3), 3u);
	}
	EXPECT_EQ(rng.rand_bounded(1), 0u);
}

TEST(RandomPCG, NormalDistributionIsFinite) {
	RandomPCG rng(1);
	double sum = 0;
	for (int i = 0; i < 20000; i++) {
		const double v = rng.randfn(2.0, 0.5);
		ASSERT_TRUE(std::isfinite(v));
		sum += v;
	}
	EXPECT_NEAR(sum / 20000, 2.0, 0.02);

	// A first draw below 1e-5 is raised, so the logarithm stays finite.
	RandomPCG zero(0, 0);
	zero.set_state(0);
	EXPECT_TRUE(std::isfinite(zero.randfn(0.0, 1.0)));
	zero.set_state(0);
	EXPECT_TRUE(std::isfinite(zero.randfn(0.0f, 1.0f)));
}

TEST(RandomPCG, WeightedChoice) {
	RandomPCG rng(8);
	Vector<float> w;
	w.push_back(0);
	w.push_back(0);
	w.push_back(3);
	for (int i = 0; i < 50; i++) {
		EXPECT_EQ(rng.rand_weighted(w), 2);
	}

	Vector<float> zeros;
	zeros.push_back(0);
	zeros.push_back(0);
	{
		ErrorCapture cap;
		EXPECT_EQ(rng.rand_weighted(zeros), -1);
		EXPECT_TRUE(cap.empty());
	}

	Vector<float> negative;
	negative.push_back(1);
	negative.push_back(-2);
	negative.push_back(-3);
	{
		ErrorCapture cap;
		const uint64_t state = rng.get_state();
		EXPECT_EQ(rng.rand_weighted(negative), -1);
		EXPECT_EQ(rng.get_state(), state);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().function, "rand_weighted");
		EXPECT_EQ(cap.last().error, "Condition \"weights[i] < 0.0\" is true. Returning: -1");
		EXPECT_EQ(cap.last().message, "Weight array contains the negative value -2.000000 at index 1.");
	}

	{
		ErrorCapture cap;
		EXPECT_EQ(rng.rand_weighted(Vector<float>()), -1);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last().error, "Condition \"p_weights.is_empty()\" is true. Returning: -1");
		EXPECT_EQ(cap.last().message, "Weights array is empty.");
	}

	// Proportions follow the weights.
	Vector<float> two;
	two.push_back(1);
	two.push_back(3);
	int counts[2] = {};
	for (int i = 0; i < 8000; i++) {
		counts[rng.rand_weighted(two)]++;
	}
	EXPECT_NEAR(counts[1] / 8000.0, 0.75, 0.03);
}
