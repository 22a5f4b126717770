// The 3D routines on arbitrary coordinates: convex meshes from planes, plane
// corner points, voxel wrapping, triangle meshes with their queries, and a
// bounding-volume tree under inserts, moves and removals. Each must end and
// leave well-formed structures.

#include "fuzz/fuzz_support.h"
#include "fuzz/math/fuzz_input.h"

#include "core/math/dynamic_bvh.h"
#include "core/math/geometry_3d.h"
#include "core/math/triangle_mesh.h"
#include "core/string/string_name.h"

// Objects need interned names for their class records.
static void ensure_object_runtime() {
	static bool ready = false;
	if (!ready) {
		ready = true;
		if (!StringName::is_configured()) {
			StringName::setup();
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	ensure_object_runtime();
	FuzzInput in(p_data, p_size);
	const Vector<Vector3> pts = in.points3(60);

	Vector<Plane> planes;
	for (int i = 0; i + 1 < pts.size() && planes.size() < 12; i += 2) {
		planes.push_back(Plane(pts[i].normalized(), pts[i + 1].x));
	}
	const Geometry3D::MeshData mesh = Geometry3D::build_convex_mesh(planes);
	for (const Geometry3D::MeshData::Face &f : mesh.faces) {
		for (uint32_t i = 0; i < f.indices.size(); i++) {
			fuzz_require(f.indices[i] >= 0 && uint32_t(f.indices[i]) < mesh.vertices.size());
		}
	}
	Geometry3D::compute_convex_mesh_points(planes.ptr(), planes.size());

	Vector<Face3> faces;
	Vector<Vector3> flat;
	for (int i = 0; i + 2 < pts.size(); i += 3) {
		faces.push_back(Face3(pts[i], pts[i + 1], pts[i + 2]));
		flat.push_back(pts[i]);
		flat.push_back(pts[i + 1]);
		flat.push_back(pts[i + 2]);
	}
	real_t err = 0;
	Geometry3D::wrap_faces(faces, &err);

	Ref<TriangleMesh> tm;
	tm.instantiate();
	if (tm->create_from_faces(flat)) {
		Vector3 p, n;
		const Vector3 from = pts.is_empty() ? Vector3() : pts[0];
		tm->intersect_segment(from, -from, p, n);
		tm->intersect_ray(from, Vector3(in.number(), in.number(), in.number()), p, n);
		tm->inside_convex_shape(planes.ptr(), planes.size(), pts.ptr(), pts.size());
	}

	DynamicBVH bvh;
	LocalVector<DynamicBVH::ID> ids;
	for (int i = 0; i + 1 < pts.size(); i += 2) {
		const AABB box(pts[i], pts[i + 1]);
		const uint8_t op = in.byte();
		if (op % 4 == 0 && !ids.is_empty()) {
			bvh.remove(ids[ids.size() - 1]);
			ids.resize(ids.size() - 1);
		} else if (op % 4 == 1 && !ids.is_empty()) {
			bvh.update(ids[op % ids.size()], box);
		} else {
			ids.push_back(bvh.insert(box, nullptr));
		}
	}
	bvh.optimize_incremental(4);
	fuzz_require(bvh._validate());
	int hits = 0;
	auto count = [&](void *) {
		hits++;
		return false;
	};
	if (pts.size() >= 2) {
		bvh.aabb_query(AABB(pts[0], pts[1]), count);
		bvh.ray_query(pts[0], pts[1], count);
	}
	bvh.convex_query(planes.ptr(), planes.size(), pts.ptr(), pts.size(), count);
	fuzz_require(hits <= 3 * int(ids.size()));
	bvh.optimize_top_down(2);
	bvh.optimize_bottom_up();
	fuzz_require(bvh._validate());
	return 0;
}
