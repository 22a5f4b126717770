#include "test_support/object_setup.h"
#include "core/math/random_number_generator.h"

#include "core/object/class_db.h"
#include "test_support/error_capture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Objects need interned names for their class records; comparing call
// results needs the operator tables.
class RandomNumberGeneratorEnvironment : public testing::Environment {
public:
	void SetUp() override {
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		// Other suites of this program may have registered them already.
		if (Variant::get_utility_function_count() == 0) {
			Variant::register_types();
		}
		register_core_object_classes();
	}
};

testing::Environment *const rng_environment = testing::AddGlobalTestEnvironment(new RandomNumberGeneratorEnvironment);

// The published PCG32 step and seeding, written out independently.
struct Pcg32 {
	uint64_t state = 0;
	uint64_t inc = 0;

	uint32_t next() {
		const uint64_t old = state;
		state = old * 6364136223846793005ULL + inc;
		const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
		const uint32_t rot = uint32_t(old >> 59u);
		return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
	}
	Pcg32(uint64_t p_seed, uint64_t p_stream) {
		inc = (p_stream << 1u) | 1u;
		next();
		state += p_seed;
		next();
	}
};

Ref<RandomNumberGenerator> make_rng(uint64_t p_seed) {
	Ref<RandomNumberGenerator> rng;
	rng.instantiate();
	rng->set_seed(p_seed);
	return rng;
}

Variant call(const Ref<RandomNumberGenerator> &p_rng, const char *p_method, const std::vector<Variant> &p_args, Callable::CallError &r_error) {
	std::vector<const Variant *> ptrs;
	for (const Variant &a : p_args) {
		ptrs.push_back(&a);
	}
	return p_rng->callp(StringName(p_method), ptrs.data(), int(ptrs.size()), r_error);
}

Variant call_ok(const Ref<RandomNumberGenerator> &p_rng, const char *p_method, const std::vector<Variant> &p_args = {}) {
	Callable::CallError ce;
	const Variant ret = call(p_rng, p_method, p_args, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK) << p_method;
	return ret;
}

} // namespace

TEST(RandomNumberGenerator, SeededSequenceIsPublishedPcg32OnTheDefaultStream) {
	for (uint64_t seed : { uint64_t(0), uint64_t(42), RandomPCG::DEFAULT_SEED, ~uint64_t(0) }) {
		Ref<RandomNumberGenerator> rng = make_rng(seed);
		EXPECT_EQ(rng->get_seed(), seed);
		Pcg32 ref(seed, RandomPCG::DEFAULT_STREAM);
		EXPECT_EQ(rng->get_state(), ref.state);
		for (int i = 0; i < 32; i++) {
			ASSERT_EQ(rng->randi(), ref.next()) << seed << " draw " << i;
		}
	}
}

TEST(RandomNumberGenerator, NewObjectStartsFromAClockDerivedSeed) {
	Ref<RandomNumberGenerator> a;
	a.instantiate();
	// The reported seed reproduces the state it started from.
	RandomPCG replay(a->get_seed());
	EXPECT_EQ(a->get_state(), replay.get_state());
	EXPECT_NE(a->get_seed(), RandomPCG::DEFAULT_SEED);

	const uint64_t before = a->get_seed();
	a->randomize();
	EXPECT_NE(a->get_seed(), before);
	EXPECT_EQ(a->get_state(), RandomPCG(a->get_seed()).get_state());
}

TEST(RandomNumberGenerator, StateResumesAndSeedRestarts) {
	Ref<RandomNumberGenerator> rng = make_rng(7);
	const uint32_t first = rng->randi();
	const uint64_t saved = rng->get_state();
	const uint32_t a = rng->randi();
	const uint32_t b = rng->randi();

	rng->set_state(saved);
	EXPECT_EQ(rng->get_seed(), 7u); // The seed survives a state change.
	EXPECT_EQ(rng->randi(), a);
	EXPECT_EQ(rng->randi(), b);

	// Reseeding with the current seed restarts the sequence, not the position.
	rng->set_seed(rng->get_seed());
	EXPECT_EQ(rng->randi(), first);
}

TEST(RandomNumberGenerator, DrawsMatchTheGeneratorDrawForDraw) {
	Ref<RandomNumberGenerator> rng = make_rng(2024);
	RandomPCG ref(2024);
	for (int i = 0; i < 200; i++) {
		ASSERT_EQ(rng->randf(), ref.randf()) << i;
		ASSERT_EQ(rng->randfn(), ref.randfn(0.0f, 1.0f)) << i;
		ASSERT_EQ(rng->randfn(10.0f, 0.5f), ref.randfn(10.0f, 0.5f)) << i;
		ASSERT_EQ(rng->randf_range(-3.0f, 8.5f), ref.random(-3.0f, 8.5f)) << i;
		ASSERT_EQ(rng->randi_range(-5, 1000), ref.random(-5, 1000)) << i;
		ASSERT_EQ(rng->get_state(), ref.get_state()) << i;
	}
}

TEST(RandomNumberGenerator, IntegerRanges) {
	Ref<RandomNumberGenerator> rng = make_rng(1);
	const uint64_t state = rng->get_state();
	EXPECT_EQ(rng->randi_range(7, 7), 7);
	EXPECT_EQ(rng->get_state(), state); // Equal bounds draw nothing.

	std::set<int32_t> up, down;
	for (int i = 0; i < 400; i++) {
		up.insert(rng->randi_range(2, 5));
		down.insert(rng->randi_range(5, 2));
	}
	EXPECT_EQ(up, (std::set<int32_t>{ 2, 3, 4, 5 }));
	EXPECT_EQ(down, up);

	// The whole int32 range takes exactly one output.
	Pcg32 ref(1, RandomPCG::DEFAULT_STREAM);
	rng->set_seed(1);
	EXPECT_EQ(rng->randi_range(INT32_MIN, INT32_MAX), int32_t(uint32_t(INT32_MIN) + ref.next()));
	EXPECT_EQ(rng->get_state(), ref.state);
}

TEST(RandomNumberGenerator, WeightedChoice) {
	Ref<RandomNumberGenerator> rng = make_rng(3);
	ErrorCapture cap;
	for (int i = 0; i < 50; i++) {
		ASSERT_EQ(rng->rand_weighted(Vector<float>({ 0.0f, 0.0f, 3.0f })), 2);
	}
	EXPECT_EQ(rng->rand_weighted(Vector<float>({ 0.0f, 0.0f })), -1);
	EXPECT_TRUE(cap.empty());

	const uint64_t state = rng->get_state();
	EXPECT_EQ(rng->rand_weighted(Vector<float>({ 1.0f, -2.0f, -3.0f })), -1);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last().function, "rand_weighted");
	EXPECT_EQ(cap.last().error, "Condition \"weights[i] < 0.0\" is true. Returning: -1");
	EXPECT_EQ(cap.last().message, "Weight array contains the negative value -2.000000 at index 1.");
	EXPECT_EQ(rng->get_state(), state); // Nothing drawn.

	EXPECT_EQ(rng->rand_weighted(Vector<float>()), -1);
	EXPECT_EQ(cap.last().function, "rand_weighted");
	EXPECT_EQ(cap.last().error, "Condition \"p_weights.is_empty()\" is true. Returning: -1");
	EXPECT_EQ(cap.last().message, "Weights array is empty.");
	EXPECT_EQ(rng->get_state(), state);
}

TEST(RandomNumberGenerator, CallsByName) {
	Ref<RandomNumberGenerator> rng;
	rng.instantiate();
	RandomPCG ref(42);

	EXPECT_EQ(call_ok(rng, "set_seed", { 42 }), Variant());
	EXPECT_EQ(call_ok(rng, "get_seed"), Variant(uint64_t(42)));
	EXPECT_EQ(call_ok(rng, "randi"), Variant(ref.rand()));
	EXPECT_EQ(call_ok(rng, "randf"), Variant(ref.randf()));
	EXPECT_EQ(call_ok(rng, "randfn"), Variant(ref.randfn(0.0f, 1.0f))); // Both defaults.
	EXPECT_EQ(call_ok(rng, "randfn", { 5 }), Variant(ref.randfn(5.0f, 1.0f)));
	EXPECT_EQ(call_ok(rng, "randfn", { 5, 2.5 }), Variant(ref.randfn(5.0f, 2.5f)));
	EXPECT_EQ(call_ok(rng, "randf_range", { 1, 2.0 }), Variant(ref.random(1.0f, 2.0f)));
	EXPECT_EQ(call_ok(rng, "randi_range", { 10, 3.7 }), Variant(ref.random(int32_t(10), int32_t(3))));
	EXPECT_EQ(call_ok(rng, "get_state"), Variant(ref.get_state()));
	// An Array converts to the packed weights.
	EXPECT_EQ(call_ok(rng, "rand_weighted", { Array({ 0, 0, 1.5 }) }), Variant(2));
	EXPECT_EQ(call_ok(rng, "rand_weighted", { PackedFloat32Array({ 0.0f, 4.0f }) }), Variant(1));

	const uint64_t state = uint64_t(call_ok(rng, "get_state"));
	const Variant next = call_ok(rng, "randi");
	EXPECT_EQ(call_ok(rng, "set_state", { state }), Variant());
	EXPECT_EQ(call_ok(rng, "randi"), next);

	EXPECT_EQ(call_ok(rng, "randomize"), Variant());
	EXPECT_EQ(rng->get_state(), RandomPCG(rng->get_seed()).get_state());
}

TEST(RandomNumberGenerator, CallErrors) {
	Ref<RandomNumberGenerator> rng = make_rng(5);
	const uint64_t state = rng->get_state();
	struct Case {
		const char *method;
		std::vector<Variant> args;
		Callable::CallError::Error error;
		int argument;
		int expected;
	};
	const Case cases[] = {
		{ "randi", { 1 }, Callable::CallError::CALL_TOO_MANY_ARGUMENTS, -1, 0 },
		{ "randfn", { 1, 2, 3 }, Callable::CallError::CALL_TOO_MANY_ARGUMENTS, -1, 2 },
		{ "randf_range", { 1.0 }, Callable::CallError::CALL_TOO_FEW_ARGUMENTS, -1, 2 },
		{ "set_seed", {}, Callable::CallError::CALL_TOO_FEW_ARGUMENTS, -1, 1 },
		{ "set_seed", { "12" }, Callable::CallError::CALL_INVALID_ARGUMENT, 0, Variant::INT },
		{ "randi_range", { 1, Vector2() }, Callable::CallError::CALL_INVALID_ARGUMENT, 1, Variant::INT },
		{ "rand_weighted", { 1.0 }, Callable::CallError::CALL_INVALID_ARGUMENT, 0, Variant::PACKED_FLOAT32_ARRAY },
		{ "no_such_method", {}, Callable::CallError::CALL_METHOD_NOT_FOUND, -1, 0 },
	};
	for (const Case &c : cases) {
		Callable::CallError ce;
		EXPECT_EQ(call(rng, c.method, c.args, ce), Variant()) << c.method;
		EXPECT_EQ(ce.error, c.error) << c.method;
		if (c.argument >= 0) {
			EXPECT_EQ(ce.argument, c.argument) << c.method;
		}
		if (c.error != Callable::CallError::CALL_METHOD_NOT_FOUND) {
			EXPECT_EQ(ce.expected, c.expected) << c.method;
		}
	}
	EXPECT_EQ(rng->get_state(), state); // A refused call draws nothing.
	EXPECT_EQ(rng->get_seed(), 5u);
}

TEST(RandomNumberGenerator, MethodsAndProperties) {
	Ref<RandomNumberGenerator> rng = make_rng(11);
	const char *methods[][2] = {
		{ "set_seed", "1" }, { "get_seed", "0" }, { "set_state", "1" }, { "get_state", "0" }, { "randi", "0" }, { "randf", "0" },
		{ "randfn", "2" }, { "randf_range", "2" }, { "randi_range", "2" }, { "rand_weighted", "1" }, { "randomize", "0" }
	};
	for (const auto &m : methods) {
		EXPECT_TRUE(rng->has_method(StringName(m[0]))) << m[0];
		bool valid = false;
		EXPECT_EQ(rng->get_method_argument_count(StringName(m[0]), &valid), m[1][0] - '0') << m[0];
		EXPECT_TRUE(valid) << m[0];
	}
	EXPECT_FALSE(rng->has_method("rand"));

	bool valid = false;
	EXPECT_EQ(rng->get("seed", &valid), Variant(uint64_t(11)));
	EXPECT_TRUE(valid);
	EXPECT_EQ(rng->get("state", &valid), Variant(rng->get_state()));
	EXPECT_TRUE(valid);
	rng->get("generator", &valid);
	EXPECT_FALSE(valid);

	// Seeds above the signed range travel through the integer type unchanged.
	rng->set_seed(~uint64_t(0));
	EXPECT_EQ(uint64_t(rng->get("seed")), ~uint64_t(0));
	EXPECT_EQ(uint64_t(call_ok(rng, "get_seed")), ~uint64_t(0));
}

TEST(RandomNumberGenerator, RegisteredAndCreatableByName) {
	ClassDB::register_class<RandomNumberGenerator>();
	EXPECT_TRUE(ClassDB::class_exists("RandomNumberGenerator"));
	EXPECT_TRUE(ClassDB::can_instantiate("RandomNumberGenerator"));
	EXPECT_EQ(ClassDB::get_parent_class("RandomNumberGenerator"), StringName("RefCounted"));

	const int32_t live = ObjectDB::live_object_count();
	{
		Object *object = ClassDB::instantiate("RandomNumberGenerator");
		ASSERT_NE(object, nullptr);
		Ref<RandomNumberGenerator> rng;
		rng.reset_from_pointer(Object_cast<RandomNumberGenerator>(object));
		ASSERT_TRUE(rng.is_valid());
		EXPECT_EQ(rng->get_class(), "RandomNumberGenerator");
		EXPECT_TRUE(rng->is_class(StringName("RefCounted")));
		EXPECT_EQ(rng->get_reference_count(), 1);
		EXPECT_EQ(rng->get_state(), RandomPCG(rng->get_seed()).get_state());
		EXPECT_EQ(ObjectDB::live_object_count(), live + 1);
	}
	// The last reference frees it.
	EXPECT_EQ(ObjectDB::live_object_count(), live);
}
