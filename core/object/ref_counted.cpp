#include "core/object/ref_counted.h"

#include "core/object/class_db.h"
#include "core/object/script_instance.h"

void RefCounted::_bind_methods() {
	ClassDB::bind_method("init_ref", &RefCounted::init_ref);
	ClassDB::bind_method("reference", &RefCounted::reference);
	ClassDB::bind_method("unreference", &RefCounted::unreference);
	ClassDB::bind_method("get_reference_count", &RefCounted::get_reference_count);
}

void WeakRef::_bind_methods() {
	ClassDB::bind_method("get_ref", &WeakRef::get_ref);
}

RefCounted::RefCounted() :
		Object(true) {
}

bool RefCounted::reference() {
	uint32_t count = refcount.load(std::memory_order_acquire);
	while (true) {
		if (count == 0) {
			return false; // Being released: never revive it.
		}
		if (refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
			break;
		}
	}
	// The script hears about the 1 -> 2 step (it may hold the object weakly
	// until someone else does).
	if (count == 1) {
		ScriptInstance *instance = get_script_instance();
		if (instance) {
			instance->on_reference_added();
		}
		notify_instance_bindings_of_reference(true);
	}
	return true;
}

bool RefCounted::unreference() {
	pending_release.fetch_add(1, std::memory_order_acq_rel);
	const uint32_t remaining = refcount.fetch_sub(1, std::memory_order_acq_rel) - 1;
	if (remaining != 0 && remaining != 1) {
		pending_release.fetch_sub(1, std::memory_order_acq_rel);
		return false;
	}
	bool die = remaining == 0;
	ScriptInstance *instance = get_script_instance();
	if (instance && !instance->on_reference_dropped()) {
		die = false; // The script language keeps it alive.
	}
	if (!notify_instance_bindings_of_reference(false)) {
		die = false; // A binding keeps it alive.
	}
	pending_release.fetch_sub(1, std::memory_order_acq_rel);
	if (!die) {
		return false;
	}
	// Another thread may still be inside its own notifications for this object.
	while (pending_release.load(std::memory_order_acquire) != 0) {
#if defined(__x86_64__) || defined(__i386__)
		__builtin_ia32_pause();
#endif
	}
	return true;
}

bool RefCounted::init_ref() {
	if (!reference()) {
		return false;
	}
	uint32_t expected = 1;
	if (refcount_init.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) {
		unreference();
	}
	return true;
}

void RefCounted::raise_init_ref_count() {
	uint32_t count = refcount_init.load(std::memory_order_acquire);
	while (true) {
		const uint32_t next = (count == 0 || count + 1 == 0) ? 1 : count + 1;
		if (refcount_init.compare_exchange_weak(count, next, std::memory_order_acq_rel, std::memory_order_acquire)) {
			return;
		}
	}
}

Variant WeakRef::get_ref() const {
	if (ref.is_null()) {
		return Variant();
	}
	Object *obj = ObjectDB::get_instance(ref);
	if (obj == nullptr) {
		return Variant();
	}
	RefCounted *r = Object_cast<RefCounted>(obj);
	if (r == nullptr) {
		return Variant(obj);
	}
	Ref<RefCounted> temp;
	temp.reset_from_pointer(r);
	if (temp.is_null()) {
		// Its count already reached zero: it is on its way out.
		return Variant(static_cast<Object *>(nullptr));
	}
	return Variant(static_cast<Object *>(temp.ptr()));
}

void WeakRef::set_target_object(const Object *p_object) {
	ref = p_object ? p_object->get_instance_id() : ObjectID();
}

void WeakRef::set_target_ref(const Ref<RefCounted> &p_ref) {
	ref = p_ref.is_valid() ? p_ref->get_instance_id() : ObjectID();
}
