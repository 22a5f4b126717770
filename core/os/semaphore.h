#pragma once

// Counting semaphore. A new one is taken (count 0).

#include "core/os/condition_variable.h"
#include "core/os/mutex.h"

#include <cstdint>

class Semaphore {
	BinaryMutex mutex;
	ConditionVariable condition;
	mutable uint32_t count = 0;

public:
	// One wake-up per unit, so exactly as many waiters as units are released.
	_ALWAYS_INLINE_ void post(uint32_t p_count = 1) const {
		MutexLock lock(mutex);
		count += p_count;
		for (uint32_t i = 0; i < p_count; i++) {
			condition.notify_one();
		}
	}

	_ALWAYS_INLINE_ void wait() const {
		MutexLock lock(mutex);
		while (count == 0) {
			condition.wait(lock);
		}
		count--;
	}

	// Never blocks on the count.
	_ALWAYS_INLINE_ bool try_wait() const {
		MutexLock lock(mutex);
		if (count == 0) {
			return false;
		}
		count--;
		return true;
	}

	Semaphore() = default;
	Semaphore(const Semaphore &) = delete;
	Semaphore &operator=(const Semaphore &) = delete;
};
