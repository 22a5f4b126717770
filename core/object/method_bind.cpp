#include "core/object/method_bind.h"

// Bound methods are created while classes register, under the registry's
// write lock or during start-up: a plain counter is enough.
static int32_t method_bind_id_counter = 0;

MethodBind::MethodBind() :
		method_id(method_bind_id_counter++) {
}

MethodBind::~MethodBind() {
	if (argument_types) {
		Memory::free_static(argument_types, false);
	}
}

void MethodBind::set_argument_count(int p_count) {
	ERR_FAIL_COND(p_count < 0);
	argument_count = p_count;
	if (argument_types) {
		Memory::free_static(argument_types, false);
		argument_types = nullptr;
	}
	Variant::Type *mem = static_cast<Variant::Type *>(Memory::alloc_static(sizeof(Variant::Type) * (p_count + 1), false));
	ERR_FAIL_NULL(mem);
	argument_types = mem;
	argument_types[0] = compute_argument_type(-1);
	for (int i = 0; i < p_count; i++) {
		argument_types[i + 1] = compute_argument_type(i);
	}
}

Variant::Type MethodBind::get_argument_type(int p_argument) const {
	if (argument_types == nullptr || p_argument < -1 || p_argument >= argument_count) {
		return Variant::NIL;
	}
	return argument_types[p_argument + 1];
}

PropertyInfo MethodBind::get_argument_info(int p_argument) const {
	ERR_FAIL_INDEX_V(p_argument, get_argument_count(), PropertyInfo());
	return compute_argument_info(p_argument);
}

void MethodBind::set_default_arguments(const Vector<Variant> &p_defargs) {
	default_arguments = p_defargs;
	default_argument_count = int32_t(default_arguments.size());
}

bool MethodBind::has_default_argument(int p_arg) const {
	const int k = p_arg - (argument_count - default_argument_count);
	return k >= 0 && k < default_argument_count;
}

Variant MethodBind::get_default_argument(int p_arg) const {
	const int k = p_arg - (argument_count - default_argument_count);
	if (k < 0 || k >= default_argument_count) {
		return Variant();
	}
	return default_arguments[k];
}

uint32_t MethodBind::get_method_flags() const {
	uint32_t flags = method_flags;
	if (_const) {
		flags |= METHOD_FLAG_CONST;
	}
	if (is_vararg()) {
		flags |= METHOD_FLAG_VARARG;
	}
	if (_static) {
		flags |= METHOD_FLAG_STATIC;
	}
	return flags;
}

uint32_t MethodBind::get_hash() const {
	MethodInfo mi;
	mi.return_val = get_return_info();
	mi.flags = get_method_flags();
	for (int i = 0; i < argument_count; i++) {
		mi.arguments.push_back(get_argument_info(i));
	}
	mi.default_arguments = default_arguments;
	return mi.get_compatibility_hash();
}

bool MethodBind::_resolve_arguments(const Variant **p_args, int p_argcount, const Variant **r_full, Callable::CallError &r_error) const {
	if (p_argcount > argument_count) {
		r_error.error = Callable::CallError::CALL_TOO_MANY_ARGUMENTS;
		r_error.argument = 0;
		r_error.expected = argument_count;
		return false;
	}
	const int required = argument_count - default_argument_count;
	if (p_argcount < required || p_argcount < 0) {
		r_error.error = Callable::CallError::CALL_TOO_FEW_ARGUMENTS;
		r_error.argument = 0;
		r_error.expected = required;
		return false;
	}
	for (int i = 0; i < p_argcount; i++) {
		r_full[i] = p_args[i];
	}
	for (int i = p_argcount; i < argument_count; i++) {
		r_full[i] = &default_arguments[default_argument_count - (argument_count - i)];
	}
	return true;
}

// Variadic binds.

MethodBindVarArgBase::MethodBindVarArgBase(const MethodInfo &p_info, bool p_returns) :
		method_info(p_info) {
	set_returns(p_returns);
	if (p_returns && method_info.return_val.type == Variant::NIL) {
		method_info.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	}
	set_argument_count(int(method_info.arguments.size()));
}

PropertyInfo MethodBindVarArgBase::compute_argument_info(int p_argument) const {
	if (p_argument < 0) {
		PropertyInfo pi = method_info.return_val;
		if (has_return() && pi.type == Variant::NIL) {
			pi.usage = PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT;
		}
		return pi;
	}
	if (p_argument < method_info.arguments.size()) {
		return method_info.arguments[p_argument];
	}
	return PropertyInfo(Variant::NIL, "arg_" + itos(p_argument), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
}

Variant::Type MethodBindVarArgBase::compute_argument_type(int p_argument) const {
	return compute_argument_info(p_argument).type;
}

void MethodBindVarArgBase::validated_call(Object *, const Variant **, Variant *) const {
	ERR_FAIL_MSG("Validated call can't be used with vararg methods. This is a bug.");
}

void MethodBindVarArgBase::ptrcall(Object *, const void **, void *) const {
	ERR_FAIL_MSG("ptrcall can't be used with vararg methods. This is a bug.");
}
