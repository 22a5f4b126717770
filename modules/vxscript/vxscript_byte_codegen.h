#pragma once

// The bytecode generator: turns the compiler's requests into a flat stream
// of 32-bit words for the virtual machine, lays out the frame (three fixed
// slots, then parameters and locals, then pooled temporaries), stores each
// constant and name once, and picks the validated instruction forms whenever
// the static types prove which native function applies. One generator builds
// exactly one function.

#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "core/templates/rb_map.h"
#include "modules/vxscript/vxscript_codegen.h"

class VXScriptByteCodeGenerator : public VXScriptCodeGenerator {
public:
	// Finds the language's own utility functions ("len", "range" ...) by
	// name; null for a name the language does not have. Set by whoever
	// registers those functions.
	typedef VXScriptUtilityFunctionPtr (*ScriptUtilityResolver)(const StringName &p_name);
	static void set_script_utility_resolver(ScriptUtilityResolver p_resolver) { script_utility_resolver = p_resolver; }

private:
	static ScriptUtilityResolver script_utility_resolver;

	// Constants are told apart by type and by exact value: 1 and 1.0 are two
	// constants, two NaNs are one, and 0.0 and -0.0 stay two (folding them
	// together would change the sign of a division by zero).
	struct ConstantHasher {
		static uint32_t hash(const Variant &p_value);
	};
	struct ConstantComparator {
		static bool compare(const Variant &p_a, const Variant &p_b);
	};

	struct StackSlot {
		Variant::Type type = Variant::NIL;
		bool can_contain_object = true;
		Vector<int> bytecode_indices;

		StackSlot() = default;
		StackSlot(Variant::Type p_type, bool p_can_contain_object) :
				type(p_type), can_contain_object(p_can_contain_object) {}
	};

	// Where a call or construction writes its result: the caller's target,
	// or a fresh temporary when the caller does not want the value.
	struct CallTarget {
		Address target;
		bool is_new_temporary = false;
		VXScriptByteCodeGenerator *codegen = nullptr;

		void cleanup() {
			if (is_new_temporary) {
				codegen->pop_temporary();
				is_new_temporary = false;
			}
		}
		CallTarget(const Address &p_target, bool p_is_new_temporary, VXScriptByteCodeGenerator *p_codegen) :
				target(p_target), is_new_temporary(p_is_new_temporary), codegen(p_codegen) {}
		~CallTarget() { cleanup(); }
		CallTarget(const CallTarget &) = delete;
		CallTarget &operator=(const CallTarget &) = delete;
	};

	bool ended = false;
	VXScriptFunction *function = nullptr;
	String error;

	Vector<int> opcodes;
	List<RBMap<StringName, int>> stack_id_stack;
	RBMap<StringName, int> stack_identifiers;
	List<int> stack_identifiers_counts;
	RBMap<StringName, int> local_constants;

	Vector<StackSlot> locals;
	HashSet<int> dirty_locals;

	Vector<StackSlot> temporaries;
	List<int> used_temporaries;
	// Insertion-ordered, so the clears come out in a fixed order.
	LocalVector<int> temporaries_pending_clear;
	HashSet<int> temporaries_pending_clear_set;
	RBMap<Variant::Type, List<int>> temporaries_pool;

	List<VXScriptFunction::StackDebug> stack_debug;
	List<RBMap<StringName, int>> block_identifier_stack;
	RBMap<StringName, int> block_identifiers;

	int max_locals = 0;
	int current_line = 0;
	int instr_args_max = 0;

	HashMap<Variant, int, ConstantHasher, ConstantComparator> constant_map;
	RBMap<StringName, int> name_map;
	HashMap<Variant::ValidatedOperatorEvaluator, int> operator_func_map;
	HashMap<Variant::ValidatedSetter, int> setters_map;
	HashMap<Variant::ValidatedGetter, int> getters_map;
	HashMap<Variant::ValidatedKeyedSetter, int> keyed_setters_map;
	HashMap<Variant::ValidatedKeyedGetter, int> keyed_getters_map;
	HashMap<Variant::ValidatedIndexedSetter, int> indexed_setters_map;
	HashMap<Variant::ValidatedIndexedGetter, int> indexed_getters_map;
	HashMap<Variant::ValidatedBuiltInMethod, int> builtin_method_map;
	HashMap<Variant::ValidatedConstructor, int> constructors_map;
	HashMap<Variant::ValidatedUtilityFunction, int> utilities_map;
	HashMap<VXScriptUtilityFunctionPtr, int> script_utilities_map;
	HashMap<MethodBind *, int> method_bind_map;
	HashMap<VXScriptFunction *, int> lambdas_map;

	// Jump and loop bookkeeping, innermost construct last.
	List<int> if_jmp_addrs;
	List<int> for_jmp_addrs;
	List<Address> for_counter_variables;
	List<Address> for_container_variables;
	List<Address> for_range_from_variables;
	List<Address> for_range_to_variables;
	List<Address> for_range_step_variables;
	List<int> while_jmp_addrs;
	List<int> continue_addrs;
	List<int> logic_op_jump_pos1;
	List<int> logic_op_jump_pos2;
	List<Address> ternary_result;
	List<int> ternary_jump_fail_pos;
	List<int> ternary_jump_skip_pos;
	List<List<int>> current_breaks_to_patch;

	static bool track_local_variables();
	static bool track_call_stacks();

	void _set_error(const String &p_message);
	void add_stack_identifier(const StringName &p_id, int p_stackpos);
	void push_stack_identifiers();
	void pop_stack_identifiers();

	template <typename T>
	static int get_table_index(HashMap<T, int> &p_map, T p_key) {
		if (typename HashMap<T, int>::Iterator E = p_map.find(p_key)) {
			return E->value;
		}
		const int index = p_map.size();
		p_map.insert(p_key, index);
		return index;
	}

	int get_name_map_pos(const StringName &p_identifier);
	int get_constant_pos(const Variant &p_constant);
	CallTarget get_call_target(const Address &p_target, Variant::Type p_type = Variant::NIL);
	int address_of(const Address &p_address);

	void append_opcode(int p_code) { opcodes.push_back(p_code); }
	void append_opcode_and_argcount(int p_code, int p_argument_count);
	void append(int p_code) { opcodes.push_back(p_code); }
	void append(const Address &p_address);
	void append(const StringName &p_name) { opcodes.push_back(get_name_map_pos(p_name)); }
	void append(Variant::ValidatedOperatorEvaluator p_operation) { append(get_table_index(operator_func_map, p_operation)); }
	void append(Variant::ValidatedSetter p_setter) { append(get_table_index(setters_map, p_setter)); }
	void append(Variant::ValidatedGetter p_getter) { append(get_table_index(getters_map, p_getter)); }
	void append(Variant::ValidatedKeyedSetter p_keyed_setter) { append(get_table_index(keyed_setters_map, p_keyed_setter)); }
	void append(Variant::ValidatedKeyedGetter p_keyed_getter) { append(get_table_index(keyed_getters_map, p_keyed_getter)); }
	void append(Variant::ValidatedIndexedSetter p_indexed_setter) { append(get_table_index(indexed_setters_map, p_indexed_setter)); }
	void append(Variant::ValidatedIndexedGetter p_indexed_getter) { append(get_table_index(indexed_getters_map, p_indexed_getter)); }
	void append(Variant::ValidatedBuiltInMethod p_method) { append(get_table_index(builtin_method_map, p_method)); }
	void append(Variant::ValidatedConstructor p_constructor) { append(get_table_index(constructors_map, p_constructor)); }
	void append(Variant::ValidatedUtilityFunction p_utility) { append(get_table_index(utilities_map, p_utility)); }
	void append(VXScriptUtilityFunctionPtr p_function) { append(get_table_index(script_utilities_map, p_function)); }
	void append(MethodBind *p_method) { append(get_table_index(method_bind_map, p_method)); }
	void append(VXScriptFunction *p_lambda) { append(get_table_index(lambdas_map, p_lambda)); }
	void append_arguments(const Vector<Address> &p_arguments);
	// The three words that describe a typed container's element type: its
	// script (as a constant), its built-in type and its native class name.
	void append_element_script(const VXScriptDataType &p_element_type);
	void append_element_type_and_class(const VXScriptDataType &p_element_type);
	// The native class object the language registered under a class name,
	// as a constant; nil (with a report) when the language has none.
	Address get_native_class_constant(const StringName &p_class);

	void patch_jump(int p_address);

	void write_call_generic(int p_opcode, const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments);
	void write_fallback_nil(const Address &p_target);

public:
	uint32_t add_parameter(const StringName &p_name, bool p_is_optional, const VXScriptDataType &p_type) override;
	uint32_t add_local(const StringName &p_name, const VXScriptDataType &p_type) override;
	uint32_t add_local_constant(const StringName &p_name, const Variant &p_constant) override;
	uint32_t add_or_get_constant(const Variant &p_constant) override;
	uint32_t add_or_get_name(const StringName &p_name) override;
	uint32_t add_temporary(const VXScriptDataType &p_type = VXScriptDataType()) override;
	void pop_temporary() override;
	void clean_temporaries() override;
	void clear_address(const Address &p_address) override;
	bool is_local_dirty(const Address &p_address) const override;

	void start_parameters() override;
	void end_parameters() override;

	void start_block() override;
	void end_block() override;

	void write_start(VXScriptClassRuntime *p_script, const StringName &p_function_name, bool p_static, Variant p_rpc_config, const VXScriptDataType &p_return_type) override;
	VXScriptFunction *write_end() override;
	String get_error() const override { return error; }

	void set_initial_line(int p_line) override;

	void write_type_adjust(const Address &p_target, Variant::Type p_new_type) override;
	void write_unary_operator(const Address &p_target, Variant::Operator p_operator, const Address &p_left_operand) override;
	void write_binary_operator(const Address &p_target, Variant::Operator p_operator, const Address &p_left_operand, const Address &p_right_operand) override;
	void write_type_test(const Address &p_target, const Address &p_source, const VXScriptDataType &p_type) override;
	void write_and_left_operand(const Address &p_left_operand) override;
	void write_and_right_operand(const Address &p_right_operand) override;
	void write_end_and(const Address &p_target) override;
	void write_or_left_operand(const Address &p_left_operand) override;
	void write_or_right_operand(const Address &p_right_operand) override;
	void write_end_or(const Address &p_target) override;
	void start_ternary(const Address &p_target) override;
	void write_ternary_condition(const Address &p_condition) override;
	void write_ternary_true_expr(const Address &p_expr) override;
	void write_ternary_false_expr(const Address &p_expr) override;
	void end_ternary() override;
	void write_set(const Address &p_target, const Address &p_index, const Address &p_source) override;
	void write_get(const Address &p_target, const Address &p_index, const Address &p_source) override;
	void write_set_named(const Address &p_target, const StringName &p_name, const Address &p_source) override;
	void write_get_named(const Address &p_target, const StringName &p_name, const Address &p_source) override;
	void write_set_member(const Address &p_value, const StringName &p_name) override;
	void write_get_member(const Address &p_target, const StringName &p_name) override;
	void write_set_static_variable(const Address &p_value, const Address &p_class, int p_index) override;
	void write_get_static_variable(const Address &p_target, const Address &p_class, int p_index) override;
	void write_assign(const Address &p_target, const Address &p_source) override;
	void write_assign_with_conversion(const Address &p_target, const Address &p_source) override;
	void write_assign_null(const Address &p_target) override;
	void write_assign_true(const Address &p_target) override;
	void write_assign_false(const Address &p_target) override;
	void write_assign_default_parameter(const Address &p_dst, const Address &p_src, bool p_use_conversion) override;
	void write_store_global(const Address &p_dst, int p_global_index) override;
	void write_store_named_global(const Address &p_dst, const StringName &p_global) override;
	void write_cast(const Address &p_target, const Address &p_source, const VXScriptDataType &p_type) override;
	void write_call(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_super_call(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_call_async(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_call_utility(const Address &p_target, const StringName &p_function, const Vector<Address> &p_arguments) override;
	void write_call_script_utility(const Address &p_target, const StringName &p_function, const Vector<Address> &p_arguments) override;
	void write_call_builtin_type(const Address &p_target, const Address &p_base, Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) override;
	void write_call_builtin_type_static(const Address &p_target, Variant::Type p_type, const StringName &p_method, const Vector<Address> &p_arguments) override;
	void write_call_native_static(const Address &p_target, const StringName &p_class, const StringName &p_method, const Vector<Address> &p_arguments) override;
	void write_call_native_static_validated(const Address &p_target, MethodBind *p_method, const Vector<Address> &p_arguments) override;
	void write_call_method_bind(const Address &p_target, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) override;
	void write_call_method_bind_validated(const Address &p_target, const Address &p_base, MethodBind *p_method, const Vector<Address> &p_arguments) override;
	void write_call_self(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_call_self_async(const Address &p_target, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_call_script_function(const Address &p_target, const Address &p_base, const StringName &p_function_name, const Vector<Address> &p_arguments) override;
	void write_lambda(const Address &p_target, VXScriptFunction *p_function, const Vector<Address> &p_captures, bool p_use_self) override;
	void write_construct(const Address &p_target, Variant::Type p_type, const Vector<Address> &p_arguments) override;
	void write_construct_array(const Address &p_target, const Vector<Address> &p_arguments) override;
	void write_construct_typed_array(const Address &p_target, const VXScriptDataType &p_element_type, const Vector<Address> &p_arguments) override;
	void write_construct_dictionary(const Address &p_target, const Vector<Address> &p_arguments) override;
	void write_construct_typed_dictionary(const Address &p_target, const VXScriptDataType &p_key_type, const VXScriptDataType &p_value_type, const Vector<Address> &p_arguments) override;
	void write_await(const Address &p_target, const Address &p_operand) override;
	void write_if(const Address &p_condition) override;
	void write_else() override;
	void write_endif() override;
	void write_jump_if_shared(const Address &p_value) override;
	void write_end_jump_if_shared() override;
	void start_for(const VXScriptDataType &p_iterator_type, const VXScriptDataType &p_list_type, bool p_is_range) override;
	void write_for_list_assignment(const Address &p_list) override;
	void write_for_range_assignment(const Address &p_from, const Address &p_to, const Address &p_step) override;
	void write_for(const Address &p_variable, bool p_use_conversion, bool p_is_range) override;
	void write_endfor(bool p_is_range) override;
	void start_while_condition() override;
	void write_while(const Address &p_condition) override;
	void write_endwhile() override;
	void write_break() override;
	void write_continue() override;
	void write_breakpoint() override;
	void write_newline(int p_line) override;
	void write_return(const Address &p_return_value, bool p_use_return_conversion) override;
	void write_assert(const Address &p_test, const Address &p_message) override;

	// Checks the frame bookkeeping while a function is being written: every
	// temporary is either in use or in exactly one pool of its own type,
	// every temporary placeholder is still unfilled, open blocks match their
	// saved state, and the live locals never exceed the recorded peak.
	bool _validate() const;

	// The code written so far, for tests and debugging dumps.
	const Vector<int> &get_code() const { return opcodes; }

	~VXScriptByteCodeGenerator() override;
};
