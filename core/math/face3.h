#pragma once

// A triangle: three corners, A, B and C in that order. The order decides the
// plane's orientation, the text form and the split output. Any three points
// make a Face3 (collinear or coincident ones included); is_degenerate() tells
// those apart where an operation cares.

#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/transform_3d.h"
#include "core/math/vector3.h"

class String;

struct [[nodiscard]] Face3 {
	Vector3 vertex[3];

	// Cuts the triangle by a plane: up to three triangles, each flagged in
	// r_is_point_over as lying above (true) or below (false). Returns how many
	// were written; 0 with a report for a degenerate triangle or a cut that
	// does not form triangles.
	int split_by_plane(const Plane &p_plane, Face3 *p_res, bool *p_is_point_over) const;

	bool intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 *p_intersection = nullptr) const;
	bool intersects_segment(const Vector3 &p_from, const Vector3 &p_to, Vector3 *p_intersection = nullptr) const;

	bool is_degenerate() const;
	real_t get_area() const;
	Vector3 get_random_point() const;
	Plane get_plane(ClockDirection p_dir = CLOCKWISE) const;

	void project_range(const Vector3 &p_normal, const Transform3D &p_transform, real_t &r_min, real_t &r_max) const;
	bool intersects_aabb(const AABB &p_aabb) const;
	// Features of the transformed triangle furthest along a world direction:
	// the whole face, an edge, or a corner.
	void get_support(const Vector3 &p_normal, const Transform3D &p_transform, Vector3 *p_vertices, int *p_count, int p_max) const;
	Vector3 get_closest_point_to(const Vector3 &p_point) const;

	operator String() const;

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
