#include "core/math/convex_hull.h"

#include "core/math/random_pcg.h"
#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <set>

namespace {

Vector<Vector3> pts(std::initializer_list<Vector3> p_list) {
	Vector<Vector3> v;
	for (const Vector3 &p : p_list) {
		v.push_back(p);
	}
	return v;
}

Vector<Vector3> cube_corners(real_t s) {
	Vector<Vector3> v;
	for (int i = 0; i < 8; i++) {
		v.push_back(Vector3((i & 1) ? s : 0, (i & 2) ? s : 0, (i & 4) ? s : 0));
	}
	return v;
}

// Checks the structure: edges name two different faces, faces have outward
// unit planes with every input point on or below them, and V - E + F = 2.
void expect_well_formed(const Geometry3D::MeshData &md, const Vector<Vector3> &p_input, real_t p_tol) {
	for (const Geometry3D::MeshData::Edge &e : md.edges) {
		EXPECT_GE(e.face_a, 0);
		EXPECT_GE(e.face_b, 0);
		EXPECT_NE(e.vertex_a, e.vertex_b);
	}
	for (const Geometry3D::MeshData::Face &f : md.faces) {
		ASSERT_GE(f.indices.size(), 3u);
		EXPECT_NEAR(f.plane.normal.length(), 1, 1e-4);
		for (const Vector3 &p : p_input) {
			EXPECT_LE(f.plane.distance_to(p), p_tol);
		}
		for (uint32_t i = 0; i < f.indices.size(); i++) {
			EXPECT_NEAR(f.plane.distance_to(md.vertices[f.indices[i]]), 0, p_tol);
		}
	}
	EXPECT_EQ(int(md.vertices.size()) - int(md.edges.size()) + int(md.faces.size()), 2);
}

} // namespace

TEST(ConvexHull, Cube) {
	Geometry3D::MeshData md;
	ASSERT_EQ(ConvexHullComputer::convex_hull(cube_corners(2), md), OK);
	EXPECT_EQ(md.vertices.size(), 8u);
	EXPECT_EQ(md.edges.size(), 12u);
	ASSERT_EQ(md.faces.size(), 6u);
	for (const Geometry3D::MeshData::Face &f : md.faces) {
		EXPECT_EQ(f.indices.size(), 4u);
		// Outward: the centre lies below every face.
		EXPECT_LT(f.plane.distance_to(Vector3(1, 1, 1)), 0);
	}
	expect_well_formed(md, cube_corners(2), 1e-4f);
	for (const Vector3 &v : md.vertices) {
		EXPECT_TRUE(near3(v, v.round(), 1e-3f)) << v.x << "," << v.y << "," << v.z;
	}

	// A 3 x 3 x 3 grid on the cube adds nothing.
	Vector<Vector3> grid;
	for (int x = 0; x < 3; x++) {
		for (int y = 0; y < 3; y++) {
			for (int z = 0; z < 3; z++) {
				grid.push_back(Vector3(x, y, z));
			}
		}
	}
	ASSERT_EQ(ConvexHullComputer::convex_hull(grid, md), OK);
	EXPECT_EQ(md.vertices.size(), 8u);
	EXPECT_EQ(md.edges.size(), 12u);
	EXPECT_EQ(md.faces.size(), 6u);
}

TEST(ConvexHull, TetrahedronAndDegenerateSets) {
	Geometry3D::MeshData md;
	const Vector<Vector3> tetra = pts({ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } });
	ASSERT_EQ(ConvexHullComputer::convex_hull(tetra, md), OK);
	EXPECT_EQ(md.vertices.size(), 4u);
	EXPECT_EQ(md.edges.size(), 6u);
	EXPECT_EQ(md.faces.size(), 4u);
	expect_well_formed(md, tetra, 1e-4f);

	// One point, and many copies of it.
	ASSERT_EQ(ConvexHullComputer::convex_hull(pts({ { 1, 2, 3 } }), md), OK);
	ASSERT_EQ(md.vertices.size(), 1u);
	EXPECT_EQ(md.vertices[0], Vector3(1, 2, 3));
	EXPECT_EQ(md.faces.size(), 0u);
	ASSERT_EQ(ConvexHullComputer::convex_hull(pts({ { 1, 2, 3 }, { 1, 2, 3 }, { 1, 2, 3 } }), md), OK);
	EXPECT_EQ(md.vertices.size(), 1u);

	// Two points and a line: two vertices, one edge, one two-cornered face.
	ErrorCapture errors;
	ASSERT_EQ(ConvexHullComputer::convex_hull(pts({ { 0, 0, 0 }, { 1, 1, 1 }, { 2, 2, 2 }, { 3, 3, 3 } }), md), OK);
	EXPECT_EQ(md.vertices.size(), 2u);
	ASSERT_EQ(md.edges.size(), 1u);
	EXPECT_EQ(md.edges[0].face_a, 0);
	EXPECT_EQ(md.edges[0].face_b, 0);
	ASSERT_EQ(md.faces.size(), 1u);
	EXPECT_EQ(md.faces[0].indices.size(), 2u);
	EXPECT_EQ(md.faces[0].plane, Plane());
	EXPECT_TRUE(errors.contains("Too few vertices per face."));
	EXPECT_EQ(errors.last().type, ERROR_TYPE_WARNING);

	// A flat set: the outline's corners, two faces of opposite normals.
	const Vector<Vector3> flat = pts({ { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 2, 2, 0 }, { 2, 0, 0 }, { 1, 3, 0 } });
	ASSERT_EQ(ConvexHullComputer::convex_hull(flat, md), OK);
	EXPECT_EQ(md.vertices.size(), 4u);
	EXPECT_EQ(md.edges.size(), 4u);
	ASSERT_EQ(md.faces.size(), 2u);
	EXPECT_TRUE(near3(md.faces[0].plane.normal, -md.faces[1].plane.normal));
	for (const Geometry3D::MeshData::Edge &e : md.edges) {
		EXPECT_NE(e.face_a, e.face_b);
	}

	// Nothing at all.
	md.vertices.push_back(Vector3());
	EXPECT_EQ(ConvexHullComputer::convex_hull(Vector<Vector3>(), md), FAILED);
	EXPECT_EQ(md.vertices.size(), 0u);
}

TEST(ConvexHull, RandomCloudsMatchTheirExtremes) {
	RandomPCG rng(99);
	for (int round = 0; round < 20; round++) {
		Vector<Vector3> cloud;
		const int n = 4 + round * 37;
		for (int i = 0; i < n; i++) {
			Vector3 p(rng.randf() * 2 - 1, rng.randf() * 2 - 1, rng.randf() * 2 - 1);
			if (round % 2) {
				p = p.normalized() * (round % 4 == 1 ? 5.0f : 1.0f); // all on a sphere: every point extreme
			}
			cloud.push_back(p * 10);
		}
		Geometry3D::MeshData md;
		ASSERT_EQ(ConvexHullComputer::convex_hull(cloud, md), OK);
		// One quantisation step is the extent / 10216.
		expect_well_formed(md, cloud, 0.02f);
		// Every vertex is (the quantised copy of) an input point.
		for (const Vector3 &v : md.vertices) {
			real_t best = 1e9;
			for (const Vector3 &p : cloud) {
				best = MIN(best, v.distance_to(p));
			}
			EXPECT_LT(best, 0.02f); // one step per axis
		}
	}
}

TEST(ConvexHull, HostileCoordinatesEnd) {
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	const Vector<Vector3> inputs[] = {
		pts({ { nan, 0, 0 }, { 1, 1, 1 }, { 0, 1, 0 }, { 1, 0, 1 } }),
		pts({ { inf, 0, 0 }, { -inf, 1, 1 }, { 0, 1, 0 }, { 1, 0, inf } }),
		pts({ { 3e38f, 3e38f, 3e38f }, { -3e38f, -3e38f, -3e38f }, { 3e38f, -3e38f, 0 }, { 0, 3e38f, -3e38f } }),
		pts({ { 1e-30f, 0, 0 }, { 0, 1e-30f, 0 }, { 0, 0, 1e-30f }, { 0, 0, 0 } }),
	};
	for (const Vector<Vector3> &in : inputs) {
		Geometry3D::MeshData md;
		EXPECT_EQ(ConvexHullComputer::convex_hull(in, md), OK);
		EXPECT_LE(md.vertices.size(), uint32_t(in.size()));
	}
}

TEST(ConvexHull, Shrinking) {
	ConvexHullComputer ch;
	const Vector<Vector3> cube = cube_corners(2);
	EXPECT_EQ(ch.compute(cube.ptr(), cube.size(), 0, 0), 0);
	EXPECT_EQ(ch.vertices.size(), 8u);
	EXPECT_EQ(ch.edges.size(), 24u);
	EXPECT_EQ(ch.faces.size(), 6u);

	// Every face moves in by 0.25: the cube from 0.25 to 1.75.
	EXPECT_FLOAT_EQ(ch.compute(cube.ptr(), cube.size(), 0.25f, 0), 0.25f);
	ASSERT_EQ(ch.vertices.size(), 8u);
	EXPECT_EQ(ch.edges.size(), 24u);
	EXPECT_EQ(ch.faces.size(), 6u);
	for (const Vector3 &v : ch.vertices) {
		for (int k = 0; k < 3; k++) {
			EXPECT_TRUE(Math::abs(v[k] - 0.25f) < 1e-3f || Math::abs(v[k] - 1.75f) < 1e-3f) << v[k];
		}
	}

	// The clamp bounds the amount by the least centre-to-face distance (1).
	EXPECT_NEAR(ch.compute(cube.ptr(), cube.size(), 5, 0.5f), 0.5f, 1e-4);
	for (const Vector3 &v : ch.vertices) {
		for (int k = 0; k < 3; k++) {
			EXPECT_NEAR(Math::abs(v[k] - 1), 0.5f, 2e-3f);
		}
	}

	// Less than one grid step moves nothing but reports the amount.
	EXPECT_FLOAT_EQ(ch.compute(cube.ptr(), cube.size(), 1e-6f, 0), 1e-6f);
	EXPECT_EQ(ch.vertices.size(), 8u);

	// A flat set has no volume: nothing to shrink.
	const Vector<Vector3> flat = pts({ { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 } });
	EXPECT_EQ(ch.compute(flat.ptr(), flat.size(), 0.5f, 0), 0);
	EXPECT_EQ(ch.vertices.size(), 4u);

	// Shrinking a cube cut by a slanted plane keeps a closed convex shell.
	Vector<Vector3> cut = cube_corners(4);
	cut.set(7, Vector3(3, 4, 4));
	cut.push_back(Vector3(4, 3, 4));
	cut.push_back(Vector3(4, 4, 3));
	ASSERT_GT(ch.compute(cut.ptr(), cut.size(), 0.5f, 0), 0);
	const int vcount = int(ch.vertices.size());
	const int ecount = int(ch.edges.size()) / 2;
	const int fcount = int(ch.faces.size());
	EXPECT_EQ(vcount - ecount + fcount, 2);
	for (const Vector3 &v : ch.vertices) {
		for (int k = 0; k < 3; k++) {
			EXPECT_GE(v[k], 0.5f - 1e-3f);
			EXPECT_LE(v[k], 3.5f + 1e-3f);
		}
	}
}
