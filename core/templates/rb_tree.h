#pragma once

// The red-black tree behind RBMap and RBSet. Elements are also threaded in key
// order (next/prev), so in-order stepping never climbs the tree. Elements never
// move; a removed element with two children has its successor relinked into
// its place rather than copied. The real tree hangs from a pseudo-root's left
// link (so rotations at the top need no special case); every absent child is
// the program-wide read-only sentinel.
//
// E is the container's element: its leading fields are color, right, left,
// parent, _next, _prev (the sentinel's layout first), and it befriends this
// class. P supplies `Key`, `key_of(const E &)` and `root_value()`, the value
// the pseudo-root element is built from (and `item` for RBTreeIterator).

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/typedefs.h"

// The nil node every red-black tree shares: colour BLACK (1) and all three
// links pointing at itself. Laid out as the head of a tree node.
struct TreeNilNodeHead {
	int32_t color;
	void *right;
	void *left;
	void *parent;
};
extern TreeNilNodeHead TreeNilNode;

// Steps along the key-order thread. EP is the (possibly const) element
// pointer, R the item handed out, which P::item(EP) returns by reference.
template <typename EP, typename R, typename P>
struct RBTreeIterator {
	_FORCE_INLINE_ R &operator*() const { return P::item(E); }
	_FORCE_INLINE_ R *operator->() const { return &P::item(E); }
	_FORCE_INLINE_ RBTreeIterator &operator++() {
		E = E->next();
		return *this;
	}
	_FORCE_INLINE_ RBTreeIterator &operator--() {
		E = E->prev();
		return *this;
	}
	_FORCE_INLINE_ bool operator==(const RBTreeIterator &b) const { return E == b.E; }
	_FORCE_INLINE_ bool operator!=(const RBTreeIterator &b) const { return E != b.E; }
	explicit operator bool() const { return E != nullptr; }
	RBTreeIterator(EP p_E) { E = p_E; }
	RBTreeIterator() {}

private:
	EP E = nullptr;
};

template <typename E, typename P, typename C, typename A>
class RBTree {
	typedef typename P::Key Key;

	enum Color {
		RED,
		BLACK
	};

public:
	struct _Data {
		E *_root = nullptr;
		E *_nil = nullptr;
		int32_t size_cache = 0;
	};
	// Public so the containers' own checks can name it.
	_Data _data;

private:
	void _create_root() {
		void *mem = A::alloc(sizeof(E));
		CRASH_COND_MSG(mem == nullptr, "Out of memory.");
		_data._root = memnew_placement(mem, E(P::root_value()));
		_data._root->parent = _data._root->left = _data._root->right = _data._nil;
		_data._root->color = BLACK;
	}

	void _free_root() {
		if (_data._root) {
			memdelete_allocator<E, A>(_data._root);
			_data._root = nullptr;
		}
	}

	// The sentinel is shared and read-only: it is never painted red.
	inline void _set_color(E *p_node, int p_color) {
		ERR_FAIL_COND(p_node == _data._nil && p_color == RED);
		if (p_node == _data._nil) {
			return; // Already black; writing would race with other threads' trees.
		}
		p_node->color = p_color;
	}

	inline void _rotate_left(E *p_node) {
		E *r = p_node->right;
		p_node->right = r->left;
		if (r->left != _data._nil) {
			r->left->parent = p_node;
		}
		r->parent = p_node->parent;
		if (p_node == p_node->parent->left) {
			p_node->parent->left = r;
		} else {
			p_node->parent->right = r;
		}
		r->left = p_node;
		p_node->parent = r;
	}

	inline void _rotate_right(E *p_node) {
		E *l = p_node->left;
		p_node->left = l->right;
		if (l->right != _data._nil) {
			l->right->parent = p_node;
		}
		l->parent = p_node->parent;
		if (p_node == p_node->parent->right) {
			p_node->parent->right = l;
		} else {
			p_node->parent->left = l;
		}
		l->right = p_node;
		p_node->parent = l;
	}

	// In-order neighbours of a freshly attached leaf.
	inline E *_successor(E *p_node) const {
		E *node = p_node;
		if (node->right != _data._nil) {
			node = node->right;
			while (node->left != _data._nil) {
				node = node->left;
			}
			return node;
		}
		while (node == node->parent->right) {
			node = node->parent;
		}
		if (node->parent == _data._root) {
			return nullptr;
		}
		return node->parent;
	}

	inline E *_predecessor(E *p_node) const {
		E *node = p_node;
		if (node->left != _data._nil) {
			node = node->left;
			while (node->right != _data._nil) {
				node = node->right;
			}
			return node;
		}
		while (node == node->parent->left) {
			node = node->parent;
		}
		if (node == _data._root) {
			return nullptr;
		}
		return node->parent;
	}

	void _insert_rb_fix(E *p_new_node) {
		E *node = p_new_node;
		E *nparent = node->parent;
		E *ngrand_parent = nullptr;

		while (nparent->color == RED) {
			ngrand_parent = nparent->parent;
			if (nparent == ngrand_parent->left) {
				if (ngrand_parent->right->color == RED) {
					_set_color(nparent, BLACK);
					_set_color(ngrand_parent->right, BLACK);
					_set_color(ngrand_parent, RED);
					node = ngrand_parent;
					nparent = node->parent;
				} else {
					if (node == nparent->right) {
						_rotate_left(nparent);
						node = nparent;
						nparent = node->parent;
					}
					_set_color(nparent, BLACK);
					_set_color(ngrand_parent, RED);
					_rotate_right(ngrand_parent);
				}
			} else {
				if (ngrand_parent->left->color == RED) {
					_set_color(nparent, BLACK);
					_set_color(ngrand_parent->left, BLACK);
					_set_color(ngrand_parent, RED);
					node = ngrand_parent;
					nparent = node->parent;
				} else {
					if (node == nparent->left) {
						_rotate_right(nparent);
						node = nparent;
						nparent = node->parent;
					}
					_set_color(nparent, BLACK);
					_set_color(ngrand_parent, RED);
					_rotate_left(ngrand_parent);
				}
			}
		}
		_set_color(_data._root->left, BLACK);
	}

	// Starts from the sibling of the position that lost a black element, so
	// that position may be the sentinel.
	void _erase_fix_rb(E *p_node) {
		E *root = _data._root->left;
		E *node = _data._nil;
		E *sibling = p_node;
		E *parent = sibling->parent;

		while (node != root) {
			if (sibling->color == RED) {
				_set_color(sibling, BLACK);
				_set_color(parent, RED);
				if (sibling == parent->right) {
					sibling = sibling->left;
					_rotate_left(parent);
				} else {
					sibling = sibling->right;
					_rotate_right(parent);
				}
			}
			if ((sibling->left->color == BLACK) && (sibling->right->color == BLACK)) {
				_set_color(sibling, RED);
				if (parent->color == RED) {
					_set_color(parent, BLACK);
					break;
				}
				node = parent;
				parent = node->parent;
				sibling = (node == parent->left) ? parent->right : parent->left;
			} else {
				if (sibling == parent->right) {
					if (sibling->right->color == BLACK) {
						_set_color(sibling->left, BLACK);
						_set_color(sibling, RED);
						_rotate_right(sibling);
						sibling = sibling->parent;
					}
					_set_color(sibling, parent->color);
					_set_color(parent, BLACK);
					_set_color(sibling->right, BLACK);
					_rotate_left(parent);
					break;
				} else {
					if (sibling->left->color == BLACK) {
						_set_color(sibling->right, BLACK);
						_set_color(sibling, RED);
						_rotate_left(sibling);
						sibling = sibling->parent;
					}
					_set_color(sibling, parent->color);
					_set_color(parent, BLACK);
					_set_color(sibling->left, BLACK);
					_rotate_right(parent);
					break;
				}
			}
		}

		ERR_FAIL_COND(_data._nil->color != BLACK);
	}

	void _erase(E *p_node) {
		// A real element of this tree: never the sentinel or the pseudo-root.
		DEV_ASSERT(p_node != _data._nil && p_node != _data._root && _data.size_cache > 0);
		E *rp = ((p_node->left == _data._nil) || (p_node->right == _data._nil)) ? p_node : p_node->_next;
		E *node = (rp->left == _data._nil) ? rp->right : rp->left;

		E *sibling = nullptr;
		if (rp == rp->parent->left) {
			rp->parent->left = node;
			sibling = rp->parent->right;
		} else {
			rp->parent->right = node;
			sibling = rp->parent->left;
		}

		if (node->color == RED) {
			node->parent = rp->parent;
			_set_color(node, BLACK);
		} else if (rp->color == BLACK && rp->parent != _data._root) {
			_erase_fix_rb(sibling);
		}

		if (rp != p_node) {
			ERR_FAIL_COND(rp == _data._nil);

			rp->left = p_node->left;
			rp->right = p_node->right;
			rp->parent = p_node->parent;
			rp->color = p_node->color;
			if (p_node->left != _data._nil) {
				p_node->left->parent = rp;
			}
			if (p_node->right != _data._nil) {
				p_node->right->parent = rp;
			}
			if (p_node == p_node->parent->left) {
				p_node->parent->left = rp;
			} else {
				p_node->parent->right = rp;
			}
		}

		if (p_node->_next) {
			p_node->_next->_prev = p_node->_prev;
		}
		if (p_node->_prev) {
			p_node->_prev->_next = p_node->_next;
		}

		memdelete_allocator<E, A>(p_node);
		_data.size_cache--;
		ERR_FAIL_COND(_data._nil->color == RED);
	}

	void _calculate_depth(E *p_element, int &max_d, int d) const {
		if (p_element == _data._nil) {
			return;
		}
		_calculate_depth(p_element->left, max_d, d + 1);
		_calculate_depth(p_element->right, max_d, d + 1);
		if (d > max_d) {
			max_d = d;
		}
	}

	void _cleanup_tree(E *p_element) {
		if (p_element == _data._nil) {
			return;
		}
		_cleanup_tree(p_element->left);
		_cleanup_tree(p_element->right);
		memdelete_allocator<E, A>(p_element);
	}

	// The black height of the subtree at p_node (the sentinel counts as one),
	// or -1 after reporting the first broken invariant in it. p_low and p_high
	// bound its keys (null: unbounded); r_count accumulates its size.
	int _validate_subtree(const E *p_node, const E *p_parent, const E *p_low, const E *p_high, int32_t &r_count) const {
		if (p_node == _data._nil) {
			return 1;
		}
		C less;
		ERR_FAIL_COND_V_MSG(++r_count > _data.size_cache, -1, "Red-black tree is larger than its count (or loops).");
		ERR_FAIL_COND_V_MSG(p_node->parent != p_parent, -1, "Red-black tree element has a wrong parent link.");
		ERR_FAIL_COND_V_MSG(p_node->color != RED && p_node->color != BLACK, -1, "Red-black tree element has no valid colour.");
		ERR_FAIL_COND_V_MSG(p_low && !less(P::key_of(*p_low), P::key_of(*p_node)), -1, "Red-black tree keys are out of order.");
		ERR_FAIL_COND_V_MSG(p_high && !less(P::key_of(*p_node), P::key_of(*p_high)), -1, "Red-black tree keys are out of order.");
		if (p_node->color == RED) {
			ERR_FAIL_COND_V_MSG(p_node->left->color == RED || p_node->right->color == RED, -1, "Red-black tree has a red element with a red child.");
		}
		const int left = _validate_subtree(p_node->left, p_node, p_low, p_node, r_count);
		if (left < 0) {
			return -1;
		}
		const int right = _validate_subtree(p_node->right, p_node, p_node, p_high, r_count);
		if (right < 0) {
			return -1;
		}
		ERR_FAIL_COND_V_MSG(left != right, -1, "Red-black tree paths differ in black height.");
		return left + (p_node->color == BLACK ? 1 : 0);
	}

public:
	E *find(const Key &p_key) const {
		if (!_data._root) {
			return nullptr;
		}
		E *node = _data._root->left;
		C less;
		while (node != _data._nil) {
			if (less(p_key, P::key_of(*node))) {
				node = node->left;
			} else if (less(P::key_of(*node), p_key)) {
				node = node->right;
			} else {
				return node;
			}
		}
		return nullptr;
	}

	// Returns the element holding p_key. When there is none, one is built from
	// p_make_value() and r_inserted is set; otherwise the element is untouched.
	template <typename F>
	E *insert(const Key &p_key, bool &r_inserted, const F &p_make_value) {
		if (!_data._root) {
			_create_root();
		}
		E *new_parent = _data._root;
		E *node = _data._root->left;
		C less;
		while (node != _data._nil) {
			new_parent = node;
			if (less(p_key, P::key_of(*node))) {
				node = node->left;
			} else if (less(P::key_of(*node), p_key)) {
				node = node->right;
			} else {
				r_inserted = false;
				return node;
			}
		}

		void *mem = A::alloc(sizeof(E));
		CRASH_COND_MSG(mem == nullptr, "Out of memory.");
		E *new_node = memnew_placement(mem, E(p_make_value()));
		new_node->parent = new_parent;
		new_node->right = _data._nil;
		new_node->left = _data._nil;

		if (new_parent == _data._root || less(p_key, P::key_of(*new_parent))) {
			new_parent->left = new_node;
		} else {
			new_parent->right = new_node;
		}

		new_node->_next = _successor(new_node);
		new_node->_prev = _predecessor(new_node);
		if (new_node->_next) {
			new_node->_next->_prev = new_node;
		}
		if (new_node->_prev) {
			new_node->_prev->_next = new_node;
		}

		_data.size_cache++;
		_insert_rb_fix(new_node);
		r_inserted = true;
		return new_node;
	}

	bool erase(const Key &p_key) {
		E *e = find(p_key);
		if (!e) {
			return false;
		}
		_erase(e);
		if (_data.size_cache == 0 && _data._root) {
			_free_root();
		}
		return true;
	}

	E *front() const {
		if (!_data._root) {
			return nullptr;
		}
		E *e = _data._root->left;
		if (e == _data._nil) {
			return nullptr;
		}
		while (e->left != _data._nil) {
			e = e->left;
		}
		return e;
	}

	E *back() const {
		if (!_data._root) {
			return nullptr;
		}
		E *e = _data._root->left;
		if (e == _data._nil) {
			return nullptr;
		}
		while (e->right != _data._nil) {
			e = e->right;
		}
		return e;
	}

	bool is_empty() const { return _data.size_cache == 0; }
	int32_t size() const { return _data.size_cache; }

	int calculate_depth() const {
		int max_d = 0;
		if (_data._root) {
			_calculate_depth(_data._root->left, max_d, 0);
		}
		return max_d;
	}

	// Checks the shared sentinel, the colours (the top is black, no red
	// element has a red child, every path has the same black height), the
	// parent links, the key order, the count and the in-order thread.
	// Reports the first broken invariant and returns false. O(n): for tests
	// and debug checks.
	bool _validate() const {
		const E *nil = _data._nil;
		ERR_FAIL_COND_V_MSG(nil->color != BLACK || nil->left != nil || nil->right != nil || nil->parent != nil, false, "Red-black tree sentinel was written to.");
		if (!_data._root) {
			ERR_FAIL_COND_V_MSG(_data.size_cache != 0, false, "Red-black tree without a root holds elements.");
			return true;
		}
		const E *top = _data._root->left;
		ERR_FAIL_COND_V_MSG(top->color != BLACK, false, "Red-black tree top element is not black.");
		int32_t count = 0;
		if (_validate_subtree(top, _data._root, nullptr, nullptr, count) < 0) {
			return false;
		}
		ERR_FAIL_COND_V_MSG(count != _data.size_cache, false, "Red-black tree size differs from its count.");
		// The thread visits the elements in key order, which the tree walk
		// above has proven: it must start at the leftmost element and link
		// each element to its in-order successor.
		const E *first = front();
		int32_t threaded = 0;
		const E *previous = nullptr;
		for (const E *e = first; e != nullptr; e = e->_next) {
			ERR_FAIL_COND_V_MSG(++threaded > count, false, "Red-black tree thread is longer than the tree (or loops).");
			ERR_FAIL_COND_V_MSG(e->_prev != previous, false, "Red-black tree thread has a broken back link.");
			ERR_FAIL_COND_V_MSG(previous && !C()(P::key_of(*previous), P::key_of(*e)), false, "Red-black tree thread is out of key order.");
			previous = e;
		}
		ERR_FAIL_COND_V_MSG(threaded != count, false, "Red-black tree thread misses elements.");
		ERR_FAIL_COND_V_MSG(previous != back(), false, "Red-black tree thread does not end at the last element.");
		return true;
	}

	void clear() {
		if (!_data._root) {
			return;
		}
		_cleanup_tree(_data._root->left);
		_data._root->left = _data._nil;
		_data.size_cache = 0;
		_free_root();
	}

	RBTree(const RBTree &) = delete;
	void operator=(const RBTree &) = delete;

	_FORCE_INLINE_ RBTree() {
		_data._nil = reinterpret_cast<E *>(&TreeNilNode);
	}

	~RBTree() { clear(); }
};
