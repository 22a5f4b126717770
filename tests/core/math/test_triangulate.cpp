#include "core/math/triangulate.h"

#include "math_test_helpers.h"

#include <vector>

static Vector<Vector2> contour(std::initializer_list<Vector2> p_points) {
	Vector<Vector2> v;
	for (const Vector2 &p : p_points) {
		v.push_back(p);
	}
	return v;
}

static std::vector<int> to_vec(const Vector<int> &p_v) {
	return std::vector<int>(p_v.ptr(), p_v.ptr() + p_v.size());
}

TEST(Triangulate, Area) {
	EXPECT_FLOAT_EQ(Triangulate::get_area(contour({ { 0, 0 }, { 1, 0 }, { 0, 1 } })), 0.5f);
	EXPECT_FLOAT_EQ(Triangulate::get_area(contour({ { 0, 0 }, { 0, 1 }, { 1, 0 } })), -0.5f);
}

TEST(Triangulate, InsideTriangle) {
	EXPECT_TRUE(Triangulate::is_inside_triangle(0, 0, 2, 0, 0, 2, 0.5f, 0.5f, true));
	EXPECT_FALSE(Triangulate::is_inside_triangle(0, 0, 2, 0, 0, 2, 1, 0, true));
	EXPECT_TRUE(Triangulate::is_inside_triangle(0, 0, 2, 0, 0, 2, 1, 0, false));
	EXPECT_FALSE(Triangulate::is_inside_triangle(0, 0, 2, 0, 0, 2, 3, 3, false));
}

TEST(Triangulate, WorkedExamples) {
	struct Case {
		const char *name;
		Vector<Vector2> points;
		bool ok;
		std::vector<int> result;
	} cases[] = {
		{ "ccw triangle", contour({ { 0, 0 }, { 1, 0 }, { 0, 1 } }), true, { 2, 0, 1 } },
		{ "cw triangle", contour({ { 0, 0 }, { 0, 1 }, { 1, 0 } }), true, { 0, 2, 1 } },
		{ "square", contour({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }), true, { 3, 0, 1, 1, 2, 3 } },
		{ "L shape", contour({ { 0, 0 }, { 2, 0 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 0, 2 } }), true, { 0, 1, 2, 3, 4, 5, 0, 2, 3, 3, 5, 0 } },
		{ "three collinear", contour({ { 0, 0 }, { 1, 0 }, { 2, 0 } }), true, { 0, 2, 1 } },
		{ "four collinear", contour({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } }), true, { 0, 3, 2, 2, 1, 0 } },
		{ "bow tie", contour({ { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, 1 } }), false, { 3, 2, 1 } },
		{ "two points", contour({ { 0, 0 }, { 1, 1 } }), false, {} },
	};
	for (Case &c : cases) {
		Vector<int> result;
		EXPECT_EQ(Triangulate::triangulate(c.points, result), c.ok) << c.name;
		EXPECT_EQ(to_vec(result), c.result) << c.name;
	}
}

TEST(Triangulate, AppendsToExistingResult) {
	Vector<int> result;
	result.push_back(42);
	ASSERT_TRUE(Triangulate::triangulate(contour({ { 0, 0 }, { 1, 0 }, { 0, 1 } }), result));
	EXPECT_EQ(to_vec(result), (std::vector<int>{ 42, 2, 0, 1 }));
}

TEST(Triangulate, HostileCoordinatesEnd) {
	const float inf = std::numeric_limits<float>::infinity();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const Vector<Vector2> inputs[] = {
		contour({ { nan, 0 }, { 1, nan }, { 0, 1 }, { nan, nan } }),
		contour({ { inf, 0 }, { -inf, 1 }, { 0, inf }, { 1, 1 } }),
		contour({ { 1e38f, 1e38f }, { -1e38f, 1e38f }, { -1e38f, -1e38f }, { 1e38f, -1e38f } }),
		contour({ { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } }),
	};
	for (const Vector<Vector2> &in : inputs) {
		Vector<int> result;
		Triangulate::triangulate(in, result);
		EXPECT_LE(result.size(), 3 * (in.size() - 2));
		for (int i = 0; i < result.size(); i++) {
			EXPECT_TRUE(result[i] >= 0 && result[i] < in.size());
		}
	}
}
