#pragma once

// Sleeps until notified, always paired with a `BinaryMutex` held through a
// `MutexLock`. Waits can end without a notification: re-check in a loop.

#include "core/os/mutex.h"

#include <condition_variable>

class ConditionVariable {
	mutable std::condition_variable condition;

public:
	// Atomically releases the holder's mutex and sleeps; holds it again on return.
	_ALWAYS_INLINE_ void wait(MutexLock<BinaryMutex> &p_lock) const {
		condition.wait(p_lock.lock);
	}
	_ALWAYS_INLINE_ void notify_one() const { condition.notify_one(); }
	_ALWAYS_INLINE_ void notify_all() const { condition.notify_all(); }

	ConditionVariable() = default;
	ConditionVariable(const ConditionVariable &) = delete;
	ConditionVariable &operator=(const ConditionVariable &) = delete;
};
