// Geometry beside peers doing the same work on the same inputs:
// - AStarGrid2D path queries on a 1000 x 1000 grid with 20% random walls,
//   beside a plain A* over a flat grid with std::priority_queue;
// - DynamicBVH inserts, moves and box queries beside Bullet's btDbvt.
// Compare the times of each pair of rows.

#include "core/math/a_star_grid_2d.h"
#include "core/math/dynamic_bvh.h"
#include "core/math/random_pcg.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <queue>
#include <vector>

#ifdef VEXLO_BENCH_HAVE_BULLET
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#endif

namespace {

constexpr int GRID = 1000;

std::vector<uint8_t> make_walls() {
	std::vector<uint8_t> solid(GRID * GRID, 0);
	RandomPCG rng(42);
	for (int i = 0; i < GRID * GRID; i++) {
		solid[i] = rng.randf() < 0.2f ? 1 : 0;
	}
	solid[0] = 0;
	solid[GRID * GRID - 1] = 0;
	return solid;
}

const std::vector<uint8_t> &walls() {
	static const std::vector<uint8_t> w = make_walls();
	return w;
}

void ensure_runtime() {
	static bool ready = false;
	if (!ready) {
		ready = true;
		if (!StringName::is_configured()) {
			StringName::setup();
		}
		Variant::register_types();
	}
}

// The peer: textbook A* with a binary heap and lazy deletion, 4 neighbours,
// Manhattan estimate, unit steps.
int reference_astar(const std::vector<uint8_t> &p_solid, int p_from, int p_to) {
	std::vector<float> g(GRID * GRID, INFINITY);
	std::vector<int> came(GRID * GRID, -1);
	std::vector<uint8_t> closed(GRID * GRID, 0);
	typedef std::pair<float, int> Entry;
	std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
	const int tx = p_to % GRID, ty = p_to / GRID;
	auto h = [&](int c) { return float(std::abs(c % GRID - tx) + std::abs(c / GRID - ty)); };
	g[p_from] = 0;
	open.push({ h(p_from), p_from });
	while (!open.empty()) {
		const int c = open.top().second;
		open.pop();
		if (closed[c]) {
			continue;
		}
		if (c == p_to) {
			break;
		}
		closed[c] = 1;
		const int x = c % GRID, y = c / GRID;
		const int nb[4][2] = { { x, y - 1 }, { x + 1, y }, { x, y + 1 }, { x - 1, y } };
		for (const auto &n : nb) {
			if (n[0] < 0 || n[0] >= GRID || n[1] < 0 || n[1] >= GRID) {
				continue;
			}
			const int id = n[1] * GRID + n[0];
			if (p_solid[id] || closed[id]) {
				continue;
			}
			const float t = g[c] + 1.0f;
			if (t < g[id]) {
				g[id] = t;
				came[id] = c;
				open.push({ t + h(id), id });
			}
		}
	}
	int len = 0;
	for (int c = p_to; c != -1; c = came[c]) {
		len++;
	}
	return len;
}

Ref<AStarGrid2D> make_grid(bool p_jumping) {
	ensure_runtime();
	Ref<AStarGrid2D> grid;
	grid.instantiate();
	grid->set_region(Rect2i(0, 0, GRID, GRID));
	grid->set_diagonal_mode(AStarGrid2D::DIAGONAL_MODE_NEVER);
	grid->set_default_compute_heuristic(AStarGrid2D::HEURISTIC_MANHATTAN);
	grid->set_default_estimate_heuristic(AStarGrid2D::HEURISTIC_MANHATTAN);
	grid->set_jumping_enabled(p_jumping);
	grid->update();
	const std::vector<uint8_t> &w = walls();
	for (int i = 0; i < GRID * GRID; i++) {
		if (w[i]) {
			grid->set_point_solid(Vector2i(i % GRID, i / GRID));
		}
	}
	return grid;
}

void BM_AStarGrid2D_1000x1000(benchmark::State &state) {
	Ref<AStarGrid2D> grid = make_grid(false);
	for (auto _ : state) {
		benchmark::DoNotOptimize(grid->get_id_path(Vector2i(0, 0), Vector2i(GRID - 1, GRID - 1)).size());
	}
}
BENCHMARK(BM_AStarGrid2D_1000x1000)->Unit(benchmark::kMillisecond);

void BM_AStarGrid2D_1000x1000_Jumping(benchmark::State &state) {
	Ref<AStarGrid2D> grid = make_grid(true);
	for (auto _ : state) {
		benchmark::DoNotOptimize(grid->get_id_path(Vector2i(0, 0), Vector2i(GRID - 1, GRID - 1)).size());
	}
}
BENCHMARK(BM_AStarGrid2D_1000x1000_Jumping)->Unit(benchmark::kMillisecond);

void BM_PriorityQueueAStar_1000x1000(benchmark::State &state) {
	const std::vector<uint8_t> &w = walls();
	for (auto _ : state) {
		benchmark::DoNotOptimize(reference_astar(w, 0, GRID * GRID - 1));
	}
}
BENCHMARK(BM_PriorityQueueAStar_1000x1000)->Unit(benchmark::kMillisecond);

// --- Bounding-volume trees -------------------------------------------------

constexpr int BOXES = 20000;

struct BoxSet {
	std::vector<AABB> boxes;
	std::vector<AABB> moved;
	std::vector<AABB> queries;
};

const BoxSet &box_set() {
	static const BoxSet set = [] {
		BoxSet s;
		RandomPCG rng(7);
		auto r = [&](float lo, float hi) { return lo + (hi - lo) * rng.randf(); };
		for (int i = 0; i < BOXES; i++) {
			const Vector3 p(r(-500, 500), r(-500, 500), r(-500, 500));
			const Vector3 size(r(0.5f, 4), r(0.5f, 4), r(0.5f, 4));
			s.boxes.push_back(AABB(p, size));
			s.moved.push_back(AABB(p + Vector3(r(-2, 2), r(-2, 2), r(-2, 2)), size));
		}
		for (int i = 0; i < 1000; i++) {
			s.queries.push_back(AABB(Vector3(r(-500, 480), r(-500, 480), r(-500, 480)), Vector3(20, 20, 20)));
		}
		return s;
	}();
	return set;
}

void BM_DynamicBVH_Insert(benchmark::State &state) {
	const BoxSet &s = box_set();
	for (auto _ : state) {
		DynamicBVH bvh;
		for (int i = 0; i < BOXES; i++) {
			bvh.insert(s.boxes[i], nullptr);
		}
		benchmark::DoNotOptimize(bvh.get_leaf_count());
	}
	state.SetItemsProcessed(state.iterations() * BOXES);
}
BENCHMARK(BM_DynamicBVH_Insert)->Unit(benchmark::kMillisecond);

void BM_DynamicBVH_Move(benchmark::State &state) {
	const BoxSet &s = box_set();
	DynamicBVH bvh;
	std::vector<DynamicBVH::ID> ids;
	for (int i = 0; i < BOXES; i++) {
		ids.push_back(bvh.insert(s.boxes[i], nullptr));
	}
	bool flip = false;
	for (auto _ : state) {
		const std::vector<AABB> &to = flip ? s.boxes : s.moved;
		for (int i = 0; i < BOXES; i++) {
			bvh.update(ids[i], to[i]);
		}
		flip = !flip;
	}
	state.SetItemsProcessed(state.iterations() * BOXES);
}
BENCHMARK(BM_DynamicBVH_Move)->Unit(benchmark::kMillisecond);

void BM_DynamicBVH_Query(benchmark::State &state) {
	const BoxSet &s = box_set();
	DynamicBVH bvh;
	for (int i = 0; i < BOXES; i++) {
		bvh.insert(s.boxes[i], nullptr);
	}
	int64_t hits = 0;
	auto count = [&](void *) {
		hits++;
		return false;
	};
	for (auto _ : state) {
		for (const AABB &q : s.queries) {
			bvh.aabb_query(q, count);
		}
	}
	benchmark::DoNotOptimize(hits);
	state.SetItemsProcessed(state.iterations() * int64_t(s.queries.size()));
}
BENCHMARK(BM_DynamicBVH_Query)->Unit(benchmark::kMillisecond);

#ifdef VEXLO_BENCH_HAVE_BULLET

btDbvtVolume to_bt(const AABB &p_box) {
	const Vector3 e = p_box.position + p_box.size;
	return btDbvtVolume::FromMM(btVector3(p_box.position.x, p_box.position.y, p_box.position.z), btVector3(e.x, e.y, e.z));
}

void BM_BtDbvt_Insert(benchmark::State &state) {
	const BoxSet &s = box_set();
	for (auto _ : state) {
		btDbvt tree;
		for (int i = 0; i < BOXES; i++) {
			tree.insert(to_bt(s.boxes[i]), nullptr);
		}
		benchmark::DoNotOptimize(tree.m_leaves);
		tree.clear();
	}
	state.SetItemsProcessed(state.iterations() * BOXES);
}
BENCHMARK(BM_BtDbvt_Insert)->Unit(benchmark::kMillisecond);

void BM_BtDbvt_Move(benchmark::State &state) {
	const BoxSet &s = box_set();
	btDbvt tree;
	std::vector<btDbvtNode *> leaves;
	for (int i = 0; i < BOXES; i++) {
		leaves.push_back(tree.insert(to_bt(s.boxes[i]), nullptr));
	}
	bool flip = false;
	for (auto _ : state) {
		const std::vector<AABB> &to = flip ? s.boxes : s.moved;
		for (int i = 0; i < BOXES; i++) {
			btDbvtVolume v = to_bt(to[i]);
			tree.update(leaves[i], v);
		}
		flip = !flip;
	}
	tree.clear();
	state.SetItemsProcessed(state.iterations() * BOXES);
}
BENCHMARK(BM_BtDbvt_Move)->Unit(benchmark::kMillisecond);

struct CountHits : btDbvt::ICollide {
	int64_t hits = 0;
	void Process(const btDbvtNode *) override { hits++; }
};

void BM_BtDbvt_Query(benchmark::State &state) {
	const BoxSet &s = box_set();
	btDbvt tree;
	for (int i = 0; i < BOXES; i++) {
		tree.insert(to_bt(s.boxes[i]), nullptr);
	}
	CountHits hits;
	for (auto _ : state) {
		for (const AABB &q : s.queries) {
			tree.collideTV(tree.m_root, to_bt(q), hits);
		}
	}
	benchmark::DoNotOptimize(hits.hits);
	tree.clear();
	state.SetItemsProcessed(state.iterations() * int64_t(s.queries.size()));
}
BENCHMARK(BM_BtDbvt_Query)->Unit(benchmark::kMillisecond);

#endif

} // namespace

// --- Convex hull of 100k points ----------------------------------------------

#include "core/math/convex_hull.h"

#ifdef VEXLO_BENCH_HAVE_QHULL
extern "C" {
#include <libqhull_r/qhull_ra.h>
}
#endif

namespace {

const Vector<Vector3> &hull_cloud() {
	static const Vector<Vector3> cloud = [] {
		Vector<Vector3> c;
		RandomPCG rng(3);
		for (int i = 0; i < 100000; i++) {
			c.push_back(Vector3(rng.randf() * 2 - 1, rng.randf() * 2 - 1, rng.randf() * 2 - 1) * 50);
		}
		return c;
	}();
	return cloud;
}

void BM_ConvexHull_100k(benchmark::State &state) {
	const Vector<Vector3> &cloud = hull_cloud();
	for (auto _ : state) {
		Geometry3D::MeshData md;
		ConvexHullComputer::convex_hull(cloud, md);
		benchmark::DoNotOptimize(md.vertices.size());
	}
}
BENCHMARK(BM_ConvexHull_100k)->Unit(benchmark::kMillisecond);

#ifdef VEXLO_BENCH_HAVE_QHULL
void BM_Qhull_100k(benchmark::State &state) {
	const Vector<Vector3> &cloud = hull_cloud();
	std::vector<coordT> coords;
	for (const Vector3 &p : cloud) {
		coords.push_back(p.x);
		coords.push_back(p.y);
		coords.push_back(p.z);
	}
	for (auto _ : state) {
		qhT qh_qh;
		qhT *qh = &qh_qh;
		QHULL_LIB_CHECK
		qh_zero(qh, stderr);
		// "Qt": triangulated output is not asked for; plain facets as the engine merges coplanar ones.
		char flags[] = "qhull";
		const int exitcode = qh_new_qhull(qh, 3, int(cloud.size()), coords.data(), False, flags, nullptr, stderr);
		benchmark::DoNotOptimize(exitcode);
		benchmark::DoNotOptimize(qh->num_vertices);
		qh_freeqhull(qh, !qh_ALL);
		int curlong, totlong;
		qh_memfreeshort(qh, &curlong, &totlong);
	}
}
BENCHMARK(BM_Qhull_100k)->Unit(benchmark::kMillisecond);
#endif

} // namespace

// --- Polygon booleans: Geometry2D (Clipper) beside Boost.Geometry ------------

#include "core/math/geometry_2d.h"

#if __has_include(<boost/geometry.hpp>)
#define VEXLO_BENCH_HAVE_BOOST_GEOMETRY
// Boost's rescaling policy trips a false maybe-uninitialized warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#endif

namespace {

// A star of 512 corners, and the same star turned a little and moved.
Vector<Vector2> star(real_t p_turn, const Vector2 &p_shift) {
	Vector<Vector2> p;
	const int n = 512;
	for (int i = 0; i < n; i++) {
		const real_t a = real_t(i) / n * real_t(Math_TAU) + p_turn;
		const real_t r = (i % 2) ? 40.0f : 100.0f;
		p.push_back(Vector2(Math::cos(a), Math::sin(a)) * r + p_shift);
	}
	return p;
}

void BM_Geometry2D_Booleans(benchmark::State &state) {
	const Vector<Vector2> a = star(0, Vector2());
	const Vector<Vector2> b = star(0.01f, Vector2(30, 10));
	for (auto _ : state) {
		benchmark::DoNotOptimize(Geometry2D::merge_polygons(a, b).size());
		benchmark::DoNotOptimize(Geometry2D::intersect_polygons(a, b).size());
		benchmark::DoNotOptimize(Geometry2D::clip_polygons(a, b).size());
	}
}
BENCHMARK(BM_Geometry2D_Booleans)->Unit(benchmark::kMillisecond);

#ifdef VEXLO_BENCH_HAVE_BOOST_GEOMETRY
typedef boost::geometry::model::d2::point_xy<double> BPoint;
typedef boost::geometry::model::polygon<BPoint> BPolygon;
typedef boost::geometry::model::multi_polygon<BPolygon> BMultiPolygon;

BPolygon to_boost(const Vector<Vector2> &p_poly) {
	BPolygon poly;
	for (const Vector2 &v : p_poly) {
		poly.outer().push_back(BPoint(v.x, v.y));
	}
	poly.outer().push_back(BPoint(p_poly[0].x, p_poly[0].y));
	boost::geometry::correct(poly);
	return poly;
}

void BM_BoostGeometry_Booleans(benchmark::State &state) {
	const BPolygon a = to_boost(star(0, Vector2()));
	const BPolygon b = to_boost(star(0.01f, Vector2(30, 10)));
	for (auto _ : state) {
		BMultiPolygon u, i, d;
		boost::geometry::union_(a, b, u);
		boost::geometry::intersection(a, b, i);
		boost::geometry::difference(a, b, d);
		benchmark::DoNotOptimize(u.size() + i.size() + d.size());
	}
}
BENCHMARK(BM_BoostGeometry_Booleans)->Unit(benchmark::kMillisecond);
#pragma GCC diagnostic pop
#endif

} // namespace
