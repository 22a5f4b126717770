#pragma once

// Objects whose lifetime is decided by the number of strong references (Ref
// values and object Variants). Whoever drops the last reference runs the
// pre-delete phase and deletes the object.

#include "core/object/object.h"

#include <atomic>

class RefCounted : public Object {
	VXCLASS(RefCounted, Object);

	std::atomic<uint32_t> refcount{ 1 };
	std::atomic<uint32_t> refcount_init{ 1 };
	std::atomic<uint32_t> pending_release{ 0 };

protected:
	static void _bind_methods();

public:
	// Adds one reference; false, with nothing changed, once the count is 0.
	bool reference();
	// Drops one reference; true when the caller must now delete the object.
	bool unreference();
	// Takes the first reference: the count the object was born with becomes
	// the first holder's.
	bool init_ref();
	int get_reference_count() const { return int(refcount.load(std::memory_order_acquire)); }
	void raise_init_ref_count();

	RefCounted();
	~RefCounted() override {}
};

// Strong reference to a RefCounted object.
template <typename T>
class Ref {
	T *reference = nullptr;

	void ref(const Ref &p_from) {
		ref_pointer<false>(p_from.reference);
	}

	template <bool Init>
	void ref_pointer(T *p_refcounted) {
		if (p_refcounted == reference) {
			return;
		}
		// Take the new one before the old one goes: both may share an owner.
		T *old = reference;
		reference = nullptr;
		if (p_refcounted) {
			const bool taken = Init ? p_refcounted->init_ref() : p_refcounted->reference();
			if (taken) {
				reference = p_refcounted;
			}
		}
		if (old && old->unreference()) {
			object_delete(old);
		}
	}

public:
	_FORCE_INLINE_ bool operator==(const T *p_ptr) const { return reference == p_ptr; }
	_FORCE_INLINE_ bool operator!=(const T *p_ptr) const { return reference != p_ptr; }
	_FORCE_INLINE_ bool operator==(const Ref &p_r) const { return reference == p_r.reference; }
	_FORCE_INLINE_ bool operator!=(const Ref &p_r) const { return reference != p_r.reference; }
	// A Ref of a related class (a base with a derived one): one exact
	// candidate, so the rewritten comparisons of C++20 are not ambiguous.
	template <typename U>
	_FORCE_INLINE_ bool operator==(const Ref<U> &p_r) const { return static_cast<const Object *>(reference) == static_cast<const Object *>(p_r.ptr()); }
	template <typename U>
	_FORCE_INLINE_ bool operator!=(const Ref<U> &p_r) const { return !(*this == p_r); }

	_FORCE_INLINE_ T *operator*() const { return reference; }
	_FORCE_INLINE_ T *operator->() const { return reference; }
	_FORCE_INLINE_ T *ptr() const { return reference; }

	_FORCE_INLINE_ bool is_valid() const { return reference != nullptr; }
	_FORCE_INLINE_ bool is_null() const { return reference == nullptr; }

	void operator=(const Ref &p_from) { ref(p_from); }
	void operator=(Ref &&p_from) {
		if (reference == p_from.reference) {
			return;
		}
		unref();
		reference = p_from.reference;
		p_from.reference = nullptr;
	}

	template <typename T_Other>
	void operator=(const Ref<T_Other> &p_from) {
		ref_pointer<false>(Object_cast<T>(p_from.ptr()));
	}

	// Takes a plain object (a freshly created one gets its first reference).
	void reset_from_pointer(T *p_ptr) { ref_pointer<true>(p_ptr); }

	// From a Variant: the held object when it is a live T, else null.
	void operator=(const Variant &p_variant) {
		Object *object = p_variant.get_validated_object();
		if (object == reference) {
			return;
		}
		ref_pointer<false>(Object_cast<T>(object));
	}

	Ref(const Ref &p_from) { ref(p_from); }
	Ref(Ref &&p_from) {
		reference = p_from.reference;
		p_from.reference = nullptr;
	}
	template <typename T_Other>
	Ref(const Ref<T_Other> &p_from) {
		ref_pointer<false>(Object_cast<T>(p_from.ptr()));
	}
	explicit Ref(T *p_reference) {
		if (p_reference) {
			ref_pointer<true>(p_reference);
		}
	}
	explicit Ref(const Variant &p_variant) { *this = p_variant; }

	inline bool is_same(const Ref &p_other) const { return reference == p_other.reference; }

	void unref() {
		T *old = reference;
		reference = nullptr;
		if (old && old->unreference()) {
			object_delete(old);
		}
	}

	template <typename... VarArgs>
	void instantiate(VarArgs... p_params) {
		ref_pointer<true>(memnew(T(p_params...)));
	}

	operator Variant() const { return Variant(static_cast<Object *>(reference)); }

	Ref() {}
	~Ref() { unref(); }
};

// Names another object by its id without keeping it alive.
class WeakRef : public RefCounted {
	VXCLASS(WeakRef, RefCounted);

	ObjectID ref;

protected:
	static void _bind_methods();

public:
	Variant get_ref() const;
	void set_target_object(const Object *p_object);
	void set_target_ref(const Ref<RefCounted> &p_ref);

	WeakRef() {}
};
