#include "core/math/basis.h"

#include "core/error/error_macros.h"

// Interpolation and the special transforms of a Basis: spherical blending,
// looking along a direction, direction-to-direction rotation, Jacobi
// diagonalisation, orthogonal scaling, rotation/scale split and the rotation
// of spherical-harmonic coefficients.

Basis Basis::slerp(const Basis &p_to, real_t p_weight) const {
	const Quaternion from(get_quaternion());
	const Quaternion to(p_to.get_quaternion());

	Basis b(from.slerp(to, p_weight));
	// The scale travels in the row lengths (the parent frame).
	b.rows[0] *= Math::lerp(rows[0].length(), p_to.rows[0].length(), p_weight);
	b.rows[1] *= Math::lerp(rows[1].length(), p_to.rows[1].length(), p_weight);
	b.rows[2] *= Math::lerp(rows[2].length(), p_to.rows[2].length(), p_weight);
	return b;
}

Basis Basis::looking_at(const Vector3 &p_target, const Vector3 &p_up, bool p_use_model_front) {
	Vector3 v_z = p_target.normalized();
	if (!p_use_model_front) {
		v_z = -v_z;
	}
	Vector3 v_x = p_up.cross(v_z);
	if (v_x.is_zero_approx()) {
		WARN_PRINT("Target and up vectors are colinear. This is not advised as it may cause unwanted rotation around local Z axis.");
		v_x = p_up.get_any_perpendicular();
	}
	v_x.normalize();
	const Vector3 v_y = v_z.cross(v_x);

	Basis basis;
	basis.set_columns(v_x, v_y, v_z);
	return basis;
}

void Basis::rotate_from_to(const Vector3 &p_start_direction, const Vector3 &p_end_direction) {
	const Vector3 axis = p_start_direction.cross(p_end_direction).normalized();
	// Parallel and opposite directions alike leave the basis as it is.
	if (axis.length_squared() != 0) {
		real_t dot = p_start_direction.dot(p_end_direction);
		dot = CLAMP(dot, -1.0f, 1.0f);
		const real_t angle_rads = Math::acos(dot);
		*this = Basis(axis, angle_rads) * (*this);
	}
}

Basis Basis::diagonalize() {
	// Jacobi's eigenvalue method on the upper triangle.
	const int ite_max = 1024;

	real_t off_matrix_norm_2 = rows[0][1] * rows[0][1] + rows[0][2] * rows[0][2] + rows[1][2] * rows[1][2];

	int ite = 0;
	Basis acc_rot;
	while (off_matrix_norm_2 > real_t(CMP_EPSILON2) && ite++ < ite_max) {
		const real_t el01_2 = rows[0][1] * rows[0][1];
		const real_t el02_2 = rows[0][2] * rows[0][2];
		const real_t el12_2 = rows[1][2] * rows[1][2];
		// Find the pivot element.
		int i, j;
		if (el01_2 > el02_2) {
			if (el12_2 > el01_2) {
				i = 1;
				j = 2;
			} else {
				i = 0;
				j = 1;
			}
		} else {
			if (el12_2 > el02_2) {
				i = 1;
				j = 2;
			} else {
				i = 0;
				j = 2;
			}
		}

		real_t c, s;
		if (Math::is_equal_approx(rows[j][j], rows[i][i])) {
			c = s = real_t(Math_SQRT12);
		} else {
			const real_t angle = 0.5f * Math::atan(2 * rows[i][j] / (rows[j][j] - rows[i][i]));
			Math::sincos(angle, s, c);
		}

		Basis rot;
		rot.rows[i][i] = rot.rows[j][j] = c;
		rot.rows[i][j] = -s;
		rot.rows[j][i] = s;

		// The off-diagonal norm only loses the pivot's square.
		off_matrix_norm_2 -= rows[i][j] * rows[i][j];

		*this = rot * *this * rot.transposed();
		acc_rot = rot * acc_rot;
	}
	return acc_rot;
}

Basis Basis::scaled_orthogonal(const Vector3 &p_scale) const {
	Basis m = *this;
	Vector3 s = Vector3(-1, -1, -1) + p_scale;
	const bool sign = std::signbit(s.x + s.y + s.z);
	const Basis b = m.orthonormalized();
	s = b.xform_inv(s);
	Vector3 dots;
	for (int i = 0; i < 3; i++) {
		for (int j = 0; j < 3; j++) {
			dots[j] += s[i] * Math::abs(m.get_column(i).normalized().dot(b.get_column(j)));
		}
	}
	if (sign != std::signbit(dots.x + dots.y + dots.z)) {
		dots = -dots;
	}
	m.scale_local(Vector3(1, 1, 1) + dots);
	return m;
}

void Basis::scale_orthogonal(const Vector3 &p_scale) {
	*this = scaled_orthogonal(p_scale);
}

Vector3 Basis::decompose_rotation_scale(Basis &r_rotation_ref) const {
	const Vector3 s = get_scale();
	// Dividing each column by its signed scale leaves the rotation (or reflection).
	const Basis inv_scale = Basis().scaled(s.inverse());
	r_rotation_ref = (*this) * inv_scale;
	return s.abs();
}

void Basis::rotate_spherical_harmonics(real_t *p_values) const {
	// Band 0 is invariant; band 1 rotates as a vector; band 2 is rebuilt from
	// five projected directions.
	const real_t s_c4_div_c3 = 0.8660254f;
	const real_t s_c_scale = 0.50000006f;
	const real_t s_c_scale_inv = 1.7320509f; // sqrt(3)

	const real_t src[9] = {
		p_values[0], p_values[1], p_values[2], p_values[3], p_values[4], p_values[5], p_values[6], p_values[7], p_values[8]
	};

	// Band 1.
	const Vector3 m10 = xform(Vector3(src[3], src[1], -src[2]));
	p_values[1] = m10.y;
	p_values[2] = -m10.z;
	p_values[3] = m10.x;

	// Band 2.
	const Vector3 dirs[5] = {
		Vector3(1, 0, 0),
		Vector3(0, 0, 1),
		Vector3(1, 1, 0),
		Vector3(0, 1, 1),
		Vector3(1, 0, 1),
	};
	const real_t third[5] = { 0.33333334f, 0.33333334f, 0.6666667f, 0.6666667f, 0.6666667f };
	const real_t weights[5] = {
		(src[7] + src[8]) + src[8] - src[5],
		s_c_scale_inv * src[6] + src[4] + src[7] + src[8],
		src[4],
		-src[5],
		-src[7],
	};

	real_t sum4 = 0, sum5 = 0, sum6 = 0, sum7 = 0, sum8 = 0;
	for (int i = 0; i < 5; i++) {
		const Vector3 r = xform(dirs[i]);
		sum4 += weights[i] * r.x * r.y;
		sum5 += weights[i] * r.y * r.z;
		sum6 += weights[i] * (r.z * r.z - third[i]);
		sum7 += weights[i] * r.x * r.z;
		sum8 += weights[i] * (r.x * r.x - r.y * r.y);
	}
	p_values[4] = sum4;
	p_values[5] = -sum5;
	p_values[6] = s_c4_div_c3 * sum6;
	p_values[7] = -sum7;
	p_values[8] = s_c_scale * sum8;
}
