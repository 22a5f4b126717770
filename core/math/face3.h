#pragma once

// A triangle: three corners.

#include "core/math/vector3.h"

struct [[nodiscard]] Face3 {
	Vector3 vertex[3];

	bool operator==(const Face3 &p_face) const {
		return vertex[0] == p_face.vertex[0] && vertex[1] == p_face.vertex[1] && vertex[2] == p_face.vertex[2];
	}
	bool operator!=(const Face3 &p_face) const { return !(*this == p_face); }

	Face3() = default;
	Face3(const Vector3 &p_v1, const Vector3 &p_v2, const Vector3 &p_v3) {
		vertex[0] = p_v1;
		vertex[1] = p_v2;
		vertex[2] = p_v3;
	}
};
