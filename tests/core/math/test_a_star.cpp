#include "core/math/a_star.h"

#include "core/math/random_pcg.h"
#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

std::vector<int64_t> ids(const Vector<int64_t> &p_v) {
	return std::vector<int64_t>(p_v.ptr(), p_v.ptr() + p_v.size());
}

std::vector<int64_t> sorted(const Vector<int64_t> &p_v) {
	std::vector<int64_t> s = ids(p_v);
	std::sort(s.begin(), s.end());
	return s;
}

} // namespace

TEST(AStar3D, AvailableIds) {
	Ref<AStar3D> a;
	a.instantiate();
	EXPECT_EQ(a->get_available_point_id(), 0);
	for (int i = 0; i < 3; i++) {
		a->add_point(i, Vector3(i, 0, 0));
	}
	EXPECT_EQ(a->get_available_point_id(), 3);
	a->remove_point(1);
	EXPECT_EQ(a->get_available_point_id(), 1);
	EXPECT_EQ(a->get_point_capacity(), 16);
}

TEST(AStar3D, ReAddKeepsConnectionsAndState) {
	Ref<AStar3D> a;
	a.instantiate();
	a->add_point(1, Vector3());
	a->add_point(2, Vector3(1, 0, 0));
	a->connect_points(1, 2);
	a->set_point_disabled(1);
	a->add_point(1, Vector3(5, 5, 5), 3);
	EXPECT_EQ(a->get_point_position(1), Vector3(5, 5, 5));
	EXPECT_EQ(a->get_point_weight_scale(1), 3);
	EXPECT_TRUE(a->is_point_disabled(1));
	EXPECT_TRUE(a->are_points_connected(1, 2));
}

TEST(AStar3D, Connections) {
	Ref<AStar3D> a;
	a.instantiate();
	for (int i = 1; i <= 3; i++) {
		a->add_point(i, Vector3(i, 0, 0));
	}
	a->connect_points(1, 2, false);
	EXPECT_TRUE(a->are_points_connected(1, 2, false));
	EXPECT_FALSE(a->are_points_connected(2, 1, false));
	EXPECT_TRUE(a->are_points_connected(2, 1, true));
	EXPECT_EQ(ids(a->get_point_connections(2)), std::vector<int64_t>{});

	// The opposite one-way connection makes the pair two-way.
	a->connect_points(2, 1, false);
	EXPECT_EQ(ids(a->get_point_connections(1)), std::vector<int64_t>{ 2 });
	EXPECT_EQ(ids(a->get_point_connections(2)), std::vector<int64_t>{ 1 });
	EXPECT_TRUE(a->are_points_connected(2, 1, false));

	// One way off a two-way pair leaves the other way.
	a->disconnect_points(1, 2, false);
	EXPECT_EQ(ids(a->get_point_connections(1)), std::vector<int64_t>{});
	EXPECT_EQ(ids(a->get_point_connections(2)), std::vector<int64_t>{ 1 });
	EXPECT_TRUE(a->are_points_connected(2, 1, false));
	EXPECT_FALSE(a->are_points_connected(1, 2, false));

	// Removing a point removes every connection to and from it.
	a->connect_points(3, 2);
	a->connect_points(1, 3, false);
	a->remove_point(3);
	EXPECT_EQ(ids(a->get_point_connections(2)), std::vector<int64_t>{ 1 });
	EXPECT_EQ(ids(a->get_point_connections(1)), std::vector<int64_t>{});
	EXPECT_EQ(a->get_available_point_id(), 3);
	EXPECT_FALSE(a->are_points_connected(1, 3));
	EXPECT_TRUE(a->_validate());
}

TEST(AStar3D, RandomEditsKeepTablesConsistent) {
	Ref<AStar3D> a;
	a.instantiate();
	RandomPCG rng(17);
	for (int i = 0; i < 30; i++) {
		a->add_point(i, Vector3(i, 0, 0));
	}
	for (int step = 0; step < 3000; step++) {
		const int64_t x = rng.rand() % 30;
		const int64_t y = rng.rand() % 30;
		const bool both = rng.rand() % 2;
		switch (rng.rand() % 8) {
			case 0:
			case 1:
			case 2:
				if (x != y && a->has_point(x) && a->has_point(y)) {
					a->connect_points(x, y, both);
				}
				break;
			case 3:
			case 4:
				if (a->has_point(x) && a->has_point(y)) {
					a->disconnect_points(x, y, both);
				}
				break;
			case 5:
				if (a->has_point(x)) {
					a->remove_point(x);
				}
				break;
			default:
				a->add_point(x, Vector3(x, 1, 0));
				break;
		}
		ASSERT_TRUE(a->_validate()) << step;
	}
}

TEST(AStar3D, PathsAndPartialPaths) {
	Ref<AStar3D> a;
	a.instantiate();
	a->add_point(1, Vector3(0, 0, 0));
	a->add_point(2, Vector3(1, 0, 0));
	a->add_point(3, Vector3(2, 0, 0));
	a->connect_points(1, 2);
	a->connect_points(2, 3);
	EXPECT_EQ(ids(a->get_id_path(1, 3)), (std::vector<int64_t>{ 1, 2, 3 }));
	EXPECT_EQ(ids(a->get_id_path(2, 2)), (std::vector<int64_t>{ 2 }));
	const Vector<Vector3> pts = a->get_point_path(1, 3);
	ASSERT_EQ(pts.size(), 3);
	EXPECT_EQ(pts[2], Vector3(2, 0, 0));

	a->set_point_disabled(3);
	EXPECT_TRUE(a->get_id_path(1, 3).is_empty());
	EXPECT_EQ(ids(a->get_id_path(1, 3, true)), (std::vector<int64_t>{ 1, 2 }));
	a->set_point_disabled(3, false);
	a->set_point_disabled(2);
	EXPECT_EQ(ids(a->get_id_path(1, 3, true)), (std::vector<int64_t>{ 1 }));
	a->set_point_disabled(1);
	EXPECT_TRUE(a->get_id_path(1, 1).is_empty());
}

TEST(AStar3D, TieBreaksFollowNeighbourOrder) {
	struct Case {
		int order[4][2];
		std::vector<int64_t> expected;
	} cases[] = {
		{ { { 1, 2 }, { 1, 3 }, { 2, 4 }, { 3, 4 } }, { 1, 2, 4 } },
		{ { { 1, 3 }, { 1, 2 }, { 3, 4 }, { 2, 4 } }, { 1, 3, 4 } },
	};
	for (const Case &c : cases) {
		Ref<AStar3D> a;
		a.instantiate();
		a->add_point(1, Vector3(0, 0, 0));
		a->add_point(2, Vector3(1, 0, 0));
		a->add_point(3, Vector3(0, 1, 0));
		a->add_point(4, Vector3(1, 1, 0));
		for (const auto &pair : c.order) {
			a->connect_points(pair[0], pair[1]);
		}
		EXPECT_EQ(ids(a->get_id_path(1, 4)), c.expected);
	}
}

TEST(AStar3D, ClosestQueries) {
	Ref<AStar3D> a;
	a.instantiate();
	EXPECT_EQ(a->get_closest_point(Vector3()), -1);
	a->add_point(5, Vector3(1, 0, 0));
	a->add_point(3, Vector3(-1, 0, 0));
	EXPECT_EQ(a->get_closest_point(Vector3()), 3); // tie: lower id
	a->set_point_disabled(5);
	a->set_point_disabled(3);
	EXPECT_EQ(a->get_closest_point(Vector3()), -1);
	EXPECT_EQ(a->get_closest_point(Vector3(), true), 3);

	a->set_point_disabled(5, false);
	a->set_point_disabled(3, false);
	a->connect_points(5, 3);
	EXPECT_EQ(a->get_closest_position_in_segment(Vector3(0.5f, 2, 0)), Vector3(0.5f, 0, 0));
	EXPECT_EQ(a->get_closest_position_in_segment(Vector3(9, 2, 0)), Vector3(1, 0, 0));
	a->set_point_disabled(3);
	EXPECT_EQ(a->get_closest_position_in_segment(Vector3(0.5f, 2, 0)), Vector3());
}

TEST(AStar3D, Refusals) {
	ErrorCapture errors;
	Ref<AStar3D> a;
	a.instantiate();
	struct Case {
		std::function<void()> call;
		const char *error;
		const char *message;
	} cases[] = {
		{ [&] { a->add_point(-1, Vector3()); }, "Condition \"p_id < 0\" is true.", "Can't add a point with negative id: -1." },
		{ [&] { a->add_point(1, Vector3(), -1); }, "Condition \"p_weight_scale < 0.0\" is true.", "Can't add a point with weight scale less than 0.0: -1.000000." },
		{ [&] { (void)a->get_point_position(9); }, "Condition \"!point_entry\" is true. Returning: Vector3()", "Can't get point's position. Point with id: 9 doesn't exist." },
		{ [&] { a->remove_point(9); }, "Condition \"!point_entry\" is true.", "Can't remove point. Point with id: 9 doesn't exist." },
		{ [&] { a->connect_points(4, 4); }, "Condition \"p_id == p_with_id\" is true.", "Can't connect point with id: 4 to itself." },
		{ [&] { a->connect_points(4, 5); }, "Condition \"!a_entry\" is true.", "Can't connect points. Point with id: 4 doesn't exist." },
		{ [&] { a->reserve_space(0); }, "Condition \"p_num_nodes <= 0\" is true.", "New capacity must be greater than 0, new was: 0." },
		{ [&] { a->get_id_path(7, 8); }, "Condition \"!a_entry\" is true. Returning: Vector<int64_t>()", "Can't get id path. Point with id: 7 doesn't exist." },
		{ [&] { a->get_point_path(7, 8); }, "Condition \"!a_entry\" is true. Returning: Vector<Vector3>()", "Can't get point path. Point with id: 7 doesn't exist." },
		{ [&] { a->is_point_disabled(7); }, "Condition \"!p_entry\" is true. Returning: false", "Can't get if point is disabled. Point with id: 7 doesn't exist." },
	};
	for (const Case &c : cases) {
		errors.clear();
		c.call();
		ASSERT_EQ(errors.count(), 1u) << c.error;
		EXPECT_EQ(errors.last().error, c.error);
		EXPECT_EQ(errors.last().message, c.message);
	}
	errors.clear();
	a->disconnect_points(4, 5);
	EXPECT_EQ(errors.count(), 1u);
	errors.clear();
	EXPECT_FALSE(a->are_points_connected(4, 5)); // silent
	EXPECT_TRUE(errors.empty());
}

namespace {

// A graph whose step cost counts calls and doubles the distance, and which
// refuses to enter point 2 from point 1.
class CountingAStar : public AStar3D {
public:
	int compute_calls = 0;
	int estimate_calls = 0;

protected:
	real_t _compute_cost(int64_t p_from, int64_t p_to) override {
		compute_calls++;
		return 2 * AStar3D::_compute_cost(p_from, p_to);
	}
	real_t _estimate_cost(int64_t p_from, int64_t p_end) override {
		estimate_calls++;
		return AStar3D::_estimate_cost(p_from, p_end);
	}
	bool _filter_neighbor(int64_t p_from, int64_t p_neighbor) override {
		return p_from == 1 && p_neighbor == 2;
	}
};

} // namespace

TEST(AStar3D, OverriddenHooks) {
	CountingAStar a;
	a.add_point(1, Vector3(0, 0, 0));
	a.add_point(2, Vector3(1, 0, 0));
	a.add_point(3, Vector3(0, 1, 0));
	a.add_point(4, Vector3(1, 1, 0));
	a.connect_points(1, 2);
	a.connect_points(1, 3);
	a.connect_points(2, 4);
	a.connect_points(3, 4);
	EXPECT_EQ(ids(a.get_id_path(1, 4)), (std::vector<int64_t>{ 1, 2, 4 }));
	EXPECT_GT(a.compute_calls, 0);
	EXPECT_EQ(a.estimate_calls, 2 + 3); // twice for the begin, once per opened point
	a.set_neighbor_filter_enabled(true);
	EXPECT_EQ(ids(a.get_id_path(1, 4)), (std::vector<int64_t>{ 1, 3, 4 }));
	// Reachable another way round.
	EXPECT_EQ(ids(a.get_id_path(1, 2)), (std::vector<int64_t>{ 1, 3, 4, 2 }));
}

TEST(AStar2D, MirrorsTheGraphIn2D) {
	Ref<AStar2D> a;
	a.instantiate();
	a->add_point(0, Vector2(0, 0));
	a->add_point(1, Vector2(1, 0));
	a->add_point(2, Vector2(1, 1), 2);
	a->connect_points(0, 1);
	a->connect_points(1, 2);
	const Vector<Vector2> path = a->get_point_path(0, 2);
	ASSERT_EQ(path.size(), 3);
	EXPECT_EQ(path[2], Vector2(1, 1));
	EXPECT_EQ(a->get_closest_point(Vector2(0.9f, 0.9f)), 2);
	EXPECT_EQ(a->get_closest_position_in_segment(Vector2(2, 0.5f)), Vector2(1, 0.5f));
	EXPECT_EQ(sorted(a->get_point_ids()), (std::vector<int64_t>{ 0, 1, 2 }));

	ErrorCapture errors;
	EXPECT_TRUE(a->get_id_path(0, 9).is_empty());
	EXPECT_EQ(errors.last().error, "Condition \"!to_entry\" is true. Returning: Vector<int64_t>()");
	EXPECT_TRUE(a->get_point_path(9, 0).is_empty());
	EXPECT_EQ(errors.last().error, "Condition \"!a_entry\" is true. Returning: Vector<Vector2>()");
	a->clear();
	EXPECT_EQ(a->get_point_count(), 0);
}
