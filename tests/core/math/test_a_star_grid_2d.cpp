#include "core/math/a_star_grid_2d.h"

#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <vector>

namespace {

Ref<AStarGrid2D> make_grid(int p_w, int p_h) {
	Ref<AStarGrid2D> g;
	g.instantiate();
	g->set_region(Rect2i(0, 0, p_w, p_h));
	g->update();
	return g;
}

std::vector<Vector2i> cells(const Array &p_a) {
	std::vector<Vector2i> v;
	for (int i = 0; i < p_a.size(); i++) {
		v.push_back(p_a[i]);
	}
	return v;
}

// A path is valid when each step moves to a walkable neighbour under the mode.
void expect_valid_steps(const Ref<AStarGrid2D> &g, const std::vector<Vector2i> &p, AStarGrid2D::DiagonalMode mode) {
	for (size_t i = 1; i < p.size(); i++) {
		const Vector2i d = p[i] - p[i - 1];
		ASSERT_LE(ABS(d.x), 1);
		ASSERT_LE(ABS(d.y), 1);
		EXPECT_FALSE(g->is_point_solid(p[i]));
		if (d.x != 0 && d.y != 0) {
			const bool a = g->is_point_solid(Vector2i(p[i - 1].x + d.x, p[i - 1].y));
			const bool b = g->is_point_solid(Vector2i(p[i - 1].x, p[i - 1].y + d.y));
			if (mode == AStarGrid2D::DIAGONAL_MODE_NEVER) {
				ADD_FAILURE() << "diagonal step";
			} else if (mode == AStarGrid2D::DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES) {
				EXPECT_FALSE(a || b);
			} else if (mode == AStarGrid2D::DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE) {
				EXPECT_FALSE(a && b);
			}
		}
	}
}

} // namespace

TEST(AStarGrid2D, NewGridRefusesCells) {
	ErrorCapture errors;
	Ref<AStarGrid2D> g;
	g.instantiate();
	g->update();
	EXPECT_FALSE(g->is_point_solid(Vector2i(0, 0)));
	ASSERT_EQ(errors.count(), 1u);
	EXPECT_EQ(errors.last().error, "Condition \"!is_in_boundsv(p_id)\" is true. Returning: false");
	EXPECT_EQ(errors.last().message, "Can't get if point is disabled. Point (0, 0) out of bounds [P: (0, 0), S: (0, 0)].");
	errors.clear();
	EXPECT_TRUE(g->get_id_path(Vector2i(), Vector2i()).is_empty());
	EXPECT_EQ(errors.last().error, "Condition \"!is_in_boundsv(p_from_id)\" is true. Returning: TypedArray<Vector2i>()");
}

TEST(AStarGrid2D, DirtyFlag) {
	ErrorCapture errors;
	Ref<AStarGrid2D> g;
	g.instantiate();
	g->set_region(Rect2i(0, 0, 4, 4));
	EXPECT_TRUE(g->is_dirty());
	g->set_point_solid(Vector2i(1, 1));
	EXPECT_EQ(errors.last().error, "Condition \"dirty\" is true.");
	EXPECT_EQ(errors.last().message, "Grid is not initialized. Call the update method.");
	g->update();
	EXPECT_FALSE(g->is_dirty());
	g->set_region(Rect2i(0, 0, 4, 4));
	EXPECT_FALSE(g->is_dirty());
	g->set_offset(Vector2(0.000001f, 0));
	EXPECT_FALSE(g->is_dirty());
	g->set_cell_shape(AStarGrid2D::CELL_SHAPE_SQUARE);
	EXPECT_FALSE(g->is_dirty());
	errors.clear();
	g->set_cell_shape(AStarGrid2D::CellShape(7));
	EXPECT_EQ(errors.count(), 1u);
	EXPECT_FALSE(g->is_dirty());
	g->set_region(Rect2i(0, 0, -1, 4));
	EXPECT_EQ(errors.last().error, "Condition \"p_region.size.x < 0 || p_region.size.y < 0\" is true.");

	// A rebuild forgets solid cells and weights.
	g->set_point_solid(Vector2i(1, 1));
	g->set_point_weight_scale(Vector2i(2, 2), 5);
	g->set_cell_size(Vector2(2, 2));
	g->update();
	EXPECT_FALSE(g->is_point_solid(Vector2i(1, 1)));
	EXPECT_EQ(g->get_point_weight_scale(Vector2i(2, 2)), 1);
}

TEST(AStarGrid2D, SizeIsDeprecatedOnce) {
	ErrorCapture errors;
	Ref<AStarGrid2D> g;
	g.instantiate();
	g->set_size(Vector2i(-1, 2));
	g->set_size(Vector2i(3, 2));
	int warnings = 0;
	for (const CapturedError &e : errors.errors) {
		if (e.type == ERROR_TYPE_WARNING) {
			warnings++;
		}
	}
	// Once per process: another test may have used it already.
	EXPECT_LE(warnings, 1);
	EXPECT_EQ(g->get_size(), Vector2i(3, 2));
}

TEST(AStarGrid2D, HugeRegionsAreRefused) {
	ErrorCapture errors;
	Ref<AStarGrid2D> g;
	g.instantiate();
	g->set_region(Rect2i(0, 0, 100000, 100000));
	EXPECT_EQ(errors.count(), 1u);
	g->set_region(Rect2i(INT32_MAX - 2, 0, 10, 10));
	EXPECT_EQ(errors.count(), 2u);
	EXPECT_FALSE(g->is_dirty());
}

TEST(AStarGrid2D, CellPositions) {
	struct Case {
		AStarGrid2D::CellShape shape;
		Vector2 expected;
	} cases[] = {
		{ AStarGrid2D::CELL_SHAPE_SQUARE, Vector2(18, 38) },
		{ AStarGrid2D::CELL_SHAPE_ISOMETRIC_RIGHT, Vector2(22, 26) },
		{ AStarGrid2D::CELL_SHAPE_ISOMETRIC_DOWN, Vector2(10, 38) },
	};
	for (const Case &c : cases) {
		Ref<AStarGrid2D> g;
		g.instantiate();
		g->set_region(Rect2i(0, 0, 5, 5));
		g->set_offset(Vector2(10, 20));
		g->set_cell_size(Vector2(4, 6));
		g->set_cell_shape(c.shape);
		g->update();
		EXPECT_EQ(g->get_point_position(Vector2i(2, 3)), c.expected) << c.shape;
	}
}

TEST(AStarGrid2D, RegionOperations) {
	ErrorCapture errors;
	Ref<AStarGrid2D> g = make_grid(4, 3);
	g->fill_solid_region(Rect2i(2, 1, 10, 10));
	EXPECT_TRUE(g->is_point_solid(Vector2i(3, 2)));
	EXPECT_FALSE(g->is_point_solid(Vector2i(1, 1)));
	const Array data = g->get_point_data_in_region(Rect2i(-1, 1, 3, 5));
	ASSERT_EQ(data.size(), 4); // x 0..1, y 1..2
	const Dictionary first = data[0];
	EXPECT_EQ(Vector2i(first["id"]), Vector2i(0, 1));
	const Dictionary second = data[1];
	EXPECT_EQ(Vector2i(second["id"]), Vector2i(1, 1));
	EXPECT_EQ(first.keys().size(), 4);

	errors.clear();
	g->set_point_weight_scale(Vector2i(9, 9), -1);
	EXPECT_TRUE(errors.contains("out of bounds"));
	errors.clear();
	g->fill_weight_scale_region(Rect2i(50, 50, 1, 1), -1);
	EXPECT_TRUE(errors.contains("Can't set point's weight scale less than 0.0"));

	g->clear();
	EXPECT_FALSE(g->is_dirty());
	errors.clear();
	g->is_point_solid(Vector2i(0, 0));
	EXPECT_EQ(errors.count(), 1u);
}

namespace {

// Reaches the built-in costs.
class HeuristicProbe : public AStarGrid2D {
public:
	real_t compute(const Vector2i &a, const Vector2i &b) { return AStarGrid2D::_compute_cost(a, b); }
	real_t estimate(const Vector2i &a, const Vector2i &b) { return AStarGrid2D::_estimate_cost(a, b); }
};

} // namespace

TEST(AStarGrid2D, Heuristics) {
	struct Case {
		AStarGrid2D::Heuristic h;
		float expected;
	} cases[] = {
		{ AStarGrid2D::HEURISTIC_EUCLIDEAN, 5 },
		{ AStarGrid2D::HEURISTIC_MANHATTAN, 7 },
		{ AStarGrid2D::HEURISTIC_OCTILE, 4 + 0.41421357f * 3 },
		{ AStarGrid2D::HEURISTIC_CHEBYSHEV, 4 },
	};
	for (const Case &c : cases) {
		HeuristicProbe g;
		g.set_default_compute_heuristic(c.h);
		g.set_default_estimate_heuristic(c.h);
		EXPECT_FLOAT_EQ(g.compute(Vector2i(0, 0), Vector2i(3, 4)), c.expected);
		EXPECT_FLOAT_EQ(g.estimate(Vector2i(3, 4), Vector2i(0, 0)), c.expected);
	}
	// Far-apart cells do not overflow the difference.
	HeuristicProbe g;
	g.set_default_compute_heuristic(AStarGrid2D::HEURISTIC_MANHATTAN);
	EXPECT_FLOAT_EQ(g.compute(Vector2i(INT32_MIN, 0), Vector2i(INT32_MAX, 0)), 4294967295.0f);
	ErrorCapture errors;
	g.set_default_compute_heuristic(AStarGrid2D::Heuristic(4));
	EXPECT_EQ(errors.count(), 1u);
	EXPECT_EQ(g.get_default_compute_heuristic(), AStarGrid2D::HEURISTIC_MANHATTAN);
}

TEST(AStarGrid2D, PathsAndPartialPaths) {
	Ref<AStarGrid2D> g = make_grid(5, 5);
	EXPECT_EQ(cells(g->get_id_path(Vector2i(2, 2), Vector2i(2, 2))), std::vector<Vector2i>{ Vector2i(2, 2) });
	const Array straight = g->get_id_path(Vector2i(0, 0), Vector2i(4, 0));
	EXPECT_EQ(straight.size(), 5);
	const Array diag = g->get_id_path(Vector2i(0, 0), Vector2i(4, 4));
	EXPECT_EQ(diag.size(), 5);

	g->set_point_solid(Vector2i(2, 2));
	EXPECT_TRUE(g->get_id_path(Vector2i(2, 2), Vector2i(2, 2)).is_empty());
	EXPECT_TRUE(g->get_id_path(Vector2i(2, 2), Vector2i(2, 2), true).is_empty());
	EXPECT_TRUE(g->get_id_path(Vector2i(0, 0), Vector2i(2, 2)).is_empty());
	const std::vector<Vector2i> partial = cells(g->get_id_path(Vector2i(0, 0), Vector2i(2, 2), true));
	ASSERT_FALSE(partial.empty());
	EXPECT_EQ(partial.front(), Vector2i(0, 0));
	EXPECT_EQ(ABS(partial.back().x - 2) + ABS(partial.back().y - 2) <= 2, true);

	const Vector<Vector2> pts = g->get_point_path(Vector2i(0, 0), Vector2i(4, 0));
	ASSERT_EQ(pts.size(), 5);
	EXPECT_EQ(pts[4], Vector2(4, 0));
}

TEST(AStarGrid2D, DiagonalModesRespectObstacles) {
	const AStarGrid2D::DiagonalMode modes[] = {
		AStarGrid2D::DIAGONAL_MODE_ALWAYS,
		AStarGrid2D::DIAGONAL_MODE_NEVER,
		AStarGrid2D::DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE,
		AStarGrid2D::DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES,
	};
	for (bool jumping : { false, true }) {
		for (AStarGrid2D::DiagonalMode mode : modes) {
			Ref<AStarGrid2D> g = make_grid(12, 12);
			g->set_diagonal_mode(mode);
			g->set_jumping_enabled(jumping);
			// A wall with one gap, and a few posts.
			g->fill_solid_region(Rect2i(5, 0, 1, 10));
			g->set_point_solid(Vector2i(2, 3));
			g->set_point_solid(Vector2i(3, 2));
			g->set_point_solid(Vector2i(8, 8));
			const std::vector<Vector2i> path = cells(g->get_id_path(Vector2i(0, 0), Vector2i(11, 0)));
			ASSERT_FALSE(path.empty()) << mode << " " << jumping;
			EXPECT_EQ(path.front(), Vector2i(0, 0));
			EXPECT_EQ(path.back(), Vector2i(11, 0));
			if (!jumping) {
				expect_valid_steps(g, path, mode);
			} else {
				for (const Vector2i &c : path) {
					EXPECT_FALSE(g->is_point_solid(c));
				}
			}
		}
	}
}

TEST(AStarGrid2D, JumpingOnOpenGround) {
	Ref<AStarGrid2D> g = make_grid(20, 20);
	g->set_jumping_enabled(true);
	EXPECT_EQ(cells(g->get_id_path(Vector2i(1, 5), Vector2i(15, 5))), (std::vector<Vector2i>{ Vector2i(1, 5), Vector2i(15, 5) }));
	// Weights play no part in a jumping search.
	g->fill_weight_scale_region(Rect2i(0, 0, 20, 20), 50);
	EXPECT_EQ(g->get_id_path(Vector2i(1, 5), Vector2i(15, 5)).size(), 2);
}

TEST(AStarGrid2D, WeightsSteerTheSearch) {
	Ref<AStarGrid2D> g = make_grid(5, 3);
	g->set_diagonal_mode(AStarGrid2D::DIAGONAL_MODE_NEVER);
	g->fill_weight_scale_region(Rect2i(1, 1, 3, 1), 100);
	const std::vector<Vector2i> path = cells(g->get_id_path(Vector2i(0, 1), Vector2i(4, 1)));
	for (const Vector2i &c : path) {
		EXPECT_TRUE(c.y != 1 || c.x == 0 || c.x == 4);
	}
}

namespace {

class FlatCostGrid : public AStarGrid2D {
public:
	int estimates = 0;

protected:
	real_t _estimate_cost(const Vector2i &, const Vector2i &) override {
		estimates++;
		return 0;
	}
	real_t _compute_cost(const Vector2i &, const Vector2i &) override { return 1; }
};

} // namespace

TEST(AStarGrid2D, OverriddenHooks) {
	FlatCostGrid g;
	g.set_region(Rect2i(0, 0, 6, 6));
	g.update();
	// Every move costs 1: a diagonal path of 5 steps.
	EXPECT_EQ(g.get_id_path(Vector2i(0, 0), Vector2i(5, 5)).size(), 6);
	EXPECT_GT(g.estimates, 2);
}
