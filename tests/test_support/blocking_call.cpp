#include "blocking_call.h"

#include <chrono>
#include <cstdio>
#include <string>
#ifndef _WIN32
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Windows has no per-thread scheduler state to read: a thread that has not
// returned 100 ms after the handshake counts as blocked (it only had to run
// straight into the call).
char thread_state(int) {
	return 0;
}
#else

// The scheduler state of one thread of this process ('R' running, 'S'
// sleeping, 'D' waiting on the disk...), from /proc; 0 when unreadable.
char thread_state(int p_tid) {
	const std::string path = "/proc/self/task/" + std::to_string(p_tid) + "/stat";
	FILE *f = fopen(path.c_str(), "r");
	if (f == nullptr) {
		return 0;
	}
	char buffer[512] = {};
	const size_t n = fread(buffer, 1, sizeof(buffer) - 1, f);
	fclose(f);
	// "tid (name) S ...": the name may hold spaces and parentheses, so the
	// state follows the last ')'.
	const std::string stat(buffer, n);
	const size_t close = stat.rfind(')');
	if (close == std::string::npos || close + 2 >= stat.size()) {
		return 0;
	}
	return stat[close + 2];
}
#endif

} // namespace

BlockingCall::BlockingCall(std::function<void()> p_call) {
	thread = std::thread([this, call = std::move(p_call)] {
#ifndef _WIN32
		kernel_tid = int(syscall(SYS_gettid));
#endif
		about_to_call = true;
		call();
		returned = true;
	});
}

BlockingCall::~BlockingCall() {
	if (thread.joinable()) {
		thread.join();
	}
}

bool BlockingCall::is_blocked() {
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
	while (!about_to_call.load()) {
		if (std::chrono::steady_clock::now() > deadline) {
			return false;
		}
		std::this_thread::yield();
	}
	// Between the handshake and the call the thread only runs; once it
	// sleeps, it sleeps in the call. A call that does not block returns
	// instead, and the loop sees that.
#ifdef _WIN32
	const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
	while (!returned.load() && std::chrono::steady_clock::now() < settle) {
		std::this_thread::yield();
	}
	return !returned.load();
#endif
	while (!returned.load()) {
		const char state = thread_state(kernel_tid.load());
		if (state == 'S' || state == 'D') {
			return !returned.load();
		}
		if (std::chrono::steady_clock::now() > deadline) {
			return false;
		}
		std::this_thread::yield();
	}
	return false;
}

void BlockingCall::join() {
	if (thread.joinable()) {
		thread.join();
	}
}
