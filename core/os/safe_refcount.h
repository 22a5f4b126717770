#pragma once

// Lock-free counters and flags. Every read-modify-write is sequentially
// consistent, so these can order other memory without an extra fence.

#include "core/typedefs.h"

#include <atomic>
#include <type_traits>

template <typename T>
class AtomicCounter {
	static_assert(std::is_integral_v<T>, "AtomicCounter holds an integer.");
	std::atomic<T> value;

public:
	_ALWAYS_INLINE_ T get() const { return value.load(std::memory_order_acquire); }
	_ALWAYS_INLINE_ void set(T p_value) { value.store(p_value, std::memory_order_release); }

	// All of these return the value after the change.
	_ALWAYS_INLINE_ T increment() { return value.fetch_add(1, std::memory_order_seq_cst) + 1; }
	_ALWAYS_INLINE_ T decrement() { return value.fetch_sub(1, std::memory_order_seq_cst) - 1; }
	_ALWAYS_INLINE_ T add(T p_value) { return value.fetch_add(p_value, std::memory_order_seq_cst) + p_value; }
	_ALWAYS_INLINE_ T sub(T p_value) { return value.fetch_sub(p_value, std::memory_order_seq_cst) - p_value; }

	// Increments unless the counter is 0: a count that has dropped to 0 must
	// never come back, or a freed object could be revived.
	_ALWAYS_INLINE_ T conditional_increment() {
		T current = value.load(std::memory_order_acquire);
		while (true) {
			if (current == 0) {
				return 0;
			}
			if (value.compare_exchange_weak(current, current + 1, std::memory_order_seq_cst, std::memory_order_acquire)) {
				return current + 1;
			}
		}
	}

	// Constant initialisation, so counters can live in statics read by other
	// statics' constructors.
	constexpr AtomicCounter(T p_value = 0) :
			value(p_value) {}
	AtomicCounter(const AtomicCounter &) = delete;
	AtomicCounter &operator=(const AtomicCounter &) = delete;
};

class AtomicFlag {
	std::atomic<bool> flag;

public:
	_ALWAYS_INLINE_ bool is_set() const { return flag.load(std::memory_order_acquire); }
	_ALWAYS_INLINE_ void set() { flag.exchange(true, std::memory_order_seq_cst); }
	_ALWAYS_INLINE_ void clear() { flag.exchange(false, std::memory_order_seq_cst); }
	// True only for the one call that changed the flag.
	_ALWAYS_INLINE_ bool set_if_clear() { return !flag.exchange(true, std::memory_order_seq_cst); }
	_ALWAYS_INLINE_ bool clear_if_set() { return flag.exchange(false, std::memory_order_seq_cst); }

	constexpr AtomicFlag(bool p_value = false) :
			flag(p_value) {}
	AtomicFlag(const AtomicFlag &) = delete;
	AtomicFlag &operator=(const AtomicFlag &) = delete;
};

// A reference count that can never be raised again once it has reached 0.
class SafeRefCount {
	AtomicCounter<uint32_t> count;

public:
	_ALWAYS_INLINE_ void init(uint32_t p_value = 1) { count.set(p_value); }
	// False when the count was already 0 (the object is dying).
	_ALWAYS_INLINE_ bool ref() { return count.conditional_increment() != 0; }
	// The new count, or 0 when refused.
	_ALWAYS_INLINE_ uint32_t refval() { return count.conditional_increment(); }
	// True for exactly the caller whose release reached 0.
	_ALWAYS_INLINE_ bool unref() { return count.decrement() == 0; }
	_ALWAYS_INLINE_ uint32_t unrefval() { return count.decrement(); }
	_ALWAYS_INLINE_ uint32_t get() const { return count.get(); }

	constexpr SafeRefCount() :
			count(0) {}
	SafeRefCount(const SafeRefCount &) = delete;
	SafeRefCount &operator=(const SafeRefCount &) = delete;
};

// Alternative names for the same two types.
template <typename T>
using SafeNumeric = AtomicCounter<T>;
using SafeFlag = AtomicFlag;
