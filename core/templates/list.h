#pragma once

// Doubly linked list. Elements keep their address while others come and go,
// so callers may hold element pointers and later erase or move them. An empty
// list is one null pointer: the header (first, last, count) is allocated by
// the first insertion and released with the last element.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/typedefs.h"

#include <initializer_list>
#include <utility>

template <typename T, typename A = DefaultAllocator>
class List {
	struct _Data;

public:
	class Element {
		friend class List<T, A>;

	public:
		T value;

	private:
		Element *next_ptr = nullptr;
		Element *prev_ptr = nullptr;
		_Data *data = nullptr;

		template <typename... Args>
		Element(Args &&...p_args) :
				value(std::forward<Args>(p_args)...) {}

	public:
		_FORCE_INLINE_ Element *next() { return next_ptr; }
		_FORCE_INLINE_ const Element *next() const { return next_ptr; }
		_FORCE_INLINE_ Element *prev() { return prev_ptr; }
		_FORCE_INLINE_ const Element *prev() const { return prev_ptr; }
		_FORCE_INLINE_ T &get() { return value; }
		_FORCE_INLINE_ const T &get() const { return value; }
		_FORCE_INLINE_ T &operator*() { return value; }
		_FORCE_INLINE_ const T &operator*() const { return value; }
		_FORCE_INLINE_ T *operator->() { return &value; }
		_FORCE_INLINE_ const T *operator->() const { return &value; }
		// Erases this element from the list that owns it.
		_FORCE_INLINE_ void erase() { data->erase(this); }
	};

private:
	struct _Data {
		Element *first = nullptr;
		Element *last = nullptr;
		int32_t size_cache = 0;

		bool erase(Element *p_I) {
			ERR_FAIL_NULL_V(p_I, false);
			ERR_FAIL_COND_V(p_I->data != this, false);
			// An element of this list exists, so the count cannot be 0.
			DEV_ASSERT(size_cache > 0);

			if (first == p_I) {
				first = p_I->next_ptr;
			}
			if (last == p_I) {
				last = p_I->prev_ptr;
			}
			if (p_I->prev_ptr) {
				p_I->prev_ptr->next_ptr = p_I->next_ptr;
			}
			if (p_I->next_ptr) {
				p_I->next_ptr->prev_ptr = p_I->prev_ptr;
			}
			memdelete_allocator<Element, A>(p_I);
			size_cache--;
			return true;
		}
	};

	_Data *_data = nullptr;

	template <typename N, typename... Args>
	static N *_alloc(Args &&...p_args) {
		void *mem = A::alloc(sizeof(N));
		CRASH_COND_MSG(mem == nullptr, "Out of memory.");
		return memnew_placement(mem, N(std::forward<Args>(p_args)...));
	}

	void _ensure_data() {
		if (!_data) {
			_data = _alloc<_Data>();
		}
	}

	void _release_data_if_empty() {
		if (_data && _data->size_cache == 0) {
			memdelete_allocator<_Data, A>(_data);
			_data = nullptr;
		}
	}

	template <typename V>
	Element *_push_back(V &&p_value) {
		_ensure_data();
		Element *n = _alloc<Element>(std::forward<V>(p_value));
		n->next_ptr = nullptr;
		n->prev_ptr = _data->last;
		n->data = _data;
		if (_data->last) {
			_data->last->next_ptr = n;
		}
		_data->last = n;
		if (!_data->first) {
			_data->first = n;
		}
		_data->size_cache++;
		return n;
	}

	template <typename V>
	Element *_push_front(V &&p_value) {
		_ensure_data();
		Element *n = _alloc<Element>(std::forward<V>(p_value));
		n->prev_ptr = nullptr;
		n->next_ptr = _data->first;
		n->data = _data;
		if (_data->first) {
			_data->first->prev_ptr = n;
		}
		_data->first = n;
		if (!_data->last) {
			_data->last = n;
		}
		_data->size_cache++;
		return n;
	}

	// Merges two sorted null-terminated chains; on ties the left one goes first.
	template <typename C>
	static void _merge(C &p_less, Element *p_left, Element *p_right, Element *&r_head, Element *&r_tail) {
		Element *head = nullptr;
		Element *tail = nullptr;
		while (p_left && p_right) {
			Element *taken;
			if (p_less(p_right->value, p_left->value)) {
				taken = p_right;
				p_right = p_right->next_ptr;
			} else {
				taken = p_left;
				p_left = p_left->next_ptr;
			}
			taken->prev_ptr = tail;
			if (tail) {
				tail->next_ptr = taken;
			} else {
				head = taken;
			}
			tail = taken;
		}
		Element *rest = p_left ? p_left : p_right;
		if (rest) {
			rest->prev_ptr = tail;
			if (tail) {
				tail->next_ptr = rest;
			} else {
				head = rest;
			}
			while (rest->next_ptr) {
				rest = rest->next_ptr;
			}
			tail = rest;
		}
		r_head = head;
		r_tail = tail;
	}

	template <typename C>
	static void _merge_sort(C &p_less, Element *p_head, Element *&r_head, Element *&r_tail) {
		if (p_head->next_ptr == nullptr) {
			r_head = p_head;
			r_tail = p_head;
			return;
		}
		Element *slow = p_head;
		Element *fast = p_head->next_ptr;
		while (fast->next_ptr) {
			fast = fast->next_ptr;
			slow = slow->next_ptr;
			if (fast->next_ptr) {
				fast = fast->next_ptr;
			}
		}
		Element *right = slow->next_ptr;
		slow->next_ptr = nullptr;
		right->prev_ptr = nullptr;

		Element *left_head, *left_tail, *right_head, *right_tail;
		_merge_sort(p_less, p_head, left_head, left_tail);
		_merge_sort(p_less, right, right_head, right_tail);
		_merge(p_less, left_head, right_head, r_head, r_tail);
	}

public:
	_FORCE_INLINE_ Element *front() { return _data ? _data->first : nullptr; }
	_FORCE_INLINE_ const Element *front() const { return _data ? _data->first : nullptr; }
	_FORCE_INLINE_ Element *back() { return _data ? _data->last : nullptr; }
	_FORCE_INLINE_ const Element *back() const { return _data ? _data->last : nullptr; }

	Element *push_back(const T &p_value) { return _push_back(p_value); }
	Element *push_back(T &&p_value) { return _push_back(std::move(p_value)); }
	Element *push_front(const T &p_value) { return _push_front(p_value); }
	Element *push_front(T &&p_value) { return _push_front(std::move(p_value)); }

	void pop_front() {
		if (_data && _data->first) {
			erase(_data->first);
		}
	}

	void pop_back() {
		if (_data && _data->last) {
			erase(_data->last);
		}
	}

	Element *insert_before(Element *p_element, const T &p_value) {
		CRASH_COND(p_element && (!_data || p_element->data != _data));
		if (!p_element) {
			return push_back(p_value);
		}
		Element *n = _alloc<Element>(p_value);
		n->data = _data;
		n->prev_ptr = p_element->prev_ptr;
		n->next_ptr = p_element;
		if (p_element->prev_ptr) {
			p_element->prev_ptr->next_ptr = n;
		} else {
			_data->first = n;
		}
		p_element->prev_ptr = n;
		_data->size_cache++;
		return n;
	}

	Element *find(const T &p_val) {
		for (Element *it = front(); it; it = it->next_ptr) {
			if (it->value == p_val) {
				return it;
			}
		}
		return nullptr;
	}

	const Element *find(const T &p_val) const {
		for (const Element *it = front(); it; it = it->next_ptr) {
			if (it->value == p_val) {
				return it;
			}
		}
		return nullptr;
	}

	bool erase(Element *p_I) {
		if (_data && p_I) {
			const bool ret = _data->erase(p_I);
			_release_data_if_empty();
			return ret;
		}
		return false;
	}

	bool erase(const T &p_value) {
		Element *I = find(p_value);
		return erase(I);
	}

	_FORCE_INLINE_ bool is_empty() const { return !_data || !_data->size_cache; }

	// Checks the links, the ownership of every element and the count,
	// reports the first broken one and returns false. O(n): for tests and
	// debug checks.
	bool _validate() const {
		if (_data == nullptr) {
			return true;
		}
		ERR_FAIL_COND_V_MSG(_data->size_cache < 0, false, "List count is negative.");
		int32_t counted = 0;
		const Element *previous = nullptr;
		for (const Element *e = _data->first; e != nullptr; e = e->next_ptr) {
			ERR_FAIL_COND_V_MSG(++counted > _data->size_cache, false, "List is longer than its count (or loops).");
			ERR_FAIL_COND_V_MSG(e->prev_ptr != previous, false, "List has a broken back link.");
			ERR_FAIL_COND_V_MSG(e->data != _data, false, "List element belongs to another list.");
			previous = e;
		}
		ERR_FAIL_COND_V_MSG(counted != _data->size_cache, false, "List is shorter than its count.");
		ERR_FAIL_COND_V_MSG(_data->last != previous, false, "List last is not the last linked element.");
		return true;
	}

	void clear() {
		while (front()) {
			erase(front());
		}
	}

	_FORCE_INLINE_ int32_t size() const { return _data ? _data->size_cache : 0; }

	T &get(int32_t p_index) {
		CRASH_BAD_INDEX(p_index, size());
		Element *I = front();
		for (int32_t c = 0; c < p_index; c++) {
			I = I->next_ptr;
		}
		return I->value;
	}

	const T &get(int32_t p_index) const {
		CRASH_BAD_INDEX(p_index, size());
		const Element *I = front();
		for (int32_t c = 0; c < p_index; c++) {
			I = I->next_ptr;
		}
		return I->value;
	}

	void move_to_back(Element *p_I) {
		ERR_FAIL_NULL(p_I);
		ERR_FAIL_COND(p_I->data != _data);
		if (!p_I->next_ptr) {
			return;
		}
		if (_data->first == p_I) {
			_data->first = p_I->next_ptr;
		}
		if (_data->last == p_I) {
			_data->last = p_I->prev_ptr;
		}
		if (p_I->prev_ptr) {
			p_I->prev_ptr->next_ptr = p_I->next_ptr;
		}
		p_I->next_ptr->prev_ptr = p_I->prev_ptr;

		_data->last->next_ptr = p_I;
		p_I->prev_ptr = _data->last;
		p_I->next_ptr = nullptr;
		_data->last = p_I;
	}

	void move_to_front(Element *p_I) {
		ERR_FAIL_NULL(p_I);
		ERR_FAIL_COND(p_I->data != _data);
		if (!p_I->prev_ptr) {
			return;
		}
		if (_data->last == p_I) {
			_data->last = p_I->prev_ptr;
		}
		p_I->prev_ptr->next_ptr = p_I->next_ptr;
		if (p_I->next_ptr) {
			p_I->next_ptr->prev_ptr = p_I->prev_ptr;
		}

		_data->first->prev_ptr = p_I;
		p_I->next_ptr = _data->first;
		p_I->prev_ptr = nullptr;
		_data->first = p_I;
	}

	// Stable merge sort on the links: no element is copied or moved in memory.
	// The leading run that is already in order is not re-sorted.
	template <typename C>
	void sort_custom() {
		if (!_data || _data->size_cache < 2 || _data->first == _data->last) {
			return;
		}
		C less;
		Element *e = _data->first;
		while (e->next_ptr && !less(e->next_ptr->value, e->value)) {
			e = e->next_ptr;
		}
		if (!e->next_ptr) {
			return;
		}
		Element *n = e->next_ptr;
		e->next_ptr = nullptr;
		n->prev_ptr = nullptr;

		Element *rest_head, *rest_tail;
		_merge_sort(less, n, rest_head, rest_tail);
		Element *head, *tail;
		_merge(less, _data->first, rest_head, head, tail);
		_data->first = head;
		_data->last = tail;
	}

	void sort() { sort_custom<Comparator<T>>(); }

	/** Iteration over values **/

	template <typename E, typename V>
	struct IteratorT {
		_FORCE_INLINE_ V &operator*() const { return E_->value; }
		_FORCE_INLINE_ V *operator->() const { return &E_->value; }
		_FORCE_INLINE_ IteratorT &operator++() {
			E_ = E_->next();
			return *this;
		}
		_FORCE_INLINE_ IteratorT &operator--() {
			E_ = E_->prev();
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const IteratorT &p_it) const { return E_ == p_it.E_; }
		_FORCE_INLINE_ bool operator!=(const IteratorT &p_it) const { return E_ != p_it.E_; }
		IteratorT(E *p_E) :
				E_(p_E) {}

	private:
		E *E_ = nullptr;
	};
	typedef IteratorT<Element, T> Iterator;
	typedef IteratorT<const Element, const T> ConstIterator;

	_FORCE_INLINE_ Iterator begin() { return Iterator(front()); }
	_FORCE_INLINE_ Iterator end() { return Iterator(nullptr); }
	_FORCE_INLINE_ ConstIterator begin() const { return ConstIterator(front()); }
	_FORCE_INLINE_ ConstIterator end() const { return ConstIterator(nullptr); }

	void operator=(const List &p_list) {
		if (this == &p_list) {
			return; // Clearing first would lose the very elements to copy.
		}
		clear();
		for (const Element *it = p_list.front(); it; it = it->next_ptr) {
			push_back(it->value);
		}
	}

	void operator=(List &&p_list) {
		if (this == &p_list) {
			return;
		}
		clear();
		_release_data_if_empty();
		_data = p_list._data;
		p_list._data = nullptr;
	}

	List(const List &p_list) {
		for (const Element *it = p_list.front(); it; it = it->next_ptr) {
			push_back(it->value);
		}
	}

	List(List &&p_list) {
		_data = p_list._data;
		p_list._data = nullptr;
	}

	List(std::initializer_list<T> p_init) {
		for (const T &E : p_init) {
			push_back(E);
		}
	}

	List() {}

	~List() {
		clear();
		if (_data) {
			ERR_FAIL_COND(_data->size_cache);
			memdelete_allocator<_Data, A>(_data);
		}
	}
};
