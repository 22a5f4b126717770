#pragma once

// Mutual exclusion. `Mutex` is recursive (the holder may lock it again);
// `BinaryMutex` is not and must never be locked twice by one thread.
// `MutexLock` holds either for the length of a scope.

#include "core/error/error_macros.h"
#include "core/typedefs.h"

#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MUTEX_POLL_PAUSE() _mm_pause()
#elif defined(__aarch64__)
#define MUTEX_POLL_PAUSE() asm volatile("yield")
#else
#define MUTEX_POLL_PAUSE() ((void)0)
#endif

template <typename MutexT>
class MutexLock;

template <typename StdMutexT>
class MutexImpl {
	friend class MutexLock<MutexImpl<StdMutexT>>;

	mutable StdMutexT mutex;

public:
	using StdMutexType = StdMutexT;

	_ALWAYS_INLINE_ void lock() const { mutex.lock(); }
	_ALWAYS_INLINE_ void unlock() const { mutex.unlock(); }
	// Mutex: true also when the caller already held it (then unlock twice).
	// BinaryMutex: false whenever it is held, also by the caller.
	_ALWAYS_INLINE_ bool try_lock() const { return mutex.try_lock(); }

	MutexImpl() = default;
	MutexImpl(const MutexImpl &) = delete;
	MutexImpl &operator=(const MutexImpl &) = delete;
};

using Mutex = MutexImpl<std::recursive_mutex>;
using BinaryMutex = MutexImpl<std::mutex>;

class ConditionVariable;

template <typename MutexT>
class MutexLock {
	friend class ConditionVariable;

	std::unique_lock<typename MutexT::StdMutexType> lock;

public:
	explicit MutexLock(const MutexT &p_mutex) :
			lock(p_mutex.mutex) {}

	// Gives the lock up while the holder stays in scope. Releasing a lock that
	// is not held is a bug in the caller, not a recoverable condition.
	_ALWAYS_INLINE_ void release() {
		CRASH_COND_MSG(!lock.owns_lock(), "Releasing a MutexLock that does not hold its lock.");
		lock.unlock();
	}

	_ALWAYS_INLINE_ void reacquire() {
		CRASH_COND_MSG(lock.mutex() == nullptr, "Reacquiring a MutexLock that has no lock.");
		CRASH_COND_MSG(lock.owns_lock(), "Reacquiring a MutexLock that already holds its lock.");
		lock.lock();
	}

	_ALWAYS_INLINE_ bool is_held() const { return lock.owns_lock(); }

	// Takes the lock, polling it for a moment first: for a lock that many
	// threads hold for a few hundred nanoseconds at a time, going to sleep on
	// it and being woken costs far more than the wait itself.
	void reacquire_polling(int p_tries) {
		CRASH_COND_MSG(lock.owns_lock(), "Reacquiring a MutexLock that already holds its lock.");
		for (int i = 0; i < p_tries; i++) {
			if (lock.try_lock()) {
				return;
			}
			MUTEX_POLL_PAUSE();
		}
		lock.lock();
	}
	MutexLock(const MutexT &p_mutex, int p_poll_tries) :
			lock(p_mutex.mutex, std::defer_lock) {
		reacquire_polling(p_poll_tries);
	}

	MutexLock(const MutexLock &) = delete;
	MutexLock &operator=(const MutexLock &) = delete;
};
