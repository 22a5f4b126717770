// Load tasks: every load, synchronous or requested, runs as a task recorded
// under its local path, so that concurrent requests for one file share one
// read. A task runs on the requesting thread or as a worker pool task; a
// thread that needs a task another thread runs waits for it, and pool threads
// that wait for each other in a circle are untangled by the one with the
// smallest pool index, which takes the awaited load over.

#include "core/io/resource_loader.h"

#include "core/io/resource_loader_task_lock.h"
#include "core/object/message_queue.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

#include <thread>

std::mutex ResourceLoaderTaskLock::mutex;
thread_local std::unique_lock<std::mutex> ResourceLoaderTaskLock::holder;
thread_local uint32_t ResourceLoaderTaskLock::hold_count = 0;

thread_local ResourceLoader::LoadTaskRecord *ResourceLoader::current_task = nullptr;
thread_local bool ResourceLoader::skip_connect_wait = false;
HashMap<String, ResourceLoader::LoadTaskRecord> ResourceLoader::thread_load_tasks;
HashMap<String, ResourceLoader::LoadToken *> ResourceLoader::user_tokens;
HashMap<Thread::ID, ResourceLoader::ThreadWait> ResourceLoader::waiting_threads;
Vector<int64_t> ResourceLoader::yielded_task_ids;
bool ResourceLoader::clearing_tasks = false;

namespace {
// The loads running on this thread's stack, innermost first. A thread that
// meets one of them again (a resource that needs itself, perhaps through
// others) must not run it a second time inside itself, nor wait for itself.
struct RunFrame {
	ResourceLoader::LoadTaskRecord *task;
	RunFrame *previous;
};
thread_local RunFrame *run_frames = nullptr;

bool is_running_here(const ResourceLoader::LoadTaskRecord *p_task) {
	for (const RunFrame *frame = run_frames; frame; frame = frame->previous) {
		if (frame->task == p_task) {
			return true;
		}
	}
	return false;
}

void sleep_one_ms() {
	if (OS::get_singleton()) {
		OS::get_singleton()->delay_usec(1000);
	} else {
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}

int32_t caller_pool_index() {
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	return pool ? pool->get_caller_thread_index() : -1;
}

int64_t caller_pool_task() {
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	if (!pool) {
		return 0;
	}
	const int64_t id = pool->get_caller_task_id();
	return id == WorkerThreadPool::INVALID_TASK_ID ? 0 : id;
}

bool is_ignore_mode(ResourceLoader::CacheMode p_mode) {
	return p_mode == ResourceLoaderConstants::CACHE_MODE_IGNORE || p_mode == ResourceLoaderConstants::CACHE_MODE_IGNORE_DEEP;
}

bool is_replace_mode(ResourceLoader::CacheMode p_mode) {
	return p_mode == ResourceLoaderConstants::CACHE_MODE_REPLACE || p_mode == ResourceLoaderConstants::CACHE_MODE_REPLACE_DEEP;
}

// Drops one reference to a token; the last one destroys it (which releases
// its task, taking the task lock: never call with the lock held by a scope
// that then touches the record).
void drop_token_reference(ResourceLoader::LoadToken *p_token) {
	if (p_token->unreference()) {
		object_delete(p_token);
	}
}
} // namespace

// Tokens.

ResourceLoader::LoadToken::~LoadToken() {
	release_task();
}

void ResourceLoader::LoadToken::release_task() {
	TaskLockScope lock;
	if (local_path.is_empty()) {
		return;
	}
	if (unregistered_task) {
		memdelete(unregistered_task);
		unregistered_task = nullptr;
		local_path = String();
		return;
	}
	HashMap<String, LoadTaskRecord>::Iterator it = thread_load_tasks.find(local_path);
	if (!it || it->value.token != this) {
		// Already replaced by a newer task for the path.
		local_path = String();
		return;
	}
	const int64_t pool_task_id = it->value.pool_task_id;
	const bool awaited = it->value.awaited;
	if (it->value.completion_condition) {
		// Nobody can wait on a record that is going away.
		memdelete(it->value.completion_condition);
	}
	thread_load_tasks.erase(local_path);
	local_path = String();
	if (pool_task_id == 0 || awaited) {
		return;
	}
	for (const KeyValue<String, LoadTaskRecord> &entry : thread_load_tasks) {
		if (entry.value.pool_task_id == pool_task_id) {
			// Nested loads that ran inside that pool task; it is still needed.
			return;
		}
	}
	// Nobody collected the pool task's result: wait for the task itself, so
	// that it never outlives its record.
	TaskUnlockScope unlock;
	const int32_t nesting = load_nesting;
	load_nesting = 0;
	WorkerThreadPool::get_singleton()->wait_for_task_completion(pool_task_id);
	load_nesting = nesting;
}

// Starting.

Ref<ResourceLoader::LoadToken> ResourceLoader::_load_start(const String &p_path, const String &p_type_hint, LoadThreadMode p_thread_mode, CacheMode p_cache_mode, bool p_for_user) {
	const String local_path = _localize_load_path(p_path);
	ERR_FAIL_COND_V(local_path.is_empty(), Ref<ResourceLoader::LoadToken>());

	Ref<LoadToken> token;
	LoadTaskRecord *task = nullptr;
	{
		TaskLockScope lock;

		if (p_for_user) {
			HashMap<String, LoadToken *>::Iterator user = user_tokens.find(p_path);
			if (user) {
				user->value->user_count++;
				if (is_print_verbose_enabled()) {
					print_line("load_threaded_request(): Another threaded load for resource path '" + p_path + "' has been initiated. Not an error.");
				}
				return Ref<LoadToken>(user->value);
			}
		}

		if (!is_ignore_mode(p_cache_mode)) {
			HashMap<String, LoadTaskRecord>::Iterator running = thread_load_tasks.find(local_path);
			if (running) {
				LoadToken *existing = running->value.token;
				if (existing->reference()) {
					Ref<LoadToken> joined(existing);
					// The Ref holds its own reference now.
					existing->unreference();
					if (p_for_user) {
						existing->user_path = p_path;
						existing->reference();
						existing->user_count = 1;
						user_tokens[p_path] = existing;
					}
					return joined;
				}
				// Being destroyed on another thread: free the path now.
				existing->release_task();
			}
		}

		token.instantiate();
		token->local_path = local_path;
		if (p_for_user) {
			token->user_path = p_path;
			token->reference();
			token->user_count = 1;
			user_tokens[p_path] = token.ptr();
		}

		LoadTaskRecord record;
		record.token = token.ptr();
		record.local_path = local_path;
		record.type_hint = p_type_hint;
		record.cache_mode = p_cache_mode;
		record.use_sub_threads = p_thread_mode == LOAD_ON_POOL_SUBTASKS;

		if (p_cache_mode == ResourceLoaderConstants::CACHE_MODE_REUSE) {
			Ref<Resource> cached = ResourceCache::get_ref(local_path);
			if (cached.is_valid()) {
				record.resource = cached;
				record.status = THREAD_LOAD_LOADED;
				record.progress = 1.0f;
				record.needs_wait = false;
				thread_load_tasks[local_path] = record;
				return token;
			}
		}

		if (current_task) {
			record.outer_task = current_task;
			current_task->sub_tasks.insert(local_path);
		}

		if (!is_ignore_mode(p_cache_mode) || !thread_load_tasks.has(local_path)) {
			HashMap<String, LoadTaskRecord>::Iterator old = thread_load_tasks.find(local_path);
			if (old && old->value.completion_condition) {
				memdelete(old->value.completion_condition);
				old->value.completion_condition = nullptr;
			}
			thread_load_tasks[local_path] = record;
			task = &thread_load_tasks[local_path];
		} else {
			task = memnew(LoadTaskRecord(record));
			token->unregistered_task = task;
		}

		// The coming run's own reference.
		token->reference();
		task->pending_runs++;

		if (p_thread_mode == LOAD_ON_POOL_TASK || p_thread_mode == LOAD_ON_POOL_SUBTASKS) {
			task->pool_task_id = WorkerThreadPool::get_singleton()->add_native_task(&ResourceLoader::_run_load_task, task);
			return token;
		}
		const int64_t pool_task = caller_pool_task();
		if (pool_task != 0) {
			task->pool_task_id = pool_task;
		} else {
			task->owner_thread_id = Thread::get_caller_id();
		}
	}
	_run_load_task(task);
	return token;
}

// Running.

void ResourceLoader::_apply_cache_policy(LoadTaskRecord &p_task, Ref<Resource> p_resource, bool p_translation_remapped, bool p_result_seen, bool p_delivered_before) {
	// Called with the task lock released; the record stays (this run holds
	// its token), and its path, mode and remap flag no longer change.
	Ref<Resource> res = p_resource;
	const String &local_path = p_task.local_path;
	if (is_ignore_mode(p_task.cache_mode)) {
		res->set_path_cache(local_path);
	} else {
		Ref<Resource> fresh;
		while (true) {
			MutexLock<Mutex> cache_lock(ResourceCache::get_lock());
			Ref<Resource> cached = ResourceCache::get_ref(local_path);
			if (cached.is_valid() || !p_result_seen) {
				if (cached.is_null()) {
					res->set_path(local_path, false);
				} else if (cached != res) {
					fresh = res;
					res = cached;
				}
				break;
			}
			cache_lock.release();
			// The other run of this task registers the object: wait for it.
			sleep_one_ms();
		}
		// Refilled without the cache lock: setting properties on a resource
		// under load takes the task lock (load-time connections), and the
		// task lock always comes first. A second run of a task that already
		// delivered (its load was taken over) leaves the object alone: its
		// collectors may be using it on other threads by now.
		if (fresh.is_valid() && is_replace_mode(p_task.cache_mode) && !p_delivered_before) {
			res->copy_from(fresh);
		}
	}
	if (p_translation_remapped) {
		res->set_translation_remapped(true);
	}
	if (loaded_callback) {
		loaded_callback(res, local_path);
	}
	TaskLockScope lock;
	p_task.resource = res;
}

// Follows the wait-for chain that starts at the thread running p_task: that
// thread's innermost wait names a load, whose claimer may wait in turn. The
// walk stops at a thread that runs (has no wait) or at a wait that is already
// over (the waiter is about to wake). r_chain receives the pool indices of the
// threads passed. Only a circle that closes on p_me counts as one: a circle
// among other threads is theirs to break, so for p_me it is a plain wait.
ResourceLoader::WaitChain ResourceLoader::_walk_wait_chain(const LoadTaskRecord &p_task, Thread::ID p_me, LocalVector<int32_t> &r_chain, int32_t &r_last_claimer) {
	LocalVector<Thread::ID> threads;
	Thread::ID v = p_task.claimed_thread_id;
	r_last_claimer = p_task.claimed_thread_index;
	bool found_record = false;
	while (true) {
		HashMap<Thread::ID, ThreadWait>::Iterator wait = waiting_threads.find(v);
		if (!wait) {
			break;
		}
		const LoadTaskRecord *waited = wait->value.task;
		if (waited->status != THREAD_LOAD_IN_PROGRESS) {
			break;
		}
		found_record = true;
		threads.push_back(v);
		r_chain.push_back(wait->value.pool_index);
		const Thread::ID w = waited->claimed_thread_id;
		r_last_claimer = waited->claimed_thread_index;
		if (w == p_me) {
			return WAIT_CHAIN_CYCLE;
		}
		if (threads.has(w)) {
			return WAIT_CHAIN_BLOCKED;
		}
		if (threads.size() > uint32_t(thread_load_tasks.size())) {
			ERR_PRINT(vformat("chain.size() > thread_load_tasks.size() for '%s' on thread %d", p_task.local_path, caller_pool_index()));
			return WAIT_CHAIN_CYCLE;
		}
		v = w;
	}
	return found_record ? WAIT_CHAIN_BLOCKED : WAIT_CHAIN_OPEN;
}

// Task lock held. Every thread that yielded while waiting for a load looks
// at its wait again.
void ResourceLoader::_notify_yielded_tasks() {
	for (int64_t yielded : yielded_task_ids) {
		WorkerThreadPool::get_singleton()->notify_yield_over(yielded);
	}
}

void ResourceLoader::_run_load_task(void *p_record) {
	LoadTaskRecord &task = *static_cast<LoadTaskRecord *>(p_record);
	LoadToken *token = task.token;
	const int32_t idx = caller_pool_index();
	const Thread::ID me = Thread::get_caller_id();

	ResourceLoaderTaskLock::take();
	if (clearing_tasks) {
		task.status = THREAD_LOAD_FAILED;
		task.pending_runs--;
		ResourceLoaderTaskLock::drop();
		drop_token_reference(token);
		return;
	}

	LoadTaskRecord *previous_task = current_task;
	// The wait of an outer frame of this thread (a load that yielded its
	// thread and took this run up meanwhile): while this frame runs or waits,
	// its own state stands for the thread; the outer wait returns afterwards.
	ThreadWait outer_wait;
	HashMap<Thread::ID, ThreadWait>::Iterator outer = waiting_threads.find(me);
	const bool had_outer_wait = bool(outer);
	if (outer) {
		outer_wait = outer->value;
	}
	auto restore_outer_wait = [&]() {
		if (had_outer_wait) {
			waiting_threads[me] = outer_wait;
		} else {
			waiting_threads.erase(me);
		}
	};

	if (!task.claimed || task.claimed_thread_index == idx) {
		task.claimed = true;
		task.claimed_thread_index = idx;
		task.claimed_thread_id = me;
		waiting_threads.erase(me);
		ResourceLoaderTaskLock::drop();
		current_task = &task;
	} else {
		// Another thread runs it: wait for it, untangling circular waits.
		waiting_threads[me] = ThreadWait{ &task, idx };
		// A new wait may close a circle through threads that yielded before
		// it existed: they look again, or nobody would break it.
		_notify_yielded_tasks();
		ResourceLoaderTaskLock::drop();
		current_task = &task;

		bool steal = false;
		bool cleared = false;
		while (true) {
			ResourceLoaderTaskLock::take();
			if (task.status != THREAD_LOAD_IN_PROGRESS) {
				ResourceLoaderTaskLock::drop();
				break;
			}
			// Threads outside the pool can't yield, so they only poll.
			LocalVector<int32_t> chain;
			int32_t last_claimer = task.claimed_thread_index;
			const WaitChain found = idx == -1 ? WAIT_CHAIN_OPEN : _walk_wait_chain(task, me, chain, last_claimer);

			// Threads outside the pool never walk the chain, so they can not
			// take a load over: among the pool threads of the circle the
			// smallest index does, or a circle through a caller thread would
			// wait forever.
			bool smallest = true;
			for (int32_t other : chain) {
				smallest = smallest && (other == -1 || idx <= other);
			}
			if (found == WAIT_CHAIN_CYCLE && smallest) {
				if (is_print_verbose_enabled()) {
					print_line(vformat("CYCLE: Stealing on thread %d for resource '%s' originally on thread %d", idx, task.local_path, last_claimer));
				}
				task.claimed_thread_index = idx;
				task.claimed_thread_id = me;
				waiting_threads.erase(me);
				ResourceLoaderTaskLock::drop();
				steal = true;
				break;
			}
			if (found != WAIT_CHAIN_OPEN) {
				const int64_t my_task = caller_pool_task();
				yielded_task_ids.push_back(my_task);
				ResourceLoaderTaskLock::drop();
				const int32_t nesting = load_nesting;
				load_nesting = 0;
				WorkerThreadPool::get_singleton()->yield();
				load_nesting = nesting;
				ResourceLoaderTaskLock::take();
				const int64_t pos = yielded_task_ids.find(my_task);
				if (pos != -1) {
					yielded_task_ids.remove_at(pos);
				}
				const ThreadLoadStatus status = task.status;
				const bool clearing = clearing_tasks;
				ResourceLoaderTaskLock::drop();
				if (status != THREAD_LOAD_IN_PROGRESS) {
					break;
				}
				if (clearing) {
					cleared = true;
					break;
				}
				continue;
			}
			ResourceLoaderTaskLock::drop();
			sleep_one_ms();
			ResourceLoaderTaskLock::take();
			const bool clearing = clearing_tasks;
			ResourceLoaderTaskLock::drop();
			if (clearing) {
				cleared = true;
				break;
			}
		}

		if (!steal) {
			current_task = previous_task;
			{
				TaskLockScope lock;
				if (cleared) {
					task.status = THREAD_LOAD_FAILED;
				}
				task.pending_runs--;
				restore_outer_wait();
				if (had_outer_wait) {
					// Yields nested on one thread share its wake-up, which
					// this wait may have used up: the outer wait looks again.
					_notify_yielded_tasks();
				}
			}
			drop_token_reference(token);
			return;
		}
	}

	// The load itself, with the lock released.
	CallQueue *own_queue = nullptr;
	if (load_nesting == 0 && !Thread::is_main_thread()) {
		if (MessageQueue::get_singleton() == MessageQueue::get_main_queue()) {
			own_queue = memnew(CallQueue(nullptr, 8192, String()));
			MessageQueue::set_thread_singleton_override(own_queue);
		}
		Thread::set_node_access_allowed(true);
	}

	bool translation_remapped = false;
	const String remapped = _path_remap(task.local_path, &translation_remapped);
	Error error = OK;
	RunFrame frame{ &task, run_frames };
	run_frames = &frame;
	Ref<Resource> res = _load(remapped, remapped != task.local_path ? task.local_path : String(), task.type_hint, task.cache_mode, &error, task.use_sub_threads, &task.progress);
	run_frames = frame.previous;
	if (MessageQueue::get_singleton() != MessageQueue::get_main_queue()) {
		MessageQueue::get_singleton()->flush();
	}

	ResourceLoaderTaskLock::take();
	const bool result_seen = task.result_seen;
	if (task.resource.is_valid()) {
		task.result_seen = true;
	}
	// A second run of a finished task (its load was taken over) must not
	// show its own object, even for a moment, to the collectors of the first
	// result (the cache policy below settles which object the task gives),
	// nor turn a success into a failure when it met its own cycle.
	const bool delivered_before = task.status != THREAD_LOAD_IN_PROGRESS && task.resource.is_valid();
	if (!delivered_before) {
		task.resource = res;
		task.error = error;
	}
	task.progress = 1.0f;
	if (res.is_valid()) {
		ResourceLoaderTaskLock::drop();
		_apply_cache_policy(task, res, translation_remapped, result_seen, delivered_before);
		ResourceLoaderTaskLock::take();
	} else if (!is_ignore_mode(task.cache_mode)) {
		Ref<Resource> cached = ResourceCache::get_ref(task.local_path);
		if (cached.is_valid()) {
			task.resource = cached;
			task.progress = 1.0f;
			if (loaded_callback) {
				const String local_path = task.local_path;
				TaskUnlockScope unlock;
				loaded_callback(cached, local_path);
			}
		}
	}

	if (clearing_tasks) {
		task.status = THREAD_LOAD_FAILED;
		task.pending_runs--;
		restore_outer_wait();
		ResourceLoaderTaskLock::drop();
		if (own_queue) {
			MessageQueue::set_thread_singleton_override(nullptr);
			memdelete(own_queue);
		}
		current_task = previous_task;
		drop_token_reference(token);
		return;
	}

	task.status = task.error == OK ? THREAD_LOAD_LOADED : THREAD_LOAD_FAILED;
	if (task.completion_condition && task.needs_wait) {
		task.completion_condition->notify_all();
	}
	task.needs_wait = false;
	restore_outer_wait();
	_notify_yielded_tasks();
	const String local_path = task.local_path;
	task.pending_runs--;
	ResourceLoaderTaskLock::drop();
	drop_token_reference(token);

	if (load_nesting == 0 && own_queue) {
		MessageQueue::set_thread_singleton_override(nullptr);
		memdelete(own_queue);
	}
	current_task = previous_task;
	if (is_print_verbose_enabled()) {
		print_line(vformat("Completed load for: '%s' remapped '%s' at thread %d", local_path, remapped, idx));
	}
}

// Collecting.

Ref<Resource> ResourceLoader::_load_complete_inner(LoadToken &p_token, Error *r_error) {
	if (r_error) {
		*r_error = OK;
	}
	LoadTaskRecord *task = p_token.unregistered_task;
	if (!task && p_token.local_path.is_empty()) {
		// Clearing at shutdown released the task before its caller came
		// back for it: a failed load, not an inconsistency.
		if (r_error) {
			*r_error = FAILED;
		}
		return Ref<Resource>();
	}
	if (!task) {
		HashMap<String, LoadTaskRecord>::Iterator it = thread_load_tasks.find(p_token.local_path);
		if (!it) {
			if (r_error) {
				*r_error = ERR_BUG;
			}
			ERR_FAIL_V_MSG(Ref<Resource>(), "Bug in ResourceLoader logic, please report.");
		}
		task = &it->value;

		if (task->status == THREAD_LOAD_IN_PROGRESS) {
			const int64_t my_pool_task = caller_pool_task();
			if ((task->pool_task_id != 0 && task->pool_task_id == my_pool_task) || (task->owner_thread_id != 0 && task->owner_thread_id == Thread::get_caller_id()) || is_running_here(task)) {
				// The load waits for itself: a resource that needs itself.
				if (r_error) {
					*r_error = ERR_BUSY;
				}
				return Ref<Resource>();
			}
			if (task->pool_task_id != 0) {
				// Run it here unless some thread has it already; the pool task
				// then only finds it done.
				p_token.reference();
				task->pending_runs++;
				{
					TaskUnlockScope unlock;
					_run_load_task(task);
				}
				task->awaited = true;
				const int64_t pool_task_id = task->pool_task_id;
				for (KeyValue<String, LoadTaskRecord> &entry : thread_load_tasks) {
					if (entry.value.pool_task_id == pool_task_id) {
						entry.value.awaited = true;
					}
				}
			} else {
				while (task->needs_wait) {
					if (!task->completion_condition) {
						task->completion_condition = memnew(std::condition_variable);
					}
					task->waiter_count++;
					ResourceLoaderTaskLock::wait(*task->completion_condition);
					task->waiter_count--;
					if (task->waiter_count == 0) {
						memdelete(task->completion_condition);
						task->completion_condition = nullptr;
					}
				}
			}
		}
	}

	if (clearing_tasks) {
		task->resource.unref();
		task->error = FAILED;
	}
	Ref<Resource> res = task->resource;
	if (r_error) {
		*r_error = task->error;
	}
	if (res.is_valid()) {
		_make_changed_connections(*task);
	}
	return res;
}

Ref<Resource> ResourceLoader::_load_complete_locking(LoadToken &p_token, Error *r_error) {
	TaskLockScope lock;
	return _load_complete_inner(p_token, r_error);
}

bool ResourceLoader::is_clearing_tasks() {
	TaskLockScope lock;
	return clearing_tasks;
}

void ResourceLoader::clear_load_tasks() {
	ResourceLoaderTaskLock::take();
	clearing_tasks = true;
	while (true) {
		_notify_yielded_tasks();
		if (thread_load_tasks.is_empty()) {
			break;
		}
		bool in_progress = false;
		for (KeyValue<String, LoadTaskRecord> &entry : thread_load_tasks) {
			// A run that has not started yet (a pool task whose load a waiter
			// already ran) still reads its record: wait for it too.
			if (entry.value.status != THREAD_LOAD_IN_PROGRESS && entry.value.pending_runs == 0) {
				continue;
			}
			in_progress = true;
			if (entry.value.completion_condition && entry.value.needs_wait) {
				entry.value.completion_condition->notify_all();
			}
			entry.value.needs_wait = false;
		}
		if (!in_progress) {
			break;
		}
		{
			TaskUnlockScope unlock;
			CallQueue *queue = MessageQueue::get_singleton();
			if (queue) {
				queue->flush();
			}
			sleep_one_ms();
		}
	}

	HashMap<String, LoadToken *> tokens = user_tokens;
	user_tokens.clear();
	for (const KeyValue<String, LoadToken *> &entry : tokens) {
		entry.value->user_path = String();
		entry.value->user_count = 0;
		drop_token_reference(entry.value);
	}
	for (KeyValue<String, LoadTaskRecord> &entry : thread_load_tasks) {
		if (entry.value.token) {
			entry.value.token->local_path = String();
		}
		if (entry.value.completion_condition && entry.value.waiter_count == 0) {
			memdelete(entry.value.completion_condition);
		}
	}
	thread_load_tasks.clear();
	waiting_threads.clear();
	clearing_tasks = false;
	ResourceLoaderTaskLock::drop();
}
