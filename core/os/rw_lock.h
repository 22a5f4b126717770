#pragma once

// Many readers or one writer; neither mode is re-entrant.

#include "core/typedefs.h"

#include <shared_mutex>

class ReadWriteLock {
	mutable std::shared_mutex mutex;

public:
	_ALWAYS_INLINE_ void read_lock() const { mutex.lock_shared(); }
	_ALWAYS_INLINE_ void read_unlock() const { mutex.unlock_shared(); }
	_ALWAYS_INLINE_ bool read_try_lock() const { return mutex.try_lock_shared(); }
	_ALWAYS_INLINE_ void write_lock() { mutex.lock(); }
	_ALWAYS_INLINE_ void write_unlock() { mutex.unlock(); }
	_ALWAYS_INLINE_ bool write_try_lock() { return mutex.try_lock(); }

	ReadWriteLock() = default;
	ReadWriteLock(const ReadWriteLock &) = delete;
	ReadWriteLock &operator=(const ReadWriteLock &) = delete;
};

using RWLock = ReadWriteLock;

// Scoped holders for the two modes.
class RWLockRead {
	const RWLock &lock;

public:
	explicit RWLockRead(const RWLock &p_lock) :
			lock(p_lock) { lock.read_lock(); }
	~RWLockRead() { lock.read_unlock(); }
	RWLockRead(const RWLockRead &) = delete;
	RWLockRead &operator=(const RWLockRead &) = delete;
};

class RWLockWrite {
	RWLock &lock;

public:
	explicit RWLockWrite(RWLock &p_lock) :
			lock(p_lock) { lock.write_lock(); }
	~RWLockWrite() { lock.write_unlock(); }
	RWLockWrite(const RWLockWrite &) = delete;
	RWLockWrite &operator=(const RWLockWrite &) = delete;
};
