#pragma once

// The engine's handle on a native thread, and the engine-wide thread ids.
// Every thread gets a 64-bit caller id on first use; the main thread's id is
// `MAIN_ID`, claimed and given back explicitly by start-up and shut-down.

#include "core/error/error_list.h"
#include "core/os/safe_refcount.h"
#include "core/typedefs.h"

#include <atomic>
#include <thread>

class String;

class Thread {
public:
	typedef void (*Callback)(void *p_userdata);
	typedef uint64_t ID;

	static constexpr ID UNASSIGNED_ID = 0;
	static constexpr ID MAIN_ID = 1;

	enum Priority {
		PRIORITY_LOW,
		PRIORITY_NORMAL,
		PRIORITY_HIGH,
	};

	struct Settings {
		Priority priority;
		Settings() :
				priority(PRIORITY_NORMAL) {}
	};

	// Installed by the platform, normally before any engine thread starts; a
	// platform object made while threads run (test programs make many)
	// installs them again, which starting and ending threads see whole.
	struct PlatformFunctions {
		Error (*set_name)(const String &p_name) = nullptr;
		void (*set_priority)(Priority p_priority) = nullptr;
		void (*init)() = nullptr;
		void (*wrapper)(Callback p_callback, void *p_userdata) = nullptr;
		void (*term)() = nullptr;
	};

private:
	struct StartRecord;

	ID id = UNASSIGNED_ID;
	std::thread thread;

	// Each hook is read on its own by starting and ending threads, so each is
	// swapped atomically.
	struct InstalledFunctions {
		std::atomic<Error (*)(const String &)> set_name{ nullptr };
		std::atomic<void (*)(Priority)> set_priority{ nullptr };
		std::atomic<void (*)()> init{ nullptr };
		std::atomic<void (*)(Callback, void *)> wrapper{ nullptr };
		std::atomic<void (*)()> term{ nullptr };
	};
	static InstalledFunctions platform_functions;
	static AtomicCounter<ID> id_counter;
	static AtomicFlag is_main_thread_assigned;

	struct CallerRecord {
		ID id = UNASSIGNED_ID;
		bool assigned = false;
	};
	static thread_local CallerRecord caller_record;
	static thread_local bool node_access_allowed;

	static void run_callback(StartRecord *p_record);

public:
	// Starts a new thread running p_callback(p_userdata) and returns its id, or
	// UNASSIGNED_ID when this object still holds a thread.
	ID start(Callback p_callback, void *p_userdata, const Settings &p_settings = Settings());
	_FORCE_INLINE_ bool is_started() const { return id != UNASSIGNED_ID; }
	_FORCE_INLINE_ ID get_id() const { return id; }
	// Blocks until the thread ends; the object can then be started again.
	void wait_to_finish();

	static ID get_caller_id() {
		CallerRecord &r = caller_record;
		if (unlikely(!r.assigned)) {
			r.assigned = true;
			r.id = id_counter.increment();
		}
		return r.id;
	}
	static constexpr ID get_main_id() { return MAIN_ID; }
	static bool is_main_thread() { return get_caller_id() == MAIN_ID; }

	static void make_main_thread();
	static void release_main_thread();

	// Per-thread set-up and tear-down of the script languages around every
	// engine thread's callback. The script layer sits above this one and
	// installs them once, before it starts threads.
	static inline void (*script_thread_enter)() = nullptr;
	static inline void (*script_thread_exit)() = nullptr;

	static Error set_name(const String &p_name);
	static void set_platform_functions(const PlatformFunctions &p_functions);

	static void set_node_access_allowed(bool p_allowed) { node_access_allowed = p_allowed; }
	static bool is_node_access_allowed() { return node_access_allowed; }

	Thread() = default;
	// A thread never waited for is detached and runs on unowned.
	~Thread();
	Thread(const Thread &) = delete;
	Thread &operator=(const Thread &) = delete;
};
