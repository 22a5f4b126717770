#include "core/math/basis.h"

#include "core/error/error_macros.h"

// Conversions between a Basis and axis-angle pairs, quaternions and Euler
// angles, and the products that rotate a Basis.

namespace {

// Beyond this the middle Euler angle is locked at +-pi/2 (1 - 2^-22 as a float).
constexpr real_t GIMBAL_THRESHOLD = 0.99999976f;
constexpr real_t HALF_PI = real_t(Math_PI / 2.0);

// The rotation part: orthonormalised, negated when mirrored.
Basis _rotation_part(const Basis &p_basis) {
	Basis m = p_basis.orthonormalized();
	if (m.determinant() < 0) {
		m = m * -1.0f;
	}
	return m;
}

} // namespace

void Basis::rotate(const Vector3 &p_axis, real_t p_angle) {
	*this = rotated(p_axis, p_angle);
}

Basis Basis::rotated(const Vector3 &p_axis, real_t p_angle) const {
	return Basis(p_axis, p_angle) * (*this);
}

void Basis::rotate_local(const Vector3 &p_axis, real_t p_angle) {
	*this = rotated_local(p_axis, p_angle);
}

Basis Basis::rotated_local(const Vector3 &p_axis, real_t p_angle) const {
	return (*this) * Basis(p_axis, p_angle);
}

void Basis::rotate(const Vector3 &p_euler, EulerOrder p_order) {
	*this = rotated(p_euler, p_order);
}

Basis Basis::rotated(const Vector3 &p_euler, EulerOrder p_order) const {
	return from_euler(p_euler, p_order) * (*this);
}

void Basis::rotate(const Quaternion &p_quaternion) {
	*this = rotated(p_quaternion);
}

Basis Basis::rotated(const Quaternion &p_quaternion) const {
	return Basis(p_quaternion) * (*this);
}

Vector3 Basis::get_rotation_euler(EulerOrder p_order) const {
	return _rotation_part(*this).get_euler(p_order);
}

Quaternion Basis::get_rotation_quaternion() const {
	return _rotation_part(*this).get_quaternion();
}

void Basis::get_rotation_axis_angle(Vector3 &p_axis, real_t &p_angle) const {
	_rotation_part(*this).get_axis_angle(p_axis, p_angle);
}

void Basis::get_rotation_axis_angle_local(Vector3 &p_axis, real_t &p_angle) const {
	_rotation_part(transposed()).get_axis_angle(p_axis, p_angle);
	p_angle = -p_angle;
}

// Euler angles of a pure rotation for one of the six orders. Every order
// follows one scheme: the matrix element that equals +-sin of the middle
// rotation is read first. Away from +-1 (the gimbal threshold) the middle
// angle is its asin and the outer two come from atan2 of the elements
// beside it. At +-1 (gimbal lock) the first and last axes line up and only
// their combined angle is known: it is put on one of them and the other is
// 0, with the middle angle exactly +-pi/2. The signs in each case are the
// product of the order's three axis matrices written out.
Vector3 Basis::get_euler(EulerOrder p_order) const {
	Vector3 euler;
	switch (p_order) {
		case EULER_ORDER_XYZ: {
			// rows[0][2] is sin(y).
			const real_t sy = rows[0][2];
			if (sy < GIMBAL_THRESHOLD) {
				if (sy > -GIMBAL_THRESHOLD) {
					// A pure Y rotation reads back exactly (asin would lose
					// precision near +-pi/2 and fold angles beyond it).
					if (rows[1][0] == 0 && rows[0][1] == 0 && rows[1][2] == 0 && rows[2][1] == 0 && rows[1][1] == 1) {
						euler.x = 0;
						euler.y = Math::atan2(rows[0][2], rows[0][0]);
						euler.z = 0;
					} else {
						euler.x = Math::atan2(-rows[1][2], rows[2][2]);
						euler.y = Math::asin(sy);
						euler.z = Math::atan2(-rows[0][1], rows[0][0]);
					}
				} else {
					euler.x = Math::atan2(rows[2][1], rows[1][1]);
					euler.y = -HALF_PI;
					euler.z = 0.0f;
				}
			} else {
				euler.x = Math::atan2(rows[2][1], rows[1][1]);
				euler.y = HALF_PI;
				euler.z = 0.0f;
			}
		} break;
		case EULER_ORDER_XZY: {
			// rows[0][1] is -sin(z).
			const real_t sz = rows[0][1];
			if (sz < GIMBAL_THRESHOLD) {
				if (sz > -GIMBAL_THRESHOLD) {
					euler.x = Math::atan2(rows[2][1], rows[1][1]);
					euler.y = Math::atan2(rows[0][2], rows[0][0]);
					euler.z = Math::asin(-sz);
				} else {
					euler.x = -Math::atan2(rows[1][2], rows[2][2]);
					euler.y = 0.0f;
					euler.z = HALF_PI;
				}
			} else {
				euler.x = -Math::atan2(rows[1][2], rows[2][2]);
				euler.y = 0.0f;
				euler.z = -HALF_PI;
			}
		} break;
		case EULER_ORDER_YXZ: {
			// rows[1][2] is -sin(x).
			const real_t m12 = rows[1][2];
			if (m12 < GIMBAL_THRESHOLD) {
				if (m12 > -GIMBAL_THRESHOLD) {
					// A pure X rotation reads back exactly, as for XYZ above.
					if (rows[1][0] == 0 && rows[0][1] == 0 && rows[0][2] == 0 && rows[2][0] == 0 && rows[0][0] == 1) {
						euler.x = Math::atan2(-m12, rows[1][1]);
						euler.y = 0;
						euler.z = 0;
					} else {
						euler.x = Math::asin(-m12);
						euler.y = Math::atan2(rows[0][2], rows[2][2]);
						euler.z = Math::atan2(rows[1][0], rows[1][1]);
					}
				} else {
					euler.x = HALF_PI;
					euler.y = Math::atan2(rows[0][1], rows[0][0]);
					euler.z = 0;
				}
			} else {
				euler.x = -HALF_PI;
				euler.y = -Math::atan2(rows[0][1], rows[0][0]);
				euler.z = 0;
			}
		} break;
		case EULER_ORDER_YZX: {
			// rows[1][0] is sin(z).
			const real_t sz = rows[1][0];
			if (sz < GIMBAL_THRESHOLD) {
				if (sz > -GIMBAL_THRESHOLD) {
					euler.x = Math::atan2(-rows[1][2], rows[1][1]);
					euler.y = Math::atan2(-rows[2][0], rows[0][0]);
					euler.z = Math::asin(sz);
				} else {
					euler.x = Math::atan2(rows[2][1], rows[2][2]);
					euler.y = 0.0f;
					euler.z = -HALF_PI;
				}
			} else {
				euler.x = Math::atan2(rows[2][1], rows[2][2]);
				euler.y = 0.0f;
				euler.z = HALF_PI;
			}
		} break;
		case EULER_ORDER_ZXY: {
			// rows[2][1] is sin(x).
			const real_t sx = rows[2][1];
			if (sx < GIMBAL_THRESHOLD) {
				if (sx > -GIMBAL_THRESHOLD) {
					euler.x = Math::asin(sx);
					euler.y = Math::atan2(-rows[2][0], rows[2][2]);
					euler.z = Math::atan2(-rows[0][1], rows[1][1]);
				} else {
					euler.x = -HALF_PI;
					euler.y = Math::atan2(rows[0][2], rows[0][0]);
					euler.z = 0;
				}
			} else {
				euler.x = HALF_PI;
				euler.y = Math::atan2(rows[0][2], rows[0][0]);
				euler.z = 0;
			}
		} break;
		case EULER_ORDER_ZYX: {
			// rows[2][0] is -sin(y).
			const real_t sy = rows[2][0];
			if (sy < GIMBAL_THRESHOLD) {
				if (sy > -GIMBAL_THRESHOLD) {
					euler.x = Math::atan2(rows[2][1], rows[2][2]);
					euler.y = Math::asin(-sy);
					euler.z = Math::atan2(rows[1][0], rows[0][0]);
				} else {
					euler.x = 0;
					euler.y = HALF_PI;
					euler.z = -Math::atan2(rows[0][1], rows[1][1]);
				}
			} else {
				euler.x = 0;
				euler.y = -HALF_PI;
				euler.z = -Math::atan2(rows[0][1], rows[1][1]);
			}
		} break;
		default: {
			ERR_FAIL_V_MSG(Vector3(), "Invalid parameter for get_euler(order)");
		}
	}
	return euler;
}

void Basis::set_euler(const Vector3 &p_euler, EulerOrder p_order) {
	real_t c, s;

	Math::sincos(p_euler.x, s, c);
	const Basis xmat(1, 0, 0, 0, c, -s, 0, s, c);

	Math::sincos(p_euler.y, s, c);
	const Basis ymat(c, 0, s, 0, 1, 0, -s, 0, c);

	Math::sincos(p_euler.z, s, c);
	const Basis zmat(c, -s, 0, s, c, 0, 0, 0, 1);

	switch (p_order) {
		case EULER_ORDER_XYZ: {
			*this = xmat * (ymat * zmat);
		} break;
		case EULER_ORDER_XZY: {
			*this = xmat * zmat * ymat;
		} break;
		case EULER_ORDER_YXZ: {
			*this = ymat * xmat * zmat;
		} break;
		case EULER_ORDER_YZX: {
			*this = ymat * zmat * xmat;
		} break;
		case EULER_ORDER_ZXY: {
			*this = zmat * xmat * ymat;
		} break;
		case EULER_ORDER_ZYX: {
			*this = zmat * ymat * xmat;
		} break;
		default: {
			ERR_FAIL_MSG("Invalid Euler order parameter.");
		}
	}
}

Quaternion Basis::get_quaternion() const {
	// Shoemake's method on the matrix as it is.
	const real_t trace = (rows[0][0] + rows[1][1]) + rows[2][2];
	real_t temp[4];

	if (trace > 0.0f) {
		real_t s = Math::sqrt(trace + 1.0f);
		temp[3] = s * 0.5f;
		s = 0.5f / s;
		temp[0] = ((rows[2][1] - rows[1][2]) * s);
		temp[1] = ((rows[0][2] - rows[2][0]) * s);
		temp[2] = ((rows[1][0] - rows[0][1]) * s);
	} else {
		const int i = rows[0][0] < rows[1][1]
				? (rows[1][1] < rows[2][2] ? 2 : 1)
				: (rows[0][0] < rows[2][2] ? 2 : 0);
		const int j = (i + 1) % 3;
		const int k = (i + 2) % 3;

		real_t s = Math::sqrt(rows[i][i] - rows[j][j] - rows[k][k] + 1.0f);
		temp[i] = s * 0.5f;
		s = 0.5f / s;
		temp[3] = (rows[k][j] - rows[j][k]) * s;
		temp[j] = (rows[j][i] + rows[i][j]) * s;
		temp[k] = (rows[k][i] + rows[i][k]) * s;
	}
	return Quaternion(temp[0], temp[1], temp[2], temp[3]);
}

void Basis::set_quaternion(const Quaternion &p_quaternion) {
	const real_t d = p_quaternion.length_squared();
	const real_t s = 2.0f / d;
	const real_t xs = p_quaternion.x * s, ys = p_quaternion.y * s, zs = p_quaternion.z * s;
	const real_t wx = p_quaternion.w * xs, wy = p_quaternion.w * ys, wz = p_quaternion.w * zs;
	const real_t xx = p_quaternion.x * xs, xy = p_quaternion.x * ys, xz = p_quaternion.x * zs;
	const real_t yy = p_quaternion.y * ys, yz = p_quaternion.y * zs, zz = p_quaternion.z * zs;
	set(1.0f - (yy + zz), xy - wz, xz + wy,
			xy + wz, 1.0f - (xx + zz), yz - wx,
			xz - wy, yz + wx, 1.0f - (xx + yy));
}

void Basis::get_axis_angle(Vector3 &r_axis, real_t &r_angle) const {
	const real_t epsilon = 0.00001f;
	const double epsilon2 = 0.00001;

	if ((Math::abs(rows[1][0] - rows[0][1]) < epsilon) && (Math::abs(rows[2][0] - rows[0][2]) < epsilon) && (Math::abs(rows[2][1] - rows[1][2]) < epsilon)) {
		// Symmetric: the angle is 0 or pi.
		if (Math::abs(rows[0][1]) < epsilon && Math::abs(rows[0][2]) < epsilon && Math::abs(rows[1][0]) < epsilon &&
				Math::abs(rows[1][2]) < epsilon && Math::abs(rows[2][0]) < epsilon && Math::abs(rows[2][1]) < epsilon &&
				Math::abs(double(rows[0][0] + rows[1][1] + rows[2][2]) - 3.0) < 3.0 * epsilon2) {
			r_axis = Vector3(0, 1, 0);
			r_angle = 0;
			return;
		}
		r_angle = real_t(Math_PI);
		const real_t xx = (rows[0][0] + 1) * 0.5f;
		const real_t yy = (rows[1][1] + 1) * 0.5f;
		const real_t zz = (rows[2][2] + 1) * 0.5f;
		const real_t xy = (rows[0][1] + rows[1][0]) * 0.25f;
		const real_t xz = (rows[0][2] + rows[2][0]) * 0.25f;
		const real_t yz = (rows[1][2] + rows[2][1]) * 0.25f;
		const real_t sqrt12 = real_t(Math_SQRT12);

		if ((xx > yy) && (xx > zz)) {
			if (double(xx) < epsilon2) {
				r_axis = Vector3(0, sqrt12, sqrt12);
			} else {
				const real_t x = Math::sqrt(xx);
				r_axis = Vector3(x, xy / x, xz / x);
			}
		} else if (yy > zz) {
			if (double(yy) < epsilon2) {
				r_axis = Vector3(sqrt12, 0, sqrt12);
			} else {
				const real_t y = Math::sqrt(yy);
				r_axis = Vector3(xy / y, y, yz / y);
			}
		} else {
			if (double(zz) < epsilon2) {
				r_axis = Vector3(sqrt12, sqrt12, 0);
			} else {
				const real_t z = Math::sqrt(zz);
				r_axis = Vector3(xz / z, yz / z, z);
			}
		}
		return;
	}

	// General case.
	const Vector3 d(rows[2][1] - rows[1][2], rows[0][2] - rows[2][0], rows[1][0] - rows[0][1]);
	double s = double(d.length());
	if (Math::abs(s) < epsilon2) {
		s = 1;
	}
	r_axis = Vector3(real_t(double(d.x) / s), real_t(double(d.y) / s), real_t(double(d.z) / s));
	const real_t cos_angle = ((rows[0][0] + rows[1][1] + rows[2][2]) - 1) * 0.5f;
	if (cos_angle < -1.0f) {
		r_angle = real_t(Math_PI);
	} else if (cos_angle > 1.0f) {
		r_angle = 0;
	} else {
		r_angle = Math::acos(cos_angle);
	}
}

void Basis::set_axis_angle(const Vector3 &p_axis, real_t p_angle) {
	// Rodrigues' rotation formula; the axis is expected to have unit length.
	const Vector3 axis_sq(p_axis.x * p_axis.x, p_axis.y * p_axis.y, p_axis.z * p_axis.z);
	real_t sine, cosine;
	Math::sincos(p_angle, sine, cosine);
	rows[0][0] = axis_sq.x + cosine * (1.0f - axis_sq.x);
	rows[1][1] = axis_sq.y + cosine * (1.0f - axis_sq.y);
	rows[2][2] = axis_sq.z + cosine * (1.0f - axis_sq.z);

	const real_t t = 1 - cosine;

	real_t xyzt = p_axis.x * p_axis.y * t;
	real_t zyxs = p_axis.z * sine;
	rows[0][1] = xyzt - zyxs;
	rows[1][0] = xyzt + zyxs;

	xyzt = p_axis.x * p_axis.z * t;
	zyxs = p_axis.y * sine;
	rows[0][2] = xyzt + zyxs;
	rows[2][0] = xyzt - zyxs;

	xyzt = p_axis.y * p_axis.z * t;
	zyxs = p_axis.x * sine;
	rows[1][2] = xyzt - zyxs;
	rows[2][1] = xyzt + zyxs;
}

void Basis::set_axis_angle_scale(const Vector3 &p_axis, real_t p_angle, const Vector3 &p_scale) {
	set_diagonal(p_scale);
	rotate(p_axis, p_angle);
}

void Basis::set_euler_scale(const Vector3 &p_euler, const Vector3 &p_scale, EulerOrder p_order) {
	set_diagonal(p_scale);
	rotate(p_euler, p_order);
}

void Basis::set_quaternion_scale(const Quaternion &p_quaternion, const Vector3 &p_scale) {
	set_diagonal(p_scale);
	rotate(p_quaternion);
}
