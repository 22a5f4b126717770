#include "core/math/geometry_3d.h"

#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <vector>

namespace {

Vector<bool> bools(std::initializer_list<bool> p_values) {
	Vector<bool> v;
	for (bool b : p_values) {
		v.push_back(b);
	}
	return v;
}

std::vector<uint32_t> to_vec(const Vector<uint32_t> &p_v) {
	return std::vector<uint32_t>(p_v.ptr(), p_v.ptr() + p_v.size());
}

void add_quad(Vector<Face3> &r_faces, const Vector3 &a, const Vector3 &b, const Vector3 &c, const Vector3 &d) {
	r_faces.push_back(Face3(a, b, c));
	r_faces.push_back(Face3(c, d, a));
}

} // namespace

TEST(Geometry3DVoxel, WrapEmpty) {
	real_t err = 0;
	EXPECT_TRUE(Geometry3D::wrap_faces(Vector<Face3>(), &err).is_empty());
	EXPECT_NEAR(err, Vector3(0.02f, 0.02f, 0.02f).length(), 1e-6);
}

TEST(Geometry3DVoxel, WrapClosedCube) {
	const real_t s = 10;
	Vector<Face3> cube;
	add_quad(cube, Vector3(0, 0, 0), Vector3(s, 0, 0), Vector3(s, s, 0), Vector3(0, s, 0));
	add_quad(cube, Vector3(0, 0, s), Vector3(s, 0, s), Vector3(s, s, s), Vector3(0, s, s));
	add_quad(cube, Vector3(0, 0, 0), Vector3(s, 0, 0), Vector3(s, 0, s), Vector3(0, 0, s));
	add_quad(cube, Vector3(0, s, 0), Vector3(s, s, 0), Vector3(s, s, s), Vector3(0, s, s));
	add_quad(cube, Vector3(0, 0, 0), Vector3(0, s, 0), Vector3(0, s, s), Vector3(0, 0, s));
	add_quad(cube, Vector3(s, 0, 0), Vector3(s, s, 0), Vector3(s, s, s), Vector3(s, 0, s));
	const Vector<Face3> shell = Geometry3D::wrap_faces(cube);
	ASSERT_EQ(shell.size(), 1452); // 6 sides x 11 x 11 cells x 2 triangles
	Vector3 lo(1e9, 1e9, 1e9), hi(-1e9, -1e9, -1e9);
	for (const Face3 &f : shell) {
		for (int j = 0; j < 3; j++) {
			lo = lo.min(f.vertex[j]);
			hi = hi.max(f.vertex[j]);
		}
		// Winding: the right-hand normal points into the block.
		const Vector3 n = (f.vertex[1] - f.vertex[0]).cross(f.vertex[2] - f.vertex[0]);
		const Vector3 to_center = Vector3(5, 5, 5) - f.vertex[0];
		EXPECT_GT(n.dot(to_center), 0);
	}
	EXPECT_TRUE(near3(lo, Vector3(-0.01f, -0.01f, -0.01f), 1e-4f));
	EXPECT_TRUE(near3(hi, Vector3(10.01f, 10.01f, 10.01f), 1e-4f));
}

TEST(Geometry3DVoxel, WrapFlatAndHugeAndHostile) {
	Vector<Face3> flat;
	flat.push_back(Face3(Vector3(0, 0, 0), Vector3(3, 0, 0), Vector3(0, 3, 0)));
	const Vector<Face3> shell = Geometry3D::wrap_faces(flat);
	EXPECT_FALSE(shell.is_empty());
	EXPECT_EQ(shell.size() % 2, 0);

	Vector<Face3> wide;
	wide.push_back(Face3(Vector3(0, 0, 0), Vector3(100, 0, 0), Vector3(0, 1, 0)));
	real_t err = 0;
	EXPECT_FALSE(Geometry3D::wrap_faces(wide, &err).is_empty());
	EXPECT_GT(err, 5.0f); // 20 cells over 100 units

	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	Vector<Face3> bad;
	bad.push_back(Face3(Vector3(nan, 0, 0), Vector3(1, inf, 0), Vector3(0, 1, -inf)));
	bad.push_back(Face3(Vector3(1e38f, 1e38f, 1e38f), Vector3(-1e38f, 0, 0), Vector3(0, 1, 0)));
	Geometry3D::wrap_faces(bad, &err); // no crash, no hang
}

TEST(Geometry3DVoxel, DistanceFields) {
	EXPECT_EQ(to_vec(Geometry3D::generate_edf(bools({ true, false, false }), Vector3i(3, 1, 1), false)), (std::vector<uint32_t>{ 0, 1, 2 }));
	EXPECT_EQ(to_vec(Geometry3D::generate_edf(bools({ true, false, false }), Vector3i(3, 1, 1), true)), (std::vector<uint32_t>{ 1, 0, 0 }));
	Vector<bool> centre;
	for (int i = 0; i < 9; i++) {
		centre.push_back(i == 4);
	}
	EXPECT_EQ(to_vec(Geometry3D::generate_edf(centre, Vector3i(3, 3, 1), false)), (std::vector<uint32_t>{ 1, 1, 1, 1, 0, 1, 1, 1, 1 }));

	// A 3D case against brute force.
	const Vector3i size(5, 4, 3);
	Vector<bool> vox;
	for (int i = 0; i < 60; i++) {
		vox.push_back(i == 7 || i == 44);
	}
	const Vector<uint32_t> edf = Geometry3D::generate_edf(vox, size, false);
	ASSERT_EQ(edf.size(), 60);
	for (int z = 0; z < 3; z++) {
		for (int y = 0; y < 4; y++) {
			for (int x = 0; x < 5; x++) {
				int best = INT32_MAX;
				for (int s : { 7, 44 }) {
					const int sx = s % 5, sy = (s / 5) % 4, sz = s / 20;
					best = MIN(best, (x - sx) * (x - sx) + (y - sy) * (y - sy) + (z - sz) * (z - sz));
				}
				EXPECT_EQ(edf[x + y * 5 + z * 20], uint32_t(Math::sqrt(float(best))));
			}
		}
	}

	// No source at all: saturated, not overflowed.
	const Vector<uint32_t> none = Geometry3D::generate_edf(bools({ false, false }), Vector3i(2, 1, 1), false);
	EXPECT_EQ(to_vec(none), (std::vector<uint32_t>{ UINT32_MAX, UINT32_MAX }));
}

TEST(Geometry3DVoxel, DistanceFieldRefusals) {
	ErrorCapture errors;
	Vector<bool> five = bools({ true, false, true, false, true });
	EXPECT_TRUE(Geometry3D::generate_edf(five, Vector3i(2, 2, 2), false).is_empty());
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().function, "generate_edf");
	// A size whose 32-bit product wraps to the list's length is refused, not walked.
	errors.clear();
	// 65537 * 65537 wraps to 131073 in 32 bits.
	Vector<bool> wrapped;
	wrapped.resize(131073);
	EXPECT_TRUE(Geometry3D::generate_edf(wrapped, Vector3i(65537, 65537, 1), false).is_empty());
	Vector<bool> two = bools({ true, false });
	EXPECT_TRUE(Geometry3D::generate_edf(two, Vector3i(-1, -2, 1), false).is_empty());
	EXPECT_EQ(errors.count(), 2u);
	EXPECT_TRUE(Geometry3D::generate_edf(Vector<bool>(), Vector3i(0, 5, 5), false).is_empty());
}

TEST(Geometry3DVoxel, SignedField) {
	Vector<uint32_t> pos, neg;
	pos.push_back(300);
	pos.push_back(5);
	neg.push_back(0);
	neg.push_back(10);
	const Vector<int8_t> sdf = Geometry3D::generate_sdf8(pos, neg);
	ASSERT_EQ(sdf.size(), 2);
	EXPECT_EQ(sdf[0], 127);
	EXPECT_EQ(sdf[1], -5);

	ErrorCapture errors;
	neg.push_back(1);
	EXPECT_TRUE(Geometry3D::generate_sdf8(pos, neg).is_empty());
	EXPECT_EQ(errors.last().error, "Condition \"p_positive.size() != p_negative.size()\" is true. Returning: Vector<int8_t>()");
	EXPECT_TRUE(Geometry3D::generate_sdf8(Vector<uint32_t>(), Vector<uint32_t>()).is_empty());
}
