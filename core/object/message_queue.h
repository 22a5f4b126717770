#pragma once

// Deferred work: calls of a Callable with copied arguments, property sets and
// notifications, stored back to back in fixed pages and run in push order
// when the queue's owner flushes it. Any thread may push into any queue.
// MessageQueue is the main thread's queue; a thread may install a queue of
// its own (the override) that takes its deferred work instead.

#include "core/object/object_id.h"
#include "core/os/mutex.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/callable.h"
#include "core/variant/variant.h"

class Object;

class CallQueue {
	friend class MessageQueueTestAccess;

public:
	enum {
		PAGE_SIZE_BYTES = 4096,
	};

	struct Page {
		alignas(8) uint8_t data[PAGE_SIZE_BYTES];
	};

private:
	enum {
		TYPE_CALL,
		TYPE_NOTIFICATION,
		TYPE_SET,
		TYPE_MASK = 0x1FFF,
		FLAG_ALLOW_NULL_TARGET = 0x2000,
		FLAG_REPORT_ERROR = 0x4000,
	};

	struct Message {
		Callable callable;
		int16_t type;
		// Argument count, or the notification number itself.
		int16_t count;
	};

	Mutex mutex;
	PagedAllocator<Page> *allocator = nullptr;
	bool allocator_is_custom = false;
	LocalVector<Page *> pages;
	LocalVector<uint32_t> page_bytes;
	uint32_t max_pages = 0;
	uint32_t pages_used = 0;
	bool flushing = false;
	// Where the running flush is: messages before it were run and destroyed.
	uint32_t flush_page = 0;
	uint32_t flush_offset = 0;
	String error_text;

	static uint32_t _message_room(const Message *p_message);
	void _lock();
	void _unlock();
	void _add_page();
	// Makes room for p_room bytes at the end of the last page in use; false
	// when the queue is full.
	bool _reserve(uint32_t p_room);
	Message *_slot(uint32_t p_room);
	void _call_function(const Callable &p_callable, Object *p_target, const Variant *p_args, int p_argcount, bool p_show_error);
	void _clear_from_cursor();

public:
	Error push_callablep(const Callable &p_callable, const Variant **p_args, int p_argcount, bool p_show_error = false);
	Error push_method_callp(ObjectID p_id, const StringName &p_method, const Variant **p_args, int p_argcount, bool p_show_error = false);
	Error push_method_callp(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount, bool p_show_error = false);
	Error push_property_set(ObjectID p_id, const StringName &p_prop, const Variant &p_value);
	Error push_property_set(Object *p_object, const StringName &p_prop, const Variant &p_value);
	Error push_notification(ObjectID p_id, int p_notification);
	Error push_notification(Object *p_object, int p_notification);

	template <typename... VarArgs>
	Error push_callable(const Callable &p_callable, VarArgs... p_args) {
		const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		return push_callablep(p_callable, argptrs, int(sizeof...(p_args)));
	}

	Error flush();
	void clear();
	void print_statistics();
	bool has_pending_messages() const;
	// Checks the page bookkeeping: every page in use is filled by whole
	// messages and no count passes its page. For tests.
	bool _validate();
	bool is_flushing() const { return flushing; }
	int get_max_buffer_usage() const { return int(pages.size()) * PAGE_SIZE_BYTES; }
	int get_peak_bytes() const { return get_max_buffer_usage(); }

	explicit CallQueue(PagedAllocator<Page> *p_custom_allocator = nullptr, uint32_t p_max_pages = 8192, const String &p_error_text = String());
	CallQueue(const CallQueue &) = delete;
	CallQueue &operator=(const CallQueue &) = delete;
	virtual ~CallQueue();
};

class MessageQueue : public CallQueue {
	static CallQueue *main_singleton;
	static thread_local CallQueue *thread_singleton;
	friend class CallQueue;

public:
	static constexpr int DEFAULT_MAX_SIZE_MB = 32;

	_FORCE_INLINE_ static CallQueue *get_singleton() { return thread_singleton ? thread_singleton : main_singleton; }
	_FORCE_INLINE_ static CallQueue *get_current_queue() { return get_singleton(); }
	_FORCE_INLINE_ static CallQueue *get_main_queue() { return main_singleton; }
	static void set_thread_singleton_override(CallQueue *p_thread_singleton);
	static void set_thread_override(CallQueue *p_queue) { set_thread_singleton_override(p_queue); }
	static Error push_callable_to_current(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount);

	// The budget comes from "memory/limits/message_queue/max_size_mb"; a
	// budget below 1 MB would mean no limit at all and is raised to 1 MB.
	explicit MessageQueue(int p_max_size_mb = DEFAULT_MAX_SIZE_MB);
	~MessageQueue() override;
};
