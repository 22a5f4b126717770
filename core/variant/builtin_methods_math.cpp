// Method tables of the math value types: the vectors, rectangles, planes,
// quaternions and colours (one start-up step, in this type order), and the
// transforms, bases, boxes and projections (registered with the misc step).
// Every method forwards to the value type's own operation; the few that
// answer "nothing" as null or compute their own result are written out here.

#include "core/variant/variant_call_bind.h"

// Intersections answer the point, or null where there is none (never a
// zero vector that could be mistaken for a hit at the origin).
static Variant plane_intersect_3(const Plane &p_self, const Plane &p_plane1, const Plane &p_plane2) {
	Vector3 point;
	return p_self.intersect_3(p_plane1, p_plane2, &point) ? Variant(point) : Variant();
}

static Variant plane_intersects_ray(const Plane &p_self, const Vector3 &p_from, const Vector3 &p_dir) {
	Vector3 point;
	return p_self.intersects_ray(p_from, p_dir, &point) ? Variant(point) : Variant();
}

static Variant plane_intersects_segment(const Plane &p_self, const Vector3 &p_begin, const Vector3 &p_end) {
	Vector3 point;
	return p_self.intersects_segment(p_begin, p_end, &point) ? Variant(point) : Variant();
}

static Variant aabb_intersects_segment(const ::AABB &p_self, const Vector3 &p_from, const Vector3 &p_to) {
	Vector3 point;
	return p_self.intersects_segment(p_from, p_to, &point) ? Variant(point) : Variant();
}

static Variant aabb_intersects_ray(const ::AABB &p_self, const Vector3 &p_from, const Vector3 &p_dir) {
	Vector3 point;
	bool inside = false;
	if (!p_self.intersects_ray(p_from, p_dir, inside, &point)) {
		return Variant();
	}
	// A ray that starts inside the box meets it where it starts.
	return inside ? Variant(p_from) : Variant(point);
}

static void register_vector2_methods() {
	bind_builtin<&Vector2::angle>("angle");
	bind_builtin<&Vector2::angle_to>("angle_to");
	bind_builtin<&Vector2::angle_to_point>("angle_to_point");
	bind_builtin<&Vector2::direction_to>("direction_to");
	bind_builtin<&Vector2::distance_to>("distance_to");
	bind_builtin<&Vector2::distance_squared_to>("distance_squared_to");
	bind_builtin<&Vector2::length>("length");
	bind_builtin<&Vector2::length_squared>("length_squared");
	bind_builtin<&Vector2::limit_length>("limit_length", { 1.0 });
	bind_builtin<&Vector2::normalized>("normalized");
	bind_builtin<&Vector2::is_normalized>("is_normalized");
	bind_builtin<&Vector2::is_equal_approx>("is_equal_approx");
	bind_builtin<&Vector2::is_zero_approx>("is_zero_approx");
	bind_builtin<&Vector2::is_finite>("is_finite");
	bind_builtin<&Vector2::posmod>("posmod");
	bind_builtin<&Vector2::posmodv>("posmodv");
	bind_builtin<&Vector2::project>("project");
	bind_builtin<&Vector2::lerp>("lerp");
	bind_builtin<&Vector2::slerp>("slerp");
	bind_builtin<&Vector2::cubic_interpolate>("cubic_interpolate");
	bind_builtin<&Vector2::cubic_interpolate_in_time>("cubic_interpolate_in_time");
	bind_builtin<&Vector2::bezier_interpolate>("bezier_interpolate");
	bind_builtin<&Vector2::bezier_derivative>("bezier_derivative");
	bind_builtin<&Vector2::max_axis_index>("max_axis_index");
	bind_builtin<&Vector2::min_axis_index>("min_axis_index");
	bind_builtin<&Vector2::move_toward>("move_toward");
	bind_builtin<&Vector2::rotated>("rotated");
	bind_builtin<&Vector2::orthogonal>("orthogonal");
	bind_builtin<&Vector2::floor>("floor");
	bind_builtin<&Vector2::ceil>("ceil");
	bind_builtin<&Vector2::round>("round");
	bind_builtin<&Vector2::aspect>("aspect");
	bind_builtin<&Vector2::dot>("dot");
	bind_builtin<&Vector2::slide>("slide");
	bind_builtin<&Vector2::bounce>("bounce");
	bind_builtin<&Vector2::reflect>("reflect");
	bind_builtin<&Vector2::cross>("cross");
	bind_builtin<&Vector2::abs>("abs");
	bind_builtin<&Vector2::sign>("sign");
	bind_builtin<&Vector2::clamp>("clamp");
	bind_builtin<&Vector2::clampf>("clampf");
	bind_builtin<&Vector2::snapped>("snapped");
	bind_builtin<&Vector2::snappedf>("snappedf");
	bind_builtin<&Vector2::min>("min");
	bind_builtin<&Vector2::minf>("minf");
	bind_builtin<&Vector2::max>("max");
	bind_builtin<&Vector2::maxf>("maxf");
	bind_builtin_static<&Vector2::from_angle, Variant::VECTOR2>("from_angle");
}

static void register_vector2i_methods() {
	bind_builtin<&Vector2i::aspect>("aspect");
	bind_builtin<&Vector2i::max_axis_index>("max_axis_index");
	bind_builtin<&Vector2i::min_axis_index>("min_axis_index");
	bind_builtin<&Vector2i::distance_to>("distance_to");
	bind_builtin<&Vector2i::distance_squared_to>("distance_squared_to");
	bind_builtin<&Vector2i::length>("length");
	bind_builtin<&Vector2i::length_squared>("length_squared");
	bind_builtin<&Vector2i::sign>("sign");
	bind_builtin<&Vector2i::abs>("abs");
	bind_builtin<&Vector2i::clamp>("clamp");
	bind_builtin<&Vector2i::clampi>("clampi");
	bind_builtin<&Vector2i::snapped>("snapped");
	bind_builtin<&Vector2i::snappedi>("snappedi");
	bind_builtin<&Vector2i::min>("min");
	bind_builtin<&Vector2i::mini>("mini");
	bind_builtin<&Vector2i::max>("max");
	bind_builtin<&Vector2i::maxi>("maxi");
}

static void register_rect2_methods() {
	bind_builtin<&Rect2::get_center>("get_center");
	bind_builtin<&Rect2::get_area>("get_area");
	bind_builtin<&Rect2::has_area>("has_area");
	bind_builtin<&Rect2::has_point>("has_point");
	bind_builtin<&Rect2::is_equal_approx>("is_equal_approx");
	bind_builtin<&Rect2::is_finite>("is_finite");
	bind_builtin<&Rect2::intersects>("intersects", { false });
	bind_builtin<&Rect2::encloses>("encloses");
	bind_builtin<&Rect2::intersection>("intersection");
	bind_builtin<&Rect2::merge>("merge");
	bind_builtin<&Rect2::expand>("expand");
	bind_builtin<&Rect2::get_support>("get_support");
	bind_builtin<&Rect2::grow>("grow");
	bind_builtin<&Rect2::grow_side>("grow_side");
	bind_builtin<&Rect2::grow_individual>("grow_individual");
	bind_builtin<&Rect2::abs>("abs");
}

static void register_rect2i_methods() {
	bind_builtin<&Rect2i::get_center>("get_center");
	bind_builtin<&Rect2i::get_area>("get_area");
	bind_builtin<&Rect2i::has_area>("has_area");
	bind_builtin<&Rect2i::has_point>("has_point");
	bind_builtin<&Rect2i::intersects>("intersects");
	bind_builtin<&Rect2i::encloses>("encloses");
	bind_builtin<&Rect2i::intersection>("intersection");
	bind_builtin<&Rect2i::merge>("merge");
	bind_builtin<&Rect2i::expand>("expand");
	bind_builtin<&Rect2i::grow>("grow");
	bind_builtin<&Rect2i::grow_side>("grow_side");
	bind_builtin<&Rect2i::grow_individual>("grow_individual");
	bind_builtin<&Rect2i::abs>("abs");
}

static void register_vector3_methods() {
	bind_builtin<&Vector3::min_axis_index>("min_axis_index");
	bind_builtin<&Vector3::max_axis_index>("max_axis_index");
	bind_builtin<&Vector3::angle_to>("angle_to");
	bind_builtin<&Vector3::signed_angle_to>("signed_angle_to");
	bind_builtin<&Vector3::direction_to>("direction_to");
	bind_builtin<&Vector3::distance_to>("distance_to");
	bind_builtin<&Vector3::distance_squared_to>("distance_squared_to");
	bind_builtin<&Vector3::length>("length");
	bind_builtin<&Vector3::length_squared>("length_squared");
	bind_builtin<&Vector3::limit_length>("limit_length", { 1.0 });
	bind_builtin<&Vector3::normalized>("normalized");
	bind_builtin<&Vector3::is_normalized>("is_normalized");
	bind_builtin<&Vector3::is_equal_approx>("is_equal_approx");
	bind_builtin<&Vector3::is_zero_approx>("is_zero_approx");
	bind_builtin<&Vector3::is_finite>("is_finite");
	bind_builtin<&Vector3::inverse>("inverse");
	bind_builtin<&Vector3::clamp>("clamp");
	bind_builtin<&Vector3::clampf>("clampf");
	bind_builtin<&Vector3::snapped>("snapped");
	bind_builtin<&Vector3::snappedf>("snappedf");
	bind_builtin<&Vector3::rotated>("rotated");
	bind_builtin<&Vector3::lerp>("lerp");
	bind_builtin<&Vector3::slerp>("slerp");
	bind_builtin<&Vector3::cubic_interpolate>("cubic_interpolate");
	bind_builtin<&Vector3::cubic_interpolate_in_time>("cubic_interpolate_in_time");
	bind_builtin<&Vector3::bezier_interpolate>("bezier_interpolate");
	bind_builtin<&Vector3::bezier_derivative>("bezier_derivative");
	bind_builtin<&Vector3::move_toward>("move_toward");
	bind_builtin<&Vector3::dot>("dot");
	bind_builtin<&Vector3::cross>("cross");
	bind_builtin<&Vector3::outer>("outer");
	bind_builtin<&Vector3::abs>("abs");
	bind_builtin<&Vector3::floor>("floor");
	bind_builtin<&Vector3::ceil>("ceil");
	bind_builtin<&Vector3::round>("round");
	bind_builtin<&Vector3::posmod>("posmod");
	bind_builtin<&Vector3::posmodv>("posmodv");
	bind_builtin<&Vector3::project>("project");
	bind_builtin<&Vector3::slide>("slide");
	bind_builtin<&Vector3::bounce>("bounce");
	bind_builtin<&Vector3::reflect>("reflect");
	bind_builtin<&Vector3::sign>("sign");
	bind_builtin<&Vector3::octahedron_encode>("octahedron_encode");
	bind_builtin<&Vector3::min>("min");
	bind_builtin<&Vector3::minf>("minf");
	bind_builtin<&Vector3::max>("max");
	bind_builtin<&Vector3::maxf>("maxf");
	bind_builtin_static<&Vector3::octahedron_decode, Variant::VECTOR3>("octahedron_decode");
}

static void register_vector3i_methods() {
	bind_builtin<&Vector3i::min_axis_index>("min_axis_index");
	bind_builtin<&Vector3i::max_axis_index>("max_axis_index");
	bind_builtin<&Vector3i::distance_to>("distance_to");
	bind_builtin<&Vector3i::distance_squared_to>("distance_squared_to");
	bind_builtin<&Vector3i::length>("length");
	bind_builtin<&Vector3i::length_squared>("length_squared");
	bind_builtin<&Vector3i::sign>("sign");
	bind_builtin<&Vector3i::abs>("abs");
	bind_builtin<&Vector3i::clamp>("clamp");
	bind_builtin<&Vector3i::clampi>("clampi");
	bind_builtin<&Vector3i::snapped>("snapped");
	bind_builtin<&Vector3i::snappedi>("snappedi");
	bind_builtin<&Vector3i::min>("min");
	bind_builtin<&Vector3i::mini>("mini");
	bind_builtin<&Vector3i::max>("max");
	bind_builtin<&Vector3i::maxi>("maxi");
}

static void register_vector4_methods() {
	bind_builtin<&Vector4::min_axis_index>("min_axis_index");
	bind_builtin<&Vector4::max_axis_index>("max_axis_index");
	bind_builtin<&Vector4::length>("length");
	bind_builtin<&Vector4::length_squared>("length_squared");
	bind_builtin<&Vector4::abs>("abs");
	bind_builtin<&Vector4::sign>("sign");
	bind_builtin<&Vector4::floor>("floor");
	bind_builtin<&Vector4::ceil>("ceil");
	bind_builtin<&Vector4::round>("round");
	bind_builtin<&Vector4::lerp>("lerp");
	bind_builtin<&Vector4::cubic_interpolate>("cubic_interpolate");
	bind_builtin<&Vector4::cubic_interpolate_in_time>("cubic_interpolate_in_time");
	bind_builtin<&Vector4::posmod>("posmod");
	bind_builtin<&Vector4::posmodv>("posmodv");
	bind_builtin<&Vector4::snapped>("snapped");
	bind_builtin<&Vector4::snappedf>("snappedf");
	bind_builtin<&Vector4::clamp>("clamp");
	bind_builtin<&Vector4::clampf>("clampf");
	bind_builtin<&Vector4::normalized>("normalized");
	bind_builtin<&Vector4::is_normalized>("is_normalized");
	bind_builtin<&Vector4::direction_to>("direction_to");
	bind_builtin<&Vector4::distance_to>("distance_to");
	bind_builtin<&Vector4::distance_squared_to>("distance_squared_to");
	bind_builtin<&Vector4::dot>("dot");
	bind_builtin<&Vector4::inverse>("inverse");
	bind_builtin<&Vector4::is_equal_approx>("is_equal_approx");
	bind_builtin<&Vector4::is_zero_approx>("is_zero_approx");
	bind_builtin<&Vector4::is_finite>("is_finite");
	bind_builtin<&Vector4::min>("min");
	bind_builtin<&Vector4::minf>("minf");
	bind_builtin<&Vector4::max>("max");
	bind_builtin<&Vector4::maxf>("maxf");
}

static void register_vector4i_methods() {
	bind_builtin<&Vector4i::min_axis_index>("min_axis_index");
	bind_builtin<&Vector4i::max_axis_index>("max_axis_index");
	bind_builtin<&Vector4i::length>("length");
	bind_builtin<&Vector4i::length_squared>("length_squared");
	bind_builtin<&Vector4i::sign>("sign");
	bind_builtin<&Vector4i::abs>("abs");
	bind_builtin<&Vector4i::clamp>("clamp");
	bind_builtin<&Vector4i::clampi>("clampi");
	bind_builtin<&Vector4i::snapped>("snapped");
	bind_builtin<&Vector4i::snappedi>("snappedi");
	bind_builtin<&Vector4i::min>("min");
	bind_builtin<&Vector4i::mini>("mini");
	bind_builtin<&Vector4i::max>("max");
	bind_builtin<&Vector4i::maxi>("maxi");
	bind_builtin<&Vector4i::distance_to>("distance_to");
	bind_builtin<&Vector4i::distance_squared_to>("distance_squared_to");
}

static void register_plane_methods() {
	bind_builtin<&Plane::normalized>("normalized");
	bind_builtin<&Plane::get_center>("get_center");
	bind_builtin<&Plane::is_equal_approx>("is_equal_approx");
	bind_builtin<&Plane::is_finite>("is_finite");
	bind_builtin<&Plane::is_point_over>("is_point_over");
	bind_builtin<&Plane::distance_to>("distance_to");
	bind_builtin<&Plane::has_point>("has_point", { 1e-05 });
	bind_builtin<&Plane::project>("project");
	bind_builtin<&plane_intersect_3>("intersect_3");
	bind_builtin<&plane_intersects_ray>("intersects_ray");
	bind_builtin<&plane_intersects_segment>("intersects_segment");
}

static void register_quaternion_methods() {
	bind_builtin<&Quaternion::length>("length");
	bind_builtin<&Quaternion::length_squared>("length_squared");
	bind_builtin<&Quaternion::normalized>("normalized");
	bind_builtin<&Quaternion::is_normalized>("is_normalized");
	bind_builtin<&Quaternion::is_equal_approx>("is_equal_approx");
	bind_builtin<&Quaternion::is_finite>("is_finite");
	bind_builtin<&Quaternion::inverse>("inverse");
	bind_builtin<&Quaternion::log>("log");
	bind_builtin<&Quaternion::exp>("exp");
	bind_builtin<&Quaternion::angle_to>("angle_to");
	bind_builtin<&Quaternion::dot>("dot");
	bind_builtin<&Quaternion::slerp>("slerp");
	bind_builtin<&Quaternion::slerpni>("slerpni");
	bind_builtin<&Quaternion::spherical_cubic_interpolate>("spherical_cubic_interpolate");
	bind_builtin<&Quaternion::spherical_cubic_interpolate_in_time>("spherical_cubic_interpolate_in_time");
	bind_builtin<&Quaternion::get_euler>("get_euler", { 2 });
	bind_builtin_static<&Quaternion::from_euler, Variant::QUATERNION>("from_euler");
	bind_builtin<&Quaternion::get_axis>("get_axis");
	bind_builtin<&Quaternion::get_angle>("get_angle");
}

static void register_color_methods() {
	bind_builtin<&Color::to_argb32>("to_argb32");
	bind_builtin<&Color::to_abgr32>("to_abgr32");
	bind_builtin<&Color::to_rgba32>("to_rgba32");
	bind_builtin<&Color::to_argb64>("to_argb64");
	bind_builtin<&Color::to_abgr64>("to_abgr64");
	bind_builtin<&Color::to_rgba64>("to_rgba64");
	bind_builtin<&Color::to_html>("to_html", { true });
	bind_builtin<&Color::clamp>("clamp", { Color(0, 0, 0, 0), Color(1, 1, 1, 1) });
	bind_builtin<&Color::inverted>("inverted");
	bind_builtin<&Color::lerp>("lerp");
	bind_builtin<&Color::lightened>("lightened");
	bind_builtin<&Color::darkened>("darkened");
	bind_builtin<&Color::blend>("blend");
	bind_builtin<&Color::get_luminance>("get_luminance");
	bind_builtin<&Color::srgb_to_linear>("srgb_to_linear");
	bind_builtin<&Color::linear_to_srgb>("linear_to_srgb");
	bind_builtin<&Color::is_equal_approx>("is_equal_approx");
	bind_builtin_static<&Color::hex, Variant::COLOR>("hex");
	bind_builtin_static<&Color::hex64, Variant::COLOR>("hex64");
	bind_builtin_static<&Color::html, Variant::COLOR>("html");
	bind_builtin_static<&Color::html_is_valid, Variant::COLOR>("html_is_valid");
	bind_builtin_static<&Color::from_string, Variant::COLOR>("from_string");
	bind_builtin_static<&Color::from_hsv, Variant::COLOR>("from_hsv", { 1.0 });
	bind_builtin_static<&Color::from_ok_hsl, Variant::COLOR>("from_ok_hsl", { 1.0 });
	bind_builtin_static<&Color::from_rgbe9995, Variant::COLOR>("from_rgbe9995");
	bind_builtin_static<&Color::from_rgba8, Variant::COLOR>("from_rgba8", { 255 });
}

static void register_transform2d_methods() {
	bind_builtin<&Transform2D::inverse>("inverse");
	bind_builtin<&Transform2D::affine_inverse>("affine_inverse");
	bind_builtin<&Transform2D::get_rotation>("get_rotation");
	bind_builtin<&Transform2D::get_origin>("get_origin");
	bind_builtin<&Transform2D::get_scale>("get_scale");
	bind_builtin<&Transform2D::get_skew>("get_skew");
	bind_builtin<&Transform2D::orthonormalized>("orthonormalized");
	bind_builtin<&Transform2D::rotated>("rotated");
	bind_builtin<&Transform2D::rotated_local>("rotated_local");
	bind_builtin<&Transform2D::scaled>("scaled");
	bind_builtin<&Transform2D::scaled_local>("scaled_local");
	bind_builtin<&Transform2D::translated>("translated");
	bind_builtin<&Transform2D::translated_local>("translated_local");
	bind_builtin<&Transform2D::determinant>("determinant");
	bind_builtin<&Transform2D::basis_xform>("basis_xform");
	bind_builtin<&Transform2D::basis_xform_inv>("basis_xform_inv");
	bind_builtin<&Transform2D::interpolate_with>("interpolate_with");
	bind_builtin<&Transform2D::is_conformal>("is_conformal");
	bind_builtin<&Transform2D::is_equal_approx>("is_equal_approx");
	bind_builtin<&Transform2D::is_finite>("is_finite");
	bind_builtin<&Transform2D::looking_at>("looking_at", { Vector2() });
}

static void register_basis_methods() {
	bind_builtin<&Basis::inverse>("inverse");
	bind_builtin<&Basis::transposed>("transposed");
	bind_builtin<&Basis::orthonormalized>("orthonormalized");
	bind_builtin<&Basis::determinant>("determinant");
	bind_builtin<[](const Basis &b, const Vector3 &axis, real_t angle) { return b.rotated(axis, angle); }>("rotated");
	bind_builtin<&Basis::scaled>("scaled");
	bind_builtin<&Basis::scaled_local>("scaled_local");
	bind_builtin<&Basis::get_scale>("get_scale");
	bind_builtin<&Basis::get_euler>("get_euler", { 2 });
	bind_builtin<&Basis::tdotx>("tdotx");
	bind_builtin<&Basis::tdoty>("tdoty");
	bind_builtin<&Basis::tdotz>("tdotz");
	bind_builtin<&Basis::slerp>("slerp");
	bind_builtin<&Basis::is_conformal>("is_conformal");
	bind_builtin<&Basis::is_equal_approx>("is_equal_approx");
	bind_builtin<&Basis::is_finite>("is_finite");
	bind_builtin<&Basis::is_orthonormal>("is_orthonormal");
	bind_builtin<&Basis::get_rotation_quaternion>("get_rotation_quaternion");
	bind_builtin_static<&Basis::looking_at, Variant::BASIS>("looking_at", { Vector3(0, 1, 0), false });
	bind_builtin_static<&Basis::from_scale, Variant::BASIS>("from_scale");
	bind_builtin_static<&Basis::from_euler, Variant::BASIS>("from_euler", { 2 });
}

static void register_aabb_methods() {
	bind_builtin<&::AABB::abs>("abs");
	bind_builtin<&::AABB::get_center>("get_center");
	bind_builtin<&::AABB::get_volume>("get_volume");
	bind_builtin<&::AABB::has_volume>("has_volume");
	bind_builtin<&::AABB::has_surface>("has_surface");
	bind_builtin<&::AABB::has_point>("has_point");
	bind_builtin<&::AABB::is_equal_approx>("is_equal_approx");
	bind_builtin<&::AABB::is_finite>("is_finite");
	bind_builtin<&::AABB::intersects>("intersects");
	bind_builtin<&::AABB::encloses>("encloses");
	bind_builtin<&::AABB::intersects_plane>("intersects_plane");
	bind_builtin<&::AABB::intersection>("intersection");
	bind_builtin<&::AABB::merge>("merge");
	bind_builtin<&::AABB::expand>("expand");
	bind_builtin<&::AABB::grow>("grow");
	bind_builtin<&::AABB::get_support>("get_support");
	bind_builtin<&::AABB::get_longest_axis>("get_longest_axis");
	bind_builtin<&::AABB::get_longest_axis_index>("get_longest_axis_index");
	bind_builtin<&::AABB::get_longest_axis_size>("get_longest_axis_size");
	bind_builtin<&::AABB::get_shortest_axis>("get_shortest_axis");
	bind_builtin<&::AABB::get_shortest_axis_index>("get_shortest_axis_index");
	bind_builtin<&::AABB::get_shortest_axis_size>("get_shortest_axis_size");
	bind_builtin<&::AABB::get_endpoint>("get_endpoint");
	bind_builtin<&aabb_intersects_segment>("intersects_segment");
	bind_builtin<&aabb_intersects_ray>("intersects_ray");
}

static void register_transform3d_methods() {
	bind_builtin<&Transform3D::inverse>("inverse");
	bind_builtin<&Transform3D::affine_inverse>("affine_inverse");
	bind_builtin<&Transform3D::orthonormalized>("orthonormalized");
	bind_builtin<&Transform3D::rotated>("rotated");
	bind_builtin<&Transform3D::rotated_local>("rotated_local");
	bind_builtin<&Transform3D::scaled>("scaled");
	bind_builtin<&Transform3D::scaled_local>("scaled_local");
	bind_builtin<&Transform3D::translated>("translated");
	bind_builtin<&Transform3D::translated_local>("translated_local");
	bind_builtin<&Transform3D::looking_at>("looking_at", { Vector3(0, 1, 0), false });
	bind_builtin<&Transform3D::interpolate_with>("interpolate_with");
	bind_builtin<&Transform3D::is_equal_approx>("is_equal_approx");
	bind_builtin<&Transform3D::is_finite>("is_finite");
}

static void register_projection_methods() {
	bind_builtin_static<&Projection::create_depth_correction, Variant::PROJECTION>("create_depth_correction");
	bind_builtin_static<&Projection::create_light_atlas_rect, Variant::PROJECTION>("create_light_atlas_rect");
	bind_builtin_static<&Projection::create_perspective, Variant::PROJECTION>("create_perspective", { false });
	bind_builtin_static<&Projection::create_perspective_hmd, Variant::PROJECTION>("create_perspective_hmd");
	bind_builtin_static<&Projection::create_for_hmd, Variant::PROJECTION>("create_for_hmd");
	bind_builtin_static<&Projection::create_orthogonal, Variant::PROJECTION>("create_orthogonal");
	bind_builtin_static<&Projection::create_orthogonal_aspect, Variant::PROJECTION>("create_orthogonal_aspect", { false });
	bind_builtin_static<&Projection::create_frustum, Variant::PROJECTION>("create_frustum");
	bind_builtin_static<&Projection::create_frustum_aspect, Variant::PROJECTION>("create_frustum_aspect", { false });
	bind_builtin_static<&Projection::create_fit_aabb, Variant::PROJECTION>("create_fit_aabb");
	bind_builtin<&Projection::determinant>("determinant");
	bind_builtin<&Projection::perspective_znear_adjusted>("perspective_znear_adjusted");
	bind_builtin<&Projection::get_projection_plane>("get_projection_plane");
	bind_builtin<&Projection::flipped_y>("flipped_y");
	bind_builtin<&Projection::jitter_offseted>("jitter_offseted");
	bind_builtin_static<&Projection::get_fovy, Variant::PROJECTION>("get_fovy");
	bind_builtin<&Projection::get_z_far>("get_z_far");
	bind_builtin<&Projection::get_z_near>("get_z_near");
	bind_builtin<&Projection::get_aspect>("get_aspect");
	bind_builtin<&Projection::get_fov>("get_fov");
	bind_builtin<&Projection::is_orthogonal>("is_orthogonal");
	bind_builtin<&Projection::get_viewport_half_extents>("get_viewport_half_extents");
	bind_builtin<&Projection::get_far_plane_half_extents>("get_far_plane_half_extents");
	bind_builtin<&Projection::inverse>("inverse");
	bind_builtin<&Projection::get_pixels_per_meter>("get_pixels_per_meter");
	bind_builtin<&Projection::get_lod_multiplier>("get_lod_multiplier");
}

void register_math_method_tables() {
	register_vector2_methods();
	register_vector2i_methods();
	register_rect2_methods();
	register_rect2i_methods();
	register_vector3_methods();
	register_vector3i_methods();
	register_vector4_methods();
	register_vector4i_methods();
	register_plane_methods();
	register_quaternion_methods();
	register_color_methods();
}

void register_transform_method_tables() {
	register_transform2d_methods();
	register_basis_methods();
	register_aabb_methods();
	register_transform3d_methods();
	register_projection_methods();
}
