#pragma once

// The segment test shared by the 2D and 3D boxes (Rect2, AABB): the same slab
// clip, run over as many axes as the vector type has.

#include "core/math/math_defs.h"

// Clips the segment's parameter range [0, 1] against the band of each axis.
// On a hit, r_point gets the entry point and r_normal the outward normal of
// the face entered last (a zero vector when the segment starts inside).
template <int N, typename V>
bool box_intersects_segment(const V &p_position, const V &p_size, const V &p_from, const V &p_to, V *r_point, V *r_normal) {
	real_t min = 0, max = 1;
	int axis = 0;
	real_t sign = 0;

	for (int i = 0; i < N; i++) {
		const real_t seg_from = p_from[i];
		const real_t seg_to = p_to[i];
		const real_t box_begin = p_position[i];
		const real_t box_end = box_begin + p_size[i];
		real_t cmin, cmax;
		real_t csign;

		if (seg_from < seg_to) {
			if (seg_from > box_end || seg_to < box_begin) {
				return false;
			}
			const real_t length = seg_to - seg_from;
			cmin = (seg_from < box_begin) ? ((box_begin - seg_from) / length) : 0;
			cmax = (seg_to > box_end) ? ((box_end - seg_from) / length) : 1;
			csign = -1.0;
		} else {
			if (seg_to > box_end || seg_from < box_begin) {
				return false;
			}
			const real_t length = seg_to - seg_from;
			cmin = (seg_from > box_end) ? (box_end - seg_from) / length : 0;
			cmax = (seg_to < box_begin) ? (box_begin - seg_from) / length : 1;
			csign = 1.0;
		}

		if (cmin > min) {
			min = cmin;
			axis = i;
			sign = csign;
		}
		if (cmax < max) {
			max = cmax;
		}
		if (max < min) {
			return false;
		}
	}

	const V rel = p_to - p_from;
	if (r_normal) {
		V normal;
		normal[axis] = sign;
		*r_normal = normal;
	}
	if (r_point) {
		*r_point = p_from + rel * min;
	}
	return true;
}
