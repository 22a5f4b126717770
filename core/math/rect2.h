#pragma once

// Axis-aligned 2D rectangle in single precision. The start edges belong to
// the rectangle, the end edges (position + size) do not.

#include "core/math/vector2.h"

class String;
struct Rect2i;
struct Transform2D;

struct [[nodiscard]] Rect2 {
	Vector2 position;
	Vector2 size;

	const Vector2 &get_position() const { return position; }
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	const Vector2 &get_size() const { return size; }
	void set_size(const Vector2 &p_size) { size = p_size; }
	Vector2 get_end() const { return position + size; }
	void set_end(const Vector2 &p_end) { size = p_end - position; }

	real_t get_area() const { return size.width() * size.height(); }
	_FORCE_INLINE_ Vector2 get_center() const { return position + (size * 0.5f); }

	// With p_include_borders, rectangles that only touch intersect.
	_FORCE_INLINE_ bool intersects(const Rect2 &p_rect, bool p_include_borders = false) const {
		if (p_include_borders) {
			if (position.x > (p_rect.position.x + p_rect.size.x)) {
				return false;
			}
			if ((position.x + size.x) < p_rect.position.x) {
				return false;
			}
			if (position.y > (p_rect.position.y + p_rect.size.y)) {
				return false;
			}
			if ((position.y + size.y) < p_rect.position.y) {
				return false;
			}
		} else {
			if (position.x >= (p_rect.position.x + p_rect.size.x)) {
				return false;
			}
			if ((position.x + size.x) <= p_rect.position.x) {
				return false;
			}
			if (position.y >= (p_rect.position.y + p_rect.size.y)) {
				return false;
			}
			if ((position.y + size.y) <= p_rect.position.y) {
				return false;
			}
		}
		return true;
	}

	bool intersects_segment(const Vector2 &p_from, const Vector2 &p_to, Vector2 *r_pos = nullptr, Vector2 *r_normal = nullptr) const;
	bool intersects_transformed(const Transform2D &p_xform, const Rect2 &p_rect) const;

	inline bool encloses(const Rect2 &p_rect) const {
		return (p_rect.position.x >= position.x) && (p_rect.position.y >= position.y) &&
				((p_rect.position.x + p_rect.size.x) <= (position.x + size.x)) &&
				((p_rect.position.y + p_rect.size.y) <= (position.y + size.y));
	}

	_FORCE_INLINE_ bool has_area() const { return size.x > 0.0f && size.y > 0.0f; }

	// The overlap; rectangles that do not overlap (or only touch) give the all-zero rectangle.
	inline Rect2 intersection(const Rect2 &p_rect) const {
		Rect2 new_rect = p_rect;
		if (!intersects(new_rect)) {
			return Rect2();
		}
		new_rect.position = p_rect.position.max(position);
		const Vector2 p_rect_end = p_rect.position + p_rect.size;
		const Vector2 end = position + size;
		new_rect.size = p_rect_end.min(end) - new_rect.position;
		return new_rect;
	}

	inline Rect2 merge(const Rect2 &p_rect) const {
		Rect2 new_rect;
		new_rect.position = p_rect.position.min(position);
		new_rect.size = (p_rect.position + p_rect.size).max(position + size);
		new_rect.size = new_rect.size - new_rect.position;
		return new_rect;
	}

	_FORCE_INLINE_ bool has_point(const Vector2 &p_point) const {
		if (p_point.x < position.x) {
			return false;
		}
		if (p_point.y < position.y) {
			return false;
		}
		if (p_point.x >= (position.x + size.x)) {
			return false;
		}
		if (p_point.y >= (position.y + size.y)) {
			return false;
		}
		return true;
	}

	bool is_equal_approx(const Rect2 &p_rect) const { return position.is_equal_approx(p_rect.position) && size.is_equal_approx(p_rect.size); }
	bool is_same(const Rect2 &p_rect) const { return position.is_same(p_rect.position) && size.is_same(p_rect.size); }
	bool is_finite() const { return position.is_finite() && size.is_finite(); }

	bool operator==(const Rect2 &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	bool operator!=(const Rect2 &p_rect) const { return position != p_rect.position || size != p_rect.size; }

	inline Rect2 grow(real_t p_amount) const {
		Rect2 g = *this;
		g.grow_by(p_amount);
		return g;
	}
	inline void grow_by(real_t p_amount) {
		position.x -= p_amount;
		position.y -= p_amount;
		size.width() += p_amount + p_amount;
		size.height() += p_amount + p_amount;
	}
	inline Rect2 grow_side(Side p_side, real_t p_amount) const {
		Rect2 g = *this;
		g = g.grow_individual((SIDE_LEFT == p_side) ? p_amount : 0,
				(SIDE_TOP == p_side) ? p_amount : 0,
				(SIDE_RIGHT == p_side) ? p_amount : 0,
				(SIDE_BOTTOM == p_side) ? p_amount : 0);
		return g;
	}
	inline Rect2 grow_side_bind(uint32_t p_side, real_t p_amount) const { return grow_side(Side(p_side), p_amount); }
	inline Rect2 grow_individual(real_t p_left, real_t p_top, real_t p_right, real_t p_bottom) const {
		Rect2 g = *this;
		g.position.x -= p_left;
		g.position.y -= p_top;
		g.size.width() += p_left + p_right;
		g.size.height() += p_top + p_bottom;
		return g;
	}

	_FORCE_INLINE_ Rect2 expand(const Vector2 &p_vector) const {
		Rect2 r = *this;
		r.expand_to(p_vector);
		return r;
	}
	inline void expand_to(const Vector2 &p_vector) {
		Vector2 begin = position;
		Vector2 end = position + size;
		if (p_vector.x < begin.x) {
			begin.x = p_vector.x;
		}
		if (p_vector.y < begin.y) {
			begin.y = p_vector.y;
		}
		if (p_vector.x > end.x) {
			end.x = p_vector.x;
		}
		if (p_vector.y > end.y) {
			end.y = p_vector.y;
		}
		position = begin;
		size = end - begin;
	}

	_FORCE_INLINE_ Rect2 abs() const {
		return Rect2(position + size.minf(0), size.abs());
	}

	Vector2 get_support(const Vector2 &p_direction) const {
		Vector2 support = position;
		if (p_direction.x > 0.0f) {
			support.x += size.x;
		}
		if (p_direction.y > 0.0f) {
			support.y += size.y;
		}
		return support;
	}

	operator String() const;
	operator Rect2i() const;

	Rect2() = default;
	constexpr Rect2(real_t p_x, real_t p_y, real_t p_width, real_t p_height) :
			position(Vector2(p_x, p_y)), size(Vector2(p_width, p_height)) {}
	constexpr Rect2(const Vector2 &p_pos, const Vector2 &p_size) :
			position(p_pos), size(p_size) {}
};
