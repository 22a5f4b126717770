// The one table of global utility functions: registration, calls by name,
// the queries scripts and extensions make, and the signature hash.

#include "core/error/error_macros.h"
#include "core/object/method_info.h"
#include "core/templates/a_hash_map.h"
#include "core/templates/list.h"
#include "core/variant/variant_utility_table.h"

namespace {

// Filled once at start-up on the main thread and only read afterwards, so
// lookups take no lock.
AHashMap<StringName, UtilityFunctionInfo> utility_function_table;
List<StringName> *utility_function_names = nullptr;

const UtilityFunctionInfo *find(const StringName &p_name) {
	return utility_function_table.getptr(p_name);
}

// One block step of MurmurHash3 (x86, 32-bit).
uint32_t hash_mix(uint32_t p_hash, uint32_t p_value) {
	uint32_t k = p_value * 0xCC9E2D51u;
	k = (k << 15) | (k >> 17);
	k *= 0x1B873593u;
	p_hash ^= k;
	p_hash = (p_hash << 13) | (p_hash >> 19);
	return p_hash * 5 + 0xE6546B64u;
}

uint32_t hash_finish(uint32_t p_hash) {
	p_hash ^= p_hash >> 16;
	p_hash *= 0x85EBCA6Bu;
	p_hash ^= p_hash >> 13;
	p_hash *= 0xC2B2AE35u;
	p_hash ^= p_hash >> 16;
	return p_hash;
}

} // namespace

void register_utility_function(const String &p_name, const Vector<String> &p_argnames, const UtilityFunctionInfo &p_info) {
	String name = p_name;
	if (name.begins_with("_")) {
		name = name.substr(1);
	}
	const StringName sname = name;
	ERR_FAIL_COND(utility_function_table.has(sname));

	UtilityFunctionInfo bfi = p_info;
	bfi.argnames = p_argnames;
	const Vector<String> &argnames = bfi.argnames;
	// A vararg function declares a count but takes any names (none, in practice).
	if (!bfi.is_vararg) {
		ERR_FAIL_COND_MSG(argnames.size() != bfi.argcount, vformat("Wrong number of arguments binding utility function: '%s'.", name));
	}

	utility_function_table.insert(sname, bfi);
	if (utility_function_names == nullptr) {
		utility_function_names = memnew(List<StringName>);
	}
	utility_function_names->push_back(sname);
}

void Variant::call_utility_function(const StringName &p_name, Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	const UtilityFunctionInfo *bfi = find(p_name);
	if (!bfi) {
		r_error.error = Callable::CallError::CALL_METHOD_NOT_FOUND;
		r_error.argument = 0;
		r_error.expected = 0;
		return;
	}
	if (!bfi->is_vararg && p_argcount != bfi->argcount) {
		r_error.error = p_argcount < bfi->argcount ? Callable::CallError::CALL_TOO_FEW_ARGUMENTS : Callable::CallError::CALL_TOO_MANY_ARGUMENTS;
		r_error.expected = bfi->argcount;
		return;
	}
	bfi->call_func(r_ret, p_args, p_argcount, r_error);
}

Variant::ValidatedUtilityFunction Variant::get_validated_utility_function(const StringName &p_name) {
	const UtilityFunctionInfo *bfi = find(p_name);
	return bfi ? bfi->validated_call_func : nullptr;
}

Variant::PTRUtilityFunction Variant::get_ptr_utility_function(const StringName &p_name) {
	const UtilityFunctionInfo *bfi = find(p_name);
	return bfi ? bfi->ptrcall_func : nullptr;
}

bool Variant::has_utility_function(const StringName &p_name) {
	return find(p_name) != nullptr;
}

Variant::UtilityFunctionCategory Variant::get_utility_function_category(const StringName &p_name) {
	const UtilityFunctionInfo *bfi = find(p_name);
	return bfi ? bfi->category : UTILITY_CATEGORY_MATH;
}

int Variant::get_utility_function_argument_count(const StringName &p_name) {
	const UtilityFunctionInfo *bfi = find(p_name);
	return bfi ? bfi->argcount : 0;
}

Variant::Type Variant::get_utility_function_argument_type(const StringName &p_name, int p_arg) {
	const UtilityFunctionInfo *bfi = find(p_name);
	return bfi ? bfi->argument_type_getter(p_arg) : NIL;
}

String Variant::get_utility_function_argument_name(const StringName &p_name, int p_arg) {
	const UtilityFunctionInfo *bfi = find(p_name);
	if (!bfi) {
		return String();
	}
	ERR_FAIL_INDEX_V(p_arg, bfi->argnames.size(), String());
	ERR_FAIL_COND_V(bfi->is_vararg, String());
	return bfi->argnames[p_arg];
}

bool Variant::has_utility_function_return_value(const StringName &p_name) {
	const UtilityFunctionInfo *bfi = find(p_name);
	return bfi && bfi->has_return_value;
}

Variant::Type Variant::get_utility_function_return_type(const StringName &p_name) {
	const UtilityFunctionInfo *bfi = find(p_name);
	return bfi ? bfi->return_type : NIL;
}

bool Variant::is_utility_function_vararg(const StringName &p_name) {
	const UtilityFunctionInfo *bfi = find(p_name);
	return bfi && bfi->is_vararg;
}

uint32_t Variant::get_utility_function_hash(const StringName &p_name) {
	const UtilityFunctionInfo *bfi = find(p_name);
	ERR_FAIL_NULL_V(bfi, 0);

	// MurmurHash3 over the signature, seeded, without the length step: the
	// value extensions compare to make sure a function they bind against kept
	// its signature.
	uint32_t hash = 0x7F07C65u;
	hash = hash_mix(hash, bfi->is_vararg);
	hash = hash_mix(hash, bfi->has_return_value);
	if (bfi->has_return_value) {
		hash = hash_mix(hash, uint32_t(bfi->return_type));
	}
	hash = hash_mix(hash, uint32_t(bfi->argcount));
	for (int i = 0; i < bfi->argcount; i++) {
		hash = hash_mix(hash, uint32_t(bfi->argument_type_getter(i)));
	}
	return hash_finish(hash);
}

MethodInfo Variant::get_utility_function_info(const StringName &p_name) {
	MethodInfo info;
	const UtilityFunctionInfo *bfi = find(p_name);
	if (!bfi) {
		return info;
	}
	info.name = p_name;
	if (bfi->has_return_value && bfi->return_type == NIL) {
		info.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	}
	info.return_val.type = bfi->return_type;
	if (bfi->is_vararg) {
		info.flags |= METHOD_FLAG_VARARG;
	}
	for (int i = 0; i < bfi->argnames.size(); i++) {
		PropertyInfo arg;
		arg.type = bfi->argument_type_getter(i);
		arg.name = bfi->argnames[i];
		info.arguments.push_back(arg);
	}
	return info;
}

void Variant::get_utility_function_list(List<StringName> *r_functions) {
	if (!utility_function_names) {
		return;
	}
	for (const StringName &name : *utility_function_names) {
		r_functions->push_back(name);
	}
}

int Variant::get_utility_function_count() {
	return utility_function_names ? utility_function_names->size() : 0;
}

void Variant::unregister_utility_functions() {
	utility_function_table.clear();
	if (utility_function_names) {
		memdelete(utility_function_names);
		utility_function_names = nullptr;
	}
}
