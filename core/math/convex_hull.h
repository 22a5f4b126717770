#pragma once

// The exact convex hull of a 3D point set. Points are quantised onto an
// integer grid (10216 steps along the longest axis), the hull is built there
// by divide and conquer with exact integer and fraction tests, and exported
// as vertices, half-edges and faces, or as a Geometry3D::MeshData.

#include "core/error/error_list.h"
#include "core/math/geometry_3d.h"
#include "core/math/vector3.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"

class ConvexHullComputer {
public:
	// A half-edge of the output. Offsets are relative to this half-edge's
	// index; the two halves of an edge are adjacent, the first at an even index.
	class Edge {
	private:
		int32_t next = 0;
		int32_t reverse = 0;
		int32_t target_vertex = 0;

		friend class ConvexHullComputer;

	public:
		int32_t get_next_relative() const { return next; }
		int32_t get_source_vertex() const { return (this + reverse)->target_vertex; }
		int32_t get_target_vertex() const { return target_vertex; }
		// Around the source vertex: clockwise seen from outside the hull.
		const Edge *get_next_edge_of_vertex() const { return this + next; }
		// Around the face to the left: counter-clockwise seen from outside.
		const Edge *get_next_edge_of_face() const { return (this + reverse)->get_next_edge_of_vertex(); }
		const Edge *get_reverse_edge() const { return this + reverse; }
	};

	LocalVector<Vector3> vertices;
	LocalVector<Edge> edges;
	// One half-edge index per face.
	LocalVector<int32_t> faces;

	// With p_shrink > 0 every face is moved inward by that distance (at most
	// p_shrink_clamp times the least centre-to-face distance when the clamp is
	// positive) and the hull recomputed exactly. Returns the distance applied,
	// 0 when nothing was shrunk, or a negative value when a face could not be
	// moved (the arrays are then left empty).
	real_t compute(const Vector3 *p_coords, int32_t p_count, real_t p_shrink, real_t p_shrink_clamp);

	// The hull as faces (corners clockwise seen from outside, outward planes),
	// edges with their two faces, and vertices. FAILED for no points.
	static Error convex_hull(const Vector<Vector3> &p_points, Geometry3D::MeshData &r_mesh);
};
