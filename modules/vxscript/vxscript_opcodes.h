#pragma once

// The one list of the script virtual machine's instructions. The bytecode
// generator and the interpreter both expand it: the opcode numbers (the
// position in the list), the names, the lengths and the dispatch table all
// come from here, so the two sides cannot drift apart.
//
// VXSCRIPT_OPCODE(NAME, LENGTH, VARIABLE)
//   NAME:     the opcode without its OPCODE_ prefix;
//   LENGTH:   the instruction length in 32-bit words; for variable-length
//             instructions the length without the N addresses (the opcode
//             word, the N word and the trailing words);
//   VARIABLE: 1 for the variable-length form "opcode, N, N addresses,
//             trailing words", whose real length is LENGTH + N.
//
// Operand order, per instruction (a = address, t = Variant type, i = table
// or name index, j = jump target, n = count):
//   OPERATOR                 a left, a right, a dest, operator, cached signature,
//                            cached result type, cached evaluator (2 words)
//   OPERATOR_VALIDATED       a left, a right, a dest, operator-function index
//   TYPE_TEST_BUILTIN        a dest, a value, t
//   TYPE_TEST_ARRAY          a dest, a value, a elem script, t elem, i elem class name
//   TYPE_TEST_DICTIONARY     a dest, a value, a key script, a value script,
//                            t key, i key class name, t value, i value class name
//   TYPE_TEST_NATIVE         a dest, a value, i class name
//   TYPE_TEST_SCRIPT         a dest, a value, a script
//   SET_KEYED                a target, a key, a value
//   SET_KEYED_VALIDATED      a target, a key, a value, i keyed setter
//   SET_INDEXED_VALIDATED    a target, a index, a value, i indexed setter
//   GET_KEYED                a source, a key, a dest
//   GET_KEYED_VALIDATED      a source, a key, a dest, i keyed getter
//   GET_INDEXED_VALIDATED    a source, a index, a dest, i indexed getter
//   SET_NAMED                a target, a value, i name
//   SET_NAMED_VALIDATED      a target, a value, i setter
//   GET_NAMED                a source, a dest, i name
//   GET_NAMED_VALIDATED      a source, a dest, i getter
//   SET_MEMBER               a value, i name
//   GET_MEMBER               a dest, i name
//   SET_STATIC_VARIABLE      a value, a class, i static variable
//   GET_STATIC_VARIABLE      a dest, a class, i static variable
//   ASSIGN                   a dest, a source
//   ASSIGN_NULL/TRUE/FALSE   a dest
//   ASSIGN_TYPED_BUILTIN     a dest, a source, t
//   ASSIGN_TYPED_ARRAY       a dest, a source, a elem script, t elem, i elem class name
//   ASSIGN_TYPED_DICTIONARY  a dest, a source, a key script, a value script,
//                            t key, i key class name, t value, i value class name
//   ASSIGN_TYPED_NATIVE      a dest, a source, a class
//   ASSIGN_TYPED_SCRIPT      a dest, a source, a script
//   CAST_TO_BUILTIN          a source, a dest, t
//   CAST_TO_NATIVE           a source, a dest, a class
//   CAST_TO_SCRIPT           a source, a dest, a script
//   variable-length forms, as [addresses] then trailing words:
//   CONSTRUCT                [args, dest] n, t
//   CONSTRUCT_VALIDATED      [args, dest] n, i constructor
//   CONSTRUCT_ARRAY          [elems, dest] n
//   CONSTRUCT_TYPED_ARRAY    [elems, dest, elem script] n, t elem, i elem class name
//   CONSTRUCT_DICTIONARY     [k0, v0, k1, v1 ..., dest] n pairs
//   CONSTRUCT_TYPED_DICTIONARY [pairs, dest, key script, value script] n pairs,
//                            t key, i key class name, t value, i value class name
//   CALL, CALL_RETURN, CALL_ASYNC [args, base, dest] n, i method name
//   CALL_UTILITY             [args, dest] n, i function name
//   CALL_UTILITY_VALIDATED   [args, dest] n, i utility
//   CALL_SCRIPT_UTILITY      [args, dest] n, i script utility
//   CALL_BUILTIN_TYPE_VALIDATED [args, base, dest] n, i builtin method
//   CALL_SELF_BASE           [args, dest] n, i method name
//   CALL_METHOD_BIND         [args, base] n, i method bind
//   CALL_METHOD_BIND_RET     [args, base, dest] n, i method bind
//   CALL_BUILTIN_STATIC      [args, dest] t, i method name, n
//   CALL_NATIVE_STATIC       [args, dest] i method bind, n
//   CALL_NATIVE_STATIC_VALIDATED_RETURN    [args, dest] n, i method bind
//   CALL_NATIVE_STATIC_VALIDATED_NO_RETURN [args, scratch] n, i method bind
//   CALL_METHOD_BIND_VALIDATED_RETURN      [args, base, dest] n, i method bind
//   CALL_METHOD_BIND_VALIDATED_NO_RETURN   [args, base, scratch] n, i method bind
//   AWAIT                    a awaited value (always followed by AWAIT_RESUME)
//   AWAIT_RESUME             a dest
//   CREATE_LAMBDA, CREATE_SELF_LAMBDA [captures, dest] n, i lambda
//   JUMP                     j
//   JUMP_IF, JUMP_IF_NOT     a condition, j
//   JUMP_TO_DEF_ARGUMENT     (none)
//   JUMP_IF_SHARED           a value, j
//   RETURN                   a value
//   RETURN_TYPED_BUILTIN     a value, t
//   RETURN_TYPED_ARRAY       a value, a elem script, t elem, i elem class name
//   RETURN_TYPED_DICTIONARY  a value, a key script, a value script, t key,
//                            i key class name, t value, i value class name
//   RETURN_TYPED_NATIVE      a value, a class
//   RETURN_TYPED_SCRIPT      a value, a script
//   ITERATE_BEGIN*           a counter, a container, a iterator, j exit
//   ITERATE_BEGIN_RANGE      a counter, a from, a to, a step, a iterator, j exit
//   ITERATE*                 a counter, a container, a iterator, j exit
//   ITERATE_RANGE            a counter, a to, a step, a iterator, j exit
//   STORE_GLOBAL             a dest, i global
//   STORE_NAMED_GLOBAL       a dest, i name
//   TYPE_ADJUST_*            a slot (opcode = TYPE_ADJUST_BOOL - 1 + Variant type)
//   ASSERT                   two words, not evaluated
//   BREAKPOINT               (none)
//   LINE                     line number
//   END                      (none)

// The iteration kinds, in the order of both the begin and the step families.
#define VXSCRIPT_ITERATION_KINDS(X) \
	X(INT)                          \
	X(FLOAT)                        \
	X(VECTOR2)                      \
	X(VECTOR2I)                     \
	X(VECTOR3)                      \
	X(VECTOR3I)                     \
	X(STRING)                       \
	X(DICTIONARY)                   \
	X(ARRAY)                        \
	X(PACKED_BYTE_ARRAY)            \
	X(PACKED_INT32_ARRAY)           \
	X(PACKED_INT64_ARRAY)           \
	X(PACKED_FLOAT32_ARRAY)         \
	X(PACKED_FLOAT64_ARRAY)         \
	X(PACKED_STRING_ARRAY)          \
	X(PACKED_VECTOR2_ARRAY)         \
	X(PACKED_VECTOR3_ARRAY)         \
	X(PACKED_COLOR_ARRAY)           \
	X(PACKED_VECTOR4_ARRAY)         \
	X(OBJECT)

// The type-adjust family, in Variant type order from BOOL (1).
#define VXSCRIPT_ADJUST_TYPES(X) \
	X(BOOL)                      \
	X(INT)                       \
	X(FLOAT)                     \
	X(STRING)                    \
	X(VECTOR2)                   \
	X(VECTOR2I)                  \
	X(RECT2)                     \
	X(RECT2I)                    \
	X(VECTOR3)                   \
	X(VECTOR3I)                  \
	X(TRANSFORM2D)               \
	X(VECTOR4)                   \
	X(VECTOR4I)                  \
	X(PLANE)                     \
	X(QUATERNION)                \
	X(AABB)                      \
	X(BASIS)                     \
	X(TRANSFORM3D)               \
	X(PROJECTION)                \
	X(COLOR)                     \
	X(STRING_NAME)               \
	X(NODE_PATH)                 \
	X(RID)                       \
	X(OBJECT)                    \
	X(CALLABLE)                  \
	X(SIGNAL)                    \
	X(DICTIONARY)                \
	X(ARRAY)                     \
	X(PACKED_BYTE_ARRAY)         \
	X(PACKED_INT32_ARRAY)        \
	X(PACKED_INT64_ARRAY)        \
	X(PACKED_FLOAT32_ARRAY)      \
	X(PACKED_FLOAT64_ARRAY)      \
	X(PACKED_STRING_ARRAY)       \
	X(PACKED_VECTOR2_ARRAY)      \
	X(PACKED_VECTOR3_ARRAY)      \
	X(PACKED_COLOR_ARRAY)        \
	X(PACKED_VECTOR4_ARRAY)

#define VXSCRIPT_OPCODE_ITERATE_BEGIN_KIND(m_kind) VXSCRIPT_OPCODE(ITERATE_BEGIN_##m_kind, 5, 0)
#define VXSCRIPT_OPCODE_ITERATE_KIND(m_kind) VXSCRIPT_OPCODE(ITERATE_##m_kind, 5, 0)
#define VXSCRIPT_OPCODE_TYPE_ADJUST(m_type) VXSCRIPT_OPCODE(TYPE_ADJUST_##m_type, 2, 0)

// Expand with VXSCRIPT_OPCODE defined; the list defines nothing itself.
#define VXSCRIPT_OPCODE_LIST                                     \
	VXSCRIPT_OPCODE(OPERATOR, 9, 0)                              \
	VXSCRIPT_OPCODE(OPERATOR_VALIDATED, 5, 0)                    \
	VXSCRIPT_OPCODE(TYPE_TEST_BUILTIN, 4, 0)                     \
	VXSCRIPT_OPCODE(TYPE_TEST_ARRAY, 6, 0)                       \
	VXSCRIPT_OPCODE(TYPE_TEST_DICTIONARY, 9, 0)                  \
	VXSCRIPT_OPCODE(TYPE_TEST_NATIVE, 4, 0)                      \
	VXSCRIPT_OPCODE(TYPE_TEST_SCRIPT, 4, 0)                      \
	VXSCRIPT_OPCODE(SET_KEYED, 4, 0)                             \
	VXSCRIPT_OPCODE(SET_KEYED_VALIDATED, 5, 0)                   \
	VXSCRIPT_OPCODE(SET_INDEXED_VALIDATED, 5, 0)                 \
	VXSCRIPT_OPCODE(GET_KEYED, 4, 0)                             \
	VXSCRIPT_OPCODE(GET_KEYED_VALIDATED, 5, 0)                   \
	VXSCRIPT_OPCODE(GET_INDEXED_VALIDATED, 5, 0)                 \
	VXSCRIPT_OPCODE(SET_NAMED, 4, 0)                             \
	VXSCRIPT_OPCODE(SET_NAMED_VALIDATED, 4, 0)                   \
	VXSCRIPT_OPCODE(GET_NAMED, 4, 0)                             \
	VXSCRIPT_OPCODE(GET_NAMED_VALIDATED, 4, 0)                   \
	VXSCRIPT_OPCODE(SET_MEMBER, 3, 0)                            \
	VXSCRIPT_OPCODE(GET_MEMBER, 3, 0)                            \
	VXSCRIPT_OPCODE(SET_STATIC_VARIABLE, 4, 0)                   \
	VXSCRIPT_OPCODE(GET_STATIC_VARIABLE, 4, 0)                   \
	VXSCRIPT_OPCODE(ASSIGN, 3, 0)                                \
	VXSCRIPT_OPCODE(ASSIGN_NULL, 2, 0)                           \
	VXSCRIPT_OPCODE(ASSIGN_TRUE, 2, 0)                           \
	VXSCRIPT_OPCODE(ASSIGN_FALSE, 2, 0)                          \
	VXSCRIPT_OPCODE(ASSIGN_TYPED_BUILTIN, 4, 0)                  \
	VXSCRIPT_OPCODE(ASSIGN_TYPED_ARRAY, 6, 0)                    \
	VXSCRIPT_OPCODE(ASSIGN_TYPED_DICTIONARY, 9, 0)               \
	VXSCRIPT_OPCODE(ASSIGN_TYPED_NATIVE, 4, 0)                   \
	VXSCRIPT_OPCODE(ASSIGN_TYPED_SCRIPT, 4, 0)                   \
	VXSCRIPT_OPCODE(CAST_TO_BUILTIN, 4, 0)                       \
	VXSCRIPT_OPCODE(CAST_TO_NATIVE, 4, 0)                        \
	VXSCRIPT_OPCODE(CAST_TO_SCRIPT, 4, 0)                        \
	VXSCRIPT_OPCODE(CONSTRUCT, 4, 1)                             \
	VXSCRIPT_OPCODE(CONSTRUCT_VALIDATED, 4, 1)                   \
	VXSCRIPT_OPCODE(CONSTRUCT_ARRAY, 3, 1)                       \
	VXSCRIPT_OPCODE(CONSTRUCT_TYPED_ARRAY, 5, 1)                 \
	VXSCRIPT_OPCODE(CONSTRUCT_DICTIONARY, 3, 1)                  \
	VXSCRIPT_OPCODE(CONSTRUCT_TYPED_DICTIONARY, 7, 1)            \
	VXSCRIPT_OPCODE(CALL, 4, 1)                                  \
	VXSCRIPT_OPCODE(CALL_RETURN, 4, 1)                           \
	VXSCRIPT_OPCODE(CALL_ASYNC, 4, 1)                            \
	VXSCRIPT_OPCODE(CALL_UTILITY, 4, 1)                          \
	VXSCRIPT_OPCODE(CALL_UTILITY_VALIDATED, 4, 1)                \
	VXSCRIPT_OPCODE(CALL_SCRIPT_UTILITY, 4, 1)                   \
	VXSCRIPT_OPCODE(CALL_BUILTIN_TYPE_VALIDATED, 4, 1)           \
	VXSCRIPT_OPCODE(CALL_SELF_BASE, 4, 1)                        \
	VXSCRIPT_OPCODE(CALL_METHOD_BIND, 4, 1)                      \
	VXSCRIPT_OPCODE(CALL_METHOD_BIND_RET, 4, 1)                  \
	VXSCRIPT_OPCODE(CALL_BUILTIN_STATIC, 5, 1)                   \
	VXSCRIPT_OPCODE(CALL_NATIVE_STATIC, 4, 1)                    \
	VXSCRIPT_OPCODE(CALL_NATIVE_STATIC_VALIDATED_RETURN, 4, 1)   \
	VXSCRIPT_OPCODE(CALL_NATIVE_STATIC_VALIDATED_NO_RETURN, 4, 1) \
	VXSCRIPT_OPCODE(CALL_METHOD_BIND_VALIDATED_RETURN, 4, 1)     \
	VXSCRIPT_OPCODE(CALL_METHOD_BIND_VALIDATED_NO_RETURN, 4, 1)  \
	VXSCRIPT_OPCODE(AWAIT, 2, 0)                                 \
	VXSCRIPT_OPCODE(AWAIT_RESUME, 2, 0)                          \
	VXSCRIPT_OPCODE(CREATE_LAMBDA, 4, 1)                         \
	VXSCRIPT_OPCODE(CREATE_SELF_LAMBDA, 4, 1)                    \
	VXSCRIPT_OPCODE(JUMP, 2, 0)                                  \
	VXSCRIPT_OPCODE(JUMP_IF, 3, 0)                               \
	VXSCRIPT_OPCODE(JUMP_IF_NOT, 3, 0)                           \
	VXSCRIPT_OPCODE(JUMP_TO_DEF_ARGUMENT, 1, 0)                  \
	VXSCRIPT_OPCODE(JUMP_IF_SHARED, 3, 0)                        \
	VXSCRIPT_OPCODE(RETURN, 2, 0)                                \
	VXSCRIPT_OPCODE(RETURN_TYPED_BUILTIN, 3, 0)                  \
	VXSCRIPT_OPCODE(RETURN_TYPED_ARRAY, 5, 0)                    \
	VXSCRIPT_OPCODE(RETURN_TYPED_DICTIONARY, 8, 0)               \
	VXSCRIPT_OPCODE(RETURN_TYPED_NATIVE, 3, 0)                   \
	VXSCRIPT_OPCODE(RETURN_TYPED_SCRIPT, 3, 0)                   \
	VXSCRIPT_OPCODE(ITERATE_BEGIN, 5, 0)                         \
	VXSCRIPT_ITERATION_KINDS(VXSCRIPT_OPCODE_ITERATE_BEGIN_KIND) \
	VXSCRIPT_OPCODE(ITERATE_BEGIN_RANGE, 7, 0)                   \
	VXSCRIPT_OPCODE(ITERATE, 5, 0)                               \
	VXSCRIPT_ITERATION_KINDS(VXSCRIPT_OPCODE_ITERATE_KIND)       \
	VXSCRIPT_OPCODE(ITERATE_RANGE, 6, 0)                         \
	VXSCRIPT_OPCODE(STORE_GLOBAL, 3, 0)                          \
	VXSCRIPT_OPCODE(STORE_NAMED_GLOBAL, 3, 0)                    \
	VXSCRIPT_ADJUST_TYPES(VXSCRIPT_OPCODE_TYPE_ADJUST)           \
	VXSCRIPT_OPCODE(ASSERT, 3, 0)                                \
	VXSCRIPT_OPCODE(BREAKPOINT, 1, 0)                            \
	VXSCRIPT_OPCODE(LINE, 2, 0)                                  \
	VXSCRIPT_OPCODE(END, 1, 0)
