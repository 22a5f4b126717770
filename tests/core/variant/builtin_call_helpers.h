#pragma once

// Calling built-in methods by name in tests.

#include "core/variant/variant.h"

#include <initializer_list>
#include <string>
#include <vector>

// Calls p_method on p_base (in place: methods that change the value change
// p_base) with the given arguments; the outcome goes to r_error when given.
inline Variant call_builtin(Variant &p_base, const char *p_method, std::initializer_list<Variant> p_args = {}, Callable::CallError *r_error = nullptr) {
	std::vector<Variant> args(p_args);
	std::vector<const Variant *> ptrs;
	for (const Variant &a : args) {
		ptrs.push_back(&a);
	}
	Variant ret;
	Callable::CallError ce;
	p_base.callp(StringName(p_method), ptrs.empty() ? nullptr : ptrs.data(), int(ptrs.size()), ret, ce);
	if (r_error) {
		*r_error = ce;
	}
	return ret;
}

// The same on a copy of a value.
inline Variant call_on(const Variant &p_value, const char *p_method, std::initializer_list<Variant> p_args = {}, Callable::CallError *r_error = nullptr) {
	Variant base = p_value;
	return call_builtin(base, p_method, p_args, r_error);
}

inline std::vector<std::string> builtin_method_names_of(Variant::Type p_type) {
	List<StringName> names;
	Variant::get_builtin_method_list(p_type, &names);
	std::vector<std::string> out;
	for (const StringName &n : names) {
		out.push_back(String(n).utf8().get_data());
	}
	return out;
}

// Splits a space-separated list of names.
inline std::vector<std::string> name_list(const char *p_names) {
	std::vector<std::string> out;
	std::string cur;
	for (const char *c = p_names;; c++) {
		if (*c == ' ' || *c == '\n' || *c == ',' || *c == 0) {
			if (!cur.empty()) {
				out.push_back(cur);
			}
			cur.clear();
			if (*c == 0) {
				break;
			}
		} else {
			cur += *c;
		}
	}
	return out;
}
