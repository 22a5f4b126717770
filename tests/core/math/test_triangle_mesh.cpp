#include "core/math/triangle_mesh.h"

#include "core/math/geometry_3d.h"
#include "core/object/ref_counted.h"
#include "math_test_helpers.h"
#include "test_support/error_capture.h"

namespace {

void add_tri(Vector<Vector3> &r_faces, const Vector3 &a, const Vector3 &b, const Vector3 &c) {
	r_faces.push_back(a);
	r_faces.push_back(b);
	r_faces.push_back(c);
}

// A row of n unit triangles in the z = 0 plane along x.
Vector<Vector3> row(int n, real_t z = 0) {
	Vector<Vector3> f;
	for (int i = 0; i < n; i++) {
		add_tri(f, Vector3(i * 2, 0, z), Vector3(i * 2 + 1, 0, z), Vector3(i * 2, 1, z));
	}
	return f;
}

} // namespace

TEST(TriangleMesh, TreeShapes) {
	struct Case {
		int faces, nodes, depth;
	} cases[] = { { 1, 1, 1 }, { 3, 5, 3 }, { 4, 7, 3 }, { 100, 199, 8 } };
	for (const Case &c : cases) {
		Ref<TriangleMesh> tm;
		tm.instantiate();
		ASSERT_TRUE(tm->create_from_faces(row(c.faces)));
		EXPECT_EQ(tm->get_node_count(), c.nodes) << c.faces;
		EXPECT_EQ(tm->get_max_depth(), c.depth) << c.faces;
	}
}

TEST(TriangleMesh, SegmentAndRayQueries) {
	Ref<TriangleMesh> tm;
	tm.instantiate();
	ASSERT_TRUE(tm->create_from_faces(row(30)));

	Vector3 p, n;
	int32_t face = -1, surf = -1;
	ASSERT_TRUE(tm->intersect_segment(Vector3(20.2f, 0.2f, 1), Vector3(20.2f, 0.2f, -1), p, n, &surf, &face));
	EXPECT_EQ(face, 10);
	EXPECT_EQ(surf, 0);
	EXPECT_TRUE(near3(p, Vector3(20.2f, 0.2f, 0)));
	EXPECT_LE(n.dot(Vector3(0, 0, -1)), 0); // faces the start
	// From the other side the normal flips.
	ASSERT_TRUE(tm->intersect_segment(Vector3(20.2f, 0.2f, -1), Vector3(20.2f, 0.2f, 1), p, n));
	EXPECT_TRUE(near3(n, Vector3(0, 0, -1)));
	EXPECT_FALSE(tm->intersect_segment(Vector3(21.5f, 0.9f, 1), Vector3(21.5f, 0.9f, -1), p, n)); // between triangles
	EXPECT_FALSE(tm->intersect_segment(Vector3(20.2f, 0.2f, 3), Vector3(20.2f, 0.2f, 1), p, n)); // short

	ASSERT_TRUE(tm->intersect_ray(Vector3(4.1f, 0.1f, 5), Vector3(0, 0, -1), p, n, nullptr, &face));
	EXPECT_EQ(face, 2);
	EXPECT_TRUE(near3(n, Vector3(0, 0, 1)));
	EXPECT_FALSE(tm->intersect_ray(Vector3(4.1f, 0.1f, 5), Vector3(0, 0, 1), p, n));
}

TEST(TriangleMesh, NearestOfParallelTriangles) {
	Vector<Vector3> faces = row(1, 0);
	add_tri(faces, Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(0, 1, 1));
	Ref<TriangleMesh> tm;
	tm.instantiate();
	ASSERT_TRUE(tm->create_from_faces(faces));
	Vector3 p, n;
	int32_t face = -1;
	ASSERT_TRUE(tm->intersect_segment(Vector3(0.2f, 0.2f, 5), Vector3(0.2f, 0.2f, -5), p, n, nullptr, &face));
	EXPECT_EQ(face, 1);
	ASSERT_TRUE(tm->intersect_segment(Vector3(0.2f, 0.2f, -5), Vector3(0.2f, 0.2f, 5), p, n, nullptr, &face));
	EXPECT_EQ(face, 0);
}

TEST(TriangleMesh, WeldingAndSnapping) {
	Vector<Vector3> faces;
	add_tri(faces, Vector3(0.00004f, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
	add_tri(faces, Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0));
	Ref<TriangleMesh> tm;
	tm.instantiate();
	ASSERT_TRUE(tm->create_from_faces(faces));
	EXPECT_EQ(tm->get_vertices().size(), 4u);
	const Vector<Vector3> out = tm->get_faces();
	ASSERT_EQ(out.size(), 6);
	EXPECT_EQ(out[0], Vector3(0, 0, 0));
	Vector<int> idx;
	tm->get_indices(&idx);
	EXPECT_EQ(idx.size(), 6);
	EXPECT_EQ(idx[1], idx[3]); // (1, 0, 0) shared
	EXPECT_EQ(tm->get_faces_as_face3().size(), 2);

	// Corners snapping together make a degenerate triangle that is never hit.
	Vector<Vector3> tiny;
	add_tri(tiny, Vector3(0, 0, 0), Vector3(0.00001f, 0, 0), Vector3(0, 0.00001f, 0));
	ASSERT_TRUE(tm->create_from_faces(tiny));
	EXPECT_EQ(tm->get_vertices().size(), 1u);
	Vector3 p, n;
	EXPECT_FALSE(tm->intersect_segment(Vector3(0, 0, 1), Vector3(0, 0, -1), p, n));
}

TEST(TriangleMesh, BadFaceCountsInvalidate) {
	ErrorCapture errors;
	Ref<TriangleMesh> tm;
	tm.instantiate();
	ASSERT_TRUE(tm->create_from_faces(row(2)));
	Vector<Vector3> five = row(2);
	five.resize(5);
	EXPECT_FALSE(tm->create_from_faces(five));
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "create");
	EXPECT_EQ(errors.last().error, "Condition \"!fc || ((fc % 3) != 0)\" is true.");
	EXPECT_FALSE(tm->is_valid());
	EXPECT_TRUE(tm->get_faces().is_empty());
	Vector3 p, n;
	EXPECT_FALSE(tm->intersect_ray(Vector3(0, 0, 1), Vector3(0, 0, -1), p, n));
	EXPECT_FALSE(tm->create_from_faces(Vector<Vector3>()));
}

TEST(TriangleMesh, RecreateMatchesFresh) {
	Ref<TriangleMesh> a, b;
	a.instantiate();
	b.instantiate();
	a->create_from_faces(row(17));
	a->create_from_faces(row(5, 2));
	b->create_from_faces(row(5, 2));
	EXPECT_EQ(a->get_faces(), b->get_faces());
	EXPECT_EQ(a->get_node_count(), b->get_node_count());
	EXPECT_EQ(a->get_max_depth(), b->get_max_depth());
}

TEST(TriangleMesh, InsideConvexShape) {
	Ref<TriangleMesh> tm;
	tm.instantiate();
	ASSERT_TRUE(tm->create_from_faces(row(4)));
	const Vector<Plane> box = Geometry3D::build_box_planes(Vector3(10, 10, 10));
	const Vector<Vector3> corners = Geometry3D::compute_convex_mesh_points(box.ptr(), box.size());
	EXPECT_TRUE(tm->inside_convex_shape(box.ptr(), box.size(), corners.ptr(), corners.size()));
	EXPECT_FALSE(tm->inside_convex_shape(box.ptr(), box.size(), nullptr, 0));
	// Scaled up the mesh no longer fits.
	EXPECT_FALSE(tm->inside_convex_shape(box.ptr(), box.size(), corners.ptr(), corners.size(), Vector3(3, 1, 1)));
	const Vector<Plane> small = Geometry3D::build_box_planes(Vector3(3, 3, 3));
	const Vector<Vector3> small_corners = Geometry3D::compute_convex_mesh_points(small.ptr(), small.size());
	EXPECT_FALSE(tm->inside_convex_shape(small.ptr(), small.size(), small_corners.ptr(), small_corners.size()));
}
