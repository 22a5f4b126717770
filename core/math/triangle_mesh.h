#pragma once

// A fixed set of triangles prepared for fast queries: corners welded into a
// shared vertex list (snapped to 0.0001) and a bounding-volume tree in one flat
// array (leaves first, each parent after its children, the root last). Queries
// walk the tree with a small stack on the call stack and take no heap memory.

#include "core/math/aabb.h"
#include "core/math/face3.h"
#include "core/object/ref_counted.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"
#include "core/variant/dictionary.h"

class TriangleMesh : public RefCounted {
	VXCLASS(TriangleMesh, RefCounted);

public:
	struct Triangle {
		Vector3 normal;
		int indices[3] = {};
		int32_t surface_index = 0;
	};

private:
	struct BVH {
		AABB aabb;
		Vector3 center; // Used only while building.
		int left = -1;
		int right = -1;
		int face_index = -1;
	};

	// The walk packs a node index and a state in one word: 29 bits of index.
	static constexpr uint32_t INDEX_BITS = 29;
	static constexpr uint32_t INDEX_MASK = (1u << INDEX_BITS) - 1;

	LocalVector<Triangle> triangles;
	LocalVector<Vector3> vertices;
	LocalVector<BVH> bvh;
	int max_depth = 0;
	bool valid = false;

	int _create_bvh(BVH **p_bb, int p_from, int p_size, int p_depth, int &r_max_alloc);

	// Depth-first walk, first child first. p_test answers for a node:
	// 0 skip, 1 search its children, and handles leaves itself; returning
	// false from p_leaf ends the walk.
	template <typename Test>
	bool _walk(const Test &p_test) const;

protected:
	static void _bind_methods();
	// The script forms: "position", "normal" and "face_index" of the hit, or
	// an empty Dictionary.
	Dictionary _intersect_segment_bind(const Vector3 &p_begin, const Vector3 &p_end) const;
	Dictionary _intersect_ray_bind(const Vector3 &p_begin, const Vector3 &p_dir) const;

public:
	bool is_valid() const { return valid; }
	bool intersect_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 &r_point, Vector3 &r_normal, int32_t *r_surf_index = nullptr, int32_t *r_face_index = nullptr) const;
	bool intersect_ray(const Vector3 &p_begin, const Vector3 &p_dir, Vector3 &r_point, Vector3 &r_normal, int32_t *r_surf_index = nullptr, int32_t *r_face_index = nullptr) const;
	bool inside_convex_shape(const Plane *p_planes, int p_plane_count, const Vector3 *p_points, int p_point_count, Vector3 p_scale = Vector3(1, 1, 1)) const;
	Vector<Vector3> get_faces() const;
	Vector<Face3> get_faces_as_face3() const;
	void get_indices(Vector<int> *r_triangles_indices) const;

	const LocalVector<Triangle> &get_triangles() const { return triangles; }
	const LocalVector<Vector3> &get_vertices() const { return vertices; }
	int get_node_count() const { return (int)bvh.size(); }
	int get_max_depth() const { return max_depth; }

	void create(const Vector<Vector3> &p_faces, const Vector<int32_t> &p_surface_indices = Vector<int32_t>());
	bool create_from_faces(const Vector<Vector3> &p_faces);

	TriangleMesh() = default;
};
