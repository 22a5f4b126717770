// Script-facing background loads, load progress over a task's sub-loads, and
// the "changed" connections that loading code asks for off the main thread
// (recorded on the running task, made on the main thread at collection).

#include "core/io/resource_loader.h"

#include "core/io/resource_loader_task_lock.h"
#include "core/object/callable_mp.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/os/semaphore.h"
#include "core/string/print_string.h"

#include <thread>

namespace {
// Posted through the main queue so that a loading thread knows all its
// deferred connections exist.
class LoadConnectBarrier : public RefCounted {
	VXCLASS(LoadConnectBarrier, RefCounted);

public:
	Semaphore semaphore;
	void post() { semaphore.post(); }
};
} // namespace

Error ResourceLoader::load_threaded_request(const String &p_path, const String &p_type_hint, bool p_use_sub_threads, CacheMode p_cache_mode) {
	Ref<LoadToken> token = _load_start(p_path, p_type_hint, p_use_sub_threads ? LOAD_ON_POOL_SUBTASKS : LOAD_ON_POOL_TASK, p_cache_mode, true);
	return token.is_valid() ? OK : FAILED;
}

ResourceLoader::ThreadLoadStatus ResourceLoader::load_threaded_get_status(const String &p_path, float *r_progress) {
	TaskLockScope lock;
	HashMap<String, LoadToken *>::Iterator user = user_tokens.find(p_path);
	if (!user) {
		if (is_print_verbose_enabled()) {
			print_line("load_threaded_get_status(): No threaded load for resource path '" + p_path + "' has been initiated or its result has already been collected.");
		}
		return THREAD_LOAD_INVALID_RESOURCE;
	}
	const String local_path = _localize_load_path(p_path);
	LoadTaskRecord *task = user->value->unregistered_task;
	if (!task) {
		ERR_FAIL_COND_V_MSG(!thread_load_tasks.has(local_path), THREAD_LOAD_INVALID_RESOURCE, "Bug in ResourceLoader logic, please report.");
		task = &thread_load_tasks[local_path];
	}
	const ThreadLoadStatus status = task->status;
	if (r_progress) {
		*r_progress = _task_progress(local_path);
	}
	return status;
}

Ref<Resource> ResourceLoader::load_threaded_get(const String &p_path, Error *r_error) {
	if (r_error) {
		*r_error = OK;
	}
	TaskLockScope lock;
	HashMap<String, LoadToken *>::Iterator user = user_tokens.find(p_path);
	if (!user) {
		if (is_print_verbose_enabled()) {
			print_line("load_threaded_get(): No threaded load for resource path '" + p_path + "' has been initiated or its result has already been collected.");
		}
		if (r_error) {
			*r_error = ERR_INVALID_PARAMETER;
		}
		return Ref<Resource>();
	}
	LoadToken *token = user->value;

	if (Thread::is_main_thread() && !token->local_path.is_empty()) {
		LoadTaskRecord *task = token->unregistered_task;
		if (!task) {
			HashMap<String, LoadTaskRecord>::Iterator it = thread_load_tasks.find(token->local_path);
			if (!it) {
				print_error_text("Bug in ResourceLoader logic, please report.");
				if (r_error) {
					*r_error = ERR_BUG;
				}
				return Ref<Resource>();
			}
			task = &it->value;
		}
		// Keeps the main thread's queue moving while the load runs. No
		// renderer exists to advance here, so one pass is made and the wait
		// continues in the common collection below.
		while (task->status == THREAD_LOAD_IN_PROGRESS) {
			const bool advanced = false;
			{
				TaskUnlockScope unlock;
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
				CallQueue *queue = MessageQueue::get_singleton();
				if (queue) {
					queue->flush();
				}
			}
			if (!advanced) {
				break;
			}
		}
	}

	Ref<Resource> res = _load_complete_inner(*token, r_error);

	token->user_count--;
	if (token->user_count == 0) {
		token->user_path = String();
		user_tokens.erase(p_path);
		if (token->unreference()) {
			object_delete(token);
		}
	}
	return res;
}

float ResourceLoader::_task_progress(const String &p_local_path) {
	HashMap<String, LoadTaskRecord>::Iterator it = thread_load_tasks.find(p_local_path);
	if (!it) {
		return 1.0f;
	}
	LoadTaskRecord &task = it->value;
	if (task.progress_busy) {
		// A chain of sub-tasks leads back here.
		return task.max_reported_progress;
	}
	task.progress_busy = true;
	float progress = task.progress;
	if (!task.sub_tasks.is_empty()) {
		float sum = 0.0f;
		for (const String &sub : task.sub_tasks) {
			sum += thread_load_tasks.has(sub) ? _task_progress(sub) : 1.0f;
		}
		progress = task.progress * 0.5f + sum / float(task.sub_tasks.size()) * 0.5f;
	}
	task.progress_busy = false;
	task.max_reported_progress = MAX(task.max_reported_progress, progress);
	return task.max_reported_progress;
}

bool ResourceLoader::is_within_load() {
	return load_nesting > 0 && current_task != nullptr;
}

void ResourceLoader::connect_changed_during_load(Resource *p_source, const Callable &p_callable, uint32_t p_flags) {
	TaskLockScope lock;
	ERR_FAIL_NULL(current_task);
	for (const ChangedConnection &connection : current_task->changed_connections) {
		if (connection.source == p_source && connection.callable == p_callable) {
			return;
		}
	}
	ChangedConnection connection;
	connection.source = p_source;
	connection.callable = p_callable;
	connection.flags = p_flags;
	current_task->changed_connections.push_back(connection);
	if (p_source->reference()) {
		Ref<Resource> retained(p_source);
		p_source->unreference();
		current_task->retained_sources.push_back(retained);
	}
}

void ResourceLoader::disconnect_changed_during_load(Resource *p_source, const Callable &p_callable) {
	TaskLockScope lock;
	ERR_FAIL_NULL(current_task);
	Vector<ChangedConnection> &connections = current_task->changed_connections;
	for (int i = 0; i < connections.size(); i++) {
		if (connections[i].source != p_source || connections[i].callable != p_callable) {
			continue;
		}
		for (int j = 0; j < current_task->retained_sources.size(); j++) {
			if (current_task->retained_sources[j].ptr() == p_source) {
				current_task->retained_sources.remove_at(j);
				break;
			}
		}
		connections.write[i] = connections[connections.size() - 1];
		connections.resize(connections.size() - 1);
		return;
	}
}

void ResourceLoader::emit_changed_during_load(Resource *p_source) {
	TaskLockScope lock;
	ERR_FAIL_NULL(current_task);
	// A copy: a called function may connect or disconnect.
	const Vector<ChangedConnection> connections = current_task->changed_connections;
	for (const ChangedConnection &connection : connections) {
		if (connection.source == p_source) {
			Variant ret;
			Callable::CallError ce;
			connection.callable.callp(nullptr, 0, ret, ce);
		}
	}
}

void ResourceLoader::_make_changed_connections(LoadTaskRecord &p_task) {
	if (p_task.outer_task) {
		if (!p_task.connections_forwarded) {
			p_task.outer_task->changed_connections.append_array(p_task.changed_connections);
			p_task.connections_forwarded = true;
		}
		return;
	}
	const Vector<ChangedConnection> connections = p_task.changed_connections;
	if (connections.is_empty()) {
		return;
	}
	TaskUnlockScope unlock;
	if (Thread::is_main_thread()) {
		for (const ChangedConnection &connection : connections) {
			if (connection.callable.is_valid()) {
				connection.source->connect_changed(connection.callable, connection.flags);
			}
		}
		return;
	}
	CallQueue *queue = MessageQueue::get_main_queue();
	ERR_FAIL_NULL(queue);
	for (const ChangedConnection &connection : connections) {
		if (connection.callable.is_valid()) {
			queue->push_callable(callable_mp(connection.source, &Resource::connect_changed), connection.callable, int64_t(connection.flags));
		}
	}
	if (!skip_connect_wait) {
		Ref<LoadConnectBarrier> barrier;
		barrier.instantiate();
		queue->push_callable(callable_mp(barrier.ptr(), &LoadConnectBarrier::post));
		barrier->semaphore.wait();
	}
}
