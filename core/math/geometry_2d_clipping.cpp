// Polygon booleans and offsetting, through the Clipper library. Clipper works
// on 64-bit integer coordinates, so every path is scaled on the way in and
// back on the way out; a path that cannot be scaled (a non-finite coordinate,
// or one whose scaled value exceeds the library's safe range) takes no part.

#include "core/math/geometry_2d.h"

#include "core/error/error_macros.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

namespace {

// Scales for booleans (2^17) and for offsetting (10^5): the precision the
// results have always had, so stored shapes keep their look.
constexpr double BOOLEAN_SCALE = 131072.0;
constexpr double OFFSET_SCALE = 100000.0;
constexpr double MERGE_SCALE = 128.0;
// Scaled coordinates beyond this are refused. Clipper's own range is 2^62; a
// margin keeps sums and offsets of in-range points in range too.
constexpr double SCALED_LIMIT = 2305843009213693952.0; // 2^61

// The most vertices a rounded corner or end may add per full turn. Without a
// bound, a huge offset distance asks for billions of arc vertices.
constexpr double MAX_ARC_STEPS = 2048.0;

bool to_clipper_path(const Vector<Vector2> &p_path, double p_scale, ClipperLib::Path &r_path) {
	r_path.clear();
	r_path.reserve(p_path.size());
	for (int i = 0; i < p_path.size(); i++) {
		const double x = double(p_path[i].x) * p_scale;
		const double y = double(p_path[i].y) * p_scale;
		if (!(std::fabs(x) <= SCALED_LIMIT && std::fabs(y) <= SCALED_LIMIT)) {
			r_path.clear();
			return false; // Also catches NaN.
		}
		r_path.push_back(ClipperLib::IntPoint((ClipperLib::cInt)std::llround(x), (ClipperLib::cInt)std::llround(y)));
	}
	return true;
}

Vector<Vector2> from_clipper_path(const ClipperLib::Path &p_path, double p_scale) {
	Vector<Vector2> polypath;
	polypath.resize((int)p_path.size());
	Vector2 *w = polypath.ptrw();
	const double inv = 1.0 / p_scale;
	for (size_t i = 0; i < p_path.size(); i++) {
		w[i] = Vector2(real_t(double(p_path[i].X) * inv), real_t(double(p_path[i].Y) * inv));
	}
	return polypath;
}

Vector<Vector<Vector2>> from_clipper_paths(const ClipperLib::Paths &p_paths, double p_scale) {
	Vector<Vector<Vector2>> polypaths;
	for (const ClipperLib::Path &path : p_paths) {
		polypaths.push_back(from_clipper_path(path, p_scale));
	}
	return polypaths;
}

} // namespace

Vector<Vector<Vector2>> Geometry2D::_polygon_boolean(PolyBooleanOperation p_op, const Vector<Vector2> &p_polypath_a, const Vector<Vector2> &p_polypath_b, bool is_a_open) {
	ClipperLib::ClipType clip_type;
	switch (p_op) {
		case OPERATION_DIFFERENCE:
			clip_type = ClipperLib::ctDifference;
			break;
		case OPERATION_INTERSECTION:
			clip_type = ClipperLib::ctIntersection;
			break;
		case OPERATION_XOR:
			clip_type = ClipperLib::ctXor;
			break;
		case OPERATION_UNION:
		default:
			clip_type = ClipperLib::ctUnion;
			break;
	}

	ClipperLib::Path path_a, path_b;
	const bool a_ok = to_clipper_path(p_polypath_a, BOOLEAN_SCALE, path_a);
	const bool b_ok = to_clipper_path(p_polypath_b, BOOLEAN_SCALE, path_b);

	ClipperLib::Paths paths;
	try {
		ClipperLib::Clipper clp;
		if (a_ok) {
			clp.AddPath(path_a, ClipperLib::ptSubject, !is_a_open);
		}
		if (b_ok) {
			clp.AddPath(path_b, ClipperLib::ptClip, true);
		}
		if (is_a_open) {
			// Open results come only through a polygon tree.
			ClipperLib::PolyTree tree;
			clp.Execute(clip_type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
			ClipperLib::OpenPathsFromPolyTree(tree, paths);
		} else {
			clp.Execute(clip_type, paths, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
		}
	} catch (...) {
		ERR_FAIL_V_MSG(Vector<Vector<Vector2>>(), "Polygon clipping failed.");
	}
	return from_clipper_paths(paths, BOOLEAN_SCALE);
}

Vector<Vector<Vector2>> Geometry2D::_polygon_offset(const Vector<Vector2> &p_polypath, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type) {
	ClipperLib::JoinType join_type;
	switch (p_join_type) {
		case JOIN_ROUND:
			join_type = ClipperLib::jtRound;
			break;
		case JOIN_MITER:
			join_type = ClipperLib::jtMiter;
			break;
		case JOIN_SQUARE:
		default:
			join_type = ClipperLib::jtSquare;
			break;
	}
	ClipperLib::EndType end_type;
	switch (p_end_type) {
		case END_JOINED:
			end_type = ClipperLib::etClosedLine;
			break;
		case END_BUTT:
			end_type = ClipperLib::etOpenButt;
			break;
		case END_SQUARE:
			end_type = ClipperLib::etOpenSquare;
			break;
		case END_ROUND:
			end_type = ClipperLib::etOpenRound;
			break;
		case END_POLYGON:
		default:
			end_type = ClipperLib::etClosedPolygon;
			break;
	}

	if (p_delta == 0) {
		Vector<Vector<Vector2>> same;
		same.push_back(p_polypath);
		return same;
	}

	const double delta = double(p_delta) * OFFSET_SCALE;
	ClipperLib::Path path;
	if (!(std::fabs(delta) <= SCALED_LIMIT / 2) || !to_clipper_path(p_polypath, OFFSET_SCALE, path)) {
		return Vector<Vector<Vector2>>();
	}
	// Offset points move by at most about delta times the miter limit; keep them in range.
	for (const ClipperLib::IntPoint &pt : path) {
		if (std::fabs(double(pt.X)) + 2.0 * std::fabs(delta) > SCALED_LIMIT || std::fabs(double(pt.Y)) + 2.0 * std::fabs(delta) > SCALED_LIMIT) {
			return Vector<Vector<Vector2>>();
		}
	}

	// Arcs deviate at most 0.25 units from true circles, unless the offset is
	// so large that this would take more than MAX_ARC_STEPS vertices per turn.
	const double arc_tolerance = MAX(25000.0, std::fabs(delta) * (1.0 - std::cos(Math_PI / MAX_ARC_STEPS)));

	ClipperLib::Paths paths;
	try {
		ClipperLib::ClipperOffset co(2.0, arc_tolerance);
		co.AddPath(path, join_type, end_type);
		co.Execute(paths, delta);
	} catch (...) {
		ERR_FAIL_V_MSG(Vector<Vector<Vector2>>(), "Polygon offsetting failed.");
	}
	return from_clipper_paths(paths, OFFSET_SCALE);
}

Vector<Vector<Vector2>> Geometry2D::offset_polyline(const Vector<Vector2> &p_polygon, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type) {
	ERR_FAIL_COND_V_MSG(p_end_type == END_POLYGON, Vector<Vector<Point2>>(), "Attempt to offset a polyline like a polygon (use offset_polygon instead).");
	return _polygon_offset(p_polygon, p_delta, p_join_type, p_end_type);
}

void Geometry2D::merge_polygon_set(const Vector<Vector<Vector2>> &p_polygons, Vector<Vector<Vector2>> &r_outlines, Vector<Vector<Vector2>> &r_holes) {
	r_outlines.clear();
	r_holes.clear();

	ClipperLib::Paths subjects;
	subjects.reserve(p_polygons.size());
	for (int i = 0; i < p_polygons.size(); i++) {
		ClipperLib::Path path;
		if (!to_clipper_path(p_polygons[i], MERGE_SCALE, path)) {
			return; // One unusable path spoils the whole set.
		}
		subjects.push_back(std::move(path));
	}

	ClipperLib::Paths merged;
	try {
		ClipperLib::Clipper clp(ClipperLib::ioPreserveCollinear);
		clp.AddPaths(subjects, ClipperLib::ptSubject, true);
		clp.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
	} catch (...) {
		ERR_FAIL_MSG("Polygon merging failed.");
	}

	for (ClipperLib::Path &path : merged) {
		// Drop vertices within 0.01 units of their neighbours' line.
		ClipperLib::CleanPolygon(path, 0.01 * MERGE_SCALE);
		const Vector<Vector2> polygon = from_clipper_path(path, MERGE_SCALE);
		const double area = path.size() < 3 ? 0.0 : ClipperLib::Area(path);
		if (area >= 0) {
			r_outlines.push_back(polygon);
		} else {
			r_holes.push_back(polygon);
		}
	}
}
