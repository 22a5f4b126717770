#pragma once

// Shortest paths on a rectangular grid of cells. Configuration (region,
// offset, cell size and shape) marks the grid dirty; update() then builds one
// record per cell and a byte map of solid cells framed by a ring of solid
// cells, so neighbour tests and jump scans stop at the border without bounds
// tests. A* over the 4 or 8 neighbours, with four heuristics, four diagonal
// rules, optional jump point search and partial paths.

#include "core/math/rect2i.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/object/ref_counted.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"

class AStarGrid2D : public RefCounted {
	VXCLASS(AStarGrid2D, RefCounted);

public:
	enum Heuristic {
		HEURISTIC_EUCLIDEAN,
		HEURISTIC_MANHATTAN,
		HEURISTIC_OCTILE,
		HEURISTIC_CHEBYSHEV,
		HEURISTIC_MAX,
	};
	enum DiagonalMode {
		DIAGONAL_MODE_ALWAYS,
		DIAGONAL_MODE_NEVER,
		DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE,
		DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES,
		DIAGONAL_MODE_MAX,
	};
	enum CellShape {
		CELL_SHAPE_SQUARE,
		CELL_SHAPE_ISOMETRIC_RIGHT,
		CELL_SHAPE_ISOMETRIC_DOWN,
		CELL_SHAPE_MAX,
	};

	struct Point {
		Vector2i id;
		Vector2 pos;
		real_t weight_scale = 1.0;

		// Search bookkeeping, valid only when its stamp matches the search.
		Point *prev_point = nullptr;
		real_t g_score = 0;
		real_t f_score = 0;
		uint64_t open_pass = 0;
		uint64_t closed_pass = 0;
		real_t abs_g_score = 0;
		real_t abs_f_score = 0;

		Point() {}
		Point(const Vector2i &p_id, const Vector2 &p_pos) :
				id(p_id), pos(p_pos) {}
	};

	struct SortPoints {
		_FORCE_INLINE_ bool operator()(const Point *A, const Point *B) const {
			if (A->f_score > B->f_score) {
				return true;
			} else if (A->f_score < B->f_score) {
				return false;
			} else {
				return A->g_score < B->g_score;
			}
		}
	};

private:
	Rect2i region;
	Vector2 offset;
	Vector2 cell_size = Vector2(1, 1);
	bool dirty = false;
	CellShape cell_shape = CELL_SHAPE_SQUARE;

	bool jumping_enabled = false;
	DiagonalMode diagonal_mode = DIAGONAL_MODE_ALWAYS;
	Heuristic default_compute_heuristic = HEURISTIC_EUCLIDEAN;
	Heuristic default_estimate_heuristic = HEURISTIC_EUCLIDEAN;

	LocalVector<uint8_t> solid_mask;
	LocalVector<LocalVector<Point>> points;
	Point *end = nullptr;
	Point *last_closest_point = nullptr;
	uint64_t pass = 1;

	_FORCE_INLINE_ uint32_t _to_mask_index(int32_t p_x, int32_t p_y) const {
		return uint32_t((int64_t(p_y) - region.position.y + 1) * (int64_t(region.size.x) + 2) + int64_t(p_x) - region.position.x + 1);
	}
	_FORCE_INLINE_ bool _is_walkable(int32_t p_x, int32_t p_y) const { return !solid_mask[_to_mask_index(p_x, p_y)]; }
	_FORCE_INLINE_ Point *_get_point_unchecked(int32_t p_x, int32_t p_y) {
		return &points[p_y - region.position.y][p_x - region.position.x];
	}
	_FORCE_INLINE_ Point *_get_point_unchecked(const Vector2i &p_id) { return _get_point_unchecked(p_id.x, p_id.y); }
	_FORCE_INLINE_ const Point *_get_point_unchecked(const Vector2i &p_id) const {
		return &points[p_id.y - region.position.y][p_id.x - region.position.x];
	}
	Point *_get_point(int32_t p_x, int32_t p_y) {
		if (is_in_bounds(p_x, p_y)) {
			return _get_point_unchecked(p_x, p_y);
		}
		return nullptr;
	}

	void _get_nbors(Point *p_point, LocalVector<Point *> &r_nbors);
	Point *_jump(Point *p_from, Point *p_to);
	Point *_forced_successor(int32_t p_x, int32_t p_y, int32_t p_dx, int32_t p_dy, bool p_inclusive = false);
	bool _solve(Point *p_begin_point, Point *p_end_point, bool p_allow_partial_path);

	static real_t _heuristic(Heuristic p_heuristic, const Vector2i &p_from, const Vector2i &p_to);

protected:
	static void _bind_methods();
	Vector<Vector2> _get_point_path_compat(const Vector2i &p_from, const Vector2i &p_to) { return get_point_path(p_from, p_to, false); }
	Array _get_id_path_compat(const Vector2i &p_from, const Vector2i &p_to) { return get_id_path(p_from, p_to, false); }

	virtual real_t _estimate_cost(const Vector2i &p_from_id, const Vector2i &p_end_id);
	virtual real_t _compute_cost(const Vector2i &p_from_id, const Vector2i &p_to_id);

public:
	void set_region(const Rect2i &p_region);
	Rect2i get_region() const { return region; }
	void set_size(const Vector2i &p_size);
	Vector2i get_size() const { return region.size; }
	void set_offset(const Vector2 &p_offset);
	Vector2 get_offset() const { return offset; }
	void set_cell_size(const Vector2 &p_cell_size);
	Vector2 get_cell_size() const { return cell_size; }
	void set_cell_shape(CellShape p_cell_shape);
	CellShape get_cell_shape() const { return cell_shape; }

	void update();

	bool is_in_bounds(int32_t p_x, int32_t p_y) const;
	bool is_in_boundsv(const Vector2i &p_id) const { return is_in_bounds(p_id.x, p_id.y); }
	bool is_dirty() const { return dirty; }

	void set_jumping_enabled(bool p_enabled) { jumping_enabled = p_enabled; }
	bool is_jumping_enabled() const { return jumping_enabled; }
	void set_diagonal_mode(DiagonalMode p_diagonal_mode);
	DiagonalMode get_diagonal_mode() const { return diagonal_mode; }
	void set_default_compute_heuristic(Heuristic p_heuristic);
	Heuristic get_default_compute_heuristic() const { return default_compute_heuristic; }
	void set_default_estimate_heuristic(Heuristic p_heuristic);
	Heuristic get_default_estimate_heuristic() const { return default_estimate_heuristic; }

	void set_point_solid(const Vector2i &p_id, bool p_solid = true);
	bool is_point_solid(const Vector2i &p_id) const;
	void set_point_weight_scale(const Vector2i &p_id, real_t p_weight_scale);
	real_t get_point_weight_scale(const Vector2i &p_id) const;
	void fill_solid_region(const Rect2i &p_region, bool p_solid = true);
	void fill_weight_scale_region(const Rect2i &p_region, real_t p_weight_scale);

	void clear();

	Vector2 get_point_position(const Vector2i &p_id) const;
	// One Dictionary per covered cell: "id", "position", "solid", "weight_scale".
	Array get_point_data_in_region(const Rect2i &p_region) const;
	Vector<Vector2> get_point_path(const Vector2i &p_from, const Vector2i &p_to, bool p_allow_partial_path = false);
	// An Array typed to Vector2i.
	Array get_id_path(const Vector2i &p_from, const Vector2i &p_to, bool p_allow_partial_path = false);

	// The engine's cell limit: both maps index in 32 bits.
	static constexpr uint64_t MAX_MASK_CELLS = uint64_t(1) << 32;
};
