// Callable and Signal values, and the CallableCustom base.

#include "core/variant/callable.h"
#include "core/variant/variant_callable.h"

#include "core/object/message_queue.h"

#include "core/object/object.h"
#include "core/variant/callable_bind.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

#ifdef _WIN32
#include <malloc.h> // alloca
#else
#include <alloca.h>
#endif

// CallableCustom base behaviour.

bool CallableCustom::_reference() {
	uint32_t count = ref_count.load(std::memory_order_acquire);
	while (true) {
		if (count == 0) {
			return false; // Being destroyed: never revive it.
		}
		if (ref_count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
			return true;
		}
	}
}

bool CallableCustom::is_valid() const {
	return ObjectDB::get_instance(get_object()) != nullptr;
}

StringName CallableCustom::get_method() const {
	ERR_FAIL_V_MSG(StringName(), vformat("Can't get method on CallableCustom \"%s\".", get_as_text()));
	return StringName();
}

Error CallableCustom::rpc(int, const Variant **, int, Callable::CallError &r_call_error) const {
	r_call_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
	r_call_error.argument = 0;
	r_call_error.expected = 0;
	return ERR_UNCONFIGURED;
}

const Callable *CallableCustom::get_base_comparator() const {
	return nullptr;
}

int CallableCustom::get_argument_count(bool &r_is_valid) const {
	r_is_valid = false;
	return 0;
}

int CallableCustom::get_bound_arguments_count() const {
	return 0;
}

void CallableCustom::get_bound_arguments(Vector<Variant> &r_arguments) const {
	r_arguments.clear();
}

int CallableCustom::get_unbound_arguments_count() const {
	return 0;
}

// Callable.

static void _release_custom(CallableCustom *p_custom) {
	if (p_custom && p_custom->_unreference()) {
		memdelete(p_custom);
	}
}

Callable::Callable(const Object *p_object, const StringName &p_method) {
	if (unlikely(p_method == StringName())) {
		object = 0;
		ERR_FAIL_MSG("Method argument to Callable constructor must be a non-empty string.");
	}
	if (unlikely(p_object == nullptr)) {
		object = 0;
		ERR_FAIL_MSG("Object argument to Callable constructor must be non-null.");
	}
	object = uint64_t(p_object->get_instance_id());
	method = p_method;
}

Callable::Callable(ObjectID p_object, const StringName &p_method) {
	if (unlikely(p_method == StringName())) {
		object = 0;
		ERR_FAIL_MSG("Method argument to Callable constructor must be a non-empty string.");
	}
	object = uint64_t(p_object);
	method = p_method;
}

Callable::Callable(CallableCustom *p_custom) {
	if (unlikely(p_custom->referenced)) {
		object = 0;
		ERR_FAIL_MSG("Callable custom is already referenced.");
	}
	p_custom->referenced = true;
	object = 0; // Clears the whole word before the pointer goes in.
	custom = p_custom;
}

Callable::Callable(const Callable &p_callable) {
	if (p_callable.is_custom()) {
		if (!p_callable.custom->_reference()) {
			object = 0;
		} else {
			object = 0;
			custom = p_callable.custom;
		}
	} else {
		method = p_callable.method;
		object = p_callable.object;
	}
}

Callable::~Callable() {
	if (is_custom()) {
		_release_custom(custom);
	}
}

void Callable::operator=(const Callable &p_callable) {
	CallableCustom *cleanup_ref = nullptr;
	if (is_custom()) {
		if (p_callable.is_custom() && custom == p_callable.custom) {
			return;
		}
		cleanup_ref = custom;
		object = 0;
	}

	if (p_callable.is_custom()) {
		method = StringName();
		object = 0;
		if (p_callable.custom->_reference()) {
			custom = p_callable.custom;
		}
	} else {
		method = p_callable.method;
		object = p_callable.object;
	}

	// Released last: the source is fully read before a shared custom object
	// can be destroyed.
	_release_custom(cleanup_ref);
}

Callable Callable::create(const Variant &p_variant, const StringName &p_method) {
	ERR_FAIL_COND_V_MSG(p_method == StringName(), Callable(), "Method argument to Callable::create method must be a non-empty string.");
	switch (p_variant.get_type()) {
		case Variant::NIL:
			return Callable(ObjectID(), p_method);
		case Variant::OBJECT:
			return Callable(p_variant.operator ObjectID(), p_method);
		default:
			return Callable(memnew(VariantCallable(p_variant, p_method)));
	}
	return Callable();
}

bool Callable::is_valid() const {
	if (is_custom()) {
		return get_custom()->is_valid();
	}
	Object *obj = get_object();
	return obj && obj->has_method(get_method());
}

Object *Callable::get_object() const {
	if (is_null()) {
		return nullptr;
	} else if (is_custom()) {
		return ObjectDB::get_instance(custom->get_object());
	}
	return ObjectDB::get_instance(ObjectID(object));
}

ObjectID Callable::get_object_id() const {
	if (is_null()) {
		return ObjectID();
	} else if (is_custom()) {
		return custom->get_object();
	}
	return ObjectID(object);
}

StringName Callable::get_method() const {
	if (is_custom()) {
		return get_custom()->get_method();
	}
	return method;
}

CallableCustom *Callable::get_custom() const {
	ERR_FAIL_COND_V_MSG(!is_custom(), nullptr, vformat("Can't get custom on non-CallableCustom \"%s\".", operator String()));
	return custom;
}

int Callable::get_argument_count(bool *r_is_valid) const {
	if (is_custom()) {
		bool valid = false;
		return custom->get_argument_count(r_is_valid ? *r_is_valid : valid);
	} else if (is_valid()) {
		return get_object()->get_method_argument_count(method, r_is_valid);
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

int Callable::get_bound_arguments_count() const {
	return is_custom() ? custom->get_bound_arguments_count() : 0;
}

void Callable::get_bound_arguments_ref(Vector<Variant> &r_arguments) const {
	if (is_custom()) {
		custom->get_bound_arguments(r_arguments);
	} else {
		r_arguments.clear();
	}
}

Array Callable::get_bound_arguments() const {
	Vector<Variant> arr;
	get_bound_arguments_ref(arr);
	Array ret;
	ret.resize(int(arr.size()));
	for (int i = 0; i < int(arr.size()); i++) {
		ret[i] = arr[i];
	}
	return ret;
}

int Callable::get_unbound_arguments_count() const {
	return is_custom() ? custom->get_unbound_arguments_count() : 0;
}

const Callable *Callable::get_base_comparator() const {
	const Callable *base = nullptr;
	if (is_custom()) {
		base = custom->get_base_comparator();
	}
	return base ? base : this;
}

// Calls.

void Callable::callp(const Variant **p_arguments, int p_argcount, Variant &r_return_value, CallError &r_call_error) const {
	if (is_null()) {
		r_call_error.error = CallError::CALL_INSTANCE_IS_NULL;
		r_call_error.argument = 0;
		r_call_error.expected = 0;
		r_return_value = Variant();
	} else if (is_custom()) {
		if (!is_valid()) {
			r_call_error.error = CallError::CALL_INSTANCE_IS_NULL;
			r_call_error.argument = 0;
			r_call_error.expected = 0;
			r_return_value = Variant();
			return;
		}
		custom->call(p_arguments, p_argcount, r_return_value, r_call_error);
	} else {
		Object *obj = ObjectDB::get_instance(ObjectID(object));
		if (obj == nullptr) {
			// The object is gone: the same answer as a null Callable.
			r_call_error.error = CallError::CALL_INSTANCE_IS_NULL;
			r_call_error.argument = 0;
			r_call_error.expected = 0;
			r_return_value = Variant();
			return;
		}
		r_return_value = obj->callp(method, p_arguments, p_argcount, r_call_error);
	}
}

Variant Callable::callv(const Array &p_arguments) const {
	const int argcount = p_arguments.size();
	const Variant **argptrs = nullptr;
	if (argcount) {
		argptrs = static_cast<const Variant **>(alloca(sizeof(Variant *) * argcount));
		for (int i = 0; i < argcount; i++) {
			argptrs[i] = &p_arguments[i];
		}
	}
	CallError ce;
	Variant ret;
	callp(argptrs, argcount, ret, ce);
	return ret;
}

// Queues the call on the calling thread's queue, reporting a failed call
// when it runs.
void Callable::call_deferredp(const Variant **p_arguments, int p_argcount) const {
	CallQueue *queue = MessageQueue::get_current_queue();
	ERR_FAIL_NULL_MSG(queue, vformat("Failed method: %s. No message queue exists to defer the call to.", operator String()));
	queue->push_callablep(*this, p_arguments, p_argcount, true);
}

Error Callable::rpcp(int p_id, const Variant **p_arguments, int p_argcount, CallError &r_call_error) const {
	if (is_null()) {
		r_call_error.error = CallError::CALL_INSTANCE_IS_NULL;
		r_call_error.argument = 0;
		r_call_error.expected = 0;
		return ERR_UNCONFIGURED;
	} else if (is_custom()) {
		return custom->rpc(p_id, p_arguments, p_argcount, r_call_error);
	}
	Object *obj = ObjectDB::get_instance(ObjectID(object));
	if (obj == nullptr) {
		r_call_error.error = CallError::CALL_INSTANCE_IS_NULL;
		r_call_error.argument = 0;
		r_call_error.expected = 0;
		return ERR_UNCONFIGURED;
	}
	static const StringName rpc_id_name("rpc_id", true);
	const Variant peer = p_id;
	const Variant method_name = method;
	const Variant **argptrs = static_cast<const Variant **>(alloca(sizeof(Variant *) * (p_argcount + 2)));
	argptrs[0] = &peer;
	argptrs[1] = &method_name;
	for (int i = 0; i < p_argcount; i++) {
		argptrs[i + 2] = p_arguments[i];
	}
	CallError tmp;
	const Variant ret = obj->callp(rpc_id_name, argptrs, p_argcount + 2, tmp);
	r_call_error.error = CallError::CALL_OK;
	return Error(ret.operator int64_t());
}

// Binding.

Callable Callable::bindp(const Variant **p_arguments, int p_argcount) const {
	Vector<Variant> args;
	args.resize(p_argcount);
	for (int i = 0; i < p_argcount; i++) {
		args.write[i] = *p_arguments[i];
	}
	return Callable(memnew(CallableCustomBind(*this, args)));
}

Callable Callable::bindv(const Array &p_arguments) const {
	if (p_arguments.is_empty()) {
		return *this;
	}
	Vector<Variant> args;
	args.resize(p_arguments.size());
	for (int i = 0; i < p_arguments.size(); i++) {
		args.write[i] = p_arguments[i];
	}
	return Callable(memnew(CallableCustomBind(*this, args)));
}

Callable Callable::unbind(int p_argcount) const {
	ERR_FAIL_COND_V_MSG(p_argcount <= 0, Callable(*this), "Amount of unbind() arguments must be 1 or greater.");
	return Callable(memnew(CallableCustomUnbind(*this, p_argcount)));
}

// Comparison, hashing and text.

uint32_t Callable::hash() const {
	if (is_custom()) {
		return custom->hash();
	}
	uint32_t hash = method.hash();
	hash = hash_murmur3_one_64(object, hash);
	return hash_fmix32(hash);
}

bool Callable::operator==(const Callable &p_callable) const {
	const bool custom_a = is_custom();
	const bool custom_b = p_callable.is_custom();
	if (custom_a == custom_b) {
		if (custom_a) {
			if (custom == p_callable.custom) {
				return true;
			}
			CallableCustom::CompareEqualFunc eq_a = custom->get_compare_equal_func();
			CallableCustom::CompareEqualFunc eq_b = p_callable.custom->get_compare_equal_func();
			if (eq_a == eq_b) {
				return eq_a(custom, p_callable.custom);
			}
			return false;
		}
		return object == p_callable.object && method == p_callable.method;
	}
	return false;
}

bool Callable::operator!=(const Callable &p_callable) const {
	return !(*this == p_callable);
}

bool Callable::operator<(const Callable &p_callable) const {
	const bool custom_a = is_custom();
	const bool custom_b = p_callable.is_custom();
	if (custom_a == custom_b) {
		if (custom_a) {
			if (custom == p_callable.custom) {
				return false;
			}
			CallableCustom::CompareLessFunc less_a = custom->get_compare_less_func();
			CallableCustom::CompareLessFunc less_b = p_callable.custom->get_compare_less_func();
			if (less_a == less_b) {
				return less_a(custom, p_callable.custom);
			}
			return uintptr_t(less_a) < uintptr_t(less_b);
		}
		if (object == p_callable.object) {
			return uintptr_t(method.data_unique_pointer()) < uintptr_t(p_callable.method.data_unique_pointer());
		}
		return object < p_callable.object;
	}
	return int(custom_a) < int(custom_b);
}

// "(script name)" after the class name: the script's global name, else the
// file name of its resource path. Scripts are not part of the core yet, so
// only the path form applies, read through the script object's "get_path".
static String _script_suffix(Object *p_object, bool p_prefer_global_name) {
	(void)p_prefer_global_name;
	Object *script = p_object->get_script().get_validated_object();
	if (script == nullptr) {
		return String();
	}
	bool valid = false;
	const Variant path = script->get(StringName("resource_path"), &valid);
	if (valid && path.get_type() == Variant::STRING) {
		const String text = path;
		if (text.begins_with("res://") && !text.contains("::")) {
			return "(" + text.get_file() + ")";
		}
	}
	return String();
}

Callable::operator String() const {
	if (is_custom()) {
		return custom->get_as_text();
	}
	if (is_null()) {
		return "null::null";
	}
	Object *base = get_object();
	if (base) {
		return String(base->get_class_name()) + _script_suffix(base, true) + "::" + String(get_method());
	}
	return "null::" + String(get_method());
}

// Signal.

Signal::Signal(const Object *p_object, const StringName &p_name) {
	ERR_FAIL_NULL_MSG(p_object, "Object argument to Signal constructor must be non-null.");
	object = p_object->get_instance_id();
	name = p_name;
}

Signal::Signal(ObjectID p_object, const StringName &p_name) {
	object = p_object;
	name = p_name;
}

Object *Signal::get_object() const {
	return ObjectDB::get_instance(object);
}

ObjectID Signal::get_object_id() const {
	return object;
}

StringName Signal::get_name() const {
	return name;
}

bool Signal::operator==(const Signal &p_signal) const {
	return object == p_signal.object && name == p_signal.name;
}

bool Signal::operator!=(const Signal &p_signal) const {
	return !(*this == p_signal);
}

bool Signal::operator<(const Signal &p_signal) const {
	if (object == p_signal.object) {
		return uintptr_t(name.data_unique_pointer()) < uintptr_t(p_signal.name.data_unique_pointer());
	}
	return uint64_t(object) < uint64_t(p_signal.object);
}

Signal::operator String() const {
	Object *base = get_object();
	if (base) {
		return String(base->get_class_name()) + _script_suffix(base, false) + "::[signal]" + String(name);
	}
	return "null::[signal]" + String(name);
}

Error Signal::emit(const Variant **p_arguments, int p_argcount) const {
	Object *obj = ObjectDB::get_instance(object);
	if (!obj) {
		return ERR_INVALID_DATA;
	}
	return obj->emit_signalp(name, p_arguments, p_argcount);
}

Error Signal::connect(const Callable &p_callable, uint32_t p_flags) {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, ERR_UNCONFIGURED);
	return obj->connect(name, p_callable, p_flags);
}

void Signal::disconnect(const Callable &p_callable) {
	Object *obj = get_object();
	ERR_FAIL_NULL(obj);
	obj->disconnect(name, p_callable);
}

bool Signal::is_connected(const Callable &p_callable) const {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, false);
	return obj->is_connected(name, p_callable);
}

bool Signal::has_connections() const {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, false);
	return obj->has_connections(name);
}

Array Signal::get_connections() const {
	Object *obj = get_object();
	if (!obj) {
		return Array();
	}
	// The connection list grows with the object model's signal machinery;
	// a kernel object has no connections to list.
	return Array();
}
