#include "core/math/aabb.h"

#include "core/math/box_segment.h"

real_t AABB::get_volume() const {
	return size.x * size.y * size.z;
}

bool AABB::is_equal_approx(const AABB &p_aabb) const {
	return position.is_equal_approx(p_aabb.position) && size.is_equal_approx(p_aabb.size);
}

bool AABB::is_same(const AABB &p_aabb) const {
	return position.is_same(p_aabb.position) && size.is_same(p_aabb.size);
}

bool AABB::is_finite() const {
	return position.is_finite() && size.is_finite();
}

void AABB::merge_with(const AABB &p_aabb) {
	// No box counts as empty: a zero box at the origin still pulls the result to it.
	Vector3 beg_1 = position;
	Vector3 beg_2 = p_aabb.position;
	Vector3 end_1 = size + beg_1;
	Vector3 end_2 = p_aabb.size + beg_2;

	Vector3 min;
	Vector3 max;
	min.x = (beg_1.x < beg_2.x) ? beg_1.x : beg_2.x;
	min.y = (beg_1.y < beg_2.y) ? beg_1.y : beg_2.y;
	min.z = (beg_1.z < beg_2.z) ? beg_1.z : beg_2.z;

	max.x = (end_1.x > end_2.x) ? end_1.x : end_2.x;
	max.y = (end_1.y > end_2.y) ? end_1.y : end_2.y;
	max.z = (end_1.z > end_2.z) ? end_1.z : end_2.z;

	position = min;
	size = max - min;
}

AABB AABB::merge(const AABB &p_with) const {
	AABB aabb = *this;
	aabb.merge_with(p_with);
	return aabb;
}

AABB AABB::intersection(const AABB &p_aabb) const {
	const Vector3 src_min = position;
	const Vector3 src_max = position + size;
	const Vector3 dst_min = p_aabb.position;
	const Vector3 dst_max = p_aabb.position + p_aabb.size;

	Vector3 min, max;
	for (int i = 0; i < 3; i++) {
		if (src_min[i] > dst_max[i] || src_max[i] < dst_min[i]) {
			return AABB();
		}
		min[i] = (src_min[i] > dst_min[i]) ? src_min[i] : dst_min[i];
		max[i] = (src_max[i] < dst_max[i]) ? src_max[i] : dst_max[i];
	}
	return AABB(min, max - min);
}

bool AABB::intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, bool &r_inside, Vector3 *r_intersection_point, Vector3 *r_normal) const {
	r_inside = false;
	const Vector3 end = position + size;
	real_t tmin = -1e20f;
	real_t tmax = 1e20f;
	int axis = 0;

	for (int i = 0; i < 3; i++) {
		if (p_dir[i] == 0) {
			if ((p_from[i] < position[i]) || (p_from[i] > end[i])) {
				return false;
			}
		} else {
			// Slab distances.
			const real_t t1 = (position[i] - p_from[i]) / p_dir[i];
			const real_t t2 = (end[i] - p_from[i]) / p_dir[i];
			const real_t tnear = MIN(t1, t2);
			const real_t tfar = MAX(t1, t2);
			if (tnear >= tmin) {
				tmin = tnear;
				axis = i;
			}
			if (tfar < tmax) {
				if (tfar < 0) {
					return false;
				}
				tmax = tfar;
			}
			if (tmin > tmax) {
				return false;
			}
		}
	}

	r_inside = tmin < 0;
	if (r_intersection_point) {
		*r_intersection_point = p_from + p_dir * tmin;
		// Put the point exactly on the face that was hit.
		(*r_intersection_point)[axis] = p_dir[axis] >= 0 ? position[axis] : end[axis];
	}
	if (r_normal) {
		*r_normal = Vector3();
		(*r_normal)[axis] = p_dir[axis] >= 0 ? -1 : 1;
	}
	return true;
}

bool AABB::intersects_segment(const Vector3 &p_from, const Vector3 &p_to, Vector3 *r_intersection_point, Vector3 *r_normal) const {
	return box_intersects_segment<3>(position, size, p_from, p_to, r_intersection_point, r_normal);
}

bool AABB::intersects_plane(const Plane &p_plane) const {
	const Vector3 points[8] = {
		Vector3(position.x, position.y, position.z),
		Vector3(position.x, position.y, position.z + size.z),
		Vector3(position.x, position.y + size.y, position.z),
		Vector3(position.x, position.y + size.y, position.z + size.z),
		Vector3(position.x + size.x, position.y, position.z),
		Vector3(position.x + size.x, position.y, position.z + size.z),
		Vector3(position.x + size.x, position.y + size.y, position.z),
		Vector3(position.x + size.x, position.y + size.y, position.z + size.z),
	};

	bool over = false;
	bool under = false;
	for (int i = 0; i < 8; i++) {
		if (p_plane.distance_to(points[i]) > 0) {
			over = true;
		} else {
			under = true;
		}
	}
	return under && over;
}

Vector3 AABB::get_longest_axis() const {
	Vector3 axis(1, 0, 0);
	real_t max_size = size.x;
	if (size.y > max_size) {
		axis = Vector3(0, 1, 0);
		max_size = size.y;
	}
	if (size.z > max_size) {
		axis = Vector3(0, 0, 1);
	}
	return axis;
}

int AABB::get_longest_axis_index() const {
	if (size.z > MAX(size.x, size.y)) {
		return 2;
	}
	return size.y > size.x ? 1 : 0;
}

Vector3 AABB::get_shortest_axis() const {
	Vector3 axis(1, 0, 0);
	real_t min_size = size.x;
	if (size.y < min_size) {
		axis = Vector3(0, 1, 0);
		min_size = size.y;
	}
	if (size.z < min_size) {
		axis = Vector3(0, 0, 1);
	}
	return axis;
}

int AABB::get_shortest_axis_index() const {
	if (size.z < MIN(size.x, size.y)) {
		return 2;
	}
	return size.y < size.x ? 1 : 0;
}

AABB AABB::grow(real_t p_by) const {
	AABB aabb = *this;
	aabb.grow_by(p_by);
	return aabb;
}

void AABB::get_edge(int p_edge, Vector3 &r_from, Vector3 &r_to) const {
	// Compared as unsigned, so negative indices fail too.
	if (unlikely(uint32_t(p_edge) >= 12u)) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, p_edge, 12, "p_edge", "12");
		return;
	}
	const Vector3 b = position;
	const Vector3 e = position + size;
	switch (p_edge) {
		case 0: {
			r_from = Vector3(e.x, b.y, b.z);
			r_to = Vector3(b.x, b.y, b.z);
		} break;
		case 1: {
			r_from = Vector3(e.x, b.y, e.z);
			r_to = Vector3(e.x, b.y, b.z);
		} break;
		case 2: {
			r_from = Vector3(b.x, b.y, e.z);
			r_to = Vector3(e.x, b.y, e.z);
		} break;
		case 3: {
			r_from = Vector3(b.x, b.y, b.z);
			r_to = Vector3(b.x, b.y, e.z);
		} break;
		case 4: {
			r_from = Vector3(b.x, e.y, b.z);
			r_to = Vector3(e.x, e.y, b.z);
		} break;
		case 5: {
			r_from = Vector3(e.x, e.y, b.z);
			r_to = Vector3(e.x, e.y, e.z);
		} break;
		case 6: {
			r_from = Vector3(e.x, e.y, e.z);
			r_to = Vector3(b.x, e.y, e.z);
		} break;
		case 7: {
			r_from = Vector3(b.x, e.y, e.z);
			r_to = Vector3(b.x, e.y, b.z);
		} break;
		case 8: {
			r_from = Vector3(b.x, b.y, e.z);
			r_to = Vector3(b.x, e.y, e.z);
		} break;
		case 9: {
			r_from = Vector3(b.x, b.y, b.z);
			r_to = Vector3(b.x, e.y, b.z);
		} break;
		case 10: {
			r_from = Vector3(e.x, b.y, b.z);
			r_to = Vector3(e.x, e.y, b.z);
		} break;
		case 11: {
			r_from = Vector3(e.x, b.y, e.z);
			r_to = Vector3(e.x, e.y, e.z);
		} break;
	}
}

void AABB::expand_to(const Vector3 &p_vector) {
	Vector3 begin = position;
	Vector3 end = position + size;
	for (int i = 0; i < 3; i++) {
		if (p_vector[i] < begin[i]) {
			begin[i] = p_vector[i];
		}
		if (p_vector[i] > end[i]) {
			end[i] = p_vector[i];
		}
	}
	position = begin;
	size = end - begin;
}

AABB AABB::expand(const Vector3 &p_vector) const {
	AABB aabb = *this;
	aabb.expand_to(p_vector);
	return aabb;
}
