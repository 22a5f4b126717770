#include "core/math/random_number_generator.h"

// Calls by name: one row per script method, in the order scripts list them.
// Arguments are checked against the declared types with the strict
// conversion rules; trailing defaulted arguments may be left out.

namespace {

enum RNGMethod {
	RNG_SET_SEED,
	RNG_GET_SEED,
	RNG_SET_STATE,
	RNG_GET_STATE,
	RNG_RANDI,
	RNG_RANDF,
	RNG_RANDFN,
	RNG_RANDF_RANGE,
	RNG_RANDI_RANGE,
	RNG_RAND_WEIGHTED,
	RNG_RANDOMIZE,
	RNG_METHOD_MAX,
};

struct RNGMethodInfo {
	const char *name;
	int argument_count;
	int default_count;
	Variant::Type argument_types[2];
};

constexpr RNGMethodInfo rng_methods[RNG_METHOD_MAX] = {
	{ "set_seed", 1, 0, { Variant::INT, Variant::NIL } },
	{ "get_seed", 0, 0, { Variant::NIL, Variant::NIL } },
	{ "set_state", 1, 0, { Variant::INT, Variant::NIL } },
	{ "get_state", 0, 0, { Variant::NIL, Variant::NIL } },
	{ "randi", 0, 0, { Variant::NIL, Variant::NIL } },
	{ "randf", 0, 0, { Variant::NIL, Variant::NIL } },
	{ "randfn", 2, 2, { Variant::FLOAT, Variant::FLOAT } },
	{ "randf_range", 2, 0, { Variant::FLOAT, Variant::FLOAT } },
	{ "randi_range", 2, 0, { Variant::INT, Variant::INT } },
	{ "rand_weighted", 1, 0, { Variant::PACKED_FLOAT32_ARRAY, Variant::NIL } },
	{ "randomize", 0, 0, { Variant::NIL, Variant::NIL } },
};

int find_method(const StringName &p_method) {
	for (int i = 0; i < RNG_METHOD_MAX; i++) {
		if (p_method == rng_methods[i].name) {
			return i;
		}
	}
	return -1;
}

} // namespace

Variant RandomNumberGenerator::call_by_name(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	const int index = find_method(p_method);
	if (index < 0) {
		return RefCounted::call_by_name(p_method, p_args, p_argcount, r_error);
	}
	const RNGMethodInfo &info = rng_methods[index];
	if (p_argcount > info.argument_count) {
		r_error.error = Callable::CallError::CALL_TOO_MANY_ARGUMENTS;
		r_error.expected = info.argument_count;
		return Variant();
	}
	if (p_argcount < info.argument_count - info.default_count) {
		r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_error.expected = info.argument_count - info.default_count;
		return Variant();
	}
	for (int i = 0; i < p_argcount; i++) {
		const Variant::Type type = p_args[i]->get_type();
		if (type != info.argument_types[i] && !Variant::can_convert_strict(type, info.argument_types[i])) {
			r_error.error = Callable::CallError::CALL_INVALID_ARGUMENT;
			r_error.argument = i;
			r_error.expected = info.argument_types[i];
			return Variant();
		}
	}
	r_error.error = Callable::CallError::CALL_OK;

	switch (RNGMethod(index)) {
		case RNG_SET_SEED:
			set_seed(uint64_t(*p_args[0]));
			return Variant();
		case RNG_GET_SEED:
			return get_seed();
		case RNG_SET_STATE:
			set_state(uint64_t(*p_args[0]));
			return Variant();
		case RNG_GET_STATE:
			return get_state();
		case RNG_RANDI:
			return randi();
		case RNG_RANDF:
			return randf();
		case RNG_RANDFN: {
			const float mean = p_argcount > 0 ? float(*p_args[0]) : 0.0f;
			const float deviation = p_argcount > 1 ? float(*p_args[1]) : 1.0f;
			return randfn(mean, deviation);
		}
		case RNG_RANDF_RANGE:
			return randf_range(float(*p_args[0]), float(*p_args[1]));
		case RNG_RANDI_RANGE:
			return randi_range(int32_t(*p_args[0]), int32_t(*p_args[1]));
		case RNG_RAND_WEIGHTED:
			return rand_weighted(PackedFloat32Array(*p_args[0]));
		case RNG_RANDOMIZE:
			randomize();
			return Variant();
		case RNG_METHOD_MAX:
			break;
	}
	return Variant();
}

bool RandomNumberGenerator::has_method_by_name(const StringName &p_method) const {
	return find_method(p_method) >= 0 || RefCounted::has_method_by_name(p_method);
}

int RandomNumberGenerator::get_method_argument_count_by_name(const StringName &p_method, bool *r_is_valid) const {
	const int index = find_method(p_method);
	if (index < 0) {
		return RefCounted::get_method_argument_count_by_name(p_method, r_is_valid);
	}
	*r_is_valid = true;
	return rng_methods[index].argument_count;
}

bool RandomNumberGenerator::get_by_name(const StringName &p_name, Variant &r_ret) const {
	if (p_name == "seed") {
		r_ret = generator.get_seed();
		return true;
	}
	if (p_name == "state") {
		r_ret = generator.get_state();
		return true;
	}
	return RefCounted::get_by_name(p_name, r_ret);
}
