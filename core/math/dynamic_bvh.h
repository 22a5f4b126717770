#pragma once

// A dynamic bounding-volume hierarchy over axis-aligned boxes: leaves carry a
// caller's box and user pointer; internal nodes the box around both children.
// Leaves are inserted, moved and removed one at a time, the tree is refined a
// little per frame (optimize_incremental), and queries walk it with an
// explicit stack. Not thread-safe: the owner serialises all calls.
//
// Queries take a callable `bool (void *userdata)`; returning true stops the
// query.

#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/vector3.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_allocator.h"

#include <cstring>

class DynamicBVH {
	struct Node;

public:
	struct ID {
		Node *node = nullptr;

		_FORCE_INLINE_ bool is_valid() const { return node != nullptr; }
		_FORCE_INLINE_ bool operator==(const ID &p_id) const { return node == p_id.node; }
		_FORCE_INLINE_ bool operator!=(const ID &p_id) const { return node != p_id.node; }
	};

private:
	struct Volume {
		Vector3 min, max;

		_FORCE_INLINE_ Vector3 get_center() const { return ((min + max) / 2); }
		_FORCE_INLINE_ Vector3 get_length() const { return (max - min); }

		_FORCE_INLINE_ bool contains(const Volume &a) const {
			return ((min.x <= a.min.x) && (min.y <= a.min.y) && (min.z <= a.min.z) &&
					(max.x >= a.max.x) && (max.y >= a.max.y) && (max.z >= a.max.z));
		}
		_FORCE_INLINE_ Volume merge(const Volume &b) const {
			Volume r;
			for (int i = 0; i < 3; ++i) {
				r.min[i] = MIN(min[i], b.min[i]);
				r.max[i] = MAX(max[i], b.max[i]);
			}
			return r;
		}
		// Volume plus edge sum: keeps flat boxes from all scoring zero.
		_FORCE_INLINE_ real_t get_size() const {
			const Vector3 edges = get_length();
			return (edges.x * edges.y * edges.z + edges.x + edges.y + edges.z);
		}
		_FORCE_INLINE_ bool is_not_equal_to(const Volume &b) const {
			return ((min.x != b.min.x) || (min.y != b.min.y) || (min.z != b.min.z) ||
					(max.x != b.max.x) || (max.y != b.max.y) || (max.z != b.max.z));
		}
		// Twice the centre distance, Manhattan metric.
		_FORCE_INLINE_ real_t get_proximity_to(const Volume &b) const {
			const Vector3 d = (min + max) - (b.min + b.max);
			return (Math::abs(d.x) + Math::abs(d.y) + Math::abs(d.z));
		}
		_FORCE_INLINE_ bool intersects(const Volume &b) const {
			return ((min.x <= b.max.x) && (max.x >= b.min.x) &&
					(min.y <= b.max.y) && (max.y >= b.min.y) &&
					(min.z <= b.max.z) && (max.z >= b.min.z));
		}
		_FORCE_INLINE_ bool intersects_convex(const Plane *p_planes, int p_plane_count, const Vector3 *p_points, int p_point_count) const {
			const Vector3 half_extents = (max - min) * 0.5f;
			const Vector3 ofs = min + half_extents;
			for (int i = 0; i < p_plane_count; i++) {
				const Plane &p = p_planes[i];
				Vector3 point(
						(p.normal.x > 0) ? -half_extents.x : half_extents.x,
						(p.normal.y > 0) ? -half_extents.y : half_extents.y,
						(p.normal.z > 0) ? -half_extents.z : half_extents.z);
				point += ofs;
				if (p.is_point_over(point)) {
					return false;
				}
			}
			// The shape's points all beyond one face of the box separate them too.
			int bad_point_counts_positive[3] = { 0 };
			int bad_point_counts_negative[3] = { 0 };
			for (int k = 0; k < 3; k++) {
				for (int i = 0; i < p_point_count; i++) {
					if (p_points[i][k] > ofs[k] + half_extents[k]) {
						bad_point_counts_positive[k]++;
					}
					if (p_points[i][k] < ofs[k] - half_extents[k]) {
						bad_point_counts_negative[k]++;
					}
				}
				if (bad_point_counts_negative[k] == p_point_count) {
					return false;
				}
				if (bad_point_counts_positive[k] == p_point_count) {
					return false;
				}
			}
			return true;
		}
	};

	struct Node {
		Volume volume;
		Node *parent = nullptr;
		// A leaf keeps its user pointer in place of the first child and null
		// in the second.
		union {
			Node *children[2];
			void *data;
		};

		_FORCE_INLINE_ bool is_leaf() const { return children[1] == nullptr; }
		_FORCE_INLINE_ bool is_internal() const { return (!is_leaf()); }

		_FORCE_INLINE_ int get_index_in_parent() const {
			ERR_FAIL_NULL_V(parent, 0);
			return (parent->children[1] == this) ? 1 : 0;
		}

		Node() {
			children[0] = nullptr;
			children[1] = nullptr;
		}
	};

	PagedAllocator<Node> node_allocator;
	Node *bvh_root = nullptr;
	int lookahead = -1;
	int leaf_count = 0;
	uint32_t optimize_path = 0;
	int index = 0;

	static constexpr int ALLOCA_STACK_SIZE = 128;

	_FORCE_INLINE_ static Volume volume_from_aabb(const AABB &p_aabb) {
		Volume volume;
		volume.min = p_aabb.position;
		volume.max = p_aabb.position + p_aabb.size;
		return volume;
	}

	_FORCE_INLINE_ void _delete_node(Node *p_node) { node_allocator.free(p_node); }
	void _recurse_delete_node(Node *p_node);
	_FORCE_INLINE_ Node *_create_node(Node *p_parent, void *p_data) {
		Node *node = node_allocator.alloc();
		node->parent = p_parent;
		node->data = p_data;
		node->children[1] = nullptr;
		return node;
	}
	_FORCE_INLINE_ Node *_create_node_with_volume(Node *p_parent, const Volume &p_volume, void *p_data) {
		Node *node = _create_node(p_parent, p_data);
		node->volume = p_volume;
		return node;
	}
	_FORCE_INLINE_ Node *_create_internal(Node *p_parent, const Volume &p_volume) {
		Node *node = node_allocator.alloc();
		node->parent = p_parent;
		node->volume = p_volume;
		node->children[0] = nullptr;
		node->children[1] = nullptr;
		return node;
	}
	void _insert_leaf(Node *p_root, Node *p_leaf);
	Node *_remove_leaf(Node *p_leaf);
	void _fetch_leaves(Node *p_root, LocalVector<Node *> &r_leaves);
	static int _split(Node **p_leaves, int p_count, const Vector3 &p_org, const Vector3 &p_axis);
	static Volume _bounds(Node **p_leaves, int p_count);
	void _bottom_up(Node **p_leaves, int p_count);
	Node *_top_down(Node **p_leaves, int p_count, int p_bu_threshold);
	Node *_node_sort(Node *n, Node *&r);
	void _update(Node *p_leaf, int p_lookahead = -1);
	void _extract_leaves(Node *p_node, List<ID> *r_elements);

	// The explicit query stack: on the call stack first, then on the heap,
	// doubling, for trees deeper than it holds.
	template <typename Visit>
	void _walk(const Visit &p_visit) const;

public:
	void clear();
	bool is_empty() const { return bvh_root == nullptr; }
	void optimize_bottom_up();
	void optimize_top_down(int p_bu_threshold = 128);
	void optimize_incremental(int p_passes);
	ID insert(const AABB &p_box, void *p_userdata);
	bool update(const ID &p_id, const AABB &p_box);
	void remove(const ID &p_id);
	void get_elements(List<ID> *r_elements);

	int get_leaf_count() const { return leaf_count; }
	int get_max_depth() const;

	void set_index(uint32_t p_index);
	uint32_t get_index() const { return index; }

	// The leaf's user pointer.
	static void *get_data(const ID &p_id) { return p_id.node ? p_id.node->data : nullptr; }

	template <typename QueryResult>
	void aabb_query(const AABB &p_aabb, QueryResult &r_result) const;
	template <typename QueryResult>
	void convex_query(const Plane *p_planes, int p_plane_count, const Vector3 *p_points, int p_point_count, QueryResult &r_result) const;
	template <typename QueryResult>
	void ray_query(const Vector3 &p_from, const Vector3 &p_to, QueryResult &r_result) const;

	// Checks the structural invariants: parent links, two children per
	// internal node, containing volumes, the leaf count. For tests.
	bool _validate() const;

	DynamicBVH() = default;
	~DynamicBVH();
};

template <typename Visit>
void DynamicBVH::_walk(const Visit &p_visit) const {
	if (!bvh_root) {
		return;
	}
	const Node *fixed_stack[ALLOCA_STACK_SIZE];
	LocalVector<const Node *> aux_stack;
	const Node **stack = fixed_stack;
	int threshold = ALLOCA_STACK_SIZE - 2;
	int depth = 1;
	stack[0] = bvh_root;
	do {
		const Node *n = stack[--depth];
		const int verdict = p_visit(n); // 0: rejected, 1: descend or report, 2: stop
		if (verdict == 2) {
			return;
		}
		if (verdict == 1 && n->is_internal()) {
			if (depth > threshold) {
				if (aux_stack.is_empty()) {
					aux_stack.resize(ALLOCA_STACK_SIZE * 2);
					memcpy(aux_stack.ptr(), fixed_stack, ALLOCA_STACK_SIZE * sizeof(const Node *));
				} else {
					aux_stack.resize(aux_stack.size() * 2);
				}
				stack = aux_stack.ptr();
				threshold = (int)aux_stack.size() - 2;
			}
			stack[depth++] = n->children[0];
			stack[depth++] = n->children[1];
		}
	} while (depth > 0);
}

template <typename QueryResult>
void DynamicBVH::aabb_query(const AABB &p_box, QueryResult &r_result) const {
	const Volume volume = volume_from_aabb(p_box);
	_walk([&](const Node *n) -> int {
		if (!n->volume.intersects(volume)) {
			return 0;
		}
		if (n->is_leaf() && r_result(n->data)) {
			return 2;
		}
		return 1;
	});
}

template <typename QueryResult>
void DynamicBVH::convex_query(const Plane *p_planes, int p_plane_count, const Vector3 *p_points, int p_point_count, QueryResult &r_result) const {
	if (!bvh_root) {
		return;
	}
	// The points' bounds narrow the walk before the plane test.
	Volume volume;
	if (p_point_count > 0) {
		volume.min = p_points[0];
		volume.max = p_points[0];
		for (int i = 1; i < p_point_count; i++) {
			volume.min = volume.min.min(p_points[i]);
			volume.max = volume.max.max(p_points[i]);
		}
	}
	_walk([&](const Node *n) -> int {
		if (!n->volume.intersects(volume)) {
			return 0;
		}
		if (!n->volume.intersects_convex(p_planes, p_plane_count, p_points, p_point_count)) {
			return 0;
		}
		if (n->is_leaf() && r_result(n->data)) {
			return 2;
		}
		return 1;
	});
}

template <typename QueryResult>
void DynamicBVH::ray_query(const Vector3 &p_from, const Vector3 &p_to, QueryResult &r_result) const {
	if (!bvh_root) {
		return;
	}
	const Vector3 ray_dir = (p_to - p_from).normalized();
	Vector3 inv_dir;
	for (int i = 0; i < 3; i++) {
		inv_dir[i] = ray_dir[i] == 0.0f ? real_t(1e20) : 1.0f / ray_dir[i];
	}
	const unsigned int signs[3] = { inv_dir[0] < 0.0f, inv_dir[1] < 0.0f, inv_dir[2] < 0.0f };
	const real_t lambda_max = ray_dir.dot(p_to - p_from);

	// Slab test against the node's box.
	auto ray_hits = [&](const Volume &p_volume) -> bool {
		const Vector3 bounds[2] = { p_volume.min, p_volume.max };
		real_t tmin = (bounds[signs[0]].x - p_from.x) * inv_dir.x;
		real_t tmax = (bounds[1 - signs[0]].x - p_from.x) * inv_dir.x;
		const real_t tymin = (bounds[signs[1]].y - p_from.y) * inv_dir.y;
		const real_t tymax = (bounds[1 - signs[1]].y - p_from.y) * inv_dir.y;
		if ((tmin > tymax) || (tymin > tmax)) {
			return false;
		}
		if (tymin > tmin) {
			tmin = tymin;
		}
		if (tymax < tmax) {
			tmax = tymax;
		}
		const real_t tzmin = (bounds[signs[2]].z - p_from.z) * inv_dir.z;
		const real_t tzmax = (bounds[1 - signs[2]].z - p_from.z) * inv_dir.z;
		if ((tmin > tzmax) || (tzmin > tmax)) {
			return false;
		}
		if (tzmin > tmin) {
			tmin = tzmin;
		}
		if (tzmax < tmax) {
			tmax = tzmax;
		}
		return ((tmin < lambda_max) && (tmax > 0));
	};

	_walk([&](const Node *n) -> int {
		if (!ray_hits(n->volume)) {
			return 0;
		}
		if (n->is_leaf() && r_result(n->data)) {
			return 2;
		}
		return 1;
	});
}
