#include "core/math/geometry_3d.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <limits>

TEST(Geometry3D, BoxPlanes) {
	const Vector<Plane> p = Geometry3D::build_box_planes(Vector3(1, 2, 3));
	ASSERT_EQ(p.size(), 6);
	const Vector3 normals[6] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
	const real_t ds[6] = { 1, 1, 2, 2, 3, 3 };
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(p[i].normal, normals[i]);
		EXPECT_EQ(p[i].d, ds[i]);
	}
}

TEST(Geometry3D, CylinderSphereCapsulePlanes) {
	ErrorCapture errors;
	EXPECT_TRUE(Geometry3D::build_cylinder_planes(1, 2, 8, Vector3::Axis(3)).is_empty());
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "build_cylinder_planes");
	EXPECT_TRUE(errors.contains("p_axis"));
	errors.clear();
	EXPECT_TRUE(Geometry3D::build_sphere_planes(1, 2, 8, Vector3::Axis(-1)).is_empty());
	EXPECT_TRUE(Geometry3D::build_capsule_planes(1, 2, 8, 2, Vector3::Axis(7)).is_empty());
	EXPECT_EQ(errors.count(), 2u);

	EXPECT_EQ(Geometry3D::build_cylinder_planes(1, 2, 8).size(), 10);
	const Vector<Plane> caps = Geometry3D::build_cylinder_planes(1, 4, 0);
	ASSERT_EQ(caps.size(), 2);
	EXPECT_EQ(caps[0], Plane(Vector3(0, 0, 1), 2));
	EXPECT_EQ(caps[1], Plane(Vector3(0, 0, -1), 2));
	const Vector<Plane> cyl = Geometry3D::build_cylinder_planes(1, 4, 4, Vector3::AXIS_Z);
	EXPECT_TRUE(near3(cyl[0].normal, Vector3(1, 0, 0)));
	EXPECT_TRUE(near3(cyl[1].normal, Vector3(0, 1, 0)));

	EXPECT_TRUE(Geometry3D::build_sphere_planes(1, 3, 0).is_empty());
	const Vector<Plane> equator = Geometry3D::build_sphere_planes(2, 0, 5);
	ASSERT_EQ(equator.size(), 5);
	for (int i = 0; i < equator.size(); i++) {
		EXPECT_NEAR(equator[i].normal.z, 0, 1e-6);
		EXPECT_EQ(equator[i].d, 2);
	}
	const Vector<Plane> sphere = Geometry3D::build_sphere_planes(1, 2, 4, Vector3::AXIS_Y);
	ASSERT_EQ(sphere.size(), 4 * (1 + 2 * 2));
	EXPECT_TRUE(near3(sphere[3].normal, Vector3(0, 1, 0))); // last latitude: the pole
	EXPECT_TRUE(near3(sphere[4].normal, Vector3(0, -1, 0)));

	// A capsule of 8 sides and 2 latitudes: 40 planes; every plane touches
	// the capsule's surface, so the tip of the axis lies on the pole planes.
	const Vector<Plane> capsule = Geometry3D::build_capsule_planes(0.5f, 2, 8, 2);
	ASSERT_EQ(capsule.size(), 40);
	EXPECT_TRUE(near3(capsule[3].normal, Vector3(0, 0, 1)));
	EXPECT_NEAR(capsule[3].d, 1.5f, 1e-5);
	EXPECT_TRUE(near3(capsule[4].normal, Vector3(0, 0, -1)));
	EXPECT_NEAR(capsule[4].d, 1.5f, 1e-5);
	EXPECT_TRUE(Geometry3D::build_capsule_planes(1, 2, 0, 2).is_empty());
}

TEST(Geometry3D, ConvexMeshOfBox) {
	EXPECT_EQ(Geometry3D::build_convex_mesh(Vector<Plane>()).faces.size(), 0u);

	Vector<Plane> planes = Geometry3D::build_box_planes(Vector3(1, 1, 1));
	Geometry3D::MeshData mesh = Geometry3D::build_convex_mesh(planes);
	ASSERT_EQ(mesh.faces.size(), 6u);
	EXPECT_EQ(mesh.vertices.size(), 8u);
	EXPECT_EQ(mesh.edges.size(), 12u);
	for (const Geometry3D::MeshData::Face &f : mesh.faces) {
		EXPECT_EQ(f.indices.size(), 4u);
	}
	for (const Geometry3D::MeshData::Edge &e : mesh.edges) {
		EXPECT_GE(e.face_a, 0);
		EXPECT_GE(e.face_b, 0);
		EXPECT_NE(e.face_a, e.face_b);
	}
	for (const Vector3 &v : mesh.vertices) {
		EXPECT_TRUE(near3(v.abs(), Vector3(1, 1, 1), 1e-4f));
	}

	// A tilted plane wholly outside changes nothing and leaves no gap.
	planes.insert(2, Plane(Vector3(1, 1, 1).normalized(), 100));
	mesh = Geometry3D::build_convex_mesh(planes);
	EXPECT_EQ(mesh.faces.size(), 6u);
	EXPECT_EQ(mesh.vertices.size(), 8u);
	EXPECT_EQ(mesh.edges.size(), 12u);
	for (const Geometry3D::MeshData::Edge &e : mesh.edges) {
		EXPECT_LT(e.face_b, 6);
	}

	// A redundant plane nearly parallel to another is never clipped by it.
	Vector<Plane> redundant = Geometry3D::build_box_planes(Vector3(1, 1, 1));
	redundant.push_back(Plane(Vector3(1, 0, 0), 5));
	EXPECT_EQ(Geometry3D::build_convex_mesh(redundant).faces.size(), 7u);
}

TEST(Geometry3D, ConvexMeshPoints) {
	const Vector<Plane> planes = Geometry3D::build_box_planes(Vector3(1, 2, 3));
	const Vector<Vector3> points = Geometry3D::compute_convex_mesh_points(planes.ptr(), planes.size());
	ASSERT_EQ(points.size(), 8);
	for (const Vector3 &p : points) {
		EXPECT_TRUE(near3(p.abs(), Vector3(1, 2, 3)));
	}
	EXPECT_TRUE(Geometry3D::compute_convex_mesh_points(planes.ptr(), 2).is_empty());
}

TEST(Geometry3D, ClosestPointsBetweenSegments) {
	struct Case {
		Vector3 p0, p1, q0, q1, ps, qt;
	} cases[] = {
		// Parallel.
		{ { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 }, { 0, 0, 0 }, { 0, 1, 0 } },
		// Crossing at the middles, one unit apart.
		{ { -1, 0, 0 }, { 1, 0, 0 }, { 0, -1, 1 }, { 0, 1, 1 }, { 0, 0, 0 }, { 0, 0, 1 } },
		// Zero-length first segment.
		{ { 2, 2, 2 }, { 2, 2, 2 }, { 0, 0, 0 }, { 4, 0, 0 }, { 2, 2, 2 }, { 2, 0, 0 } },
		// Zero-length second segment.
		{ { 0, 0, 0 }, { 4, 0, 0 }, { 1, 3, 0 }, { 1, 3, 0 }, { 1, 0, 0 }, { 1, 3, 0 } },
		// Beyond the ends: the nearest ends.
		{ { 0, 0, 0 }, { 1, 0, 0 }, { 3, 1, 0 }, { 3, 2, 0 }, { 1, 0, 0 }, { 3, 1, 0 } },
		{ { 0, 0, 0 }, { 1, 0, 0 }, { -2, -1, 5 }, { -2, -3, 5 }, { 0, 0, 0 }, { -2, -1, 5 } },
	};
	for (const Case &c : cases) {
		Vector3 ps, qt;
		Geometry3D::get_closest_points_between_segments(c.p0, c.p1, c.q0, c.q1, ps, qt);
		EXPECT_TRUE(near3(ps, c.ps)) << c.q0.x;
		EXPECT_TRUE(near3(qt, c.qt)) << c.q0.x;
	}
	EXPECT_FLOAT_EQ(Geometry3D::get_distance_between_segments(Vector3(-1, 0, 0), Vector3(1, 0, 0), Vector3(0, -1, 1), Vector3(0, 1, 1)), 1.0f);
}

TEST(Geometry3D, CompactVertices) {
	Geometry3D::MeshData md;
	for (int i = 0; i < 8; i++) {
		md.vertices.push_back(Vector3(i, 0, 0));
	}
	Geometry3D::MeshData::Face f;
	f.indices.push_back(5);
	f.indices.push_back(2);
	f.indices.push_back(4);
	md.faces.push_back(f);
	Geometry3D::MeshData::Edge e;
	e.vertex_a = 2;
	e.vertex_b = 7;
	md.edges.push_back(e);
	md.compact_vertices();
	ASSERT_EQ(md.vertices.size(), 4u);
	EXPECT_EQ(md.vertices[0], Vector3(5, 0, 0));
	EXPECT_EQ(md.vertices[1], Vector3(2, 0, 0));
	EXPECT_EQ(md.vertices[2], Vector3(4, 0, 0));
	EXPECT_EQ(md.vertices[3], Vector3(7, 0, 0));
	EXPECT_EQ(md.faces[0].indices[0], 0);
	EXPECT_EQ(md.faces[0].indices[1], 1);
	EXPECT_EQ(md.faces[0].indices[2], 2);
	EXPECT_EQ(md.edges[0].vertex_a, 1);
	EXPECT_EQ(md.edges[0].vertex_b, 3);
}

TEST(Geometry3D, Barycentric) {
	const Vector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
	EXPECT_TRUE(near3(Geometry3D::triangle_get_barycentric_coords(a, b, c, b), Vector3(0, 1, 0)));
	EXPECT_TRUE(near3(Geometry3D::triangle_get_barycentric_coords(a, b, c, Vector3(0.25f, 0.25f, 0)), Vector3(0.5f, 0.25f, 0.25f)));
	EXPECT_EQ(Geometry3D::triangle_get_barycentric_coords(a, b, Vector3(2, 0, 0), b), Vector3());
}

TEST(Geometry3D, SegmentAgainstSphere) {
	Vector3 res, norm;
	ASSERT_TRUE(Geometry3D::segment_intersects_sphere(Vector3(-5, 0, 0), Vector3(5, 0, 0), Vector3(), 1, &res, &norm));
	EXPECT_TRUE(near3(res, Vector3(-1, 0, 0)));
	EXPECT_TRUE(near3(norm, Vector3(-1, 0, 0)));
	EXPECT_FALSE(Geometry3D::segment_intersects_sphere(Vector3(0, 0, 0), Vector3(5, 0, 0), Vector3(), 1)); // starts inside
	EXPECT_FALSE(Geometry3D::segment_intersects_sphere(Vector3(-5, 1, 0), Vector3(5, 1, 0), Vector3(), 1)); // grazes
	EXPECT_FALSE(Geometry3D::segment_intersects_sphere(Vector3(-5, 0, 0), Vector3(-3, 0, 0), Vector3(), 1)); // short
	EXPECT_FALSE(Geometry3D::segment_intersects_sphere(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(), 5)); // a point
}

TEST(Geometry3D, SegmentAgainstCylinder) {
	Vector3 res, norm;
	ASSERT_TRUE(Geometry3D::segment_intersects_cylinder(Vector3(-5, 0, 0), Vector3(5, 0, 0), 2, 1, &res, &norm));
	EXPECT_TRUE(near3(res, Vector3(-1, 0, 0)));
	EXPECT_TRUE(near3(norm, Vector3(-1, 0, 0)));
	ASSERT_TRUE(Geometry3D::segment_intersects_cylinder(Vector3(0.2f, 0, 5), Vector3(0.2f, 0, -5), 2, 1, &res, &norm));
	EXPECT_TRUE(near3(res, Vector3(0.2f, 0, 1)));
	EXPECT_TRUE(near3(norm, Vector3(0, 0, 1)));
	// Starting inside: the start point; the normal by the sign of z.
	ASSERT_TRUE(Geometry3D::segment_intersects_cylinder(Vector3(0, 0, 0.5f), Vector3(5, 0, 0.5f), 2, 1, &res, &norm));
	EXPECT_TRUE(near3(res, Vector3(0, 0, 0.5f)));
	EXPECT_TRUE(near3(norm, Vector3(0, 0, 1)));
	ASSERT_TRUE(Geometry3D::segment_intersects_cylinder(Vector3(0, 0, 0), Vector3(5, 0, 0), 2, 1, &res, &norm));
	EXPECT_EQ(norm, Vector3());
	EXPECT_FALSE(Geometry3D::segment_intersects_cylinder(Vector3(-5, 3, 0), Vector3(5, 3, 0), 2, 1));
	EXPECT_FALSE(Geometry3D::segment_intersects_cylinder(Vector3(-5, 0, 3), Vector3(5, 0, 3), 2, 1));
}

TEST(Geometry3D, SegmentAgainstConvex) {
	const Vector<Plane> box = Geometry3D::build_box_planes(Vector3(1, 1, 1));
	Vector3 res, norm;
	ASSERT_TRUE(Geometry3D::segment_intersects_convex(Vector3(-5, 0, 0), Vector3(5, 0, 0), box.ptr(), box.size(), &res, &norm));
	EXPECT_TRUE(near3(res, Vector3(-1, 0, 0)));
	EXPECT_EQ(norm, Vector3(-1, 0, 0));
	EXPECT_FALSE(Geometry3D::segment_intersects_convex(Vector3(-5, 3, 0), Vector3(5, 3, 0), box.ptr(), box.size(), &res, &norm));
	EXPECT_FALSE(Geometry3D::segment_intersects_convex(Vector3(0, 0, 0), Vector3(5, 0, 0), box.ptr(), box.size(), &res, &norm));
	EXPECT_FALSE(Geometry3D::segment_intersects_convex(Vector3(-5, 0, 0), Vector3(5, 0, 0), nullptr, 0, &res, &norm));
}

TEST(Geometry3D, TriangleTests) {
	Vector3 res;
	EXPECT_TRUE(Geometry3D::ray_intersects_triangle(Vector3(0.2f, 0.2f, 1), Vector3(0, 0, -1), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), &res));
	EXPECT_TRUE(near3(res, Vector3(0.2f, 0.2f, 0)));
	EXPECT_FALSE(Geometry3D::ray_intersects_triangle(Vector3(0.2f, 0.2f, -1), Vector3(0, 0, -1), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)));
	EXPECT_FALSE(Geometry3D::segment_intersects_triangle(Vector3(0.2f, 0.2f, 2), Vector3(0.2f, 0.2f, 1), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)));
}

TEST(Geometry3D, ClipPolygon) {
	Vector<Vector3> quad;
	quad.push_back(Vector3(-1, -1, 0));
	quad.push_back(Vector3(1, -1, 0));
	quad.push_back(Vector3(1, 1, 0));
	quad.push_back(Vector3(-1, 1, 0));
	// Keep x <= 0.
	const Vector<Vector3> half = Geometry3D::clip_polygon(quad, Plane(Vector3(1, 0, 0), 0));
	ASSERT_EQ(half.size(), 4);
	for (const Vector3 &v : half) {
		EXPECT_LE(v.x, 1e-6f);
	}
	EXPECT_EQ(Geometry3D::clip_polygon(quad, Plane(Vector3(1, 0, 0), 5)), quad);
	EXPECT_TRUE(Geometry3D::clip_polygon(quad, Plane(Vector3(1, 0, 0), -5)).is_empty());
}

TEST(Geometry3D, HostileInputsDoNotCrash) {
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	Vector<Plane> planes = Geometry3D::build_box_planes(Vector3(1, 1, 1));
	planes.push_back(Plane(Vector3(nan, 0, 0), 1));
	planes.push_back(Plane(Vector3(0, inf, 0), inf));
	const Geometry3D::MeshData mesh = Geometry3D::build_convex_mesh(planes);
	for (const Geometry3D::MeshData::Face &f : mesh.faces) {
		for (uint32_t i = 0; i < f.indices.size(); i++) {
			EXPECT_LT((uint32_t)f.indices[i], mesh.vertices.size());
		}
	}
	Geometry3D::compute_convex_mesh_points(planes.ptr(), planes.size());
	Vector3 a, b;
	Geometry3D::get_closest_points_between_segments(Vector3(nan, 0, 0), Vector3(1, inf, 0), Vector3(), Vector3(1, 1, 1), a, b);
	Geometry3D::segment_intersects_cylinder(Vector3(nan, 0, 0), Vector3(1, 0, 0), 1, 1);
	Geometry3D::segment_intersects_sphere(Vector3(inf, 0, 0), Vector3(1, 0, 0), Vector3(), 1);
}
