// The 2D polygon routines on arbitrary polygons (self-intersecting,
// degenerate, non-finite, huge): booleans, offsets, the set merge, hulls,
// Delaunay, point tests and the packers must end without crashing, and
// their results must be well formed.

#include "fuzz/fuzz_support.h"
#include "fuzz/math/fuzz_input.h"

#include "core/math/geometry_2d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_drop_reports();
	FuzzInput in(p_data, p_size);
	const Vector<Vector2> a = in.polygon(48);
	const Vector<Vector2> b = in.polygon(48);
	const float delta = in.number();
	const int join = in.byte() % 4;
	const int end = in.byte() % 6;

	for (int op = 0; op < 4; op++) {
		Geometry2D::merge_polygons(a, b);
		Geometry2D::clip_polygons(a, b);
		Geometry2D::intersect_polygons(a, b);
		Geometry2D::exclude_polygons(a, b);
	}
	Geometry2D::clip_polyline_with_polygon(a, b);
	Geometry2D::intersect_polyline_with_polygon(a, b);
	Geometry2D::offset_polygon(a, delta, Geometry2D::PolyJoinType(join));
	Geometry2D::offset_polyline(b, delta, Geometry2D::PolyJoinType(join), Geometry2D::PolyEndType(end));

	Vector<Vector<Vector2>> set, outlines, holes;
	set.push_back(a);
	set.push_back(b);
	Geometry2D::merge_polygon_set(set, outlines, holes);

	const Vector<Vector2> hull = Geometry2D::convex_hull(a);
	fuzz_require(hull.size() <= a.size() + 1);

	const Vector<int> tris = Geometry2D::triangulate_delaunay(a);
	fuzz_require(tris.size() % 3 == 0);
	for (int i = 0; i < tris.size(); i++) {
		fuzz_require(tris[i] >= 0 && tris[i] < a.size());
	}

	if (!b.is_empty()) {
		Geometry2D::is_point_in_polygon(b[0], a);
		Vector2 r;
		Geometry2D::segment_intersects_segment(b[0], b[b.size() - 1], a.is_empty() ? Vector2() : a[0], Vector2(delta, delta), &r);
		Geometry2D::segment_intersects_circle(b[0], b[b.size() - 1], Vector2(), delta);
	}
	Geometry2D::is_polygon_clockwise(a);

	// Packers on sizes from the same bytes.
	Vector<Vector2i> sizes;
	for (int i = 0; i < a.size() && i < 24; i++) {
		sizes.push_back(Vector2i(int(uint8_t(in.byte())) - 8, int(uint8_t(in.byte())) - 8));
	}
	Vector<Vector2i> positions;
	Vector2i atlas_size;
	Geometry2D::make_atlas(sizes, positions, atlas_size);
	const Vector<Vector3i> packed = Geometry2D::pack_rects_into_area(sizes, Vector2i(int(in.byte()) + 1, int(in.byte())));
	fuzz_require(packed.is_empty() || packed.size() == sizes.size());

	// Lines stay short enough to keep the fuzzer fast; the far ends of the
	// coordinate range exercise the refusal without walking anything.
	const uint8_t line_mode = in.byte();
	const Vector2i from(int32_t(int8_t(in.byte())) << 6, int32_t(int8_t(in.byte())) << 4);
	const Vector2i to = (line_mode & 1) ? Vector2i((line_mode & 2) ? INT32_MIN : INT32_MAX, from.x) : Vector2i(-from.y, from.x);
	const Vector<Vector2i> line = Geometry2D::bresenham_line(from, to);
	fuzz_require(line.size() <= Geometry2D::BRESENHAM_MAX_CELLS);
	if (!line.is_empty()) {
		fuzz_require(line[0] == from && line[line.size() - 1] == to);
	}
	return 0;
}
