#include "core/variant/callable_bind.h"

#ifdef _WIN32
#include <malloc.h> // alloca
#else
#include <alloca.h>
#endif

// What both adapters leave to the wrapped Callable.

uint32_t CallableCustomWrapper::hash() const {
	return callable.hash();
}

String CallableCustomWrapper::get_as_text() const {
	return callable.operator String();
}

bool CallableCustomWrapper::is_valid() const {
	return callable.is_valid();
}

StringName CallableCustomWrapper::get_method() const {
	return callable.get_method();
}

ObjectID CallableCustomWrapper::get_object() const {
	return callable.get_object_id();
}

const Callable *CallableCustomWrapper::get_base_comparator() const {
	return callable.get_base_comparator();
}

// Bind.

bool CallableCustomBind::_equal_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomBind *a = static_cast<const CallableCustomBind *>(p_a);
	const CallableCustomBind *b = static_cast<const CallableCustomBind *>(p_b);
	// The bound values themselves are not compared.
	return a->callable == b->callable && a->binds.size() == b->binds.size();
}

bool CallableCustomBind::_less_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomBind *a = static_cast<const CallableCustomBind *>(p_a);
	const CallableCustomBind *b = static_cast<const CallableCustomBind *>(p_b);
	if (a->callable < b->callable) {
		return true;
	} else if (b->callable < a->callable) {
		return false;
	}
	return a->binds.size() < b->binds.size();
}

CallableCustom::CompareEqualFunc CallableCustomBind::get_compare_equal_func() const {
	return _equal_func;
}

CallableCustom::CompareLessFunc CallableCustomBind::get_compare_less_func() const {
	return _less_func;
}

int CallableCustomBind::get_argument_count(bool &r_is_valid) const {
	const int ret = callable.get_argument_count(&r_is_valid);
	if (r_is_valid) {
		return ret - int(binds.size());
	}
	return 0;
}

int CallableCustomBind::get_bound_arguments_count() const {
	return callable.get_bound_arguments_count() + MAX(0, int(binds.size()) - callable.get_unbound_arguments_count());
}

void CallableCustomBind::get_bound_arguments(Vector<Variant> &r_arguments) const {
	Vector<Variant> sub_bound_args;
	callable.get_bound_arguments_ref(sub_bound_args);
	const int sub_unbound_count = callable.get_unbound_arguments_count();

	if (sub_bound_args.is_empty() && sub_unbound_count == 0) {
		r_arguments = binds;
		return;
	}

	const int added_count = MAX(0, int(binds.size()) - sub_unbound_count);
	if (added_count == 0) {
		r_arguments = sub_bound_args;
		return;
	}

	// Survivors of the inner drops first, then the inner bound values.
	r_arguments.resize(added_count + sub_bound_args.size());
	Variant *args = r_arguments.ptrw();
	for (int i = 0; i < added_count; i++) {
		args[i] = binds[i];
	}
	for (int64_t i = 0; i < sub_bound_args.size(); i++) {
		args[i + added_count] = sub_bound_args[i];
	}
}

int CallableCustomBind::get_unbound_arguments_count() const {
	return MAX(0, callable.get_unbound_arguments_count() - int(binds.size()));
}

// Hands p_use the caller's arguments followed by the bound values; the list
// lives on this frame's stack until p_use returns.
template <typename F>
static auto _with_binds(const Vector<Variant> &p_binds, const Variant **p_arguments, int p_argcount, const F &p_use) {
	const int bound = int(p_binds.size());
	const Variant **args = static_cast<const Variant **>(alloca(sizeof(Variant *) * (p_argcount + bound + 1)));
	for (int i = 0; i < p_argcount; i++) {
		args[i] = p_arguments[i];
	}
	for (int i = 0; i < bound; i++) {
		args[i + p_argcount] = &p_binds[i];
	}
	return p_use(args, p_argcount + bound);
}

void CallableCustomBind::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	_with_binds(binds, p_arguments, p_argcount, [&](const Variant **p_args, int p_count) {
		callable.callp(p_args, p_count, r_return_value, r_call_error);
	});
}

Error CallableCustomBind::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const {
	return _with_binds(binds, p_arguments, p_argcount, [&](const Variant **p_args, int p_count) {
		return callable.rpcp(p_peer_id, p_args, p_count, r_call_error);
	});
}

CallableCustomBind::CallableCustomBind(const Callable &p_callable, const Vector<Variant> &p_binds) :
		CallableCustomWrapper(p_callable), binds(p_binds) {
}

// Unbind.

bool CallableCustomUnbind::_equal_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomUnbind *a = static_cast<const CallableCustomUnbind *>(p_a);
	const CallableCustomUnbind *b = static_cast<const CallableCustomUnbind *>(p_b);
	return a->callable == b->callable && a->argcount == b->argcount;
}

bool CallableCustomUnbind::_less_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomUnbind *a = static_cast<const CallableCustomUnbind *>(p_a);
	const CallableCustomUnbind *b = static_cast<const CallableCustomUnbind *>(p_b);
	if (a->callable < b->callable) {
		return true;
	} else if (b->callable < a->callable) {
		return false;
	}
	return a->argcount < b->argcount;
}

CallableCustom::CompareEqualFunc CallableCustomUnbind::get_compare_equal_func() const {
	return _equal_func;
}

CallableCustom::CompareLessFunc CallableCustomUnbind::get_compare_less_func() const {
	return _less_func;
}

int CallableCustomUnbind::get_argument_count(bool &r_is_valid) const {
	const int ret = callable.get_argument_count(&r_is_valid);
	if (r_is_valid) {
		return ret + argcount;
	}
	return 0;
}

int CallableCustomUnbind::get_bound_arguments_count() const {
	return callable.get_bound_arguments_count();
}

void CallableCustomUnbind::get_bound_arguments(Vector<Variant> &r_arguments) const {
	callable.get_bound_arguments_ref(r_arguments);
}

int CallableCustomUnbind::get_unbound_arguments_count() const {
	return callable.get_unbound_arguments_count() + argcount;
}

void CallableCustomUnbind::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	if (p_argcount < argcount) {
		r_call_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_call_error.expected = argcount;
		return;
	}
	callable.callp(p_arguments, p_argcount - argcount, r_return_value, r_call_error);
}

Error CallableCustomUnbind::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const {
	if (p_argcount < argcount) {
		r_call_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_call_error.expected = argcount;
		return ERR_UNCONFIGURED;
	}
	return callable.rpcp(p_peer_id, p_arguments, p_argcount - argcount, r_call_error);
}

CallableCustomUnbind::CallableCustomUnbind(const Callable &p_callable, int p_argcount) :
		CallableCustomWrapper(p_callable), argcount(p_argcount) {
}
