// Polygon booleans and offsetting need the Clipper library, which has no
// MinGW build: the Windows build answers every such request with an empty
// result and says why.

#include "core/math/geometry_2d.h"

#include "core/error/error_macros.h"

#define VX_NO_CLIPPING_MESSAGE "Polygon clipping and offsetting are not available in the Windows build (the Clipper library has no MinGW build)."

Vector<Vector<Vector2>> Geometry2D::_polygon_boolean(PolyBooleanOperation p_op, const Vector<Vector2> &p_polypath_a, const Vector<Vector2> &p_polypath_b, bool is_a_open) {
	ERR_FAIL_V_MSG(Vector<Vector<Vector2>>(), VX_NO_CLIPPING_MESSAGE);
}

Vector<Vector<Vector2>> Geometry2D::_polygon_offset(const Vector<Vector2> &p_polypath, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type) {
	ERR_FAIL_V_MSG(Vector<Vector<Vector2>>(), VX_NO_CLIPPING_MESSAGE);
}

Vector<Vector<Vector2>> Geometry2D::offset_polyline(const Vector<Vector2> &p_polygon, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type) {
	ERR_FAIL_COND_V_MSG(p_end_type == END_POLYGON, Vector<Vector<Point2>>(), "Attempt to offset a polyline like a polygon (use offset_polygon instead).");
	return _polygon_offset(p_polygon, p_delta, p_join_type, p_end_type);
}

void Geometry2D::merge_polygon_set(const Vector<Vector<Vector2>> &p_polygons, Vector<Vector<Vector2>> &r_outlines, Vector<Vector<Vector2>> &r_holes) {
	r_outlines.clear();
	r_holes.clear();
	ERR_FAIL_MSG(VX_NO_CLIPPING_MESSAGE);
}
