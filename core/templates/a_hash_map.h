#pragma once

// Compact hash map: all pairs in one dense array (insertion order until an
// erase moves the last pair into the hole), found through a power-of-two Robin
// Hood table of (hash, element index) entries. Two heap blocks in total; pairs
// are relocated bytewise when the array grows.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/pair.h"
#include "core/templates/verbose_hook.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

struct HashMapData {
	uint32_t hash;
	uint32_t element_idx;
};

template <typename TKey, typename TValue,
		typename Hasher = HashMapHasherDefault,
		typename Comparator = HashMapComparatorDefault<TKey>>
class AHashMap {
public:
	static constexpr uint32_t INITIAL_CAPACITY = 16;
	static constexpr uint32_t EMPTY_HASH = 0;
	static constexpr uint32_t MAX_SLOTS = uint32_t(1) << 31;

	typedef KeyValue<TKey, TValue> MapKeyValue;

private:
	MapKeyValue *elements = nullptr;
	HashMapData *metadata = nullptr;
	uint32_t capacity = INITIAL_CAPACITY - 1; // Slot count - 1: the index mask.
	uint32_t _size = 0;

	_FORCE_INLINE_ static uint32_t _hash(const TKey &p_key) { return hash_table_key_hash<Hasher>(p_key); }

	// Pairs that fit for a mask: three quarters of the slots.
	_FORCE_INLINE_ static uint32_t _get_resize_count(uint32_t p_capacity) {
		return p_capacity ^ ((p_capacity + 1) >> 2);
	}

	_FORCE_INLINE_ static uint32_t _get_probe_length(uint32_t p_meta_idx, uint32_t p_hash, uint32_t p_capacity) {
		return (p_meta_idx - (p_hash & p_capacity)) & p_capacity;
	}

	static uint32_t _slot_count_for(uint32_t p_request) {
		const uint32_t req = MAX(p_request, uint32_t(4));
		CRASH_COND_MSG(req > MAX_SLOTS, "AHashMap slot count would exceed 2^31.");
		return next_power_of_2(req);
	}

	bool _lookup_idx_with_hash(const TKey &p_key, uint32_t &r_element_idx, uint32_t &r_meta_idx, uint32_t p_hash) const {
		if (unlikely(elements == nullptr)) {
			return false;
		}
		uint32_t meta_idx = p_hash & capacity;
		HashMapData data = metadata[meta_idx];
		if (data.hash == p_hash && Comparator::compare(elements[data.element_idx].key, p_key)) {
			r_element_idx = data.element_idx;
			r_meta_idx = meta_idx;
			return true;
		}
		if (data.hash == EMPTY_HASH) {
			return false;
		}
		for (uint32_t distance = 1;; distance++) {
			meta_idx = (meta_idx + 1) & capacity;
			data = metadata[meta_idx];
			if (data.hash == p_hash && Comparator::compare(elements[data.element_idx].key, p_key)) {
				r_element_idx = data.element_idx;
				r_meta_idx = meta_idx;
				return true;
			}
			if (data.hash == EMPTY_HASH) {
				return false;
			}
			if (distance > _get_probe_length(meta_idx, data.hash, capacity)) {
				return false;
			}
		}
	}

	_FORCE_INLINE_ bool _lookup_idx(const TKey &p_key, uint32_t &r_element_idx, uint32_t &r_meta_idx) const {
		return _lookup_idx_with_hash(p_key, r_element_idx, r_meta_idx, _hash(p_key));
	}

	void _insert_metadata(uint32_t p_hash, uint32_t p_element_idx) {
		// Growth keeps a free slot; in a full table the probe would not end.
		DEV_ASSERT(_size <= capacity);
		uint32_t meta_idx = p_hash & capacity;
		if (metadata[meta_idx].hash == EMPTY_HASH) {
			metadata[meta_idx] = HashMapData{ p_hash, p_element_idx };
			return;
		}
		HashMapData carried{ p_hash, p_element_idx };
		uint32_t distance = 1;
		meta_idx = (meta_idx + 1) & capacity;
		while (true) {
			HashMapData &slot = metadata[meta_idx];
			if (slot.hash == EMPTY_HASH) {
				slot = carried;
				return;
			}
			const uint32_t existing = _get_probe_length(meta_idx, slot.hash, capacity);
			if (existing < distance) {
				SWAP(carried, slot);
				distance = existing + 1;
			} else {
				distance++;
			}
			meta_idx = (meta_idx + 1) & capacity;
		}
	}

	void _allocate(uint32_t p_slots) {
		capacity = p_slots - 1;
		metadata = static_cast<HashMapData *>(Memory::alloc_static_cleared(sizeof(HashMapData) * p_slots, false));
		CRASH_COND_MSG(metadata == nullptr, "Out of memory.");
		elements = static_cast<MapKeyValue *>(Memory::alloc_static(sizeof(MapKeyValue) * (_get_resize_count(capacity) + 1), false));
		CRASH_COND_MSG(elements == nullptr, "Out of memory.");
	}

	void _resize_and_rehash(uint32_t p_new_capacity) {
		const uint32_t old_capacity = capacity;
		HashMapData *old_metadata = metadata;
		const uint32_t slots = _slot_count_for(p_new_capacity);
		capacity = slots - 1;

		metadata = static_cast<HashMapData *>(Memory::alloc_static_cleared(sizeof(HashMapData) * slots, false));
		CRASH_COND_MSG(metadata == nullptr, "Out of memory.");
		elements = static_cast<MapKeyValue *>(Memory::realloc_static(elements, sizeof(MapKeyValue) * (_get_resize_count(capacity) + 1), false));
		CRASH_COND_MSG(elements == nullptr, "Out of memory.");

		if (_size != 0) {
			for (uint32_t i = 0; i <= old_capacity; i++) {
				if (old_metadata[i].hash != EMPTY_HASH) {
					_insert_metadata(old_metadata[i].hash, old_metadata[i].element_idx);
				}
			}
		}
		Memory::free_static(old_metadata, false);
	}

	int32_t _append(const TKey &p_key, const TValue &p_value, uint32_t p_hash) {
		if (unlikely(elements == nullptr)) {
			_allocate(capacity + 1);
		}
		if (unlikely(_size > _get_resize_count(capacity))) {
			// The key or value may live in our own array, which growth moves:
			// copy them out first.
			MapKeyValue pair(p_key, p_value);
			_resize_and_rehash(capacity * 2);
			memnew_placement(&elements[_size], MapKeyValue(pair));
		} else {
			memnew_placement(&elements[_size], MapKeyValue(p_key, p_value));
		}
		_insert_metadata(p_hash, _size);
		_size++;
		return int32_t(_size - 1);
	}

	// Takes the entry at p_meta_idx out of the table, shifting its followers back.
	void _erase_metadata(uint32_t p_meta_idx) {
		uint32_t meta_idx = p_meta_idx;
		uint32_t next = (meta_idx + 1) & capacity;
		while (metadata[next].hash != EMPTY_HASH && _get_probe_length(next, metadata[next].hash, capacity) != 0) {
			SWAP(metadata[next], metadata[meta_idx]);
			meta_idx = next;
			next = (next + 1) & capacity;
		}
		metadata[meta_idx].hash = EMPTY_HASH;
	}

	void _destroy_pairs() {
		if constexpr (!std::is_trivially_destructible_v<MapKeyValue>) {
			for (uint32_t i = 0; i < _size; i++) {
				elements[i].~MapKeyValue();
			}
		}
	}

	void _init_from(const AHashMap &p_other) {
		capacity = p_other.capacity;
		_size = p_other._size;
		if (p_other._size == 0) {
			return;
		}
		const uint32_t slots = capacity + 1;
		metadata = static_cast<HashMapData *>(Memory::alloc_static(sizeof(HashMapData) * slots, false));
		CRASH_COND_MSG(metadata == nullptr, "Out of memory.");
		elements = static_cast<MapKeyValue *>(Memory::alloc_static(sizeof(MapKeyValue) * (_get_resize_count(capacity) + 1), false));
		CRASH_COND_MSG(elements == nullptr, "Out of memory.");
		for (uint32_t i = 0; i < _size; i++) {
			memnew_placement(&elements[i], MapKeyValue(p_other.elements[i]));
		}
		memcpy(metadata, p_other.metadata, sizeof(HashMapData) * slots);
	}

public:
	/** Iterators **/

	struct ConstIterator {
		_FORCE_INLINE_ const MapKeyValue &operator*() const { return *pair; }
		_FORCE_INLINE_ const MapKeyValue *operator->() const { return pair; }
		_FORCE_INLINE_ ConstIterator &operator++() {
			pair++;
			return *this;
		}
		_FORCE_INLINE_ ConstIterator &operator--() {
			pair--;
			if (pair < begin) {
				pair = end;
			}
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const ConstIterator &b) const { return pair == b.pair; }
		_FORCE_INLINE_ bool operator!=(const ConstIterator &b) const { return pair != b.pair; }
		_FORCE_INLINE_ explicit operator bool() const { return pair != end; }

		_FORCE_INLINE_ ConstIterator(const MapKeyValue *p_key, const MapKeyValue *p_begin, const MapKeyValue *p_end) {
			pair = p_key;
			begin = p_begin;
			end = p_end;
		}
		_FORCE_INLINE_ ConstIterator() {}

	private:
		const MapKeyValue *pair = nullptr;
		const MapKeyValue *begin = nullptr;
		const MapKeyValue *end = nullptr;
	};

	struct Iterator {
		_FORCE_INLINE_ MapKeyValue &operator*() const { return *pair; }
		_FORCE_INLINE_ MapKeyValue *operator->() const { return pair; }
		_FORCE_INLINE_ Iterator &operator++() {
			pair++;
			return *this;
		}
		_FORCE_INLINE_ Iterator &operator--() {
			pair--;
			if (pair < begin) {
				pair = end;
			}
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const Iterator &b) const { return pair == b.pair; }
		_FORCE_INLINE_ bool operator!=(const Iterator &b) const { return pair != b.pair; }
		_FORCE_INLINE_ explicit operator bool() const { return pair != end; }

		_FORCE_INLINE_ Iterator(MapKeyValue *p_key, MapKeyValue *p_begin, MapKeyValue *p_end) {
			pair = p_key;
			begin = p_begin;
			end = p_end;
		}
		_FORCE_INLINE_ Iterator() {}

		operator ConstIterator() const { return ConstIterator(pair, begin, end); }

	private:
		MapKeyValue *pair = nullptr;
		MapKeyValue *begin = nullptr;
		MapKeyValue *end = nullptr;
	};

	_FORCE_INLINE_ uint32_t get_capacity() const { return capacity + 1; }
	_FORCE_INLINE_ uint32_t size() const { return _size; }
	_FORCE_INLINE_ bool is_empty() const { return _size == 0; }

	// Checks every invariant of the metadata table and the dense element
	// array, reports the first broken one and returns false. O(capacity): for
	// tests and debug checks, never for a hot path.
	bool _validate() const {
		if (elements == nullptr) {
			ERR_FAIL_COND_V_MSG(_size != 0, false, "AHashMap without a table holds elements.");
			return true;
		}
		ERR_FAIL_COND_V_MSG(_size > _get_resize_count(capacity) + 1, false, "AHashMap holds more elements than its element array.");
		uint32_t occupied = 0;
		for (uint32_t meta_idx = 0; meta_idx <= capacity; meta_idx++) {
			const HashMapData data = metadata[meta_idx];
			if (data.hash == EMPTY_HASH) {
				continue;
			}
			occupied++;
			ERR_FAIL_COND_V_MSG(data.element_idx >= _size, false, "AHashMap slot points past the dense elements.");
			ERR_FAIL_COND_V_MSG(data.hash != _hash(elements[data.element_idx].key), false, "AHashMap slot hash does not match its key.");
			// Robin Hood order: along a cluster the distance from home grows
			// by at most one per slot, so a lookup may stop early.
			const uint32_t distance = _get_probe_length(meta_idx, data.hash, capacity);
			if (distance > 0) {
				const HashMapData before = metadata[(meta_idx - 1) & capacity];
				ERR_FAIL_COND_V_MSG(before.hash == EMPTY_HASH, false, "AHashMap entry displaced past an empty slot.");
				ERR_FAIL_COND_V_MSG(_get_probe_length((meta_idx - 1) & capacity, before.hash, capacity) + 1 < distance, false, "AHashMap probe distances break Robin Hood order.");
			}
		}
		ERR_FAIL_COND_V_MSG(occupied != _size, false, "AHashMap count differs from its occupied slots.");
		// Each element is found through the table at its own index: the slots
		// and elements correspond one to one.
		for (uint32_t i = 0; i < _size; i++) {
			uint32_t element_idx = 0;
			uint32_t meta_idx = 0;
			ERR_FAIL_COND_V_MSG(!_lookup_idx(elements[i].key, element_idx, meta_idx) || element_idx != i, false, "AHashMap element is not reachable through the table.");
		}
		return true;
	}

	void clear() {
		if (elements == nullptr || _size == 0) {
			return;
		}
		memset(metadata, EMPTY_HASH, (capacity + 1) * sizeof(HashMapData));
		_destroy_pairs();
		_size = 0;
	}

	void reset() {
		if (elements != nullptr) {
			_destroy_pairs();
			Memory::free_static(elements, false);
			Memory::free_static(metadata, false);
			elements = nullptr;
			metadata = nullptr;
		}
		capacity = INITIAL_CAPACITY - 1;
		_size = 0;
	}

	TValue &get(const TKey &p_key) {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		const bool exists = _lookup_idx(p_key, element_idx, meta_idx);
		CRASH_COND_MSG(!exists, "AHashMap key not found.");
		return elements[element_idx].value;
	}

	const TValue &get(const TKey &p_key) const {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		const bool exists = _lookup_idx(p_key, element_idx, meta_idx);
		CRASH_COND_MSG(!exists, "AHashMap key not found.");
		return elements[element_idx].value;
	}

	const TValue *getptr(const TKey &p_key) const {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (_lookup_idx(p_key, element_idx, meta_idx)) {
			return &elements[element_idx].value;
		}
		return nullptr;
	}

	TValue *getptr(const TKey &p_key) {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (_lookup_idx(p_key, element_idx, meta_idx)) {
			return &elements[element_idx].value;
		}
		return nullptr;
	}

	_FORCE_INLINE_ bool has(const TKey &p_key) const {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		return _lookup_idx(p_key, element_idx, meta_idx);
	}

	bool erase(const TKey &p_key) {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (!_lookup_idx(p_key, element_idx, meta_idx)) {
			return false;
		}
		_erase_metadata(meta_idx);
		elements[element_idx].~MapKeyValue();
		_size--;
		if (element_idx < _size) {
			// The last pair fills the hole, moved as raw bytes.
			memcpy((void *)&elements[element_idx], (const void *)&elements[_size], sizeof(MapKeyValue));
			uint32_t moved_element_idx = 0;
			uint32_t moved_meta_idx = 0;
			_lookup_idx(elements[element_idx].key, moved_element_idx, moved_meta_idx);
			metadata[moved_meta_idx].element_idx = element_idx;
		}
		return true;
	}

	// Gives the pair of p_old_key the key p_new_key, keeping its position.
	bool replace_key(const TKey &p_old_key, const TKey &p_new_key) {
		if (Comparator::compare(p_old_key, p_new_key)) {
			return true;
		}
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		ERR_FAIL_COND_V(_lookup_idx(p_new_key, element_idx, meta_idx), false);
		ERR_FAIL_COND_V(!_lookup_idx(p_old_key, element_idx, meta_idx), false);
		MapKeyValue &element = elements[element_idx];
		const_cast<TKey &>(element.key) = p_new_key;
		_erase_metadata(meta_idx);
		_insert_metadata(_hash(p_new_key), element_idx);
		return true;
	}

	// Grows the table to at least p_new_capacity slots; never shrinks a table
	// that has storage.
	void reserve(uint32_t p_new_capacity) {
		if (elements == nullptr) {
			capacity = _slot_count_for(p_new_capacity) - 1;
			return;
		}
		if (p_new_capacity <= capacity + 1) {
			if (p_new_capacity < _size && is_print_verbose_enabled()) {
				WARN_PRINT("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
			}
			return;
		}
		_resize_and_rehash(p_new_capacity);
	}

	/** Iteration **/

	_FORCE_INLINE_ Iterator begin() { return Iterator(elements, elements, elements + _size); }
	_FORCE_INLINE_ Iterator end() { return Iterator(elements + _size, elements, elements + _size); }
	_FORCE_INLINE_ Iterator last() {
		if (unlikely(_size == 0)) {
			return Iterator(nullptr, nullptr, nullptr);
		}
		return Iterator(elements + _size - 1, elements, elements + _size);
	}
	_FORCE_INLINE_ ConstIterator begin() const { return ConstIterator(elements, elements, elements + _size); }
	_FORCE_INLINE_ ConstIterator end() const { return ConstIterator(elements + _size, elements, elements + _size); }
	_FORCE_INLINE_ ConstIterator last() const {
		if (unlikely(_size == 0)) {
			return ConstIterator(nullptr, nullptr, nullptr);
		}
		return ConstIterator(elements + _size - 1, elements, elements + _size);
	}

	Iterator find(const TKey &p_key) {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (!_lookup_idx(p_key, element_idx, meta_idx)) {
			return end();
		}
		return Iterator(elements + element_idx, elements, elements + _size);
	}

	ConstIterator find(const TKey &p_key) const {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (!_lookup_idx(p_key, element_idx, meta_idx)) {
			return end();
		}
		return ConstIterator(elements + element_idx, elements, elements + _size);
	}

	void erase(const Iterator &p_iter) {
		if (p_iter) {
			erase(p_iter->key);
		}
	}

	int32_t get_index(const TKey &p_key) const {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		if (!_lookup_idx(p_key, element_idx, meta_idx)) {
			return -1;
		}
		return int32_t(element_idx);
	}

	MapKeyValue &get_by_index(uint32_t p_index) {
		CRASH_BAD_UNSIGNED_INDEX(p_index, _size);
		return elements[p_index];
	}

	const MapKeyValue &get_by_index(uint32_t p_index) const {
		CRASH_BAD_UNSIGNED_INDEX(p_index, _size);
		return elements[p_index];
	}

	bool erase_at_index(uint32_t p_index) {
		if (p_index >= _size) {
			return false;
		}
		return erase(elements[p_index].key);
	}

	/** Indexing **/

	const TValue &operator[](const TKey &p_key) const {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		const bool exists = _lookup_idx(p_key, element_idx, meta_idx);
		CRASH_COND(!exists);
		return elements[element_idx].value;
	}

	TValue &operator[](const TKey &p_key) {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		const uint32_t hash = _hash(p_key);
		if (_lookup_idx_with_hash(p_key, element_idx, meta_idx, hash)) {
			return elements[element_idx].value;
		}
		const int32_t idx = _append(p_key, TValue(), hash);
		return elements[idx].value;
	}

	/** Insert **/

	Iterator insert(const TKey &p_key, const TValue &p_value) {
		uint32_t element_idx = 0;
		uint32_t meta_idx = 0;
		const uint32_t hash = _hash(p_key);
		if (_lookup_idx_with_hash(p_key, element_idx, meta_idx, hash)) {
			elements[element_idx].value = p_value;
			return Iterator(elements + element_idx, elements, elements + _size);
		}
		const uint32_t pos = uint32_t(_append(p_key, p_value, hash));
		return Iterator(elements + pos, elements, elements + _size);
	}

	// The caller guarantees that p_key is absent.
	Iterator insert_new_key(const TKey &p_key, const TValue &p_value) {
		const uint32_t pos = uint32_t(_append(p_key, p_value, _hash(p_key)));
		return Iterator(elements + pos, elements, elements + _size);
	}

	/** Constructors **/

	AHashMap(const AHashMap &p_other) { _init_from(p_other); }

	AHashMap(AHashMap &&p_other) {
		elements = p_other.elements;
		metadata = p_other.metadata;
		capacity = p_other.capacity;
		_size = p_other._size;
		p_other.elements = nullptr;
		p_other.metadata = nullptr;
		p_other.capacity = 0;
		p_other._size = 0;
	}

	AHashMap &operator=(const AHashMap &p_other) {
		if (this == &p_other) {
			return *this;
		}
		reset();
		_init_from(p_other);
		return *this;
	}

	AHashMap(uint32_t p_initial_capacity) {
		capacity = _slot_count_for(p_initial_capacity) - 1;
	}

	AHashMap(std::initializer_list<KeyValue<TKey, TValue>> p_init) {
		reserve(uint32_t(p_init.size()));
		for (const KeyValue<TKey, TValue> &E : p_init) {
			insert(E.key, E.value);
		}
	}

	AHashMap() {}

	~AHashMap() { reset(); }
};
