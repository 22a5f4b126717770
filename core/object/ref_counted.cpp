#include "core/object/ref_counted.h"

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
	// Script instances and extension bindings hear about the 1 -> 2 step;
	// neither exists in the kernel yet.
	return true;
}

bool RefCounted::unreference() {
	pending_release.fetch_add(1, std::memory_order_acq_rel);
	const uint32_t remaining = refcount.fetch_sub(1, std::memory_order_acq_rel) - 1;
	if (remaining != 0 && remaining != 1) {
		pending_release.fetch_sub(1, std::memory_order_acq_rel);
		return false;
	}
	const bool die = remaining == 0;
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
