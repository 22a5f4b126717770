#include "core/os/global_lock.h"

#include <mutex>

// Constant-initialised, so it is usable from any static constructor.
static std::recursive_mutex global_mutex;

void global_lock() {
	global_mutex.lock();
}

void global_unlock() {
	global_mutex.unlock();
}
