#pragma once

// Small programs written through the bytecode generator the way the
// compiler drives it; shared by the interpreter tests and the benchmarks.

#include "modules/vxscript/vxscript_byte_codegen.h"

namespace vm_programs {

using Address = VXScriptCodeGenerator::Address;

inline VXScriptDataType builtin(Variant::Type p_type) {
	VXScriptDataType t;
	t.kind = VXScriptDataType::BUILTIN;
	t.builtin_type = p_type;
	return t;
}

// func fib(n) (typed: func fib(n: int) -> int):
//     if n < 2: return n
//     return fib(n - 1) + fib(n - 2)
// A method: the recursive calls go by name through self.
inline VXScriptFunction *build_fib(VXScriptClassRuntime *p_script, bool p_typed) {
	const VXScriptDataType int_type = p_typed ? builtin(Variant::INT) : VXScriptDataType();
	const VXScriptDataType bool_type = p_typed ? builtin(Variant::BOOL) : VXScriptDataType();
	VXScriptByteCodeGenerator gen;
	gen.write_start(p_script, StringName("fib"), false, Variant(), int_type);
	const Address n(Address::FUNCTION_PARAMETER, gen.add_parameter(StringName("n"), false, int_type), int_type);
	const Address one(Address::CONSTANT, gen.add_or_get_constant(int64_t(1)), builtin(Variant::INT));
	const Address two(Address::CONSTANT, gen.add_or_get_constant(int64_t(2)), builtin(Variant::INT));
	const Address cond(Address::TEMPORARY, gen.add_temporary(bool_type), bool_type);
	gen.write_binary_operator(cond, Variant::OP_LESS, n, two);
	gen.write_if(cond);
	gen.write_return(n, p_typed);
	gen.write_endif();
	gen.pop_temporary();
	const Address arg(Address::TEMPORARY, gen.add_temporary(int_type), int_type);
	const Address left(Address::TEMPORARY, gen.add_temporary(int_type), int_type);
	const Address right(Address::TEMPORARY, gen.add_temporary(int_type), int_type);
	gen.write_binary_operator(arg, Variant::OP_SUBTRACT, n, one);
	gen.write_call_self(left, StringName("fib"), Vector<Address>({ arg }));
	gen.write_binary_operator(arg, Variant::OP_SUBTRACT, n, two);
	gen.write_call_self(right, StringName("fib"), Vector<Address>({ arg }));
	gen.write_binary_operator(left, Variant::OP_ADD, left, right);
	gen.write_return(left, p_typed);
	gen.pop_temporary();
	gen.pop_temporary();
	gen.pop_temporary();
	return gen.write_end();
}

// func sum(n): var s = 0; for i in range(n): s += i; return s
inline VXScriptFunction *build_sum_loop(VXScriptClassRuntime *p_script) {
	const VXScriptDataType int_type = builtin(Variant::INT);
	VXScriptByteCodeGenerator gen;
	gen.write_start(p_script, StringName("sum"), true, Variant(), VXScriptDataType());
	const Address n(Address::FUNCTION_PARAMETER, gen.add_parameter(StringName("n"), false, int_type), int_type);
	const Address s(Address::LOCAL_VARIABLE, gen.add_local(StringName("s"), VXScriptDataType()));
	gen.write_assign(s, Address(Address::CONSTANT, gen.add_or_get_constant(int64_t(0)), int_type));
	gen.start_block();
	const Address i(Address::LOCAL_VARIABLE, gen.add_local(StringName("i"), int_type), int_type);
	gen.start_for(int_type, int_type, true);
	gen.write_for_range_assignment(Address(Address::CONSTANT, gen.add_or_get_constant(int64_t(0)), int_type), n, Address(Address::CONSTANT, gen.add_or_get_constant(int64_t(1)), int_type));
	gen.write_for(i, false, true);
	gen.start_block();
	gen.write_binary_operator(s, Variant::OP_ADD, s, i);
	gen.end_block();
	gen.write_endfor(true);
	gen.end_block();
	gen.write_return(s, false);
	return gen.write_end();
}

// Container round trip, as typed locals the compiler would type:
//     var c = [] (or {})
//     for i in range(n): c.append(i)   (dictionary: c[i] = i)
//     var s = 0
//     for i in range(n): s += c[i]
//     return s
inline VXScriptFunction *build_container_round_trip(VXScriptClassRuntime *p_script, bool p_dictionary) {
	const VXScriptDataType int_type = builtin(Variant::INT);
	const VXScriptDataType container_type = builtin(p_dictionary ? Variant::DICTIONARY : Variant::ARRAY);
	VXScriptByteCodeGenerator gen;
	gen.write_start(p_script, StringName("round_trip"), true, Variant(), VXScriptDataType());
	const Address n(Address::FUNCTION_PARAMETER, gen.add_parameter(StringName("n"), false, int_type), int_type);
	const Address zero(Address::CONSTANT, gen.add_or_get_constant(int64_t(0)), int_type);
	const Address one(Address::CONSTANT, gen.add_or_get_constant(int64_t(1)), int_type);
	const Address c(Address::LOCAL_VARIABLE, gen.add_local(StringName("c"), container_type), container_type);
	const Address s(Address::LOCAL_VARIABLE, gen.add_local(StringName("s"), VXScriptDataType()));
	if (p_dictionary) {
		gen.write_construct_dictionary(c, Vector<Address>());
	} else {
		gen.write_construct_array(c, Vector<Address>());
	}
	for (int pass = 0; pass < 2; pass++) {
		if (pass == 1) {
			gen.write_assign(s, zero);
		}
		gen.start_block();
		const Address i(Address::LOCAL_VARIABLE, gen.add_local(StringName("i"), int_type), int_type);
		gen.start_for(int_type, int_type, true);
		gen.write_for_range_assignment(zero, n, one);
		gen.write_for(i, false, true);
		gen.start_block();
		if (pass == 0) {
			if (p_dictionary) {
				gen.write_set(c, i, i);
			} else {
				const Address ignored(Address::TEMPORARY, gen.add_temporary(), VXScriptDataType());
				gen.write_call_builtin_type(ignored, c, Variant::ARRAY, StringName("append"), Vector<Address>({ i }));
				gen.pop_temporary();
			}
		} else {
			const Address element(Address::TEMPORARY, gen.add_temporary(), VXScriptDataType());
			gen.write_get(element, i, c);
			gen.write_binary_operator(s, Variant::OP_ADD, s, element);
			gen.pop_temporary();
		}
		gen.end_block();
		gen.write_endfor(true);
		gen.end_block();
	}
	gen.write_return(s, false);
	return gen.write_end();
}

// Two small methods and a driver that calls both on self n times:
//     func inc(x): return x + 1
//     func dbl(x): return x * 2
//     func run(n): var s = 0; for i in range(n): s = s + inc(i) + dbl(i)
//                  return s
// Returns the three records; the caller puts them into the script's table.
inline void build_method_calls(VXScriptClassRuntime *p_script, VXScriptFunction *r_functions[3]) {
	const VXScriptDataType int_type = builtin(Variant::INT);
	const char *names[2] = { "inc", "dbl" };
	for (int k = 0; k < 2; k++) {
		VXScriptByteCodeGenerator gen;
		gen.write_start(p_script, StringName(names[k]), false, Variant(), VXScriptDataType());
		const Address x(Address::FUNCTION_PARAMETER, gen.add_parameter(StringName("x"), false, VXScriptDataType()));
		const Address result(Address::TEMPORARY, gen.add_temporary(), VXScriptDataType());
		gen.write_binary_operator(result, k == 0 ? Variant::OP_ADD : Variant::OP_MULTIPLY, x, Address(Address::CONSTANT, gen.add_or_get_constant(int64_t(k + 1)), int_type));
		gen.write_return(result, false);
		gen.pop_temporary();
		r_functions[k] = gen.write_end();
	}
	VXScriptByteCodeGenerator gen;
	gen.write_start(p_script, StringName("run"), false, Variant(), VXScriptDataType());
	const Address n(Address::FUNCTION_PARAMETER, gen.add_parameter(StringName("n"), false, int_type), int_type);
	const Address s(Address::LOCAL_VARIABLE, gen.add_local(StringName("s"), VXScriptDataType()));
	gen.write_assign(s, Address(Address::CONSTANT, gen.add_or_get_constant(int64_t(0)), int_type));
	gen.start_block();
	const Address i(Address::LOCAL_VARIABLE, gen.add_local(StringName("i"), int_type), int_type);
	gen.start_for(int_type, int_type, true);
	gen.write_for_range_assignment(Address(Address::CONSTANT, gen.add_or_get_constant(int64_t(0)), int_type), n, Address(Address::CONSTANT, gen.add_or_get_constant(int64_t(1)), int_type));
	gen.write_for(i, false, true);
	gen.start_block();
	const Address value(Address::TEMPORARY, gen.add_temporary(), VXScriptDataType());
	for (int k = 0; k < 2; k++) {
		gen.write_call_self(value, StringName(names[k]), Vector<Address>({ i }));
		gen.write_binary_operator(s, Variant::OP_ADD, s, value);
	}
	gen.pop_temporary();
	gen.end_block();
	gen.write_endfor(true);
	gen.end_block();
	gen.write_return(s, false);
	r_functions[2] = gen.write_end();
}

} // namespace vm_programs
