#pragma once

// Runs tasks and data-parallel group tasks on a fixed set of worker threads.
//
// One lock (`task_mutex`) guards all scheduling state. Each worker sleeps on
// its own condition variable and posting wakes chosen threads one by one, so a
// post never stampedes the whole pool. Low-priority tasks hold at most
// `max_low_priority_threads` places in the run queue at once; the rest wait in
// a second queue until one of them finishes. A thread that waits for a task
// keeps running queued tasks nested on its own stack meanwhile, so waits from
// inside tasks cannot starve the pool. Long-running "pump" tasks (server
// command loops) keep their thread until shutdown and sleep in yield().

#include "core/object/object.h"
#include "core/os/condition_variable.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/spin_lock.h"
#include "core/os/thread.h"
#include "core/templates/hash_map.h"
#include "core/templates/paged_allocator.h"
#include "core/templates/self_list.h"
#include "core/variant/callable.h"

#include <atomic>

class WorkerThreadPool : public Object {
	VXCLASS(WorkerThreadPool, Object);

public:
	typedef int64_t TaskID;
	typedef int64_t GroupID;
	static constexpr TaskID INVALID_TASK_ID = -1;

	// Typed native work handed over with ownership; released through the
	// engine allocator by the pool.
	struct BaseTemplateUserdata {
		virtual void run() {}
		virtual void run_indexed(uint32_t) {}
		virtual ~BaseTemplateUserdata() {}
	};

	template <typename C, typename M, typename U>
	struct TaskUserData : public BaseTemplateUserdata {
		C *instance;
		M method;
		U userdata;
		TaskUserData(C *p_instance, M p_method, U p_userdata) :
				instance(p_instance), method(p_method), userdata(p_userdata) {}
		void run() override { (instance->*method)(userdata); }
	};

	template <typename C, typename M, typename U>
	struct GroupUserData : public BaseTemplateUserdata {
		C *instance;
		M method;
		U userdata;
		GroupUserData(C *p_instance, M p_method, U p_userdata) :
				instance(p_instance), method(p_method), userdata(p_userdata) {}
		void run_indexed(uint32_t p_index) override { (instance->*method)(p_index, userdata); }
	};

	enum PoolPhase {
		PHASE_RUNNING,
		PHASE_DRAIN,
		PHASE_LEAVE_SCRIPTS,
		PHASE_STOP,
	};

	// What a caller hands to the unlock-allowance zone: a held lock the pool may
	// release while this thread sleeps in a wait.
	typedef MutexLock<BinaryMutex> LockHolder;

private:
	struct Group;

	struct Task {
		TaskID id = INVALID_TASK_ID;
		Callable callable;
		void (*native_func)(void *) = nullptr;
		void (*native_group_func)(void *, uint32_t) = nullptr;
		void *native_func_userdata = nullptr;
		String description;
		Semaphore done_semaphore;
		// COMPLETED plus the number of registered waiters, in one word: a
		// waiter that finds exactly COMPLETED may release the record without
		// the pool's lock, since no registered waiter or finishing thread
		// will touch it again. Changed only under the pool's lock.
		std::atomic<uint32_t> wait_state{ 0 };
		// Next in the post inbox (newest first).
		Task *inbox_next = nullptr;
		bool pending_yield_over = false;
		bool is_pump_task = false;
		Group *group = nullptr;
		SelfList<Task> queue_link;
		int32_t waiting_pool = 0;
		int32_t waiting_user = 0;
		bool low_priority = false;
		BaseTemplateUserdata *template_userdata = nullptr;
		uint32_t pool_thread_index = UINT32_MAX;

		Task() :
				queue_link(this) {}
	};

	static constexpr uint32_t COMPLETED = 1u << 31;
	static constexpr uint32_t WAITER_MASK = COMPLETED - 1;
	static bool _is_completed(const Task *p_task) { return (p_task->wait_state.load(std::memory_order_acquire) & COMPLETED) != 0; }

	struct Group {
		GroupID id = INVALID_TASK_ID;
		std::atomic<uint32_t> next_index{ 0 };
		std::atomic<uint32_t> completed_count{ 0 };
		uint32_t max = 0;
		// Elements claimed per step: one shared counter touched per element
		// would make large groups contend on it.
		uint32_t batch = 1;
		Semaphore done_semaphore;
		bool completed = false;
		// Set under the lock by the one wait the group allows, so that a second
		// wait is refused instead of racing the first for the record.
		bool waited = false;
		std::atomic<uint32_t> finished_users{ 0 };
		uint32_t tasks_used = 0;
	};

	struct WorkerSlot {
		uint32_t index = 0;
		Thread thread;
		bool signaled = false;
		bool yield_over = false;
		bool drained = false;
		bool left_scripts = false;
		bool runs_pump_task = false;
		// Idle and briefly polling for work before it sleeps: a post hands new
		// work to it without a wake-up call.
		bool spinning = false;
		// Set with `signaled` while it polls; read without the lock, so only
		// the thread handed the work stops polling, not all of them.
		std::atomic<bool> poll_wake{ false };
		Task *current_task = nullptr;
		Task *awaited_task = nullptr;
		// Low-priority tasks on this thread's stack, the innermost or suspended
		// below nested runs: each holds a low-priority place while it waits.
		uint32_t low_priority_depth = 0;
		ConditionVariable wake_condition;
		WorkerThreadPool *pool = nullptr;
	};

	// Map elements come from pages too, so posting allocates nothing from
	// the general heap.
	struct TaskMapAllocator : public PagedAllocator<HashMapElement<TaskID, Task *>> {
		TaskMapAllocator() :
				PagedAllocator<HashMapElement<TaskID, Task *>>(1024) {}
	};
	struct GroupMapAllocator : public PagedAllocator<HashMapElement<GroupID, Group *>> {
		GroupMapAllocator() :
				PagedAllocator<HashMapElement<GroupID, Group *>>(256) {}
	};

	PagedAllocator<Task> task_allocator{ 1024 };
	PagedAllocator<Group> group_allocator{ 256 };
	SelfList<Task>::List low_priority_queue;
	SelfList<Task>::List task_queue;
	BinaryMutex task_mutex;

	// Reserved once in init(); slots never move while threads hold them.
	WorkerSlot *threads = nullptr;
	uint32_t thread_count = 0;
	uint32_t thread_capacity = 0;

	PoolPhase phase = PHASE_RUNNING;
	uint32_t phase_count = 0;
	ConditionVariable control_condition;
	// Set once the threads are joined: from then on posts run on the caller
	// and waits for tasks that never ran return at once.
	bool stopped = false;

	// Keeps the atomics below on cache lines of their own (by padding, not
	// alignas: the engine allocator does not over-align objects). The inbox
	// head bounces between posters and draining workers, the gate is touched
	// by posters only, and the sleep counts change only when a worker idles.
	struct CacheLinePad {
		char bytes[64];
		CacheLinePad() {}
	};

	CacheLinePad pad_before_tasks;
	// Guards `tasks` only, so posting and waiting for a finished task never
	// take the pool's lock. Taken after task_mutex, never before it.
	mutable SpinLock tasks_lock;
	HashMap<TaskID, Task *, HashMapHasherDefault, HashMapComparatorDefault<TaskID>, TaskMapAllocator> tasks;

	// High-priority single tasks posted while the pool runs skip the pool's
	// lock: they are pushed here and moved to task_queue, in posting order,
	// by the next thread that holds the lock. Open only in PHASE_RUNNING
	// with threads; `inbox_posters` lets a phase change wait out posts in
	// flight, so none lands after it.
	CacheLinePad pad_before_inbox;
	std::atomic<Task *> inbox{ nullptr };
	CacheLinePad pad_before_gate;
	std::atomic<bool> inbox_open{ false };
	std::atomic<int32_t> inbox_posters{ 0 };
	// Workers asleep on their condition variable: a post through the inbox
	// takes the lock to wake one only when this is not zero.
	CacheLinePad pad_before_sleepers;
	std::atomic<uint32_t> sleepers{ 0 };
	// Workers polling for work without the lock: any of them finds a pushed
	// task by itself, so then no wake-up is needed.
	std::atomic<uint32_t> pollers{ 0 };
	// The one poller that watches the inbox, or -1.
	CacheLinePad pad_before_watcher;
	std::atomic<int32_t> inbox_watcher{ -1 };
	CacheLinePad pad_after_watcher;
	HashMap<GroupID, Group *, HashMapHasherDefault, HashMapComparatorDefault<GroupID>, GroupMapAllocator> groups;

	uint32_t max_low_priority_threads = 0;
	uint32_t low_priority_threads_used = 0;
	uint32_t notify_cursor = 0;
	CacheLinePad pad_before_next_id;
	std::atomic<int64_t> next_id{ 1 };
	CacheLinePad pad_after_next_id;
	int32_t pump_task_count = 0;

	static WorkerThreadPool *singleton;
	static HashMap<StringName, WorkerThreadPool *> named_pools;

	static Task *const YIELD_MARKER;
	// Tries on the pool's lock before sleeping on it, on the paths every tiny
	// task passes through.
	static constexpr int LOCK_POLL_TRIES = 200;
	// Looks at a task's completion (16 pauses apart) before an outside
	// waiter registers and sleeps: some tens of microseconds.
	static constexpr int WAIT_POLL_ROUNDS = 128;

	struct UnlockAllowance {
		LockHolder *holder = nullptr;
		uint32_t count = 0;
	};
	// The pool and slot of the calling worker thread, set once when it starts,
	// so finding the caller's slot needs neither the lock nor a map.
	static thread_local WorkerThreadPool *caller_pool;
	static thread_local uint32_t caller_slot_index;
	// Locks this thread allows the pool to release while it sleeps in a wait.
	static thread_local UnlockAllowance unlock_allowances[2];

	void _start_slot(uint32_t p_index);
	static void _worker_main(void *p_slot);
	void _spin_for_work(WorkerSlot *p_slot, LockHolder &p_lock);
	bool _handle_phase(WorkerSlot *p_slot, LockHolder &p_lock);
	void _set_phase(PoolPhase p_phase);
	void _drain_inbox(WorkerSlot *p_caller);
	// Sleeps on the slot's condition variable unless the inbox has work.
	void _sleep(WorkerSlot *p_slot, LockHolder &p_lock);
	enum FastWait {
		FAST_WAIT_RELEASED,
		FAST_WAIT_INVALID,
		FAST_WAIT_PENDING,
	};
	FastWait _try_release_completed(TaskID p_task_id);
	void _release_record(Task *p_task);
	void _queue_tasks(Task **p_tasks, uint32_t p_count, bool p_high_priority, bool p_pump, LockHolder &p_lock);
	bool _promote_low_priority_task();
	void _wake_threads(WorkerSlot *p_current, uint32_t p_to_process, uint32_t p_to_promote);
	void _run_task(Task *p_task, LockHolder &p_lock);
	void _free_task(Task *p_task);
	void _finish_group_user(Group *p_group);
	// Returns false when the wait was cut short by shutdown.
	bool _wait_and_help(WorkerSlot *p_slot, Task *p_awaited);

	static void _release_allowed_locks();
	static void _reacquire_allowed_locks();

protected:
	static void _bind_methods();

public:
	TaskID _add_task(const Callable &p_callable, void (*p_func)(void *), void *p_userdata, BaseTemplateUserdata *p_template_userdata, bool p_high_priority, const String &p_description, bool p_pump_task);
	GroupID _add_group_task(const Callable &p_callable, void (*p_func)(void *, uint32_t), void *p_userdata, BaseTemplateUserdata *p_template_userdata, int p_elements, int p_tasks, bool p_high_priority, const String &p_description);

	TaskID add_native_task(void (*p_func)(void *), void *p_userdata, bool p_high_priority = false, const String &p_description = String()) {
		return _add_task(Callable(), p_func, p_userdata, nullptr, p_high_priority, p_description, false);
	}
	TaskID add_task(const Callable &p_action, bool p_high_priority = false, const String &p_description = String(), bool p_pump_task = false) {
		return _add_task(p_action, nullptr, nullptr, nullptr, p_high_priority, p_description, p_pump_task);
	}
	TaskID add_task_bind(const Callable &p_action, bool p_high_priority, const String &p_description) {
		return add_task(p_action, p_high_priority, p_description, false);
	}
	template <typename C, typename M, typename U>
	TaskID add_template_task(C *p_instance, M p_method, U p_userdata, bool p_high_priority = false, const String &p_description = String()) {
		typedef TaskUserData<C, M, U> TUD;
		return _add_task(Callable(), nullptr, nullptr, memnew(TUD(p_instance, p_method, p_userdata)), p_high_priority, p_description, false);
	}

	GroupID add_native_group_task(void (*p_func)(void *, uint32_t), void *p_userdata, int p_elements, int p_tasks = -1, bool p_high_priority = false, const String &p_description = String()) {
		return _add_group_task(Callable(), p_func, p_userdata, nullptr, p_elements, p_tasks, p_high_priority, p_description);
	}
	GroupID add_group_task(const Callable &p_action, int p_elements, int p_tasks = -1, bool p_high_priority = false, const String &p_description = String()) {
		return _add_group_task(p_action, nullptr, nullptr, nullptr, p_elements, p_tasks, p_high_priority, p_description);
	}
	GroupID add_group_task_bind(const Callable &p_action, int p_elements, int p_tasks, bool p_high_priority, const String &p_description) {
		return add_group_task(p_action, p_elements, p_tasks, p_high_priority, p_description);
	}
	template <typename C, typename M, typename U>
	GroupID add_template_group_task(C *p_instance, M p_method, U p_userdata, int p_elements, int p_tasks = -1, bool p_high_priority = false, const String &p_description = String()) {
		typedef GroupUserData<C, M, U> GUD;
		return _add_group_task(Callable(), nullptr, nullptr, memnew(GUD(p_instance, p_method, p_userdata)), p_elements, p_tasks, p_high_priority, p_description);
	}

	bool is_task_completed(TaskID p_task_id) const;
	// OK, ERR_BUSY (a worker waiting for its own or an older task),
	// ERR_INVALID_PARAMETER (unknown id) or ERR_UNAVAILABLE (cut by shutdown).
	Error wait_for_task_completion(TaskID p_task_id);

	bool is_group_task_completed(GroupID p_group) const;
	uint32_t get_group_processed_element_count(GroupID p_group) const;
	void wait_for_group_task_completion(GroupID p_group);

	void yield();
	void notify_yield_over(TaskID p_task_id);

	int get_thread_count() const { return int(thread_count); }
	uint32_t get_max_low_priority_threads() const { return max_low_priority_threads; }
	int32_t get_caller_thread_index() const;
	TaskID get_caller_task_id() const;
	GroupID get_caller_group_id() const;

	// The zone id, or UINT32_MAX when this thread already uses both entries.
	static uint32_t _thread_enter_unlock_allowance_zone(LockHolder *p_lock);
	static void _thread_exit_unlock_allowance_zone(uint32_t p_zone_id);

	static uint32_t compute_max_low_priority_threads(int p_thread_count, float p_ratio);

	static WorkerThreadPool *get_singleton() { return singleton; }
	static WorkerThreadPool *get_pool_by_name(const StringName &p_name);

	void init(int p_thread_count = -1, float p_low_priority_task_ratio = 0.3f);
	void leave_script_languages();
	void shut_down();

	explicit WorkerThreadPool(bool p_singleton = true);
	~WorkerThreadPool();
};
