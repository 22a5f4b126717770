#pragma once

// Script-visible random number generator: one RandomPCG per object, seeded
// from the clock when the object is created. Scripts reach it by name
// through its bound methods and the "seed" and "state" properties.

#include "core/math/random_pcg.h"
#include "core/object/ref_counted.h"

class RandomNumberGenerator : public RefCounted {
	VXCLASS(RandomNumberGenerator, RefCounted);

	RandomPCG generator;

protected:
	static void _bind_methods();

public:
	_FORCE_INLINE_ void set_seed(uint64_t p_seed) { generator.seed(p_seed); }
	_FORCE_INLINE_ uint64_t get_seed() { return generator.get_seed(); }

	// A state read earlier resumes that sequence exactly; the seed is kept.
	_FORCE_INLINE_ void set_state(uint64_t p_state) { generator.set_state(p_state); }
	_FORCE_INLINE_ uint64_t get_state() const { return generator.get_state(); }

	_FORCE_INLINE_ void randomize() { generator.randomize(); }

	_FORCE_INLINE_ uint32_t randi() { return generator.rand(); }
	_FORCE_INLINE_ float randf() { return generator.randf(); }
	_FORCE_INLINE_ float randfn(float p_mean = 0.0, float p_deviation = 1.0) { return generator.randfn(p_mean, p_deviation); }
	_FORCE_INLINE_ float randf_range(float p_from, float p_to) { return generator.random(p_from, p_to); }
	// Both bounds inclusive, in either order.
	_FORCE_INLINE_ int32_t randi_range(int32_t p_from, int32_t p_to) { return generator.random(p_from, p_to); }
	// Index drawn with probability proportional to its weight; -1 when none can be.
	_FORCE_INLINE_ int64_t rand_weighted(const Vector<float> &p_weights) { return generator.rand_weighted(p_weights); }

	RandomNumberGenerator() { generator.randomize(); }
};
