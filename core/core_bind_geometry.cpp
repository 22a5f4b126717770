#include "core/core_bind_geometry.h"

#include "core/object/class_db.h"

namespace CoreBind {

namespace {

// An Array typed to PackedVector2Array holding each polygon in order.
Array to_polygon_array(const Vector<Vector<Vector2>> &p_polygons) {
	Array ret;
	ret.set_typed(Variant::PACKED_VECTOR2_ARRAY, StringName(), Variant());
	for (int i = 0; i < p_polygons.size(); i++) {
		ret.push_back(p_polygons[i]);
	}
	return ret;
}

Array to_plane_array(const Vector<Plane> &p_planes) {
	Array ret;
	ret.set_typed(Variant::PLANE, StringName(), Variant());
	for (int i = 0; i < p_planes.size(); i++) {
		ret.push_back(p_planes[i]);
	}
	return ret;
}

Vector<Plane> planes_from_array(const Array &p_planes) {
	Vector<Plane> planes;
	for (int i = 0; i < p_planes.size(); i++) {
		planes.push_back(p_planes[i]);
	}
	return planes;
}

} // namespace

// --- Geometry2D -------------------------------------------------------------

Geometry2D *Geometry2D::singleton = nullptr;

bool Geometry2D::is_point_in_circle(const Vector2 &p_point, const Vector2 &p_circle_pos, real_t p_circle_radius) {
	return ::Geometry2D::is_point_in_circle(p_point, p_circle_pos, p_circle_radius);
}

real_t Geometry2D::segment_intersects_circle(const Vector2 &p_from, const Vector2 &p_to, const Vector2 &p_circle_pos, real_t p_circle_radius) {
	return ::Geometry2D::segment_intersects_circle(p_from, p_to, p_circle_pos, p_circle_radius);
}

Variant Geometry2D::segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b, const Vector2 &p_to_b) {
	Vector2 result;
	if (::Geometry2D::segment_intersects_segment(p_from_a, p_to_a, p_from_b, p_to_b, &result)) {
		return result;
	}
	return Variant();
}

Variant Geometry2D::line_intersects_line(const Vector2 &p_from_a, const Vector2 &p_dir_a, const Vector2 &p_from_b, const Vector2 &p_dir_b) {
	Vector2 result;
	if (::Geometry2D::line_intersects_line(p_from_a, p_dir_a, p_from_b, p_dir_b, result)) {
		return result;
	}
	return Variant();
}

Vector<Vector2> Geometry2D::get_closest_points_between_segments(const Vector2 &p1, const Vector2 &q1, const Vector2 &p2, const Vector2 &q2) {
	Vector2 r1, r2;
	::Geometry2D::get_closest_points_between_segments(p1, q1, p2, q2, r1, r2);
	Vector<Vector2> r;
	r.push_back(r1);
	r.push_back(r2);
	return r;
}

Vector2 Geometry2D::get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b) {
	return ::Geometry2D::get_closest_point_to_segment(p_point, p_a, p_b);
}

Vector2 Geometry2D::get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b) {
	return ::Geometry2D::get_closest_point_to_segment_uncapped(p_point, p_a, p_b);
}

bool Geometry2D::point_is_inside_triangle(const Vector2 &s, const Vector2 &a, const Vector2 &b, const Vector2 &c) const {
	return ::Geometry2D::is_point_in_triangle(s, a, b, c);
}

bool Geometry2D::is_polygon_clockwise(const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::is_polygon_clockwise(p_polygon);
}

bool Geometry2D::is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::is_point_in_polygon(p_point, p_polygon);
}

Vector<int> Geometry2D::triangulate_polygon(const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::triangulate_polygon(p_polygon);
}

Vector<int> Geometry2D::triangulate_delaunay(const Vector<Vector2> &p_points) {
	return ::Geometry2D::triangulate_delaunay(p_points);
}

Vector<Vector2> Geometry2D::convex_hull(const Vector<Vector2> &p_points) {
	return ::Geometry2D::convex_hull(p_points);
}

Array Geometry2D::decompose_polygon_in_convex(const Vector<Vector2> &p_polygon) {
	return to_polygon_array(::Geometry2D::decompose_polygon_in_convex(p_polygon));
}

Array Geometry2D::merge_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return to_polygon_array(::Geometry2D::merge_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::clip_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return to_polygon_array(::Geometry2D::clip_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::intersect_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return to_polygon_array(::Geometry2D::intersect_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::exclude_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return to_polygon_array(::Geometry2D::exclude_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::clip_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
	return to_polygon_array(::Geometry2D::clip_polyline_with_polygon(p_polyline, p_polygon));
}

Array Geometry2D::intersect_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
	return to_polygon_array(::Geometry2D::intersect_polyline_with_polygon(p_polyline, p_polygon));
}

Array Geometry2D::offset_polygon(const Vector<Vector2> &p_polygon, real_t p_delta, ::Geometry2D::PolyJoinType p_join_type) {
	return to_polygon_array(::Geometry2D::offset_polygon(p_polygon, p_delta, p_join_type));
}

Array Geometry2D::offset_polyline(const Vector<Vector2> &p_polygon, real_t p_delta, ::Geometry2D::PolyJoinType p_join_type, ::Geometry2D::PolyEndType p_end_type) {
	return to_polygon_array(::Geometry2D::offset_polyline(p_polygon, p_delta, p_join_type, p_end_type));
}

Dictionary Geometry2D::make_atlas(const Vector<Vector2> &p_rects) {
	Vector<Size2i> rects;
	for (int i = 0; i < p_rects.size(); i++) {
		rects.push_back(Size2i(int(p_rects[i].x), int(p_rects[i].y))); // Truncated toward zero.
	}
	Vector<Point2i> result;
	Size2i size;
	::Geometry2D::make_atlas(rects, result, size);

	Vector<Vector2> points;
	for (int i = 0; i < result.size(); i++) {
		points.push_back(Vector2(result[i].x, result[i].y));
	}
	Dictionary ret;
	ret["points"] = points;
	ret["size"] = size;
	return ret;
}

Array Geometry2D::bresenham_line(const Vector2i &p_from, const Vector2i &p_to) {
	const Vector<Vector2i> points = ::Geometry2D::bresenham_line(p_from, p_to);
	Array result;
	result.set_typed(Variant::VECTOR2I, StringName(), Variant());
	result.resize(points.size());
	for (int i = 0; i < points.size(); i++) {
		result[i] = points[i];
	}
	return result;
}

void Geometry2D::_bind_methods() {
	ClassDB::bind_method("is_point_in_circle", &Geometry2D::is_point_in_circle);
	ClassDB::bind_method("segment_intersects_circle", &Geometry2D::segment_intersects_circle);
	ClassDB::bind_method("segment_intersects_segment", &Geometry2D::segment_intersects_segment);
	ClassDB::bind_method("line_intersects_line", &Geometry2D::line_intersects_line);
	ClassDB::bind_method("get_closest_points_between_segments", &Geometry2D::get_closest_points_between_segments);
	ClassDB::bind_method("get_closest_point_to_segment", &Geometry2D::get_closest_point_to_segment);
	ClassDB::bind_method("get_closest_point_to_segment_uncapped", &Geometry2D::get_closest_point_to_segment_uncapped);
	ClassDB::bind_method("point_is_inside_triangle", &Geometry2D::point_is_inside_triangle);
	ClassDB::bind_method("is_polygon_clockwise", &Geometry2D::is_polygon_clockwise);
	ClassDB::bind_method("is_point_in_polygon", &Geometry2D::is_point_in_polygon);
	ClassDB::bind_method("triangulate_polygon", &Geometry2D::triangulate_polygon);
	ClassDB::bind_method("triangulate_delaunay", &Geometry2D::triangulate_delaunay);
	ClassDB::bind_method("convex_hull", &Geometry2D::convex_hull);
	ClassDB::bind_method("decompose_polygon_in_convex", &Geometry2D::decompose_polygon_in_convex);
	ClassDB::bind_method("merge_polygons", &Geometry2D::merge_polygons);
	ClassDB::bind_method("clip_polygons", &Geometry2D::clip_polygons);
	ClassDB::bind_method("intersect_polygons", &Geometry2D::intersect_polygons);
	ClassDB::bind_method("exclude_polygons", &Geometry2D::exclude_polygons);
	ClassDB::bind_method("clip_polyline_with_polygon", &Geometry2D::clip_polyline_with_polygon);
	ClassDB::bind_method("intersect_polyline_with_polygon", &Geometry2D::intersect_polyline_with_polygon);
	ClassDB::bind_method("offset_polygon", &Geometry2D::offset_polygon, ::Geometry2D::JOIN_SQUARE);
	ClassDB::bind_method("offset_polyline", &Geometry2D::offset_polyline, ::Geometry2D::JOIN_SQUARE, ::Geometry2D::END_SQUARE);
	ClassDB::bind_method("make_atlas", &Geometry2D::make_atlas);
	ClassDB::bind_method("bresenham_line", &Geometry2D::bresenham_line);

	ClassDB::bind_integer_constant(get_class_static(), "PolyBooleanOperation", "OPERATION_UNION", ::Geometry2D::OPERATION_UNION);
	ClassDB::bind_integer_constant(get_class_static(), "PolyBooleanOperation", "OPERATION_DIFFERENCE", ::Geometry2D::OPERATION_DIFFERENCE);
	ClassDB::bind_integer_constant(get_class_static(), "PolyBooleanOperation", "OPERATION_INTERSECTION", ::Geometry2D::OPERATION_INTERSECTION);
	ClassDB::bind_integer_constant(get_class_static(), "PolyBooleanOperation", "OPERATION_XOR", ::Geometry2D::OPERATION_XOR);
	ClassDB::bind_integer_constant(get_class_static(), "PolyJoinType", "JOIN_SQUARE", ::Geometry2D::JOIN_SQUARE);
	ClassDB::bind_integer_constant(get_class_static(), "PolyJoinType", "JOIN_ROUND", ::Geometry2D::JOIN_ROUND);
	ClassDB::bind_integer_constant(get_class_static(), "PolyJoinType", "JOIN_MITER", ::Geometry2D::JOIN_MITER);
	ClassDB::bind_integer_constant(get_class_static(), "PolyEndType", "END_POLYGON", ::Geometry2D::END_POLYGON);
	ClassDB::bind_integer_constant(get_class_static(), "PolyEndType", "END_JOINED", ::Geometry2D::END_JOINED);
	ClassDB::bind_integer_constant(get_class_static(), "PolyEndType", "END_BUTT", ::Geometry2D::END_BUTT);
	ClassDB::bind_integer_constant(get_class_static(), "PolyEndType", "END_SQUARE", ::Geometry2D::END_SQUARE);
	ClassDB::bind_integer_constant(get_class_static(), "PolyEndType", "END_ROUND", ::Geometry2D::END_ROUND);
}

// --- Geometry3D -------------------------------------------------------------

Geometry3D *Geometry3D::singleton = nullptr;

Vector<Vector3> Geometry3D::compute_convex_mesh_points(const Array &p_planes) {
	const Vector<Plane> planes = planes_from_array(p_planes);
	return ::Geometry3D::compute_convex_mesh_points(planes.ptr(), planes.size());
}

Array Geometry3D::build_box_planes(const Vector3 &p_extents) {
	return to_plane_array(::Geometry3D::build_box_planes(p_extents));
}

Array Geometry3D::build_cylinder_planes(real_t p_radius, real_t p_height, int p_sides, Vector3::Axis p_axis) {
	return to_plane_array(::Geometry3D::build_cylinder_planes(p_radius, p_height, p_sides, p_axis));
}

Array Geometry3D::build_capsule_planes(real_t p_radius, real_t p_height, int p_sides, int p_lats, Vector3::Axis p_axis) {
	return to_plane_array(::Geometry3D::build_capsule_planes(p_radius, p_height, p_sides, p_lats, p_axis));
}

Vector<Vector3> Geometry3D::get_closest_points_between_segments(const Vector3 &p1, const Vector3 &p2, const Vector3 &q1, const Vector3 &q2) {
	Vector3 r1, r2;
	::Geometry3D::get_closest_points_between_segments(p1, p2, q1, q2, r1, r2);
	Vector<Vector3> r;
	r.push_back(r1);
	r.push_back(r2);
	return r;
}

Vector3 Geometry3D::get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b) {
	return ::Geometry3D::get_closest_point_to_segment(p_point, p_a, p_b);
}

Vector3 Geometry3D::get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b) {
	return ::Geometry3D::get_closest_point_to_segment_uncapped(p_point, p_a, p_b);
}

Vector3 Geometry3D::get_triangle_barycentric_coords(const Vector3 &p_point, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2) {
	return ::Geometry3D::triangle_get_barycentric_coords(p_v0, p_v1, p_v2, p_point);
}

Variant Geometry3D::ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2) {
	Vector3 res;
	if (::Geometry3D::ray_intersects_triangle(p_from, p_dir, p_v0, p_v1, p_v2, &res)) {
		return res;
	}
	return Variant();
}

Variant Geometry3D::segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2) {
	Vector3 res;
	if (::Geometry3D::segment_intersects_triangle(p_from, p_to, p_v0, p_v1, p_v2, &res)) {
		return res;
	}
	return Variant();
}

Vector<Vector3> Geometry3D::segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_sphere_pos, real_t p_sphere_radius) {
	Vector<Vector3> r;
	Vector3 res, norm;
	if (::Geometry3D::segment_intersects_sphere(p_from, p_to, p_sphere_pos, p_sphere_radius, &res, &norm)) {
		r.push_back(res);
		r.push_back(norm);
	}
	return r;
}

Vector<Vector3> Geometry3D::segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, real_t p_height, real_t p_radius) {
	Vector<Vector3> r;
	Vector3 res, norm;
	if (::Geometry3D::segment_intersects_cylinder(p_from, p_to, p_height, p_radius, &res, &norm)) {
		r.push_back(res);
		r.push_back(norm);
	}
	return r;
}

Vector<Vector3> Geometry3D::segment_intersects_convex(const Vector3 &p_from, const Vector3 &p_to, const Array &p_planes) {
	const Vector<Plane> planes = planes_from_array(p_planes);
	Vector<Vector3> r;
	Vector3 res, norm;
	if (::Geometry3D::segment_intersects_convex(p_from, p_to, planes.ptr(), planes.size(), &res, &norm)) {
		r.push_back(res);
		r.push_back(norm);
	}
	return r;
}

Vector<Vector3> Geometry3D::clip_polygon(const Vector<Vector3> &p_points, const Plane &p_plane) {
	return ::Geometry3D::clip_polygon(p_points, p_plane);
}

void Geometry3D::_bind_methods() {
	ClassDB::bind_method("compute_convex_mesh_points", &Geometry3D::compute_convex_mesh_points);
	ClassDB::bind_method("build_box_planes", &Geometry3D::build_box_planes);
	ClassDB::bind_method("build_cylinder_planes", &Geometry3D::build_cylinder_planes, Vector3::AXIS_Z);
	ClassDB::bind_method("build_capsule_planes", &Geometry3D::build_capsule_planes, Vector3::AXIS_Z);
	ClassDB::bind_method("get_closest_points_between_segments", &Geometry3D::get_closest_points_between_segments);
	ClassDB::bind_method("get_closest_point_to_segment", &Geometry3D::get_closest_point_to_segment);
	ClassDB::bind_method("get_closest_point_to_segment_uncapped", &Geometry3D::get_closest_point_to_segment_uncapped);
	ClassDB::bind_method("get_triangle_barycentric_coords", &Geometry3D::get_triangle_barycentric_coords);
	ClassDB::bind_method("ray_intersects_triangle", &Geometry3D::ray_intersects_triangle);
	ClassDB::bind_method("segment_intersects_triangle", &Geometry3D::segment_intersects_triangle);
	ClassDB::bind_method("segment_intersects_sphere", &Geometry3D::segment_intersects_sphere);
	ClassDB::bind_method("segment_intersects_cylinder", &Geometry3D::segment_intersects_cylinder);
	ClassDB::bind_method("segment_intersects_convex", &Geometry3D::segment_intersects_convex);
	ClassDB::bind_method("clip_polygon", &Geometry3D::clip_polygon);
}

} // namespace CoreBind
