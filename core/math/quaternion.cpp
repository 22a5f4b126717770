#include "core/math/quaternion.h"

#include "core/math/basis.h"

real_t Quaternion::angle_to(const Quaternion &p_to) const {
	const real_t d = dot(p_to);
	const real_t v = d * d * 2 - 1;
	if (v > 1) {
		return 0;
	}
	return Math::acos(v);
}

Vector3 Quaternion::get_euler(EulerOrder p_order) const {
	return Basis(*this).get_euler(p_order);
}

Quaternion Quaternion::from_euler(const Vector3 &p_euler) {
	// The product Y * X * Z of the three elementary rotations, from the half angles.
	real_t s1, c1, s2, c2, s3, c3;
	Math::sincos(p_euler.y * 0.5f, s1, c1);
	Math::sincos(p_euler.x * 0.5f, s2, c2);
	Math::sincos(p_euler.z * 0.5f, s3, c3);
	return Quaternion(
			s1 * c2 * s3 + c1 * s2 * c3,
			s1 * c2 * c3 - c1 * s2 * s3,
			-s1 * s2 * c3 + c1 * c2 * s3,
			s1 * s2 * s3 + c1 * c2 * c3);
}

Quaternion Quaternion::log() const {
	const Vector3 v = get_axis() * get_angle();
	return Quaternion(v.x, v.y, v.z, 0);
}

Quaternion Quaternion::exp() const {
	const Vector3 v(x, y, z);
	const real_t theta = v.length();
	const Vector3 n = v.normalized();
	if (double(theta) < 1e-5 || !n.is_normalized()) {
		return Quaternion(0, 0, 0, 1);
	}
	return Quaternion(n, theta);
}

Quaternion Quaternion::slerp(const Quaternion &p_to, real_t p_weight) const {
	Quaternion to1;
	real_t cosom = dot(p_to);
	// Take the shorter way round.
	if (cosom < 0.0f) {
		cosom = -cosom;
		to1 = -p_to;
	} else {
		to1 = p_to;
	}

	real_t scale0, scale1;
	if ((1.0f - cosom) > real_t(CMP_EPSILON)) {
		const real_t omega = Math::acos(cosom);
		const real_t sinom = Math::sin(omega);
		scale0 = real_t(::sin((1.0 - double(p_weight)) * double(omega)) / double(sinom));
		scale1 = Math::sin(p_weight * omega) / sinom;
	} else {
		// Nearly the same orientation: a straight blend, not renormalised.
		scale0 = 1.0f - p_weight;
		scale1 = p_weight;
	}
	return Quaternion(
			scale0 * x + scale1 * to1.x,
			scale0 * y + scale1 * to1.y,
			scale0 * z + scale1 * to1.z,
			scale0 * w + scale1 * to1.w);
}

Quaternion Quaternion::slerpni(const Quaternion &p_to, real_t p_weight) const {
	const Quaternion &from = *this;
	const real_t dot_v = from.dot(p_to);
	if (Math::abs(dot_v) > 0.9999f) {
		return from;
	}
	const real_t theta = Math::acos(dot_v);
	const real_t sin_t = 1.0f / Math::sin(theta);
	const real_t new_factor = Math::sin(p_weight * theta) * sin_t;
	const real_t inv_factor = Math::sin((1.0f - p_weight) * theta) * sin_t;
	return Quaternion(
			inv_factor * from.x + new_factor * p_to.x,
			inv_factor * from.y + new_factor * p_to.y,
			inv_factor * from.z + new_factor * p_to.z,
			inv_factor * from.w + new_factor * p_to.w);
}

namespace {

// Normalises the four keys through Basis and puts them on the shortest paths from p_from.
void _align_phases(Quaternion &r_from, Quaternion &r_pre, Quaternion &r_to, Quaternion &r_post) {
	r_from = Basis(r_from).get_rotation_quaternion();
	r_pre = Basis(r_pre).get_rotation_quaternion();
	r_to = Basis(r_to).get_rotation_quaternion();
	r_post = Basis(r_post).get_rotation_quaternion();

	if (std::signbit(r_from.dot(r_pre))) {
		r_pre = -r_pre;
	}
	const bool flip2 = std::signbit(r_from.dot(r_to));
	if (flip2) {
		r_to = -r_to;
	}
	if (flip2) {
		if (r_to.dot(r_post) <= 0) {
			r_post = -r_post;
		}
	} else if (std::signbit(r_to.dot(r_post))) {
		r_post = -r_post;
	}
}

// The cubic through the four keys, run on their logarithms in the space of
// from and again in the space of to; the two results are then slerped.
// p_cubic interpolates one component.
template <typename F>
Quaternion _spherical_cubic(Quaternion p_from, Quaternion p_pre, Quaternion p_to, Quaternion p_post, real_t p_weight, const F &p_cubic) {
	_align_phases(p_from, p_pre, p_to, p_post);

	auto cubic_ln = [&](const Quaternion &p_ln_from, const Quaternion &p_ln_to, const Quaternion &p_ln_pre, const Quaternion &p_ln_post) {
		Quaternion ln = Quaternion(0, 0, 0, 0);
		ln.x = p_cubic(p_ln_from.x, p_ln_to.x, p_ln_pre.x, p_ln_post.x);
		ln.y = p_cubic(p_ln_from.y, p_ln_to.y, p_ln_pre.y, p_ln_post.y);
		ln.z = p_cubic(p_ln_from.z, p_ln_to.z, p_ln_pre.z, p_ln_post.z);
		return ln;
	};
	const Quaternion zero = Quaternion(0, 0, 0, 0);

	const Quaternion q1 = p_from * cubic_ln(zero, (p_from.inverse() * p_to).log(), (p_from.inverse() * p_pre).log(), (p_from.inverse() * p_post).log()).exp();
	const Quaternion q2 = p_to * cubic_ln((p_to.inverse() * p_from).log(), zero, (p_to.inverse() * p_pre).log(), (p_to.inverse() * p_post).log()).exp();
	return q1.slerp(q2, p_weight);
}

} // namespace

Quaternion Quaternion::spherical_cubic_interpolate(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b, real_t p_weight) const {
	return _spherical_cubic(*this, p_pre_a, p_b, p_post_b, p_weight, [&](real_t p_from, real_t p_to, real_t p_pre, real_t p_post) {
		return Math::cubic_interpolate(p_from, p_to, p_pre, p_post, p_weight);
	});
}

Quaternion Quaternion::spherical_cubic_interpolate_in_time(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b, real_t p_weight,
		real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const {
	return _spherical_cubic(*this, p_pre_a, p_b, p_post_b, p_weight, [&](real_t p_from, real_t p_to, real_t p_pre, real_t p_post) {
		return Math::cubic_interpolate_in_time(p_from, p_to, p_pre, p_post, p_weight, p_b_t, p_pre_a_t, p_post_b_t);
	});
}

Vector3 Quaternion::get_axis() const {
	if (Math::abs(double(w)) > 0.99999) {
		return Vector3(x, y, z);
	}
	const real_t r = 1.0f / Math::sqrt(1.0f - w * w);
	return Vector3(x * r, y * r, z * r);
}

real_t Quaternion::get_angle() const {
	if (w < -1.0f) {
		return real_t(Math_TAU);
	}
	if (w > 1.0f) {
		return 0.0f;
	}
	return 2 * Math::acos(w);
}

Quaternion::Quaternion(const Vector3 &p_axis, real_t p_angle) {
	const real_t d = p_axis.length();
	if (d == 0) {
		x = 0;
		y = 0;
		z = 0;
		w = 0;
	} else {
		real_t sin_angle, cos_angle;
		Math::sincos(p_angle * 0.5f, sin_angle, cos_angle);
		const real_t s = sin_angle / d;
		x = p_axis.x * s;
		y = p_axis.y * s;
		z = p_axis.z * s;
		w = cos_angle;
	}
}

Quaternion::Quaternion(const Vector3 &p_v0, const Vector3 &p_v1) {
	const Vector3 n0 = p_v0.normalized();
	const Vector3 n1 = p_v1.normalized();
	const real_t d = n0.dot(n1);
	if (Math::abs(d) > 0.9999997615814209f) {
		if (d >= 0) {
			x = y = z = 0;
			w = 1;
		} else {
			// Opposite directions: a half turn about any perpendicular axis.
			const Vector3 axis = n0.get_any_perpendicular();
			x = axis.x;
			y = axis.y;
			z = axis.z;
			w = 0;
			normalize();
		}
	} else {
		const Vector3 c = n0.cross(n1);
		const real_t s = Math::sqrt((1.0f + d) * 2.0f);
		const real_t rs = 1.0f / s;
		x = c.x * rs;
		y = c.y * rs;
		z = c.z * rs;
		w = s * 0.5f;
		normalize();
	}
}
