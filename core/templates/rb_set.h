#pragma once

// Ordered set: single values on the red-black tree of rb_tree.h, which also
// threads them in value order (next/prev). Elements never move while they
// live, so pointers to them stay valid across other insertions and erasures.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/rb_tree.h"
#include "core/typedefs.h"

#include <initializer_list>
#include <utility>

template <typename T, typename C = Comparator<T>, typename A = DefaultAllocator>
class RBSet {
public:
	class Element {
	private:
		friend class RBSet<T, C, A>;
		template <typename, typename, typename, typename>
		friend class RBTree;
		// Leading fields match the shared sentinel's layout.
		int32_t color = 0; // Red.
		Element *right = nullptr;
		Element *left = nullptr;
		Element *parent = nullptr;
		Element *_next = nullptr;
		Element *_prev = nullptr;
		T value;

	public:
		const Element *next() const { return _next; }
		Element *next() { return _next; }
		const Element *prev() const { return _prev; }
		Element *prev() { return _prev; }
		// Read-only: changing the value would break the ordering.
		const T &get() const { return value; }
		Element(const T &p_value) :
				value(p_value) {}
	};

	typedef T ValueType;

private:
	struct _TreeTraits {
		typedef T Key;
		static const T &key_of(const Element &p_element) { return p_element.get(); }
		static T root_value() { return T(); }
		static const T &item(const Element *p_element) { return p_element->get(); }
	};

public:
	typedef RBTreeIterator<Element *, const T, _TreeTraits> Iterator;
	typedef RBTreeIterator<const Element *, const T, _TreeTraits> ConstIterator;

	_FORCE_INLINE_ Iterator begin() { return Iterator(front()); }
	_FORCE_INLINE_ Iterator end() { return Iterator(nullptr); }
	_FORCE_INLINE_ ConstIterator begin() const { return ConstIterator(front()); }
	_FORCE_INLINE_ ConstIterator end() const { return ConstIterator(nullptr); }

private:
	RBTree<Element, _TreeTraits, C, A> _tree;

	void _copy_from(const RBSet &p_set) {
		clear();
		for (const Element *I = p_set.front(); I; I = I->next()) {
			insert(I->value);
		}
	}

public:
	const Element *find(const T &p_value) const { return _tree.find(p_value); }
	Element *find(const T &p_value) { return _tree.find(p_value); }
	_FORCE_INLINE_ bool has(const T &p_value) const { return find(p_value) != nullptr; }

	// Already present: the stored value stays.
	Element *insert(const T &p_value) {
		bool inserted = false;
		return _tree.insert(p_value, inserted, [&]() -> const T & { return p_value; });
	}

	bool erase(const T &p_value) { return _tree.erase(p_value); }

	Element *front() const { return _tree.front(); }
	Element *back() const { return _tree.back(); }

	inline bool is_empty() const { return _tree.is_empty(); }
	inline int32_t size() const { return _tree.size(); }

	// Longest path from the top element, in links (diagnostics and tests).
	int calculate_depth() const { return _tree.calculate_depth(); }
	// Checks the tree's invariants (see RBTree::_validate()).
	bool _validate() const { return _tree._validate(); }

	void clear() { _tree.clear(); }

	void operator=(const RBSet &p_set) {
		if (this == &p_set) {
			return; // Clearing first would destroy the source.
		}
		_copy_from(p_set);
	}

	RBSet(const RBSet &p_set) { _copy_from(p_set); }

	RBSet(std::initializer_list<T> p_init) {
		for (const T &E : p_init) {
			insert(E);
		}
	}

	_FORCE_INLINE_ RBSet() {}

	~RBSet() { clear(); }
};
