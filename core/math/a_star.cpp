#include "core/math/a_star.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/templates/sort_array.h"
#include "core/variant/variant.h"

namespace {

// The A* loop shared by both classes; the hooks come from the object whose
// search it is. Returns whether the end was reached; r_closest receives the
// expanded point closest to the end, the target of partial paths.
template <typename Filter, typename Estimate, typename Compute>
bool astar_solve(AStar3D::Point *p_begin, AStar3D::Point *p_end, bool p_allow_partial, uint64_t &r_pass, AStar3D::Point *&r_closest, bool p_filter_enabled, const Filter &p_filter, const Estimate &p_estimate, const Compute &p_compute) {
	using Point = AStar3D::Point;
	r_pass++;
	r_closest = nullptr;

	if (!p_begin->enabled) {
		return false;
	}
	if (p_begin == p_end) {
		return true;
	}
	if (!p_end->enabled && !p_allow_partial) {
		return false;
	}

	bool found_route = false;
	LocalVector<Point *> open_list;
	SortArray<Point *, AStar3D::SortPoints> sorter;

	p_begin->g_score = 0;
	p_begin->f_score = p_estimate(p_begin->id, p_end->id);
	p_begin->abs_g_score = 0;
	p_begin->abs_f_score = p_estimate(p_begin->id, p_end->id);
	open_list.push_back(p_begin);

	while (!open_list.is_empty()) {
		Point *p = open_list[0]; // The point with the lowest f.

		if (r_closest == nullptr || r_closest->abs_f_score > p->abs_f_score || (r_closest->abs_f_score >= p->abs_f_score && r_closest->abs_g_score > p->abs_g_score)) {
			r_closest = p;
		}
		if (p == p_end) {
			found_route = true;
			break;
		}

		sorter.pop_heap(0, open_list.size(), open_list.ptr());
		open_list.remove_at(open_list.size() - 1);
		p->closed_pass = r_pass;

		for (const KeyValue<int64_t, Point *> &kv : p->neighbors) {
			Point *e = kv.value;
			if (!e->enabled || e->closed_pass == r_pass) {
				continue;
			}
			if (p_filter_enabled && p_filter(p->id, e->id)) {
				continue;
			}

			const real_t tentative_g_score = p->g_score + p_compute(p->id, e->id) * e->weight_scale;
			bool new_point = false;
			if (e->open_pass != r_pass) {
				e->open_pass = r_pass;
				open_list.push_back(e);
				new_point = true;
			} else if (tentative_g_score >= e->g_score) {
				continue; // The new path is not better.
			}

			e->prev_point = p;
			e->g_score = tentative_g_score;
			e->f_score = e->g_score + p_estimate(e->id, p_end->id);
			e->abs_g_score = tentative_g_score;
			e->abs_f_score = e->f_score - e->g_score;

			if (new_point) {
				sorter.push_heap(0, open_list.size() - 1, 0, e, open_list.ptr());
			} else {
				// Re-prioritise: find it, then sift up from there.
				int64_t idx = 0;
				for (uint32_t i = 0; i < open_list.size(); i++) {
					if (open_list[i] == e) {
						idx = i;
						break;
					}
				}
				sorter.push_heap(0, idx, 0, e, open_list.ptr());
			}
		}
	}
	return found_route;
}

// Path length from the end back to the begin point, both included.
int64_t count_path(const AStar3D::Point *p_begin, const AStar3D::Point *p_end) {
	int64_t pc = 1;
	for (const AStar3D::Point *p = p_end; p != p_begin; p = p->prev_point) {
		pc++;
	}
	return pc;
}

} // namespace

bool call_script_hook(Object *p_object, const StringName &p_hook, const Variant &p_a, const Variant &p_b, Variant &r_ret) {
	ScriptInstance *si = p_object->get_script_instance();
	if (!si) {
		return false;
	}
	const Variant *args[2] = { &p_a, &p_b };
	Callable::CallError ce;
	r_ret = si->call_method(p_hook, args, 2, ce);
	return ce.error == Callable::CallError::CALL_OK;
}

namespace {

const StringName &hook_name(int p_which) {
	static const StringName names[3] = { StringName("_filter_neighbor"), StringName("_estimate_cost"), StringName("_compute_cost") };
	return names[p_which];
}

} // namespace

// --- AStar3D ------------------------------------------------------------

int64_t AStar3D::get_available_point_id() const {
	if (points.has(last_free_id)) {
		int64_t cur_new_id = last_free_id + 1;
		while (points.has(cur_new_id)) {
			cur_new_id++;
		}
		last_free_id = cur_new_id;
	}
	return last_free_id;
}

void AStar3D::add_point(int64_t p_id, const Vector3 &p_pos, real_t p_weight_scale) {
	ERR_FAIL_COND_MSG(p_id < 0, vformat("Can't add a point with negative id: %d.", p_id));
	ERR_FAIL_COND_MSG(p_weight_scale < 0.0, vformat("Can't add a point with weight scale less than 0.0: %f.", p_weight_scale));

	Point **point_entry = points.getptr(p_id);
	if (!point_entry) {
		Point *pt = memnew(Point);
		pt->id = p_id;
		pt->pos = p_pos;
		pt->weight_scale = p_weight_scale;
		pt->prev_point = nullptr;
		pt->open_pass = 0;
		pt->closed_pass = 0;
		pt->enabled = true;
		points.insert_new_key(p_id, pt);
	} else {
		Point *found_pt = *point_entry;
		found_pt->pos = p_pos;
		found_pt->weight_scale = p_weight_scale;
	}
}

Vector3 AStar3D::get_point_position(int64_t p_id) const {
	Point *const *point_entry = points.getptr(p_id);
	ERR_FAIL_COND_V_MSG(!point_entry, Vector3(), vformat("Can't get point's position. Point with id: %d doesn't exist.", p_id));
	return (*point_entry)->pos;
}

void AStar3D::set_point_position(int64_t p_id, const Vector3 &p_pos) {
	Point **point_entry = points.getptr(p_id);
	ERR_FAIL_COND_MSG(!point_entry, vformat("Can't set point's position. Point with id: %d doesn't exist.", p_id));
	(*point_entry)->pos = p_pos;
}

real_t AStar3D::get_point_weight_scale(int64_t p_id) const {
	Point *const *point_entry = points.getptr(p_id);
	ERR_FAIL_COND_V_MSG(!point_entry, 0, vformat("Can't get point's weight scale. Point with id: %d doesn't exist.", p_id));
	return (*point_entry)->weight_scale;
}

void AStar3D::set_point_weight_scale(int64_t p_id, real_t p_weight_scale) {
	Point **point_entry = points.getptr(p_id);
	ERR_FAIL_COND_MSG(!point_entry, vformat("Can't set point's weight scale. Point with id: %d doesn't exist.", p_id));
	ERR_FAIL_COND_MSG(p_weight_scale < 0.0, vformat("Can't set point's weight scale less than 0.0: %f.", p_weight_scale));
	(*point_entry)->weight_scale = p_weight_scale;
}

void AStar3D::remove_point(int64_t p_id) {
	Point **point_entry = points.getptr(p_id);
	ERR_FAIL_COND_MSG(!point_entry, vformat("Can't remove point. Point with id: %d doesn't exist.", p_id));
	Point *p = *point_entry;

	for (const KeyValue<int64_t, Point *> &kv : p->neighbors) {
		segments.erase(Segment(p_id, kv.key));
		kv.value->neighbors.erase(p->id);
		kv.value->unlinked_neighbours.erase(p->id);
	}
	for (const KeyValue<int64_t, Point *> &kv : p->unlinked_neighbours) {
		segments.erase(Segment(p_id, kv.key));
		kv.value->neighbors.erase(p->id);
		kv.value->unlinked_neighbours.erase(p->id);
	}

	memdelete(p);
	points.erase(p_id);
	last_free_id = p_id;
}

void AStar3D::connect_points(int64_t p_id, int64_t p_with_id, bool bidirectional) {
	ERR_FAIL_COND_MSG(p_id == p_with_id, vformat("Can't connect point with id: %d to itself.", p_id));

	Point **a_entry = points.getptr(p_id);
	ERR_FAIL_COND_MSG(!a_entry, vformat("Can't connect points. Point with id: %d doesn't exist.", p_id));
	Point *a = *a_entry;
	Point **b_entry = points.getptr(p_with_id);
	ERR_FAIL_COND_MSG(!b_entry, vformat("Can't connect points. Point with id: %d doesn't exist.", p_with_id));
	Point *b = *b_entry;

	a->neighbors.insert(b->id, b);
	if (bidirectional) {
		b->neighbors.insert(a->id, a);
	} else {
		b->unlinked_neighbours.insert(a->id, a);
	}

	Segment s(p_id, p_with_id);
	if (bidirectional) {
		s.direction = Segment::BIDIRECTIONAL;
	}

	HashSet<Segment, SegmentHasher>::Iterator element = segments.find(s);
	if (element) {
		s.direction |= element->direction;
		if (s.direction == Segment::BIDIRECTIONAL) {
			// Both directions are now linked.
			a->unlinked_neighbours.erase(b->id);
			b->unlinked_neighbours.erase(a->id);
		}
		segments.erase(s);
	}
	segments.insert(s);
}

void AStar3D::disconnect_points(int64_t p_id, int64_t p_with_id, bool bidirectional) {
	Point **a_entry = points.getptr(p_id);
	ERR_FAIL_COND_MSG(!a_entry, vformat("Can't disconnect points. Point with id: %d doesn't exist.", p_id));
	Point *a = *a_entry;
	Point **b_entry = points.getptr(p_with_id);
	ERR_FAIL_COND_MSG(!b_entry, vformat("Can't disconnect points. Point with id: %d doesn't exist.", p_with_id));
	Point *b = *b_entry;

	Segment s(p_id, p_with_id);
	const int remove_direction = bidirectional ? (int)Segment::BIDIRECTIONAL : (int)s.direction;

	HashSet<Segment, SegmentHasher>::Iterator element = segments.find(s);
	if (element) {
		// The bits that stay after removing this connection.
		s.direction = element->direction & ~remove_direction;

		a->neighbors.erase(b->id);
		if (bidirectional) {
			b->neighbors.erase(a->id);
			if (element->direction != Segment::BIDIRECTIONAL) {
				a->unlinked_neighbours.erase(b->id);
				b->unlinked_neighbours.erase(a->id);
			}
		} else {
			if (s.direction == Segment::NONE) {
				b->unlinked_neighbours.erase(a->id);
			} else {
				a->unlinked_neighbours.insert(b->id, b);
			}
		}

		segments.erase(s);
		if (s.direction != Segment::NONE) {
			segments.insert(s);
		}
	}
}

bool AStar3D::has_point(int64_t p_id) const {
	return points.has(p_id);
}

Vector<int64_t> AStar3D::get_point_ids() {
	Vector<int64_t> point_list;
	for (const KeyValue<int64_t, Point *> &kv : points) {
		point_list.push_back(kv.key);
	}
	return point_list;
}

Vector<int64_t> AStar3D::get_point_connections(int64_t p_id) {
	Point **p_entry = points.getptr(p_id);
	ERR_FAIL_COND_V_MSG(!p_entry, Vector<int64_t>(), vformat("Can't get point's connections. Point with id: %d doesn't exist.", p_id));
	Vector<int64_t> point_list;
	for (const KeyValue<int64_t, Point *> &kv : (*p_entry)->neighbors) {
		point_list.push_back(kv.key);
	}
	return point_list;
}

bool AStar3D::are_points_connected(int64_t p_id, int64_t p_with_id, bool bidirectional) const {
	Segment s(p_id, p_with_id);
	const HashSet<Segment, SegmentHasher>::Iterator element = segments.find(s);
	return element && (bidirectional || (element->direction & s.direction) == s.direction);
}

void AStar3D::clear() {
	last_free_id = 0;
	for (KeyValue<int64_t, Point *> &kv : points) {
		memdelete(kv.value);
	}
	segments.clear();
	points.clear();
}

int64_t AStar3D::get_point_count() const {
	return points.size();
}

int64_t AStar3D::get_point_capacity() const {
	return points.get_capacity();
}

void AStar3D::reserve_space(int64_t p_num_nodes) {
	ERR_FAIL_COND_MSG(p_num_nodes <= 0, vformat("New capacity must be greater than 0, new was: %d.", p_num_nodes));
	points.reserve(p_num_nodes);
}

int64_t AStar3D::get_closest_point(const Vector3 &p_point, bool p_include_disabled) const {
	int64_t closest_id = -1;
	real_t closest_dist = 1e20;

	for (const KeyValue<int64_t, Point *> &kv : points) {
		if (!p_include_disabled && !kv.value->enabled) {
			continue; // Disabled points should not be considered.
		}
		// Keep the closest point's ID, and in case of multiple closest IDs,
		// the smallest one (makes it deterministic).
		const real_t d = p_point.distance_squared_to(kv.value->pos);
		const int64_t id = kv.key;
		if (d <= closest_dist) {
			if (d == closest_dist && id > closest_id) { // Keep lowest ID.
				continue;
			}
			closest_dist = d;
			closest_id = id;
		}
	}
	return closest_id;
}

Vector3 AStar3D::get_closest_position_in_segment(const Vector3 &p_point) const {
	real_t closest_dist = 1e20;
	Vector3 closest_point;

	for (const Segment &E : segments) {
		const Point *from_point = *points.getptr(E.key.first);
		const Point *to_point = *points.getptr(E.key.second);
		if (!(from_point->enabled && to_point->enabled)) {
			continue;
		}
		// Closest point of the segment, clamped to its ends.
		const Vector3 a = from_point->pos;
		const Vector3 e = to_point->pos - a;
		const real_t l = e.dot(e);
		Vector3 p;
		if (l < 1e-20f) {
			p = a;
		} else {
			const real_t t = (p_point - a).dot(e) / l;
			p = t <= 0 ? a : (t >= 1 ? to_point->pos : a + e * t);
		}
		const real_t d = p_point.distance_squared_to(p);
		if (d < closest_dist) {
			closest_point = p;
			closest_dist = d;
		}
	}
	return closest_point;
}

bool AStar3D::_solve(Point *begin_point, Point *end_point, bool p_allow_partial_path) {
	return astar_solve(
			begin_point, end_point, p_allow_partial_path, pass, last_closest_point, neighbor_filter_enabled,
			[this](int64_t a, int64_t b) { return _filter_neighbor(a, b); },
			[this](int64_t a, int64_t b) { return _estimate_cost(a, b); },
			[this](int64_t a, int64_t b) { return _compute_cost(a, b); });
}

bool AStar3D::_filter_neighbor(int64_t p_from_id, int64_t p_neighbor_id) {
	Variant ret;
	if (call_script_hook(this, hook_name(0), p_from_id, p_neighbor_id, ret)) {
		return ret.booleanize();
	}
	return false;
}

real_t AStar3D::_estimate_cost(int64_t p_from_id, int64_t p_end_id) {
	Variant ret;
	if (call_script_hook(this, hook_name(1), p_from_id, p_end_id, ret)) {
		return real_t(double(ret));
	}
	Point **from_entry = points.getptr(p_from_id);
	ERR_FAIL_COND_V_MSG(!from_entry, 0, vformat("Can't estimate cost. Point with id: %d doesn't exist.", p_from_id));
	Point **end_entry = points.getptr(p_end_id);
	ERR_FAIL_COND_V_MSG(!end_entry, 0, vformat("Can't estimate cost. Point with id: %d doesn't exist.", p_end_id));
	return (*from_entry)->pos.distance_to((*end_entry)->pos);
}

real_t AStar3D::_compute_cost(int64_t p_from_id, int64_t p_to_id) {
	Variant ret;
	if (call_script_hook(this, hook_name(2), p_from_id, p_to_id, ret)) {
		return real_t(double(ret));
	}
	Point **from_entry = points.getptr(p_from_id);
	ERR_FAIL_COND_V_MSG(!from_entry, 0, vformat("Can't compute cost. Point with id: %d doesn't exist.", p_from_id));
	Point **to_entry = points.getptr(p_to_id);
	ERR_FAIL_COND_V_MSG(!to_entry, 0, vformat("Can't compute cost. Point with id: %d doesn't exist.", p_to_id));
	return (*from_entry)->pos.distance_to((*to_entry)->pos);
}

Vector<Vector3> AStar3D::get_point_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path) {
	Point **a_entry = points.getptr(p_from_id);
	ERR_FAIL_COND_V_MSG(!a_entry, Vector<Vector3>(), vformat("Can't get point path. Point with id: %d doesn't exist.", p_from_id));
	Point **b_entry = points.getptr(p_to_id);
	ERR_FAIL_COND_V_MSG(!b_entry, Vector<Vector3>(), vformat("Can't get point path. Point with id: %d doesn't exist.", p_to_id));

	Point *a = *a_entry;
	Point *b = *b_entry;
	if (!_solve(a, b, p_allow_partial_path)) {
		if (!p_allow_partial_path || last_closest_point == nullptr) {
			return Vector<Vector3>();
		}
		b = last_closest_point;
	}

	Vector<Vector3> path;
	path.resize(count_path(a, b));
	Vector3 *w = path.ptrw();
	int64_t idx = path.size() - 1;
	Point *p = b;
	while (p != a) {
		w[idx--] = p->pos;
		p = p->prev_point;
	}
	w[0] = p->pos;
	return path;
}

Vector<int64_t> AStar3D::get_id_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path) {
	Point **a_entry = points.getptr(p_from_id);
	ERR_FAIL_COND_V_MSG(!a_entry, Vector<int64_t>(), vformat("Can't get id path. Point with id: %d doesn't exist.", p_from_id));
	Point **b_entry = points.getptr(p_to_id);
	ERR_FAIL_COND_V_MSG(!b_entry, Vector<int64_t>(), vformat("Can't get id path. Point with id: %d doesn't exist.", p_to_id));

	Point *a = *a_entry;
	Point *b = *b_entry;
	if (!_solve(a, b, p_allow_partial_path)) {
		if (!p_allow_partial_path || last_closest_point == nullptr) {
			return Vector<int64_t>();
		}
		b = last_closest_point;
	}

	Vector<int64_t> path;
	path.resize(count_path(a, b));
	int64_t *w = path.ptrw();
	int64_t idx = path.size() - 1;
	Point *p = b;
	while (p != a) {
		w[idx--] = p->id;
		p = p->prev_point;
	}
	w[0] = p->id;
	return path;
}

void AStar3D::set_point_disabled(int64_t p_id, bool p_disabled) {
	Point **p_entry = points.getptr(p_id);
	ERR_FAIL_COND_MSG(!p_entry, vformat("Can't set if point is disabled. Point with id: %d doesn't exist.", p_id));
	(*p_entry)->enabled = !p_disabled;
}

bool AStar3D::is_point_disabled(int64_t p_id) const {
	Point *const *p_entry = points.getptr(p_id);
	ERR_FAIL_COND_V_MSG(!p_entry, false, vformat("Can't get if point is disabled. Point with id: %d doesn't exist.", p_id));
	return !(*p_entry)->enabled;
}

void AStar3D::set_neighbor_filter_enabled(bool p_enabled) {
	neighbor_filter_enabled = p_enabled;
}

bool AStar3D::is_neighbor_filter_enabled() const {
	return neighbor_filter_enabled;
}

bool AStar3D::_validate() const {
	// Every segment is backed by the tables, with the one-way side recorded
	// as an incoming neighbour.
	for (const Segment &seg : segments) {
		Point *const *low_entry = points.getptr(seg.key.first);
		Point *const *high_entry = points.getptr(seg.key.second);
		if (!low_entry || !high_entry || seg.direction == Segment::NONE) {
			return false;
		}
		Point *low = *low_entry;
		Point *high = *high_entry;
		const bool forward = low->neighbors.has(high->id);
		const bool backward = high->neighbors.has(low->id);
		if (forward != bool(seg.direction & Segment::FORWARD) || backward != bool(seg.direction & Segment::BACKWARD)) {
			return false;
		}
		if (seg.direction == Segment::BIDIRECTIONAL) {
			if (low->unlinked_neighbours.has(high->id) || high->unlinked_neighbours.has(low->id)) {
				return false;
			}
		} else if (forward && !high->unlinked_neighbours.has(low->id)) {
			return false;
		} else if (backward && !low->unlinked_neighbours.has(high->id)) {
			return false;
		}
	}
	// Every table entry has its segment.
	for (const KeyValue<int64_t, Point *> &kv : points) {
		for (const KeyValue<int64_t, Point *> &n : kv.value->neighbors) {
			if (!segments.has(Segment(kv.key, n.key)) || !points.has(n.key)) {
				return false;
			}
		}
		for (const KeyValue<int64_t, Point *> &n : kv.value->unlinked_neighbours) {
			if (!segments.has(Segment(kv.key, n.key)) || !points.has(n.key)) {
				return false;
			}
		}
	}
	return true;
}

AStar3D::~AStar3D() {
	clear();
}

// --- AStar2D ------------------------------------------------------------

int64_t AStar2D::get_available_point_id() const {
	return astar.get_available_point_id();
}

void AStar2D::add_point(int64_t p_id, const Vector2 &p_pos, real_t p_weight_scale) {
	astar.add_point(p_id, Vector3(p_pos.x, p_pos.y, 0), p_weight_scale);
}

Vector2 AStar2D::get_point_position(int64_t p_id) const {
	const Vector3 p = astar.get_point_position(p_id);
	return Vector2(p.x, p.y);
}

void AStar2D::set_point_position(int64_t p_id, const Vector2 &p_pos) {
	astar.set_point_position(p_id, Vector3(p_pos.x, p_pos.y, 0));
}

real_t AStar2D::get_point_weight_scale(int64_t p_id) const {
	return astar.get_point_weight_scale(p_id);
}

void AStar2D::set_point_weight_scale(int64_t p_id, real_t p_weight_scale) {
	astar.set_point_weight_scale(p_id, p_weight_scale);
}

void AStar2D::remove_point(int64_t p_id) {
	astar.remove_point(p_id);
}

bool AStar2D::has_point(int64_t p_id) const {
	return astar.has_point(p_id);
}

Vector<int64_t> AStar2D::get_point_connections(int64_t p_id) {
	return astar.get_point_connections(p_id);
}

Vector<int64_t> AStar2D::get_point_ids() {
	return astar.get_point_ids();
}

void AStar2D::set_neighbor_filter_enabled(bool p_enabled) {
	astar.set_neighbor_filter_enabled(p_enabled);
}

bool AStar2D::is_neighbor_filter_enabled() const {
	return astar.is_neighbor_filter_enabled();
}

void AStar2D::set_point_disabled(int64_t p_id, bool p_disabled) {
	astar.set_point_disabled(p_id, p_disabled);
}

bool AStar2D::is_point_disabled(int64_t p_id) const {
	return astar.is_point_disabled(p_id);
}

void AStar2D::connect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional) {
	astar.connect_points(p_id, p_with_id, p_bidirectional);
}

void AStar2D::disconnect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional) {
	astar.disconnect_points(p_id, p_with_id, p_bidirectional);
}

bool AStar2D::are_points_connected(int64_t p_id, int64_t p_with_id, bool p_bidirectional) const {
	return astar.are_points_connected(p_id, p_with_id, p_bidirectional);
}

int64_t AStar2D::get_point_count() const {
	return astar.get_point_count();
}

int64_t AStar2D::get_point_capacity() const {
	return astar.get_point_capacity();
}

void AStar2D::clear() {
	astar.clear();
}

void AStar2D::reserve_space(int64_t p_num_nodes) {
	astar.reserve_space(p_num_nodes);
}

int64_t AStar2D::get_closest_point(const Vector2 &p_point, bool p_include_disabled) const {
	return astar.get_closest_point(Vector3(p_point.x, p_point.y, 0), p_include_disabled);
}

Vector2 AStar2D::get_closest_position_in_segment(const Vector2 &p_point) const {
	const Vector3 p = astar.get_closest_position_in_segment(Vector3(p_point.x, p_point.y, 0));
	return Vector2(p.x, p.y);
}

bool AStar2D::_filter_neighbor(int64_t p_from_id, int64_t p_neighbor_id) {
	Variant ret;
	if (call_script_hook(this, hook_name(0), p_from_id, p_neighbor_id, ret)) {
		return ret.booleanize();
	}
	return false;
}

real_t AStar2D::_estimate_cost(int64_t p_from_id, int64_t p_end_id) {
	Variant ret;
	if (call_script_hook(this, hook_name(1), p_from_id, p_end_id, ret)) {
		return real_t(double(ret));
	}
	AStar3D::Point **from_entry = astar.points.getptr(p_from_id);
	ERR_FAIL_COND_V_MSG(!from_entry, 0, vformat("Can't estimate cost. Point with id: %d doesn't exist.", p_from_id));
	AStar3D::Point **end_entry = astar.points.getptr(p_end_id);
	ERR_FAIL_COND_V_MSG(!end_entry, 0, vformat("Can't estimate cost. Point with id: %d doesn't exist.", p_end_id));
	return (*from_entry)->pos.distance_to((*end_entry)->pos);
}

real_t AStar2D::_compute_cost(int64_t p_from_id, int64_t p_to_id) {
	Variant ret;
	if (call_script_hook(this, hook_name(2), p_from_id, p_to_id, ret)) {
		return real_t(double(ret));
	}
	AStar3D::Point **from_entry = astar.points.getptr(p_from_id);
	ERR_FAIL_COND_V_MSG(!from_entry, 0, vformat("Can't compute cost. Point with id: %d doesn't exist.", p_from_id));
	AStar3D::Point **to_entry = astar.points.getptr(p_to_id);
	ERR_FAIL_COND_V_MSG(!to_entry, 0, vformat("Can't compute cost. Point with id: %d doesn't exist.", p_to_id));
	return (*from_entry)->pos.distance_to((*to_entry)->pos);
}

bool AStar2D::_solve(AStar3D::Point *begin_point, AStar3D::Point *end_point, bool p_allow_partial_path) {
	return astar_solve(
			begin_point, end_point, p_allow_partial_path, astar.pass, astar.last_closest_point, astar.neighbor_filter_enabled,
			[this](int64_t a, int64_t b) { return _filter_neighbor(a, b); },
			[this](int64_t a, int64_t b) { return _estimate_cost(a, b); },
			[this](int64_t a, int64_t b) { return _compute_cost(a, b); });
}

Vector<Vector2> AStar2D::get_point_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path) {
	AStar3D::Point **a_entry = astar.points.getptr(p_from_id);
	ERR_FAIL_COND_V_MSG(!a_entry, Vector<Vector2>(), vformat("Can't get point path. Point with id: %d doesn't exist.", p_from_id));
	AStar3D::Point **b_entry = astar.points.getptr(p_to_id);
	ERR_FAIL_COND_V_MSG(!b_entry, Vector<Vector2>(), vformat("Can't get point path. Point with id: %d doesn't exist.", p_to_id));

	AStar3D::Point *a = *a_entry;
	AStar3D::Point *b = *b_entry;
	if (!_solve(a, b, p_allow_partial_path)) {
		if (!p_allow_partial_path || astar.last_closest_point == nullptr) {
			return Vector<Vector2>();
		}
		b = astar.last_closest_point;
	}

	Vector<Vector2> path;
	path.resize(count_path(a, b));
	Vector2 *w = path.ptrw();
	int64_t idx = path.size() - 1;
	AStar3D::Point *p = b;
	while (p != a) {
		w[idx--] = Vector2(p->pos.x, p->pos.y);
		p = p->prev_point;
	}
	w[0] = Vector2(p->pos.x, p->pos.y);
	return path;
}

Vector<int64_t> AStar2D::get_id_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path) {
	AStar3D::Point **a_entry = astar.points.getptr(p_from_id);
	ERR_FAIL_COND_V_MSG(!a_entry, Vector<int64_t>(), vformat("Can't get id path. Point with id: %d doesn't exist.", p_from_id));
	AStar3D::Point **to_entry = astar.points.getptr(p_to_id);
	ERR_FAIL_COND_V_MSG(!to_entry, Vector<int64_t>(), vformat("Can't get id path. Point with id: %d doesn't exist.", p_to_id));

	AStar3D::Point *a = *a_entry;
	AStar3D::Point *b = *to_entry;
	if (!_solve(a, b, p_allow_partial_path)) {
		if (!p_allow_partial_path || astar.last_closest_point == nullptr) {
			return Vector<int64_t>();
		}
		b = astar.last_closest_point;
	}

	Vector<int64_t> path;
	path.resize(count_path(a, b));
	int64_t *w = path.ptrw();
	int64_t idx = path.size() - 1;
	AStar3D::Point *p = b;
	while (p != a) {
		w[idx--] = p->id;
		p = p->prev_point;
	}
	w[0] = p->id;
	return path;
}

// --- Script interface -------------------------------------------------------

void AStar3D::_bind_methods() {
	ClassDB::bind_method("get_available_point_id", &AStar3D::get_available_point_id);
	ClassDB::bind_method("add_point", &AStar3D::add_point, 1.0);
	ClassDB::bind_method("get_point_position", &AStar3D::get_point_position);
	ClassDB::bind_method("set_point_position", &AStar3D::set_point_position);
	ClassDB::bind_method("get_point_weight_scale", &AStar3D::get_point_weight_scale);
	ClassDB::bind_method("set_point_weight_scale", &AStar3D::set_point_weight_scale);
	ClassDB::bind_method("remove_point", &AStar3D::remove_point);
	ClassDB::bind_method("has_point", &AStar3D::has_point);
	ClassDB::bind_method("get_point_connections", &AStar3D::get_point_connections);
	ClassDB::bind_method("get_point_ids", &AStar3D::get_point_ids);
	ClassDB::bind_method("set_point_disabled", &AStar3D::set_point_disabled, true);
	ClassDB::bind_method("is_point_disabled", &AStar3D::is_point_disabled);
	ClassDB::bind_method("set_neighbor_filter_enabled", &AStar3D::set_neighbor_filter_enabled);
	ClassDB::bind_method("is_neighbor_filter_enabled", &AStar3D::is_neighbor_filter_enabled);
	ClassDB::bind_method("connect_points", &AStar3D::connect_points, true);
	ClassDB::bind_method("disconnect_points", &AStar3D::disconnect_points, true);
	ClassDB::bind_method("are_points_connected", &AStar3D::are_points_connected, true);
	ClassDB::bind_method("get_point_count", &AStar3D::get_point_count);
	ClassDB::bind_method("get_point_capacity", &AStar3D::get_point_capacity);
	ClassDB::bind_method("reserve_space", &AStar3D::reserve_space);
	ClassDB::bind_method("clear", &AStar3D::clear);
	ClassDB::bind_method("get_closest_point", &AStar3D::get_closest_point, false);
	ClassDB::bind_method("get_closest_position_in_segment", &AStar3D::get_closest_position_in_segment);
	ClassDB::bind_method("get_point_path", &AStar3D::get_point_path, false);
	ClassDB::bind_method("get_id_path", &AStar3D::get_id_path, false);
	ClassDB::bind_compatibility_method("get_id_path", &AStar3D::_get_id_path_compat);
	ClassDB::bind_compatibility_method("get_point_path", &AStar3D::_get_point_path_compat);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "neighbor_filter_enabled"), "set_neighbor_filter_enabled", "is_neighbor_filter_enabled");
}

void AStar2D::_bind_methods() {
	ClassDB::bind_method("get_available_point_id", &AStar2D::get_available_point_id);
	ClassDB::bind_method("add_point", &AStar2D::add_point, 1.0);
	ClassDB::bind_method("get_point_position", &AStar2D::get_point_position);
	ClassDB::bind_method("set_point_position", &AStar2D::set_point_position);
	ClassDB::bind_method("get_point_weight_scale", &AStar2D::get_point_weight_scale);
	ClassDB::bind_method("set_point_weight_scale", &AStar2D::set_point_weight_scale);
	ClassDB::bind_method("remove_point", &AStar2D::remove_point);
	ClassDB::bind_method("has_point", &AStar2D::has_point);
	ClassDB::bind_method("get_point_connections", &AStar2D::get_point_connections);
	ClassDB::bind_method("get_point_ids", &AStar2D::get_point_ids);
	ClassDB::bind_method("set_neighbor_filter_enabled", &AStar2D::set_neighbor_filter_enabled);
	ClassDB::bind_method("is_neighbor_filter_enabled", &AStar2D::is_neighbor_filter_enabled);
	ClassDB::bind_method("set_point_disabled", &AStar2D::set_point_disabled, true);
	ClassDB::bind_method("is_point_disabled", &AStar2D::is_point_disabled);
	ClassDB::bind_method("connect_points", &AStar2D::connect_points, true);
	ClassDB::bind_method("disconnect_points", &AStar2D::disconnect_points, true);
	ClassDB::bind_method("are_points_connected", &AStar2D::are_points_connected, true);
	ClassDB::bind_method("get_point_count", &AStar2D::get_point_count);
	ClassDB::bind_method("get_point_capacity", &AStar2D::get_point_capacity);
	ClassDB::bind_method("reserve_space", &AStar2D::reserve_space);
	ClassDB::bind_method("clear", &AStar2D::clear);
	ClassDB::bind_method("get_closest_point", &AStar2D::get_closest_point, false);
	ClassDB::bind_method("get_closest_position_in_segment", &AStar2D::get_closest_position_in_segment);
	ClassDB::bind_method("get_point_path", &AStar2D::get_point_path, false);
	ClassDB::bind_method("get_id_path", &AStar2D::get_id_path, false);
	ClassDB::bind_compatibility_method("get_id_path", &AStar2D::_get_id_path_compat);
	ClassDB::bind_compatibility_method("get_point_path", &AStar2D::_get_point_path_compat);

	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "neighbor_filter_enabled"), "set_neighbor_filter_enabled", "is_neighbor_filter_enabled");
}
