#pragma once

// Checks that a call blocks until the test releases it, without sleeping for
// a guessed time. The call runs on its own thread, which signals just before
// making it (the handshake); is_blocked() then waits until that thread is
// asleep in the kernel inside the call, or has got through it. A slow
// machine makes the wait longer, never the check vacuous: the answer is only
// given once the thread has really reached the call.

#include <atomic>
#include <functional>
#include <thread>

class BlockingCall {
	std::atomic<bool> about_to_call = false;
	std::atomic<bool> returned = false;
	std::atomic<int> kernel_tid = 0;
	std::thread thread;

public:
	explicit BlockingCall(std::function<void()> p_call);
	~BlockingCall();
	BlockingCall(const BlockingCall &) = delete;
	BlockingCall &operator=(const BlockingCall &) = delete;

	// True once the thread sleeps inside the call; false when the call
	// returned instead (or the thread never got to it within a minute).
	bool is_blocked();
	bool has_returned() const { return returned.load(); }
	// Waits for the call to return (the test has released it).
	void join();
};
