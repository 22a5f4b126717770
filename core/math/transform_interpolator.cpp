#include "core/math/transform_interpolator.h"

#include "core/math/basis.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"

namespace {

constexpr real_t UNIT_TOLERANCE = 0.001f;
constexpr real_t ZERO_TOLERANCE = 0.00001f;
constexpr real_t ROTATION_TOLERANCE = 0.01f;
constexpr real_t SAME_ROTATION_TOLERANCE = 0.00001f;
constexpr real_t GUARD_VALUE = 0.0001f;

_FORCE_INLINE_ real_t _sum(const Vector3 &p_v) {
	return p_v.x + p_v.y + p_v.z;
}

// Equal, or closer than p_tolerance.
_FORCE_INLINE_ bool _within(real_t p_a, real_t p_b, real_t p_tolerance) {
	return p_a == p_b || Math::abs(p_a - p_b) < p_tolerance;
}

} // namespace

void TransformInterpolator::interpolate_transform_2d(const Transform2D &p_prev, const Transform2D &p_curr, Transform2D &r_result, real_t p_fraction) {
	// A NaN determinant counts as negative.
	const bool prev_positive = p_prev.determinant() >= 0;
	const bool curr_positive = p_curr.determinant() >= 0;
	if (prev_positive == curr_positive) {
		r_result = p_prev.interpolate_with(p_curr, p_fraction);
		return;
	}
	// The handedness flips: take the current basis at once, blend the origin.
	r_result.columns[0] = p_curr.columns[0];
	r_result.columns[1] = p_curr.columns[1];
	r_result.columns[2] = p_prev.columns[2].lerp(p_curr.columns[2], p_fraction);
}

void TransformInterpolator::interpolate_transform_3d(const Transform3D &p_prev, const Transform3D &p_curr, Transform3D &r_result, real_t p_fraction) {
	r_result.origin = p_prev.origin + ((p_curr.origin - p_prev.origin) * p_fraction);
	interpolate_basis(p_prev.basis, p_curr.basis, r_result.basis, p_fraction);
}

void TransformInterpolator::interpolate_basis(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction) {
	const Method method = select_method(p_prev, p_curr);
	interpolate_basis_with_method(p_prev, p_curr, r_result, p_fraction, method);
}

void TransformInterpolator::interpolate_transform_3d_with_method(const Transform3D &p_prev, const Transform3D &p_curr, Transform3D &r_result, real_t p_fraction, Method p_method) {
	r_result.origin = p_prev.origin + ((p_curr.origin - p_prev.origin) * p_fraction);
	interpolate_basis_with_method(p_prev.basis, p_curr.basis, r_result.basis, p_fraction, p_method);
}

void TransformInterpolator::interpolate_basis_with_method(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction, Method p_method) {
	switch (p_method) {
		case METHOD_SLERP: {
			r_result = slerp_bases_raw(p_prev, p_curr, p_fraction);
		} break;
		case METHOD_SCALED_SLERP: {
			slerp_bases_scaled(p_prev, p_curr, r_result, p_fraction);
		} break;
		default: {
			lerp_bases_guarded(p_prev, p_curr, r_result, p_fraction);
		} break;
	}
}

Quaternion TransformInterpolator::quaternion_from_basis_raw(const Basis &p_basis) {
	const Basis &m = p_basis;
	const real_t trace = m[0][0] + m[1][1] + m[2][2];
	real_t q[4];

	if (trace > 0) {
		real_t s = Math::sqrt(trace + 1.0f);
		q[3] = s * 0.5f;
		s = 0.5f / s;
		q[0] = (m[2][1] - m[1][2]) * s;
		q[1] = (m[0][2] - m[2][0]) * s;
		q[2] = (m[1][0] - m[0][1]) * s;
	} else {
		int i;
		if (m[1][1] > m[0][0]) {
			i = m[2][2] > m[1][1] ? 2 : 1;
		} else {
			i = m[2][2] > m[0][0] ? 2 : 0;
		}
		const int j = (i + 1) % 3;
		const int k = (i + 2) % 3;

		// A negative radicand gives NaN: nothing here validates the basis.
		real_t s = Math::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
		q[i] = s * 0.5f;
		s = 0.5f / s;
		q[3] = (m[k][j] - m[j][k]) * s;
		q[j] = (m[j][i] + m[i][j]) * s;
		q[k] = (m[k][i] + m[i][k]) * s;
	}
	return Quaternion(q[0], q[1], q[2], q[3]);
}

Quaternion TransformInterpolator::slerp_quaternions_raw(const Quaternion &p_from, const Quaternion &p_to, real_t p_fraction) {
	Quaternion to = p_to;
	real_t c = p_from.dot(p_to);
	if (c < 0) {
		c = -c;
		to = -to;
	}

	real_t s0, s1;
	if ((1.0f - c) > real_t(CMP_EPSILON)) {
		const real_t omega = Math::acos(c);
		const real_t sinom = Math::sin(omega);
		s0 = Math::sin((1.0f - p_fraction) * omega) / sinom;
		s1 = Math::sin(p_fraction * omega) / sinom;
	} else {
		s0 = 1.0f - p_fraction;
		s1 = p_fraction;
	}
	return Quaternion(
			s0 * p_from.x + s1 * to.x,
			s0 * p_from.y + s1 * to.y,
			s0 * p_from.z + s1 * to.z,
			s0 * p_from.w + s1 * to.w);
}

Basis TransformInterpolator::slerp_bases_raw(const Basis &p_from, const Basis &p_to, real_t p_fraction) {
	const Quaternion from = quaternion_from_basis_raw(p_from);
	const Quaternion to = quaternion_from_basis_raw(p_to);
	Basis result;
	// set_quaternion divides by the squared length, so a non-unit result is fine.
	result.set_quaternion(slerp_quaternions_raw(from, to, p_fraction));
	return result;
}

void TransformInterpolator::lerp_bases_guarded(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction) {
	r_result = p_prev.lerp(p_curr, p_fraction);
	// Keep every row of the result from collapsing to zero.
	for (int n = 0; n < 3; n++) {
		if (r_result.rows[n].length_squared() < (GUARD_VALUE * GUARD_VALUE)) {
			r_result.rows[n][n] = GUARD_VALUE;
		}
	}
}

real_t TransformInterpolator::normalize_with_length(Vector3 &r_vec) {
	const real_t lengthsq = r_vec.length_squared();
	if (lengthsq == 0) {
		r_vec = Vector3();
		return 0;
	}
	const real_t length = Math::sqrt(lengthsq);
	r_vec /= length;
	return length;
}

Vector3 TransformInterpolator::orthonormalize_columns(Basis &r_basis) {
	Vector3 x = r_basis.get_column(0);
	Vector3 y = r_basis.get_column(1);
	Vector3 z = r_basis.get_column(2);

	Vector3 lengths;
	lengths[0] = normalize_with_length(x);
	y = (y - x * (x.dot(y)));
	lengths[1] = normalize_with_length(y);
	z = (z - x * (x.dot(z)) - y * (y.dot(z)));
	lengths[2] = normalize_with_length(z);

	r_basis.set_columns(x, y, z);
	return lengths;
}

void TransformInterpolator::slerp_bases_scaled(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction) {
	Basis prev = p_prev;
	Basis curr = p_curr;
	const Vector3 lengths_prev = orthonormalize_columns(prev);
	const Vector3 lengths_curr = orthonormalize_columns(curr);

	r_result = slerp_bases_raw(prev, curr, p_fraction);

	// Scale column i by the blended length of axis i.
	const Vector3 lengths_lerped = lengths_prev + ((lengths_curr - lengths_prev) * p_fraction);
	r_result[0] *= lengths_lerped;
	r_result[1] *= lengths_lerped;
	r_result[2] *= lengths_lerped;
}

bool TransformInterpolator::is_orthonormal_within(const Basis &p_basis, real_t p_epsilon) {
	// B * B^T, row dot row, against the identity.
	const Basis &b = p_basis;
	for (int r = 0; r < 3; r++) {
		for (int c = 0; c < 3; c++) {
			const real_t value = b.rows[r].dot(b.rows[c]);
			if (!_within(value, r == c ? 1.0f : 0.0f, p_epsilon)) {
				return false;
			}
		}
	}
	return true;
}

TransformInterpolator::Method TransformInterpolator::_classify_basis_steps(Basis &p_basis, bool p_force_normalize, Quaternion &r_quat, bool &r_lerp_exit) {
	r_lerp_exit = true;
	const Vector3 lengths_sq(p_basis.get_column(0).length_squared(), p_basis.get_column(1).length_squared(), p_basis.get_column(2).length_squared());

	Method method = METHOD_SLERP;
	const bool unit = _within(lengths_sq.x, 1.0f, UNIT_TOLERANCE) && _within(lengths_sq.y, 1.0f, UNIT_TOLERANCE) && _within(lengths_sq.z, 1.0f, UNIT_TOLERANCE);
	if (p_force_normalize || !unit) {
		if (lengths_sq.x < ZERO_TOLERANCE || lengths_sq.y < ZERO_TOLERANCE || lengths_sq.z < ZERO_TOLERANCE) {
			return METHOD_LERP;
		}
		p_basis.set_column(0, p_basis.get_column(0) / Math::sqrt(lengths_sq.x));
		p_basis.set_column(1, p_basis.get_column(1) / Math::sqrt(lengths_sq.y));
		p_basis.set_column(2, p_basis.get_column(2) / Math::sqrt(lengths_sq.z));
		method = METHOD_SCALED_SLERP;
	}

	// Reflections and strong shear end here.
	if (!_within(p_basis.determinant(), 1.0f, ROTATION_TOLERANCE)) {
		return METHOD_LERP;
	}
	if (!is_orthonormal_within(p_basis, ROTATION_TOLERANCE)) {
		return METHOD_LERP;
	}
	r_quat = quaternion_from_basis_raw(p_basis);
	if (!r_quat.is_normalized()) {
		return METHOD_LERP;
	}
	r_lerp_exit = false;
	return method;
}

TransformInterpolator::Method TransformInterpolator::classify_basis(Basis &r_basis, bool p_force_normalize, Quaternion &r_quat) {
	bool lerp_exit;
	return _classify_basis_steps(r_basis, p_force_normalize, r_quat, lerp_exit);
}

TransformInterpolator::Method TransformInterpolator::select_method(const Basis &p_a, const Basis &p_b) {
	Quaternion qa;
	Basis a = p_a;
	bool lerp_exit;
	// Only whether A is usable matters; its own method is not kept.
	_classify_basis_steps(a, false, qa, lerp_exit);
	if (lerp_exit) {
		return METHOD_LERP;
	}

	Quaternion qb;
	Basis b = p_b;
	const Method method = classify_basis(b, false, qb);
	if (method == METHOD_LERP) {
		return method;
	}

	// The same rotation: a plain blend is exact and cheaper.
	const real_t dot = qa.dot(qb);
	if ((1.0f - Math::abs(dot)) <= SAME_ROTATION_TOLERANCE) {
		return METHOD_LERP;
	}
	return method;
}

real_t TransformInterpolator::transform_checksum(const Transform3D &p_transform) {
	// A cheap detector of edits, not a hash.
	return (_sum(p_transform.origin) - _sum(p_transform.basis.rows[0])) + _sum(p_transform.basis.rows[1]) - _sum(p_transform.basis.rows[2]);
}

bool TransformInterpolator::is_rotation_any_scale(const Basis &p_basis) {
	const Vector3 c0 = p_basis.get_column(0);
	const Vector3 c1 = p_basis.get_column(1);
	const Vector3 c2 = p_basis.get_column(2);

	Vector3 x = c0.cross(c1);
	if (normalize_with_length(x) < UNIT_TOLERANCE) {
		return false;
	}
	if (x.dot(c2) < 0.9995f) {
		return false;
	}
	x = c1.cross(c2);
	if (normalize_with_length(x) < UNIT_TOLERANCE) {
		return false;
	}
	if (x.dot(c0) < 0.9995f) {
		return false;
	}
	return true;
}
