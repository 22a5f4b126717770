// The exact convex hull on arbitrary point clouds (duplicates, coplanar and
// collinear sets, NaN, infinities, huge and tiny extents): it must end, and
// every index of the result must name an existing vertex or face.

#include "fuzz/fuzz_support.h"
#include "fuzz/math/fuzz_input.h"

#include "core/math/convex_hull.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	FuzzInput in(p_data, p_size);
	const Vector<Vector3> cloud = in.points3(255);
	Geometry3D::MeshData md;
	const Error err = ConvexHullComputer::convex_hull(cloud, md);
	fuzz_require(err == (cloud.is_empty() ? FAILED : OK));
	fuzz_require(md.vertices.size() <= uint32_t(cloud.size()));
	for (const Geometry3D::MeshData::Face &f : md.faces) {
		for (uint32_t i = 0; i < f.indices.size(); i++) {
			fuzz_require(f.indices[i] >= 0 && uint32_t(f.indices[i]) < md.vertices.size());
		}
	}
	for (const Geometry3D::MeshData::Edge &e : md.edges) {
		fuzz_require(uint32_t(e.vertex_a) < md.vertices.size() && uint32_t(e.vertex_b) < md.vertices.size());
		fuzz_require(e.face_a >= 0 && uint32_t(e.face_a) < md.faces.size());
		fuzz_require(e.face_b >= 0 && uint32_t(e.face_b) < md.faces.size());
	}
	if (md.vertices.size() >= 2) {
		fuzz_require(int(md.vertices.size()) - int(md.edges.size()) + int(md.faces.size()) == 2);
	}

	// Shrinking by an amount from the input.
	ConvexHullComputer ch;
	const float amount = in.number();
	const float clamp = in.number();
	const real_t applied = ch.compute(cloud.ptr(), cloud.size(), amount, clamp);
	if (applied < 0) {
		fuzz_require(ch.vertices.is_empty());
	}
	for (const ConvexHullComputer::Edge &e : ch.edges) {
		fuzz_require(uint32_t(e.get_target_vertex()) < ch.vertices.size());
	}
	return 0;
}
