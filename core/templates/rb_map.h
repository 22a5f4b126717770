#pragma once

// Ordered map: key/value elements on the red-black tree of rb_tree.h, which
// also threads them in key order (next/prev). Elements never move while they
// live, so pointers to them stay valid across other insertions and erasures.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/pair.h"
#include "core/templates/rb_tree.h"
#include "core/typedefs.h"

#include <initializer_list>
#include <utility>

template <typename K, typename V, typename C = Comparator<K>, typename A = DefaultAllocator>
class RBMap {
public:
	class Element {
	private:
		friend class RBMap<K, V, C, A>;
		template <typename, typename, typename, typename>
		friend class RBTree;
		// Leading fields match the shared sentinel's layout.
		int32_t color = 0; // Red.
		Element *right = nullptr;
		Element *left = nullptr;
		Element *parent = nullptr;
		Element *_next = nullptr;
		Element *_prev = nullptr;
		KeyValue<K, V> _data;

	public:
		KeyValue<K, V> &key_value() { return _data; }
		const KeyValue<K, V> &key_value() const { return _data; }
		const Element *next() const { return _next; }
		Element *next() { return _next; }
		const Element *prev() const { return _prev; }
		Element *prev() { return _prev; }
		const K &key() const { return _data.key; }
		V &value() { return _data.value; }
		const V &value() const { return _data.value; }
		V &get() { return _data.value; }
		const V &get() const { return _data.value; }
		Element(const KeyValue<K, V> &p_data) :
				_data(p_data) {}
	};

	typedef KeyValue<K, V> ValueType;

private:
	struct _TreeTraits {
		typedef K Key;
		static const K &key_of(const Element &p_element) { return p_element.key(); }
		static KeyValue<K, V> root_value() { return KeyValue<K, V>(K(), V()); }
		static KeyValue<K, V> &item(Element *p_element) { return p_element->key_value(); }
		static const KeyValue<K, V> &item(const Element *p_element) { return p_element->key_value(); }
	};

public:
	typedef RBTreeIterator<Element *, KeyValue<K, V>, _TreeTraits> Iterator;
	typedef RBTreeIterator<const Element *, const KeyValue<K, V>, _TreeTraits> ConstIterator;

	_FORCE_INLINE_ Iterator begin() { return Iterator(front()); }
	_FORCE_INLINE_ Iterator end() { return Iterator(nullptr); }
	_FORCE_INLINE_ ConstIterator begin() const { return ConstIterator(front()); }
	_FORCE_INLINE_ ConstIterator end() const { return ConstIterator(nullptr); }

private:
	RBTree<Element, _TreeTraits, C, A> _tree;

	void _copy_from(const RBMap &p_map) {
		clear();
		for (const Element *I = p_map.front(); I; I = I->next()) {
			insert(I->_data.key, I->_data.value);
		}
	}

public:
	const Element *find(const K &p_key) const { return _tree.find(p_key); }
	Element *find(const K &p_key) { return _tree.find(p_key); }
	_FORCE_INLINE_ bool has(const K &p_key) const { return find(p_key) != nullptr; }

	// An existing key keeps its element and takes the new value.
	Element *insert(const K &p_key, const V &p_value) {
		bool inserted = false;
		Element *e = _tree.insert(p_key, inserted, [&]() { return KeyValue<K, V>(p_key, p_value); });
		if (!inserted) {
			e->_data.value = p_value;
		}
		return e;
	}

	bool erase(const K &p_key) { return _tree.erase(p_key); }

	const V &operator[](const K &p_key) const {
		const auto &_data = _tree._data; // Alias so the fatal report keeps its established text.
		CRASH_COND(!_data._root);
		const Element *e = find(p_key);
		CRASH_COND(!e);
		return e->_data.value;
	}

	V &operator[](const K &p_key) {
		Element *e = find(p_key);
		if (!e) {
			e = insert(p_key, V());
		}
		return e->_data.value;
	}

	Element *front() const { return _tree.front(); }
	Element *back() const { return _tree.back(); }

	inline bool is_empty() const { return _tree.is_empty(); }
	inline int32_t size() const { return _tree.size(); }

	// Longest path from the top element, in links (diagnostics and tests).
	int calculate_depth() const { return _tree.calculate_depth(); }
	// Checks the tree's invariants (see RBTree::_validate()).
	bool _validate() const { return _tree._validate(); }

	void clear() { _tree.clear(); }

	void operator=(const RBMap &p_map) {
		if (this == &p_map) {
			return; // Clearing first would destroy the source.
		}
		_copy_from(p_map);
	}

	RBMap(const RBMap &p_map) { _copy_from(p_map); }

	RBMap(std::initializer_list<KeyValue<K, V>> p_init) {
		for (const KeyValue<K, V> &E : p_init) {
			insert(E.key, E.value);
		}
	}

	_FORCE_INLINE_ RBMap() {}

	~RBMap() { clear(); }
};
