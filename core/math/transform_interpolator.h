#pragma once

// The transform a fraction of the way between a previous and a current
// transform, as physics interpolation needs it every frame. For 3D a method
// is chosen per pair of bases: a plain blend when either is not a clean
// rotation (or both rotations are the same), a quaternion slerp for pure
// rotations, and a slerp with separately blended axis lengths for rotations
// with scale.

#include "core/math/math_defs.h"

struct Basis;
struct Quaternion;
struct Transform2D;
struct Transform3D;
struct Vector3;

class TransformInterpolator {
public:
	enum Method {
		METHOD_LERP,
		METHOD_SLERP,
		METHOD_SCALED_SLERP,
	};

private:
	// Steps 1-6 of the classification; the caller's basis is a copy.
	static Method _classify_basis_steps(Basis &p_basis, bool p_force_normalize, Quaternion &r_quat, bool &r_lerp_exit);

public:
	static void interpolate_transform_2d(const Transform2D &p_prev, const Transform2D &p_curr, Transform2D &r_result, real_t p_fraction);
	static void interpolate_transform_3d(const Transform3D &p_prev, const Transform3D &p_curr, Transform3D &r_result, real_t p_fraction);
	static void interpolate_basis(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction);
	static void interpolate_transform_3d_with_method(const Transform3D &p_prev, const Transform3D &p_curr, Transform3D &r_result, real_t p_fraction, Method p_method);
	static void interpolate_basis_with_method(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction, Method p_method);
	static Method select_method(const Basis &p_a, const Basis &p_b);
	static real_t transform_checksum(const Transform3D &p_transform);
	static bool is_rotation_any_scale(const Basis &p_basis);

	// Building blocks, exposed for the interpolation paths and their tests.
	static Quaternion quaternion_from_basis_raw(const Basis &p_basis);
	static Quaternion slerp_quaternions_raw(const Quaternion &p_from, const Quaternion &p_to, real_t p_fraction);
	static Basis slerp_bases_raw(const Basis &p_from, const Basis &p_to, real_t p_fraction);
	static void slerp_bases_scaled(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction);
	static void lerp_bases_guarded(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction);
	static real_t normalize_with_length(Vector3 &r_vec);
	static Vector3 orthonormalize_columns(Basis &r_basis);
	static bool is_orthonormal_within(const Basis &p_basis, real_t p_epsilon);
	static Method classify_basis(Basis &r_basis, bool p_force_normalize, Quaternion &r_quat);
};
