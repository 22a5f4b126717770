#pragma once

// Busy-waiting lock for critical sections of a handful of instructions on hot
// paths. Never sleeps, never yields, not fair.

#include "core/typedefs.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SPIN_LOCK_PAUSE() _mm_pause()
#elif defined(__aarch64__)
#define SPIN_LOCK_PAUSE() asm volatile("yield")
#else
#define SPIN_LOCK_PAUSE() ((void)0)
#endif

class SpinLock {
	mutable std::atomic<uint8_t> locked = 0;

	// The longest wait between two reads, in pauses (tens of microseconds on
	// current x86): long enough that eight threads hammering one pool stay
	// within a small factor of malloc, reached only after a waiter has
	// already spun through about twice as many.
	static constexpr uint32_t MAX_PAUSES = 4096;

public:
	_ALWAYS_INLINE_ void lock() const {
		// Waiters pause a growing number of times between reads. Under heavy
		// contention this spreads their compare-exchanges out, so the holder
		// keeps the cache line for several short critical sections instead
		// of every waiter rushing at it the moment it is released.
		uint32_t pauses = 1;
		while (true) {
			uint8_t expected = 0;
			if (locked.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
				return;
			}
			// Wait with plain loads so the cache line is not bounced by writes.
			do {
				for (uint32_t i = 0; i < pauses; i++) {
					SPIN_LOCK_PAUSE();
				}
				if (pauses < MAX_PAUSES) {
					pauses *= 2;
				}
			} while (locked.load(std::memory_order_relaxed) != 0);
		}
	}

	_ALWAYS_INLINE_ void unlock() const { locked.store(0, std::memory_order_release); }

	SpinLock() = default;
	SpinLock(const SpinLock &) = delete;
	SpinLock &operator=(const SpinLock &) = delete;
};
