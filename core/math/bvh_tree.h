#pragma once

// The node tree behind the physics broad phases: boxes stored as the minimum
// corner and the negated maximum corner (so merging is a plain component-wise
// minimum), several independent trees over one node list, and the AVL-style
// rotation that keeps each tree shallow as items come and go. DIMS is 2 or 3.

#include "core/error/error_macros.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/templates/local_vector.h"

#include <cfloat>

template <int DIMS>
class BVHTree {
public:
	static constexpr uint32_t INVALID = 0xFFFFFFFF;

	struct Bounds {
		real_t min[DIMS];
		real_t neg_max[DIMS];

		void set_to_max_opposite_extents() {
			for (int i = 0; i < DIMS; i++) {
				min[i] = FLT_MAX;
				neg_max[i] = FLT_MAX;
			}
		}
		void merge(const Bounds &p_o) {
			for (int i = 0; i < DIMS; i++) {
				min[i] = MIN(min[i], p_o.min[i]);
				neg_max[i] = MIN(neg_max[i], p_o.neg_max[i]);
			}
		}
		bool operator==(const Bounds &p_o) const {
			for (int i = 0; i < DIMS; i++) {
				if (min[i] != p_o.min[i] || neg_max[i] != p_o.neg_max[i]) {
					return false;
				}
			}
			return true;
		}
	};

	struct TNode {
		Bounds aabb;
		// Two for an internal node; the negated item id for a leaf.
		int32_t num_children = 0;
		uint32_t parent_id = INVALID;
		uint16_t children[2] = { 0, 0 };
		int32_t height = 0;

		bool is_leaf() const { return num_children < 0; }
	};

	LocalVector<TNode> nodes;
	LocalVector<uint32_t> root_node_id;

	// Balances the subtree at p_node (of tree p_tree) and returns the node
	// now standing in its place. A child two or more levels higher than its
	// sibling is promoted, taking the higher of its own children along.
	uint32_t _logic_balance(uint32_t iA, uint32_t p_tree_id) {
		TNode *A = &nodes[iA];
		if (A->is_leaf() || A->height == 1) {
			return iA;
		}
		CRASH_COND(A->num_children != 2);

		const uint32_t iB = A->children[0];
		const uint32_t iC = A->children[1];
		TNode *B = &nodes[iB];
		TNode *C = &nodes[iC];
		const int32_t balance = C->height - B->height;

		if (balance > 1) {
			// C is higher: promote it.
			const uint32_t iF = C->children[0];
			const uint32_t iG = C->children[1];
			TNode *F = &nodes[iF];
			TNode *G = &nodes[iG];

			_replace_in_parent(A, iA, iC, p_tree_id);
			C->children[0] = (uint16_t)iA;
			C->parent_id = A->parent_id;
			A->parent_id = iC;

			if (F->height > G->height) {
				C->children[1] = (uint16_t)iF;
				A->children[1] = (uint16_t)iG;
				G->parent_id = iA;
				A->aabb = B->aabb;
				A->aabb.merge(G->aabb);
				C->aabb = A->aabb;
				C->aabb.merge(F->aabb);
				A->height = 1 + MAX(B->height, G->height);
				C->height = 1 + MAX(A->height, F->height);
			} else {
				C->children[1] = (uint16_t)iG;
				A->children[1] = (uint16_t)iF;
				F->parent_id = iA;
				A->aabb = B->aabb;
				A->aabb.merge(F->aabb);
				C->aabb = A->aabb;
				C->aabb.merge(G->aabb);
				A->height = 1 + MAX(B->height, F->height);
				C->height = 1 + MAX(A->height, G->height);
			}
			return iC;
		}
		if (balance < -1) {
			// B is higher: the mirror image.
			const uint32_t iD = B->children[0];
			const uint32_t iE = B->children[1];
			TNode *D = &nodes[iD];
			TNode *E = &nodes[iE];

			_replace_in_parent(A, iA, iB, p_tree_id);
			B->children[1] = (uint16_t)iA;
			B->parent_id = A->parent_id;
			A->parent_id = iB;

			if (D->height > E->height) {
				B->children[0] = (uint16_t)iD;
				A->children[0] = (uint16_t)iE;
				E->parent_id = iA;
				A->aabb = C->aabb;
				A->aabb.merge(E->aabb);
				B->aabb = A->aabb;
				B->aabb.merge(D->aabb);
				A->height = 1 + MAX(C->height, E->height);
				B->height = 1 + MAX(A->height, D->height);
			} else {
				B->children[0] = (uint16_t)iE;
				A->children[0] = (uint16_t)iD;
				D->parent_id = iA;
				A->aabb = C->aabb;
				A->aabb.merge(D->aabb);
				B->aabb = A->aabb;
				B->aabb.merge(E->aabb);
				A->height = 1 + MAX(C->height, D->height);
				B->height = 1 + MAX(A->height, E->height);
			}
			return iB;
		}
		return iA;
	}

private:
	// Puts p_new where p_old (node A) stood: in its parent's child slot, or
	// as the root of its tree.
	void _replace_in_parent(TNode *A, uint32_t p_old, uint32_t p_new, uint32_t p_tree_id) {
		if (A->parent_id != INVALID) {
			TNode &parent = nodes[A->parent_id];
			if (parent.children[0] == p_old) {
				parent.children[0] = (uint16_t)p_new;
			} else {
				parent.children[1] = (uint16_t)p_new;
			}
		} else {
			root_node_id[p_tree_id] = p_new;
			nodes[p_new].parent_id = INVALID;
		}
	}
};
