#include "core/os/thread.h"

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/string/ustring.h"

#include <system_error>

struct Thread::StartRecord {
	Callback callback = nullptr;
	void *userdata = nullptr;
	Settings settings;
	ID id = UNASSIGNED_ID;
};

Thread::InstalledFunctions Thread::platform_functions;
// Starts at 1 (MAIN_ID), so the first id handed out is 2.
AtomicCounter<Thread::ID> Thread::id_counter(MAIN_ID);
AtomicFlag Thread::is_main_thread_assigned;
thread_local Thread::CallerRecord Thread::caller_record;
thread_local bool Thread::node_access_allowed = false;

void Thread::run_callback(StartRecord *p_record) {
	caller_record.id = p_record->id;
	caller_record.assigned = true;

	if (void (*set_priority)(Priority) = platform_functions.set_priority.load(std::memory_order_acquire)) {
		set_priority(p_record->settings.priority);
	}
	if (void (*init)() = platform_functions.init.load(std::memory_order_acquire)) {
		init();
	}
	if (script_thread_enter) {
		script_thread_enter();
	}
	if (void (*wrapper)(Callback, void *) = platform_functions.wrapper.load(std::memory_order_acquire)) {
		wrapper(p_record->callback, p_record->userdata);
	} else {
		p_record->callback(p_record->userdata);
	}
	if (script_thread_exit) {
		script_thread_exit();
	}
	if (void (*term)() = platform_functions.term.load(std::memory_order_acquire)) {
		term();
	}
	memdelete(p_record);
}

Thread::ID Thread::start(Callback p_callback, void *p_userdata, const Settings &p_settings) {
	ERR_FAIL_COND_V_MSG(id != UNASSIGNED_ID, UNASSIGNED_ID, "A Thread object has been re-started without wait_to_finish() having been called on it.");
	ERR_FAIL_NULL_V(p_callback, UNASSIGNED_ID);

	const ID new_id = id_counter.increment();
	StartRecord *record = memnew(StartRecord);
	record->callback = p_callback;
	record->userdata = p_userdata;
	record->settings = p_settings;
	record->id = new_id;

	// The record belongs to the new thread from here on (it frees it).
	// The system may refuse a new thread when it is out of resources; report it
	// and leave the object empty rather than pretend something runs.
	try {
		thread = std::thread(&Thread::run_callback, record);
	} catch (const std::system_error &e) {
		memdelete(record);
		ERR_FAIL_V_MSG(UNASSIGNED_ID, String("The system refused to create a thread: ") + e.what());
	}
	id = new_id;
	return id;
}

void Thread::wait_to_finish() {
	ERR_FAIL_COND_MSG(id == UNASSIGNED_ID, "Attempt of waiting to finish on a thread that was never started.");
	ERR_FAIL_COND_MSG(id == get_caller_id(), "Threads can't wait to finish on themselves, another thread must wait.");
	thread.join();
	id = UNASSIGNED_ID;
}

Thread::~Thread() {
	if (thread.joinable()) {
		thread.detach();
	}
}

void Thread::make_main_thread() {
	if (get_caller_id() == MAIN_ID) {
		return;
	}
	CRASH_COND_MSG(!is_main_thread_assigned.set_if_clear(), "A second thread attempted to become the main thread.");
	caller_record.id = MAIN_ID;
	caller_record.assigned = true;
}

void Thread::release_main_thread() {
	const ID caller_id = get_caller_id();
	CRASH_COND_MSG(caller_id != MAIN_ID, "Trying to release main thread from a thread that isn't main.");
	CRASH_COND(!is_main_thread_assigned.clear_if_set());
	caller_record.id = id_counter.increment();
	caller_record.assigned = true;
}

Error Thread::set_name(const String &p_name) {
	Error (*set_name_function)(const String &) = platform_functions.set_name.load(std::memory_order_acquire);
	if (set_name_function == nullptr) {
		return ERR_UNAVAILABLE;
	}
	return set_name_function(p_name);
}

void Thread::set_platform_functions(const PlatformFunctions &p_functions) {
	platform_functions.set_name.store(p_functions.set_name, std::memory_order_release);
	platform_functions.set_priority.store(p_functions.set_priority, std::memory_order_release);
	platform_functions.init.store(p_functions.init, std::memory_order_release);
	platform_functions.wrapper.store(p_functions.wrapper, std::memory_order_release);
	platform_functions.term.store(p_functions.term, std::memory_order_release);
}
