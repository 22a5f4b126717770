#include "core/math/bvh_tree.h"

#include <gtest/gtest.h>

namespace {

using Tree = BVHTree<3>;

// Appends a node and returns its id.
uint32_t add(Tree &t, int32_t p_height, int32_t p_children, float p_lo, float p_hi) {
	Tree::TNode n;
	n.height = p_height;
	n.num_children = p_children;
	for (int i = 0; i < 3; i++) {
		n.aabb.min[i] = p_lo;
		n.aabb.neg_max[i] = -p_hi;
	}
	t.nodes.push_back(n);
	return t.nodes.size() - 1;
}

void link(Tree &t, uint32_t p_parent, uint32_t p_a, uint32_t p_b) {
	t.nodes[p_parent].children[0] = (uint16_t)p_a;
	t.nodes[p_parent].children[1] = (uint16_t)p_b;
	t.nodes[p_a].parent_id = p_parent;
	t.nodes[p_b].parent_id = p_parent;
}

Tree::Bounds merged(const Tree &t, uint32_t a, uint32_t b) {
	Tree::Bounds m = t.nodes[a].aabb;
	m.merge(t.nodes[b].aabb);
	return m;
}

} // namespace

TEST(BVHTree, LeavesAndLowNodesStay) {
	Tree t;
	t.root_node_id.push_back(0);
	const uint32_t leaf = add(t, 0, -1, 0, 1);
	EXPECT_EQ(t._logic_balance(leaf, 0), leaf);
	// Height 1 is returned without looking at its children at all.
	const uint32_t low = add(t, 1, 7, 0, 1);
	EXPECT_EQ(t._logic_balance(low, 0), low);
}

TEST(BVHTree, RotatesTheHigherChildUp) {
	// Root A: first child B (height 1), second child C (height 3).
	Tree t;
	t.root_node_id.push_back(0);
	const uint32_t A = add(t, 4, 2, 0, 10);
	const uint32_t B = add(t, 1, 2, 0, 1);
	const uint32_t C = add(t, 3, 2, 2, 10);
	const uint32_t F = add(t, 1, 2, 2, 3); // lower than G
	const uint32_t G = add(t, 2, 2, 4, 10);
	const uint32_t b1 = add(t, 0, -1, 0, 0.5f), b2 = add(t, 0, -2, 0.5f, 1);
	link(t, A, B, C);
	link(t, B, b1, b2);
	link(t, C, F, G);
	t.root_node_id[0] = A;

	EXPECT_EQ(t._logic_balance(A, 0), C);
	EXPECT_EQ(t.root_node_id[0], C);
	EXPECT_EQ(t.nodes[C].parent_id, Tree::INVALID);
	EXPECT_EQ(t.nodes[C].children[0], A);
	EXPECT_EQ(t.nodes[C].children[1], G); // G was not lower: the second branch
	EXPECT_EQ(t.nodes[A].children[1], F);
	EXPECT_EQ(t.nodes[F].parent_id, A);
	EXPECT_EQ(t.nodes[A].parent_id, C);
	EXPECT_EQ(t.nodes[A].height, 2);
	EXPECT_EQ(t.nodes[C].height, 3);
	EXPECT_EQ(t.nodes[A].aabb, merged(t, B, F));
	EXPECT_EQ(t.nodes[C].aabb, merged(t, A, G));
}

TEST(BVHTree, MirrorRotationUnderAParent) {
	Tree t;
	t.root_node_id.push_back(0);
	const uint32_t P = add(t, 5, 2, -5, 10);
	const uint32_t other = add(t, 0, -9, -5, -4);
	const uint32_t A = add(t, 4, 2, 0, 10);
	const uint32_t B = add(t, 3, 2, 0, 8);
	const uint32_t C = add(t, 1, 2, 9, 10);
	const uint32_t D = add(t, 2, 2, 0, 4); // higher than E
	const uint32_t E = add(t, 1, 2, 5, 8);
	link(t, P, other, A);
	link(t, A, B, C);
	link(t, B, D, E);
	t.root_node_id[0] = P;

	EXPECT_EQ(t._logic_balance(A, 0), B);
	EXPECT_EQ(t.root_node_id[0], P);
	EXPECT_EQ(t.nodes[P].children[1], B);
	EXPECT_EQ(t.nodes[B].parent_id, P);
	EXPECT_EQ(t.nodes[B].children[0], D);
	EXPECT_EQ(t.nodes[B].children[1], A);
	EXPECT_EQ(t.nodes[A].children[0], E);
	EXPECT_EQ(t.nodes[E].parent_id, A);
	EXPECT_EQ(t.nodes[A].height, 2);
	EXPECT_EQ(t.nodes[B].height, 3);
	EXPECT_EQ(t.nodes[A].aabb, merged(t, C, E));
	EXPECT_EQ(t.nodes[B].aabb, merged(t, A, D));
}

TEST(BVHTree, DifferenceOfOneIsLeftAlone) {
	BVHTree<2> t;
	t.root_node_id.push_back(0);
	t.nodes.resize(3);
	t.nodes[0].height = 3;
	t.nodes[0].num_children = 2;
	t.nodes[0].children[0] = 1;
	t.nodes[0].children[1] = 2;
	t.nodes[1].height = 1;
	t.nodes[2].height = 2;
	EXPECT_EQ(t._logic_balance(0, 0), 0u);
	EXPECT_EQ(t.nodes[0].children[0], 1);
}

TEST(BVHTreeDeathTest, InternalNodeWithoutTwoChildrenIsFatal) {
	Tree t;
	t.root_node_id.push_back(0);
	add(t, 2, 3, 0, 1);
	EXPECT_DEATH(t._logic_balance(0, 0), "A->num_children != 2");
}
