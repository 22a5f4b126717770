#pragma once

// The loader's one task lock. A thread may take it again while holding it
// (each thread keeps its own hold count); waits and temporary releases act on
// the underlying lock, whatever the count, and restore it afterwards.

#include <condition_variable>
#include <mutex>

class ResourceLoaderTaskLock {
	static std::mutex mutex;
	static thread_local std::unique_lock<std::mutex> holder;
	static thread_local uint32_t hold_count;

public:
	static void take() {
		if (hold_count++ == 0) {
			holder = std::unique_lock<std::mutex>(mutex);
		}
	}
	static void drop() {
		if (--hold_count == 0) {
			holder.unlock();
		}
	}
	static bool is_held() { return hold_count > 0; }

	// Gives the lock up completely for a while; the returned count goes back
	// to resume().
	static uint32_t suspend() {
		const uint32_t count = hold_count;
		if (count > 0) {
			hold_count = 0;
			holder.unlock();
		}
		return count;
	}
	static void resume(uint32_t p_count) {
		if (p_count > 0) {
			holder.lock();
			hold_count = p_count;
		}
	}

	// Sleeps on p_condition with the underlying lock released (held on
	// return, the hold count unchanged).
	static void wait(std::condition_variable &p_condition) { p_condition.wait(holder); }
};

// Holds the task lock for a scope.
struct TaskLockScope {
	TaskLockScope() { ResourceLoaderTaskLock::take(); }
	~TaskLockScope() { ResourceLoaderTaskLock::drop(); }
	TaskLockScope(const TaskLockScope &) = delete;
	TaskLockScope &operator=(const TaskLockScope &) = delete;
};

// Releases the task lock for a scope (a sleep, a wait, a format loader).
struct TaskUnlockScope {
	uint32_t count;
	TaskUnlockScope() :
			count(ResourceLoaderTaskLock::suspend()) {}
	~TaskUnlockScope() { ResourceLoaderTaskLock::resume(count); }
	TaskUnlockScope(const TaskUnlockScope &) = delete;
	TaskUnlockScope &operator=(const TaskUnlockScope &) = delete;
};
