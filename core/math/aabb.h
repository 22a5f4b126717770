#pragma once

// Axis-aligned 3D box: position (the minimum corner when the size is
// non-negative) and size. Negative sizes are kept as they are; only abs()
// normalises them.

#include "core/error/error_macros.h"
#include "core/math/plane.h"
#include "core/math/vector3.h"

class String;

struct [[nodiscard]] AABB {
	Vector3 position;
	Vector3 size;

	real_t get_volume() const;
	_FORCE_INLINE_ bool has_volume() const { return size.x > 0.0f && size.y > 0.0f && size.z > 0.0f; }
	_FORCE_INLINE_ bool has_surface() const { return size.x > 0.0f || size.y > 0.0f || size.z > 0.0f; }

	const Vector3 &get_position() const { return position; }
	void set_position(const Vector3 &p_pos) { position = p_pos; }
	const Vector3 &get_size() const { return size; }
	void set_size(const Vector3 &p_size) { size = p_size; }

	bool operator==(const AABB &p_rval) const { return position == p_rval.position && size == p_rval.size; }
	bool operator!=(const AABB &p_rval) const { return position != p_rval.position || size != p_rval.size; }

	bool is_equal_approx(const AABB &p_aabb) const;
	bool is_same(const AABB &p_aabb) const;
	bool is_finite() const;

	// Boxes that only touch do not intersect.
	_FORCE_INLINE_ bool intersects(const AABB &p_aabb) const {
		for (int i = 0; i < 3; i++) {
			if (position[i] >= (p_aabb.position[i] + p_aabb.size[i])) {
				return false;
			}
			if ((position[i] + size[i]) <= p_aabb.position[i]) {
				return false;
			}
		}
		return true;
	}
	_FORCE_INLINE_ bool encloses(const AABB &p_aabb) const {
		const Vector3 src_min = position;
		const Vector3 src_max = position + size;
		const Vector3 dst_min = p_aabb.position;
		const Vector3 dst_max = p_aabb.position + p_aabb.size;
		return (src_min.x <= dst_min.x) && (src_max.x >= dst_max.x) &&
				(src_min.y <= dst_min.y) && (src_max.y >= dst_max.y) &&
				(src_min.z <= dst_min.z) && (src_max.z >= dst_max.z);
	}

	AABB merge(const AABB &p_with) const;
	void merge_with(const AABB &p_aabb);
	AABB intersection(const AABB &p_aabb) const;
	bool intersects_segment(const Vector3 &p_from, const Vector3 &p_to, Vector3 *r_intersection_point = nullptr, Vector3 *r_normal = nullptr) const;
	bool intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, bool &r_inside, Vector3 *r_intersection_point = nullptr, Vector3 *r_normal = nullptr) const;
	bool intersects_plane(const Plane &p_plane) const;

	// Both faces belong to the box.
	_FORCE_INLINE_ bool has_point(const Vector3 &p_point) const {
		for (int i = 0; i < 3; i++) {
			if (p_point[i] < position[i] || p_point[i] > position[i] + size[i]) {
				return false;
			}
		}
		return true;
	}
	_FORCE_INLINE_ Vector3 get_support(const Vector3 &p_direction) const {
		Vector3 support = position;
		for (int i = 0; i < 3; i++) {
			if (p_direction[i] > 0) {
				support[i] += size[i];
			}
		}
		return support;
	}

	Vector3 get_longest_axis() const;
	int get_longest_axis_index() const;
	_FORCE_INLINE_ real_t get_longest_axis_size() const { return MAX(MAX(size.x, size.y), size.z); }
	Vector3 get_shortest_axis() const;
	int get_shortest_axis_index() const;
	_FORCE_INLINE_ real_t get_shortest_axis_size() const { return MIN(MIN(size.x, size.y), size.z); }

	AABB grow(real_t p_by) const;
	void grow_by(real_t p_amount) {
		position -= Vector3(p_amount, p_amount, p_amount);
		size += Vector3(p_amount, p_amount, p_amount) * 2.0f;
	}

	void get_edge(int p_edge, Vector3 &r_from, Vector3 &r_to) const;
	// Bit 2 of the index selects the far x, bit 1 the far y, bit 0 the far z.
	_FORCE_INLINE_ Vector3 get_endpoint(int p_point) const {
		switch (p_point) {
			case 0:
				return Vector3(position.x, position.y, position.z);
			case 1:
				return Vector3(position.x, position.y, position.z + size.z);
			case 2:
				return Vector3(position.x, position.y + size.y, position.z);
			case 3:
				return Vector3(position.x, position.y + size.y, position.z + size.z);
			case 4:
				return Vector3(position.x + size.x, position.y, position.z);
			case 5:
				return Vector3(position.x + size.x, position.y, position.z + size.z);
			case 6:
				return Vector3(position.x + size.x, position.y + size.y, position.z);
			case 7:
				return Vector3(position.x + size.x, position.y + size.y, position.z + size.z);
		}
		ERR_FAIL_V(Vector3());
	}

	AABB expand(const Vector3 &p_vector) const;
	void expand_to(const Vector3 &p_vector);

	_FORCE_INLINE_ AABB abs() const {
		return AABB(position + size.minf(0), size.abs());
	}
	_FORCE_INLINE_ Vector3 get_center() const { return position + (size * 0.5f); }

	operator String() const;

	AABB() = default;
	AABB(const Vector3 &p_pos, const Vector3 &p_size) :
			position(p_pos), size(p_size) {}
};
