#include "core/math/dynamic_bvh.h"

#include "core/math/random_pcg.h"
#include "math_test_helpers.h"
#include "test_support/error_capture.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

struct Collect {
	std::vector<intptr_t> hits;
	bool stop_at_first = false;
	bool operator()(void *p_data) {
		hits.push_back((intptr_t)p_data);
		return stop_at_first;
	}
	std::vector<intptr_t> sorted() const {
		std::vector<intptr_t> s = hits;
		std::sort(s.begin(), s.end());
		return s;
	}
};

AABB box_at(real_t x, real_t y, real_t z, real_t s = 1) {
	return AABB(Vector3(x, y, z), Vector3(s, s, s));
}

void *tag(intptr_t i) {
	return (void *)i;
}

} // namespace

TEST(DynamicBVH, InsertRemoveShape) {
	DynamicBVH bvh;
	EXPECT_EQ(bvh.get_max_depth(), 0);
	const DynamicBVH::ID a = bvh.insert(box_at(0, 0, 0), tag(1));
	EXPECT_EQ(bvh.get_max_depth(), 1);
	const DynamicBVH::ID b = bvh.insert(box_at(5, 0, 0), tag(2));
	EXPECT_EQ(bvh.get_max_depth(), 2);
	EXPECT_TRUE(bvh._validate());

	// The old leaf first, the new one second.
	List<DynamicBVH::ID> leaves;
	bvh.get_elements(&leaves);
	ASSERT_EQ(leaves.size(), 2);
	EXPECT_EQ(leaves.front()->get(), a);
	EXPECT_EQ(leaves.back()->get(), b);

	bvh.remove(a);
	EXPECT_EQ(bvh.get_max_depth(), 1);
	EXPECT_EQ(bvh.get_leaf_count(), 1);
	EXPECT_TRUE(bvh._validate());
	bvh.remove(b);
	EXPECT_TRUE(bvh.is_empty());
	EXPECT_TRUE(bvh._validate());
}

TEST(DynamicBVH, EquidistantLeafGoesSecond) {
	DynamicBVH bvh;
	bvh.insert(box_at(-2, 0, 0), tag(1));
	bvh.insert(box_at(2, 0, 0), tag(2));
	const DynamicBVH::ID c = bvh.insert(box_at(0, 0, 0), tag(3));
	// Now (1, (2, 3)): the new leaf paired with the second child.
	List<DynamicBVH::ID> leaves;
	bvh.get_elements(&leaves);
	ASSERT_EQ(leaves.size(), 3);
	EXPECT_EQ(DynamicBVH::get_data(leaves.front()->get()), tag(1));
	EXPECT_EQ(leaves.back()->get(), c);
	EXPECT_EQ(bvh.get_max_depth(), 3);
}

TEST(DynamicBVH, UpdateSkipsUnchangedBoxes) {
	DynamicBVH bvh;
	const DynamicBVH::ID a = bvh.insert(box_at(0, 0, 0), tag(1));
	bvh.insert(box_at(5, 0, 0), tag(2));
	EXPECT_FALSE(bvh.update(a, box_at(0, 0, 0)));
	EXPECT_FALSE(bvh.update(a, box_at(0.000001f, 0, 0)));
	EXPECT_TRUE(bvh.update(a, box_at(10, 0, 0)));
	EXPECT_TRUE(bvh._validate());
	Collect c;
	bvh.aabb_query(box_at(10, 0, 0), c);
	EXPECT_EQ(c.hits, std::vector<intptr_t>{ 1 });
}

TEST(DynamicBVH, Refusals) {
	ErrorCapture errors;
	DynamicBVH bvh;
	EXPECT_FALSE(bvh.update(DynamicBVH::ID(), box_at(0, 0, 0)));
	EXPECT_EQ(errors.last().error, "Condition \"!p_id.is_valid()\" is true. Returning: false");
	bvh.remove(DynamicBVH::ID());
	EXPECT_EQ(errors.last().error, "Condition \"!p_id.is_valid()\" is true.");
	bvh.set_index(1);
	EXPECT_EQ(bvh.get_index(), 1u);
	bvh.insert(box_at(0, 0, 0), tag(1));
	bvh.set_index(3);
	EXPECT_EQ(errors.last().error, "Condition \"bvh_root != nullptr\" is true.");
	EXPECT_EQ(bvh.get_index(), 1u);
	EXPECT_EQ(errors.count(), 3u);
}

TEST(DynamicBVH, IncrementalOnTinyTrees) {
	DynamicBVH bvh;
	bvh.optimize_incremental(-1);
	EXPECT_TRUE(bvh.is_empty());
	const DynamicBVH::ID a = bvh.insert(box_at(0, 0, 0), tag(1));
	bvh.optimize_incremental(5);
	EXPECT_EQ(bvh.get_max_depth(), 1);
	List<DynamicBVH::ID> leaves;
	bvh.get_elements(&leaves);
	EXPECT_EQ(leaves.front()->get(), a);
}

TEST(DynamicBVH, QueriesMatchBruteForceThroughEdits) {
	DynamicBVH bvh;
	RandomPCG rng(1234);
	std::vector<AABB> boxes;
	std::vector<DynamicBVH::ID> ids;
	std::vector<bool> alive;
	auto rnd = [&](real_t lo, real_t hi) { return lo + (hi - lo) * rng.randf(); };
	for (int i = 0; i < 400; i++) {
		boxes.push_back(AABB(Vector3(rnd(-50, 50), rnd(-50, 50), rnd(-50, 50)), Vector3(rnd(0, 4), rnd(0, 4), rnd(0, 4))));
		ids.push_back(bvh.insert(boxes[i], tag(i)));
		alive.push_back(true);
	}
	for (int round = 0; round < 6; round++) {
		for (int i = 0; i < 400; i += 3 + round) {
			if (alive[i] && round % 2 == 0) {
				bvh.remove(ids[i]);
				alive[i] = false;
			} else if (alive[i]) {
				boxes[i].position += Vector3(rnd(-5, 5), rnd(-5, 5), rnd(-5, 5));
				bvh.update(ids[i], boxes[i]);
			}
		}
		switch (round % 3) {
			case 0:
				bvh.optimize_incremental(20);
				break;
			case 1:
				bvh.optimize_bottom_up();
				break;
			case 2:
				bvh.optimize_top_down(8);
				break;
		}
		ASSERT_TRUE(bvh._validate()) << round;

		const AABB q(Vector3(rnd(-50, 30), rnd(-50, 30), rnd(-50, 30)), Vector3(20, 20, 20));
		Collect c;
		bvh.aabb_query(q, c);
		std::vector<intptr_t> expected;
		for (int i = 0; i < 400; i++) {
			const AABB &b = boxes[i];
			const Vector3 bmax = b.position + b.size, qmax = q.position + q.size;
			if (alive[i] && b.position.x <= qmax.x && bmax.x >= q.position.x && b.position.y <= qmax.y && bmax.y >= q.position.y && b.position.z <= qmax.z && bmax.z >= q.position.z) {
				expected.push_back(i);
			}
		}
		EXPECT_EQ(c.sorted(), expected) << round;

		// A ray along x through the middle of the query box.
		const Vector3 from(-60, q.position.y + 10, q.position.z + 10), to(60, q.position.y + 10, q.position.z + 10);
		Collect r;
		bvh.ray_query(from, to, r);
		std::vector<intptr_t> ray_expected;
		for (int i = 0; i < 400; i++) {
			const AABB &b = boxes[i];
			if (alive[i] && from.y >= b.position.y && from.y <= b.position.y + b.size.y && from.z >= b.position.z && from.z <= b.position.z + b.size.z) {
				ray_expected.push_back(i);
			}
		}
		EXPECT_EQ(r.sorted(), ray_expected) << round;
	}
}

TEST(DynamicBVH, QueryEdgeCases) {
	DynamicBVH bvh;
	bvh.insert(box_at(0, 0, 0, 2), tag(1));
	bvh.insert(box_at(1, 1, 1, 2), tag(2));

	Collect first;
	first.stop_at_first = true;
	bvh.aabb_query(box_at(0, 0, 0, 5), first);
	EXPECT_EQ(first.hits.size(), 1u);

	// A zero-length ray inside a box reports it.
	Collect inside;
	bvh.ray_query(Vector3(0.5f, 0.5f, 0.5f), Vector3(0.5f, 0.5f, 0.5f), inside);
	EXPECT_EQ(inside.hits, std::vector<intptr_t>{ 1 });
	// A ray stopping short reports nothing.
	Collect short_ray;
	bvh.ray_query(Vector3(-10, 0.5f, 0.5f), Vector3(-5, 0.5f, 0.5f), short_ray);
	EXPECT_TRUE(short_ray.hits.empty());

	// Convex: no points, nothing; a slab x <= 0.5 around the first box reports it only.
	Collect none;
	bvh.convex_query(nullptr, 0, nullptr, 0, none);
	EXPECT_TRUE(none.hits.empty());
	const Plane planes[] = { Plane(Vector3(1, 0, 0), 0.5f), Plane(Vector3(-1, 0, 0), 10) };
	const Vector3 points[] = { Vector3(-10, -10, -10), Vector3(0.5f, 10, 10) };
	Collect convex;
	bvh.convex_query(planes, 2, points, 2, convex);
	EXPECT_EQ(convex.hits, std::vector<intptr_t>{ 1 });
}

TEST(DynamicBVH, DeepTreesQueryCompletely) {
	// Boxes along a line, each inserted beyond the last, make a tree about as
	// deep as it has leaves: the query stack must leave the call stack.
	DynamicBVH bvh;
	const int n = 3000;
	for (int i = 0; i < n; i++) {
		bvh.insert(box_at(real_t(i) * 2, 0, 0), tag(i));
	}
	EXPECT_GT(bvh.get_max_depth(), 300);
	EXPECT_TRUE(bvh._validate());
	Collect all;
	bvh.aabb_query(AABB(Vector3(-1, -1, -1), Vector3(2 * n + 2, 3, 3)), all);
	EXPECT_EQ(all.hits.size(), size_t(n));
	Collect ray;
	bvh.ray_query(Vector3(-1, 0.5f, 0.5f), Vector3(2 * n + 2, 0.5f, 0.5f), ray);
	EXPECT_EQ(ray.hits.size(), size_t(n));
	bvh.clear();
	EXPECT_TRUE(bvh.is_empty());
}

TEST(DynamicBVH, RebuildsSurviveNonFiniteBoxes) {
	// NaN and infinite centres once classified differently while counting
	// and while partitioning, and the partition scan ran off the array.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	for (int round = 0; round < 4; round++) {
		DynamicBVH bvh;
		bvh.insert(AABB(Vector3(nan, 0, 0), Vector3(1, 1, 1)), tag(1));
		bvh.insert(AABB(Vector3(0, inf, 0), Vector3(1, 1, 1)), tag(2));
		bvh.insert(AABB(Vector3(-inf, 0, 5), Vector3(inf, 1, 1)), tag(3));
		bvh.insert(box_at(1, 2, 3), tag(4));
		bvh.insert(box_at(-4, 2, 3), tag(5));
		bvh.insert(AABB(Vector3(0, 0, nan), Vector3(nan, 1, 1)), tag(6));
		for (int i = 0; i < round; i++) {
			bvh.insert(box_at(i * 3, -i, i), tag(10 + i));
		}
		bvh.optimize_top_down(2);
		EXPECT_TRUE(bvh._validate());
		bvh.optimize_bottom_up();
		bvh.optimize_incremental(10);
		EXPECT_TRUE(bvh._validate());
		List<DynamicBVH::ID> leaves;
		bvh.get_elements(&leaves);
		EXPECT_EQ(leaves.size(), 6 + round);
	}
}
