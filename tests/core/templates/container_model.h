#pragma once

// One randomized model test for the containers. A model pairs a container
// with a standard-library reference and knows one random step: it draws the
// operation, applies it to both and asserts they answer alike. The runner
// draws each step's key, checks the sizes after every step and, in debug and
// sanitizer builds, the container's own _validate() invariants too, so a
// broken internal state is caught at the step that broke it rather than when
// a later answer goes wrong.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>

// Runs p_steps steps of p_model from generator seed p_seed, keys below
// p_key_range. The model provides `container` (with size() and _validate()),
// `reference` (with size()) and `void step(int p_key, std::mt19937 &r_rng)`.
template <typename Model>
void run_model_steps(Model &p_model, uint32_t p_seed, int p_key_range, int p_steps) {
	std::mt19937 rng(p_seed);
	for (int step = 0; step < p_steps; step++) {
		const int key = int(rng() % uint32_t(p_key_range));
		p_model.step(key, rng);
		if (::testing::Test::HasFatalFailure()) {
			return;
		}
		ASSERT_EQ(size_t(p_model.container.size()), size_t(p_model.reference.size())) << "after step " << step;
#ifdef DEV_ENABLED
		ASSERT_TRUE(p_model.container._validate()) << "after step " << step;
#endif
	}
}
