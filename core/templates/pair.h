#pragma once

// Two-member records: `Pair` (first, second) for general use and `KeyValue`
// (key, then value), the element that the maps store and iterate.

#include "core/templates/hashfuncs.h"
#include "core/typedefs.h"

template <typename F, typename S>
struct Pair {
	F first{};
	S second{};

	Pair() {}
	Pair(F p_first, const S &p_second) :
			first(p_first),
			second(p_second) {}

	bool operator==(const Pair &p_other) const { return first == p_other.first && second == p_other.second; }
	bool operator!=(const Pair &p_other) const { return !(*this == p_other); }
	bool operator<(const Pair &p_other) const {
		if (first == p_other.first) {
			return second < p_other.second;
		}
		return first < p_other.first;
	}

	// Both members' own key hashes packed into one 64-bit word.
	uint32_t hash() const {
		const uint64_t h1 = HashMapHasherDefault::hash(first);
		const uint64_t h2 = HashMapHasherDefault::hash(second);
		return hash_one_uint64((h1 << 32) | h2);
	}
};

template <typename K, typename V>
struct KeyValue {
	const K key;
	V value;

	void operator=(const KeyValue &p_kv) = delete;
	_FORCE_INLINE_ KeyValue(const KeyValue &p_kv) :
			key(p_kv.key),
			value(p_kv.value) {}
	_FORCE_INLINE_ KeyValue(const K &p_key, const V &p_value) :
			key(p_key),
			value(p_value) {}
};

template <typename K, typename V>
bool operator==(const KeyValue<K, V> &p_a, const KeyValue<K, V> &p_b) {
	return (p_a.key == p_b.key) && (p_a.value == p_b.value);
}

template <typename K, typename V>
bool operator!=(const KeyValue<K, V> &p_a, const KeyValue<K, V> &p_b) {
	return !(p_a == p_b);
}
