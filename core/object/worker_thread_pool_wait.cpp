// Waiting for tasks and groups, yielding, the caller queries and the
// unlock-allowance zones of the worker pool.

#include "core/object/worker_thread_pool.h"

#include "core/object/class_db.h"

int32_t WorkerThreadPool::get_caller_thread_index() const {
	return caller_pool == this ? int32_t(caller_slot_index) : -1;
}

WorkerThreadPool::TaskID WorkerThreadPool::get_caller_task_id() const {
	const int32_t index = get_caller_thread_index();
	if (index == -1) {
		return INVALID_TASK_ID;
	}
	// Only this thread writes its own slot's current task.
	const Task *task = threads[index].current_task;
	return task ? task->id : INVALID_TASK_ID;
}

WorkerThreadPool::GroupID WorkerThreadPool::get_caller_group_id() const {
	const int32_t index = get_caller_thread_index();
	if (index == -1) {
		return INVALID_TASK_ID;
	}
	const Task *task = threads[index].current_task;
	return task && task->group ? task->group->id : INVALID_TASK_ID;
}

bool WorkerThreadPool::is_task_completed(TaskID p_task_id) const {
	tasks_lock.lock();
	Task *const *task = tasks.getptr(p_task_id);
	const bool found = task != nullptr;
	const bool completed = found && _is_completed(*task);
	tasks_lock.unlock();
	ERR_FAIL_COND_V_MSG(!found, false, "Invalid Task ID");
	return completed;
}

bool WorkerThreadPool::is_group_task_completed(GroupID p_group) const {
	MutexLock lock(task_mutex);
	Group *const *group = groups.getptr(p_group);
	ERR_FAIL_NULL_V_MSG(group, false, "Invalid Group ID");
	return (*group)->completed;
}

uint32_t WorkerThreadPool::get_group_processed_element_count(GroupID p_group) const {
	MutexLock lock(task_mutex);
	Group *const *group = groups.getptr(p_group);
	ERR_FAIL_NULL_V_MSG(group, 0, "Invalid Group ID");
	return (*group)->completed_count.load();
}

void WorkerThreadPool::_release_record(Task *p_task) {
	if (p_task->template_userdata) {
		memdelete(p_task->template_userdata);
	}
	_free_task(p_task);
}

WorkerThreadPool::FastWait WorkerThreadPool::_try_release_completed(TaskID p_task_id) {
	tasks_lock.lock();
	Task **found = tasks.getptr(p_task_id);
	if (found == nullptr) {
		tasks_lock.unlock();
		return FAST_WAIT_INVALID;
	}
	Task *task = *found;
	// Completed with no registered waiter: nobody else holds the record, and
	// the id leaves the map before anyone else can look it up.
	if (task->wait_state.load(std::memory_order_acquire) != COMPLETED) {
		tasks_lock.unlock();
		return FAST_WAIT_PENDING;
	}
	tasks.erase(p_task_id);
	tasks_lock.unlock();
	_release_record(task);
	return FAST_WAIT_RELEASED;
}

Error WorkerThreadPool::wait_for_task_completion(TaskID p_task_id) {
	// Most waits find the task done: those need neither the pool's lock nor
	// a registration.
	FastWait fast = _try_release_completed(p_task_id);
	if (fast == FAST_WAIT_PENDING && get_caller_thread_index() == -1) {
		// A task already running often ends within microseconds: poll before
		// sleeping. Each poll looks the id up again, since another waiter may
		// release the record meanwhile.
		for (int i = 0; i < WAIT_POLL_ROUNDS && fast == FAST_WAIT_PENDING; i++) {
			for (int j = 0; j < 16; j++) {
				MUTEX_POLL_PAUSE();
			}
			fast = _try_release_completed(p_task_id);
		}
	}
	if (fast == FAST_WAIT_RELEASED) {
		return OK;
	}
	if (fast == FAST_WAIT_INVALID) {
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, "Invalid Task ID");
	}

	LockHolder lock(task_mutex, LOCK_POLL_TRIES);
	tasks_lock.lock();
	Task **found = tasks.getptr(p_task_id);
	if (found == nullptr) {
		tasks_lock.unlock();
		lock.release();
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, "Invalid Task ID");
	}
	Task *task = *found;
	if (_is_completed(task)) {
		// Completed since the look above: release it here unless another
		// waiter still holds it (that one releases it when it leaves).
		if (task->wait_state.load(std::memory_order_acquire) == COMPLETED) {
			tasks.erase(p_task_id);
			tasks_lock.unlock();
			_release_record(task);
		} else {
			tasks_lock.unlock();
		}
		return OK;
	}
	tasks_lock.unlock();
	// Not completed, and it cannot complete while this thread holds the
	// pool's lock, so the record stays alive until this wait registers.

	bool cut = false;
	bool registered = false;
	const int32_t index = get_caller_thread_index();
	if (stopped) {
		// No thread is left to run it.
		cut = true;
	} else if (index != -1) {
		WorkerSlot *slot = &threads[index];
		// Waiting for itself or for an older task could wait for a task
		// that sits below this one on the same stack.
		if (slot->current_task != nullptr && slot->current_task->id >= p_task_id) {
			return ERR_BUSY;
		}
		task->waiting_pool++;
		task->wait_state.fetch_add(1, std::memory_order_acq_rel);
		registered = true;
		lock.release();
		_wait_and_help(slot, task);
		lock.reacquire();
		task->waiting_pool--;
		cut = !_is_completed(task);
	} else {
		task->waiting_user++;
		task->wait_state.fetch_add(1, std::memory_order_acq_rel);
		registered = true;
		lock.release();
		task->done_semaphore.wait();
		lock.reacquire();
		task->waiting_user--;
		// Released by shutdown rather than by the task.
		cut = !_is_completed(task);
	}
	// The last registered waiter to leave releases the record. A record
	// whose task never ran stays listed while the threads are still being
	// joined; once they are, its last waiter frees it.
	tasks_lock.lock();
	const uint32_t state = registered ? task->wait_state.fetch_sub(1, std::memory_order_acq_rel) - 1 : task->wait_state.load(std::memory_order_acquire);
	if ((state & WAITER_MASK) == 0 && ((state & COMPLETED) != 0 || stopped)) {
		tasks.erase(p_task_id);
		tasks_lock.unlock();
		_release_record(task);
	} else {
		tasks_lock.unlock();
	}
	return cut ? ERR_UNAVAILABLE : OK;
}

bool WorkerThreadPool::_wait_and_help(WorkerSlot *p_slot, Task *p_awaited) {
	LockHolder lock(task_mutex);
	while (true) {
		const bool was_signaled = p_slot->signaled;
		p_slot->signaled = false;
		if (_handle_phase(p_slot, lock)) {
			return false;
		}
		_drain_inbox(p_slot);

		bool over;
		if (p_awaited == YIELD_MARKER) {
			over = p_slot->yield_over;
			p_slot->yield_over = false;
		} else {
			over = _is_completed(p_awaited);
		}
		// A low-priority task suspended below a nested high-priority one still
		// holds its place: judging by the innermost task alone would let every
		// place sit in suspended tasks while their helpers wait for a task
		// that is never promoted.
		const bool current_low = p_slot->low_priority_depth > 0;
		if (over) {
			// This thread was chosen for work it will not do now: pass the
			// wake-up on instead of losing it.
			if (was_signaled) {
				if (task_queue.first() != nullptr) {
					p_slot->signaled = true;
					_wake_threads(p_slot, 1, current_low && low_priority_queue.first() != nullptr ? 1 : 0);
				} else if (current_low && low_priority_queue.first() != nullptr) {
					p_slot->signaled = true;
					_wake_threads(p_slot, 0, 1);
				}
			}
			return true;
		}

		// A waiting low-priority task lends its place to the next one.
		if (current_low && low_priority_queue.first() != nullptr) {
			_promote_low_priority_task();
			_wake_threads(p_slot, 1, 0);
		}

		if (task_queue.first() != nullptr) {
			Task *first = task_queue.first()->self();
			// A pump task never returns: it must not start on the stack of a
			// yielding thread or of another pump task.
			if ((p_awaited == YIELD_MARKER || p_slot->runs_pump_task) && first->is_pump_task) {
				_wake_threads(p_slot, 1, 0);
			} else {
				task_queue.remove(&first->queue_link);
				_run_task(first, lock);
				continue;
			}
		}

		p_slot->awaited_task = p_awaited;
		const bool release_allowed = singleton == this;
		if (release_allowed) {
			_release_allowed_locks();
		}
		_sleep(p_slot, lock);
		p_slot->awaited_task = nullptr;
		if (release_allowed) {
			// Allowed locks are taken again only without the pool's lock, so
			// that a thread never waits for one while holding task_mutex.
			lock.release();
			_reacquire_allowed_locks();
			lock.reacquire();
		}
	}
}

void WorkerThreadPool::yield() {
	const int32_t index = get_caller_thread_index();
	ERR_FAIL_COND_MSG(index == -1, "This function can only be called from a worker thread.");
	_wait_and_help(&threads[index], YIELD_MARKER);
	{
		MutexLock lock(task_mutex);
		if (phase == PHASE_LEAVE_SCRIPTS || phase == PHASE_STOP) {
			return;
		}
	}
	// A long-running task that started before the script languages were
	// ready gets them set up now.
	if (Thread::script_thread_enter) {
		Thread::script_thread_enter();
	}
}

void WorkerThreadPool::notify_yield_over(TaskID p_task_id) {
	MutexLock lock(task_mutex);
	tasks_lock.lock();
	Task **found = tasks.getptr(p_task_id);
	Task *task = found ? *found : nullptr;
	// A completed record may be released by its waiter at any moment; one
	// not completed stays alive while this thread holds the pool's lock.
	const bool completed = task != nullptr && _is_completed(task);
	tasks_lock.unlock();
	ERR_FAIL_NULL_MSG(task, "Invalid Task ID.");
	if (completed) {
		return;
	}
	if (task->pool_thread_index == UINT32_MAX) {
		task->pending_yield_over = true;
		return;
	}
	WorkerSlot &slot = threads[task->pool_thread_index];
	slot.yield_over = true;
	slot.signaled = true;
	slot.wake_condition.notify_one();
}

void WorkerThreadPool::wait_for_group_task_completion(GroupID p_group) {
	Group *group;
	{
		MutexLock lock(task_mutex);
		Group **found = groups.getptr(p_group);
		// A group allows one wait: a second one would race the first for the
		// record, so it is refused like an id already waited for.
		ERR_FAIL_COND_MSG(found == nullptr || (*found)->waited, "Invalid Group ID.");
		group = *found;
		group->waited = true;
	}

	const bool release_allowed = singleton == this;
	if (release_allowed) {
		_release_allowed_locks();
	}
	group->done_semaphore.wait();
	if (release_allowed) {
		_reacquire_allowed_locks();
	}

	// The id leaves the map before the record may be freed, so a concurrent
	// query never finds a freed record.
	MutexLock lock(task_mutex);
	groups.erase(p_group);
	_finish_group_user(group);
}

uint32_t WorkerThreadPool::_thread_enter_unlock_allowance_zone(LockHolder *p_lock) {
	for (uint32_t i = 0; i < 2; i++) {
		UnlockAllowance &entry = unlock_allowances[i];
		if (entry.holder == p_lock) {
			entry.count++;
			return i;
		}
		if (entry.holder == nullptr) {
			entry.holder = p_lock;
			entry.count = 1;
			return i;
		}
	}
	ERR_FAIL_V_MSG(UINT32_MAX, "No more unlockable lock slots available. Engine bug.");
}

void WorkerThreadPool::_thread_exit_unlock_allowance_zone(uint32_t p_zone_id) {
	ERR_FAIL_UNSIGNED_INDEX(p_zone_id, 2u);
	UnlockAllowance &entry = unlock_allowances[p_zone_id];
	ERR_FAIL_COND(entry.holder == nullptr);
	if (--entry.count == 0) {
		entry.holder = nullptr;
	}
}

void WorkerThreadPool::_release_allowed_locks() {
	for (uint32_t i = 0; i < 2; i++) {
		UnlockAllowance &entry = unlock_allowances[i];
		if (entry.holder != nullptr) {
			entry.holder->release();
		}
	}
}

void WorkerThreadPool::_reacquire_allowed_locks() {
	for (uint32_t i = 0; i < 2; i++) {
		UnlockAllowance &entry = unlock_allowances[i];
		if (entry.holder != nullptr) {
			entry.holder->reacquire();
		}
	}
}

void WorkerThreadPool::_bind_methods() {
	ClassDB::bind_method("add_task", &WorkerThreadPool::add_task_bind, false, String());
	ClassDB::bind_method("is_task_completed", &WorkerThreadPool::is_task_completed);
	ClassDB::bind_method("wait_for_task_completion", &WorkerThreadPool::wait_for_task_completion);
	ClassDB::bind_method("get_caller_task_id", &WorkerThreadPool::get_caller_task_id);
	ClassDB::bind_method("add_group_task", &WorkerThreadPool::add_group_task_bind, -1, false, String());
	ClassDB::bind_method("is_group_task_completed", &WorkerThreadPool::is_group_task_completed);
	ClassDB::bind_method("get_group_processed_element_count", &WorkerThreadPool::get_group_processed_element_count);
	ClassDB::bind_method("wait_for_group_task_completion", &WorkerThreadPool::wait_for_group_task_completion);
	ClassDB::bind_method("get_caller_group_id", &WorkerThreadPool::get_caller_group_id);
}
