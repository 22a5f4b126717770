// The built-in method registry: the per-type tables, the queries over them,
// calls by name and the callable that binds a value to one of its methods.

#include "core/variant/variant_call.h"

#include "core/object/method_info.h"
#include "core/object/object.h"
#include "core/templates/hashfuncs.h"

BuiltinMethodMap *builtin_method_info = nullptr;
List<StringName> **builtin_method_names = nullptr;
AHashMap<StringName, LocalVector<BuiltinMethodInfo>> *builtin_method_compat = nullptr;

typedef AHashMap<StringName, LocalVector<BuiltinMethodInfo>> BuiltinCompatMap;

static constexpr uint32_t BUILTIN_METHOD_HASH_SEED = 0x7F07C65;

// Method and usage flags as the method descriptions publish them.
static constexpr uint32_t BUILTIN_FLAG_CONST = 4;
static constexpr uint32_t BUILTIN_FLAG_VARARG = 16;
static constexpr uint32_t BUILTIN_FLAG_STATIC = 32;
static constexpr uint32_t BUILTIN_USAGE_NIL_IS_VARIANT = 1 << 17;

uint32_t BuiltinMethodInfo::get_hash() const {
	// The flags go in this order, not in their storage order: the values are
	// published and extensions rely on them.
	uint32_t h = BUILTIN_METHOD_HASH_SEED;
	h = hash_murmur3_one_32(is_const, h);
	h = hash_murmur3_one_32(is_static, h);
	h = hash_murmur3_one_32(is_vararg, h);
	h = hash_murmur3_one_32(has_return_type, h);
	if (has_return_type) {
		h = hash_murmur3_one_32(uint32_t(return_type), h);
	}
	h = hash_murmur3_one_32(uint32_t(argument_count), h);
	for (int i = 0; i < argument_count; i++) {
		h = hash_murmur3_one_32(uint32_t(get_argument_type(i)), h);
	}
	return hash_fmix32(h);
}

// ---------------------------------------------------------------------------
// Registration.

void register_builtin_method(Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info) {
	const StringName &name = p_name;
	if (unlikely(builtin_method_info[p_type].has(name))) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"builtin_method_info[T::get_base_type()].has(name)\" is true.");
		return;
	}
	builtin_method_info[p_type].insert(name, p_info);
	if (builtin_method_names[p_type] == nullptr) {
		builtin_method_names[p_type] = memnew(List<StringName>);
	}
	builtin_method_names[p_type]->push_back(name);
}

void register_builtin_compat_method(Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info) {
	if (unlikely(!builtin_method_info[p_type].has(p_name))) {
		err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Condition \"!builtin_method_info[T::get_base_type()].has(name)\" is true.");
		return;
	}
	LocalVector<BuiltinMethodInfo> *list = builtin_method_compat[p_type].getptr(p_name);
	if (list == nullptr) {
		builtin_method_compat[p_type].insert(p_name, LocalVector<BuiltinMethodInfo>());
		list = builtin_method_compat[p_type].getptr(p_name);
	}
	list->push_back(p_info);
}

// The registry's per-type storage, all empty; the string table creates it
// before registering anything.
void create_builtin_method_tables() {
	builtin_method_info = memnew_arr(BuiltinMethodMap, Variant::VARIANT_MAX);
	builtin_method_names = memnew_arr(List<StringName> *, Variant::VARIANT_MAX);
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		builtin_method_names[i] = nullptr;
	}
	builtin_method_compat = memnew_arr(BuiltinCompatMap, Variant::VARIANT_MAX);
}

bool builtin_method_registry_validate() {
	if (builtin_method_info == nullptr) {
		return true;
	}
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		const uint32_t records = builtin_method_info[t].size();
		uint32_t listed = 0;
		if (builtin_method_names[t] != nullptr) {
			for (const StringName &name : *builtin_method_names[t]) {
				ERR_FAIL_COND_V(!builtin_method_info[t].has(name), false);
				listed++;
			}
		}
		// Every record listed, and no name listed twice.
		ERR_FAIL_COND_V(listed != records, false);
		for (const KeyValue<StringName, LocalVector<BuiltinMethodInfo>> &E : builtin_method_compat[t]) {
			ERR_FAIL_COND_V(!builtin_method_info[t].has(E.key), false);
		}
	}
	return true;
}

void Variant::register_builtin_methods() {
	register_string_method_table();
	register_math_method_tables();
	register_misc_method_tables();
	register_array_method_tables();
	register_builtin_constants();
}

void Variant::unregister_builtin_methods() {
	if (builtin_method_names != nullptr) {
		for (int i = 0; i < Variant::VARIANT_MAX; i++) {
			if (builtin_method_names[i] != nullptr) {
				memdelete(builtin_method_names[i]);
			}
		}
		memdelete_arr(builtin_method_names);
		builtin_method_names = nullptr;
	}
	if (builtin_method_info != nullptr) {
		memdelete_arr(builtin_method_info);
		builtin_method_info = nullptr;
	}
	if (builtin_method_compat != nullptr) {
		memdelete_arr(builtin_method_compat);
		builtin_method_compat = nullptr;
	}
	unregister_builtin_constants();
}

// ---------------------------------------------------------------------------
// Lookups and queries. Every query checks the type first; the ones that
// name a method report an unknown name.

static _FORCE_INLINE_ const BuiltinMethodInfo *find_builtin_method(Variant::Type p_type, const StringName &p_method) {
	return builtin_method_info[p_type].getptr(p_method);
}

bool Variant::has_builtin_method(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return builtin_method_info[p_type].has(p_method);
}

Variant::ValidatedBuiltInMethod Variant::get_validated_builtin_method(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, nullptr);
	return method->validated_call;
}

Variant::PTRBuiltInMethod Variant::get_ptr_builtin_method(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, nullptr);
	return method->ptrcall;
}

Variant::PTRBuiltInMethod Variant::get_ptr_builtin_method_with_compatibility(Variant::Type p_type, const StringName &p_method, uint32_t p_hash) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	if (method != nullptr && method->get_hash() == p_hash) {
		return method->ptrcall;
	}
	const LocalVector<BuiltinMethodInfo> *older = builtin_method_compat[p_type].getptr(p_method);
	if (older != nullptr) {
		for (const BuiltinMethodInfo &info : *older) {
			if (info.get_hash() == p_hash) {
				return info.ptrcall;
			}
		}
	}
	return nullptr;
}

static MethodInfo make_builtin_method_info(const StringName &p_name, const BuiltinMethodInfo &p_method) {
	MethodInfo mi;
	mi.name = p_name;
	if (p_method.has_return_type) {
		mi.return_val.type = p_method.return_type;
		if (mi.return_val.type == Variant::NIL) {
			mi.return_val.usage |= BUILTIN_USAGE_NIL_IS_VARIANT;
		}
	}
	if (p_method.is_const) {
		mi.flags |= BUILTIN_FLAG_CONST;
	}
	if (p_method.is_vararg) {
		mi.flags |= BUILTIN_FLAG_VARARG;
	}
	if (p_method.is_static) {
		mi.flags |= BUILTIN_FLAG_STATIC;
	}
	for (int i = 0; i < p_method.argument_count; i++) {
		PropertyInfo pi;
		pi.name = "arg" + itos(i + 1);
		pi.type = p_method.get_argument_type(i);
		if (pi.type == Variant::NIL) {
			pi.usage |= BUILTIN_USAGE_NIL_IS_VARIANT;
		}
		mi.arguments.push_back(pi);
	}
	mi.default_arguments = p_method.default_arguments;
	return mi;
}

MethodInfo Variant::get_builtin_method_info(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, MethodInfo());
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, MethodInfo());
	return make_builtin_method_info(p_method, *method);
}

int Variant::get_builtin_method_argument_count(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, 0);
	return method->argument_count;
}

Variant::Type Variant::get_builtin_method_argument_type(Variant::Type p_type, const StringName &p_method, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::NIL);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, Variant::NIL);
	ERR_FAIL_INDEX_V(p_argument, method->argument_count, Variant::NIL);
	return method->get_argument_type(p_argument);
}

String Variant::get_builtin_method_argument_name(Variant::Type p_type, const StringName &p_method, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, String());
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, String());
	return "arg" + itos(p_argument + 1);
}

Vector<Variant> Variant::get_builtin_method_default_arguments(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Vector<Variant>());
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, Vector<Variant>());
	return method->default_arguments;
}

bool Variant::has_builtin_method_return_value(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, false);
	return method->has_return_type;
}

Variant::Type Variant::get_builtin_method_return_type(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::NIL);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, Variant::NIL);
	return method->return_type;
}

bool Variant::is_builtin_method_const(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, false);
	return method->is_const;
}

bool Variant::is_builtin_method_static(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, false);
	return method->is_static;
}

bool Variant::is_builtin_method_vararg(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, false);
	return method->is_vararg;
}

void Variant::get_builtin_method_list(Variant::Type p_type, List<StringName> *p_list) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	if (builtin_method_names[p_type] == nullptr) {
		return;
	}
	for (const StringName &E : *builtin_method_names[p_type]) {
		p_list->push_back(E);
	}
}

int Variant::get_builtin_method_count(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	return int(builtin_method_info[p_type].size());
}

uint32_t Variant::get_builtin_method_hash(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, 0);
	return method->get_hash();
}

Vector<uint32_t> Variant::get_builtin_method_compatibility_hashes(Variant::Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Vector<uint32_t>());
	Vector<uint32_t> hashes;
	const LocalVector<BuiltinMethodInfo> *older = builtin_method_compat[p_type].getptr(p_method);
	if (older != nullptr) {
		for (const BuiltinMethodInfo &info : *older) {
			hashes.push_back(info.get_hash());
		}
	}
	return hashes;
}

void Variant::get_method_list(List<MethodInfo> *p_list) const {
	if (type == OBJECT) {
		// Only a live object is asked; a freed one lists nothing.
		Object *obj = get_validated_object();
		if (obj) {
			obj->get_method_list(p_list);
		}
		return;
	}
	if (builtin_method_names[type] == nullptr) {
		return;
	}
	for (const StringName &E : *builtin_method_names[type]) {
		const BuiltinMethodInfo *method = find_builtin_method(type, E);
		ERR_CONTINUE(!method);
		p_list->push_back(make_builtin_method_info(E, *method));
	}
}

// ---------------------------------------------------------------------------
// Calls by name.

void Variant::callp(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	if (type == OBJECT) {
		Object *obj = get_validated_object();
		if (obj == nullptr) {
			r_error.error = Callable::CallError::CALL_INSTANCE_IS_NULL;
			return;
		}
		r_ret = obj->callp(p_method, p_args, p_argcount, r_error);
		return;
	}
	r_error.error = Callable::CallError::CALL_OK;
	const BuiltinMethodInfo *method = find_builtin_method(type, p_method);
	if (method == nullptr) {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		return;
	}
	method->call(this, p_args, p_argcount, r_ret, method->default_arguments, r_error);
}

void Variant::callp_const(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) const {
	if (type == OBJECT) {
		Object *obj = get_validated_object();
		if (obj == nullptr) {
			r_error.error = Callable::CallError::CALL_INSTANCE_IS_NULL;
			return;
		}
		// Objects do not mark their methods const yet: their own call by name
		// decides what may run.
		r_ret = obj->callp(p_method, p_args, p_argcount, r_error);
		return;
	}
	r_error.error = Callable::CallError::CALL_OK;
	const BuiltinMethodInfo *method = find_builtin_method(type, p_method);
	if (method == nullptr) {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		return;
	}
	if (!method->is_const) {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_CONST;
		return;
	}
	// A const method does not write its base, so calling it through the
	// non-const form is sound.
	method->call(const_cast<Variant *>(this), p_args, p_argcount, r_ret, method->default_arguments, r_error);
}

void Variant::call_static(Variant::Type p_type, const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	// A bad type is reported like the queries do and refused as an unknown
	// method, rather than read outside the tables.
	if (unlikely(p_type < 0 || p_type >= Variant::VARIANT_MAX)) {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	}
	const BuiltinMethodInfo *method = find_builtin_method(p_type, p_method);
	if (method == nullptr) {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		return;
	}
	if (!method->is_static) {
		r_error.error = Callable::CallError::CALL_INSTANCE_IS_NULL;
		return;
	}
	method->call(nullptr, p_args, p_argcount, r_ret, method->default_arguments, r_error);
}

bool Variant::has_method(const StringName &p_method) const {
	if (type == OBJECT) {
		Object *obj = get_validated_object();
		return obj != nullptr && obj->has_method(p_method);
	}
	return builtin_method_info[type].has(p_method);
}
