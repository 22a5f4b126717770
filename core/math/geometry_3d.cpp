#include "core/math/geometry_3d.h"

#include "core/error/error_macros.h"
#include "core/templates/hash_map.h"

#include <cmath>

namespace {

// The normal of side i of a ring of p_count sides around an axis. The angle
// is taken in doubles so ring planes line up the same on every platform.
Vector3 ring_normal(int p_index, int p_count, int p_axis) {
	const double step = Math_TAU / double(p_count);
	const double angle = double(p_index) * step;
	Vector3 n;
	n[(p_axis + 1) % 3] = (real_t)std::cos(angle);
	n[(p_axis + 2) % 3] = (real_t)std::sin(angle);
	return n;
}

Vector3 axis_vector(int p_axis) {
	Vector3 v;
	v[p_axis] = 1.0f;
	return v;
}

// -1 on the axis, +1 on the other two: reflects across the equator.
Vector3 mirror_vector(int p_axis) {
	Vector3 v(1, 1, 1);
	v[p_axis] = -1.0f;
	return v;
}

// The ring normal tilted toward the axis, latitude j of p_lats.
Vector3 tilted_normal(const Vector3 &p_ring, const Vector3 &p_axis, int p_lat, int p_lats) {
	const real_t t = real_t(p_lat) / real_t(p_lats);
	return (p_ring + (p_axis - p_ring) * t).normalized();
}

} // namespace

Vector<Plane> Geometry3D::build_box_planes(const Vector3 &p_extents) {
	Vector<Plane> planes;
	planes.push_back(Plane(Vector3(1, 0, 0), p_extents.x));
	planes.push_back(Plane(Vector3(-1, 0, 0), p_extents.x));
	planes.push_back(Plane(Vector3(0, 1, 0), p_extents.y));
	planes.push_back(Plane(Vector3(0, -1, 0), p_extents.y));
	planes.push_back(Plane(Vector3(0, 0, 1), p_extents.z));
	planes.push_back(Plane(Vector3(0, 0, -1), p_extents.z));
	return planes;
}

Vector<Plane> Geometry3D::build_cylinder_planes(real_t p_radius, real_t p_height, int p_sides, Vector3::Axis p_axis) {
	ERR_FAIL_INDEX_V(p_axis, 3, Vector<Plane>());
	Vector<Plane> planes;
	for (int i = 0; i < p_sides; i++) {
		planes.push_back(Plane(ring_normal(i, p_sides, p_axis), p_radius));
	}
	const Vector3 axis = axis_vector(p_axis);
	planes.push_back(Plane(axis, p_height * 0.5f));
	planes.push_back(Plane(-axis, p_height * 0.5f));
	return planes;
}

Vector<Plane> Geometry3D::build_sphere_planes(real_t p_radius, int p_lats, int p_lons, Vector3::Axis p_axis) {
	ERR_FAIL_INDEX_V(p_axis, 3, Vector<Plane>());
	Vector<Plane> planes;
	const Vector3 axis = axis_vector(p_axis);
	const Vector3 mirror = mirror_vector(p_axis);
	for (int i = 0; i < p_lons; i++) {
		const Vector3 normal = ring_normal(i, p_lons, p_axis);
		planes.push_back(Plane(normal, p_radius));
		for (int j = 1; j <= p_lats; j++) {
			const Vector3 plane_normal = tilted_normal(normal, axis, j, p_lats);
			planes.push_back(Plane(plane_normal, p_radius));
			planes.push_back(Plane(plane_normal * mirror, p_radius));
		}
	}
	return planes;
}

Vector<Plane> Geometry3D::build_capsule_planes(real_t p_radius, real_t p_height, int p_sides, int p_lats, Vector3::Axis p_axis) {
	ERR_FAIL_INDEX_V(p_axis, 3, Vector<Plane>());
	Vector<Plane> planes;
	const Vector3 axis = axis_vector(p_axis);
	const Vector3 mirror = mirror_vector(p_axis);
	for (int i = 0; i < p_sides; i++) {
		const Vector3 normal = ring_normal(i, p_sides, p_axis);
		planes.push_back(Plane(normal, p_radius));
		for (int j = 1; j <= p_lats; j++) {
			const Vector3 plane_normal = tilted_normal(normal, axis, j, p_lats);
			const Vector3 position = axis * p_height * 0.5f + plane_normal * p_radius;
			planes.push_back(Plane(plane_normal, position));
			planes.push_back(Plane(plane_normal * mirror, position * mirror));
		}
	}
	return planes;
}

Geometry3D::MeshData Geometry3D::build_convex_mesh(const Vector<Plane> &p_planes) {
	MeshData mesh;
	constexpr real_t SUBPLANE_SIZE = 1024.0;
	const real_t subplane_size = SUBPLANE_SIZE;

	for (int i = 0; i < p_planes.size(); i++) {
		const Plane &p = p_planes[i];

		// A huge square in the plane, cut down by every other plane.
		Vector3 ref = Vector3(0.0, 1.0, 0.0);
		if (Math::abs(p.normal.dot(ref)) > 0.95f) {
			ref = Vector3(0.0, 0.0, 1.0); // Change axis.
		}
		const Vector3 right = p.normal.cross(ref).normalized();
		const Vector3 up = p.normal.cross(right).normalized();
		const Vector3 center = p.normal * p.d;

		// Clockwise seen from the side the normal points to.
		LocalVector<Vector3> vertices;
		vertices.push_back(center - up * subplane_size + right * subplane_size);
		vertices.push_back(center - up * subplane_size - right * subplane_size);
		vertices.push_back(center + up * subplane_size - right * subplane_size);
		vertices.push_back(center + up * subplane_size + right * subplane_size);

		for (int j = 0; j < p_planes.size(); j++) {
			if (j == i) {
				continue;
			}
			const Plane &clip = p_planes[j];
			if (clip.normal.dot(p.normal) > 0.95f) {
				continue; // Nearly the same orientation: would cut the polygon away.
			}
			if (vertices.size() < 3) {
				break;
			}

			LocalVector<Vector3> new_vertices;
			for (uint32_t k = 0; k < vertices.size(); k++) {
				const Vector3 &a = vertices[k];
				const Vector3 &b = vertices[(k + 1) % vertices.size()];
				const real_t da = clip.distance_to(a);
				const real_t db = clip.distance_to(b);
				if (da <= 0) {
					new_vertices.push_back(a);
				}
				if (da * db < 0) {
					const Vector3 rel = b - a;
					const real_t den = clip.normal.dot(rel);
					if (Math::is_zero_approx(den)) {
						continue; // Point too short.
					}
					const real_t dist = -da / den;
					new_vertices.push_back(a + rel * dist);
				}
			}
			vertices = new_vertices;
		}

		if (vertices.size() < 3) {
			continue;
		}

		// Merge corners with existing vertices and record the face and its edges.
		MeshData::Face face;
		face.plane = p;
		for (const Vector3 &v : vertices) {
			int idx = -1;
			for (uint32_t k = 0; k < mesh.vertices.size(); k++) {
				if (mesh.vertices[k].distance_to(v) < 0.001f) {
					idx = (int)k;
					break;
				}
			}
			if (idx == -1) {
				idx = (int)mesh.vertices.size();
				mesh.vertices.push_back(v);
			}
			face.indices.push_back(idx);
		}
		const int face_index = (int)mesh.faces.size();
		mesh.faces.push_back(face);

		for (uint32_t j = 0; j < face.indices.size(); j++) {
			const int a = face.indices[j];
			const int b = face.indices[(j + 1) % face.indices.size()];
			bool found = false;
			for (MeshData::Edge &e : mesh.edges) {
				if ((e.vertex_a == a && e.vertex_b == b) || (e.vertex_a == b && e.vertex_b == a)) {
					e.face_b = face_index;
					found = true;
					break;
				}
			}
			if (!found) {
				MeshData::Edge edge;
				edge.vertex_a = a;
				edge.vertex_b = b;
				edge.face_a = face_index;
				edge.face_b = -1;
				mesh.edges.push_back(edge);
			}
		}
	}
	return mesh;
}

Vector<Vector3> Geometry3D::compute_convex_mesh_points(const Plane *p_planes, int p_plane_count) {
	Vector<Vector3> points;
	// Every triple of planes, from the last backwards.
	for (int i = p_plane_count - 1; i >= 0; i--) {
		for (int j = i - 1; j >= 0; j--) {
			for (int k = j - 1; k >= 0; k--) {
				Vector3 convex_shape_point;
				if (!p_planes[i].intersect_3(p_planes[j], p_planes[k], &convex_shape_point)) {
					continue;
				}
				// Kept only when inside (or on) every other plane.
				bool excluded = false;
				for (int n = 0; n < p_plane_count; n++) {
					if (n != i && n != j && n != k) {
						const real_t dp = p_planes[n].normal.dot(convex_shape_point);
						if (dp - p_planes[n].d > (real_t)CMP_EPSILON) {
							excluded = true;
							break;
						}
					}
				}
				if (!excluded) {
					points.push_back(convex_shape_point);
				}
			}
		}
	}
	return points;
}

void Geometry3D::get_closest_points_between_segments(const Vector3 &p_p0, const Vector3 &p_p1, const Vector3 &p_q0, const Vector3 &p_q1, Vector3 &r_ps, Vector3 &r_qt) {
	const Vector3 p = p_p1 - p_p0;
	const Vector3 q = p_q1 - p_q0;
	const Vector3 r = p_p0 - p_q0;

	const real_t a = p.dot(p);
	const real_t b = p.dot(q);
	const real_t c = q.dot(q);
	const real_t d = p.dot(r);
	const real_t e = q.dot(r);

	// The point of the first segment nearest to q0 (t = 0) or q1 (t = 1),
	// clamped to the segment.
	auto nearest_to_q0 = [&]() -> real_t {
		if (-d <= 0) {
			return 0;
		}
		if (-d >= a) {
			return 1;
		}
		return -d / a;
	};
	auto nearest_to_q1 = [&]() -> real_t {
		const real_t g = b - d;
		if (g <= 0) {
			return 0;
		}
		if (g >= a) {
			return 1;
		}
		return g / a;
	};

	real_t s = 0;
	real_t t = 0;
	const real_t det = a * c - b * b;
	if ((double)det > CMP_EPSILON) {
		// Non-parallel segments: work along the edges of the (s, t) square.
		const real_t bte = b * e;
		const real_t ctd = c * d;
		if (bte <= ctd) {
			// s <= 0 on the unconstrained solution.
			if (e <= 0) {
				s = nearest_to_q0();
				t = 0;
			} else if (e < c) {
				s = 0;
				t = e / c;
			} else {
				s = nearest_to_q1();
				t = 1;
			}
		} else {
			const real_t sn = bte - ctd;
			if (sn >= det) {
				// s >= 1.
				const real_t f = b + e;
				if (f <= 0) {
					s = nearest_to_q0();
					t = 0;
				} else if (f < c) {
					s = 1;
					t = f / c;
				} else {
					s = nearest_to_q1();
					t = 1;
				}
			} else {
				// 0 < s < 1.
				const real_t ate = a * e;
				const real_t btd = b * d;
				if (ate <= btd) {
					s = nearest_to_q0();
					t = 0;
				} else {
					const real_t tn = ate - btd;
					if (tn >= det) {
						s = nearest_to_q1();
						t = 1;
					} else {
						s = sn / det;
						t = tn / det;
					}
				}
			}
		}
	} else {
		// Parallel segments: the ends of the second decide.
		if (e <= 0) {
			s = nearest_to_q0();
			t = 0;
		} else if (e < c) {
			s = 0;
			t = e / c;
		} else {
			s = nearest_to_q1();
			t = 1;
		}
	}

	r_ps = (1 - s) * p_p0 + s * p_p1;
	r_qt = (1 - t) * p_q0 + t * p_q1;
}

real_t Geometry3D::get_distance_between_segments(const Vector3 &p_p0, const Vector3 &p_p1, const Vector3 &p_q0, const Vector3 &p_q1) {
	Vector3 ps, qt;
	get_closest_points_between_segments(p_p0, p_p1, p_q0, p_q1, ps, qt);
	return (qt - ps).length();
}

Vector3 Geometry3D::get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_seg_a, const Vector3 &p_seg_b) {
	const Vector3 p = p_point - p_seg_a;
	const Vector3 n = p_seg_b - p_seg_a;
	const real_t l2 = n.length_squared();
	if (l2 < 1e-20f) {
		return p_seg_a; // Both points are the same, just give any.
	}
	const real_t d = n.dot(p) / l2;
	if (d <= 0.0f) {
		return p_seg_a;
	}
	if (d >= 1.0f) {
		return p_seg_b;
	}
	return p_seg_a + n * d;
}

Vector3 Geometry3D::get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_seg_a, const Vector3 &p_seg_b) {
	const Vector3 p = p_point - p_seg_a;
	const Vector3 n = p_seg_b - p_seg_a;
	const real_t l2 = n.length_squared();
	if (l2 < 1e-20f) {
		return p_seg_a;
	}
	return p_seg_a + n * (n.dot(p) / l2);
}

void Geometry3D::MeshData::compact_vertices() {
	HashMap<int, int> vtx_remap;

	for (Face &face : faces) {
		for (uint32_t i = 0; i < face.indices.size(); i++) {
			const int idx = face.indices[i];
			if (!vtx_remap.has(idx)) {
				const int ni = vtx_remap.size();
				vtx_remap[idx] = ni;
			}
			face.indices[i] = vtx_remap[idx];
		}
	}
	for (Edge &edge : edges) {
		const int a = edge.vertex_a;
		const int b = edge.vertex_b;
		if (!vtx_remap.has(a)) {
			const int ni = vtx_remap.size();
			vtx_remap[a] = ni;
		}
		if (!vtx_remap.has(b)) {
			const int ni = vtx_remap.size();
			vtx_remap[b] = ni;
		}
		edge.vertex_a = vtx_remap[a];
		edge.vertex_b = vtx_remap[b];
	}

	LocalVector<Vector3> new_vertices;
	new_vertices.resize(vtx_remap.size());
	for (uint32_t i = 0; i < new_vertices.size(); i++) {
		new_vertices[i] = Vector3();
	}
	for (uint32_t i = 0; i < vertices.size(); i++) {
		if (const int *ni = vtx_remap.getptr((int)i)) {
			new_vertices[*ni] = vertices[i];
		}
	}
	vertices = new_vertices;
}

Vector3 Geometry3D::triangle_get_barycentric_coords(const Vector3 &p_a, const Vector3 &p_b, const Vector3 &p_c, const Vector3 &p_pos) {
	const Vector3 v0 = p_b - p_a;
	const Vector3 v1 = p_c - p_a;
	const Vector3 v2 = p_pos - p_a;

	const real_t d00 = v0.dot(v0);
	const real_t d01 = v0.dot(v1);
	const real_t d11 = v1.dot(v1);
	const real_t d20 = v2.dot(v0);
	const real_t d21 = v2.dot(v1);
	const real_t denom = (d00 * d11 - d01 * d01);
	if (denom == 0) {
		return Vector3(); // Degenerate triangle.
	}
	const real_t v = (d11 * d20 - d01 * d21) / denom;
	const real_t w = (d00 * d21 - d01 * d20) / denom;
	const real_t u = 1.0f - v - w;
	return Vector3(u, v, w);
}

bool Geometry3D::ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2, Vector3 *r_res) {
	return Face3(p_v0, p_v1, p_v2).intersects_ray(p_from, p_dir, r_res);
}

bool Geometry3D::segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2, Vector3 *r_res) {
	return Face3(p_v0, p_v1, p_v2).intersects_segment(p_from, p_to, r_res);
}

bool Geometry3D::segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_sphere_pos, real_t p_sphere_radius, Vector3 *r_res, Vector3 *r_norm) {
	const Vector3 sphere_pos = p_sphere_pos - p_from;
	const Vector3 rel = (p_to - p_from);
	const real_t rel_l = rel.length();
	if (rel_l < (real_t)CMP_EPSILON) {
		return false; // Both points are the same.
	}
	const Vector3 normal = rel / rel_l;

	const real_t sphere_d = normal.dot(sphere_pos);
	const real_t ray_distance = sphere_pos.distance_to(normal * sphere_d);
	if (ray_distance >= p_sphere_radius) {
		return false;
	}

	const real_t inters_d2 = p_sphere_radius * p_sphere_radius - ray_distance * ray_distance;
	real_t inters_d = sphere_d;
	if (inters_d2 >= (real_t)CMP_EPSILON) {
		inters_d -= Math::sqrt(inters_d2);
	}
	// Check in segment.
	if (inters_d < 0 || inters_d > rel_l) {
		return false;
	}

	const Vector3 result = p_from + normal * inters_d;
	if (r_res) {
		*r_res = result;
	}
	if (r_norm) {
		*r_norm = (result - p_sphere_pos).normalized();
	}
	return true;
}

bool Geometry3D::segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, real_t p_height, real_t p_radius, Vector3 *r_res, Vector3 *r_norm) {
	const Vector3 rel = (p_to - p_from);
	const real_t rel_l = rel.length();
	if (rel_l < (real_t)CMP_EPSILON) {
		return false; // Both points are the same.
	}

	// Work in the plane that holds the segment and the cylinder's axis
	// direction: the cylinder becomes a box there.
	const Vector3 crs = rel.cross(Vector3(0, 0, 1)) / rel_l;
	Vector3 axis_dir;
	if (crs.length() < (real_t)CMP_EPSILON) {
		axis_dir = Vector3(1, 0, 0); // Parallel to the axis: any side direction.
	} else {
		axis_dir = crs.normalized();
	}

	const real_t dist = axis_dir.dot(p_from);
	if (dist >= p_radius) {
		return false; // Too far away.
	}

	// Convert to 2D.
	const real_t w2 = p_radius * p_radius - dist * dist;
	if (w2 < (real_t)CMP_EPSILON) {
		return false; // Avoid numerical error.
	}
	const real_t size[2] = { Math::sqrt(w2), p_height * 0.5f };

	const Vector3 side_axis = axis_dir.cross(Vector3(0, 0, 1)).normalized();
	const real_t from2d[2] = { side_axis.dot(p_from), p_from.z };
	const real_t to2d[2] = { side_axis.dot(p_to), p_to.z };

	real_t min = 0, max = 1;
	int axis = -1;
	for (int i = 0; i < 2; i++) {
		const real_t seg_from = from2d[i];
		const real_t seg_to = to2d[i];
		const real_t box_begin = -size[i];
		const real_t box_end = size[i];
		real_t cmin, cmax;

		if (seg_from < seg_to) {
			if (seg_from > box_end || seg_to < box_begin) {
				return false;
			}
			const real_t length = seg_to - seg_from;
			cmin = (seg_from < box_begin) ? ((box_begin - seg_from) / length) : 0;
			cmax = (seg_to > box_end) ? ((box_end - seg_from) / length) : 1;
		} else {
			if (seg_to > box_end || seg_from < box_begin) {
				return false;
			}
			const real_t length = seg_to - seg_from;
			cmin = (seg_from > box_end) ? (box_end - seg_from) / length : 0;
			cmax = (seg_to < box_begin) ? (box_begin - seg_from) / length : 1;
		}

		if (cmin > min) {
			min = cmin;
			axis = i;
		}
		if (cmax < max) {
			max = cmax;
		}
		if (max < min) {
			return false;
		}
	}

	// Convert to 3D again.
	const Vector3 result = p_from + (rel * min);
	Vector3 res_normal = result;
	if (axis == 0) {
		res_normal.z = 0;
	} else {
		res_normal.x = 0;
		res_normal.y = 0;
	}
	res_normal.normalize();

	if (r_res) {
		*r_res = result;
	}
	if (r_norm) {
		*r_norm = res_normal;
	}
	return true;
}

bool Geometry3D::segment_intersects_convex(const Vector3 &p_from, const Vector3 &p_to, const Plane *p_planes, int p_plane_count, Vector3 *r_res, Vector3 *r_norm) {
	real_t min = -1e20, max = 1e20;

	const Vector3 rel = p_to - p_from;
	const real_t rel_l = rel.length();
	if (rel_l < (real_t)CMP_EPSILON) {
		return false;
	}
	const Vector3 dir = rel / rel_l;

	int min_index = -1;
	for (int i = 0; i < p_plane_count; i++) {
		const Plane &p = p_planes[i];
		const real_t den = p.normal.dot(dir);
		if (Math::abs(den) <= (real_t)CMP_EPSILON) {
			if (p.is_point_over(p_from)) {
				return false; // Parallel and outside: the plane separates.
			}
			continue; // Ignore parallel plane.
		}
		const real_t dist = -p.distance_to(p_from) / den;
		if (den > 0) {
			// Backwards facing plane.
			if (dist < max) {
				max = dist;
			}
		} else {
			// Front facing plane.
			if (dist > min) {
				min = dist;
				min_index = i;
			}
		}
	}

	if (max <= min || min < 0 || min > rel_l || min_index == -1) {
		return false; // Exit before entry, behind, too far, or never entered.
	}
	if (r_res) {
		*r_res = p_from + dir * min;
	}
	if (r_norm) {
		*r_norm = p_planes[min_index].normal;
	}
	return true;
}

Vector<Vector3> Geometry3D::clip_polygon(const Vector<Vector3> &p_polygon, const Plane &p_plane) {
	enum LocationCache {
		LOC_INSIDE = 1,
		LOC_BOUNDARY = 0,
		LOC_OUTSIDE = -1
	};

	if (p_polygon.is_empty()) {
		return p_polygon;
	}

	LocalVector<int> location_cache;
	location_cache.resize(p_polygon.size());
	int inside_count = 0;
	int outside_count = 0;
	for (int a = 0; a < p_polygon.size(); a++) {
		const real_t dist = p_plane.distance_to(p_polygon[a]);
		if (dist < -(real_t)CMP_EPSILON) {
			location_cache[a] = LOC_INSIDE;
			inside_count++;
		} else if (dist > (real_t)CMP_EPSILON) {
			location_cache[a] = LOC_OUTSIDE;
			outside_count++;
		} else {
			location_cache[a] = LOC_BOUNDARY;
		}
	}

	if (outside_count == 0) {
		return p_polygon; // No changes.
	}
	if (inside_count == 0) {
		return Vector<Vector3>(); // Empty.
	}

	// Sutherland-Hodgman against one plane: keep inside and boundary points,
	// add the crossing of every edge that changes side.
	int64_t previous = p_polygon.size() - 1;
	Vector<Vector3> clipped;
	for (int index = 0; index < p_polygon.size(); index++) {
		const int loc = location_cache[index];
		if (loc == LOC_OUTSIDE) {
			if (location_cache[previous] == LOC_INSIDE) {
				const Vector3 &v1 = p_polygon[previous];
				const Vector3 &v2 = p_polygon[index];
				const Vector3 segment = v1 - v2;
				const real_t den = p_plane.normal.dot(segment);
				const real_t dist = p_plane.distance_to(v1) / den;
				clipped.push_back(v1 - segment * dist);
			}
		} else {
			const Vector3 &v1 = p_polygon[index];
			if ((loc == LOC_INSIDE) && (location_cache[previous] == LOC_OUTSIDE)) {
				const Vector3 &v2 = p_polygon[previous];
				const Vector3 segment = v1 - v2;
				const real_t den = p_plane.normal.dot(segment);
				const real_t dist = p_plane.distance_to(v1) / den;
				clipped.push_back(v1 - segment * dist);
			}
			clipped.push_back(v1);
		}
		previous = index;
	}
	return clipped;
}
