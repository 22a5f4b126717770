#include "core/math/basis.h"

// The matrix core: transposition, inversion, scaling, orthonormalisation,
// shape tests and comparison.

void Basis::transpose() {
	SWAP(rows[0][1], rows[1][0]);
	SWAP(rows[0][2], rows[2][0]);
	SWAP(rows[1][2], rows[2][1]);
}

Basis Basis::transposed() const {
	Basis tr = *this;
	tr.transpose();
	return tr;
}

void Basis::set_diagonal(const Vector3 &p_diag) {
	set(p_diag.x, 0, 0, 0, p_diag.y, 0, 0, 0, p_diag.z);
}

void Basis::scale(const Vector3 &p_scale) {
	rows[0] *= p_scale.x;
	rows[1] *= p_scale.y;
	rows[2] *= p_scale.z;
}

Basis Basis::scaled(const Vector3 &p_scale) const {
	Basis m = *this;
	m.scale(p_scale);
	return m;
}

void Basis::scale_local(const Vector3 &p_scale) {
	*this = scaled_local(p_scale);
}

Basis Basis::scaled_local(const Vector3 &p_scale) const {
	Basis m = *this;
	for (int i = 0; i < 3; i++) {
		m.rows[i] *= p_scale;
	}
	return m;
}

Vector3 Basis::get_scale_abs() const {
	return Vector3(get_column(0).length(), get_column(1).length(), get_column(2).length());
}

Vector3 Basis::get_scale_local() const {
	const real_t det_sign = Math::sign(determinant());
	return det_sign * Vector3(rows[0].length(), rows[1].length(), rows[2].length());
}

Vector3 Basis::get_scale() const {
	// A mirrored basis reports all three components negative, a singular one (0, 0, 0).
	const real_t det_sign = Math::sign(determinant());
	return det_sign * get_scale_abs();
}

real_t Basis::get_mean_scale() const {
	return ((rows[0].length() + rows[1].length()) + rows[2].length()) / 3.0f;
}

void Basis::orthogonalize() {
	const Vector3 scl = get_scale();
	orthonormalize();
	scale_local(scl);
}

Basis Basis::orthogonalized() const {
	Basis ortho = *this;
	ortho.orthogonalize();
	return ortho;
}

bool Basis::is_orthogonal() const {
	const Vector3 x = get_column(0);
	const Vector3 y = get_column(1);
	const Vector3 z = get_column(2);
	return Math::is_zero_approx(x.dot(y)) && Math::is_zero_approx(x.dot(z)) && Math::is_zero_approx(y.dot(z));
}

bool Basis::is_orthonormal() const {
	const Vector3 x = get_column(0);
	const Vector3 y = get_column(1);
	const Vector3 z = get_column(2);
	return Math::is_equal_approx(x.length_squared(), 1.0f) && Math::is_equal_approx(y.length_squared(), 1.0f) && Math::is_equal_approx(z.length_squared(), 1.0f) &&
			Math::is_zero_approx(x.dot(y)) && Math::is_zero_approx(x.dot(z)) && Math::is_zero_approx(y.dot(z));
}

bool Basis::is_conformal() const {
	const Vector3 x = get_column(0);
	const Vector3 y = get_column(1);
	const Vector3 z = get_column(2);
	const real_t x_len_sq = x.length_squared();
	return Math::is_equal_approx(x_len_sq, y.length_squared()) && Math::is_equal_approx(x_len_sq, z.length_squared()) &&
			Math::is_zero_approx(x.dot(y)) && Math::is_zero_approx(x.dot(z)) && Math::is_zero_approx(y.dot(z));
}

bool Basis::is_diagonal() const {
	return Math::is_zero_approx(rows[0][1]) && Math::is_zero_approx(rows[0][2]) &&
			Math::is_zero_approx(rows[1][0]) && Math::is_zero_approx(rows[1][2]) &&
			Math::is_zero_approx(rows[2][0]) && Math::is_zero_approx(rows[2][1]);
}

bool Basis::is_rotation() const {
	return is_conformal() && Math::is_equal_approx(determinant(), 1.0f, real_t(UNIT_EPSILON));
}

bool Basis::is_symmetric() const {
	return Math::is_equal_approx(rows[0][1], rows[1][0]) && Math::is_equal_approx(rows[0][2], rows[2][0]) && Math::is_equal_approx(rows[1][2], rows[2][1]);
}

bool Basis::is_equal_approx(const Basis &p_basis) const {
	return rows[0].is_equal_approx(p_basis.rows[0]) && rows[1].is_equal_approx(p_basis.rows[1]) && rows[2].is_equal_approx(p_basis.rows[2]);
}

bool Basis::is_same(const Basis &p_basis) const {
	return rows[0].is_same(p_basis.rows[0]) && rows[1].is_same(p_basis.rows[1]) && rows[2].is_same(p_basis.rows[2]);
}

bool Basis::is_finite() const {
	return rows[0].is_finite() && rows[1].is_finite() && rows[2].is_finite();
}

Basis Basis::lerp(const Basis &p_to, real_t p_weight) const {
	Basis b;
	b.rows[0] = rows[0].lerp(p_to.rows[0], p_weight);
	b.rows[1] = rows[1].lerp(p_to.rows[1], p_weight);
	b.rows[2] = rows[2].lerp(p_to.rows[2], p_weight);
	return b;
}
