#pragma once

// The registry of built-in methods: one record per (Variant type, method
// name) with its three call forms, defaults and flags, and the per-type
// tables that hold them. Filled once at start-up, read-only afterwards.

#include "core/templates/a_hash_map.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant.h"

struct BuiltinMethodInfo {
	typedef void (*CallFunc)(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defaults, Callable::CallError &r_error);
	typedef Variant::Type (*ArgumentTypeFunc)(int p_arg);

	CallFunc call = nullptr;
	Variant::ValidatedBuiltInMethod validated_call = nullptr;
	Variant::PTRBuiltInMethod ptrcall = nullptr;
	Vector<Variant> default_arguments;
	Vector<String> argument_names;
	bool is_const = false;
	bool is_static = false;
	bool has_return_type = false;
	bool is_vararg = false;
	Variant::Type return_type = Variant::NIL;
	int argument_count = 0;
	ArgumentTypeFunc get_argument_type = nullptr;

	// The signature hash by which native extensions find the method: flags,
	// return type and argument types, never the name.
	uint32_t get_hash() const;
};

typedef AHashMap<StringName, BuiltinMethodInfo> BuiltinMethodMap;

extern BuiltinMethodMap *builtin_method_info;
extern List<StringName> **builtin_method_names;
extern AHashMap<StringName, LocalVector<BuiltinMethodInfo>> *builtin_method_compat;

// Registration steps; both refuse what the tables' invariants forbid and
// report it.
void register_builtin_method(Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info);
void register_builtin_compat_method(Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info);

void create_builtin_method_tables();

// Invariant check for tests: every listed name has a record and every record
// is listed once; older signatures only exist beside a current one.
bool builtin_method_registry_validate();

// Table-filling steps, in the order start-up runs them.
void register_string_method_table();
void register_math_method_tables();
void register_misc_method_tables();
void register_array_method_tables();
void register_builtin_constants();
void unregister_builtin_constants();
