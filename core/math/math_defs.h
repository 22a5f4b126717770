#pragma once

// Scalar type and constants shared by every math value type.

#include "core/typedefs.h"

// Real numbers of the math value types are single precision.
typedef float real_t;

// Tolerances of the approximate comparisons, as single-precision values.
inline constexpr float APPROX_EPSILON = 0.00001f;
inline constexpr float NORMALIZED_EPSILON = 0.001f;

#define CMP_EPSILON 0.00001
#define CMP_EPSILON2 (CMP_EPSILON * CMP_EPSILON)
#define UNIT_EPSILON 0.001

#define Math_SQRT12 0.7071067811865475244008443621048490
#define Math_SQRT2 1.4142135623730950488016887242
#define Math_LN2 0.6931471805599453094172321215
#define Math_TAU 6.2831853071795864769252867666
#define Math_PI 3.1415926535897932384626433833
#define Math_E 2.7182818284590452353602874714

// Rotation orders of Euler angles; the rotation is built as the product of the
// elementary rotations in the order of the letters.
enum EulerOrder {
	EULER_ORDER_XYZ,
	EULER_ORDER_XZY,
	EULER_ORDER_YXZ,
	EULER_ORDER_YZX,
	EULER_ORDER_ZXY,
	EULER_ORDER_ZYX,
};

enum Side {
	SIDE_LEFT,
	SIDE_TOP,
	SIDE_RIGHT,
	SIDE_BOTTOM,
};

enum ClockDirection {
	CLOCKWISE,
	COUNTERCLOCKWISE,
};
