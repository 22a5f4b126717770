#include "core/math/vector2.h"

#include "core/math/vector2i.h"

Vector2 Vector2::slerp(const Vector2 &p_to, real_t p_weight) const {
	const real_t start_length_sq = length_squared();
	const real_t end_length_sq = p_to.length_squared();
	if (unlikely(start_length_sq == 0.0f || end_length_sq == 0.0f)) {
		// Zero-length vectors have no angle; fall back to the straight blend.
		return lerp(p_to, p_weight);
	}
	const real_t start_length = Math::sqrt(start_length_sq);
	const real_t result_length = Math::lerp(start_length, Math::sqrt(end_length_sq), p_weight);
	const real_t angle = angle_to(p_to);
	return rotated(angle * p_weight) * (result_length / start_length);
}

Vector2 Vector2::move_toward(const Vector2 &p_to, real_t p_delta) const {
	const Vector2 v = *this;
	const Vector2 vd = p_to - v;
	const real_t len = vd.length();
	return len <= p_delta || len < APPROX_EPSILON ? p_to : v + vd / len * p_delta;
}

Vector2::operator Vector2i() const {
	return Vector2i(Math::trunc_to_int32(x), Math::trunc_to_int32(y));
}
