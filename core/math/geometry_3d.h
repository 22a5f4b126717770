#pragma once

// Stateless 3D geometry: plane sets for boxes, cylinders, spheres and
// capsules, the convex polyhedron or corner points of a plane set, closest
// points between segments, ray/segment tests against triangles, spheres,
// cylinders and convex volumes, and polygon clipping.

#include "core/math/face3.h"
#include "core/math/plane.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"

class Geometry3D {
public:
	// A convex polyhedron as faces, edges and vertices.
	struct MeshData {
		struct Face {
			Plane plane;
			LocalVector<int> indices;
		};
		// An unordered pair of vertices and the faces on each side (-1 while
		// only one is known).
		struct Edge {
			int vertex_a = 0;
			int vertex_b = 0;
			int face_a = 0;
			int face_b = -1;
		};

		LocalVector<Face> faces;
		LocalVector<Edge> edges;
		LocalVector<Vector3> vertices;

		// Renumbers vertices in order of first use by faces, then by edges;
		// unused ones are dropped.
		void compact_vertices();
	};

	static Vector<Plane> build_box_planes(const Vector3 &p_extents);
	static Vector<Plane> build_cylinder_planes(real_t p_radius, real_t p_height, int p_sides, Vector3::Axis p_axis = Vector3::AXIS_Z);
	static Vector<Plane> build_sphere_planes(real_t p_radius, int p_lats, int p_lons, Vector3::Axis p_axis = Vector3::AXIS_Z);
	static Vector<Plane> build_capsule_planes(real_t p_radius, real_t p_height, int p_sides, int p_lats, Vector3::Axis p_axis = Vector3::AXIS_Z);

	static MeshData build_convex_mesh(const Vector<Plane> &p_planes);
	static Vector<Vector3> compute_convex_mesh_points(const Plane *p_planes, int p_plane_count);

	static void get_closest_points_between_segments(const Vector3 &p_p0, const Vector3 &p_p1, const Vector3 &p_q0, const Vector3 &p_q1, Vector3 &r_ps, Vector3 &r_qt);
	static real_t get_distance_between_segments(const Vector3 &p_p0, const Vector3 &p_p1, const Vector3 &p_q0, const Vector3 &p_q1);
	static Vector3 get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_seg_a, const Vector3 &p_seg_b);
	static Vector3 get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_seg_a, const Vector3 &p_seg_b);

	// (u, v, w) weights of a, b and c; (0, 0, 0) for a degenerate triangle.
	static Vector3 triangle_get_barycentric_coords(const Vector3 &p_a, const Vector3 &p_b, const Vector3 &p_c, const Vector3 &p_pos);
	static bool ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2, Vector3 *r_res = nullptr);
	static bool segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2, Vector3 *r_res = nullptr);
	// The entry point and the surface normal there.
	static bool segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_sphere_pos, real_t p_sphere_radius, Vector3 *r_res = nullptr, Vector3 *r_norm = nullptr);
	// Cylinder centred on the origin along z.
	static bool segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, real_t p_height, real_t p_radius, Vector3 *r_res = nullptr, Vector3 *r_norm = nullptr);
	static bool segment_intersects_convex(const Vector3 &p_from, const Vector3 &p_to, const Plane *p_planes, int p_plane_count, Vector3 *r_res, Vector3 *r_norm);

	// The part of a planar polygon on the plane's negative side (the side its
	// normal points away from).
	static Vector<Vector3> clip_polygon(const Vector<Vector3> &p_polygon, const Plane &p_plane);

	// --- Voxel grids (geometry_3d_voxel.cpp) ---
	// A closed shell of voxel sides (at most 20 cells per axis) enclosing the
	// faces. r_error, when given, receives the length of one voxel's diagonal.
	static Vector<Face3> wrap_faces(const Vector<Face3> &p_faces, real_t *r_error = nullptr);
	// Per cell, the distance in cells (truncated) to the nearest set voxel,
	// or to the nearest unset one when p_negative. Voxels are x fastest.
	static Vector<uint32_t> generate_edf(const Vector<bool> &p_voxels, const Vector3i &p_size, bool p_negative);
	// positive - negative, clamped to a signed byte.
	static Vector<int8_t> generate_sdf8(const Vector<uint32_t> &p_positive, const Vector<uint32_t> &p_negative);
};
