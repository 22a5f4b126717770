#pragma once

// Carries method calls from any number of threads to the one thread that
// executes them. A push records (target, method, argument copies) in a shared
// byte buffer; the executing thread runs the records in push order with
// flush_all(). Synchronised pushes wait until their record has run.
//
// Record layout: 8-byte size S, then the command object (S bytes, a multiple
// of 8, at most MAX_COMMAND_SIZE so the flusher can copy it out and run it
// without the lock).

#include "core/error/error_macros.h"
#include "core/os/condition_variable.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/templates/local_vector.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

class CommandQueueMT {
public:
	static constexpr uint32_t MAX_COMMAND_SIZE = 1024;
	static constexpr uint32_t DEFAULT_COMMAND_MEM_SIZE_KB = 64;

	// How a push wakes the task that executes the queue. Installed by the
	// worker pool; until then pushes wake nobody and the owner flushes.
	typedef void (*NotifyYieldOverFunc)(int64_t p_task_id);
	static inline std::atomic<NotifyYieldOverFunc> notify_yield_over_func{ nullptr };

private:
	struct CommandBase {
		bool synced;
		CommandBase(bool p_sync) :
				synced(p_sync) {}
		virtual void call() = 0;
		virtual ~CommandBase() = default;
		CommandBase(const CommandBase &) = delete;
		CommandBase &operator=(const CommandBase &) = delete;
	};

	template <typename T, typename M, bool NeedsSync, typename... Args>
	struct Command : public CommandBase {
		T *instance;
		M method;
		std::tuple<std::decay_t<Args>...> args;

		template <typename... FwdArgs>
		_FORCE_INLINE_ Command(T *p_instance, M p_method, FwdArgs &&...p_args) :
				CommandBase(NeedsSync), instance(p_instance), method(p_method), args(std::forward<FwdArgs>(p_args)...) {}

		void call() override {
			std::apply([this](auto &...p_args) { (instance->*method)(p_args...); }, args);
		}
	};

	template <typename T, typename M, typename R, typename... Args>
	struct CommandRet : public CommandBase {
		T *instance;
		M method;
		R *ret;
		std::tuple<std::decay_t<Args>...> args;

		template <typename... FwdArgs>
		_FORCE_INLINE_ CommandRet(T *p_instance, M p_method, R *p_ret, FwdArgs &&...p_args) :
				CommandBase(true), instance(p_instance), method(p_method), ret(p_ret), args(std::forward<FwdArgs>(p_args)...) {}

		void call() override {
			*ret = std::apply([this](auto &...p_args) { return (instance->*method)(p_args...); }, args);
		}
	};

	static constexpr uint64_t _record_size(uint64_t p_size) { return (p_size + 7) & ~uint64_t(7); }

public:
	// Whether a call with these argument types can be queued (checked at
	// compile time by every push).
	template <typename T, typename M, typename... Args>
	static constexpr bool command_fits = _record_size(sizeof(Command<T, M, false, Args...>)) <= MAX_COMMAND_SIZE;

private:

	template <typename CMD>
	static constexpr void _check_command() {
		// The flusher copies each command into a fixed buffer: refuse at compile
		// time what would not fit.
		static_assert(_record_size(sizeof(CMD)) <= MAX_COMMAND_SIZE, "Command arguments too large for the command queue.");
		static_assert(alignof(CMD) <= 8, "Command arguments must not need more than 8-byte alignment.");
	}

	// Shared by all queues: set while this thread runs flush_all() of any queue.
	static inline thread_local bool flushing = false;

	BinaryMutex mutex;
	LocalVector<uint8_t> command_mem;
	ConditionVariable sync_cond_var;
	uint32_t sync_head = 0;
	uint32_t sync_tail = 0;
	uint32_t sync_awaiters = 0;
	int64_t pump_task_id = -1;
	uint64_t flush_read_ptr = 0;
	std::atomic<bool> pending{ false };
	std::thread::id flushing_thread; // Valid while flush_read_ptr is in use.

	// Appends a record; the caller holds the lock.
	template <typename CMD, typename... Args>
	void _append(Args &&...p_args) {
		_check_command<CMD>();
		constexpr uint64_t size = _record_size(sizeof(CMD));
		const uint32_t pos = command_mem.size();
		CRASH_COND_MSG(uint64_t(pos) + 8 + size > UINT32_MAX, "Command queue buffer full.");
		command_mem.resize(uint32_t(pos + 8 + size));
		uint8_t *ptr = command_mem.ptr() + pos;
		*reinterpret_cast<uint64_t *>(ptr) = size;
		memnew_placement(ptr + 8, CMD(std::forward<Args>(p_args)...));
		pending.store(true);
		if (pump_task_id != -1) {
			NotifyYieldOverFunc notify = notify_yield_over_func.load(std::memory_order_acquire);
			if (notify) {
				notify(pump_task_id);
			}
		}
	}

	// Waits (lock held) until the synchronised record just pushed has run.
	void _wait_for_sync(MutexLock<BinaryMutex> &p_lock) {
		sync_tail++;
		sync_awaiters++;
		const uint32_t ticket = sync_tail;
		while (sync_head < ticket) {
			sync_cond_var.wait(p_lock);
		}
		sync_awaiters--;
		if (sync_head == sync_tail && sync_awaiters == 0) {
			sync_head = 0;
			sync_tail = 0;
		}
	}

	// A synchronised push from inside this queue's own flush would wait for a
	// record that can only run after the current one returns: run it here.
	_FORCE_INLINE_ bool _is_flushing_thread() const {
		return flush_read_ptr != 0 && flushing && flushing_thread == std::this_thread::get_id();
	}

	void _flush() {
		MutexLock<BinaryMutex> lock(mutex);
		if (flush_read_ptr != 0) {
			// Another thread is flushing: wait until it has run everything
			// pushed so far. The marker goes in under the same lock that saw
			// the flush in progress, so that flush is bound to reach it;
			// unlocking first could let the flush end in between and leave the
			// marker for a flush that may never come.
			typedef Command<CommandQueueMT, void (CommandQueueMT::*)(), true> CMD;
			_append<CMD>(this, &CommandQueueMT::no_op);
			_wait_for_sync(lock);
			return;
		}
		flushing_thread = std::this_thread::get_id();
		alignas(std::max_align_t) uint8_t cmd_local_mem[MAX_COMMAND_SIZE];
		// flush_read_ptr is past the size word whenever the lock is released,
		// so it is never 0 while a flush is in progress.
		while (flush_read_ptr < command_mem.size()) {
			const uint64_t size = *reinterpret_cast<uint64_t *>(command_mem.ptr() + flush_read_ptr);
			flush_read_ptr += 8;
			// The buffer may move once the lock is released: run a copy.
			memcpy(cmd_local_mem, command_mem.ptr() + flush_read_ptr, size);
			CommandBase *cmd = reinterpret_cast<CommandBase *>(cmd_local_mem);

			lock.release();
			cmd->call();
			lock.reacquire();

			if (unlikely(cmd->synced)) {
				sync_head++;
				lock.release();
				sync_cond_var.notify_all();
				lock.reacquire();
			}
			cmd->~CommandBase();
			flush_read_ptr += size;
		}
		command_mem.clear();
		pending.store(false);
		flush_read_ptr = 0;
		if (sync_head == sync_tail && sync_awaiters == 0) {
			sync_head = 0;
			sync_tail = 0;
		}
	}

	void no_op() {}

public:
	template <typename T, typename M, typename... Args>
	void push(T *p_instance, M p_method, Args &&...p_args) {
		typedef Command<T, M, false, Args...> CMD;
		MutexLock<BinaryMutex> lock(mutex);
		_append<CMD>(p_instance, p_method, std::forward<Args>(p_args)...);
	}

	template <typename T, typename M, typename... Args>
	void push_and_sync(T *p_instance, M p_method, Args &&...p_args) {
		typedef Command<T, M, true, Args...> CMD;
		_check_command<CMD>();
		MutexLock<BinaryMutex> lock(mutex);
		if (unlikely(_is_flushing_thread())) {
			lock.release();
			(p_instance->*p_method)(std::forward<Args>(p_args)...);
			return;
		}
		_append<CMD>(p_instance, p_method, std::forward<Args>(p_args)...);
		_wait_for_sync(lock);
	}

	template <typename T, typename M, typename R, typename... Args>
	void push_and_ret(T *p_instance, M p_method, R *r_ret, Args &&...p_args) {
		typedef CommandRet<T, M, R, Args...> CMD;
		_check_command<CMD>();
		MutexLock<BinaryMutex> lock(mutex);
		if (unlikely(_is_flushing_thread())) {
			lock.release();
			*r_ret = (p_instance->*p_method)(std::forward<Args>(p_args)...);
			return;
		}
		_append<CMD>(p_instance, p_method, r_ret, std::forward<Args>(p_args)...);
		_wait_for_sync(lock);
	}

	// Returns once everything pushed before it has been executed.
	_FORCE_INLINE_ void sync() { push_and_sync(this, &CommandQueueMT::no_op); }

	void flush_all() {
		if (flushing) {
			return; // A command being executed flushed a queue: nothing to do.
		}
		flushing = true;
		_flush();
		flushing = false;
	}

	_FORCE_INLINE_ void flush_if_pending() {
		if (unlikely(pending.load())) {
			flush_all();
		}
	}

	void set_pump_task_id(int64_t p_task_id) {
		MutexLock<BinaryMutex> lock(mutex);
		pump_task_id = p_task_id;
	}

	// For tests and diagnostics.
	uint32_t get_buffer_size() {
		MutexLock<BinaryMutex> lock(mutex);
		return command_mem.size();
	}
	_FORCE_INLINE_ bool is_pending() const { return pending.load(); }

	CommandQueueMT() {
		command_mem.reserve(DEFAULT_COMMAND_MEM_SIZE_KB * 1024);
	}

	CommandQueueMT(const CommandQueueMT &) = delete;
	CommandQueueMT &operator=(const CommandQueueMT &) = delete;

	// Records still queued are not executed, but their argument copies are
	// destroyed so held resources are released.
	~CommandQueueMT() {
		uint32_t read_ptr = 0;
		while (read_ptr < command_mem.size()) {
			const uint64_t size = *reinterpret_cast<uint64_t *>(command_mem.ptr() + read_ptr);
			read_ptr += 8;
			reinterpret_cast<CommandBase *>(command_mem.ptr() + read_ptr)->~CommandBase();
			read_ptr += uint32_t(size);
		}
	}
};
