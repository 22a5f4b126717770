#pragma once

// 3x3 matrix of single-precision floats, stored as three rows. Its columns
// are where the X, Y and Z axes go: the rotation, scale and shear part of
// every Transform3D.

#include "core/math/quaternion.h"
#include "core/math/vector3.h"

class String;

struct [[nodiscard]] Basis {
	Vector3 rows[3] = {
		Vector3(1, 0, 0),
		Vector3(0, 1, 0),
		Vector3(0, 0, 1),
	};

	_FORCE_INLINE_ const Vector3 &operator[](int p_row) const { return rows[p_row]; }
	_FORCE_INLINE_ Vector3 &operator[](int p_row) { return rows[p_row]; }

	void invert();
	void transpose();
	Basis inverse() const;
	Basis transposed() const;

	_FORCE_INLINE_ real_t determinant() const {
		return rows[0][0] * (rows[1][1] * rows[2][2] - rows[2][1] * rows[1][2]) -
				rows[1][0] * (rows[0][1] * rows[2][2] - rows[2][1] * rows[0][2]) +
				rows[2][0] * (rows[0][1] * rows[1][2] - rows[1][1] * rows[0][2]);
	}

	_FORCE_INLINE_ Vector3 get_column(int p_index) const { return Vector3(rows[0][p_index], rows[1][p_index], rows[2][p_index]); }
	_FORCE_INLINE_ void set_column(int p_index, const Vector3 &p_value) {
		rows[0][p_index] = p_value.x;
		rows[1][p_index] = p_value.y;
		rows[2][p_index] = p_value.z;
	}
	_FORCE_INLINE_ void set_columns(const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z) {
		set_column(0, p_x);
		set_column(1, p_y);
		set_column(2, p_z);
	}
	_FORCE_INLINE_ Vector3 get_main_diagonal() const { return Vector3(rows[0][0], rows[1][1], rows[2][2]); }
	_FORCE_INLINE_ void set_zero() { rows[0] = rows[1] = rows[2] = Vector3(); }

	// Rotation conversions.
	void rotate(const Vector3 &p_axis, real_t p_angle);
	Basis rotated(const Vector3 &p_axis, real_t p_angle) const;
	void rotate_local(const Vector3 &p_axis, real_t p_angle);
	Basis rotated_local(const Vector3 &p_axis, real_t p_angle) const;
	void rotate(const Vector3 &p_euler, EulerOrder p_order = EULER_ORDER_YXZ);
	Basis rotated(const Vector3 &p_euler, EulerOrder p_order = EULER_ORDER_YXZ) const;
	void rotate(const Quaternion &p_quaternion);
	Basis rotated(const Quaternion &p_quaternion) const;

	Vector3 get_euler(EulerOrder p_order = EULER_ORDER_YXZ) const;
	void set_euler(const Vector3 &p_euler, EulerOrder p_order = EULER_ORDER_YXZ);
	static Basis from_euler(const Vector3 &p_euler, EulerOrder p_order = EULER_ORDER_YXZ) {
		Basis b;
		b.set_euler(p_euler, p_order);
		return b;
	}
	Vector3 get_rotation_euler(EulerOrder p_order = EULER_ORDER_YXZ) const;

	Quaternion get_quaternion() const;
	Quaternion get_rotation_quaternion() const;
	void set_quaternion(const Quaternion &p_quaternion);

	void get_axis_angle(Vector3 &r_axis, real_t &r_angle) const;
	void set_axis_angle(const Vector3 &p_axis, real_t p_angle);
	void get_rotation_axis_angle(Vector3 &p_axis, real_t &p_angle) const;
	void get_rotation_axis_angle_local(Vector3 &p_axis, real_t &p_angle) const;

	void set_axis_angle_scale(const Vector3 &p_axis, real_t p_angle, const Vector3 &p_scale);
	void set_euler_scale(const Vector3 &p_euler, const Vector3 &p_scale, EulerOrder p_order = EULER_ORDER_YXZ);
	void set_quaternion_scale(const Quaternion &p_quaternion, const Vector3 &p_scale);

	// Scaling.
	void scale(const Vector3 &p_scale);
	Basis scaled(const Vector3 &p_scale) const;
	void scale_local(const Vector3 &p_scale);
	Basis scaled_local(const Vector3 &p_scale) const;
	void scale_orthogonal(const Vector3 &p_scale);
	Basis scaled_orthogonal(const Vector3 &p_scale) const;
	Vector3 get_scale() const;
	Vector3 get_scale_abs() const;
	Vector3 get_scale_local() const;
	real_t get_mean_scale() const;
	Vector3 decompose_rotation_scale(Basis &r_rotation_ref) const;

	void set_diagonal(const Vector3 &p_diag);
	static Basis from_scale(const Vector3 &p_scale) {
		return Basis(p_scale.x, 0, 0, 0, p_scale.y, 0, 0, 0, p_scale.z);
	}

	// Products with vectors: the rows dotted with the vector, or the columns for the transposed form.
	_FORCE_INLINE_ Vector3 xform(const Vector3 &p_vector) const {
		return Vector3(rows[0].dot(p_vector), rows[1].dot(p_vector), rows[2].dot(p_vector));
	}
	_FORCE_INLINE_ Vector3 xform_inv(const Vector3 &p_vector) const {
		return Vector3(
				(rows[0][0] * p_vector.x) + (rows[1][0] * p_vector.y) + (rows[2][0] * p_vector.z),
				(rows[0][1] * p_vector.x) + (rows[1][1] * p_vector.y) + (rows[2][1] * p_vector.z),
				(rows[0][2] * p_vector.x) + (rows[1][2] * p_vector.y) + (rows[2][2] * p_vector.z));
	}
	_FORCE_INLINE_ real_t tdotx(const Vector3 &p_v) const { return rows[0][0] * p_v[0] + rows[1][0] * p_v[1] + rows[2][0] * p_v[2]; }
	_FORCE_INLINE_ real_t tdoty(const Vector3 &p_v) const { return rows[0][1] * p_v[0] + rows[1][1] * p_v[1] + rows[2][1] * p_v[2]; }
	_FORCE_INLINE_ real_t tdotz(const Vector3 &p_v) const { return rows[0][2] * p_v[0] + rows[1][2] * p_v[1] + rows[2][2] * p_v[2]; }

	// Comparison and shape tests.
	bool is_equal_approx(const Basis &p_basis) const;
	bool is_same(const Basis &p_basis) const;
	bool is_finite() const;
	bool is_orthogonal() const;
	bool is_orthonormal() const;
	bool is_conformal() const;
	bool is_diagonal() const;
	bool is_rotation() const;

	void orthonormalize();
	Basis orthonormalized() const;
	void orthogonalize();
	Basis orthogonalized() const;
	bool is_symmetric() const;
	Basis diagonalize();

	// Interpolation and special transforms.
	Basis lerp(const Basis &p_to, real_t p_weight) const;
	Basis slerp(const Basis &p_to, real_t p_weight) const;
	void rotate_spherical_harmonics(real_t *p_values) const;
	static Basis looking_at(const Vector3 &p_target, const Vector3 &p_up = Vector3(0, 1, 0), bool p_use_model_front = false);
	void rotate_from_to(const Vector3 &p_start_direction, const Vector3 &p_end_direction);

	// Matrix products.
	_FORCE_INLINE_ void operator*=(const Basis &p_matrix) {
		set(
				p_matrix.tdotx(rows[0]), p_matrix.tdoty(rows[0]), p_matrix.tdotz(rows[0]),
				p_matrix.tdotx(rows[1]), p_matrix.tdoty(rows[1]), p_matrix.tdotz(rows[1]),
				p_matrix.tdotx(rows[2]), p_matrix.tdoty(rows[2]), p_matrix.tdotz(rows[2]));
	}
	_FORCE_INLINE_ Basis operator*(const Basis &p_matrix) const {
		return Basis(
				p_matrix.tdotx(rows[0]), p_matrix.tdoty(rows[0]), p_matrix.tdotz(rows[0]),
				p_matrix.tdotx(rows[1]), p_matrix.tdoty(rows[1]), p_matrix.tdotz(rows[1]),
				p_matrix.tdotx(rows[2]), p_matrix.tdoty(rows[2]), p_matrix.tdotz(rows[2]));
	}
	_FORCE_INLINE_ void operator+=(const Basis &p_matrix) {
		rows[0] += p_matrix.rows[0];
		rows[1] += p_matrix.rows[1];
		rows[2] += p_matrix.rows[2];
	}
	_FORCE_INLINE_ Basis operator+(const Basis &p_matrix) const {
		Basis ret(*this);
		ret += p_matrix;
		return ret;
	}
	_FORCE_INLINE_ void operator-=(const Basis &p_matrix) {
		rows[0] -= p_matrix.rows[0];
		rows[1] -= p_matrix.rows[1];
		rows[2] -= p_matrix.rows[2];
	}
	_FORCE_INLINE_ Basis operator-(const Basis &p_matrix) const {
		Basis ret(*this);
		ret -= p_matrix;
		return ret;
	}
	_FORCE_INLINE_ void operator*=(real_t p_val) {
		rows[0] *= p_val;
		rows[1] *= p_val;
		rows[2] *= p_val;
	}
	_FORCE_INLINE_ Basis operator*(real_t p_val) const {
		Basis ret(*this);
		ret *= p_val;
		return ret;
	}
	_FORCE_INLINE_ void operator/=(real_t p_val) {
		rows[0] /= p_val;
		rows[1] /= p_val;
		rows[2] /= p_val;
	}
	_FORCE_INLINE_ Basis operator/(real_t p_val) const {
		Basis ret(*this);
		ret /= p_val;
		return ret;
	}
	bool operator==(const Basis &p_matrix) const {
		return rows[0] == p_matrix.rows[0] && rows[1] == p_matrix.rows[1] && rows[2] == p_matrix.rows[2];
	}
	bool operator!=(const Basis &p_matrix) const { return !(*this == p_matrix); }

	_FORCE_INLINE_ void set(real_t p_xx, real_t p_xy, real_t p_xz, real_t p_yx, real_t p_yy, real_t p_yz, real_t p_zx, real_t p_zy, real_t p_zz) {
		rows[0] = Vector3(p_xx, p_xy, p_xz);
		rows[1] = Vector3(p_yx, p_yy, p_yz);
		rows[2] = Vector3(p_zx, p_zy, p_zz);
	}

	operator String() const;
	operator Quaternion() const { return get_quaternion(); }

	Basis(real_t p_xx, real_t p_xy, real_t p_xz, real_t p_yx, real_t p_yy, real_t p_yz, real_t p_zx, real_t p_zy, real_t p_zz) {
		set(p_xx, p_xy, p_xz, p_yx, p_yy, p_yz, p_zx, p_zy, p_zz);
	}
	// Rows as given.
	Basis(const Vector3 &p_row0, const Vector3 &p_row1, const Vector3 &p_row2) {
		rows[0] = p_row0;
		rows[1] = p_row1;
		rows[2] = p_row2;
	}
	explicit Basis(const Quaternion &p_quaternion) { set_quaternion(p_quaternion); }
	Basis(const Quaternion &p_quaternion, const Vector3 &p_scale) { set_quaternion_scale(p_quaternion, p_scale); }
	Basis(const Vector3 &p_axis, real_t p_angle) { set_axis_angle(p_axis, p_angle); }
	Basis(const Vector3 &p_axis, real_t p_angle, const Vector3 &p_scale) { set_axis_angle_scale(p_axis, p_angle, p_scale); }
	Basis() {}

	static Basis from_columns(const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z) {
		Basis b;
		b.set_columns(p_x, p_y, p_z);
		return b;
	}
};

_FORCE_INLINE_ Basis operator*(real_t p_val, const Basis &p_basis) { return p_basis * p_val; }

// Inversion and orthonormalisation run per node per frame: kept inline.

#define cofac(row1, col1, row2, col2) \
	(rows[row1][col1] * rows[row2][col2] - rows[row1][col2] * rows[row2][col1])

inline void Basis::invert() {
	const real_t co[3] = {
		cofac(1, 1, 2, 2), cofac(1, 2, 2, 0), cofac(1, 0, 2, 1)
	};
	const real_t det = rows[0][0] * co[0] + rows[0][1] * co[1] + rows[0][2] * co[2];
	// A singular matrix is not tested: it fills the result with infinities or NaN.
	const real_t s = 1.0f / det;
	set(co[0] * s, cofac(0, 2, 2, 1) * s, cofac(0, 1, 1, 2) * s,
			co[1] * s, cofac(0, 0, 2, 2) * s, cofac(0, 2, 1, 0) * s,
			co[2] * s, cofac(0, 1, 2, 0) * s, cofac(0, 0, 1, 1) * s);
}

#undef cofac

inline Basis Basis::inverse() const {
	Basis inv = *this;
	inv.invert();
	return inv;
}

inline void Basis::orthonormalize() {
	// Classical Gram-Schmidt on the columns; both projections of z use the input column.
	Vector3 x = get_column(0);
	Vector3 y = get_column(1);
	Vector3 z = get_column(2);

	x.normalize();
	y = (y - x * (x.dot(y)));
	y.normalize();
	z = (z - x * (x.dot(z)) - y * (y.dot(z)));
	z.normalize();

	set_columns(x, y, z);
}

inline Basis Basis::orthonormalized() const {
	Basis ortho = *this;
	ortho.orthonormalize();
	return ortho;
}
