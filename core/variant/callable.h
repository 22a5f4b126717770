#pragma once

// Call targets and signal names as values. A Callable is either a method of
// an object named by id and method name (standard), a shared CallableCustom
// (custom), or null. A Signal names one signal of one object. Neither keeps
// its object alive.

#include "core/error/error_list.h"
#include "core/object/object_id.h"
#include "core/string/string_name.h"
#include "core/templates/vector.h"

#include <atomic>
#include <initializer_list>

class Object;
class Variant;
class CallableCustom;
class Array;

class Callable {
	// The method name; empty for null and custom Callables.
	StringName method;
	// The target's id when the method name is set, else the custom pointer.
	union {
		uint64_t object = 0;
		CallableCustom *custom;
	};

public:
	struct CallError {
		enum Error {
			CALL_OK,
			CALL_METHOD_NOT_FOUND,
			CALL_INVALID_ARGUMENT,
			CALL_TOO_MANY_ARGUMENTS,
			CALL_TOO_FEW_ARGUMENTS,
			CALL_INSTANCE_IS_NULL,
			CALL_METHOD_NOT_CONST,
		};

		Error error = Error::CALL_OK;
		int argument = 0;
		int expected = 0;
	};

	template <typename... VarArgs>
	Variant call(VarArgs... p_args) const;
	void callp(const Variant **p_arguments, int p_argcount, Variant &r_return_value, CallError &r_call_error) const;
	void call_deferredp(const Variant **p_arguments, int p_argcount) const;
	Variant callv(const Array &p_arguments) const;

	template <typename... VarArgs>
	void call_deferred(VarArgs... p_args) const;

	Error rpcp(int p_id, const Variant **p_arguments, int p_argcount, CallError &r_call_error) const;

	_FORCE_INLINE_ bool is_null() const { return method == StringName() && object == 0; }
	_FORCE_INLINE_ bool is_custom() const { return method == StringName() && custom != nullptr; }
	_FORCE_INLINE_ bool is_standard() const { return method != StringName(); }
	bool is_valid() const;

	template <typename... VarArgs>
	Callable bind(VarArgs... p_args) const;
	Callable bindv(const Array &p_arguments) const;
	Callable bindp(const Variant **p_arguments, int p_argcount) const;
	Callable unbind(int p_argcount) const;

	Object *get_object() const;
	ObjectID get_object_id() const;
	StringName get_method() const;
	CallableCustom *get_custom() const;
	int get_argument_count(bool *r_is_valid = nullptr) const;
	int get_bound_arguments_count() const;
	void get_bound_arguments_ref(Vector<Variant> &r_arguments) const;
	Array get_bound_arguments() const;
	int get_unbound_arguments_count() const;

	uint32_t hash() const;

	const Callable *get_base_comparator() const;

	bool operator==(const Callable &p_callable) const;
	bool operator!=(const Callable &p_callable) const;
	bool operator<(const Callable &p_callable) const;

	void operator=(const Callable &p_callable);

	operator String() const;

	static Callable create(const Variant &p_variant, const StringName &p_method);

	Callable(const Object *p_object, const StringName &p_method);
	Callable(ObjectID p_object, const StringName &p_method);
	Callable(CallableCustom *p_custom);
	Callable(const Callable &p_callable);
	Callable() {}
	~Callable();
};

// Base of every custom call target. Made with memnew by whoever creates it,
// handed to exactly one Callable, freed by the Callable that drops the last
// reference.
class CallableCustom {
	friend class Callable;
	std::atomic<uint32_t> ref_count{ 1 };
	bool referenced = false;

public:
	// Reference counting, driven by the Callables sharing this object.
	bool _reference();
	bool _unreference() { return ref_count.fetch_sub(1, std::memory_order_acq_rel) == 1; }

	typedef bool (*CompareEqualFunc)(const CallableCustom *p_a, const CallableCustom *p_b);
	typedef bool (*CompareLessFunc)(const CallableCustom *p_a, const CallableCustom *p_b);

	virtual uint32_t hash() const = 0;
	virtual String get_as_text() const = 0;
	virtual CompareEqualFunc get_compare_equal_func() const = 0;
	virtual CompareLessFunc get_compare_less_func() const = 0;
	virtual bool is_valid() const;
	virtual StringName get_method() const;
	virtual ObjectID get_object() const = 0;
	virtual void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const = 0;
	virtual Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const;
	virtual const Callable *get_base_comparator() const;
	virtual int get_argument_count(bool &r_is_valid) const;
	virtual int get_bound_arguments_count() const;
	virtual void get_bound_arguments(Vector<Variant> &r_arguments) const;
	virtual int get_unbound_arguments_count() const;

	uint32_t get_reference_count() const { return ref_count.load(std::memory_order_acquire); }

	CallableCustom() {}
	CallableCustom(const CallableCustom &) = delete;
	CallableCustom &operator=(const CallableCustom &) = delete;
	virtual ~CallableCustom() {}
};

class Signal {
	StringName name;
	ObjectID object;

public:
	_FORCE_INLINE_ bool is_null() const { return object.is_null() && name == StringName(); }
	Object *get_object() const;
	ObjectID get_object_id() const;
	StringName get_name() const;

	bool operator==(const Signal &p_signal) const;
	bool operator!=(const Signal &p_signal) const;
	bool operator<(const Signal &p_signal) const;

	operator String() const;

	Error emit(const Variant **p_arguments, int p_argcount) const;
	Error connect(const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect(const Callable &p_callable);
	bool is_connected(const Callable &p_callable) const;
	bool has_connections() const;
	Array get_connections() const;

	Signal(const Object *p_object, const StringName &p_name);
	Signal(ObjectID p_object, const StringName &p_name);
	Signal() {}
};

// Orders two values with a Callable, for the custom sorts and searches.
struct CallableComparator {
	const Callable *func = nullptr;
	bool operator()(const Variant &p_l, const Variant &p_r) const;
};
typedef CallableComparator CallableCompareAdapter;
