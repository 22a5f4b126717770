#include "platform/linux/os_linux.h"

// Memory figures from /proc/meminfo and the calling thread's stack.

#include "core/variant/variant.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/resource.h>

namespace {

// The kB figures of /proc/meminfo this reads; -1 when a line is missing.
struct MemInfo {
	int64_t total = -1;
	int64_t free = -1;
	int64_t available = -1; // Since Linux 3.14.
	int64_t swap_free = -1;
};

// Bytes of a kB figure; -1 (unknown) stays -1, as does a figure too large
// for 64 bits.
int64_t kib_to_bytes(int64_t p_kib) {
	int64_t bytes = -1;
	if (p_kib < 0 || __builtin_mul_overflow(p_kib, int64_t(1024), &bytes)) {
		return -1;
	}
	return bytes;
}

MemInfo read_meminfo() {
	MemInfo info;
	FILE *f = fopen("/proc/meminfo", "r");
	if (f == nullptr) {
		return info;
	}
	const struct {
		const char *key;
		int64_t *field;
	} wanted[] = {
		{ "MemTotal:", &info.total },
		{ "MemFree:", &info.free },
		{ "MemAvailable:", &info.available },
		{ "SwapFree:", &info.swap_free },
	};
	char line[256];
	while (fgets(line, sizeof(line), f)) {
		for (const auto &w : wanted) {
			const size_t len = strlen(w.key);
			if (strncmp(line, w.key, len) != 0) {
				continue;
			}
			char *end = nullptr;
			const long long value = strtoll(line + len, &end, 10);
			if (end != line + len && value >= 0) {
				*w.field = int64_t(value);
			}
		}
	}
	fclose(f);
	return info;
}

// Size of the calling thread's stack; the main thread's is the stack limit.
int64_t current_stack_size() {
	pthread_attr_t attr;
	if (pthread_getattr_np(pthread_self(), &attr) == 0) {
		void *address = nullptr;
		size_t size = 0;
		const int err = pthread_attr_getstack(&attr, &address, &size);
		pthread_attr_destroy(&attr);
		if (err == 0 && size > 0) {
			return int64_t(size);
		}
	}
	struct rlimit limit;
	if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= uint64_t(INT64_MAX)) {
		return int64_t(limit.rlim_cur);
	}
	return -1;
}

} // namespace

Dictionary OS_Linux::get_memory_info() const {
	Dictionary meminfo = OS::get_memory_info();
	const MemInfo info = read_meminfo();

	const int64_t physical = kib_to_bytes(info.total);
	// Memory a program can take without pushing others to swap; kernels
	// without the estimate give the plain free figure.
	const int64_t free_bytes = kib_to_bytes(info.available >= 0 ? info.available : info.free);
	// What can still be allocated at all, swap included.
	const int64_t swap_free = kib_to_bytes(info.swap_free);
	int64_t available = free_bytes;
	if (free_bytes >= 0 && swap_free > 0 && __builtin_add_overflow(free_bytes, swap_free, &available)) {
		available = -1;
	}
	const int64_t stack = current_stack_size();

	// A figure the system does not give stays at -1.
	if (physical > 0) {
		meminfo["physical"] = physical;
	}
	if (free_bytes > 0) {
		meminfo["free"] = free_bytes;
	}
	if (available > 0) {
		meminfo["available"] = available;
	}
	if (stack > 0) {
		meminfo["stack"] = stack;
	}
	return meminfo;
}
