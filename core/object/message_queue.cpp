#include "core/object/message_queue.h"

#include "core/object/object.h"
#include "core/templates/hash_map.h"

#include <cstdio>

CallQueue *MessageQueue::main_singleton = nullptr;
thread_local CallQueue *MessageQueue::thread_singleton = nullptr;

static const StringName &_notification_name() {
	static const StringName name("notification");
	return name;
}

// A queue installed as the calling thread's override is that thread's alone
// while installed: it is used without locking.
void CallQueue::_lock() {
	if (this != MessageQueue::thread_singleton) {
		mutex.lock();
	}
}

void CallQueue::_unlock() {
	if (this != MessageQueue::thread_singleton) {
		mutex.unlock();
	}
}

uint32_t CallQueue::_message_room(const Message *p_message) {
	uint32_t room = sizeof(Message);
	if ((p_message->type & TYPE_MASK) != TYPE_NOTIFICATION) {
		room += sizeof(Variant) * uint32_t(p_message->count);
	}
	return room;
}

void CallQueue::_add_page() {
	if (pages_used == page_bytes.size()) {
		pages.push_back(allocator->alloc());
		page_bytes.push_back(0);
	}
	page_bytes[pages_used] = 0;
	pages_used++;
}

bool CallQueue::_reserve(uint32_t p_room) {
	if (pages.is_empty()) {
		_add_page();
	}
	if (page_bytes[pages_used - 1] + p_room > uint32_t(PAGE_SIZE_BYTES)) {
		if (pages_used == max_pages) {
			return false;
		}
		_add_page();
	}
	return true;
}

CallQueue::Message *CallQueue::_slot(uint32_t p_room) {
	Page *page = pages[pages_used - 1];
	Message *msg = reinterpret_cast<Message *>(&page->data[page_bytes[pages_used - 1]]);
	page_bytes[pages_used - 1] += p_room;
	return msg;
}

Error CallQueue::push_callablep(const Callable &p_callable, const Variant **p_args, int p_argcount, bool p_show_error) {
	// A negative count would pass the size check below and then be stored
	// as a huge count.
	ERR_FAIL_COND_V(p_argcount < 0, ERR_INVALID_PARAMETER);
	const uint64_t room_needed = sizeof(Message) + sizeof(Variant) * uint64_t(p_argcount);
	ERR_FAIL_COND_V_MSG(room_needed > uint32_t(PAGE_SIZE_BYTES), ERR_INVALID_PARAMETER, "Message is too large to fit on a page (" + itos(PAGE_SIZE_BYTES) + " bytes), consider passing less arguments.");

	_lock();
	if (!_reserve(uint32_t(room_needed))) {
		fprintf(stderr, "Failed method: %s. Message queue out of memory. %s\n", String(p_callable).utf8().get_data(), error_text.utf8().get_data());
		print_statistics();
		_unlock();
		return ERR_OUT_OF_MEMORY;
	}
	// Copy-constructed in place: one reference taken, none dropped.
	Message *msg = ::new (_slot(uint32_t(room_needed))) Message{ p_callable, TYPE_CALL, int16_t(p_argcount) };
	if (p_show_error) {
		msg->type |= FLAG_REPORT_ERROR;
	}
	if (p_callable.get_object_id().is_null() && p_callable.is_valid()) {
		msg->type |= FLAG_ALLOW_NULL_TARGET; // A static or object-less target.
	}
	Variant *args = reinterpret_cast<Variant *>(msg + 1);
	for (int i = 0; i < p_argcount; i++) {
		memnew_placement(&args[i], Variant(*p_args[i]));
	}
	_unlock();
	return OK;
}

Error CallQueue::push_method_callp(ObjectID p_id, const StringName &p_method, const Variant **p_args, int p_argcount, bool p_show_error) {
	return push_callablep(Callable(p_id, p_method), p_args, p_argcount, p_show_error);
}

Error CallQueue::push_method_callp(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount, bool p_show_error) {
	ERR_FAIL_NULL_V(p_object, ERR_INVALID_PARAMETER);
	return push_method_callp(p_object->get_instance_id(), p_method, p_args, p_argcount, p_show_error);
}

Error CallQueue::push_property_set(ObjectID p_id, const StringName &p_prop, const Variant &p_value) {
	const uint32_t room_needed = sizeof(Message) + sizeof(Variant);
	_lock();
	if (!_reserve(room_needed)) {
		Object *target = ObjectDB::get_instance(p_id);
		const String type = target ? String(target->get_class_name()) : String();
		fprintf(stderr, "Failed set: %s: %s target ID: %s. Message queue out of memory. %s\n", type.utf8().get_data(), String(p_prop).utf8().get_data(), itos(int64_t(uint64_t(p_id))).utf8().get_data(), error_text.utf8().get_data());
		print_statistics();
		_unlock();
		return ERR_OUT_OF_MEMORY;
	}
	Message *msg = memnew_placement(_slot(room_needed), Message);
	msg->callable = Callable(p_id, p_prop);
	msg->count = 1;
	msg->type = TYPE_SET;
	memnew_placement(reinterpret_cast<Variant *>(msg + 1), Variant(p_value));
	_unlock();
	return OK;
}

Error CallQueue::push_property_set(Object *p_object, const StringName &p_prop, const Variant &p_value) {
	ERR_FAIL_NULL_V(p_object, ERR_INVALID_PARAMETER);
	return push_property_set(p_object->get_instance_id(), p_prop, p_value);
}

Error CallQueue::push_notification(ObjectID p_id, int p_notification) {
	ERR_FAIL_COND_V(p_notification < 0, ERR_INVALID_PARAMETER);
	// The number travels in a signed 16-bit field: larger ones would arrive
	// as a different notification.
	ERR_FAIL_COND_V_MSG(p_notification > INT16_MAX, ERR_INVALID_PARAMETER, "Notification number is too large to be queued.");
	const uint32_t room_needed = sizeof(Message);
	_lock();
	if (!_reserve(room_needed)) {
		fprintf(stderr, "Failed notification: %d target ID: %s. Message queue out of memory. %s\n", p_notification, itos(int64_t(uint64_t(p_id))).utf8().get_data(), error_text.utf8().get_data());
		print_statistics();
		_unlock();
		return ERR_OUT_OF_MEMORY;
	}
	Message *msg = memnew_placement(_slot(room_needed), Message);
	msg->callable = Callable(p_id, _notification_name());
	msg->type = TYPE_NOTIFICATION;
	msg->count = int16_t(p_notification);
	_unlock();
	return OK;
}

Error CallQueue::push_notification(Object *p_object, int p_notification) {
	ERR_FAIL_NULL_V(p_object, ERR_INVALID_PARAMETER);
	return push_notification(p_object->get_instance_id(), p_notification);
}

void CallQueue::_call_function(const Callable &p_callable, Object *p_target, const Variant *p_args, int p_argcount, bool p_show_error) {
	const Variant **argptrs = nullptr;
	if (p_argcount) {
		argptrs = static_cast<const Variant **>(alloca(sizeof(Variant *) * p_argcount));
		for (int i = 0; i < p_argcount; i++) {
			argptrs[i] = &p_args[i];
		}
	}
	Callable::CallError ce;
	if (p_target && p_callable.is_standard()) {
		// The flush resolved the target already.
		const Variant ret = p_target->callp(p_callable.get_method(), argptrs, p_argcount, ce);
	} else {
		Variant ret;
		p_callable.callp(argptrs, p_argcount, ret, ce);
	}
	if (p_show_error && ce.error != Callable::CallError::CALL_OK) {
		ERR_PRINT("Error calling deferred method: " + Variant::get_callable_error_text(p_callable, argptrs, p_argcount, ce) + ".");
	}
}

Error CallQueue::flush() {
	_lock();
	if (pages.is_empty()) {
		_unlock();
		return OK;
	}
	if (flushing) {
		_unlock();
		return ERR_BUSY; // The running flush also runs what was added meanwhile.
	}
	flushing = true;

	uint32_t i = 0;
	uint32_t offset = 0;
	while (i < pages_used && offset < page_bytes[i]) {
		Page *page = pages[i];
		Message *message = reinterpret_cast<Message *>(&page->data[offset]);
		// Advance first: whatever runs may push, clear or print statistics.
		offset += _message_room(message);
		flush_page = i;
		flush_offset = offset;

		Object *target = message->callable.get_object();
		_unlock();

		Variant *args = reinterpret_cast<Variant *>(message + 1);
		switch (message->type & TYPE_MASK) {
			case TYPE_CALL: {
				if (target || (message->type & FLAG_ALLOW_NULL_TARGET)) {
					_call_function(message->callable, target, args, message->count, message->type & FLAG_REPORT_ERROR);
				}
			} break;
			case TYPE_NOTIFICATION: {
				if (target) {
					target->notification(message->count);
				}
			} break;
			case TYPE_SET: {
				if (target) {
					target->set(message->callable.get_method(), args[0]);
				}
			} break;
		}
		if ((message->type & TYPE_MASK) != TYPE_NOTIFICATION) {
			for (int k = 0; k < message->count; k++) {
				args[k].~Variant();
			}
		}
		message->~Message();

		_lock();
		if (offset == page_bytes[i]) {
			i++;
			offset = 0;
		}
	}

	page_bytes[0] = 0;
	pages_used = 1;
	flushing = false;
	flush_page = 0;
	flush_offset = 0;
	_unlock();
	return OK;
}

// Destroys every message not yet run: during a flush those after its cursor
// (the ones before were already destroyed), otherwise all of them.
void CallQueue::_clear_from_cursor() {
	uint32_t i = flushing ? flush_page : 0;
	uint32_t offset = flushing ? flush_offset : 0;
	const uint32_t keep_page = i;
	const uint32_t keep_bytes = offset;
	while (i < pages_used) {
		while (offset < page_bytes[i]) {
			Message *message = reinterpret_cast<Message *>(&pages[i]->data[offset]);
			offset += _message_room(message);
			if ((message->type & TYPE_MASK) != TYPE_NOTIFICATION) {
				Variant *args = reinterpret_cast<Variant *>(message + 1);
				for (int k = 0; k < message->count; k++) {
					args[k].~Variant();
				}
			}
			message->~Message();
		}
		i++;
		offset = 0;
	}
	if (flushing) {
		// The running message's bytes stay until the flush destroys them.
		page_bytes[keep_page] = keep_bytes;
		pages_used = keep_page + 1;
	} else {
		page_bytes[0] = 0;
		pages_used = 1;
	}
}

void CallQueue::clear() {
	_lock();
	if (pages.is_empty()) {
		_unlock();
		return;
	}
	_clear_from_cursor();
	_unlock();
}

void CallQueue::print_statistics() {
	_lock();
	HashMap<StringName, int> set_count;
	HashMap<int, int> notify_count;
	HashMap<Callable, int> call_count;
	int null_count = 0;

	uint32_t i = flushing ? flush_page : 0;
	uint32_t offset = flushing ? flush_offset : 0;
	while (i < pages_used) {
		while (offset < page_bytes[i]) {
			Message *message = reinterpret_cast<Message *>(&pages[i]->data[offset]);
			offset += _message_room(message);
			Object *target = message->callable.get_object();
			bool counted = false;
			switch (message->type & TYPE_MASK) {
				case TYPE_CALL:
					if (target || (message->type & FLAG_ALLOW_NULL_TARGET)) {
						call_count[message->callable]++;
						counted = true;
					}
					break;
				case TYPE_NOTIFICATION:
					if (target) {
						notify_count[message->count]++;
						counted = true;
					}
					break;
				case TYPE_SET:
					if (target) {
						set_count[message->callable.get_method()]++;
						counted = true;
					}
					break;
			}
			if (!counted) {
				printf("Object was deleted while awaiting a callback.\n");
				null_count++;
			}
		}
		i++;
		offset = 0;
	}

	printf("TOTAL PAGES: %d (%d bytes).\n", int(pages_used), int(pages_used) * PAGE_SIZE_BYTES);
	printf("NULL count: %d.\n", null_count);
	for (const KeyValue<StringName, int> &kv : set_count) {
		printf("SET %s: %d.\n", String(kv.key).utf8().get_data(), kv.value);
	}
	for (const KeyValue<Callable, int> &kv : call_count) {
		printf("CALL %s: %d.\n", String(kv.key).utf8().get_data(), kv.value);
	}
	for (const KeyValue<int, int> &kv : notify_count) {
		printf("NOTIFY %d: %d.\n", kv.key, kv.value);
	}
	_unlock();
}

bool CallQueue::has_pending_messages() const {
	if (pages_used == 0) {
		return false;
	}
	return !(pages_used == 1 && page_bytes[0] == 0);
}

bool CallQueue::_validate() {
	_lock();
	bool ok = pages.size() == page_bytes.size() && pages_used <= pages.size() && (pages.is_empty() || pages_used >= 1);
	for (uint32_t i = 0; ok && i < pages_used; i++) {
		ok = page_bytes[i] <= uint32_t(PAGE_SIZE_BYTES);
		uint32_t offset = (flushing && i == flush_page) ? flush_offset : 0;
		if (flushing && i < flush_page) {
			continue; // Already run.
		}
		while (ok && offset < page_bytes[i]) {
			const Message *message = reinterpret_cast<const Message *>(&pages[i]->data[offset]);
			ok = message->count >= 0;
			offset += _message_room(message);
		}
		ok = ok && offset == page_bytes[i];
	}
	_unlock();
	return ok;
}

CallQueue::CallQueue(PagedAllocator<Page> *p_custom_allocator, uint32_t p_max_pages, const String &p_error_text) {
	if (p_custom_allocator) {
		allocator = p_custom_allocator;
		allocator_is_custom = true;
	} else {
		allocator = memnew(PagedAllocator<Page>(16));
		allocator_is_custom = false;
	}
	max_pages = p_max_pages;
	error_text = p_error_text;
}

CallQueue::~CallQueue() {
	clear();
	for (Page *page : pages) {
		allocator->free(page);
	}
	if (!allocator_is_custom) {
		memdelete(allocator);
	}
}

// MessageQueue.

void MessageQueue::set_thread_singleton_override(CallQueue *p_thread_singleton) {
	thread_singleton = p_thread_singleton;
}

Error MessageQueue::push_callable_to_current(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount) {
	CallQueue *queue = get_current_queue();
	ERR_FAIL_NULL_V(queue, ERR_UNCONFIGURED);
	return queue->push_method_callp(p_object, p_method, p_args, p_argcount);
}

MessageQueue::MessageQueue(int p_max_size_mb) :
		CallQueue(nullptr, uint32_t(MAX(p_max_size_mb, 1)) * 1024 * 1024 / PAGE_SIZE_BYTES, "Message queue out of memory. Try increasing 'memory/limits/message_queue/max_size_mb' in project settings.") {
	ERR_FAIL_COND_MSG(main_singleton != nullptr, "A MessageQueue singleton already exists.");
	main_singleton = this;
}

MessageQueue::~MessageQueue() {
	if (main_singleton == this) {
		main_singleton = nullptr;
	}
}
