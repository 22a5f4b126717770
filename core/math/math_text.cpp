// Text forms of the math value types: vectors print their components in
// parentheses, compound types their labelled parts in brackets.

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/string/ustring.h"

Vector2::operator String() const {
	return "(" + String::num_real(x, true) + ", " + String::num_real(y, true) + ")";
}

Vector2i::operator String() const {
	return "(" + String::num_int64(x) + ", " + String::num_int64(y) + ")";
}

Vector3::operator String() const {
	return "(" + String::num_real(x, true) + ", " + String::num_real(y, true) + ", " + String::num_real(z, true) + ")";
}

Vector3i::operator String() const {
	return "(" + String::num_int64(x) + ", " + String::num_int64(y) + ", " + String::num_int64(z) + ")";
}

Vector4::operator String() const {
	return "(" + String::num_real(x, true) + ", " + String::num_real(y, true) + ", " + String::num_real(z, true) + ", " + String::num_real(w, true) + ")";
}

Vector4i::operator String() const {
	return "(" + String::num_int64(x) + ", " + String::num_int64(y) + ", " + String::num_int64(z) + ", " + String::num_int64(w) + ")";
}

Rect2::operator String() const {
	return "[P: " + String(position) + ", S: " + String(size) + "]";
}

Rect2i::operator String() const {
	return "[P: " + String(position) + ", S: " + String(size) + "]";
}

Plane::operator String() const {
	// An integral distance prints without a decimal point.
	return "[N: " + String(normal) + ", D: " + String::num_real(d, false) + "]";
}

AABB::operator String() const {
	return "[P: " + String(position) + ", S: " + String(size) + "]";
}

Basis::operator String() const {
	// The axes (columns), not the stored rows.
	return "[X: " + String(get_column(0)) + ", Y: " + String(get_column(1)) + ", Z: " + String(get_column(2)) + "]";
}

Quaternion::operator String() const {
	return "(" + String::num_real(x, false) + ", " + String::num_real(y, false) + ", " + String::num_real(z, false) + ", " + String::num_real(w, false) + ")";
}

Transform2D::operator String() const {
	return "[X: " + String(columns[0]) + ", Y: " + String(columns[1]) + ", O: " + String(columns[2]) + "]";
}

Transform3D::operator String() const {
	return "[X: " + String(basis.get_column(0)) + ", Y: " + String(basis.get_column(1)) + ", Z: " + String(basis.get_column(2)) + ", O: " + String(origin) + "]";
}

Projection::operator String() const {
	return "[X: " + String(columns[0]) + ", Y: " + String(columns[1]) + ", Z: " + String(columns[2]) + ", W: " + String(columns[3]) + "]";
}
