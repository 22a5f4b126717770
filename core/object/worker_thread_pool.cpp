#include "core/object/worker_thread_pool.h"

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/os/spin_lock.h"
#include "core/templates/command_queue_mt.h"

#include <thread>

WorkerThreadPool *WorkerThreadPool::singleton = nullptr;
HashMap<StringName, WorkerThreadPool *> WorkerThreadPool::named_pools;

// Never dereferenced: marks a slot asleep in yield() rather than in a wait
// for a task.
static WorkerThreadPool *yield_marker_storage = nullptr;
WorkerThreadPool::Task *const WorkerThreadPool::YIELD_MARKER = reinterpret_cast<WorkerThreadPool::Task *>(&yield_marker_storage);

thread_local WorkerThreadPool *WorkerThreadPool::caller_pool = nullptr;
thread_local uint32_t WorkerThreadPool::caller_slot_index = UINT32_MAX;
thread_local WorkerThreadPool::UnlockAllowance WorkerThreadPool::unlock_allowances[2];

namespace {

void script_thread_enter() {
	if (Thread::script_thread_enter) {
		Thread::script_thread_enter();
	}
}

void script_thread_exit() {
	if (Thread::script_thread_exit) {
		Thread::script_thread_exit();
	}
}

} // namespace

uint32_t WorkerThreadPool::compute_max_low_priority_threads(int p_thread_count, float p_ratio) {
	const float p = float(p_thread_count) * p_ratio;
	if (p < 1.0f) {
		return 1;
	}
	if (p > float(p_thread_count - 1)) {
		return uint32_t(p_thread_count - 1);
	}
	return uint32_t(p);
}

void WorkerThreadPool::_start_slot(uint32_t p_index) {
	WorkerSlot &slot = threads[p_index];
	slot.index = p_index;
	slot.pool = this;
	Thread::Settings settings;
	settings.priority = Thread::PRIORITY_NORMAL;
	slot.thread.start(&WorkerThreadPool::_worker_main, &slot, settings);
}

void WorkerThreadPool::init(int p_thread_count, float p_low_priority_task_ratio) {
	ERR_FAIL_COND(thread_count > 0);
	MutexLock lock(task_mutex);
	phase = PHASE_RUNNING;
	stopped = false;
	if (p_thread_count < 0) {
		p_thread_count = OS::get_singleton() ? OS::get_singleton()->get_default_thread_pool_size() : int(std::thread::hardware_concurrency());
		if (p_thread_count < 1) {
			p_thread_count = 1;
		}
	}
	max_low_priority_threads = compute_max_low_priority_threads(p_thread_count, p_low_priority_task_ratio);
	if (is_print_verbose_enabled()) {
		print_line("WorkerThreadPool: " + itos(p_thread_count) + " threads, " + itos(max_low_priority_threads) + " max low-priority.");
	}
	if (threads != nullptr) {
		memdelete_arr(threads);
	}
	// Room for the extra threads that pump tasks may need; never reallocated.
	thread_capacity = uint32_t(MAX(5, p_thread_count));
	threads = memnew_arr(WorkerSlot, thread_capacity);
	thread_count = uint32_t(p_thread_count);
	for (uint32_t i = 0; i < thread_count; i++) {
		_start_slot(i);
	}
	inbox_open.store(thread_count > 0, std::memory_order_seq_cst);
}

void WorkerThreadPool::_worker_main(void *p_slot) {
	WorkerSlot *slot = static_cast<WorkerSlot *>(p_slot);
	WorkerThreadPool *pool = slot->pool;
	caller_pool = pool;
	caller_slot_index = slot->index;
	Thread::set_name("WorkerThread " + itos(slot->index));

	LockHolder lock(pool->task_mutex);
	bool spun = false;
	while (true) {
		if (pool->_handle_phase(slot, lock)) {
			break;
		}
		slot->signaled = false;
		pool->_drain_inbox(slot);
		if (pool->task_queue.first() == nullptr) {
			// Tiny tasks posted in a stream leave the queue empty for moments
			// only; sleeping and being woken per task costs far more than
			// polling a little first.
			if (!spun) {
				spun = true;
				pool->_spin_for_work(slot, lock);
				continue;
			}
			spun = false;
			pool->_sleep(slot, lock);
			continue;
		}
		spun = false;
		Task *task = pool->task_queue.first()->self();
		pool->task_queue.remove(&task->queue_link);
		pool->_run_task(task, lock);
	}
	caller_pool = nullptr;
	caller_slot_index = UINT32_MAX;
}

void WorkerThreadPool::_spin_for_work(WorkerSlot *p_slot, LockHolder &p_lock) {
	// Only the running phase polls: the others need every thread to report in
	// promptly and gain nothing from it.
	if (phase != PHASE_RUNNING) {
		return;
	}
	p_slot->poll_wake.store(false, std::memory_order_relaxed);
	p_slot->spinning = true;
	pollers.fetch_add(1, std::memory_order_seq_cst);
	p_lock.release();
	// One poller at a time watches the inbox, and leaves to drain it when it
	// fills; the others wait for a hand-off from the drainer. Every poller
	// reading the inbox would make each post pull its cache line back from
	// all of them, and every poller running to drain it would queue them all
	// on the pool's lock for one task.
	const int32_t me = int32_t(p_slot->index);
	for (int i = 0; i < 4000; i++) {
		if (p_slot->poll_wake.load(std::memory_order_acquire)) {
			break;
		}
		int32_t watcher = inbox_watcher.load(std::memory_order_relaxed);
		if (watcher == me) {
			if (inbox.load(std::memory_order_relaxed) != nullptr) {
				break;
			}
		} else if (watcher == -1 && (i & 7) == 0) {
			inbox_watcher.compare_exchange_strong(watcher, me, std::memory_order_relaxed);
		}
		SPIN_LOCK_PAUSE();
		if ((i & 63) == 63) {
			std::this_thread::yield();
		}
	}
	int32_t watching = me;
	inbox_watcher.compare_exchange_strong(watching, -1, std::memory_order_relaxed);
	// Counted until here: a task pushed while this thread was counted is seen
	// below, as it takes the lock and drains the inbox before it may sleep.
	pollers.fetch_sub(1, std::memory_order_seq_cst);
	p_lock.reacquire_polling(LOCK_POLL_TRIES);
	p_slot->spinning = false;
}

bool WorkerThreadPool::_handle_phase(WorkerSlot *p_slot, LockHolder &p_lock) {
	switch (phase) {
		case PHASE_RUNNING:
			return false;
		case PHASE_DRAIN:
			_drain_inbox(p_slot);
			if (!p_slot->drained && task_queue.first() == nullptr && low_priority_queue.first() == nullptr) {
				p_slot->drained = true;
				phase_count++;
				control_condition.notify_all();
			}
			return false;
		case PHASE_LEAVE_SCRIPTS:
			if (!p_slot->left_scripts) {
				p_lock.release();
				script_thread_exit();
				p_lock.reacquire();
				p_slot->left_scripts = true;
				phase_count++;
				control_condition.notify_all();
			}
			return false;
		case PHASE_STOP:
			return true;
	}
	return false;
}

void WorkerThreadPool::_sleep(WorkerSlot *p_slot, LockHolder &p_lock) {
	// Pairs with the post's push then read of `sleepers`: either the poster
	// sees this sleeper and takes the lock to wake it, or this thread sees
	// the pushed task here and does not sleep.
	sleepers.fetch_add(1, std::memory_order_seq_cst);
	if (inbox.load(std::memory_order_seq_cst) == nullptr) {
		p_slot->wake_condition.wait(p_lock);
	}
	sleepers.fetch_sub(1, std::memory_order_relaxed);
}

void WorkerThreadPool::_drain_inbox(WorkerSlot *p_caller) {
	if (inbox.load(std::memory_order_relaxed) == nullptr) {
		return;
	}
	Task *newest = inbox.exchange(nullptr, std::memory_order_acquire);
	// The inbox is newest first: reverse it so tasks run in posting order.
	Task *oldest = nullptr;
	uint32_t count = 0;
	while (newest != nullptr) {
		Task *next = newest->inbox_next;
		newest->inbox_next = oldest;
		oldest = newest;
		newest = next;
		count++;
	}
	for (Task *task = oldest; task != nullptr;) {
		Task *next = task->inbox_next;
		task->inbox_next = nullptr;
		task_queue.add_last(&task->queue_link);
		task = next;
	}
	// An idle caller is a worker about to take the first task itself, in this
	// same hold: waking another thread for it would only send that one to
	// the lock for nothing.
	const bool caller_takes_one = p_caller != nullptr && p_caller->current_task == nullptr;
	_wake_threads(p_caller, caller_takes_one ? count - 1 : count, 0);
}

void WorkerThreadPool::_set_phase(PoolPhase p_phase) {
	if (p_phase != PHASE_RUNNING) {
		// Posts from here on take the lock; those already past the check
		// finish their push before the queues are judged.
		inbox_open.store(false, std::memory_order_seq_cst);
		while (inbox_posters.load(std::memory_order_seq_cst) != 0) {
			SPIN_LOCK_PAUSE();
		}
		_drain_inbox(nullptr);
	}
	phase = p_phase;
	phase_count = 0;
	for (uint32_t i = 0; i < thread_count; i++) {
		threads[i].signaled = true;
		threads[i].poll_wake.store(true, std::memory_order_release);
		threads[i].wake_condition.notify_one();
	}
	control_condition.notify_all();
}

bool WorkerThreadPool::_promote_low_priority_task() {
	// Tasks posted before this promotion keep their place ahead of it.
	_drain_inbox(nullptr);
	SelfList<Task> *first = low_priority_queue.first();
	if (first == nullptr) {
		return false;
	}
	low_priority_queue.remove(first);
	task_queue.add_last(first);
	low_priority_threads_used++;
	if (phase == PHASE_DRAIN && low_priority_queue.first() == nullptr) {
		// An idle thread that went to sleep while low-priority tasks waited
		// could not report itself drained then; let it look again.
		for (uint32_t i = 0; i < thread_count; i++) {
			if (!threads[i].drained) {
				threads[i].signaled = true;
				threads[i].wake_condition.notify_one();
			}
		}
	}
	return true;
}

void WorkerThreadPool::_wake_threads(WorkerSlot *p_current, uint32_t p_to_process, uint32_t p_to_promote) {
	const uint32_t n = thread_count;
	if (n == 0 || (p_to_process == 0 && p_to_promote == 0)) {
		return;
	}
	auto choose = [&](WorkerSlot &p_slot) {
		p_slot.signaled = true;
		if (&p_slot != p_current) {
			p_slot.wake_condition.notify_one();
		}
	};
	if (p_to_process > 0) {
		// A polling thread takes new work without being woken.
		for (uint32_t i = 0; i < n && p_to_process > 0; i++) {
			WorkerSlot &slot = threads[i];
			if (slot.spinning && !slot.signaled) {
				slot.signaled = true;
				slot.poll_wake.store(true, std::memory_order_release);
				p_to_process--;
			}
		}
	}
	// Idle threads first for new work, and waiting low-priority tasks for
	// promotions; sleepers inside waits only when no idle thread is left.
	for (uint32_t visited = 0; visited < n && (p_to_process > 0 || p_to_promote > 0); visited++) {
		WorkerSlot &slot = threads[notify_cursor % n];
		notify_cursor = (notify_cursor + 1) % n;
		if (slot.signaled) {
			continue;
		}
		if (slot.current_task != nullptr) {
			if (p_to_promote > 0 && slot.awaited_task != nullptr && slot.low_priority_depth > 0) {
				choose(slot);
				p_to_promote--;
			}
		} else if (p_to_process > 0) {
			choose(slot);
			p_to_process--;
		}
	}
	for (uint32_t visited = 0; visited < n && p_to_process > 0; visited++) {
		WorkerSlot &slot = threads[notify_cursor % n];
		notify_cursor = (notify_cursor + 1) % n;
		if (!slot.signaled && slot.awaited_task != nullptr) {
			choose(slot);
			p_to_process--;
		}
	}
}

void WorkerThreadPool::_queue_tasks(Task **p_tasks, uint32_t p_count, bool p_high_priority, bool p_pump, LockHolder &p_lock) {
	if (!p_pump && (thread_count == 0 || stopped)) {
		for (uint32_t i = 0; i < p_count; i++) {
			_run_task(p_tasks[i], p_lock);
		}
		return;
	}

	const int32_t caller_index = get_caller_thread_index();
	WorkerSlot *caller_slot = caller_index == -1 ? nullptr : &threads[caller_index];
	// Posting waits while the workers detach from the script languages. A
	// worker posting here must still report that phase itself, or the pool
	// would wait for it forever.
	while (phase == PHASE_LEAVE_SCRIPTS) {
		if (caller_slot != nullptr && !caller_slot->left_scripts) {
			_handle_phase(caller_slot, p_lock);
			continue;
		}
		control_condition.wait(p_lock);
	}
	_drain_inbox(caller_slot);
	if (phase == PHASE_STOP) {
		// The threads are ending and would never take these: run them here, so
		// that their waiters are released and their records end normally.
		if (p_pump) {
			for (uint32_t i = 0; i < p_count; i++) {
				p_tasks[i]->wait_state.fetch_or(COMPLETED, std::memory_order_acq_rel);
			}
			ERR_FAIL_MSG("Pump task posted after the worker pool stopped; it will not run.");
		}
		for (uint32_t i = 0; i < p_count; i++) {
			_run_task(p_tasks[i], p_lock);
		}
		return;
	}

	uint32_t to_process = 0;
	uint32_t to_promote = 0;
	for (uint32_t i = 0; i < p_count; i++) {
		Task *task = p_tasks[i];
		if (p_high_priority) {
			task->low_priority = false;
			task_queue.add_last(&task->queue_link);
			to_process++;
		} else {
			task->low_priority = true;
			if (low_priority_threads_used < max_low_priority_threads) {
				task_queue.add_last(&task->queue_link);
				low_priority_threads_used++;
				to_process++;
			} else {
				low_priority_queue.add_last(&task->queue_link);
				to_promote++;
			}
		}
	}
	_wake_threads(caller_slot, to_process, to_promote);
}

WorkerThreadPool::TaskID WorkerThreadPool::_add_task(const Callable &p_callable, void (*p_func)(void *), void *p_userdata, BaseTemplateUserdata *p_template_userdata, bool p_high_priority, const String &p_description, bool p_pump_task) {
	// The record is filled before the lock is taken (the allocator has its
	// own): every post holds the pool's lock, so its hold must stay short.
	Task *task = task_allocator.alloc();
	task->callable = p_callable;
	task->native_func = p_func;
	task->native_func_userdata = p_userdata;
	task->description = p_description;
	task->template_userdata = p_template_userdata;
	task->is_pump_task = p_pump_task;

	if (p_high_priority && !p_pump_task) {
		inbox_posters.fetch_add(1, std::memory_order_seq_cst);
		if (inbox_open.load(std::memory_order_seq_cst)) {
			const TaskID id = next_id.fetch_add(1, std::memory_order_relaxed);
			task->id = id;
			task->low_priority = false;
			tasks_lock.lock();
			tasks.insert(id, task);
			tasks_lock.unlock();
			Task *head = inbox.load(std::memory_order_relaxed);
			do {
				task->inbox_next = head;
			} while (!inbox.compare_exchange_weak(head, task, std::memory_order_seq_cst, std::memory_order_relaxed));
			inbox_posters.fetch_sub(1, std::memory_order_seq_cst);
			// Polling and running threads take the task without being told;
			// only a sleeping one needs the lock and a wake-up.
			if (pollers.load(std::memory_order_seq_cst) == 0 && sleepers.load(std::memory_order_seq_cst) != 0) {
				LockHolder lock(task_mutex, LOCK_POLL_TRIES);
				const int32_t caller_index = get_caller_thread_index();
				_drain_inbox(caller_index == -1 ? nullptr : &threads[caller_index]);
			}
			return id;
		}
		inbox_posters.fetch_sub(1, std::memory_order_seq_cst);
	}

	LockHolder lock(task_mutex, LOCK_POLL_TRIES);
	const TaskID id = next_id.fetch_add(1, std::memory_order_relaxed);
	task->id = id;
	tasks_lock.lock();
	tasks.insert(id, task);
	tasks_lock.unlock();

	if (p_pump_task && !stopped) {
		pump_task_count++;
		// One thread always stays free of pump tasks.
		if (pump_task_count >= int32_t(thread_count)) {
			if (is_print_verbose_enabled()) {
				print_line("A greater number of dedicated threads were requested (" + itos(pump_task_count + 1) + ") than threads available (" + itos(thread_count) + "). Please increase the number of available worker task threads. Recovering this session by spawning more worker task threads.");
			}
			CRASH_COND_MSG(thread_count + 1 > thread_capacity, "Reserve trick for worker thread pool failed. Crashing.");
			thread_count++;
			_start_slot(thread_count - 1);
		}
	} else if (thread_count == 0 || stopped) {
		if (p_pump_task) {
			task->wait_state.fetch_or(COMPLETED, std::memory_order_acq_rel);
			lock.release();
			ERR_FAIL_V_MSG(id, "Pump task posted after the worker pool stopped; it will not run.");
		}
		_run_task(task, lock);
		return id;
	}
	_queue_tasks(&task, 1, p_high_priority, p_pump_task, lock);
	return id;
}

WorkerThreadPool::GroupID WorkerThreadPool::_add_group_task(const Callable &p_callable, void (*p_func)(void *, uint32_t), void *p_userdata, BaseTemplateUserdata *p_template_userdata, int p_elements, int p_tasks, bool p_high_priority, const String &p_description) {
	ERR_FAIL_COND_V(p_elements < 0, INVALID_TASK_ID);
	LockHolder lock(task_mutex);
	if (p_tasks < 0) {
		p_tasks = thread_count == 0 ? 1 : int(thread_count);
	} else if (p_tasks == 0 && p_elements > 0) {
		// No task would ever process the elements and the wait would never end.
		p_tasks = 1;
	}
	Group *group = group_allocator.alloc();
	const GroupID id = next_id.fetch_add(1, std::memory_order_relaxed);
	group->id = id;
	group->max = uint32_t(p_elements);
	groups.insert(id, group);

	if (p_elements == 0) {
		group->completed = true;
		group->done_semaphore.post();
		group->tasks_used = 0;
		if (p_template_userdata != nullptr) {
			memdelete(p_template_userdata);
		}
		return id;
	}

	group->tasks_used = uint32_t(p_tasks);
	// The largest claim: about eight per task touches the shared counters
	// rarely and walks memory in long runs; claims shrink near the end (see
	// _run_task), and small groups still go element by element.
	group->batch = MAX(uint32_t(p_elements) / (uint32_t(p_tasks) * 8u), 1u);
	LocalVector<Task *> new_tasks;
	new_tasks.resize(uint32_t(p_tasks));
	for (int i = 0; i < p_tasks; i++) {
		Task *task = task_allocator.alloc();
		task->callable = p_callable;
		task->native_group_func = p_func;
		task->native_func_userdata = p_userdata;
		task->description = p_description;
		task->group = group;
		task->template_userdata = p_template_userdata;
		new_tasks[i] = task;
	}
	_queue_tasks(new_tasks.ptr(), uint32_t(p_tasks), p_high_priority, false, lock);
	return id;
}

void WorkerThreadPool::_free_task(Task *p_task) {
	if (p_task->queue_link.in_list()) {
		p_task->queue_link.remove_from_list();
	}
	task_allocator.free(p_task);
}

void WorkerThreadPool::_finish_group_user(Group *p_group) {
	// The tasks of the group and its one waiter all read the record; whoever
	// is done last frees it.
	const uint32_t users = p_group->tasks_used + 1;
	if (p_group->finished_users.fetch_add(1) + 1 == users) {
		group_allocator.free(p_group);
	}
}

// Called and returns with the pool's lock held: a worker takes its next task
// in the same hold that finished the previous one, so a tiny task costs one
// acquisition of the contended lock instead of several.
void WorkerThreadPool::_run_task(Task *p_task, LockHolder &p_lock) {
	const int32_t slot_index = get_caller_thread_index();
	WorkerSlot *slot = slot_index == -1 ? nullptr : &threads[slot_index];

	Task *previous = nullptr;
	if (slot != nullptr) {
		p_task->pool_thread_index = slot->index;
		previous = slot->current_task;
		slot->current_task = p_task;
		slot->runs_pump_task = p_task->is_pump_task;
		if (p_task->pending_yield_over) {
			slot->yield_over = true;
		}
		if (p_task->low_priority) {
			slot->low_priority_depth++;
		}
	}
	const bool low_priority = p_task->low_priority;
	p_lock.release();

	const bool node_access = Thread::is_node_access_allowed();
	CallQueue *call_queue = MessageQueue::get_singleton();
	if (call_queue == MessageQueue::get_main_queue()) {
		call_queue = nullptr;
	}
	Thread::set_node_access_allowed(false);
	MessageQueue::set_thread_singleton_override(nullptr);
	script_thread_enter();

	if (p_task->group != nullptr) {
		Group *group = p_task->group;
		bool completed_group = false;
		const uint32_t batch = group->batch;
		const uint32_t shares = group->tasks_used * 2;
		uint32_t from = group->next_index.load(std::memory_order_relaxed);
		while (true) {
			if (from >= group->max) {
				break;
			}
			// Claims shrink as the elements run out, so that near the end no
			// thread holds a large share while the others have nothing left
			// (a thread the system pauses then delays the whole group less).
			const uint32_t take = CLAMP((group->max - from) / shares, 1u, batch);
			if (!group->next_index.compare_exchange_weak(from, from + take, std::memory_order_relaxed)) {
				continue;
			}
			const uint32_t to = from + take;
			if (p_task->native_group_func) {
				void (*func)(void *, uint32_t) = p_task->native_group_func;
				void *userdata = p_task->native_func_userdata;
				for (uint32_t index = from; index < to; index++) {
					func(userdata, index);
				}
			} else if (p_task->template_userdata) {
				for (uint32_t index = from; index < to; index++) {
					p_task->template_userdata->run_indexed(index);
				}
			} else {
				for (uint32_t index = from; index < to; index++) {
					const Variant arg = int64_t(index);
					const Variant *args[1] = { &arg };
					Variant ret;
					Callable::CallError ce;
					p_task->callable.callp(args, 1, ret, ce);
				}
			}
			if (group->completed_count.fetch_add(to - from) + (to - from) == group->max) {
				completed_group = true;
			}
			from = group->next_index.load(std::memory_order_relaxed);
		}
		if (completed_group && p_task->template_userdata) {
			memdelete(p_task->template_userdata);
		}
		Thread::set_node_access_allowed(node_access);
		MessageQueue::set_thread_singleton_override(call_queue);
		p_lock.reacquire_polling(LOCK_POLL_TRIES);
		if (completed_group) {
			group->completed = true;
			group->done_semaphore.post();
		}
		_finish_group_user(group);
		_free_task(p_task);
	} else {
		if (p_task->native_func) {
			p_task->native_func(p_task->native_func_userdata);
		} else if (p_task->template_userdata) {
			p_task->template_userdata->run();
			memdelete(p_task->template_userdata);
			p_task->template_userdata = nullptr;
		} else {
			Variant ret;
			Callable::CallError ce;
			p_task->callable.callp(nullptr, 0, ret, ce);
		}
		Thread::set_node_access_allowed(node_access);
		MessageQueue::set_thread_singleton_override(call_queue);
		p_lock.reacquire_polling(LOCK_POLL_TRIES);
		p_task->pool_thread_index = UINT32_MAX;
		const int32_t waiting_user = p_task->waiting_user;
		const int32_t waiting_pool = p_task->waiting_pool;
		// Waiters register and leave under the pool's lock, which this thread
		// holds, so the counts read above are final. Without one, the record
		// may be released the moment it shows as completed: it is not
		// touched again then.
		const uint32_t before = p_task->wait_state.fetch_or(COMPLETED, std::memory_order_acq_rel);
		if ((before & WAITER_MASK) != 0) {
			if (waiting_user > 0) {
				p_task->done_semaphore.post(uint32_t(waiting_user));
			}
			// Only pool threads waiting inside a wait look for the task in
			// their slot; most tasks have none, and the scan is skipped.
			if (waiting_pool > 0) {
				for (uint32_t i = 0; i < thread_count; i++) {
					if (threads[i].awaited_task == p_task) {
						threads[i].signaled = true;
						threads[i].wake_condition.notify_one();
					}
				}
			}
		}
	}

	if (slot != nullptr) {
		slot->current_task = previous;
		slot->runs_pump_task = previous != nullptr && previous->is_pump_task;
		if (low_priority) {
			slot->low_priority_depth--;
			low_priority_threads_used--;
			// A thread back from a nested run returns to its wait: someone else
			// must take the promoted task. A top-level thread takes it itself.
			if (_promote_low_priority_task() && previous != nullptr) {
				_wake_threads(slot, 1, 0);
			}
		}
	}
}

void WorkerThreadPool::leave_script_languages() {
	LockHolder lock(task_mutex);
	if (thread_count == 0) {
		return;
	}
	_set_phase(PHASE_DRAIN);
	while (phase_count < thread_count) {
		control_condition.wait(lock);
	}
	_set_phase(PHASE_LEAVE_SCRIPTS);
	while (phase_count < thread_count) {
		control_condition.wait(lock);
	}
}

void WorkerThreadPool::shut_down() {
	{
		LockHolder lock(task_mutex);
		if (stopped) {
			return;
		}
		if (thread_count == 0) {
			stopped = true;
			_set_phase(PHASE_STOP);
			if (threads != nullptr) {
				memdelete_arr(threads);
				threads = nullptr;
				thread_capacity = 0;
			}
			return;
		}
		for (SelfList<Task> *e = low_priority_queue.first(); e; e = e->next()) {
			print_error_text("Task waiting was never re-claimed: " + e->self()->description);
		}
		_set_phase(PHASE_STOP);
	}
	for (uint32_t i = 0; i < thread_count; i++) {
		threads[i].thread.wait_to_finish();
	}

	LockHolder lock(task_mutex);
	stopped = true;
	// Tasks still queued never run now. Group tasks leave their group; single
	// tasks stay listed until their waiters are released below.
	for (SelfList<Task>::List *queue : { &task_queue, &low_priority_queue }) {
		while (SelfList<Task> *e = queue->first()) {
			Task *task = e->self();
			queue->remove(e);
			if (task->group != nullptr) {
				_finish_group_user(task->group);
				_free_task(task);
			}
		}
	}
	low_priority_threads_used = 0;
	// Release every waiter of a task that never ran; each returns
	// ERR_UNAVAILABLE. Records stay listed, so that a later wait gets the same
	// answer instead of an invalid id; the last waiter or the destructor
	// frees them.
	tasks_lock.lock();
	for (const KeyValue<TaskID, Task *> &E : tasks) {
		Task *task = E.value;
		if (!_is_completed(task) && task->waiting_user > 0) {
			task->done_semaphore.post(uint32_t(task->waiting_user));
		}
	}
	tasks_lock.unlock();
	for (const KeyValue<GroupID, Group *> &E : groups) {
		if (!E.value->completed) {
			E.value->done_semaphore.post();
		}
	}
	memdelete_arr(threads);
	threads = nullptr;
	thread_count = 0;
	thread_capacity = 0;
}

WorkerThreadPool *WorkerThreadPool::get_pool_by_name(const StringName &p_name) {
	WorkerThreadPool **pool = named_pools.getptr(p_name);
	if (pool) {
		return *pool;
	}
	WorkerThreadPool *created = memnew(WorkerThreadPool(false));
	created->init(-1, 0.3f);
	named_pools.insert(p_name, created);
	return created;
}

// Command queues of pump tasks wake their task after every push.
static void notify_command_queue_pump(int64_t p_task_id) {
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	if (pool) {
		pool->notify_yield_over(p_task_id);
	}
}

WorkerThreadPool::WorkerThreadPool(bool p_singleton) {
	if (p_singleton) {
		singleton = this;
		CommandQueueMT::notify_yield_over_func.store(&notify_command_queue_pump, std::memory_order_release);
	}
}

WorkerThreadPool::~WorkerThreadPool() {
	shut_down();
	for (const KeyValue<TaskID, Task *> &E : tasks) {
		if (E.value->template_userdata) {
			memdelete(E.value->template_userdata);
		}
		_free_task(E.value);
	}
	tasks.clear();
	// Groups never waited for: their tasks are gone, only the waiter's share
	// of the record is left.
	for (const KeyValue<GroupID, Group *> &E : groups) {
		group_allocator.free(E.value);
	}
	groups.clear();
	if (singleton == this) {
		CommandQueueMT::notify_yield_over_func.store(nullptr, std::memory_order_release);
		singleton = nullptr;
		for (KeyValue<StringName, WorkerThreadPool *> &E : named_pools) {
			E.value->shut_down();
			memdelete(E.value);
		}
		named_pools.clear();
	}
}
