#pragma once

// One compiled script function: its bytecode, every table the bytecode
// indexes, its signature and the numbers the interpreter needs to lay out a
// call frame. The bytecode generator fills a record; the interpreter only
// reads it, through the raw table pointers cached when generation ends.

#include "core/object/method_info.h"
#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/pair.h"
#include "core/templates/self_list.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"
#include "modules/vxscript/vxscript_opcodes.h"

class MethodBind;
class Object;
class VXScriptFunction;
class VXScriptFunctionState;

// The language's own utility functions ("range", "len" ...) share this form:
// the result, the arguments and the call error of the caller.
typedef void (*VXScriptUtilityFunctionPtr)(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);

// The run-time description of a declared script type: what a parameter, a
// return value, a member or a container element may hold.
class VXScriptDataType {
public:
	enum Kind {
		ANY,
		BUILTIN,
		NATIVE,
		SCRIPT,
		CLASS,
	};

	// Array: entry 0 is the element type. Dictionary: entry 0 the key type,
	// entry 1 the value type. Empty for every other and untyped type.
	Vector<VXScriptDataType> container_element_types;
	Kind kind = ANY;
	Variant::Type builtin_type = Variant::NIL;
	StringName native_class;
	// Compared by identity; script_ref keeps it alive where the compiler
	// took a reference (scripts and classes of other files).
	Object *script_type = nullptr;
	Ref<RefCounted> script_ref;

	bool is_type(const Variant &p_variant, bool p_allow_implicit_conversion = false) const;

	bool has_container_element_type(int p_index) const { return p_index >= 0 && p_index < container_element_types.size(); }
	bool has_container_element_types() const { return !container_element_types.is_empty(); }
	VXScriptDataType get_container_element_type(int p_index) const;
	VXScriptDataType get_container_element_type_or_variant(int p_index) const;
	void set_container_element_type(int p_index, const VXScriptDataType &p_type);
};

// The part of a script class that compiled code reads at run time. The
// script resource derives from it and fills it when it compiles; the
// interpreter needs nothing else of the script.
class VXScriptClassRuntime {
public:
	// The script as an object (the frame's class slot holds it without a
	// reference); null while the script is not an object yet.
	Object *class_object = nullptr;
	// The base script class, or null at the root of the chain.
	VXScriptClassRuntime *base_class = nullptr;
	// The native class the root of the chain extends (empty: none).
	StringName native_base;
	HashMap<StringName, VXScriptFunction *> member_functions;
	Vector<Variant> static_variables;
	// Raised whenever member_functions changes (reload, clear): the call
	// caches of compiled code compare it before trusting an entry.
	uint32_t reload_epoch = 1;

	// Calls suspended at an await inside this script, newest first; cut off
	// when the script goes away so none of them resumes into freed code.
	SelfList<VXScriptFunctionState>::List pending_states;

	VXScriptFunction *find_member_function(const StringName &p_name) const {
		VXScriptFunction *const *function = member_functions.getptr(p_name);
		return function ? *function : nullptr;
	}
	// Detaches every suspended call of this script (see the function state).
	void cut_off_pending_states();
	virtual ~VXScriptClassRuntime() { cut_off_pending_states(); }
};

// The part of a script instance that compiled code reads: the owning object,
// the member variables (indexed by the compiler) and the instance's script.
class VXScriptInstanceRuntime {
public:
	Object *owner = nullptr;
	Vector<Variant> members;
	VXScriptClassRuntime *script = nullptr;
	// Calls suspended at an await on this instance, newest first.
	SelfList<VXScriptFunctionState>::List pending_states;

	void cut_off_pending_states();
	virtual ~VXScriptInstanceRuntime() { cut_off_pending_states(); }
};

class VXScriptFunction {
public:

	enum Opcode {
#define VXSCRIPT_OPCODE(m_name, m_length, m_variable) OPCODE_##m_name,
		VXSCRIPT_OPCODE_LIST
#undef VXSCRIPT_OPCODE
				OPCODE_MAX
	};

	// Operand addresses: the space in the top 8 bits, the index below.
	enum Address {
		ADDR_BITS = 24,
		ADDR_MASK = (1 << ADDR_BITS) - 1,
		ADDR_TYPE_MASK = ~ADDR_MASK,
		ADDR_TYPE_STACK = 0,
		ADDR_TYPE_CONSTANT = 1,
		ADDR_TYPE_MEMBER = 2,
		ADDR_TYPE_MAX = 3,
	};

	// The three fixed frame slots.
	enum FixedAddresses {
		ADDR_STACK_SELF = 0,
		ADDR_STACK_CLASS = 1,
		ADDR_STACK_NIL = 2,
		FIXED_ADDRESSES_MAX = 3,
		ADDR_SELF = ADDR_STACK_SELF | (ADDR_TYPE_STACK << ADDR_BITS),
		ADDR_CLASS = ADDR_STACK_CLASS | (ADDR_TYPE_STACK << ADDR_BITS),
		ADDR_NIL = ADDR_STACK_NIL | (ADDR_TYPE_STACK << ADDR_BITS),
	};

	// The depth limit of nested interpreter calls on one thread.
	static constexpr int MAX_CALL_DEPTH = 2048;
	// The machine stack the interpreter may use on one thread, from its
	// outermost call down: frames with many locals, and engine calls in
	// between, would otherwise overflow the stack before the depth limit.
	// A call that would go deeper is refused like one past the depth limit.
	static constexpr size_t MAX_STACK_BYTES = 4 * 1024 * 1024;

	static constexpr int32_t make_address(int p_space, int p_index) { return (p_space << ADDR_BITS) | (p_index & ADDR_MASK); }

	// Name and length (in words) of an instruction. The length of a
	// variable-length instruction needs its N word, so it reads p_code.
	static const char *get_opcode_name(int p_opcode);
	static bool is_variable_length_opcode(int p_opcode);
	static int get_instruction_length(const int32_t *p_code, int p_ip);

	struct StackDebug {
		int line = 0;
		int pos = 0;
		bool added = false;
		StringName identifier;
	};

	// The suspended call of an await: the frame block copied out of the
	// machine stack and where to continue.
	struct SuspendedFrame {
		// Emitted with the final return value when the chain of resumptions
		// of one first call ends: the first state's "completed".
		Signal completion_signal;
		Vector<uint8_t> saved_stack;
		int saved_slot_count = 0;
		int resume_position = 0;
		int current_line = 0;
		int omitted_argument_count = 0;
		VXScriptInstanceRuntime *instance = nullptr;
		Variant resume_value;
	};

	StringName name = "<anonymous>";
	StringName source;
	bool _static = false;
	Vector<VXScriptDataType> argument_types;
	VXScriptDataType return_type;
	MethodInfo method_info;
	Variant rpc_config;
	VXScriptClassRuntime *script = nullptr;
	int initial_line = 0;
	int argument_count = 0;
	int vararg_index = -1;
	int stack_size = 0;
	int instruction_args_size = 0;

	SelfList<VXScriptFunction> function_list{ this };
	mutable Variant nil;
	// Frame slots that hold a fixed type from the first instruction on.
	Vector<Pair<int, Variant::Type>> temporary_slots;
	List<StackDebug> stack_debug;

	Vector<int32_t> code;
	Vector<int32_t> default_arguments;
	Vector<Variant> constants;
	HashMap<StringName, Variant> named_values;
	Vector<StringName> global_names;
	Vector<Variant::ValidatedOperatorEvaluator> operator_funcs;
	Vector<Variant::ValidatedSetter> setters;
	Vector<Variant::ValidatedGetter> getters;
	Vector<Variant::ValidatedKeyedSetter> keyed_setters;
	Vector<Variant::ValidatedKeyedGetter> keyed_getters;
	Vector<Variant::ValidatedIndexedSetter> indexed_setters;
	Vector<Variant::ValidatedIndexedGetter> indexed_getters;
	Vector<Variant::ValidatedBuiltInMethod> builtin_methods;
	Vector<Variant::ValidatedConstructor> constructors;
	Vector<Variant::ValidatedUtilityFunction> utilities;
	Vector<VXScriptUtilityFunctionPtr> script_utilities;
	Vector<MethodBind *> methods;
	Vector<VXScriptFunction *> lambdas;

	int _code_size = 0;
	int _default_arg_count = 0; // Defaults, one less than default_arguments.
	int _constant_count = 0;
	int _global_names_count = 0;
	int _operator_funcs_count = 0;
	int _setters_count = 0;
	int _getters_count = 0;
	int _keyed_setters_count = 0;
	int _keyed_getters_count = 0;
	int _indexed_setters_count = 0;
	int _indexed_getters_count = 0;
	int _builtin_methods_count = 0;
	int _constructors_count = 0;
	int _utilities_count = 0;
	int _script_utilities_count = 0;
	int _methods_count = 0;
	int _lambdas_count = 0;

	int32_t *_code_ptr = nullptr;
	const int32_t *_default_arg_ptr = nullptr;
	Variant *_constants_ptr = nullptr;
	StringName *_global_names_ptr = nullptr;
	const Variant::ValidatedOperatorEvaluator *_operator_funcs_ptr = nullptr;
	const Variant::ValidatedSetter *_setters_ptr = nullptr;
	const Variant::ValidatedGetter *_getters_ptr = nullptr;
	const Variant::ValidatedKeyedSetter *_keyed_setters_ptr = nullptr;
	const Variant::ValidatedKeyedGetter *_keyed_getters_ptr = nullptr;
	const Variant::ValidatedIndexedSetter *_indexed_setters_ptr = nullptr;
	const Variant::ValidatedIndexedGetter *_indexed_getters_ptr = nullptr;
	const Variant::ValidatedBuiltInMethod *_builtin_methods_ptr = nullptr;
	const Variant::ValidatedConstructor *_constructors_ptr = nullptr;
	const Variant::ValidatedUtilityFunction *_utilities_ptr = nullptr;
	const VXScriptUtilityFunctionPtr *_script_utilities_ptr = nullptr;
	MethodBind *const *_methods_ptr = nullptr;
	VXScriptFunction *const *_lambdas_ptr = nullptr;

	// Caches the counts and first-element pointers of the tables above; the
	// generator calls it once it has filled them (and after any change).
	// The code table is made unshared first: the operator cache patches it.
	void update_table_pointers();

	// Per-instruction caches of script-to-script calls, keyed by code
	// position; owned by the record, cleared with it.
	struct CallCache;
	CallCache *_call_cache = nullptr;
	void _release_call_cache();

	// Runs the function; see vxscript_vm.cpp. p_state is null for a fresh
	// call, the saved frame for a resumption.
	Variant call(VXScriptInstanceRuntime *p_instance, const Variant **p_args, int p_argcount, Callable::CallError &r_err, SuspendedFrame *p_state = nullptr);

	// The default value of a declared type.
	static Variant _get_default_variant_for_data_type(const VXScriptDataType &p_data_type);

	Variant get_constant(int p_idx) const;
	StringName get_global_name(int p_idx) const;
	void debug_get_stack_member_state(int p_line, List<Pair<StringName, int>> *r_stackvars) const;

	_FORCE_INLINE_ StringName get_name() const { return name; }
	_FORCE_INLINE_ StringName get_source() const { return source; }
	_FORCE_INLINE_ bool is_static() const { return _static; }
	_FORCE_INLINE_ int get_argument_count() const { return argument_count; }
	_FORCE_INLINE_ int get_max_stack_size() const { return stack_size; }

	// Bytes of the frame block of one call: the Variant slots, the
	// instruction-argument table and three spare words.
	size_t get_frame_size() const { return sizeof(Variant) * size_t(stack_size) + sizeof(Variant *) * size_t(instruction_args_size) + sizeof(void *) * 3; }

	// Checks the record's own invariants (counts match their tables, every
	// address and jump inside the code is in range); used by tests.
	bool _validate() const;

	VXScriptFunction() {}
	VXScriptFunction(const VXScriptFunction &) = delete;
	VXScriptFunction &operator=(const VXScriptFunction &) = delete;
	~VXScriptFunction();
};

static_assert(VXScriptFunction::OPCODE_ITERATE_BEGIN == 70);
static_assert(VXScriptFunction::OPCODE_ITERATE_BEGIN_RANGE == 91);
static_assert(VXScriptFunction::OPCODE_ITERATE == 92);
static_assert(VXScriptFunction::OPCODE_ITERATE_RANGE == 113);
static_assert(VXScriptFunction::OPCODE_STORE_GLOBAL == 114);
static_assert(VXScriptFunction::OPCODE_TYPE_ADJUST_BOOL == 116);
static_assert(VXScriptFunction::OPCODE_TYPE_ADJUST_PACKED_VECTOR4_ARRAY == 153);
static_assert(VXScriptFunction::OPCODE_END == 157);
static_assert(VXScriptFunction::OPCODE_MAX == 158);
