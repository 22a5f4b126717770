#include "core/math/a_star_grid_2d.h"

#include "core/error/error_macros.h"
#include "core/math/a_star.h"
#include "core/object/class_db.h"
#include "core/templates/sort_array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

namespace {

constexpr real_t OCTILE_F = 0.41421357f; // sqrt(2) - 1

} // namespace

real_t AStarGrid2D::_heuristic(Heuristic p_heuristic, const Vector2i &p_from, const Vector2i &p_to) {
	// In 64 bits: cells at opposite ends of the coordinate range differ by more than 32 bits hold.
	const real_t dx = (real_t)ABS(int64_t(p_to.x) - p_from.x);
	const real_t dy = (real_t)ABS(int64_t(p_to.y) - p_from.y);
	switch (p_heuristic) {
		case HEURISTIC_MANHATTAN:
			return dx + dy;
		case HEURISTIC_OCTILE:
			return dy > dx ? dy + OCTILE_F * dx : dx + OCTILE_F * dy;
		case HEURISTIC_CHEBYSHEV:
			return MAX(dx, dy);
		case HEURISTIC_EUCLIDEAN:
		default:
			return Math::sqrt(dx * dx + dy * dy);
	}
}

void AStarGrid2D::set_region(const Rect2i &p_region) {
	ERR_FAIL_COND(p_region.size.x < 0 || p_region.size.y < 0);
	// Cells past the 32-bit end of the coordinates, or more than the maps
	// can index, cannot be built.
	ERR_FAIL_COND_MSG(int64_t(p_region.position.x) + p_region.size.x > INT32_MAX || int64_t(p_region.position.y) + p_region.size.y > INT32_MAX, "The region ends beyond the largest cell coordinate.");
	ERR_FAIL_COND_MSG((uint64_t(p_region.size.x) + 2) * (uint64_t(p_region.size.y) + 2) >= MAX_MASK_CELLS, "The region has more cells than a grid can hold.");
	if (p_region != region) {
		region = p_region;
		dirty = true;
	}
}

void AStarGrid2D::set_size(const Vector2i &p_size) {
	static bool warned = false;
	if (!warned) {
		warned = true;
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "This method has been deprecated and will be removed in the future.", "The \"size\" property is deprecated, use \"region\" instead.", false, ERROR_TYPE_WARNING);
	}
	ERR_FAIL_COND(p_size.x < 0 || p_size.y < 0);
	if (p_size != region.size) {
		set_region(Rect2i(region.position, p_size));
	}
}

void AStarGrid2D::set_offset(const Vector2 &p_offset) {
	if (!offset.is_equal_approx(p_offset)) {
		offset = p_offset;
		dirty = true;
	}
}

void AStarGrid2D::set_cell_size(const Vector2 &p_cell_size) {
	if (!cell_size.is_equal_approx(p_cell_size)) {
		cell_size = p_cell_size;
		dirty = true;
	}
}

void AStarGrid2D::set_cell_shape(CellShape p_cell_shape) {
	if (cell_shape == p_cell_shape) {
		return;
	}
	ERR_FAIL_INDEX(p_cell_shape, CellShape::CELL_SHAPE_MAX);
	cell_shape = p_cell_shape;
	dirty = true;
}

void AStarGrid2D::update() {
	if (!dirty) {
		return;
	}
	points.clear();
	solid_mask.clear();

	const int32_t end_x = region.position.x + region.size.x;
	const int32_t end_y = region.position.y + region.size.y;
	const Vector2 half_cell_size = cell_size / 2;

	for (int32_t x = region.position.x; x < end_x + 2; x++) {
		solid_mask.push_back(true);
	}
	for (int32_t y = region.position.y; y < end_y; y++) {
		LocalVector<Point> line;
		solid_mask.push_back(true);
		for (int32_t x = region.position.x; x < end_x; x++) {
			Vector2 v = offset;
			switch (cell_shape) {
				case CELL_SHAPE_ISOMETRIC_RIGHT:
					v += half_cell_size + Vector2(x + y, y - x) * half_cell_size;
					break;
				case CELL_SHAPE_ISOMETRIC_DOWN:
					v += half_cell_size + Vector2(x - y, x + y) * half_cell_size;
					break;
				case CELL_SHAPE_SQUARE:
				default:
					v += Vector2(x, y) * cell_size;
					break;
			}
			line.push_back(Point(Vector2i(x, y), v));
			solid_mask.push_back(false);
		}
		solid_mask.push_back(true);
		points.push_back(line);
	}
	for (int32_t x = region.position.x; x < end_x + 2; x++) {
		solid_mask.push_back(true);
	}
	dirty = false;
}

bool AStarGrid2D::is_in_bounds(int32_t p_x, int32_t p_y) const {
	return p_x >= region.position.x && p_x < region.position.x + region.size.x && p_y >= region.position.y && p_y < region.position.y + region.size.y;
}

void AStarGrid2D::set_diagonal_mode(DiagonalMode p_diagonal_mode) {
	ERR_FAIL_INDEX((int)p_diagonal_mode, (int)DIAGONAL_MODE_MAX);
	diagonal_mode = p_diagonal_mode;
}

void AStarGrid2D::set_default_compute_heuristic(Heuristic p_heuristic) {
	ERR_FAIL_INDEX((int)p_heuristic, (int)HEURISTIC_MAX);
	default_compute_heuristic = p_heuristic;
}

void AStarGrid2D::set_default_estimate_heuristic(Heuristic p_heuristic) {
	ERR_FAIL_INDEX((int)p_heuristic, (int)HEURISTIC_MAX);
	default_estimate_heuristic = p_heuristic;
}

void AStarGrid2D::set_point_solid(const Vector2i &p_id, bool p_solid) {
	ERR_FAIL_COND_MSG(dirty, "Grid is not initialized. Call the update method.");
	ERR_FAIL_COND_MSG(!is_in_boundsv(p_id), vformat("Can't set if point is disabled. Point %s out of bounds %s.", p_id, region));
	solid_mask[_to_mask_index(p_id.x, p_id.y)] = p_solid;
}

bool AStarGrid2D::is_point_solid(const Vector2i &p_id) const {
	ERR_FAIL_COND_V_MSG(dirty, false, "Grid is not initialized. Call the update method.");
	ERR_FAIL_COND_V_MSG(!is_in_boundsv(p_id), false, vformat("Can't get if point is disabled. Point %s out of bounds %s.", p_id, region));
	return solid_mask[_to_mask_index(p_id.x, p_id.y)];
}

void AStarGrid2D::set_point_weight_scale(const Vector2i &p_id, real_t p_weight_scale) {
	ERR_FAIL_COND_MSG(dirty, "Grid is not initialized. Call the update method.");
	ERR_FAIL_COND_MSG(!is_in_boundsv(p_id), vformat("Can't set point's weight scale. Point %s out of bounds %s.", p_id, region));
	ERR_FAIL_COND_MSG(p_weight_scale < 0.0, vformat("Can't set point's weight scale less than 0.0: %f.", p_weight_scale));
	_get_point_unchecked(p_id)->weight_scale = p_weight_scale;
}

real_t AStarGrid2D::get_point_weight_scale(const Vector2i &p_id) const {
	ERR_FAIL_COND_V_MSG(dirty, 0, "Grid is not initialized. Call the update method.");
	ERR_FAIL_COND_V_MSG(!is_in_boundsv(p_id), 0, vformat("Can't get point's weight scale. Point %s out of bounds %s.", p_id, region));
	return _get_point_unchecked(p_id)->weight_scale;
}

void AStarGrid2D::fill_solid_region(const Rect2i &p_region, bool p_solid) {
	ERR_FAIL_COND_MSG(dirty, "Grid is not initialized. Call the update method.");
	const Rect2i safe_region = p_region.intersection(region);
	const int32_t end_x = safe_region.get_end().x;
	const int32_t end_y = safe_region.get_end().y;
	for (int32_t y = safe_region.position.y; y < end_y; y++) {
		for (int32_t x = safe_region.position.x; x < end_x; x++) {
			solid_mask[_to_mask_index(x, y)] = p_solid;
		}
	}
}

void AStarGrid2D::fill_weight_scale_region(const Rect2i &p_region, real_t p_weight_scale) {
	ERR_FAIL_COND_MSG(dirty, "Grid is not initialized. Call the update method.");
	ERR_FAIL_COND_MSG(p_weight_scale < 0.0, vformat("Can't set point's weight scale less than 0.0: %f.", p_weight_scale));
	const Rect2i safe_region = p_region.intersection(region);
	const int32_t end_x = safe_region.get_end().x;
	const int32_t end_y = safe_region.get_end().y;
	for (int32_t y = safe_region.position.y; y < end_y; y++) {
		for (int32_t x = safe_region.position.x; x < end_x; x++) {
			_get_point_unchecked(x, y)->weight_scale = p_weight_scale;
		}
	}
}

// --- Jump point search ----------------------------------------------------

// Walks from a cell in a straight direction until it meets a wall (null),
// the end, or a cell with a forced neighbour. p_inclusive: start one past
// p_x, p_y and test forced neighbours on arrival rather than ahead.
AStarGrid2D::Point *AStarGrid2D::_forced_successor(int32_t p_x, int32_t p_y, int32_t p_dx, int32_t p_dy, bool p_inclusive) {
	// The side offsets of a straight move.
	const int32_t s1x = -p_dy, s1y = -p_dx;
	const int32_t s2x = p_dy, s2y = p_dx;
	int32_t x = p_inclusive ? p_x + p_dx : p_x;
	int32_t y = p_inclusive ? p_y + p_dy : p_y;
	while (true) {
		if (!_is_walkable(x, y)) {
			return nullptr;
		}
		if (end->id.x == x && end->id.y == y) {
			return end;
		}
		if (p_inclusive) {
			if ((!_is_walkable(x - p_dx + s1x, y - p_dy + s1y) && _is_walkable(x + s1x, y + s1y)) ||
					(!_is_walkable(x - p_dx + s2x, y - p_dy + s2y) && _is_walkable(x + s2x, y + s2y))) {
				return _get_point_unchecked(x, y);
			}
		} else {
			if ((!_is_walkable(x + s1x, y + s1y) && _is_walkable(x + p_dx + s1x, y + p_dy + s1y)) ||
					(!_is_walkable(x + s2x, y + s2y) && _is_walkable(x + p_dx + s2x, y + p_dy + s2y))) {
				return _get_point_unchecked(x, y);
			}
		}
		x += p_dx;
		y += p_dy;
	}
}

AStarGrid2D::Point *AStarGrid2D::_jump(Point *p_from, Point *p_to) {
	const int32_t dx = p_to->id.x - p_from->id.x;
	const int32_t dy = p_to->id.y - p_from->id.y;
	int32_t x = p_to->id.x;
	int32_t y = p_to->id.y;

	if (diagonal_mode == DIAGONAL_MODE_ALWAYS || diagonal_mode == DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE) {
		if (dx == 0 || dy == 0) {
			return _forced_successor(x, y, dx, dy);
		}
		while (true) {
			if (!_is_walkable(x, y)) {
				return nullptr;
			}
			if (diagonal_mode == DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE && !_is_walkable(x, y - dy) && !_is_walkable(x - dx, y)) {
				return nullptr;
			}
			if (end->id.x == x && end->id.y == y) {
				return end;
			}
			if ((_is_walkable(x - dx, y + dy) && !_is_walkable(x - dx, y)) || (_is_walkable(x + dx, y - dy) && !_is_walkable(x, y - dy))) {
				return _get_point_unchecked(x, y);
			}
			if (_forced_successor(x + dx, y, dx, 0) != nullptr || _forced_successor(x, y + dy, 0, dy) != nullptr) {
				return _get_point_unchecked(x, y);
			}
			x += dx;
			y += dy;
		}
	} else if (diagonal_mode == DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES) {
		if (dx == 0 || dy == 0) {
			return _forced_successor(p_from->id.x, p_from->id.y, dx, dy, true);
		}
		while (true) {
			if (!_is_walkable(x, y) || !_is_walkable(x, y - dy) || !_is_walkable(x - dx, y)) {
				return nullptr;
			}
			if (end->id.x == x && end->id.y == y) {
				return end;
			}
			if (!_is_walkable(x + dx, y) || (_is_walkable(x + dx, y + dy) && !_is_walkable(x, y + dy))) {
				return _get_point_unchecked(x, y);
			}
			if (_forced_successor(x, y, dx, 0) != nullptr || _forced_successor(x, y, 0, dy) != nullptr) {
				return _get_point_unchecked(x, y);
			}
			x += dx;
			y += dy;
		}
	} else { // DIAGONAL_MODE_NEVER
		if (dy == 0) {
			return _forced_successor(p_from->id.x, p_from->id.y, dx, 0, true);
		}
		while (true) {
			if (!_is_walkable(x, y)) {
				return nullptr;
			}
			if (end->id.x == x && end->id.y == y) {
				return end;
			}
			if ((_is_walkable(x - 1, y) && !_is_walkable(x - 1, y - dy)) || (_is_walkable(x + 1, y) && !_is_walkable(x + 1, y - dy))) {
				return _get_point_unchecked(x, y);
			}
			if (_forced_successor(x, y, 1, 0, true) != nullptr || _forced_successor(x, y, -1, 0, true) != nullptr) {
				return _get_point_unchecked(x, y);
			}
			y += dy;
		}
	}
}

void AStarGrid2D::_get_nbors(Point *p_point, LocalVector<Point *> &r_nbors) {
	bool ts0 = false, td0 = false;
	bool ts1 = false, td1 = false;
	bool ts2 = false, td2 = false;
	bool ts3 = false, td3 = false;

	Point *left = nullptr;
	Point *right = nullptr;
	Point *top = nullptr;
	Point *bottom = nullptr;
	Point *top_left = nullptr;
	Point *top_right = nullptr;
	Point *bottom_left = nullptr;
	Point *bottom_right = nullptr;

	{
		const bool has_left = p_point->id.x - 1 >= region.position.x;
		const bool has_right = p_point->id.x + 1 < region.position.x + region.size.x;
		const bool has_top = p_point->id.y - 1 >= region.position.y;
		const bool has_bottom = p_point->id.y + 1 < region.position.y + region.size.y;

		if (has_left) {
			left = _get_point_unchecked(p_point->id.x - 1, p_point->id.y);
			if (has_top) {
				top_left = _get_point_unchecked(p_point->id.x - 1, p_point->id.y - 1);
			}
			if (has_bottom) {
				bottom_left = _get_point_unchecked(p_point->id.x - 1, p_point->id.y + 1);
			}
		}
		if (has_right) {
			right = _get_point_unchecked(p_point->id.x + 1, p_point->id.y);
			if (has_top) {
				top_right = _get_point_unchecked(p_point->id.x + 1, p_point->id.y - 1);
			}
			if (has_bottom) {
				bottom_right = _get_point_unchecked(p_point->id.x + 1, p_point->id.y + 1);
			}
		}
		if (has_top) {
			top = _get_point_unchecked(p_point->id.x, p_point->id.y - 1);
		}
		if (has_bottom) {
			bottom = _get_point_unchecked(p_point->id.x, p_point->id.y + 1);
		}
	}

	if (top && !solid_mask[_to_mask_index(top->id.x, top->id.y)]) {
		r_nbors.push_back(top);
		ts0 = true;
	}
	if (right && !solid_mask[_to_mask_index(right->id.x, right->id.y)]) {
		r_nbors.push_back(right);
		ts1 = true;
	}
	if (bottom && !solid_mask[_to_mask_index(bottom->id.x, bottom->id.y)]) {
		r_nbors.push_back(bottom);
		ts2 = true;
	}
	if (left && !solid_mask[_to_mask_index(left->id.x, left->id.y)]) {
		r_nbors.push_back(left);
		ts3 = true;
	}

	switch (diagonal_mode) {
		case DIAGONAL_MODE_ALWAYS:
			td0 = td1 = td2 = td3 = true;
			break;
		case DIAGONAL_MODE_NEVER:
			break;
		case DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE:
			td0 = ts3 || ts0;
			td1 = ts0 || ts1;
			td2 = ts1 || ts2;
			td3 = ts2 || ts3;
			break;
		case DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES:
			td0 = ts3 && ts0;
			td1 = ts0 && ts1;
			td2 = ts1 && ts2;
			td3 = ts2 && ts3;
			break;
		default:
			break;
	}

	if (td0 && (top_left && !solid_mask[_to_mask_index(top_left->id.x, top_left->id.y)])) {
		r_nbors.push_back(top_left);
	}
	if (td1 && (top_right && !solid_mask[_to_mask_index(top_right->id.x, top_right->id.y)])) {
		r_nbors.push_back(top_right);
	}
	if (td2 && (bottom_right && !solid_mask[_to_mask_index(bottom_right->id.x, bottom_right->id.y)])) {
		r_nbors.push_back(bottom_right);
	}
	if (td3 && (bottom_left && !solid_mask[_to_mask_index(bottom_left->id.x, bottom_left->id.y)])) {
		r_nbors.push_back(bottom_left);
	}
}

bool AStarGrid2D::_solve(Point *p_begin_point, Point *p_end_point, bool p_allow_partial_path) {
	last_closest_point = nullptr;
	pass++;

	if (!_is_walkable(p_begin_point->id.x, p_begin_point->id.y)) {
		return false;
	}
	if (p_begin_point == p_end_point) {
		return true;
	}
	if (!_is_walkable(p_end_point->id.x, p_end_point->id.y) && !p_allow_partial_path) {
		return false;
	}

	bool found_route = false;
	LocalVector<Point *> open_list;
	SortArray<Point *, SortPoints> sorter;
	LocalVector<Point *> nbors;

	p_begin_point->g_score = 0;
	p_begin_point->f_score = _estimate_cost(p_begin_point->id, p_end_point->id);
	p_begin_point->abs_g_score = 0;
	p_begin_point->abs_f_score = _estimate_cost(p_begin_point->id, p_end_point->id);
	open_list.push_back(p_begin_point);
	end = p_end_point;

	while (!open_list.is_empty()) {
		Point *p = open_list[0]; // The point with the lowest f.

		if (last_closest_point == nullptr || last_closest_point->abs_f_score > p->abs_f_score || (last_closest_point->abs_f_score >= p->abs_f_score && last_closest_point->abs_g_score > p->abs_g_score)) {
			last_closest_point = p;
		}
		if (p == p_end_point) {
			found_route = true;
			break;
		}

		sorter.pop_heap(0, open_list.size(), open_list.ptr());
		open_list.remove_at(open_list.size() - 1);
		p->closed_pass = pass;

		nbors.clear();
		_get_nbors(p, nbors);

		for (Point *e : nbors) {
			real_t weight_scale = 1.0;
			if (jumping_enabled) {
				// Jumping ignores cell weights.
				e = _jump(p, e);
				if (!e || e->closed_pass == pass) {
					continue;
				}
			} else {
				if (solid_mask[_to_mask_index(e->id.x, e->id.y)] || e->closed_pass == pass) {
					continue;
				}
				weight_scale = e->weight_scale;
			}

			const real_t tentative_g_score = p->g_score + _compute_cost(p->id, e->id) * weight_scale;
			bool new_point = false;
			if (e->open_pass != pass) {
				e->open_pass = pass;
				open_list.push_back(e);
				new_point = true;
			} else if (tentative_g_score >= e->g_score) {
				continue; // The new path is not better.
			}

			e->prev_point = p;
			e->g_score = tentative_g_score;
			e->f_score = e->g_score + _estimate_cost(e->id, p_end_point->id);
			e->abs_g_score = tentative_g_score;
			e->abs_f_score = e->f_score - e->g_score;

			if (new_point) {
				sorter.push_heap(0, open_list.size() - 1, 0, e, open_list.ptr());
			} else {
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

real_t AStarGrid2D::_estimate_cost(const Vector2i &p_from_id, const Vector2i &p_end_id) {
	static const StringName hook("_estimate_cost");
	Variant ret;
	if (call_script_hook(this, hook, p_from_id, p_end_id, ret)) {
		return real_t(double(ret));
	}
	return _heuristic(default_estimate_heuristic, p_from_id, p_end_id);
}

real_t AStarGrid2D::_compute_cost(const Vector2i &p_from_id, const Vector2i &p_to_id) {
	static const StringName hook("_compute_cost");
	Variant ret;
	if (call_script_hook(this, hook, p_from_id, p_to_id, ret)) {
		return real_t(double(ret));
	}
	return _heuristic(default_compute_heuristic, p_from_id, p_to_id);
}

void AStarGrid2D::clear() {
	points.clear();
	region = Rect2i();
}

Vector2 AStarGrid2D::get_point_position(const Vector2i &p_id) const {
	ERR_FAIL_COND_V_MSG(dirty, Vector2(), "Grid is not initialized. Call the update method.");
	ERR_FAIL_COND_V_MSG(!is_in_boundsv(p_id), Vector2(), vformat("Can't get point's position. Point %s out of bounds %s.", p_id, region));
	return _get_point_unchecked(p_id)->pos;
}

Array AStarGrid2D::get_point_data_in_region(const Rect2i &p_region) const {
	Array data;
	data.set_typed(Variant::DICTIONARY, StringName(), Variant());
	if (dirty) {
		// Spelled out: the report names the typed result.
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"dirty\" is true. Returning: TypedArray<Dictionary>()", "Grid is not initialized. Call the update method.");
		return data;
	}
	const Rect2i inter_region = region.intersection(p_region);
	const int32_t start_x = inter_region.position.x - region.position.x;
	const int32_t start_y = inter_region.position.y - region.position.y;
	const int32_t end_x = inter_region.get_end().x - region.position.x;
	const int32_t end_y = inter_region.get_end().y - region.position.y;
	for (int32_t y = start_y; y < end_y; y++) {
		for (int32_t x = start_x; x < end_x; x++) {
			const Point &p = points[y][x];
			Dictionary dict;
			dict["id"] = p.id;
			dict["position"] = p.pos;
			dict["solid"] = (bool)solid_mask[_to_mask_index(p.id.x, p.id.y)];
			dict["weight_scale"] = p.weight_scale;
			data.push_back(dict);
		}
	}
	return data;
}

Vector<Vector2> AStarGrid2D::get_point_path(const Vector2i &p_from_id, const Vector2i &p_to_id, bool p_allow_partial_path) {
	ERR_FAIL_COND_V_MSG(dirty, Vector<Vector2>(), "Grid is not initialized. Call the update method.");
	ERR_FAIL_COND_V_MSG(!is_in_boundsv(p_from_id), Vector<Vector2>(), vformat("Can't get id path. Point %s out of bounds %s.", p_from_id, region));
	ERR_FAIL_COND_V_MSG(!is_in_boundsv(p_to_id), Vector<Vector2>(), vformat("Can't get id path. Point %s out of bounds %s.", p_to_id, region));

	Point *a = _get_point_unchecked(p_from_id);
	Point *b = _get_point_unchecked(p_to_id);
	if (!_solve(a, b, p_allow_partial_path)) {
		if (!p_allow_partial_path || last_closest_point == nullptr) {
			return Vector<Vector2>();
		}
		b = last_closest_point;
	}

	int64_t pc = 1;
	for (Point *p = b; p != a; p = p->prev_point) {
		pc++;
	}
	Vector<Vector2> path;
	path.resize(pc);
	Vector2 *w = path.ptrw();
	int64_t idx = pc - 1;
	Point *p = b;
	while (p != a) {
		w[idx--] = p->pos;
		p = p->prev_point;
	}
	w[0] = p->pos;
	return path;
}

Array AStarGrid2D::get_id_path(const Vector2i &p_from_id, const Vector2i &p_to_id, bool p_allow_partial_path) {
	Array path;
	path.set_typed(Variant::VECTOR2I, StringName(), Variant());
	// Spelled out: the reports name the typed result.
	if (dirty) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"dirty\" is true. Returning: TypedArray<Vector2i>()", "Grid is not initialized. Call the update method.");
		return path;
	}
	if (!is_in_boundsv(p_from_id)) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"!is_in_boundsv(p_from_id)\" is true. Returning: TypedArray<Vector2i>()", vformat("Can't get id path. Point %s out of bounds %s.", p_from_id, region));
		return path;
	}
	if (!is_in_boundsv(p_to_id)) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"!is_in_boundsv(p_to_id)\" is true. Returning: TypedArray<Vector2i>()", vformat("Can't get id path. Point %s out of bounds %s.", p_to_id, region));
		return path;
	}

	Point *a = _get_point_unchecked(p_from_id);
	Point *b = _get_point_unchecked(p_to_id);
	if (!_solve(a, b, p_allow_partial_path)) {
		if (!p_allow_partial_path || last_closest_point == nullptr) {
			return path;
		}
		b = last_closest_point;
	}

	int64_t pc = 1;
	for (Point *p = b; p != a; p = p->prev_point) {
		pc++;
	}
	path.resize(pc);
	int64_t idx = pc - 1;
	Point *p = b;
	while (p != a) {
		path[idx--] = p->id;
		p = p->prev_point;
	}
	path[0] = p->id;
	return path;
}

// --- Script interface -------------------------------------------------------

void AStarGrid2D::_bind_methods() {
	ClassDB::bind_method("set_region", &AStarGrid2D::set_region);
	ClassDB::bind_method("get_region", &AStarGrid2D::get_region);
	ClassDB::bind_method("set_size", &AStarGrid2D::set_size);
	ClassDB::bind_method("get_size", &AStarGrid2D::get_size);
	ClassDB::bind_method("set_offset", &AStarGrid2D::set_offset);
	ClassDB::bind_method("get_offset", &AStarGrid2D::get_offset);
	ClassDB::bind_method("set_cell_size", &AStarGrid2D::set_cell_size);
	ClassDB::bind_method("get_cell_size", &AStarGrid2D::get_cell_size);
	ClassDB::bind_method("set_cell_shape", &AStarGrid2D::set_cell_shape);
	ClassDB::bind_method("get_cell_shape", &AStarGrid2D::get_cell_shape);
	ClassDB::bind_method("is_in_bounds", &AStarGrid2D::is_in_bounds);
	ClassDB::bind_method("is_in_boundsv", &AStarGrid2D::is_in_boundsv);
	ClassDB::bind_method("is_dirty", &AStarGrid2D::is_dirty);
	ClassDB::bind_method("update", &AStarGrid2D::update);
	ClassDB::bind_method("set_jumping_enabled", &AStarGrid2D::set_jumping_enabled);
	ClassDB::bind_method("is_jumping_enabled", &AStarGrid2D::is_jumping_enabled);
	ClassDB::bind_method("set_diagonal_mode", &AStarGrid2D::set_diagonal_mode);
	ClassDB::bind_method("get_diagonal_mode", &AStarGrid2D::get_diagonal_mode);
	ClassDB::bind_method("set_default_compute_heuristic", &AStarGrid2D::set_default_compute_heuristic);
	ClassDB::bind_method("get_default_compute_heuristic", &AStarGrid2D::get_default_compute_heuristic);
	ClassDB::bind_method("set_default_estimate_heuristic", &AStarGrid2D::set_default_estimate_heuristic);
	ClassDB::bind_method("get_default_estimate_heuristic", &AStarGrid2D::get_default_estimate_heuristic);
	ClassDB::bind_method("set_point_solid", &AStarGrid2D::set_point_solid, true);
	ClassDB::bind_method("is_point_solid", &AStarGrid2D::is_point_solid);
	ClassDB::bind_method("set_point_weight_scale", &AStarGrid2D::set_point_weight_scale);
	ClassDB::bind_method("get_point_weight_scale", &AStarGrid2D::get_point_weight_scale);
	ClassDB::bind_method("fill_solid_region", &AStarGrid2D::fill_solid_region, true);
	ClassDB::bind_method("fill_weight_scale_region", &AStarGrid2D::fill_weight_scale_region);
	ClassDB::bind_method("clear", &AStarGrid2D::clear);
	ClassDB::bind_method("get_point_position", &AStarGrid2D::get_point_position);
	ClassDB::bind_method("get_point_data_in_region", &AStarGrid2D::get_point_data_in_region);
	ClassDB::bind_method("get_point_path", &AStarGrid2D::get_point_path, false);
	ClassDB::bind_method("get_id_path", &AStarGrid2D::get_id_path, false);
	ClassDB::bind_compatibility_method("get_id_path", &AStarGrid2D::_get_id_path_compat);
	ClassDB::bind_compatibility_method("get_point_path", &AStarGrid2D::_get_point_path_compat);

	ADD_PROPERTY(PropertyInfo(Variant::RECT2I, "region"), "set_region", "get_region");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2I, "size"), "set_size", "get_size");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "offset"), "set_offset", "get_offset");
	ADD_PROPERTY(PropertyInfo(Variant::VECTOR2, "cell_size"), "set_cell_size", "get_cell_size");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "cell_shape", PROPERTY_HINT_ENUM, "Square,IsometricRight,IsometricDown"), "set_cell_shape", "get_cell_shape");
	ADD_PROPERTY(PropertyInfo(Variant::BOOL, "jumping_enabled"), "set_jumping_enabled", "is_jumping_enabled");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "default_compute_heuristic", PROPERTY_HINT_ENUM, "Euclidean,Manhattan,Octile,Chebyshev"), "set_default_compute_heuristic", "get_default_compute_heuristic");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "default_estimate_heuristic", PROPERTY_HINT_ENUM, "Euclidean,Manhattan,Octile,Chebyshev"), "set_default_estimate_heuristic", "get_default_estimate_heuristic");
	ADD_PROPERTY(PropertyInfo(Variant::INT, "diagonal_mode", PROPERTY_HINT_ENUM, "Always,Never,At Least One Walkable,Only If No Obstacles"), "set_diagonal_mode", "get_diagonal_mode");

	BIND_ENUM_CONSTANT(Heuristic, HEURISTIC_EUCLIDEAN);
	BIND_ENUM_CONSTANT(Heuristic, HEURISTIC_MANHATTAN);
	BIND_ENUM_CONSTANT(Heuristic, HEURISTIC_OCTILE);
	BIND_ENUM_CONSTANT(Heuristic, HEURISTIC_CHEBYSHEV);
	BIND_ENUM_CONSTANT(Heuristic, HEURISTIC_MAX);
	BIND_ENUM_CONSTANT(DiagonalMode, DIAGONAL_MODE_ALWAYS);
	BIND_ENUM_CONSTANT(DiagonalMode, DIAGONAL_MODE_NEVER);
	BIND_ENUM_CONSTANT(DiagonalMode, DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE);
	BIND_ENUM_CONSTANT(DiagonalMode, DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES);
	BIND_ENUM_CONSTANT(DiagonalMode, DIAGONAL_MODE_MAX);
	BIND_ENUM_CONSTANT(CellShape, CELL_SHAPE_SQUARE);
	BIND_ENUM_CONSTANT(CellShape, CELL_SHAPE_ISOMETRIC_RIGHT);
	BIND_ENUM_CONSTANT(CellShape, CELL_SHAPE_ISOMETRIC_DOWN);
	BIND_ENUM_CONSTANT(CellShape, CELL_SHAPE_MAX);
}
