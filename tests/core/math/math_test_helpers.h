#pragma once

// Tolerant comparisons of math values for the math tests.

#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/quaternion.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/string/ustring.h"

#include <gtest/gtest.h>

#include <string>

inline std::string to_std(const String &p_str) {
	return std::string(p_str.utf8().get_data());
}

inline ::testing::AssertionResult near2(const Vector2 &p_a, const Vector2 &p_b, float p_tol = 1e-5f) {
	if (Math::abs(p_a.x - p_b.x) <= p_tol && Math::abs(p_a.y - p_b.y) <= p_tol) {
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "(" << p_a.x << ", " << p_a.y << ") vs (" << p_b.x << ", " << p_b.y << ")";
}

inline ::testing::AssertionResult near3(const Vector3 &p_a, const Vector3 &p_b, float p_tol = 1e-5f) {
	if (Math::abs(p_a.x - p_b.x) <= p_tol && Math::abs(p_a.y - p_b.y) <= p_tol && Math::abs(p_a.z - p_b.z) <= p_tol) {
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "(" << p_a.x << ", " << p_a.y << ", " << p_a.z << ") vs (" << p_b.x << ", " << p_b.y << ", " << p_b.z << ")";
}

inline ::testing::AssertionResult near4(const Vector4 &p_a, const Vector4 &p_b, float p_tol = 1e-5f) {
	for (int i = 0; i < 4; i++) {
		if (!(Math::abs(p_a[i] - p_b[i]) <= p_tol)) {
			return ::testing::AssertionFailure() << "(" << p_a.x << ", " << p_a.y << ", " << p_a.z << ", " << p_a.w << ") vs (" << p_b.x << ", " << p_b.y << ", " << p_b.z << ", " << p_b.w << ")";
		}
	}
	return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult nearq(const Quaternion &p_a, const Quaternion &p_b, float p_tol = 1e-5f) {
	return near4(Vector4(p_a.x, p_a.y, p_a.z, p_a.w), Vector4(p_b.x, p_b.y, p_b.z, p_b.w), p_tol);
}

inline ::testing::AssertionResult nearc(const Color &p_a, const Color &p_b, float p_tol = 1e-5f) {
	return near4(Vector4(p_a.r, p_a.g, p_a.b, p_a.a), Vector4(p_b.r, p_b.g, p_b.b, p_b.a), p_tol);
}

inline ::testing::AssertionResult nearb(const Basis &p_a, const Basis &p_b, float p_tol = 1e-5f) {
	for (int i = 0; i < 3; i++) {
		::testing::AssertionResult r = near3(p_a.rows[i], p_b.rows[i], p_tol);
		if (!r) {
			return r << " in row " << i;
		}
	}
	return ::testing::AssertionSuccess();
}
