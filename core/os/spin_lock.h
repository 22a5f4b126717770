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

public:
	_ALWAYS_INLINE_ void lock() const {
		while (true) {
			uint8_t expected = 0;
			if (locked.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
				return;
			}
			// Wait with plain loads so the cache line is not bounced by writes.
			do {
				SPIN_LOCK_PAUSE();
			} while (locked.load(std::memory_order_relaxed) != 0);
		}
	}

	_ALWAYS_INLINE_ void unlock() const { locked.store(0, std::memory_order_release); }

	SpinLock() = default;
	SpinLock(const SpinLock &) = delete;
	SpinLock &operator=(const SpinLock &) = delete;
};
