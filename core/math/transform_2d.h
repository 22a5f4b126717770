#pragma once

// 2D affine transform stored as three columns: x, y (the basis) and origin.
// As a matrix: [[x.x, y.x, origin.x], [x.y, y.y, origin.y]].

#include "core/math/rect2.h"
#include "core/math/vector2.h"

class String;

struct [[nodiscard]] Transform2D {
	Vector2 columns[3] = {
		{ 1, 0 },
		{ 0, 1 },
		{ 0, 0 },
	};

	_FORCE_INLINE_ real_t tdotx(const Vector2 &p_v) const { return columns[0][0] * p_v.x + columns[1][0] * p_v.y; }
	_FORCE_INLINE_ real_t tdoty(const Vector2 &p_v) const { return columns[0][1] * p_v.x + columns[1][1] * p_v.y; }

	const Vector2 &operator[](int p_idx) const { return columns[p_idx]; }
	Vector2 &operator[](int p_idx) { return columns[p_idx]; }

	void invert();
	Transform2D inverse() const;
	void affine_invert();
	Transform2D affine_inverse() const;

	void set_rotation(real_t p_rot);
	real_t get_rotation() const;
	real_t get_skew() const;
	void set_skew(real_t p_angle);
	void rotate(real_t p_angle);

	void scale(const Vector2 &p_scale);
	void scale_basis(const Vector2 &p_scale);
	void translate_local(real_t p_tx, real_t p_ty);
	void translate_local(const Vector2 &p_translation);

	real_t determinant() const { return columns[0].x * columns[1].y - columns[0].y * columns[1].x; }

	Vector2 get_scale() const;
	void set_scale(const Vector2 &p_scale);

	_FORCE_INLINE_ const Vector2 &get_origin() const { return columns[2]; }
	_FORCE_INLINE_ void set_origin(const Vector2 &p_origin) { columns[2] = p_origin; }

	Transform2D scaled(const Vector2 &p_scale) const;
	Transform2D scaled_local(const Vector2 &p_scale) const;
	Transform2D translated(const Vector2 &p_offset) const;
	Transform2D translated_local(const Vector2 &p_offset) const;
	Transform2D rotated(real_t p_angle) const;
	Transform2D rotated_local(real_t p_angle) const;
	Transform2D untranslated() const;

	void orthonormalize();
	Transform2D orthonormalized() const;
	bool is_conformal() const;
	bool is_equal_approx(const Transform2D &p_transform) const;
	bool is_same(const Transform2D &p_transform) const;
	bool is_finite() const;

	Transform2D looking_at(const Vector2 &p_target) const;

	bool operator==(const Transform2D &p_transform) const;
	bool operator!=(const Transform2D &p_transform) const;

	void operator*=(const Transform2D &p_transform);
	Transform2D operator*(const Transform2D &p_transform) const;
	void operator*=(real_t p_val);
	Transform2D operator*(real_t p_val) const;

	Transform2D interpolate_with(const Transform2D &p_transform, real_t p_c) const;

	_FORCE_INLINE_ Vector2 basis_xform(const Vector2 &p_vec) const { return Vector2(tdotx(p_vec), tdoty(p_vec)); }
	_FORCE_INLINE_ Vector2 basis_xform_inv(const Vector2 &p_vec) const { return Vector2(columns[0].dot(p_vec), columns[1].dot(p_vec)); }
	_FORCE_INLINE_ Vector2 xform(const Vector2 &p_vec) const { return Vector2(tdotx(p_vec), tdoty(p_vec)) + columns[2]; }
	_FORCE_INLINE_ Vector2 xform_inv(const Vector2 &p_vec) const {
		const Vector2 v = p_vec - columns[2];
		return Vector2(columns[0].dot(v), columns[1].dot(v));
	}
	Rect2 xform(const Rect2 &p_rect) const;
	Rect2 xform_inv(const Rect2 &p_rect) const;

	operator String() const;

	Transform2D(real_t p_xx, real_t p_xy, real_t p_yx, real_t p_yy, real_t p_ox, real_t p_oy) {
		columns[0][0] = p_xx;
		columns[0][1] = p_xy;
		columns[1][0] = p_yx;
		columns[1][1] = p_yy;
		columns[2][0] = p_ox;
		columns[2][1] = p_oy;
	}
	Transform2D(const Vector2 &p_x, const Vector2 &p_y, const Vector2 &p_origin) {
		columns[0] = p_x;
		columns[1] = p_y;
		columns[2] = p_origin;
	}
	Transform2D(real_t p_rot, const Vector2 &p_pos);
	Transform2D(real_t p_rot, const Vector2 &p_scale, real_t p_skew, const Vector2 &p_pos);
	Transform2D() {}
};
