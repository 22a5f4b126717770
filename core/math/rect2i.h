#pragma once

// Axis-aligned 2D rectangle in int32; arithmetic wraps in two's complement.

#include "core/math/vector2i.h"

class String;
struct Rect2;

struct [[nodiscard]] Rect2i {
	Vector2i position;
	Vector2i size;

	const Vector2i &get_position() const { return position; }
	void set_position(const Vector2i &p_position) { position = p_position; }
	const Vector2i &get_size() const { return size; }
	void set_size(const Vector2i &p_size) { size = p_size; }
	Vector2i get_end() const { return position + size; }
	void set_end(const Vector2i &p_end) { size = p_end - position; }

	int get_area() const { return Math::wrap_mul(size.x, size.y); }
	// The division truncates toward zero.
	_FORCE_INLINE_ Vector2i get_center() const { return position + (size / 2); }

	// Always strict: rectangles that only touch do not intersect.
	inline bool intersects(const Rect2i &p_rect) const {
		const Vector2i end = get_end();
		const Vector2i other_end = p_rect.get_end();
		if (position.x >= other_end.x) {
			return false;
		}
		if (end.x <= p_rect.position.x) {
			return false;
		}
		if (position.y >= other_end.y) {
			return false;
		}
		if (end.y <= p_rect.position.y) {
			return false;
		}
		return true;
	}

	inline bool encloses(const Rect2i &p_rect) const {
		const Vector2i end = get_end();
		const Vector2i other_end = p_rect.get_end();
		return (p_rect.position.x >= position.x) && (p_rect.position.y >= position.y) &&
				(other_end.x <= end.x) && (other_end.y <= end.y);
	}

	_FORCE_INLINE_ bool has_area() const { return size.x > 0 && size.y > 0; }

	inline Rect2i intersection(const Rect2i &p_rect) const {
		if (!intersects(p_rect)) {
			return Rect2i();
		}
		Rect2i new_rect;
		new_rect.position = p_rect.position.max(position);
		new_rect.size = p_rect.get_end().min(get_end()) - new_rect.position;
		return new_rect;
	}

	inline Rect2i merge(const Rect2i &p_rect) const {
		Rect2i new_rect;
		new_rect.position = p_rect.position.min(position);
		new_rect.size = p_rect.get_end().max(get_end()) - new_rect.position;
		return new_rect;
	}

	bool has_point(const Vector2i &p_point) const {
		const Vector2i end = get_end();
		return p_point.x >= position.x && p_point.y >= position.y && p_point.x < end.x && p_point.y < end.y;
	}

	bool operator==(const Rect2i &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	bool operator!=(const Rect2i &p_rect) const { return position != p_rect.position || size != p_rect.size; }

	Rect2i grow(int p_amount) const {
		Rect2i g = *this;
		g.position.x = Math::wrap_sub(g.position.x, p_amount);
		g.position.y = Math::wrap_sub(g.position.y, p_amount);
		g.size.x = Math::wrap_add(g.size.x, Math::wrap_mul(p_amount, 2));
		g.size.y = Math::wrap_add(g.size.y, Math::wrap_mul(p_amount, 2));
		return g;
	}
	inline Rect2i grow_side(Side p_side, int p_amount) const {
		return grow_individual((SIDE_LEFT == p_side) ? p_amount : 0,
				(SIDE_TOP == p_side) ? p_amount : 0,
				(SIDE_RIGHT == p_side) ? p_amount : 0,
				(SIDE_BOTTOM == p_side) ? p_amount : 0);
	}
	inline Rect2i grow_side_bind(uint32_t p_side, int p_amount) const { return grow_side(Side(p_side), p_amount); }
	inline Rect2i grow_individual(int p_left, int p_top, int p_right, int p_bottom) const {
		Rect2i g = *this;
		g.position.x = Math::wrap_sub(g.position.x, p_left);
		g.position.y = Math::wrap_sub(g.position.y, p_top);
		g.size.x = Math::wrap_add(g.size.x, Math::wrap_add(p_left, p_right));
		g.size.y = Math::wrap_add(g.size.y, Math::wrap_add(p_top, p_bottom));
		return g;
	}

	_FORCE_INLINE_ Rect2i expand(const Vector2i &p_vector) const {
		Rect2i r = *this;
		r.expand_to(p_vector);
		return r;
	}
	inline void expand_to(const Vector2i &p_vector) {
		Vector2i begin = position;
		Vector2i end = get_end();
		begin = begin.min(p_vector);
		end = end.max(p_vector);
		position = begin;
		size = end - begin;
	}

	// The absolute value of the lowest int32 stays the lowest int32.
	_FORCE_INLINE_ Rect2i abs() const {
		return Rect2i(position + size.mini(0), size.abs());
	}

	operator String() const;
	operator Rect2() const;

	Rect2i() = default;
	constexpr Rect2i(int p_x, int p_y, int p_width, int p_height) :
			position(Vector2i(p_x, p_y)), size(Vector2i(p_width, p_height)) {}
	constexpr Rect2i(const Vector2i &p_pos, const Vector2i &p_size) :
			position(p_pos), size(p_size) {}
};
