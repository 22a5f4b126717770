#include "core/math/basis.h"

#include "math_test_helpers.h"

#include <cmath>

namespace {

Basis diag(float p_x, float p_y, float p_z) {
	return Basis::from_scale(Vector3(p_x, p_y, p_z));
}

} // namespace

TEST(Basis, DefaultIsIdentityAndTranspose) {
	EXPECT_EQ(Basis(), Basis(1, 0, 0, 0, 1, 0, 0, 0, 1));
	const Basis m(1, 2, 3, 4, 5, 6, 7, 8, 9);
	EXPECT_EQ(m.transposed(), Basis(1, 4, 7, 2, 5, 8, 3, 6, 9));
	EXPECT_EQ(m.get_column(1), Vector3(2, 5, 8));
	EXPECT_EQ(m.xform(Vector3(1, 0, 0)), Vector3(1, 4, 7));
	EXPECT_EQ(m.xform_inv(Vector3(1, 0, 0)), Vector3(1, 2, 3));
}

TEST(Basis, Inverse) {
	EXPECT_EQ(diag(2, 4, 8).inverse(), diag(0.5f, 0.25f, 0.125f));
	const Basis m(2, 1, 0, 0, 3, 1, 1, 0, 4);
	EXPECT_TRUE(nearb(m * m.inverse(), Basis(), 1e-6f));
	const Basis singular(1, 2, 3, 0, 0, 0, 4, 5, 6);
	EXPECT_FALSE(singular.inverse().is_finite());
	EXPECT_FLOAT_EQ(m.determinant(), 25.0f);
}

TEST(Basis, ScaleQueries) {
	EXPECT_EQ(diag(-2, 3, 4).get_scale(), Vector3(-2, -3, -4));
	EXPECT_EQ(diag(-2, 3, 4).get_scale_abs(), Vector3(2, 3, 4));
	EXPECT_EQ(diag(-2, 3, 4).get_scale_local(), Vector3(-2, -3, -4));
	EXPECT_EQ(Basis(1, 2, 3, 1, 2, 3, 0, 0, 1).get_scale(), Vector3(0, 0, 0));
	EXPECT_FLOAT_EQ(diag(3, 4, 5).get_mean_scale(), 4.0f);
	EXPECT_EQ(Basis().scaled(Vector3(1, 2, 3)), diag(1, 2, 3));
	const Basis m(1, 1, 1, 1, 1, 1, 1, 1, 1);
	EXPECT_EQ(m.scaled(Vector3(1, 2, 3)), Basis(1, 1, 1, 2, 2, 2, 3, 3, 3));
	EXPECT_EQ(m.scaled_local(Vector3(1, 2, 3)), Basis(1, 2, 3, 1, 2, 3, 1, 2, 3));
}

TEST(Basis, Orthonormalize) {
	const Basis m = Basis::from_columns(Vector3(2, 0, 0), Vector3(1, 3, 0), Vector3(0, 0, -4));
	EXPECT_TRUE(nearb(m.orthonormalized(), Basis::from_columns(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, -1))));
	const Basis og = m.orthogonalized();
	EXPECT_TRUE(near3(og.get_column(0), Vector3(-2, 0, 0), 1e-4f));
	EXPECT_TRUE(near3(og.get_column(1), Vector3(0, -3.1623f, 0), 1e-4f));
	EXPECT_TRUE(near3(og.get_column(2), Vector3(0, 0, 4), 1e-4f));

	EXPECT_EQ(diag(-2, 3, 4).orthogonalized(), diag(2, -3, -4));
	EXPECT_EQ(Basis(1, 2, 3, 1, 2, 3, 0, 0, 1).orthogonalized().get_scale_abs(), Vector3());

	// A zero first column stays zero; the others are normalised without projecting on it.
	const Basis z = Basis::from_columns(Vector3(), Vector3(0, 2, 0), Vector3(0, 1, 3)).orthonormalized();
	EXPECT_EQ(z.get_column(0), Vector3());
	EXPECT_TRUE(near3(z.get_column(1), Vector3(0, 1, 0)));
	EXPECT_TRUE(near3(z.get_column(2), Vector3(0, 0, 1)));
}

TEST(Basis, ShapeTests) {
	EXPECT_TRUE(Basis().is_rotation());
	EXPECT_FALSE(diag(-1, 1, 1).is_rotation());
	EXPECT_FALSE(diag(2, 2, 2).is_rotation());
	EXPECT_FALSE(diag(1.0005f, 1.0005f, 1.0005f).is_rotation());
	EXPECT_TRUE(diag(2, 2, 2).is_conformal());
	EXPECT_TRUE(diag(-2, 2, 2).is_conformal());
	EXPECT_FALSE(diag(2, 3, 2).is_conformal());
	EXPECT_FALSE(diag(1.00001f, 1, 1).is_orthonormal());
	EXPECT_TRUE(Basis().is_orthonormal());
	EXPECT_TRUE(diag(2, 3, 4).is_orthogonal());
	EXPECT_FALSE(diag(2, 3, 4).is_orthonormal());
	Basis off;
	off.rows[1][2] = 1e-4f;
	EXPECT_FALSE(off.is_diagonal());
	EXPECT_TRUE(diag(3, 4, 5).is_diagonal());
	EXPECT_TRUE(Basis(Vector3(0, 1, 0), 0.7f).is_rotation());
}

TEST(Basis, Comparisons) {
	Basis a;
	Basis b;
	b.rows[2][1] = 0.000001f;
	EXPECT_TRUE(a.is_equal_approx(b));
	EXPECT_FALSE(a == b);
	Basis n;
	n.rows[0][0] = NAN;
	EXPECT_TRUE(n.is_same(n));
	EXPECT_FALSE(n.is_equal_approx(n));
	EXPECT_FALSE(n.is_finite());
	EXPECT_EQ(diag(1, 2, 3).lerp(diag(3, 4, 5), 0.5f), diag(2, 3, 4));
}

TEST(Basis, TextFormListsColumns) {
	EXPECT_EQ(to_std(String(Basis())), "[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0)]");
	EXPECT_EQ(to_std(String(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9))), "[X: (1.0, 4.0, 7.0), Y: (2.0, 5.0, 8.0), Z: (3.0, 6.0, 9.0)]");
}
