#include "core/math/triangle_mesh.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/variant/variant.h"
#include "core/templates/hash_map.h"

#include <algorithm>
#ifdef _WIN32
#include <malloc.h> // alloca
#else
#include <alloca.h>
#endif

namespace {

struct SnappedVertexHasher {
	static _FORCE_INLINE_ uint32_t hash(const Vector3 &p_v) {
		uint32_t h = hash_murmur3_one_float(p_v.x);
		h = hash_murmur3_one_float(p_v.y, h);
		h = hash_murmur3_one_float(p_v.z, h);
		return hash_fmix32(h);
	}
};

struct SnappedVertexComparator {
	static _FORCE_INLINE_ bool compare(const Vector3 &p_lhs, const Vector3 &p_rhs) { return p_lhs.is_same(p_rhs); }
};

} // namespace

int TriangleMesh::_create_bvh(BVH **p_bb, int p_from, int p_size, int p_depth, int &r_max_alloc) {
	if (p_depth > max_depth) {
		max_depth = p_depth;
	}
	if (p_size == 1) {
		return int(p_bb[p_from] - bvh.ptr());
	}
	if (p_size == 0) {
		return -1;
	}

	AABB aabb = p_bb[p_from]->aabb;
	for (int i = 1; i < p_size; i++) {
		aabb.merge_with(p_bb[p_from + i]->aabb);
	}
	const int li = aabb.get_longest_axis_index();

	// Smaller centres on the axis into the first half; a selection, not a sort.
	BVH **first = &p_bb[p_from];
	std::nth_element(first, first + p_size / 2, first + p_size, [li](const BVH *a, const BVH *b) {
		return a->center[li] < b->center[li];
	});

	const int left = _create_bvh(p_bb, p_from, p_size / 2, p_depth + 1, r_max_alloc);
	const int right = _create_bvh(p_bb, p_from + p_size / 2, p_size - p_size / 2, p_depth + 1, r_max_alloc);

	const int index = r_max_alloc++;
	BVH &node = bvh[index];
	node.aabb = aabb;
	node.center = aabb.position + aabb.size * 0.5f;
	node.face_index = -1;
	node.left = left;
	node.right = right;
	return index;
}

void TriangleMesh::create(const Vector<Vector3> &p_faces, const Vector<int32_t> &p_surface_indices) {
	valid = false;

	ERR_FAIL_COND(p_surface_indices.size() && p_surface_indices.size() * 3 != p_faces.size());
	const int fc = p_faces.size();
	ERR_FAIL_COND(!fc || ((fc % 3) != 0));
	const int face_count = fc / 3;
	// The walk addresses nodes with 29 bits.
	ERR_FAIL_COND_MSG(face_count > int(INDEX_MASK / 2), "Too many faces for one triangle mesh.");

	triangles.resize(face_count);
	bvh.resize(face_count * 3); // Room for the 2F - 1 nodes.

	{
		HashMap<Vector3, int, SnappedVertexHasher, SnappedVertexComparator> db;
		const Vector3 *r = p_faces.ptr();
		const int32_t *si = p_surface_indices.ptr();

		for (int i = 0; i < face_count; i++) {
			BVH &leaf = bvh[i];
			Triangle &f = triangles[i];
			AABB aabb;
			for (int j = 0; j < 3; j++) {
				const Vector3 vs = r[i * 3 + j].snappedf(0.0001f);
				int vidx;
				if (const int *found = db.getptr(vs)) {
					vidx = *found;
				} else {
					vidx = db.size();
					db.insert(vs, vidx);
				}
				f.indices[j] = vidx;
				if (j == 0) {
					aabb.position = vs;
					aabb.size = Vector3();
				} else {
					aabb.expand_to(vs);
				}
			}
			f.normal = Face3(r[i * 3 + 0], r[i * 3 + 1], r[i * 3 + 2]).get_plane().get_normal();
			f.surface_index = si ? si[i] : 0;

			leaf.left = -1;
			leaf.right = -1;
			leaf.face_index = i;
			leaf.aabb = aabb;
			leaf.center = aabb.position + aabb.size * 0.5f;
		}

		vertices.resize(db.size());
		for (const KeyValue<Vector3, int> &E : db) {
			vertices[E.value] = E.key;
		}
	}

	LocalVector<BVH *> bwptrs;
	bwptrs.resize(face_count);
	for (int i = 0; i < face_count; i++) {
		bwptrs[i] = &bvh[i];
	}

	max_depth = 0;
	int max_alloc = face_count;
	if (face_count == 1) {
		max_depth = 1;
		bvh.resize(1);
	} else {
		max_depth = 1;
		_create_bvh(bwptrs.ptr(), 0, face_count, 1, max_alloc);
		bvh.resize(max_alloc);
	}
	valid = true;
}

bool TriangleMesh::create_from_faces(const Vector<Vector3> &p_faces) {
	create(p_faces);
	return is_valid();
}

template <typename Test>
bool TriangleMesh::_walk(const Test &p_test) const {
	enum {
		TEST_AABB_BIT = 0,
		VISIT_LEFT_BIT = 1,
		VISIT_RIGHT_BIT = 2,
		VISIT_DONE_BIT = 3,
		VISITED_BIT_SHIFT = INDEX_BITS,
		NODE_IDX_MASK = INDEX_MASK,
	};

	uint32_t *stack = (uint32_t *)alloca(sizeof(uint32_t) * max_depth);
	int level = 0;
	stack[0] = (uint32_t)(bvh.size() - 1) | (TEST_AABB_BIT << VISITED_BIT_SHIFT);
	const BVH *b = bvh.ptr();

	while (true) {
		const uint32_t node = stack[level] & NODE_IDX_MASK;
		const BVH &bv = b[node];
		switch (stack[level] >> VISITED_BIT_SHIFT) {
			case TEST_AABB_BIT: {
				// 0: prune, 1: search the children (inner nodes only), 2: stop all.
				const int verdict = p_test(bv);
				if (verdict == 2) {
					return false;
				}
				if (verdict == 1 && bv.face_index < 0) {
					stack[level] = (VISIT_LEFT_BIT << VISITED_BIT_SHIFT) | node;
				} else {
					stack[level] = (VISIT_DONE_BIT << VISITED_BIT_SHIFT) | node;
				}
				continue;
			}
			case VISIT_LEFT_BIT: {
				stack[level] = (VISIT_RIGHT_BIT << VISITED_BIT_SHIFT) | node;
				level++;
				stack[level] = (uint32_t)bv.left | (TEST_AABB_BIT << VISITED_BIT_SHIFT);
				continue;
			}
			case VISIT_RIGHT_BIT: {
				stack[level] = (VISIT_DONE_BIT << VISITED_BIT_SHIFT) | node;
				level++;
				stack[level] = (uint32_t)bv.right | (TEST_AABB_BIT << VISITED_BIT_SHIFT);
				continue;
			}
			case VISIT_DONE_BIT: {
				if (level == 0) {
					return true;
				}
				level--;
				continue;
			}
		}
	}
}

bool TriangleMesh::intersect_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 &r_point, Vector3 &r_normal, int32_t *r_surf_index, int32_t *r_face_index) const {
	if (!valid) {
		return false;
	}
	const Vector3 n = (p_end - p_begin).normalized();
	real_t d = 1e10;
	bool inters = false;

	_walk([&](const BVH &bv) -> int {
		if (!bv.aabb.intersects_segment(p_begin, p_end)) {
			return 0;
		}
		if (bv.face_index >= 0) {
			const Triangle &s = triangles[bv.face_index];
			const Face3 f3(vertices[s.indices[0]], vertices[s.indices[1]], vertices[s.indices[2]]);
			Vector3 res;
			if (f3.intersects_segment(p_begin, p_end, &res)) {
				const real_t nd = n.dot(res);
				if (nd < d) {
					d = nd;
					r_point = res;
					r_normal = f3.get_plane().get_normal();
					if (r_surf_index) {
						*r_surf_index = s.surface_index;
					}
					if (r_face_index) {
						*r_face_index = bv.face_index;
					}
					inters = true;
				}
			}
		}
		return 1;
	});

	// The normal faces where the segment comes from.
	if (inters && n.dot(r_normal) > 0) {
		r_normal = -r_normal;
	}
	return inters;
}

bool TriangleMesh::intersect_ray(const Vector3 &p_begin, const Vector3 &p_dir, Vector3 &r_point, Vector3 &r_normal, int32_t *r_surf_index, int32_t *r_face_index) const {
	if (!valid) {
		return false;
	}
	real_t d = 1e20;
	bool inters = false;

	_walk([&](const BVH &bv) -> int {
		bool inside = false;
		if (!bv.aabb.intersects_ray(p_begin, p_dir, inside)) {
			return 0;
		}
		if (bv.face_index >= 0) {
			const Triangle &s = triangles[bv.face_index];
			const Face3 f3(vertices[s.indices[0]], vertices[s.indices[1]], vertices[s.indices[2]]);
			Vector3 res;
			if (f3.intersects_ray(p_begin, p_dir, &res)) {
				const real_t nd = p_dir.dot(res);
				if (nd < d) {
					d = nd;
					r_point = res;
					r_normal = f3.get_plane().get_normal();
					if (r_surf_index) {
						*r_surf_index = s.surface_index;
					}
					if (r_face_index) {
						*r_face_index = bv.face_index;
					}
					inters = true;
				}
			}
		}
		return 1;
	});

	if (inters && p_dir.dot(r_normal) > 0) {
		r_normal = -r_normal;
	}
	return inters;
}

bool TriangleMesh::inside_convex_shape(const Plane *p_planes, int p_plane_count, const Vector3 *p_points, int p_point_count, Vector3 p_scale) const {
	if (!valid) {
		return false;
	}
	const Transform3D scale(Basis().scaled(p_scale));
	bool inside = true;

	_walk([&](const BVH &bv) -> int {
		const AABB box = scale.xform(bv.aabb);
		const Vector3 half = box.size * 0.5f;
		const Vector3 c = box.position + half;

		// Wholly outside a plane.
		for (int i = 0; i < p_plane_count; i++) {
			const Plane &p = p_planes[i];
			const Vector3 q = c + Vector3(p.normal.x > 0 ? -half.x : half.x, p.normal.y > 0 ? -half.y : half.y, p.normal.z > 0 ? -half.z : half.z);
			if (p.is_point_over(q)) {
				inside = false;
				return 2;
			}
		}
		// The shape's points all beyond one face of the box.
		for (int k = 0; k < 3; k++) {
			int over = 0, under = 0;
			for (int i = 0; i < p_point_count; i++) {
				if (p_points[i][k] > c[k] + half[k]) {
					over++;
				}
				if (p_points[i][k] < c[k] - half[k]) {
					under++;
				}
			}
			if (over == p_point_count || under == p_point_count) {
				inside = false;
				return 2;
			}
		}
		// Partly outside: look closer.
		for (int i = 0; i < p_plane_count; i++) {
			const Plane &p = p_planes[i];
			const Vector3 q = c + Vector3(p.normal.x < 0 ? -half.x : half.x, p.normal.y < 0 ? -half.y : half.y, p.normal.z < 0 ? -half.z : half.z);
			if (p.is_point_over(q)) {
				if (bv.face_index >= 0) {
					const Triangle &s = triangles[bv.face_index];
					for (int j = 0; j < 3; ++j) {
						const Vector3 point = scale.xform(vertices[s.indices[j]]);
						for (int k = 0; k < p_plane_count; k++) {
							if (p_planes[k].is_point_over(point)) {
								inside = false;
								return 2;
							}
						}
					}
					return 0;
				}
				return 1;
			}
		}
		return 0; // Wholly inside.
	});
	return inside;
}

Vector<Vector3> TriangleMesh::get_faces() const {
	if (!valid) {
		return Vector<Vector3>();
	}
	Vector<Vector3> faces;
	faces.resize(triangles.size() * 3);
	Vector3 *w = faces.ptrw();
	for (uint32_t i = 0; i < triangles.size(); i++) {
		for (int j = 0; j < 3; j++) {
			w[i * 3 + j] = vertices[triangles[i].indices[j]];
		}
	}
	return faces;
}

Vector<Face3> TriangleMesh::get_faces_as_face3() const {
	if (!valid) {
		return Vector<Face3>();
	}
	Vector<Face3> faces;
	faces.resize(triangles.size());
	Face3 *w = faces.ptrw();
	for (uint32_t i = 0; i < triangles.size(); i++) {
		const Triangle &t = triangles[i];
		w[i] = Face3(vertices[t.indices[0]], vertices[t.indices[1]], vertices[t.indices[2]]);
	}
	return faces;
}

void TriangleMesh::get_indices(Vector<int> *r_triangles_indices) const {
	if (!valid) {
		return;
	}
	r_triangles_indices->resize(triangles.size() * 3);
	int *w = r_triangles_indices->ptrw();
	for (uint32_t i = 0; i < triangles.size(); i++) {
		w[i * 3 + 0] = triangles[i].indices[0];
		w[i * 3 + 1] = triangles[i].indices[1];
		w[i * 3 + 2] = triangles[i].indices[2];
	}
}

Dictionary TriangleMesh::_intersect_segment_bind(const Vector3 &p_begin, const Vector3 &p_end) const {
	Dictionary result;
	Vector3 r_point;
	Vector3 r_normal;
	int32_t r_face_index = -1;
	if (intersect_segment(p_begin, p_end, r_point, r_normal, nullptr, &r_face_index)) {
		result["position"] = r_point;
		result["normal"] = r_normal;
		result["face_index"] = r_face_index;
	}
	return result;
}

Dictionary TriangleMesh::_intersect_ray_bind(const Vector3 &p_begin, const Vector3 &p_dir) const {
	Dictionary result;
	Vector3 r_point;
	Vector3 r_normal;
	int32_t r_face_index = -1;
	if (intersect_ray(p_begin, p_dir, r_point, r_normal, nullptr, &r_face_index)) {
		result["position"] = r_point;
		result["normal"] = r_normal;
		result["face_index"] = r_face_index;
	}
	return result;
}

void TriangleMesh::_bind_methods() {
	ClassDB::bind_method("create_from_faces", &TriangleMesh::create_from_faces);
	ClassDB::bind_method("get_faces", &TriangleMesh::get_faces);
	ClassDB::bind_method("intersect_segment", &TriangleMesh::_intersect_segment_bind);
	ClassDB::bind_method("intersect_ray", &TriangleMesh::_intersect_ray_bind);
}
