#include "core/math/dynamic_bvh.h"

#include "core/error/error_macros.h"
#include "core/templates/pair.h"

void DynamicBVH::_insert_leaf(Node *p_root, Node *p_leaf) {
	if (!bvh_root) {
		bvh_root = p_leaf;
		p_leaf->parent = nullptr;
		return;
	}

	// Descend toward the child whose centre is nearer; ties go second.
	if (!p_root->is_leaf()) {
		do {
			p_root = p_root->children[p_leaf->volume.get_proximity_to(p_root->children[0]->volume) < p_leaf->volume.get_proximity_to(p_root->children[1]->volume) ? 0 : 1];
		} while (!p_root->is_leaf());
	}

	Node *prev = p_root->parent;
	Node *node = _create_internal(prev, p_leaf->volume.merge(p_root->volume));
	if (prev) {
		prev->children[p_root->get_index_in_parent()] = node;
		node->children[0] = p_root;
		p_root->parent = node;
		node->children[1] = p_leaf;
		p_leaf->parent = node;
		// Grow the ancestors until one already holds the change.
		do {
			if (!prev->volume.contains(node->volume)) {
				prev->volume = prev->children[0]->volume.merge(prev->children[1]->volume);
			} else {
				break;
			}
			node = prev;
		} while (nullptr != (prev = node->parent));
	} else {
		node->children[0] = p_root;
		p_root->parent = node;
		node->children[1] = p_leaf;
		p_leaf->parent = node;
		bvh_root = node;
	}
}

DynamicBVH::Node *DynamicBVH::_remove_leaf(Node *leaf) {
	if (leaf == bvh_root) {
		bvh_root = nullptr;
		return nullptr;
	}
	Node *parent = leaf->parent;
	Node *prev = parent->parent;
	Node *sibling = parent->children[1 - leaf->get_index_in_parent()];
	if (prev) {
		prev->children[parent->get_index_in_parent()] = sibling;
		sibling->parent = prev;
		_delete_node(parent);
		// Shrink the ancestors until one comes out unchanged.
		while (prev) {
			const Volume pb = prev->volume;
			prev->volume = prev->children[0]->volume.merge(prev->children[1]->volume);
			if (pb.is_not_equal_to(prev->volume)) {
				prev = prev->parent;
			} else {
				break;
			}
		}
		return (prev ? prev : bvh_root);
	}
	bvh_root = sibling;
	sibling->parent = nullptr;
	_delete_node(parent);
	return bvh_root;
}

// The tree can be as deep as it has leaves (boxes inserted along a line),
// so the whole-tree walks below use explicit stacks, never recursion.
void DynamicBVH::_fetch_leaves(Node *p_root, LocalVector<Node *> &r_leaves) {
	LocalVector<Node *> stack;
	stack.push_back(p_root);
	while (!stack.is_empty()) {
		Node *n = stack[stack.size() - 1];
		stack.resize(stack.size() - 1);
		if (n->is_internal()) {
			// Second pushed first, so the first child's subtree comes out first.
			stack.push_back(n->children[1]);
			stack.push_back(n->children[0]);
			_delete_node(n);
		} else {
			r_leaves.push_back(n);
		}
	}
}

// Which side of the plane through p_org a leaf's centre lies on. One
// predicate for both counting and partitioning: with NaN or infinite boxes
// two different spellings disagree, and the partition scan then runs off the
// array.
static _FORCE_INLINE_ bool is_far_side(const Vector3 &p_center, const Vector3 &p_org, const Vector3 &p_axis) {
	return (p_center - p_org).dot(p_axis) > 0;
}

// Partitions around a plane through p_org: the near side (<= 0) first.
int DynamicBVH::_split(Node **leaves, int p_count, const Vector3 &p_org, const Vector3 &p_axis) {
	int begin = 0;
	int end = p_count;
	for (;;) {
		while (begin != end && !is_far_side(leaves[begin]->volume.get_center(), p_org, p_axis)) {
			++begin;
		}
		if (begin == end) {
			break;
		}
		while (begin != end && is_far_side(leaves[end - 1]->volume.get_center(), p_org, p_axis)) {
			--end;
		}
		if (begin == end) {
			break;
		}
		// Swap out of place nodes.
		--end;
		Node *temp = leaves[begin];
		leaves[begin] = leaves[end];
		leaves[end] = temp;
		++begin;
	}
	return begin;
}

DynamicBVH::Volume DynamicBVH::_bounds(Node **leaves, int p_count) {
	Volume volume = leaves[0]->volume;
	for (int i = 1, ni = p_count; i < ni; ++i) {
		volume = volume.merge(leaves[i]->volume);
	}
	return volume;
}

void DynamicBVH::_bottom_up(Node **leaves, int p_count) {
	while (p_count > 1) {
		// The pair whose merged box is smallest; the first such pair wins.
		real_t minsize = INFINITY;
		int minidx[2] = { -1, -1 };
		for (int i = 0; i < p_count; ++i) {
			for (int j = i + 1; j < p_count; ++j) {
				const real_t sz = leaves[i]->volume.merge(leaves[j]->volume).get_size();
				if (sz < minsize) {
					minsize = sz;
					minidx[0] = i;
					minidx[1] = j;
				}
			}
		}
		if (minidx[0] < 0) {
			// Every size was NaN: pair the first two rather than spin.
			minidx[0] = 0;
			minidx[1] = 1;
		}
		Node *n[] = { leaves[minidx[0]], leaves[minidx[1]] };
		Node *p = _create_internal(nullptr, n[0]->volume.merge(n[1]->volume));
		p->children[0] = n[0];
		p->children[1] = n[1];
		n[0]->parent = p;
		n[1]->parent = p;
		leaves[minidx[0]] = p;
		leaves[minidx[1]] = leaves[p_count - 1];
		--p_count;
	}
}

DynamicBVH::Node *DynamicBVH::_top_down(Node **leaves, int p_count, int p_bu_threshold) {
	static const Vector3 axis[] = {
		Vector3(1, 0, 0),
		Vector3(0, 1, 0),
		Vector3(0, 0, 1)
	};

	ERR_FAIL_COND_V(p_bu_threshold <= 1, nullptr);
	if (p_count > 1) {
		if (p_count > p_bu_threshold) {
			const Volume vol = _bounds(leaves, p_count);
			const Vector3 org = vol.get_center();
			int partition;
			int bestaxis = -1;
			int bestmidp = p_count;
			int splitcount[3][2] = { { 0, 0 }, { 0, 0 }, { 0, 0 } };
			for (int i = 0; i < p_count; ++i) {
				const Vector3 center = leaves[i]->volume.get_center();
				for (int j = 0; j < 3; ++j) {
					++splitcount[j][is_far_side(center, org, axis[j]) ? 1 : 0];
				}
			}
			for (int i = 0; i < 3; ++i) {
				if ((splitcount[i][0] > 0) && (splitcount[i][1] > 0)) {
					const int midp = (int)Math::abs(real_t(splitcount[i][0] - splitcount[i][1]));
					if (midp < bestmidp) {
						bestaxis = i;
						bestmidp = midp;
					}
				}
			}
			if (bestaxis >= 0) {
				partition = _split(leaves, p_count, org, axis[bestaxis]);
				ERR_FAIL_COND_V(partition == 0 || partition == p_count, nullptr);
			} else {
				partition = p_count / 2 + 1;
			}

			Node *node = _create_internal(nullptr, vol);
			node->children[0] = _top_down(&leaves[0], partition, p_bu_threshold);
			node->children[1] = _top_down(&leaves[partition], p_count - partition, p_bu_threshold);
			node->children[0]->parent = node;
			node->children[1]->parent = node;
			return node;
		} else {
			_bottom_up(leaves, p_count);
			return leaves[0];
		}
	}
	return leaves[0];
}

DynamicBVH::Node *DynamicBVH::_node_sort(Node *n, Node *&r) {
	Node *p = n->parent;
	ERR_FAIL_COND_V(!n->is_internal(), nullptr);
	// Parents after their children in memory move down: keeps walks going
	// forward through the pool's pages.
	if (p > n) {
		const int i = n->get_index_in_parent();
		const int j = 1 - i;
		Node *s = p->children[j];
		Node *q = p->parent;
		ERR_FAIL_COND_V(n != p->children[i], nullptr);
		if (q) {
			q->children[p->get_index_in_parent()] = n;
		} else {
			r = n;
		}
		s->parent = n;
		p->parent = n;
		n->parent = q;
		p->children[0] = n->children[0];
		p->children[1] = n->children[1];
		n->children[0]->parent = p;
		n->children[1]->parent = p;
		n->children[i] = p;
		n->children[j] = s;
		SWAP(p->volume, n->volume);
		return p;
	}
	return n;
}

void DynamicBVH::clear() {
	if (bvh_root) {
		_recurse_delete_node(bvh_root);
	}
	lookahead = -1;
	optimize_path = 0;
	leaf_count = 0;
}

void DynamicBVH::optimize_bottom_up() {
	if (bvh_root) {
		LocalVector<Node *> leaves;
		_fetch_leaves(bvh_root, leaves);
		_bottom_up(&leaves[0], leaves.size());
		bvh_root = leaves[0];
	}
}

void DynamicBVH::optimize_top_down(int p_bu_threshold) {
	if (bvh_root) {
		LocalVector<Node *> leaves;
		_fetch_leaves(bvh_root, leaves);
		bvh_root = _top_down(&leaves[0], leaves.size(), p_bu_threshold);
	}
}

void DynamicBVH::optimize_incremental(int passes) {
	if (passes < 0) {
		passes = leaf_count;
	}
	if (passes > 0) {
		do {
			if (!bvh_root) {
				break;
			}
			Node *node = bvh_root;
			unsigned bit = 0;
			while (node->is_internal()) {
				node = _node_sort(node, bvh_root)->children[(optimize_path >> bit) & 1];
				bit = (bit + 1) & (sizeof(unsigned) * 8 - 1);
			}
			_update(node);
			++optimize_path;
		} while (--passes);
	}
}

DynamicBVH::ID DynamicBVH::insert(const AABB &p_box, void *p_userdata) {
	const Volume volume = volume_from_aabb(p_box);
	Node *leaf = _create_node_with_volume(nullptr, volume, p_userdata);
	_insert_leaf(bvh_root, leaf);
	++leaf_count;

	ID id;
	id.node = leaf;
	return id;
}

void DynamicBVH::_update(Node *leaf, int p_lookahead) {
	Node *root = _remove_leaf(leaf);
	if (root) {
		if (p_lookahead >= 0) {
			for (int i = 0; (i < p_lookahead) && root->parent; ++i) {
				root = root->parent;
			}
		} else {
			root = bvh_root;
		}
	}
	_insert_leaf(root, leaf);
}

bool DynamicBVH::update(const ID &p_id, const AABB &p_box) {
	ERR_FAIL_COND_V(!p_id.is_valid(), false);
	Node *leaf = p_id.node;

	const Volume volume = volume_from_aabb(p_box);
	if (leaf->volume.min.is_equal_approx(volume.min) && leaf->volume.max.is_equal_approx(volume.max)) {
		// Static object: nothing to do.
		return false;
	}

	Node *base = _remove_leaf(leaf);
	if (base) {
		if (lookahead >= 0) {
			for (int i = 0; (i < lookahead) && base->parent; ++i) {
				base = base->parent;
			}
		} else {
			base = bvh_root;
		}
	}
	leaf->volume = volume;
	_insert_leaf(base, leaf);
	return true;
}

void DynamicBVH::remove(const ID &p_id) {
	ERR_FAIL_COND(!p_id.is_valid());
	Node *leaf = p_id.node;
	_remove_leaf(leaf);
	_delete_node(leaf);
	--leaf_count;
}

void DynamicBVH::_extract_leaves(Node *p_node, List<ID> *r_elements) {
	LocalVector<Node *> stack;
	stack.push_back(p_node);
	while (!stack.is_empty()) {
		Node *n = stack[stack.size() - 1];
		stack.resize(stack.size() - 1);
		if (n->is_internal()) {
			stack.push_back(n->children[1]);
			stack.push_back(n->children[0]);
		} else {
			ID id;
			id.node = n;
			r_elements->push_back(id);
		}
	}
}

void DynamicBVH::get_elements(List<ID> *r_elements) {
	if (bvh_root) {
		_extract_leaves(bvh_root, r_elements);
	}
}

void DynamicBVH::set_index(uint32_t p_index) {
	ERR_FAIL_COND(bvh_root != nullptr);
	index = p_index;
}

int DynamicBVH::get_max_depth() const {
	if (!bvh_root) {
		return 0;
	}
	int max_depth = 0;
	LocalVector<Pair<const Node *, int>> stack;
	stack.push_back(Pair<const Node *, int>(bvh_root, 1));
	while (!stack.is_empty()) {
		const Pair<const Node *, int> top = stack[stack.size() - 1];
		stack.resize(stack.size() - 1);
		if (top.first->is_internal()) {
			stack.push_back(Pair<const Node *, int>(top.first->children[0], top.second + 1));
			stack.push_back(Pair<const Node *, int>(top.first->children[1], top.second + 1));
		} else {
			max_depth = MAX(max_depth, top.second);
		}
	}
	return max_depth;
}

void DynamicBVH::_recurse_delete_node(Node *p_node) {
	LocalVector<Node *> stack;
	stack.push_back(p_node);
	while (!stack.is_empty()) {
		Node *n = stack[stack.size() - 1];
		stack.resize(stack.size() - 1);
		if (n->is_internal()) {
			stack.push_back(n->children[1]);
			stack.push_back(n->children[0]);
		}
		if (n == bvh_root) {
			bvh_root = nullptr;
		}
		_delete_node(n);
	}
}

bool DynamicBVH::_validate() const {
	if (!bvh_root) {
		return leaf_count == 0;
	}
	if (bvh_root->parent != nullptr) {
		return false;
	}
	int leaves = 0;
	LocalVector<const Node *> stack;
	stack.push_back(bvh_root);
	while (!stack.is_empty()) {
		const Node *n = stack[stack.size() - 1];
		stack.resize(stack.size() - 1);
		if (n->is_leaf()) {
			leaves++;
			continue;
		}
		for (int i = 0; i < 2; i++) {
			const Node *c = n->children[i];
			if (c == nullptr || c->parent != n) {
				return false;
			}
			// Boxes with NaN or infinite corners (the caller's to give) make
			// containment meaningless; only finite ones are checked.
			const bool finite = c->volume.min.is_finite() && c->volume.max.is_finite() && n->volume.min.is_finite() && n->volume.max.is_finite();
			if (finite && !n->volume.contains(c->volume)) {
				return false;
			}
			stack.push_back(c);
		}
	}
	return leaves == leaf_count;
}

DynamicBVH::~DynamicBVH() {
	clear();
}
