#pragma once

// A `BinaryMutex` that the thread holding it may lock again; it is freed by the
// outermost unlock. Owner and nesting count live in the object, so any number of
// these can be held by one thread.

#include "core/os/mutex.h"

#include <atomic>
#include <thread>

class ReentrantBinaryMutex {
	BinaryMutex mutex;
	std::atomic<std::thread::id> owner;
	uint32_t count = 0; // Only touched by the owner.

public:
	void lock() {
		const std::thread::id me = std::this_thread::get_id();
		// Only this thread can have stored its own id, so a relaxed read suffices.
		if (owner.load(std::memory_order_relaxed) == me) {
			count++;
			return;
		}
		mutex.lock();
		owner.store(me, std::memory_order_relaxed);
		count = 1;
	}

	void unlock() {
		DEV_ASSERT(owner.load(std::memory_order_relaxed) == std::this_thread::get_id());
		if (--count == 0) {
			owner.store(std::thread::id(), std::memory_order_relaxed);
			mutex.unlock();
		}
	}

	bool is_held_by_caller() const { return owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

	ReentrantBinaryMutex() = default;
	ReentrantBinaryMutex(const ReentrantBinaryMutex &) = delete;
	ReentrantBinaryMutex &operator=(const ReentrantBinaryMutex &) = delete;
};

template <>
class MutexLock<ReentrantBinaryMutex> {
	ReentrantBinaryMutex &mutex;
	bool held = true;

public:
	explicit MutexLock(ReentrantBinaryMutex &p_mutex) :
			mutex(p_mutex) { mutex.lock(); }
	~MutexLock() {
		if (held) {
			mutex.unlock();
		}
	}

	void release() {
		CRASH_COND_MSG(!held, "Releasing a MutexLock that does not hold its lock.");
		held = false;
		mutex.unlock();
	}

	void reacquire() {
		CRASH_COND_MSG(held, "Reacquiring a MutexLock that already holds its lock.");
		mutex.lock();
		held = true;
	}

	MutexLock(const MutexLock &) = delete;
	MutexLock &operator=(const MutexLock &) = delete;
};
