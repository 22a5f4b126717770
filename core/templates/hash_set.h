#pragma once

// Set of unique keys. The keys live densely in one array (insertion order,
// except that erasing moves the last key into the hole); a Robin Hood table
// of 32-bit hashes indexes them through two index arrays. Shares capacities,
// occupancy and probing rules with HashMap.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/verbose_hook.h"

#include <cstring>
#include <initializer_list>

template <typename TKey,
		typename Hasher = HashMapHasherDefault,
		typename Comparator = HashMapComparatorDefault<TKey>>
class HashSet {
public:
	static constexpr uint32_t MIN_CAPACITY_INDEX = 2; // 23 slots.
	static constexpr float MAX_OCCUPANCY = 0.75;
	static constexpr uint32_t EMPTY_HASH = 0;

private:
	TKey *keys = nullptr;
	uint32_t *hash_to_key = nullptr;
	uint32_t *key_to_hash = nullptr;
	uint32_t *hashes = nullptr;

	uint32_t _capacity_idx = MIN_CAPACITY_INDEX;
	uint32_t num_elements = 0;

	_FORCE_INLINE_ static uint32_t _hash(const TKey &p_key) { return hash_table_key_hash<Hasher>(p_key); }

	template <typename P>
	static P *_alloc(uint32_t p_count, bool p_zeroed = false) {
		void *mem = p_zeroed ? Memory::alloc_static_cleared(sizeof(P) * p_count, false) : Memory::alloc_static(sizeof(P) * p_count, false);
		CRASH_COND_MSG(mem == nullptr, "Out of memory.");
		return static_cast<P *>(mem);
	}

	template <typename P>
	static P *_realloc(P *p_mem, uint32_t p_count) {
		void *mem = Memory::realloc_static((void *)p_mem, sizeof(P) * p_count, false);
		CRASH_COND_MSG(mem == nullptr, "Out of memory.");
		return static_cast<P *>(mem);
	}

	bool _lookup_pos(const TKey &p_key, uint32_t &r_pos) const {
		if (keys == nullptr || num_elements == 0) {
			return false;
		}
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		const uint32_t hash = _hash(p_key);
		uint32_t pos = fastmod(hash, capacity_inv, capacity);
		uint32_t distance = 0;
		while (true) {
			if (hashes[pos] == EMPTY_HASH) {
				return false;
			}
			if (hashes[pos] == hash && Comparator::compare(keys[hash_to_key[pos]], p_key)) {
				r_pos = hash_to_key[pos];
				return true;
			}
			if (distance > hash_table_probe_length(pos, hashes[pos], capacity, capacity_inv)) {
				return false;
			}
			pos = pos + 1 == capacity ? 0 : pos + 1;
			distance++;
		}
	}

	// Returns the slot of p_key (r_pos is the key index) for erase.
	bool _lookup_slot(const TKey &p_key, uint32_t &r_slot) const {
		if (keys == nullptr || num_elements == 0) {
			return false;
		}
		uint32_t key_idx = 0;
		if (!_lookup_pos(p_key, key_idx)) {
			return false;
		}
		r_slot = key_to_hash[key_idx];
		return true;
	}

	void _insert_with_hash(uint32_t p_hash, uint32_t p_index) {
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		// Growth keeps a free slot; in a full table the probe would not end.
		DEV_ASSERT(num_elements < capacity);
		uint32_t hash = p_hash;
		uint32_t index = p_index;
		uint32_t distance = 0;
		uint32_t pos = fastmod(hash, capacity_inv, capacity);
		while (hashes[pos] != EMPTY_HASH) {
			const uint32_t existing_probe_len = hash_table_probe_length(pos, hashes[pos], capacity, capacity_inv);
			if (existing_probe_len < distance) {
				key_to_hash[index] = pos;
				SWAP(hash, hashes[pos]);
				SWAP(index, hash_to_key[pos]);
				distance = existing_probe_len;
			}
			pos = pos + 1 == capacity ? 0 : pos + 1;
			distance++;
		}
		hashes[pos] = hash;
		hash_to_key[pos] = index;
		key_to_hash[index] = pos;
	}

	void _allocate_storage() {
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		keys = _alloc<TKey>(capacity);
		hash_to_key = _alloc<uint32_t>(capacity);
		key_to_hash = _alloc<uint32_t>(capacity);
		hashes = _alloc<uint32_t>(capacity, true);
	}

	void _resize_and_rehash(uint32_t p_new_capacity_idx) {
		uint32_t *old_hashes = hashes;
		uint32_t *old_key_to_hash = key_to_hash;
		_capacity_idx = MAX(p_new_capacity_idx, MIN_CAPACITY_INDEX);
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];

		hashes = _alloc<uint32_t>(capacity, true);
		key_to_hash = _alloc<uint32_t>(capacity);
		// Keys are relocated bytewise and keep their indices.
		keys = _realloc(keys, capacity);
		hash_to_key = _realloc(hash_to_key, capacity);

		for (uint32_t i = 0; i < num_elements; i++) {
			_insert_with_hash(old_hashes[old_key_to_hash[i]], i);
		}
		Memory::free_static(old_hashes, false);
		Memory::free_static(old_key_to_hash, false);
	}

	int32_t _insert(const TKey &p_key) {
		if (unlikely(keys == nullptr)) {
			_allocate_storage();
		}
		uint32_t pos = 0;
		if (_lookup_pos(p_key, pos)) {
			return int32_t(pos);
		}
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		if (float(num_elements + 1) > MAX_OCCUPANCY * float(capacity)) {
			ERR_FAIL_COND_V_MSG(_capacity_idx + 1 == HASH_TABLE_SIZE_MAX, -1, "Hash table maximum capacity reached, aborting insertion.");
			_resize_and_rehash(_capacity_idx + 1);
		}
		const uint32_t hash = _hash(p_key);
		memnew_placement(&keys[num_elements], TKey(p_key));
		_insert_with_hash(hash, num_elements);
		num_elements++;
		return int32_t(num_elements - 1);
	}

	void _init_from(const HashSet &p_other) {
		_capacity_idx = p_other._capacity_idx;
		num_elements = p_other.num_elements;
		if (p_other.num_elements == 0) {
			return;
		}
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		keys = _alloc<TKey>(capacity);
		hash_to_key = _alloc<uint32_t>(capacity);
		key_to_hash = _alloc<uint32_t>(capacity);
		hashes = _alloc<uint32_t>(capacity);
		for (uint32_t i = 0; i < num_elements; i++) {
			memnew_placement(&keys[i], TKey(p_other.keys[i]));
			key_to_hash[i] = p_other.key_to_hash[i];
		}
		memcpy(hashes, p_other.hashes, sizeof(uint32_t) * capacity);
		memcpy(hash_to_key, p_other.hash_to_key, sizeof(uint32_t) * capacity);
	}

	void _release() {
		if (keys == nullptr) {
			return;
		}
		clear();
		Memory::free_static(keys, false);
		Memory::free_static(key_to_hash, false);
		Memory::free_static(hash_to_key, false);
		Memory::free_static(hashes, false);
		keys = nullptr;
		key_to_hash = nullptr;
		hash_to_key = nullptr;
		hashes = nullptr;
	}

public:
	_FORCE_INLINE_ uint32_t get_capacity() const { return hash_table_size_primes[_capacity_idx]; }
	_FORCE_INLINE_ uint32_t size() const { return num_elements; }
	_FORCE_INLINE_ bool is_empty() const { return num_elements == 0; }

	// Checks every invariant of the table and the dense key array, reports
	// the first broken one and returns false. O(capacity): for tests and
	// debug checks, never for a hot path.
	bool _validate() const {
		if (keys == nullptr) {
			ERR_FAIL_COND_V_MSG(num_elements != 0, false, "HashSet without a table holds keys.");
			return true;
		}
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		ERR_FAIL_COND_V_MSG(float(num_elements) > float(capacity) * MAX_OCCUPANCY, false, "HashSet is fuller than its occupancy limit.");
		uint32_t occupied = 0;
		for (uint32_t pos = 0; pos < capacity; pos++) {
			if (hashes[pos] == EMPTY_HASH) {
				continue;
			}
			occupied++;
			const uint32_t index = hash_to_key[pos];
			ERR_FAIL_COND_V_MSG(index >= num_elements, false, "HashSet slot points past the dense keys.");
			ERR_FAIL_COND_V_MSG(key_to_hash[index] != pos, false, "HashSet key and slot do not point at each other.");
			ERR_FAIL_COND_V_MSG(hashes[pos] != _hash(keys[index]), false, "HashSet slot hash does not match its key.");
			// Robin Hood order: along a cluster the distance from home grows
			// by at most one per slot, so a lookup may stop early.
			const uint32_t distance = hash_table_probe_length(pos, hashes[pos], capacity, capacity_inv);
			if (distance > 0) {
				const uint32_t before = pos == 0 ? capacity - 1 : pos - 1;
				ERR_FAIL_COND_V_MSG(hashes[before] == EMPTY_HASH, false, "HashSet entry displaced past an empty slot.");
				ERR_FAIL_COND_V_MSG(hash_table_probe_length(before, hashes[before], capacity, capacity_inv) + 1 < distance, false, "HashSet probe distances break Robin Hood order.");
			}
		}
		// Every occupied slot names a distinct key (the back links agree), so
		// equal counts mean every key has exactly one slot.
		ERR_FAIL_COND_V_MSG(occupied != num_elements, false, "HashSet count differs from its occupied slots.");
		return true;
	}

	void clear() {
		if (keys == nullptr || num_elements == 0) {
			return;
		}
		memset(hashes, 0, sizeof(uint32_t) * hash_table_size_primes[_capacity_idx]);
		if constexpr (!std::is_trivially_destructible_v<TKey>) {
			for (uint32_t i = 0; i < num_elements; i++) {
				keys[i].~TKey();
			}
		}
		num_elements = 0;
	}

	_FORCE_INLINE_ bool has(const TKey &p_key) const {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos);
	}

	bool erase(const TKey &p_key) {
		uint32_t pos = 0;
		if (!_lookup_slot(p_key, pos)) {
			return false;
		}
		const uint32_t capacity = hash_table_size_primes[_capacity_idx];
		const uint64_t capacity_inv = hash_table_size_primes_inv[_capacity_idx];
		const uint32_t key_pos = hash_to_key[pos];

		uint32_t next_pos = fastmod(pos + 1, capacity_inv, capacity);
		while (hashes[next_pos] != EMPTY_HASH && hash_table_probe_length(next_pos, hashes[next_pos], capacity, capacity_inv) != 0) {
			const uint32_t kpos = hash_to_key[pos];
			const uint32_t kpos_next = hash_to_key[next_pos];
			SWAP(key_to_hash[kpos], key_to_hash[kpos_next]);
			SWAP(hashes[next_pos], hashes[pos]);
			SWAP(hash_to_key[next_pos], hash_to_key[pos]);
			pos = next_pos;
			next_pos = fastmod(pos + 1, capacity_inv, capacity);
		}
		hashes[pos] = EMPTY_HASH;
		keys[key_pos].~TKey();
		num_elements--;
		if (key_pos < num_elements) {
			// Keep the key array dense: the last key fills the hole.
			memnew_placement(&keys[key_pos], TKey(keys[num_elements]));
			keys[num_elements].~TKey();
			key_to_hash[key_pos] = key_to_hash[num_elements];
			hash_to_key[key_to_hash[key_pos]] = key_pos;
		}
		return true;
	}

	// Grows the table to at least p_new_capacity slots; never shrinks.
	void reserve(uint32_t p_new_capacity) {
		uint32_t new_capacity_idx = _capacity_idx;
		while (hash_table_size_primes[new_capacity_idx] < p_new_capacity) {
			ERR_FAIL_COND(new_capacity_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX);
			new_capacity_idx++;
		}
		if (new_capacity_idx == _capacity_idx) {
			if (p_new_capacity < num_elements && is_print_verbose_enabled()) {
				WARN_PRINT("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
			}
			return;
		}
		if (keys == nullptr) {
			_capacity_idx = new_capacity_idx;
			return;
		}
		_resize_and_rehash(new_capacity_idx);
	}

	/** Iteration **/

	struct Iterator {
		_FORCE_INLINE_ const TKey &operator*() const { return keys[index]; }
		_FORCE_INLINE_ const TKey *operator->() const { return &keys[index]; }
		_FORCE_INLINE_ Iterator &operator++() {
			index++;
			if (index >= int32_t(num_keys)) {
				index = -1;
				keys = nullptr;
				num_keys = 0;
			}
			return *this;
		}
		_FORCE_INLINE_ Iterator &operator--() {
			index--;
			if (index < 0) {
				index = -1;
				keys = nullptr;
				num_keys = 0;
			}
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const Iterator &b) const { return keys == b.keys && index == b.index; }
		_FORCE_INLINE_ bool operator!=(const Iterator &b) const { return !(*this == b); }
		_FORCE_INLINE_ explicit operator bool() const { return keys != nullptr; }
		// Position in the key array; -1 after a failed insertion or at the end.
		_FORCE_INLINE_ int32_t get_index() const { return index; }

		_FORCE_INLINE_ Iterator(const TKey *p_keys, uint32_t p_num_keys, int32_t p_index = -1) {
			keys = p_keys;
			num_keys = p_num_keys;
			index = p_index;
			if (index < 0 || p_keys == nullptr) {
				keys = nullptr;
				num_keys = 0;
				index = -1;
			}
		}
		_FORCE_INLINE_ Iterator() {}

	private:
		const TKey *keys = nullptr;
		uint32_t num_keys = 0;
		int32_t index = -1;
	};

	_FORCE_INLINE_ Iterator begin() const { return num_elements ? Iterator(keys, num_elements, 0) : Iterator(); }
	_FORCE_INLINE_ Iterator end() const { return Iterator(); }
	_FORCE_INLINE_ Iterator last() const { return num_elements ? Iterator(keys, num_elements, int32_t(num_elements - 1)) : Iterator(); }

	_FORCE_INLINE_ Iterator find(const TKey &p_key) const {
		uint32_t pos = 0;
		if (!_lookup_pos(p_key, pos)) {
			return end();
		}
		return Iterator(keys, num_elements, int32_t(pos));
	}

	Iterator insert(const TKey &p_key) {
		const int32_t pos = _insert(p_key);
		return Iterator(keys, num_elements, pos);
	}

	/** Constructors **/

	HashSet(const HashSet &p_other) { _init_from(p_other); }

	HashSet &operator=(const HashSet &p_other) {
		if (this == &p_other) {
			return *this;
		}
		_release();
		_init_from(p_other);
		return *this;
	}

	HashSet(uint32_t p_initial_capacity) {
		_capacity_idx = 0;
		reserve(p_initial_capacity);
	}

	HashSet(std::initializer_list<TKey> p_init) {
		reserve(uint32_t(p_init.size()));
		for (const TKey &E : p_init) {
			insert(E);
		}
	}

	HashSet() {}

	~HashSet() { _release(); }
};
