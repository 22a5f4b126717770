#pragma once

// Insertion-ordered hash map. Every pair lives in its own node, which never
// moves while the pair exists (pointers to values survive growth); the nodes
// form a doubly linked list in insertion order, and an open-addressing Robin
// Hood table of (hash, node) slots indexes them. Only the dense hash array is
// probed; a node is touched on a full hash match only. Deletion shifts the
// following entries back, so there are no tombstones.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/pair.h"
#include "core/templates/verbose_hook.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

template <typename TKey, typename TValue>
struct HashMapElement {
	HashMapElement *next = nullptr;
	HashMapElement *prev = nullptr;
	KeyValue<TKey, TValue> data;
	HashMapElement(const TKey &p_key, const TValue &p_value) :
			data(p_key, p_value) {}
};

// Node allocation through either a stateless policy with static alloc/free
// (DefaultAllocator) or a pool object with new_allocation/delete_allocation
// (PagedAllocator).
template <typename A, typename T>
struct ContainerNodeAllocator {
	template <typename... Args>
	static _FORCE_INLINE_ T *create(A &p_alloc, Args &&...p_args) {
		if constexpr (requires { p_alloc.new_allocation(std::forward<Args>(p_args)...); }) {
			return p_alloc.new_allocation(std::forward<Args>(p_args)...);
		} else {
			void *mem = A::alloc(sizeof(T));
			CRASH_COND_MSG(mem == nullptr, "Out of memory.");
			return memnew_placement(mem, T(std::forward<Args>(p_args)...));
		}
	}
	static _FORCE_INLINE_ void destroy(A &p_alloc, T *p_elem) {
		if constexpr (requires { p_alloc.delete_allocation(p_elem); }) {
			p_alloc.delete_allocation(p_elem);
		} else {
			p_elem->~T();
			A::free(p_elem);
		}
	}
};

template <typename TKey, typename TValue,
		typename Hasher = HashMapHasherDefault,
		typename Comparator = HashMapComparatorDefault<TKey>,
		typename Allocator = DefaultAllocator>
class HashMap {
public:
	static constexpr uint32_t MIN_CAPACITY_INDEX = 2; // 23 slots.
	static constexpr float MAX_OCCUPANCY = 0.75;
	static constexpr uint32_t EMPTY_HASH = 0;

	typedef HashMapElement<TKey, TValue> Element;
	typedef ContainerNodeAllocator<Allocator, Element> NodeAlloc;

private:
	Element **elements = nullptr;
	uint32_t *hashes = nullptr;
	Element *head_element = nullptr;
	Element *tail_element = nullptr;

	uint32_t _capacity_idx = MIN_CAPACITY_INDEX;
	uint32_t num_elements = 0;

	[[no_unique_address]] Allocator element_alloc;

	_FORCE_INLINE_ static uint32_t _hash(const TKey &p_key) { return hash_table_key_hash<Hasher>(p_key); }

	bool _lookup_pos_with_hash(const TKey &p_key, uint32_t &r_pos, uint32_t p_hash) const {
		if (elements == nullptr || num_elements == 0) {
			return false;
		}
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		uint32_t pos = fastmod(p_hash, capacity_inv, capacity);
		// In a large table both the hash and the node pointer of the home
		// slot are cache misses; asking for the pointer now overlaps the two
		// instead of waiting for one after the other (the probe itself still
		// reads only hashes).
		__builtin_prefetch(&elements[pos]);
		uint32_t distance = 0;
		while (true) {
			if (hashes[pos] == EMPTY_HASH) {
				return false;
			}
			if (distance > hash_table_probe_length(pos, hashes[pos], capacity, capacity_inv)) {
				return false;
			}
			if (hashes[pos] == p_hash && Comparator::compare(elements[pos]->data.key, p_key)) {
				r_pos = pos;
				return true;
			}
			pos = pos + 1 == capacity ? 0 : pos + 1;
			distance++;
		}
	}

	_FORCE_INLINE_ bool _lookup_pos(const TKey &p_key, uint32_t &r_pos) const {
		return _lookup_pos_with_hash(p_key, r_pos, _hash(p_key));
	}

	void _insert_with_hash(uint32_t p_hash, Element *p_value) {
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		// Growth keeps a free slot; in a full table the probe would not end.
		DEV_ASSERT(num_elements < capacity);
		uint32_t hash = p_hash;
		Element *value = p_value;
		uint32_t distance = 0;
		uint32_t pos = fastmod(hash, capacity_inv, capacity);
		while (hashes[pos] != EMPTY_HASH) {
			const uint32_t existing_probe_len = hash_table_probe_length(pos, hashes[pos], capacity, capacity_inv);
			if (existing_probe_len < distance) {
				SWAP(hash, hashes[pos]);
				SWAP(value, elements[pos]);
				distance = existing_probe_len;
			}
			pos = pos + 1 == capacity ? 0 : pos + 1;
			distance++;
		}
		hashes[pos] = hash;
		elements[pos] = value;
		num_elements++;
	}

	void _allocate_arrays(uint32_t p_capacity) {
		hashes = static_cast<uint32_t *>(Memory::alloc_static_cleared(sizeof(uint32_t) * p_capacity, false));
		CRASH_COND_MSG(hashes == nullptr, "Out of memory.");
		elements = static_cast<Element **>(Memory::alloc_static(sizeof(Element *) * p_capacity, false));
		CRASH_COND_MSG(elements == nullptr, "Out of memory.");
	}

	void _resize_and_rehash(uint32_t p_new_capacity_idx) {
		const uint32_t old_capacity = hash_table_size_primes[_capacity_idx];
		_capacity_idx = MAX(p_new_capacity_idx, MIN_CAPACITY_INDEX);

		Element **old_elements = elements;
		uint32_t *old_hashes = hashes;
		num_elements = 0;
		_allocate_arrays(hash_table_size_primes[_capacity_idx]);

		if (old_elements == nullptr) {
			return;
		}
		// The new home slots are scattered over the new arrays: the home of
		// an entry a few slots ahead is requested while this one is placed,
		// so a large table does not wait on each miss in turn.
		constexpr uint32_t AHEAD = 8;
		const uint32_t new_capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t new_capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		for (uint32_t i = 0; i < old_capacity; i++) {
			if (i + AHEAD < old_capacity && old_hashes[i + AHEAD] != EMPTY_HASH) {
				const uint32_t ahead = fastmod(old_hashes[i + AHEAD], new_capacity_inv, new_capacity);
				__builtin_prefetch(&hashes[ahead], 1);
				__builtin_prefetch(&elements[ahead], 1);
			}
			if (old_hashes[i] == EMPTY_HASH) {
				continue;
			}
			_insert_with_hash(old_hashes[i], old_elements[i]);
		}
		Memory::free_static(old_elements, false);
		Memory::free_static(old_hashes, false);
	}

	// p_known_absent: the caller has just looked the key up with this hash.
	Element *_insert(const TKey &p_key, const TValue &p_value, bool p_front_insert, uint32_t p_hash, bool p_known_absent = false) {
		if (unlikely(elements == nullptr)) {
			_allocate_arrays(hash_table_size_primes[_capacity_idx]);
		}

		const uint32_t hash = p_hash;
		uint32_t pos = 0;
		if (!p_known_absent && _lookup_pos_with_hash(p_key, pos, hash)) {
			elements[pos]->data.value = p_value;
			return elements[pos];
		}

		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		if (float(num_elements + 1) > MAX_OCCUPANCY * float(capacity)) {
			ERR_FAIL_COND_V_MSG(_capacity_idx + 1 == HASH_TABLE_SIZE_MAX, nullptr, "Hash table maximum capacity reached, aborting insertion.");
			_resize_and_rehash(_capacity_idx + 1);
		}

		Element *elem = NodeAlloc::create(element_alloc, p_key, p_value);
		if (tail_element == nullptr) {
			head_element = elem;
			tail_element = elem;
		} else if (p_front_insert) {
			head_element->prev = elem;
			elem->next = head_element;
			head_element = elem;
		} else {
			tail_element->next = elem;
			elem->prev = tail_element;
			tail_element = elem;
		}

		_insert_with_hash(hash, elem);
		return elem;
	}

	void _clear_nodes() {
		Element *e = tail_element;
		while (e) {
			Element *prev = e->prev;
			NodeAlloc::destroy(element_alloc, e);
			e = prev;
		}
		head_element = nullptr;
		tail_element = nullptr;
	}

	void _copy_from(const HashMap &p_other) {
		for (const Element *e = p_other.head_element; e; e = e->next) {
			insert(e->data.key, e->data.value);
		}
	}

	// Merges two null-terminated chains; the right chain's head is taken only
	// when strictly less, so equal entries keep their order. Only `next` is
	// relied on here; `prev` is rebuilt by sort() once the order is final.
	template <typename C>
	static Element *_merge_chains(C &p_less, Element *p_left, Element *p_right) {
		Element *head = nullptr;
		Element **link = &head;
		while (p_left && p_right) {
			if (p_less(p_right->data, p_left->data)) {
				*link = p_right;
				p_right = p_right->next;
			} else {
				*link = p_left;
				p_left = p_left->next;
			}
			link = &(*link)->next;
		}
		*link = p_left ? p_left : p_right;
		return head;
	}

	// Recursive merge sort of a null-terminated chain of p_count nodes, split
	// in halves; the depth stays logarithmic in the size.
	template <typename C>
	static Element *_merge_sort_chain(C &p_less, Element *p_head, uint32_t p_count) {
		if (p_count < 2) {
			return p_head;
		}
		const uint32_t left_count = p_count / 2;
		Element *left_tail = p_head;
		for (uint32_t i = 1; i < left_count; i++) {
			left_tail = left_tail->next;
		}
		Element *right = left_tail->next;
		left_tail->next = nullptr;
		Element *left = _merge_sort_chain(p_less, p_head, left_count);
		right = _merge_sort_chain(p_less, right, p_count - left_count);
		return _merge_chains(p_less, left, right);
	}

public:
	_FORCE_INLINE_ uint32_t get_capacity() const { return hash_table_size_primes[_capacity_idx]; }
	_FORCE_INLINE_ uint32_t size() const { return num_elements; }
	_FORCE_INLINE_ bool is_empty() const { return num_elements == 0; }

	// Checks every invariant of the table and of the insertion-order list,
	// reports the first broken one and returns false. O(capacity): for tests
	// and debug checks, never for a hot path.
	bool _validate() const {
		if (elements == nullptr) {
			ERR_FAIL_COND_V_MSG(num_elements != 0 || head_element != nullptr || tail_element != nullptr, false, "HashMap without a table holds elements.");
			return true;
		}
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		ERR_FAIL_COND_V_MSG(float(num_elements) > float(capacity) * MAX_OCCUPANCY, false, "HashMap is fuller than its occupancy limit.");
		uint32_t occupied = 0;
		for (uint32_t pos = 0; pos < capacity; pos++) {
			if (hashes[pos] == EMPTY_HASH) {
				continue;
			}
			occupied++;
			ERR_FAIL_NULL_V_MSG(elements[pos], false, "HashMap slot with a hash but no element.");
			ERR_FAIL_COND_V_MSG(hashes[pos] != _hash(elements[pos]->data.key), false, "HashMap slot hash does not match its key.");
			// Robin Hood order: along a cluster the distance from home grows
			// by at most one per slot, so a lookup may stop early.
			const uint32_t distance = hash_table_probe_length(pos, hashes[pos], capacity, capacity_inv);
			if (distance > 0) {
				const uint32_t before = pos == 0 ? capacity - 1 : pos - 1;
				ERR_FAIL_COND_V_MSG(hashes[before] == EMPTY_HASH, false, "HashMap entry displaced past an empty slot.");
				ERR_FAIL_COND_V_MSG(hash_table_probe_length(before, hashes[before], capacity, capacity_inv) + 1 < distance, false, "HashMap probe distances break Robin Hood order.");
			}
		}
		ERR_FAIL_COND_V_MSG(occupied != num_elements, false, "HashMap count differs from its occupied slots.");
		uint32_t listed = 0;
		const Element *previous = nullptr;
		for (const Element *e = head_element; e != nullptr; e = e->next) {
			ERR_FAIL_COND_V_MSG(++listed > num_elements, false, "HashMap list is longer than its count (or loops).");
			ERR_FAIL_COND_V_MSG(e->prev != previous, false, "HashMap list has a broken back link.");
			uint32_t pos = 0;
			ERR_FAIL_COND_V_MSG(!_lookup_pos(e->data.key, pos) || elements[pos] != e, false, "HashMap listed element is not reachable through the table.");
			previous = e;
		}
		ERR_FAIL_COND_V_MSG(listed != num_elements, false, "HashMap list is shorter than its count.");
		ERR_FAIL_COND_V_MSG(tail_element != previous, false, "HashMap tail is not the last listed element.");
		return true;
	}

	void clear() {
		if (elements == nullptr || num_elements == 0) {
			return;
		}
		_clear_nodes();
		memset(hashes, 0, sizeof(uint32_t) * hash_table_size_primes[_capacity_idx]);
		num_elements = 0;
	}

	TValue &get(const TKey &p_key) {
		uint32_t pos = 0;
		const bool exists = _lookup_pos(p_key, pos);
		CRASH_COND_MSG(!exists, "HashMap key not found.");
		return elements[pos]->data.value;
	}

	const TValue &get(const TKey &p_key) const {
		uint32_t pos = 0;
		const bool exists = _lookup_pos(p_key, pos);
		CRASH_COND_MSG(!exists, "HashMap key not found.");
		return elements[pos]->data.value;
	}

	const TValue *getptr(const TKey &p_key) const {
		uint32_t pos = 0;
		if (_lookup_pos(p_key, pos)) {
			return &elements[pos]->data.value;
		}
		return nullptr;
	}

	TValue *getptr(const TKey &p_key) {
		uint32_t pos = 0;
		if (_lookup_pos(p_key, pos)) {
			return &elements[pos]->data.value;
		}
		return nullptr;
	}

	_FORCE_INLINE_ bool has(const TKey &p_key) const {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos);
	}

	bool erase(const TKey &p_key) {
		uint32_t pos = 0;
		if (!_lookup_pos(p_key, pos)) {
			return false;
		}
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		uint32_t next_pos = fastmod(pos + 1, capacity_inv, capacity);
		while (hashes[next_pos] != EMPTY_HASH && hash_table_probe_length(next_pos, hashes[next_pos], capacity, capacity_inv) != 0) {
			SWAP(hashes[next_pos], hashes[pos]);
			SWAP(elements[next_pos], elements[pos]);
			pos = next_pos;
			next_pos = fastmod(pos + 1, capacity_inv, capacity);
		}
		hashes[pos] = EMPTY_HASH;

		Element *e = elements[pos];
		if (head_element == e) {
			head_element = e->next;
		}
		if (tail_element == e) {
			tail_element = e->prev;
		}
		if (e->prev) {
			e->prev->next = e->next;
		}
		if (e->next) {
			e->next->prev = e->prev;
		}
		NodeAlloc::destroy(element_alloc, e);
		elements[pos] = nullptr;
		num_elements--;
		return true;
	}

	// Grows the table to at least p_new_capacity slots; never shrinks.
	void reserve(uint32_t p_new_capacity) {
		uint32_t new_idx = _capacity_idx;
		while (hash_table_size_primes[new_idx] < p_new_capacity) {
			ERR_FAIL_COND(new_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX);
			new_idx++;
		}
		if (new_idx == _capacity_idx) {
			if (p_new_capacity < num_elements && is_print_verbose_enabled()) {
				WARN_PRINT("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
			}
			return;
		}
		if (elements == nullptr) {
			_capacity_idx = new_idx;
			return;
		}
		_resize_and_rehash(new_idx);
	}

	/** Iterators **/

	struct ConstIterator {
		_FORCE_INLINE_ const KeyValue<TKey, TValue> &operator*() const { return E->data; }
		_FORCE_INLINE_ const KeyValue<TKey, TValue> *operator->() const { return &E->data; }
		_FORCE_INLINE_ ConstIterator &operator++() {
			if (E) {
				E = E->next;
			}
			return *this;
		}
		_FORCE_INLINE_ ConstIterator &operator--() {
			if (E) {
				E = E->prev;
			}
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const ConstIterator &b) const { return E == b.E; }
		_FORCE_INLINE_ bool operator!=(const ConstIterator &b) const { return E != b.E; }
		_FORCE_INLINE_ explicit operator bool() const { return E != nullptr; }

		_FORCE_INLINE_ ConstIterator(const Element *p_E) { E = p_E; }
		_FORCE_INLINE_ ConstIterator() {}

	private:
		const Element *E = nullptr;
	};

	struct Iterator {
		_FORCE_INLINE_ KeyValue<TKey, TValue> &operator*() const { return E->data; }
		_FORCE_INLINE_ KeyValue<TKey, TValue> *operator->() const { return &E->data; }
		_FORCE_INLINE_ Iterator &operator++() {
			if (E) {
				E = E->next;
			}
			return *this;
		}
		_FORCE_INLINE_ Iterator &operator--() {
			if (E) {
				E = E->prev;
			}
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const Iterator &b) const { return E == b.E; }
		_FORCE_INLINE_ bool operator!=(const Iterator &b) const { return E != b.E; }
		_FORCE_INLINE_ explicit operator bool() const { return E != nullptr; }

		_FORCE_INLINE_ Iterator(Element *p_E) { E = p_E; }
		_FORCE_INLINE_ Iterator() {}

		operator ConstIterator() const { return ConstIterator(E); }

	private:
		Element *E = nullptr;
	};

	_FORCE_INLINE_ Iterator begin() { return Iterator(head_element); }
	_FORCE_INLINE_ Iterator end() { return Iterator(nullptr); }
	_FORCE_INLINE_ Iterator last() { return Iterator(tail_element); }
	_FORCE_INLINE_ ConstIterator begin() const { return ConstIterator(head_element); }
	_FORCE_INLINE_ ConstIterator end() const { return ConstIterator(nullptr); }
	_FORCE_INLINE_ ConstIterator last() const { return ConstIterator(tail_element); }

	_FORCE_INLINE_ Iterator find(const TKey &p_key) {
		uint32_t pos = 0;
		if (!_lookup_pos(p_key, pos)) {
			return end();
		}
		return Iterator(elements[pos]);
	}

	_FORCE_INLINE_ ConstIterator find(const TKey &p_key) const {
		uint32_t pos = 0;
		if (!_lookup_pos(p_key, pos)) {
			return end();
		}
		return ConstIterator(elements[pos]);
	}

	/** Indexing **/

	const TValue &operator[](const TKey &p_key) const {
		uint32_t pos = 0;
		const bool exists = _lookup_pos(p_key, pos);
		CRASH_COND(!exists);
		return elements[pos]->data.value;
	}

	TValue &operator[](const TKey &p_key) {
		uint32_t pos = 0;
		const uint32_t hash = _hash(p_key);
		if (_lookup_pos_with_hash(p_key, pos, hash)) {
			return elements[pos]->data.value;
		}
		Element *e = _insert(p_key, TValue(), false, hash, true);
		// Only at the largest capacity: there is no pair to refer to.
		CRASH_COND(e == nullptr);
		return e->data.value;
	}

	/** Insert **/

	Iterator insert(const TKey &p_key, const TValue &p_value, bool p_front_insert = false) {
		return Iterator(_insert(p_key, p_value, p_front_insert, _hash(p_key)));
	}

	/** Sorting **/

	// Stable sort of the iteration order by a less-than on the pairs (a
	// functor taking two KeyValue). Nodes are relinked, never moved or copied,
	// so pointers to keys and values stay valid and nothing is allocated. An
	// already ordered map costs one pass of comparisons.
	template <typename C>
	void sort(C p_less = C()) {
		if (num_elements < 2) {
			return;
		}
		// The leading run that is already in order stays as it is.
		Element *run_tail = head_element;
		uint32_t run_count = 1;
		while (run_tail->next && !p_less(run_tail->next->data, run_tail->data)) {
			run_tail = run_tail->next;
			run_count++;
		}
		if (run_tail->next == nullptr) {
			return;
		}
		Element *rest = run_tail->next;
		run_tail->next = nullptr;
		rest = _merge_sort_chain(p_less, rest, num_elements - run_count);
		head_element = _merge_chains(p_less, head_element, rest);

		Element *prev = nullptr;
		for (Element *e = head_element; e; e = e->next) {
			e->prev = prev;
			prev = e;
		}
		tail_element = prev;
	}

	/** Constructors **/

	HashMap(const HashMap &p_other) {
		_capacity_idx = 0;
		reserve(hash_table_size_primes[p_other._capacity_idx]);
		if (p_other.num_elements == 0) {
			return;
		}
		_copy_from(p_other);
	}

	HashMap &operator=(const HashMap &p_other) {
		if (this == &p_other) {
			return *this;
		}
		if (num_elements != 0) {
			clear();
		}
		reserve(hash_table_size_primes[p_other._capacity_idx]);
		if (p_other.elements == nullptr) {
			return *this;
		}
		_copy_from(p_other);
		return *this;
	}

	HashMap(uint32_t p_initial_capacity) {
		_capacity_idx = 0;
		reserve(p_initial_capacity);
	}

	HashMap(std::initializer_list<KeyValue<TKey, TValue>> p_init) {
		reserve(uint32_t(p_init.size()));
		for (const KeyValue<TKey, TValue> &E : p_init) {
			insert(E.key, E.value);
		}
	}

	HashMap() {}

	~HashMap() {
		_clear_nodes();
		if (elements != nullptr) {
			Memory::free_static(elements, false);
			Memory::free_static(hashes, false);
		}
	}
};
