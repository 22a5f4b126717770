#include "core/object/object.h"
#include "core/string/translation_server.h"

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/object/script_instance.h"
#include "core/string/print_string.h"
#include "core/templates/local_vector.h"

// Object's own type record: created on first use like every class's, but
// without a parent.
VXType &Object::get_static_vxtype() {
	static VXType *record = nullptr;
	static std::atomic<bool> created = false;
	static std::mutex lock;
	if (likely(created.load(std::memory_order_acquire))) {
		return *record;
	}
	std::lock_guard<std::mutex> guard(lock);
	if (!created.load(std::memory_order_relaxed)) {
		record = memnew(VXType(nullptr, StringName("Object")));
		VXType::add_to_cleanup_list(&record);
		created.store(true, std::memory_order_release);
	}
	return *record;
}

void Object::initialize_class() {
	static std::atomic<bool> initialized = false;
	static std::recursive_mutex lock;
	if (likely(initialized.load(std::memory_order_acquire))) {
		return;
	}
	std::lock_guard<std::recursive_mutex> guard(lock);
	if (initialized.load(std::memory_order_relaxed)) {
		return;
	}
	ClassDB::_add_class(get_static_vxtype(), nullptr);
	get_static_vxtype().initialize();
	_bind_methods();
	initialized.store(true, std::memory_order_release);
}

void Object::_construct_object(bool p_reference) {
	ancestry = p_reference ? uint32_t(CLASS_REF_COUNTED) : 0u;
	signals_blocked = false;
	translation_enabled = true;
	deletion_allowed = false;
	deletion_queued = false;
	// Last: the id's reference-counted bit is known from here on.
	object_id = ObjectDB::add_instance(this);
}

Object::Object() {
	_construct_object(false);
}

Object::Object(bool p_reference) {
	_construct_object(p_reference);
}

Object::~Object() {
	if (is_emitting()) {
		ERR_PRINT(vformat("Object '%s' was freed or unreferenced while a signal is being emitted from it. Try connecting to the signal using 'CONNECT_DEFERRED' flag, or use queue_free() to free the object (if this object is a Node) to avoid this error and potential crashes.", to_string()));
		EmissionFrame::mark_freed(this);
	}
	_disconnect_all_on_destruction();
	if (object_id.is_valid()) {
		ObjectDB::release_instance(this);
		object_id = ObjectID();
	}
	deletion_allowed = true;
	// The count is read again after each callback: a free callback may drop
	// other bindings.
	for (uint32_t i = 0; i < binding_count; i++) {
		if (_instance_bindings[i].free_callback) {
			_instance_bindings[i].free_callback(_instance_bindings[i].token, this, _instance_bindings[i].binding);
		}
	}
	if (_instance_bindings) {
		Memory::free_static(_instance_bindings, false);
		_instance_bindings = nullptr;
		binding_count = 0;
	}
	if (signal_lock) {
		memdelete(signal_lock);
		signal_lock = nullptr;
	}
}

void Object::bind_class_record() {
	vxtype_cache = &get_vxtype();
	initialize_class_chain();
	if (signal_lock == nullptr && uses_signal_lock()) {
		signal_lock = memnew(Mutex);
	}
}

void Object::send_postinitialize() {
	notification(NOTIFICATION_POSTINITIALIZE);
}

void Object::postinitialize() {
	bind_class_record();
	send_postinitialize();
}

bool Object::predelete() {
	deletion_allowed = true;
	notification(NOTIFICATION_PREDELETE, true);
	const bool allowed = deletion_allowed;
	if (allowed) {
		vxtype_cache = nullptr;
		notification(NOTIFICATION_PREDELETE_FINAL, true);
		if (script_instance) {
			ScriptInstance *instance = script_instance;
			script_instance = nullptr;
			memdelete(instance);
		}
	}
	return allowed;
}

void Object::leave_object_db() {
	if (object_id.is_valid()) {
		ObjectDB::release_instance(this);
		object_id = ObjectID();
	}
}

void Object::notification(int p_what, bool p_reversed) {
	if (p_reversed) {
		if (script_instance) {
			script_instance->notify(p_what, true);
		}
		notification_chain_backward(p_what);
	} else {
		notification_chain_forward(p_what);
		if (script_instance) {
			script_instance->notify(p_what, false);
		}
	}
}

const StringName &Object::get_class_name() const {
	if (vxtype_cache) {
		return vxtype_cache->get_name();
	}
	return get_vxtype().get_name();
}

String Object::get_class() const {
	return String(get_class_name());
}

bool Object::is_class(const StringName &p_class) const {
	const Vector<StringName> &chain = get_vxtype().get_name_chain();
	for (int64_t i = 0; i < chain.size(); i++) {
		if (chain[i] == p_class) {
			return true;
		}
	}
	return false;
}

bool Object::is_class(const String &p_class) const {
	const Vector<StringName> &chain = get_vxtype().get_name_chain();
	for (int64_t i = 0; i < chain.size(); i++) {
		if (chain[i] == p_class) {
			return true;
		}
	}
	return false;
}

String Object::to_string_default() const {
	return "<" + String(get_class_name()) + "#" + itos(int64_t(uint64_t(object_id))) + ">";
}

String Object::to_string() {
	if (script_instance) {
		bool valid = false;
		const String text = script_instance->to_text(&valid);
		if (valid) {
			return text;
		}
	}
	return to_string_default();
}

void Object::set_instance_binding(void *p_token, void *p_binding, const InstanceBindingCallbacks *p_callbacks) {
	// Only the creator of a fresh object calls this: no lock.
	if (_instance_bindings == nullptr) {
		_instance_bindings = static_cast<InstanceBinding *>(Memory::alloc_static(sizeof(InstanceBinding), false));
		ERR_FAIL_NULL(_instance_bindings);
		memnew_placement(_instance_bindings, InstanceBinding);
		binding_count = 1;
	} else {
		ERR_FAIL_COND(_instance_bindings != nullptr && _instance_bindings[0].binding != nullptr);
	}
	_instance_bindings[0].binding = p_binding;
	_instance_bindings[0].token = p_token;
	_instance_bindings[0].free_callback = p_callbacks ? p_callbacks->free_callback : nullptr;
	_instance_bindings[0].reference_callback = p_callbacks ? p_callbacks->reference_callback : nullptr;
}

void *Object::fetch_instance_binding(void *p_token, const InstanceBindingCallbacks *p_callbacks) {
	MutexLock lock(binding_lock);
	for (uint32_t i = 0; i < binding_count; i++) {
		if (_instance_bindings[i].token == p_token) {
			if (_instance_bindings[i].binding) {
				return _instance_bindings[i].binding;
			}
			break;
		}
	}
	if (p_callbacks == nullptr) {
		return nullptr;
	}
	// Capacity is the next power of two of the count.
	const uint32_t capacity = binding_count ? next_power_of_2(binding_count) : 0;
	if (binding_count == 0 || next_power_of_2(binding_count + 1) > capacity) {
		const uint32_t new_capacity = next_power_of_2(binding_count + 1);
		InstanceBinding *grown = static_cast<InstanceBinding *>(Memory::realloc_static(_instance_bindings, sizeof(InstanceBinding) * new_capacity, false));
		ERR_FAIL_NULL_V(grown, nullptr);
		_instance_bindings = grown;
	}
	InstanceBinding &record = _instance_bindings[binding_count];
	memnew_placement(&record, InstanceBinding);
	record.token = p_token;
	record.free_callback = p_callbacks->free_callback;
	record.reference_callback = p_callbacks->reference_callback;
	record.binding = p_callbacks->create_callback ? p_callbacks->create_callback(p_token, this) : nullptr;
	binding_count++;
	return record.binding;
}

bool Object::holds_instance_binding(void *p_token) const {
	MutexLock lock(binding_lock);
	for (uint32_t i = 0; i < binding_count; i++) {
		if (_instance_bindings[i].token == p_token) {
			return true;
		}
	}
	return false;
}

void Object::drop_instance_binding(void *p_token) {
	MutexLock lock(binding_lock);
	for (uint32_t i = 0; i < binding_count; i++) {
		if (_instance_bindings[i].token != p_token) {
			continue;
		}
		if (_instance_bindings[i].free_callback) {
			_instance_bindings[i].free_callback(p_token, this, _instance_bindings[i].binding);
		}
		for (uint32_t j = i + 1; j < binding_count; j++) {
			_instance_bindings[j - 1] = _instance_bindings[j];
		}
		_instance_bindings[binding_count - 1] = InstanceBinding();
		binding_count--;
		return;
	}
}

bool Object::notify_instance_bindings_of_reference(bool p_reference) {
	MutexLock lock(binding_lock);
	bool keep = false;
	for (uint32_t i = 0; i < binding_count; i++) {
		if (_instance_bindings[i].reference_callback && !_instance_bindings[i].reference_callback(_instance_bindings[i].token, _instance_bindings[i].binding, p_reference)) {
			keep = true;
		}
	}
	return !keep;
}

// Objects translate through the domain they name (the main domain for the
// empty name); without a server, or with translation off, texts pass as they are.
String Object::tr(const StringName &p_message, const StringName &p_context) const {
	TranslationServer *server = TranslationServer::get_singleton();
	if (!server || !can_translate_messages()) {
		return String(p_message);
	}
	return String(server->get_or_add_domain(get_translation_domain())->translate(p_message, p_context));
}

String Object::tr_n(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context) const {
	TranslationServer *server = TranslationServer::get_singleton();
	if (!server || !can_translate_messages()) {
		return String(p_n == 1 ? p_message : p_message_plural);
	}
	return String(server->get_or_add_domain(get_translation_domain())->translate_plural(p_message, p_message_plural, p_n, p_context));
}

void object_delete(Object *p_object) {
	if (p_object == nullptr) {
		return;
	}
	if (p_object->predelete()) {
		p_object->~Object();
		Memory::free_static(p_object, false);
	}
}

// ObjectDB.

ObjectDB::ObjectSlot *ObjectDB::object_slots = nullptr;
std::atomic<uint32_t> ObjectDB::slot_max = 0;
std::atomic<uint32_t> ObjectDB::slot_count = 0;
std::atomic<uint64_t> ObjectDB::release_count = 0;
uint64_t ObjectDB::check_counter = 0;
std::atomic<uint8_t> ObjectDB::object_db_lock = 0;

void ObjectDB::_lock() {
	uint8_t expected = 0;
	while (!object_db_lock.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
		while (object_db_lock.load(std::memory_order_relaxed) != 0) {
#if defined(__x86_64__) || defined(__i386__)
			__builtin_ia32_pause();
#endif
		}
		expected = 0;
	}
}

void ObjectDB::_unlock() {
	object_db_lock.store(0, std::memory_order_release);
}

ObjectID ObjectDB::add_instance(Object *p_object) {
	_lock();
	const uint32_t count = slot_count.load(std::memory_order_relaxed);
	const uint32_t max = slot_max.load(std::memory_order_relaxed);
	if (unlikely(count == max)) {
		if (max >= SLOT_LIMIT) {
			// The id format has room for 2^24 slots only.
			_unlock();
			ERR_FAIL_V_MSG(ObjectID(), "ObjectDB is full: no more than 16777216 objects can exist at once.");
		}
		const uint32_t new_slot_max = max > 0 ? max * 2 : 1;
		ObjectSlot *new_slots = static_cast<ObjectSlot *>(Memory::realloc_static(object_slots, sizeof(ObjectSlot) * new_slot_max, false));
		if (new_slots == nullptr) {
			_unlock();
			ERR_FAIL_V_MSG(ObjectID(), "Out of memory growing the object database.");
		}
		object_slots = new_slots;
		for (uint32_t i = max; i < new_slot_max; i++) {
			object_slots[i].object = nullptr;
			object_slots[i].reference_counted = 0;
			object_slots[i].check_value = 0;
			object_slots[i].free_index = i;
		}
		slot_max.store(new_slot_max, std::memory_order_release);
	}

	const uint32_t slot = object_slots[count].free_index;
	if (object_slots[slot].object != nullptr) {
		_unlock();
		ERR_FAIL_COND_V(object_slots[slot].object != nullptr, ObjectID());
	}
	object_slots[slot].object = p_object;
	object_slots[slot].reference_counted = p_object->is_ref_counted() ? 1 : 0;
	check_counter = (check_counter + 1) & ObjectID::VALIDATOR_MASK;
	if (unlikely(check_counter == 0)) {
		check_counter = 1;
	}
	object_slots[slot].check_value = check_counter;

	const uint64_t id = uint64_t(slot) | (uint64_t(object_slots[slot].check_value) << ObjectID::SLOT_BITS) | (uint64_t(object_slots[slot].reference_counted) << 63);
	slot_count.store(count + 1, std::memory_order_relaxed);
	_unlock();
	return ObjectID(id);
}

void ObjectDB::release_instance(Object *p_object) {
	const uint64_t id = uint64_t(p_object->get_instance_id());
	const uint32_t slot = uint32_t(id & ObjectID::SLOT_MASK);
	_lock();
	if (unlikely(slot >= slot_max.load(std::memory_order_relaxed) || object_slots[slot].object != p_object)) {
		_unlock();
		ERR_FAIL_MSG("Object is not registered in the object database.");
	}
	const uint32_t count = slot_count.load(std::memory_order_relaxed) - 1;
	slot_count.store(count, std::memory_order_relaxed);
	object_slots[count].free_index = slot;
	object_slots[slot].check_value = 0;
	object_slots[slot].reference_counted = 0;
	object_slots[slot].object = nullptr;
	release_count.fetch_add(1, std::memory_order_acq_rel);
	_unlock();
}

Object *ObjectDB::get_instance(ObjectID p_instance_id) {
	const uint64_t id = uint64_t(p_instance_id);
	if (id == 0) {
		// The null id never names an object; asking for it is not an error,
		// even before the table has its first slot.
		return nullptr;
	}
	const uint32_t slot = uint32_t(id & ObjectID::SLOT_MASK);
	// Read without the lock: the table only grows.
	if (unlikely(slot >= slot_max.load(std::memory_order_acquire))) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"slot >= slot_max\" is true. Returning: nullptr");
		return nullptr;
	}
	const uint64_t validator = (id >> ObjectID::SLOT_BITS) & ObjectID::VALIDATOR_MASK;
	_lock();
	Object *object = nullptr;
	if (object_slots[slot].check_value == validator) {
		object = object_slots[slot].object;
	}
	_unlock();
	return object;
}

void ObjectDB::visit_objects(DebugFunc p_func, void *p_user_data) {
	_lock();
	uint32_t visited = 0;
	const uint32_t count = slot_count.load(std::memory_order_relaxed);
	const uint32_t max = slot_max.load(std::memory_order_relaxed);
	for (uint32_t i = 0; i < max && visited < count; i++) {
		if (object_slots[i].check_value != 0) {
			p_func(object_slots[i].object, p_user_data);
			visited++;
		}
	}
	_unlock();
}

int32_t ObjectDB::live_object_count() {
	return int32_t(slot_count.load(std::memory_order_relaxed));
}

void ObjectDB::prepare() {
}

void ObjectDB::cleanup() {
	// The leaked objects are listed from a snapshot taken under the lock and
	// reported after it is released: reporting may call back into objects
	// (their text form, their path), which may need the table again.
	LocalVector<Object *> leaked;
	_lock();
	const uint32_t count = slot_count.load(std::memory_order_relaxed);
	const uint32_t max = slot_max.load(std::memory_order_relaxed);
	for (uint32_t i = 0; i < max && leaked.size() < count; i++) {
		if (object_slots[i].check_value != 0) {
			leaked.push_back(object_slots[i].object);
		}
	}
	_unlock();

	if (count > 0) {
		WARN_PRINT(vformat("%d ObjectDB %s leaked at exit (run with `--verbose` for details).", count, count == 1 ? "instance was" : "instances were"));
		if (is_print_verbose_enabled()) {
			for (Object *object : leaked) {
				String extra;
				if (object->is_ref_counted()) {
					extra += " - Reference count: " + itos(static_cast<const RefCounted *>(object)->get_reference_count());
				}
				print_line("Leaked instance: " + String(object->get_class_name()) + ":" + String::num_uint64(uint64_t(object->get_instance_id())) + extra);
			}
			print_line("Hint: Leaked instances typically happen when nodes are removed from the scene tree (with `remove_child()`) but not freed (with `free()` or `queue_free()`).");
		}
	}

	_lock();
	// Objects freed after this point find an empty table: their release is
	// refused by the bound check instead of writing freed memory.
	if (object_slots) {
		Memory::free_static(object_slots, false);
	}
	object_slots = nullptr;
	slot_max = 0;
	slot_count = 0;
	_unlock();
}
