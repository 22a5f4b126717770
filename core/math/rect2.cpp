#include "core/math/rect2.h"

#include "core/math/box_segment.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"

bool Rect2::intersects_segment(const Vector2 &p_from, const Vector2 &p_to, Vector2 *r_pos, Vector2 *r_normal) const {
	return box_intersects_segment<2>(position, size, p_from, p_to, r_pos, r_normal);
}

bool Rect2::intersects_transformed(const Transform2D &p_xform, const Rect2 &p_rect) const {
	// Separating-axis test between this rectangle and p_rect carried by p_xform.
	const Vector2 xf_points[4] = {
		p_xform.xform(p_rect.position),
		p_xform.xform(Vector2(p_rect.position.x + p_rect.size.x, p_rect.position.y)),
		p_xform.xform(Vector2(p_rect.position.x, p_rect.position.y + p_rect.size.y)),
		p_xform.xform(Vector2(p_rect.position.x + p_rect.size.x, p_rect.position.y + p_rect.size.y)),
	};

	// Quick rejections against this rectangle's edges; a transformed rectangle
	// that only touches an edge is rejected.
	const auto any_point = [&xf_points](auto p_test) {
		for (const Vector2 &p : xf_points) {
			if (p_test(p)) {
				return true;
			}
		}
		return false;
	};
	const Vector2 end = position + size;
	if (!any_point([this](const Vector2 &p) { return p.y > position.y; })) {
		return false;
	}
	if (!any_point([&end](const Vector2 &p) { return p.y < end.y; })) {
		return false;
	}
	if (!any_point([this](const Vector2 &p) { return p.x > position.x; })) {
		return false;
	}
	if (!any_point([&end](const Vector2 &p) { return p.x < end.x; })) {
		return false;
	}

	const Vector2 xf_points2[4] = {
		position,
		Vector2(position.x + size.x, position.y),
		Vector2(position.x, position.y + size.y),
		Vector2(position.x + size.x, position.y + size.y),
	};

	for (int axis_index = 0; axis_index < 2; axis_index++) {
		const Vector2 axis = p_xform.columns[axis_index];
		real_t maxa = axis.dot(xf_points2[0]);
		real_t mina = maxa;
		for (int i = 1; i < 4; i++) {
			const real_t dp = axis.dot(xf_points2[i]);
			maxa = MAX(dp, maxa);
			mina = MIN(dp, mina);
		}

		real_t maxb = axis.dot(xf_points[0]);
		real_t minb = maxb;
		for (int i = 1; i < 4; i++) {
			const real_t dp = axis.dot(xf_points[i]);
			maxb = MAX(dp, maxb);
			minb = MIN(dp, minb);
		}

		if (mina > maxb) {
			return false;
		}
		if (minb > maxa) {
			return false;
		}
	}
	return true;
}

Rect2::operator Rect2i() const {
	return Rect2i(Vector2i(position), Vector2i(size));
}

Rect2i::operator Rect2() const {
	return Rect2(Vector2(position), Vector2(size));
}
