#include "core/math/face3.h"

#include "core/error/error_macros.h"
#include "core/math/math_funcs.h"
#include "core/string/ustring.h"

int Face3::split_by_plane(const Plane &p_plane, Face3 p_res[3], bool p_is_point_over[3]) const {
	ERR_FAIL_COND_V(is_degenerate(), 0);

	// A corner on the plane goes to both sides; a crossing edge adds its cut
	// point to both. Four points per side is the most a triangle can give, so
	// a fifth means the cut cannot be expressed as triangles.
	Vector3 above[4];
	int above_count = 0;
	Vector3 below[4];
	int below_count = 0;

	for (int i = 0; i < 3; i++) {
		if (p_plane.has_point(vertex[i], (real_t)CMP_EPSILON)) {
			ERR_FAIL_COND_V(above_count >= 4, 0);
			above[above_count++] = vertex[i];
			ERR_FAIL_COND_V(below_count >= 4, 0);
			below[below_count++] = vertex[i];
		} else {
			if (p_plane.is_point_over(vertex[i])) {
				ERR_FAIL_COND_V(above_count >= 4, 0);
				above[above_count++] = vertex[i];
			} else {
				ERR_FAIL_COND_V(below_count >= 4, 0);
				below[below_count++] = vertex[i];
			}

			const int next = (i + 1) % 3;
			Vector3 inters;
			if (p_plane.intersects_segment(vertex[i], vertex[next], &inters)) {
				ERR_FAIL_COND_V(above_count >= 4, 0);
				above[above_count++] = inters;
				ERR_FAIL_COND_V(below_count >= 4, 0);
				below[below_count++] = inters;
			}
		}
	}

	ERR_FAIL_COND_V(above_count >= 4 && below_count >= 4, 0);

	int polygons_created = 0;
	if (above_count >= 3) {
		p_res[polygons_created] = Face3(above[0], above[1], above[2]);
		p_is_point_over[polygons_created] = true;
		polygons_created++;
		if (above_count == 4) {
			p_res[polygons_created] = Face3(above[2], above[3], above[0]);
			p_is_point_over[polygons_created] = true;
			polygons_created++;
		}
	}
	if (below_count >= 3) {
		p_res[polygons_created] = Face3(below[0], below[1], below[2]);
		p_is_point_over[polygons_created] = false;
		polygons_created++;
		if (below_count == 4) {
			p_res[polygons_created] = Face3(below[2], below[3], below[0]);
			p_is_point_over[polygons_created] = false;
			polygons_created++;
		}
	}
	return polygons_created;
}

// Möller-Trumbore: solves for the barycentric (u, v) and ray parameter t.
static bool face_ray_parameter(const Face3 &p_face, const Vector3 &p_from, const Vector3 &p_dir, real_t &r_t) {
	const Vector3 e1 = p_face.vertex[1] - p_face.vertex[0];
	const Vector3 e2 = p_face.vertex[2] - p_face.vertex[0];
	const Vector3 h = p_dir.cross(e2);
	const real_t a = e1.dot(h);
	if (Math::abs(a) < (real_t)CMP_EPSILON) {
		// Parallel to the plane.
		return false;
	}
	const real_t f = 1.0f / a;
	const Vector3 s = p_from - p_face.vertex[0];
	const real_t u = f * s.dot(h);
	if (u < 0.0f || u > 1.0f) {
		return false;
	}
	const Vector3 q = s.cross(e1);
	const real_t v = f * p_dir.dot(q);
	if (v < 0.0f || u + v > 1.0f) {
		return false;
	}
	r_t = f * e2.dot(q);
	return true;
}

bool Face3::intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 *p_intersection) const {
	real_t t;
	if (!face_ray_parameter(*this, p_from, p_dir, t) || !(t > (real_t)CMP_EPSILON)) {
		return false;
	}
	if (p_intersection) {
		*p_intersection = p_from + p_dir * t;
	}
	return true;
}

bool Face3::intersects_segment(const Vector3 &p_from, const Vector3 &p_to, Vector3 *p_intersection) const {
	const Vector3 dir = p_to - p_from;
	real_t t;
	if (!face_ray_parameter(*this, p_from, dir, t) || !(t > (real_t)CMP_EPSILON && t <= 1.0f)) {
		return false;
	}
	if (p_intersection) {
		*p_intersection = p_from + dir * t;
	}
	return true;
}

bool Face3::is_degenerate() const {
	const Vector3 normal_vec = (vertex[0] - vertex[1]).cross(vertex[0] - vertex[2]);
	return normal_vec.length_squared() < (real_t)CMP_EPSILON2;
}

real_t Face3::get_area() const {
	return (vertex[0] - vertex[1]).cross(vertex[0] - vertex[2]).length() * 0.5f;
}

Vector3 Face3::get_random_point() const {
	real_t a1 = (real_t)Math::random(0.0, 1.0);
	real_t a2 = (real_t)Math::random(0.0, 1.0);
	if (a1 > a2) {
		SWAP(a1, a2);
	}
	return vertex[0] * a1 + vertex[1] * (a2 - a1) + vertex[2] * (1.0f - a2);
}

Plane Face3::get_plane(ClockDirection p_dir) const {
	return Plane(vertex[0], vertex[1], vertex[2], p_dir);
}

void Face3::project_range(const Vector3 &p_normal, const Transform3D &p_transform, real_t &r_min, real_t &r_max) const {
	for (int i = 0; i < 3; i++) {
		const real_t d = p_normal.dot(p_transform.xform(vertex[i]));
		if (i == 0 || d > r_max) {
			r_max = d;
		}
		if (i == 0 || d < r_min) {
			r_min = d;
		}
	}
}

bool Face3::intersects_aabb(const AABB &p_aabb) const {
	// Separating axes: the triangle's plane, the box's three axes, then the
	// cross products of every box edge with every triangle edge.
	if (!p_aabb.intersects_plane(get_plane())) {
		return false;
	}

	for (int axis = 0; axis < 3; axis++) {
		const real_t tri_min = MIN(vertex[0][axis], MIN(vertex[1][axis], vertex[2][axis]));
		const real_t tri_max = MAX(vertex[0][axis], MAX(vertex[1][axis], vertex[2][axis]));
		const real_t box_min = p_aabb.position[axis];
		const real_t box_max = p_aabb.position[axis] + p_aabb.size[axis];
		if (tri_max < box_min || box_max < tri_min) {
			return false;
		}
	}

	const Vector3 tri_edges[3] = {
		vertex[0] - vertex[1],
		vertex[1] - vertex[2],
		vertex[2] - vertex[0],
	};
	const Vector3 half_extents = p_aabb.size * 0.5f;
	const Vector3 ofs = p_aabb.position + half_extents;

	for (int i = 0; i < 12; i++) {
		Vector3 from, to;
		p_aabb.get_edge(i, from, to);
		const Vector3 e1 = from - to;
		for (int j = 0; j < 3; j++) {
			Vector3 axis = e1.cross(tri_edges[j]);
			if (axis.length_squared() < 0.0001f) {
				continue; // Parallel edges give no usable axis.
			}
			axis.normalize();

			const real_t length = Math::abs(axis.x) * half_extents.x + Math::abs(axis.y) * half_extents.y + Math::abs(axis.z) * half_extents.z;
			const real_t dist = axis.dot(ofs);
			const real_t box_min = dist - length;
			const real_t box_max = dist + length;

			real_t minT = 0, maxT = 0;
			project_range(axis, Transform3D(), minT, maxT);
			if (box_max < minT || maxT < box_min) {
				return false;
			}
		}
	}
	return true;
}

void Face3::get_support(const Vector3 &p_normal, const Transform3D &p_transform, Vector3 *p_vertices, int *p_count, int p_max) const {
	constexpr double face_is_flat = 0.98;
	constexpr double edge_is_flat = 0.05;

	if (p_max <= 0) {
		return;
	}

	const Vector3 n = p_transform.basis.xform_inv(p_normal);

	// The whole face faces the direction.
	if ((double)get_plane().normal.dot(n) > face_is_flat) {
		*p_count = MIN(3, p_max);
		for (int i = 0; i < *p_count; i++) {
			p_vertices[i] = p_transform.xform(vertex[i]);
		}
		return;
	}

	// The corner furthest along it; ties keep the lower index.
	int vert_support_idx = -1;
	real_t support_max = 0;
	for (int i = 0; i < 3; i++) {
		const real_t d = n.dot(vertex[i]);
		if (i == 0 || d > support_max) {
			support_max = d;
			vert_support_idx = i;
		}
	}

	// An edge through that corner lying across the direction.
	for (int i = 0; i < 3; i++) {
		if (i != vert_support_idx && i + 1 != vert_support_idx && !(i == 2 && vert_support_idx == 0)) {
			continue;
		}
		const Vector3 edge = (vertex[i] - vertex[(i + 1) % 3]).normalized();
		const real_t dot = edge.dot(n);
		if ((double)Math::abs(dot) < edge_is_flat) {
			*p_count = MIN(2, p_max);
			for (int j = 0; j < *p_count; j++) {
				p_vertices[j] = p_transform.xform(vertex[(j + i) % 3]);
			}
			return;
		}
	}

	*p_count = 1;
	p_vertices[0] = p_transform.xform(vertex[vert_support_idx]);
}

Vector3 Face3::get_closest_point_to(const Vector3 &p_point) const {
	const Vector3 edge0 = vertex[1] - vertex[0];
	const Vector3 edge1 = vertex[2] - vertex[0];
	const Vector3 v0 = vertex[0] - p_point;

	const real_t a = edge0.dot(edge0);
	const real_t b = edge0.dot(edge1);
	const real_t c = edge1.dot(edge1);
	const real_t d = edge0.dot(v0);
	const real_t e = edge1.dot(v0);

	const real_t det = a * c - b * b;
	real_t s = b * e - c * d;
	real_t t = b * d - a * e;

	// Which of the seven regions around the triangle the point projects into.
	if (s + t < det) {
		if (s < 0.0f) {
			if (t < 0.0f) {
				if (d < 0.0f) {
					s = CLAMP(-d / a, 0.0f, 1.0f);
					t = 0.0f;
				} else {
					s = 0.0f;
					t = CLAMP(-e / c, 0.0f, 1.0f);
				}
			} else {
				s = 0.0f;
				t = CLAMP(-e / c, 0.0f, 1.0f);
			}
		} else if (t < 0.0f) {
			s = CLAMP(-d / a, 0.0f, 1.0f);
			t = 0.0f;
		} else {
			const real_t inv_det = 1.0f / det;
			s *= inv_det;
			t *= inv_det;
		}
	} else {
		if (s < 0.0f) {
			const real_t tmp0 = b + d;
			const real_t tmp1 = c + e;
			if (tmp1 > tmp0) {
				const real_t numer = tmp1 - tmp0;
				const real_t denom = a - 2 * b + c;
				s = CLAMP(numer / denom, 0.0f, 1.0f);
				t = 1 - s;
			} else {
				s = 0.0f;
				t = CLAMP(-e / c, 0.0f, 1.0f);
			}
		} else if (t < 0.0f) {
			if (a + d > b + e) {
				const real_t numer = c + e - b - d;
				const real_t denom = a - 2 * b + c;
				s = CLAMP(numer / denom, 0.0f, 1.0f);
				t = 1 - s;
			} else {
				s = CLAMP(-d / a, 0.0f, 1.0f);
				t = 0.0f;
			}
		} else {
			const real_t numer = c + e - b - d;
			const real_t denom = a - 2 * b + c;
			s = CLAMP(numer / denom, 0.0f, 1.0f);
			t = 1.0f - s;
		}
	}
	return vertex[0] + edge0 * s + edge1 * t;
}

Face3::operator String() const {
	return String() + vertex[0] + ", " + vertex[1] + ", " + vertex[2];
}
